/*
 * Builds the base of every chrome control: the constructor copies the factory's info and makes the
 * control id, CaptureProperties reads the node's box rectangle, its disabled attribute and its
 * focus, and WritePropertiesToStream writes those after the base element's properties. Attributes
 * are read through a map made on first use, which ReleaseNode drops along with the node and any
 * auxiliary object; after that, reads return false and a capture leaves the rectangle as it was.
 * Static helpers find direct or anonymous children by tag or class, comparing tag names with any
 * "xul:" prefix stripped. SetVisibilityOverride forces a visibility down the element tree, and
 * IsVisible prefers that forced value over the captured flag.
 */
#include "elements/xul/xul_element.h"

#include <vector>

#include "elements/element_id.h"
#include "output/property_writers.h"
#include "output/text_format.h"
#include "elements/capture_context.h"

namespace tessivane {

using platform::Ref;

FFXULElement::FFXULElement(const FFXULElementInfo& info)
    : FFElement(info.context),
      node_(info.node),
      tagName_(info.tagName),
      tagId_(info.tagId),
      fullElementPath_(info.fullElementPath),
      elementPath_(info.elementPath) {
  // The id comes from the context, the ":XUL:" marker, the tag and the node pointer; it is made
  // once here, so GetId still answers after ReleaseNode drops the node.
  controlId_ = MakeControlId(info.context, u":XUL:", tagName_, node_.get());
}

FFXULElement::~FFXULElement() = default;

bool FFXULElement::IsVisible() const {
  // Once SetVisibilityOverride has run, its value wins over the rectangle-based flag in either
  // direction.
  return visibilityOverrideSet_ ? visibilityOverrideValue_ != 0 : visible_ != 0;
}

void FFXULElement::ReleaseNode() {
  node_.reset();
  attributes_.reset();
  auxiliary_.reset();
}

std::u16string FFXULElement::GetSubType() const {
  return u"XUL" + std::u16string(ArchetypeName(GetElementType()));
}

void FFXULElement::SetScreenRects(const Rect& rect, const Rect& clientRect) {
  screenRect_ = rect;
  screenClientRect_ = clientRect;
}

bool FFXULElement::ReadAttribute(const std::u16string& name, std::u16string& value) {
  if (!node_) return false;
  // The map is built on the first read and kept until ReleaseNode; an absent attribute returns
  // false and leaves value untouched.
  if (!attributes_) attributes_ = std::make_unique<FFAttributesMap>(*node_);
  auto attribute = attributes_->GetNamedItem(name);
  if (!attribute) return false;
  value = attribute->Value();
  return true;
}

int FFXULElement::CaptureProperties() {
  // Without a node, or when the box gives no rectangle, screenRect_ keeps its earlier value; the
  // client rectangle is then set equal to it, and subclasses can set the two apart through
  // SetScreenRects.
  if (node_) ComputeScreenRect(*node_, screenRect_);
  screenClientRect_ = screenRect_;
  visible_ = IsRectEmpty(screenRect_) ? 0 : 1;
  std::u16string disabled;
  // Only the exact text "true" disables; any other value enables, and an absent attribute leaves
  // enabled_ as it was (1 by default).
  if (ReadAttribute(u"disabled", disabled)) enabled_ = disabled == u"true" ? 0 : 1;
  focused_ = node_ ? GetContext().IsFocusNode(*node_) : 0;
  transient_ = 0;
  return 0;
}

int FFXULElement::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  // A failure in the base element's properties stops here with its code, before any chrome
  // property is written.
  int result = FFElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  // Each flag is written only when it differs from its default, so an enabled element writes no
  // enabled property.
  if (IsVisible()) WriteBoolProperty(xml, stream, prop::kVisible, 0, 1);
  if (focused_) WriteBoolProperty(xml, stream, prop::kFocused, 0, 1);
  if (!enabled_) WriteBoolProperty(xml, stream, prop::kEnabled, 0, 0);
  if (transient_) WriteBoolProperty(xml, stream, prop::kTransient, 0, 1);
  WriteRectProperty(xml, stream, prop::kScreenRelativeRectangle, 0, screenRect_);
  // The client rectangle is written only when it differs from the outer one.
  if (!(screenRect_ == screenClientRect_)) {
    WriteRectProperty(xml, stream, prop::kScreenRelativeClientRectangle, 0, screenClientRect_);
  }
  WriteStringProperty(xml, stream, prop::kTagName, 0, tagName_);
  WriteStringProperty(xml, stream, prop::kTagId, 0, tagId_);
  WriteStringProperty(xml, stream, prop::kXULElementPath, 0, elementPath_.ToString());
  WriteStringProperty(xml, stream, prop::kXULFullElementPath, 0, fullElementPath_.ToString());
  return 0;
}

