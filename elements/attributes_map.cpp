/*
 * Reads a node's attributes through the collection taken once at construction. A node that is no
 * element leaves attributes_ null, so every call then answers zero, false, null or empty. Each
 * static overload builds a temporary map for a single lookup.
 */
#include "elements/attributes_map.h"

namespace tessivane {

FFAttributesMap::FFAttributesMap(platform::Node& node) {
  if (auto element = node.AsElement()) attributes_ = element->Attributes();
}

uint32_t FFAttributesMap::GetCount() { return attributes_ ? attributes_->Length() : 0; }

bool FFAttributesMap::GetItem(uint32_t index, std::u16string& name, std::u16string& value) {
  if (!attributes_) return false;
  auto attribute = attributes_->Item(index);
  // An index past the end yields no attribute, so false is returned and name and value stay
  // untouched.
  if (!attribute) return false;
  name = attribute->Name();
  value = attribute->Value();
  return true;
}

platform::Ref<platform::Attr> FFAttributesMap::GetNamedItem(const std::u16string& name) {
  return attributes_ ? attributes_->GetNamedItem(name) : nullptr;
}

std::u16string FFAttributesMap::GetValue(const std::u16string& name) {
  auto attribute = GetNamedItem(name);
  return attribute ? attribute->Value() : std::u16string();
}

platform::Ref<platform::Attr> FFAttributesMap::GetNamedItem(platform::Node& node,
                                                            const std::u16string& name) {
  return FFAttributesMap(node).GetNamedItem(name);
}

std::u16string FFAttributesMap::GetValue(platform::Node& node, const std::u16string& name) {
  return FFAttributesMap(node).GetValue(name);
}

}  // namespace tessivane
