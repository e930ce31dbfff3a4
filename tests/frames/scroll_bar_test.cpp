// The scroll-bar record: its property block and the geometry of scrollable page elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chrome/scroll_bar_info.h"
#include "platform/model/window_system_model.h"
#include "platform/services.h"
#include "support/xml_stream.h"
#include "support/xml_text.h"

namespace tessivane {
namespace {

using testing::Prop;
using testing::TestStream;

// Runs the bar's own property writer into a test stream and returns the UTF-8 text, so each test
// compares the exact serialized block; a bar that writes nothing gives an empty string.
std::string Written(const FFScrollBarInfo& bar) {
  XMLUtilWrapper xml;
  TestStream stream;
  bar.WriteScrollbarProperties(xml, stream);
  return stream.Utf8();
}

// Collects the text between each "<NAME>" (6 characters) and the next "</NAME>", searching on from
// the tag's end so it is not found twice; an unclosed tag ends the scan. For example
// "<NAME>A</NAME><NAME>B</NAME>" gives {"A", "B"}.
std::vector<std::string> Names(const std::string& xml) {
  std::vector<std::string> names;
  for (size_t at = xml.find("<NAME>"); at != std::string::npos; at = xml.find("<NAME>", at + 6)) {
    size_t end = xml.find("</NAME>", at + 6);
    if (end == std::string::npos) break;
    names.push_back(xml.substr(at + 6, end - at - 6));
  }
  return names;
}

// The record writes its rectangles as hidden properties, so the helper takes the ordinary
// rectangle property and flips its first "<HIDDEN>FALSE" (13 characters) to "<HIDDEN>TRUE". It
// relies on RectProp's text containing that marker.
std::string HiddenRect(const std::string& name, const Rect& r) {
  std::string prop = testing::RectProp(name, r.left, r.top, r.right, r.bottom);
  return prop.replace(prop.find("<HIDDEN>FALSE"), 13, "<HIDDEN>TRUE");
}

// Every bar and arrow size is 17 pixels, the same values the standard theme supplies in the last
// test, so the geometry below can be traced by hand.
ScrollBarMetrics Metrics17() { return ScrollBarMetrics{17, 17, 17, 17}; }

// Without enabled, only visibility, enabled state and rectangle are written; the scroll range and
// the five parts are skipped whatever they hold.
TEST(ScrollBarRecord, VisibleButDisabledBarWritesOnlyItsFirstThreeRecords) {
  FFScrollBarInfo bar(FFScrollBarInfo::kVertical);
  bar.visible = 1;
  bar.rect = Rect{100, 20, 117, 220};
  bar.maximum = 50;  // ignored: the bar cannot scroll
  EXPECT_EQ(Written(bar), Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
                              Prop("Vertical Scroll Bar Enabled", "BOOL", "FALSE", true) +
                              HiddenRect("Vertical Scroll Bar Rectangle", bar.rect));
}

// Visibility gates everything: an enabled but invisible bar writes nothing, and so does an
// orientation of 3, which the test treats as unknown, even when visible and enabled.
TEST(ScrollBarRecord, NothingForAnInvisibleBarOrAnUnknownOrientation) {
  FFScrollBarInfo hiddenBar(FFScrollBarInfo::kHorizontal);
  hiddenBar.enabled = 1;
  EXPECT_EQ(Written(hiddenBar), "");
  FFScrollBarInfo odd(3);
  odd.visible = odd.enabled = 1;
  EXPECT_EQ(Written(odd), "");
}

// The 23 names are 3 for the whole bar, 5 scroll values, then 3 (visible, enabled, rectangle) for
// each of five parts from one end to the other: arrow, page region, thumb, page region, arrow.
TEST(ScrollBarRecord, EnabledBarsWriteTheirTwentyThreeNamesInOrder) {
  const std::vector<std::string> vertical = {
      "Vertical Scroll Bar Visible", "Vertical Scroll Bar Enabled", "Vertical Scroll Bar Rectangle",
      "Vertical Scroll Bar Minimum Scroll Position", "Vertical Scroll Bar Maximum Scroll Position",
      "Vertical Scroll Bar Page Size", "Vertical Scroll Bar Scroll Position",
      "Vertical Scroll Bar Tracking Scroll Position", "Vertical Scroll Bar Top Arrow Visible",
      "Vertical Scroll Bar Top Arrow Enabled", "Vertical Scroll Bar Top Arrow Rectangle",
      "Vertical Scroll Bar Page Up Region Visible", "Vertical Scroll Bar Page Up Region Enabled",
      "Vertical Scroll Bar Page Up Region Rectangle", "Vertical Scroll Bar Thumb Visible",
      "Vertical Scroll Bar Thumb Enabled", "Vertical Scroll Bar Thumb Rectangle",
      "Vertical Scroll Bar Page Down Region Visible", "Vertical Scroll Bar Page Down Region Enabled",
      "Vertical Scroll Bar Page Down Region Rectangle", "Vertical Scroll Bar Bottom Arrow Visible",
      "Vertical Scroll Bar Bottom Arrow Enabled", "Vertical Scroll Bar Bottom Arrow Rectangle"};
  const std::vector<std::string> horizontal = {
      "Horizontal Scroll Bar Visible", "Horizontal Scroll Bar Enabled", "Horizontal Scroll Bar Rectangle",
      "Horizontal Scroll Bar Minimum Scroll Position", "Horizontal Scroll Bar Maximum Scroll Position",
      "Horizontal Scroll Bar Page Size", "Horizontal Scroll Bar Scroll Position",
      "Horizontal Scroll Bar Tracking Scroll Position", "Horizontal Scroll Bar Left Arrow Visible",
      "Horizontal Scroll Bar Left Arrow Enabled", "Horizontal Scroll Bar Left Arrow Rectangle",
      "Horizontal Scroll Bar Page Left Region Visible", "Horizontal Scroll Bar Page Left Region Enabled",
      "Horizontal Scroll Bar Page Left Region Rectangle", "Horizontal Scroll Bar Thumb Visible",
      "Horizontal Scroll Bar Thumb Enabled", "Horizontal Scroll Bar Thumb Rectangle",
      "Horizontal Scroll Bar Page Right Region Visible", "Horizontal Scroll Bar Page Right Region Enabled",
      "Horizontal Scroll Bar Page Right Region Rectangle", "Horizontal Scroll Bar Right Arrow Visible",
      "Horizontal Scroll Bar Right Arrow Enabled", "Horizontal Scroll Bar Right Arrow Rectangle"};
  // Scrolled to the middle of a long content: every part shows.
  ElementScrollMetrics layout{0, 0, 200, 200, 400, 400, 1000, 1000};
  // Scrolled 400 into 1000 with 200 showing leaves content on both sides, so both page regions are
  // non-empty and every rectangle is written.
  FFScrollBarInfo v(FFScrollBarInfo::kVertical), h(FFScrollBarInfo::kHorizontal);
  // Code 6 ("scroll") on both axes makes both bars visible; display code 2 is the non-inline case,
  // as opposed to 3 below.
  ComputeElementScrollBars(Rect{0, 0, 200, 200}, 2, 6, 6, layout, Metrics17(), v, h);
  EXPECT_EQ(Names(Written(v)), vertical);
  EXPECT_EQ(Names(Written(h)), horizontal);
}

TEST(ScrollBarGeometry, PartsFollowTheScrollPosition) {
  // Client area inside a 1-pixel border: (11, 21) to (94, 171); 600 high content scrolled
  // by 50 of which 150 show. Track: 38 to 154 (116 long); page up 50/600 of it (9), page
  // down 400/600 of it (77), the thumb the rest (30).
  ElementScrollMetrics layout{1, 1, 83, 150, 50, 0, 83, 600};
  FFScrollBarInfo v(FFScrollBarInfo::kVertical), h(FFScrollBarInfo::kHorizontal);
  // The 1-pixel border moves the client origin to (11, 21), and widths 83 and 150 give the right
  // and bottom edges 94 and 171. The vertical bar sits just outside, from x 94 to 111. Code 4
  // hides the horizontal bar and code 5 ("auto") shows the vertical one because 600 exceeds 150.
  Rect client = ComputeElementScrollBars(Rect{10, 20, 110, 220}, 2, 4, 5, layout, Metrics17(), v, h);
  EXPECT_EQ(client, (Rect{11, 21, 94, 171}));
  EXPECT_FALSE(h.visible);  // hidden on its axis
  // The maximum is the whole content height (600), not 600 minus the 150 shown, and the page size
  // is written as 0. Position and tracking position are both the scroll offset 50. The part sizes
  // truncate: 116*50/600 is 9.67 and becomes 9, and 116*400/600 is 77.33 and becomes 77.
  EXPECT_EQ(Written(v),
            Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
                Prop("Vertical Scroll Bar Enabled", "BOOL", "TRUE", true) +
                HiddenRect("Vertical Scroll Bar Rectangle", Rect{94, 21, 111, 171}) +
                Prop("Vertical Scroll Bar Minimum Scroll Position", "INT", "0", true) +
                Prop("Vertical Scroll Bar Maximum Scroll Position", "INT", "600", true) +
                Prop("Vertical Scroll Bar Page Size", "INT", "0", true) +
                Prop("Vertical Scroll Bar Scroll Position", "INT", "50", true) +
                Prop("Vertical Scroll Bar Tracking Scroll Position", "INT", "50", true) +
                Prop("Vertical Scroll Bar Top Arrow Visible", "BOOL", "TRUE", true) +
                Prop("Vertical Scroll Bar Top Arrow Enabled", "BOOL", "TRUE", true) +
                HiddenRect("Vertical Scroll Bar Top Arrow Rectangle", Rect{94, 21, 111, 38}) +
                Prop("Vertical Scroll Bar Page Up Region Visible", "BOOL", "TRUE", true) +
                Prop("Vertical Scroll Bar Page Up Region Enabled", "BOOL", "TRUE", true) +
                HiddenRect("Vertical Scroll Bar Page Up Region Rectangle", Rect{94, 38, 111, 47}) +
                Prop("Vertical Scroll Bar Thumb Visible", "BOOL", "TRUE", true) +
                Prop("Vertical Scroll Bar Thumb Enabled", "BOOL", "TRUE", true) +
                HiddenRect("Vertical Scroll Bar Thumb Rectangle", Rect{94, 47, 111, 77}) +
                Prop("Vertical Scroll Bar Page Down Region Visible", "BOOL", "TRUE", true) +
                Prop("Vertical Scroll Bar Page Down Region Enabled", "BOOL", "TRUE", true) +
                HiddenRect("Vertical Scroll Bar Page Down Region Rectangle", Rect{94, 77, 111, 154}) +
                Prop("Vertical Scroll Bar Bottom Arrow Visible", "BOOL", "TRUE", true) +
                Prop("Vertical Scroll Bar Bottom Arrow Enabled", "BOOL", "TRUE", true) +
                HiddenRect("Vertical Scroll Bar Bottom Arrow Rectangle", Rect{94, 154, 111, 171}));
}

// With no border, the horizontal bar lies under the 100x50 client area, from y 50 to 67. Its
// arrows take x 0–17 and 83–100, leaving a 66-pixel track.
TEST(ScrollBarGeometry, ThumbKeepsItsMinimumAndRegionsAtTheEnds) {
  // Horizontal: a very wide content scrolled to the start. The page-left region is empty
  // and not shown (its rectangle is not written); the thumb is 9 wide, not 0.
  ElementScrollMetrics layout{0, 0, 100, 50, 0, 0, 100000, 50};
  FFScrollBarInfo v(FFScrollBarInfo::kVertical), h(FFScrollBarInfo::kHorizontal);
  ComputeElementScrollBars(Rect{0, 0, 100, 50}, 2, 5, 4, layout, Metrics17(), v, h);
  ASSERT_TRUE(h.visible && h.enabled);
  EXPECT_FALSE(v.visible);
  const auto& pageLeft = h.parts[FFScrollBarInfo::kFirstPageRegion];
  EXPECT_EQ(pageLeft.visible, 0);
  EXPECT_EQ(pageLeft.enabled, 1);
  // The proportional thumb would be 66*100/100000, which truncates to 0. It is raised to the
  // 9-pixel minimum and starts at the track's start, 17, because the scroll position is 0.
  EXPECT_EQ(h.parts[FFScrollBarInfo::kThumb].rect, (Rect{17, 50, 26, 67}));
  std::string xml = Written(h);
  EXPECT_NE(xml.find(Prop("Horizontal Scroll Bar Page Left Region Visible", "BOOL", "FALSE", true) +
                     Prop("Horizontal Scroll Bar Page Left Region Enabled", "BOOL", "TRUE", true) +
                     Prop("Horizontal Scroll Bar Thumb Visible", "BOOL", "TRUE", true)),
            std::string::npos);
  // A part that is not visible still writes its visible and enabled flags but no rectangle.
  EXPECT_EQ(xml.find("Page Left Region Rectangle"), std::string::npos);
}

// Each case pairs the two axes' overflow codes with whether content overflows, and the expected
// visibility of each bar.
TEST(ScrollBarGeometry, OverflowDecidesWhichBarsShow) {
  struct Case {
    int32_t overflowX, overflowY;
    bool overflows;  // the content is larger than the client area on both axes
    bool verticalVisible, horizontalVisible;
  };
  // Codes: 3 visible, 4 hidden, 5 auto, 6 scroll.
  const Case cases[] = {
      {3, 3, true, false, false},   // "visible" never scrolls, even when content overflows
      {6, 6, false, true, true},    // "scroll" always shows, enabled or not
      {5, 5, false, false, false},  // "auto" only when something overflows
      {5, 5, true, true, true},
      {4, 4, true, false, false},   // "hidden" hides
      {4, 3, true, true, false},    // "visible" beside a clipping axis can scroll
      {3, 5, true, true, true},
  };
  for (const Case& c : cases) {
    // A 500-pixel content overflows the 100-pixel client area on both axes; 100 fits exactly.
    const int32_t size = c.overflows ? 500 : 100;
    ElementScrollMetrics layout{0, 0, 100, 100, 0, 0, size, size};
    FFScrollBarInfo v(FFScrollBarInfo::kVertical), h(FFScrollBarInfo::kHorizontal);
    ComputeElementScrollBars(Rect{0, 0, 100, 100}, 2, c.overflowX, c.overflowY, layout, Metrics17(), v, h);
    EXPECT_EQ(v.visible != 0, c.verticalVisible) << c.overflowX << "," << c.overflowY << " " << c.overflows;
    EXPECT_EQ(h.visible != 0, c.horizontalVisible) << c.overflowX << "," << c.overflowY << " " << c.overflows;
    // Enabled follows overflow alone, whatever the codes make visible; the "scroll" case shows
    // bars that are visible but disabled.
    EXPECT_EQ(v.enabled != 0, c.overflows);
  }
}

// For the inline display code 3, the returned client area is the element's rectangle unchanged,
// even with a 3-pixel border. The bars are placed just outside it: to the right from x 60 to 77,
// and below from y 25 to 42.
TEST(ScrollBarGeometry, InlineElementKeepsItsRectangleAsClientArea) {
  ElementScrollMetrics layout{3, 3, 50, 50, 0, 0, 50, 50};
  FFScrollBarInfo v(FFScrollBarInfo::kVertical), h(FFScrollBarInfo::kHorizontal);
  EXPECT_EQ(ComputeElementScrollBars(Rect{5, 5, 60, 25}, 3, 6, 6, layout, Metrics17(), v, h), (Rect{5, 5, 60, 25}));
  EXPECT_EQ(v.rect, (Rect{60, 5, 77, 25}));
  EXPECT_EQ(h.rect, (Rect{5, 25, 60, 42}));
}

// The rectangle's right edge is already INT32_MAX, so the vertical bar's right edge of
// INT32_MAX+17 must clamp to INT32_MAX. Content extents of INT32_MAX against a 10-pixel client
// area enable both bars.
TEST(ScrollBarGeometry, AbsurdLayoutValuesSaturateInsteadOfOverflowing) {
  ElementScrollMetrics layout{0, 0, 10, 10, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  FFScrollBarInfo v(FFScrollBarInfo::kVertical), h(FFScrollBarInfo::kHorizontal);
  ComputeElementScrollBars(Rect{INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX}, 2, 6, 6, layout,
                           Metrics17(), v, h);
  EXPECT_TRUE(v.enabled && h.enabled);
  EXPECT_EQ(v.rect.right, INT32_MAX);
}

TEST(ScrollBarMetrics, ComeFromTheWindowSystemOrTheStandardTheme) {
  // Removes any services an earlier test left installed, so the standard-theme defaults of 17 are
  // what is read.
  platform::UninstallServices();
  ScrollBarMetrics defaults = ScrollBarMetrics::FromWindowSystem();
  EXPECT_EQ(defaults.verticalBarWidth, 17);
  EXPECT_EQ(defaults.horizontalBarHeight, 17);

  platform::model::WindowSystemModel windows;
  // Four distinct values show which system metric feeds which field: SM_CXVSCROLL the vertical bar
  // width, SM_CYVSCROLL its arrow height, SM_CXHSCROLL the horizontal arrow width and SM_CYHSCROLL
  // the bar height.
  windows.Settings().metrics.Set(platform::SM_CXVSCROLL, 21);
  windows.Settings().metrics.Set(platform::SM_CYVSCROLL, 22);
  windows.Settings().metrics.Set(platform::SM_CXHSCROLL, 23);
  windows.Settings().metrics.Set(platform::SM_CYHSCROLL, 24);
  platform::Services services;
  services.windowSystem = &windows;
  platform::InstallServices(services);
  ScrollBarMetrics metrics = ScrollBarMetrics::FromWindowSystem();
  // The model and the services record are locals, so the installation is removed while both still
  // exist, before any assertion runs.
  platform::UninstallServices();
  EXPECT_EQ(metrics.verticalBarWidth, 21);
  EXPECT_EQ(metrics.verticalArrowHeight, 22);
  EXPECT_EQ(metrics.horizontalArrowWidth, 23);
  EXPECT_EQ(metrics.horizontalBarHeight, 24);
}

}  // namespace
}  // namespace tessivane
