// The layout rules that need no page: computed-style codes, z-index values, the clipping
// rule, rectangle conversion and XPath quoting of ids.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "elements/html/css_codes.h"
#include "output/text_format.h"
#include "elements/html/visibility_info.h"
#include "snapshot/element_paths.h"

namespace tessivane {
namespace {

// One input string with the code it must map to.
struct CodeCase {
  const char16_t* value;
  int32_t code;
};

// Matching is exact and case-sensitive, so "Fixed" and "HIDDEN" fall to 1. Values outside each
// list, such as "sticky", "clip", "none", "flex" or "grid", and the empty string also give 1.
TEST(CSSCodes, EveryListedValueHasItsCodeAndAnythingElseIsOne) {
  const CodeCase positions[] = {{u"static", 1}, {u"relative", 2}, {u"absolute", 3}, {u"fixed", 4},
                                {u"sticky", 1},  {u"Fixed", 1},    {u"", 1}};
  for (const auto& c : positions) EXPECT_EQ(PositionCode(c.value), c.code) << ToUtf8(c.value);

  const CodeCase overflows[] = {{u"inherit", 2}, {u"visible", 3}, {u"hidden", 4}, {u"auto", 5},
                                {u"scroll", 6},  {u"clip", 1},    {u"HIDDEN", 1}, {u"", 1}};
  for (const auto& c : overflows) EXPECT_EQ(OverflowCode(c.value), c.code);

  const CodeCase displays[] = {
      {u"block", 2},       {u"inline", 3},          {u"inherit", 4},
      {u"inline-block", 5}, {u"inline-table", 6},   {u"list-item", 7},
      {u"run-in", 8},      {u"table", 9},           {u"table-caption", 10},
      {u"table-cell", 11}, {u"table-column", 12},   {u"table-column-group", 13},
      {u"table-footer-group", 14}, {u"table-header-group", 15}, {u"table-row", 16},
      {u"table-row-group", 17},    {u"none", 1},    {u"flex", 1},
      {u"grid", 1}};
  for (const auto& c : displays) EXPECT_EQ(DisplayCode(c.value), c.code);
}

// Reads an optional sign and leading digits and ignores the rest ("12px" gives 12). No digits give
// 0 ("auto", "x1", "-"). Values beyond int32 clamp to its limits.
TEST(CSSCodes, ZIndexIsTheLeadingInteger) {
  const CodeCase cases[] = {{u"auto", 0}, {u"5", 5},       {u"-3", -3}, {u"12px", 12}, {u"", 0},
                            {u"x1", 0},   {u"+7", 7},      {u"-", 0},   {u"0", 0},
                            {u"99999999999999999999", std::numeric_limits<int32_t>::max()},
                            {u"-99999999999999999999", std::numeric_limits<int32_t>::min()}};
  for (const auto& c : cases) EXPECT_EQ(ZIndexValue(c.value), c.code);
}

// Clips when either axis is hidden, auto or scroll and the upper-case tag is a block tag. "SPAN"
// or lower-case "div" never clips, nor do visible, inherit or other.
TEST(ClipsContent, NeedsAHidingOverflowAndABlockTag) {
  EXPECT_TRUE(ClipsContent(u"DIV", kOverflowHidden, kOverflowVisible));
  EXPECT_TRUE(ClipsContent(u"BODY", kOverflowVisible, kOverflowAuto));
  EXPECT_TRUE(ClipsContent(u"BLOCKQUOTE", kOverflowScroll, kOverflowScroll));
  EXPECT_FALSE(ClipsContent(u"SPAN", kOverflowHidden, kOverflowHidden));
  EXPECT_FALSE(ClipsContent(u"div", kOverflowHidden, kOverflowHidden));  // exact, upper case
  EXPECT_FALSE(ClipsContent(u"DIV", kOverflowVisible, kOverflowInherit));
  EXPECT_FALSE(ClipsContent(u"DIV", kOverflowOther, kOverflowOther));
}

TEST(ClientRect, LeftAndTopAreRoundedRightAndBottomTruncated) {
  EXPECT_EQ(ConvertClientRect({10.6, 10.6, 20.6, 20.6}), (Rect{11, 11, 20, 20}));
  EXPECT_EQ(ConvertClientRect({10.4, 0.5, 20.99, 7.0}), (Rect{10, 1, 20, 7}));
  // Left and top round half up on both sides of zero, so whole numbers stay themselves;
  // right and bottom are truncated toward zero.
  EXPECT_EQ(ConvertClientRect({-3.7, -0.2, -1.5, -0.9}), (Rect{-4, 0, -1, 0}));
  EXPECT_EQ(ConvertClientRect({-8.0, -9999.0, -8.0, -9999.0}), (Rect{-8, -9999, -8, -9999}));
  // -2.5 rounds half up to -2, while -2.6 goes to -3.
  EXPECT_EQ(ConvertClientRect({-2.5, -2.6, 0, 0}), (Rect{-2, -3, 0, 0}));
  // Out-of-range doubles clamp to the int32 limits, and NaN becomes 0.
  EXPECT_EQ(ConvertClientRect({-1e12, 0, 1e12, std::numeric_limits<double>::quiet_NaN()}),
            (Rect{std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 0}));
}

TEST(ClientRect, IntersectionIsEmptyWithoutOverlap) {
  EXPECT_EQ(IntersectRects({0, 0, 10, 10}, {5, 5, 20, 20}), (Rect{5, 5, 10, 10}));
  // Rectangles that only touch at x 10 have no overlap and give a default `Rect`.
  EXPECT_EQ(IntersectRects({0, 0, 10, 10}, {10, 0, 20, 10}), Rect{});
  EXPECT_TRUE(IsRectEmpty(IntersectRects({0, 0, 10, 10}, {20, 20, 30, 30})));
}

TEST(ElementPaths, IdsAreQuotedSoThatThePathStaysValid) {
  // Single quotes by default; double quotes when the id holds '. When it holds both quote kinds,
  // the pieces are joined with concat, with spaces after commas unless the style is compact.
  EXPECT_EQ(XPathLiteral(u"main"), u"'main'");
  EXPECT_EQ(XPathLiteral(u"it's"), u"\"it's\"");
  EXPECT_EQ(XPathLiteral(u"a\"b'c"), u"concat('a\"b', \"'\", 'c')");
  EXPECT_EQ(XPathLiteral(u"'\"'"), u"concat('', \"'\", '\"', \"'\", '')");
  EXPECT_EQ(XPathLiteral(u"a\"b'c", XPathLiteralStyle::kCompact), u"concat('a\"b',\"'\",'c')");
  EXPECT_EQ(IdStep(u"div", u"x"), u"div[@id='x']");
  std::u16string path;
  AppendPathStep(path, u"html", 1);
  AppendPathStep(path, u"body", 1);
  AppendPathStep(path, u"div", 12);
  EXPECT_EQ(path, u"html[1]/body[1]/div[12]");
  // The hash extends piece by piece: hashing a prefix and then extending it with the rest equals
  // hashing the whole path.
  EXPECT_EQ(PathHash(path), ExtendPathHash(PathHash(u"html[1]/bo"), u"dy[1]/div[12]"));
  EXPECT_NE(PathHash(u"html[1]"), PathHash(u"html[2]"));
}

}  // namespace
}  // namespace tessivane
