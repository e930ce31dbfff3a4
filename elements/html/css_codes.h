#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "elements/element_info.h"
#include "platform/platform.h"

namespace tessivane {

// Computed-style codes of page nodes. Values are compared exactly; anything unlisted
// (including "none" for display) maps to 1.
enum CSSOverflowCode : int32_t {
  kOverflowOther = 1,
  kOverflowInherit = 2,
  kOverflowVisible = 3,
  kOverflowHidden = 4,
  kOverflowAuto = 5,
  kOverflowScroll = 6,
};

int32_t PositionCode(std::u16string_view value);
int32_t OverflowCode(std::u16string_view value);
int32_t DisplayCode(std::u16string_view value);
// 0 for "auto"; otherwise the leading decimal integer (with its sign), 0 when there is none.
int32_t ZIndexValue(std::u16string_view value);

// The style property names the walk reads, each built once: the platform interface takes a
// property name as a string, and building it for every node would cost an allocation each.
struct CSSPropertyNames {
  const std::u16string position = u"position";
  const std::u16string overflowX = u"overflow-x";
  const std::u16string overflowY = u"overflow-y";
  const std::u16string display = u"display";
  const std::u16string visibility = u"visibility";
  const std::u16string zIndex = u"z-index";
  const std::u16string contentVisibility = u"content-visibility";
};
const CSSPropertyNames& PropertyNames();

// An element clips its content when it hides or scrolls what overflows and is one of the
// block tags that do so.
bool ClipsContent(const std::u16string& tagName, int32_t overflowX, int32_t overflowY);

// The computed style of a node as the walker records it: position, overflow and display
// codes, the visibility text and the z-index. Values that cannot be read keep the record's
// defaults (codes 1, z-index 0).
void ReadComputedStyle(platform::Node& node, FFHTMLElementInfo& info);
// The same for an element of the document whose window the caller holds (a walk asks its
// document's window once, not each node for its document and window).
void ReadComputedStyle(platform::DOMWindow* window, platform::Element& element, FFHTMLElementInfo& info);
void ReadComputedStyle(platform::CSSStyleDeclaration* style, FFHTMLElementInfo& info);
// The computed style of an element node; null when the node has none.
platform::Ref<platform::CSSStyleDeclaration> ComputedStyleOf(platform::Node& node);

}  // namespace tessivane
