#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tessivane {

// The attributes of a node, read through its element's attribute collection. Every
// operation tolerates a node that is no element (an empty map).
class FFAttributesMap {
 public:
  explicit FFAttributesMap(platform::Node& node);
  virtual ~FFAttributesMap() = default;

  uint32_t GetCount();
  // Name and value at index; false past the end.
  bool GetItem(uint32_t index, std::u16string& name, std::u16string& value);
  platform::Ref<platform::Attr> GetNamedItem(const std::u16string& name);
  // The value of a named attribute; empty when absent.
  std::u16string GetValue(const std::u16string& name);

  static platform::Ref<platform::Attr> GetNamedItem(platform::Node& node, const std::u16string& name);
  static std::u16string GetValue(platform::Node& node, const std::u16string& name);

 private:
  platform::Ref<platform::NamedNodeMap> attributes_;
};

// The attribute is present and exactly "true", as chrome flags are compared.
inline bool AttributeIsTrue(platform::Element& element, const char16_t* name) {
  return element.HasAttribute(name) && element.GetAttribute(name) == u"true";
}

}  // namespace tessivane
