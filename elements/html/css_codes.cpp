/*
 * Turns computed-style text into the integer codes the page walker records. Position, overflow and
 * display use exact table lookups, z-index uses a saturating parse, and a tag check decides
 * whether overflow is clipped. Every ReadComputedStyle overload ends in the one that takes a
 * declaration, which leaves info untouched when the style is null. Property names come from one
 * function-local static, built on first use.
 */
#include "elements/html/css_codes.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tessivane {

namespace {

struct CodeRow {
  std::u16string_view value;
  int32_t code;
};

constexpr CodeRow kPositionCodes[] = {
    {u"static", 1},
    {u"relative", 2},
    {u"absolute", 3},
    {u"fixed", 4},
};

// These codes match the CSSOverflowCode enumerators that HidesOverflow compares against.
constexpr CodeRow kOverflowCodes[] = {
    {u"inherit", 2}, {u"visible", 3}, {u"hidden", 4}, {u"auto", 5}, {u"scroll", 6},
};

constexpr CodeRow kDisplayCodes[] = {
    {u"block", 2},
    {u"inline", 3},
    {u"inherit", 4},
    {u"inline-block", 5},
    {u"inline-table", 6},
    {u"list-item", 7},
    {u"run-in", 8},
    {u"table", 9},
    {u"table-caption", 10},
    {u"table-cell", 11},
    {u"table-column", 12},
    {u"table-column-group", 13},
    {u"table-footer-group", 14},
    {u"table-header-group", 15},
    {u"table-row", 16},
    {u"table-row-group", 17},
};

// Tags whose boxes clip overflowing content.
constexpr std::u16string_view kClippingTags[] = {
    u"P",   u"DD",  u"DL",  u"DT",   u"H1",   u"H2",   u"H3",     u"H4",
    u"H5",  u"H6",  u"LI",  u"OL",   u"UL",   u"DIR",  u"DIV",    u"PRE",
    u"BODY", u"FORM", u"MENU", u"CENTER", u"ADDRESS", u"TEXTAREA", u"BLOCKQUOTE",
};

// Linear scan with a case-sensitive exact match: "Fixed", "" or "none" all give 1 (kOverflowOther
// for overflow).
template <size_t N>
int32_t Lookup(const CodeRow (&table)[N], std::u16string_view value) {
  for (const CodeRow& row : table) {
    if (row.value == value) return row.code;
  }
  return 1;
}

// Visible, inherit and unlisted values do not hide overflow.
bool HidesOverflow(int32_t code) {
  return code == kOverflowHidden || code == kOverflowAuto || code == kOverflowScroll;
}

}  // namespace

const CSSPropertyNames& PropertyNames() {
  // A function-local static is built once, on first call, and initialized thread-safely by the
  // language.
  static const CSSPropertyNames names;
  return names;
}

int32_t PositionCode(std::u16string_view value) { return Lookup(kPositionCodes, value); }
int32_t OverflowCode(std::u16string_view value) { return Lookup(kOverflowCodes, value); }
int32_t DisplayCode(std::u16string_view value) { return Lookup(kDisplayCodes, value); }

int32_t ZIndexValue(std::u16string_view value) {
  if (value == u"auto") return 0;
  size_t at = 0;
  bool negative = false;
  // Leading blanks are not skipped, so " 3" gives 0. A lone "+" or "-" has no digits and also
  // gives 0.
  if (at < value.size() && (value[at] == u'-' || value[at] == u'+')) negative = value[at++] == u'-';
  int64_t number = 0;
  bool digits = false;
  for (; at < value.size() && value[at] >= u'0' && value[at] <= u'9'; ++at) {
    // Digits stop at the first non-digit: "12px" gives 12.
    digits = true;
    // Saturate rather than overflow on absurdly long numbers.
    number = std::min<int64_t>(number * 10 + (value[at] - u'0'), int64_t{1} << 32);
  }
  if (!digits) return 0;
  if (negative) number = -number;
  // Saturation at 2^32 before negation keeps the sum in range. The clamp then maps "99999999999"
  // to 2147483647, and its negative to -2147483648.
  return static_cast<int32_t>(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool ClipsContent(const std::u16string& tagName, int32_t overflowX, int32_t overflowY) {
  // Either axis hiding overflow is enough. The tag comparison is exact, so only upper-case names
  // such as "DIV" match.
  if (!HidesOverflow(overflowX) && !HidesOverflow(overflowY)) return false;
  return std::find(std::begin(kClippingTags), std::end(kClippingTags), tagName) !=
         std::end(kClippingTags);
}

platform::Ref<platform::CSSStyleDeclaration> ComputedStyleOf(platform::Node& node) {
  // Each missing link gives null: a non-element node, no owner document, or no default view.
  auto element = node.AsElement();
  if (!element) return nullptr;
  auto document = node.OwnerDocument();
  if (!document) return nullptr;
  auto window = document->DefaultView();
  if (!window) return nullptr;
  return window->GetComputedStyle(*element);
}

void ReadComputedStyle(platform::Node& node, FFHTMLElementInfo& info) {
  ReadComputedStyle(ComputedStyleOf(node).get(), info);
}

void ReadComputedStyle(platform::DOMWindow* window, platform::Element& element, FFHTMLElementInfo& info) {
  ReadComputedStyle(window ? window->GetComputedStyle(element).get() : nullptr, info);
}

void ReadComputedStyle(platform::CSSStyleDeclaration* style, FFHTMLElementInfo& info) {
  if (!style) return;
  const CSSPropertyNames& names = PropertyNames();
  info.position = PositionCode(style->GetPropertyValue(names.position));
  info.overflowX = OverflowCode(style->GetPropertyValue(names.overflowX));
  info.overflowY = OverflowCode(style->GetPropertyValue(names.overflowY));
  info.display = DisplayCode(style->GetPropertyValue(names.display));
  info.visibility = style->GetPropertyValue(names.visibility);
  info.zIndex = ZIndexValue(style->GetPropertyValue(names.zIndex));
  info.contentHidden = style->GetPropertyValue(names.contentVisibility) == u"hidden";
}

}  // namespace tessivane