void FFXULElement::SetVisibilityOverride(int value) {
  // Depth-first walk with an explicit stack instead of recursion; children are pushed in reverse
  // so they come off in document order, and non-chrome elements are not marked but their children
  // are still visited.
  std::vector<FFElement*> pending{this};
  while (!pending.empty()) {
    FFElement* element = pending.back();
    pending.pop_back();
    if (auto* chrome = dynamic_cast<FFXULElement*>(element)) {
      chrome->visibilityOverrideValue_ = value;
      chrome->visibilityOverrideSet_ = 1;
    }
    for (auto it = element->GetChildren().rbegin(); it != element->GetChildren().rend(); ++it) {
      pending.push_back(*it);
    }
  }
}

std::u16string FFXULElement::TagName(platform::Node& node) {
  std::u16string name = node.NodeName();
  // Only a leading "xul:" is removed: "xul:button" becomes "button", while any other prefix stays.
  if (name.rfind(u"xul:", 0) == 0) name.erase(0, 4);
  return name;
}

bool FFXULElement::ComputeScreenRect(platform::Node& node, Rect& rect) {
  auto chrome = node.AsXULElement();
  if (!chrome) return false;
  auto box = chrome->GetBoxObject();
  if (!box) return false;
  auto x = box->ScreenX(), y = box->ScreenY(), width = box->Width(), height = box->Height();
  // If any of the four box values is missing, the call fails and rect keeps its old value.
  if (!x || !y || !width || !height) return false;
  // SaturatingAdd clamps the right and bottom edges instead of overflowing; x 10 with width 100
  // gives left 10 and right 110.
  rect = Rect{*x, *y, SaturatingAdd(*x, *width), SaturatingAdd(*y, *height)};
  return true;
}

bool FFXULElement::BoxShown(platform::Node& node) {
  auto chrome = node.AsXULElement();
  if (!chrome) return false;
  auto box = chrome->GetBoxObject();
  if (!box) return false;
  auto width = box->Width(), height = box->Height();
  // Position is not needed here: the box counts as shown only when width and height are both
  // present and above zero.
  return width && height && *width > 0 && *height > 0;
}

namespace {

template <typename Match>
Ref<platform::Element> FirstMatching(const Ref<platform::NodeList>& nodes, Match match) {
  // A null list gives null; null items and non-element nodes are skipped, and the first match in
  // list order is returned.
  if (!nodes) return nullptr;
  uint32_t count = nodes->Length();
  for (uint32_t i = 0; i < count; ++i) {
    auto node = nodes->Item(i);
    if (!node) continue;
    auto element = node->AsElement();
    if (element && match(*element)) return element;
  }
  return nullptr;
}

}  // namespace

Ref<platform::Element> FFXULElement::FirstChildWithTag(platform::Node& parent,
                                                       const std::u16string& tag) {
  return FirstMatching(parent.ChildNodes(),
                       [&](platform::Element& element) { return TagName(element) == tag; });
}

Ref<platform::Element> FFXULElement::FirstChildWithTagAndAttribute(platform::Node& parent,
                                                                   const std::u16string& tag,
                                                                   const std::u16string& attribute,
                                                                   const std::u16string& value) {
  return FirstMatching(parent.ChildNodes(), [&](platform::Element& element) {
    // Presence is checked before the value, so an absent attribute never matches.
    return TagName(element) == tag && element.HasAttribute(attribute) &&
           element.GetAttribute(attribute) == value;
  });
}

Ref<platform::Element> FFXULElement::FirstChildWithClass(platform::Node& parent,
                                                         const std::u16string& className) {
  return FirstMatching(parent.ChildNodes(), [&](platform::Element& element) {
    // The whole class attribute must equal className, so an element that lists several classes
    // does not match one of them.
    return element.HasAttribute(u"class") && element.GetAttribute(u"class") == className;
  });
}

// Null when the node is not an element or has no owner document, which also makes the
// anonymous-child searches return null.
Ref<platform::NodeList> FFXULElement::AnonymousChildNodes(platform::Node& node) {
  auto element = node.AsElement();
  if (!element) return nullptr;
  auto document = node.OwnerDocument();
  if (!document) return nullptr;
  return document->GetAnonymousNodes(*element);
}

Ref<platform::Element> FFXULElement::FirstAnonymousChildWithClass(platform::Node& node,
                                                                  const std::u16string& className) {
  return FirstMatching(AnonymousChildNodes(node), [&](platform::Element& element) {
    return element.HasAttribute(u"class") && element.GetAttribute(u"class") == className;
  });
}

Ref<platform::Element> FFXULElement::FirstAnonymousChildWithTag(platform::Node& node,
                                                                const std::u16string& tag) {
  return FirstMatching(AnonymousChildNodes(node),
                       [&](platform::Element& element) { return TagName(element) == tag; });
}

}  // namespace tessivane
