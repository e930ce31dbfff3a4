#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace tessivane {

// HTML tag names common enough to be looked up once per element: the factory chooses its
// row by the index, and a page element points at the constant instead of copying its tag
// into the capture's arena.
inline constexpr std::u16string_view kKnownTags[] = {
    u"A", u"ABBR", u"ACRONYM", u"ADDRESS", u"APPLET", u"AREA", u"ARTICLE", u"ASIDE", u"AUDIO", u"B",
    u"BASE", u"BASEFONT", u"BDI", u"BDO", u"BIG", u"BLOCKQUOTE", u"BODY", u"BR", u"BUTTON",
    u"CANVAS", u"CAPTION", u"CENTER", u"CITE", u"CODE", u"COL", u"COLGROUP", u"DATA", u"DATALIST",
    u"DD", u"DEL", u"DETAILS", u"DFN", u"DIALOG", u"DIR", u"DIV", u"DL", u"DT", u"EM", u"EMBED",
    u"FIELDSET", u"FIGCAPTION", u"FIGURE", u"FONT", u"FOOTER", u"FORM", u"FRAME", u"FRAMESET",
    u"H1", u"H2", u"H3", u"H4", u"H5", u"H6", u"HEAD", u"HEADER", u"HR", u"HTML", u"I", u"IFRAME",
    u"IMG", u"INPUT", u"INS", u"ISINDEX", u"KBD", u"LABEL", u"LEGEND", u"LI", u"LINK", u"MAIN",
    u"MAP", u"MARK", u"MENU", u"META", u"METER", u"NAV", u"NOBR", u"NOFRAMES", u"NOSCRIPT",
    u"OBJECT", u"OL", u"OPTGROUP", u"OPTION", u"OUTPUT", u"P", u"PARAM", u"PICTURE", u"PRE",
    u"PROGRESS", u"Q", u"S", u"SAMP", u"SCRIPT", u"SECTION", u"SELECT", u"SMALL", u"SOURCE",
    u"SPAN", u"STRIKE", u"STRONG", u"STYLE", u"SUB", u"SUMMARY", u"SUP", u"SVG", u"TABLE", u"TBODY",
    u"TD", u"TEMPLATE", u"TEXTAREA", u"TFOOT", u"TH", u"THEAD", u"TIME", u"TITLE", u"TR", u"TRACK",
    u"TT", u"U", u"UL", u"VAR", u"VIDEO", u"WBR",
};

// The index of a tag in kKnownTags, or kUnknownTag.
inline constexpr int kUnknownTag = -1;

namespace known_tags_detail {

// A tag of at most ten capital letters and digits packed six bits each (no code is 0, so
// tags of different lengths differ too); 0 for any other tag, which is then no known one.
// Integers compare faster than texts.
constexpr uint64_t TagKey(std::u16string_view tag) {
  if (tag.size() > 10) return 0;
  uint64_t key = 0;
  for (char16_t c : tag) {
    uint64_t code;
    if (c >= u'A' && c <= u'Z') {
      code = c - u'A' + 1;
    } else if (c >= u'0' && c <= u'9') {
      code = c - u'0' + 27;
    } else {
      return 0;
    }
    key = key << 6 | code;
  }
  return key;
}

struct KeyedTag {
  uint64_t key;
  int index;  // in kKnownTags
};

inline constexpr auto kByKey = [] {
  std::array<KeyedTag, std::size(kKnownTags)> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = {TagKey(kKnownTags[i]), static_cast<int>(i)};
  std::sort(table.begin(), table.end(), [](const KeyedTag& a, const KeyedTag& b) { return a.key < b.key; });
  return table;
}();
static_assert(kByKey.front().key != 0);
static_assert(std::adjacent_find(kByKey.begin(), kByKey.end(), [](const KeyedTag& a, const KeyedTag& b) {
                return a.key == b.key;
              }) == kByKey.end());

}  // namespace known_tags_detail

// The index of an upper-case tag name in kKnownTags, or kUnknownTag.
constexpr int KnownTagIndex(std::u16string_view tag) {
  using namespace known_tags_detail;
  const uint64_t key = TagKey(tag);
  if (key == 0) return kUnknownTag;
  auto found = std::lower_bound(kByKey.begin(), kByKey.end(), key,
                                [](const KeyedTag& entry, uint64_t k) { return entry.key < k; });
  return found != kByKey.end() && found->key == key ? found->index : kUnknownTag;
}

}  // namespace tessivane
