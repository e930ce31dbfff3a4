// Controls at the ends of the 32-bit coordinate range: every edge the module derives
// (borders, scroll bars, list rows, drop-downs) saturates, and no rectangle is written
// inside out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frames/browser_scene.h"

namespace tessivane::testing {
namespace {

// The page of window 4100 starts at (100, 250) on screen.
constexpr double kFar = 2147483600.0;   // page x or y of a box past the largest screen coordinate
constexpr double kLow = -2147483800.0;  // and below the smallest

// The RECT values of the document whose right is left of its left or bottom above its top.
std::vector<std::string> InvertedRects(const std::string& xml) {
  std::vector<std::string> inverted;
  auto field = [](const std::string& rect, const std::string& name) {
    size_t at = rect.find("<" + name + ">") + name.size() + 2;
    return std::stoll(rect.substr(at, rect.find("</", at) - at));
  };
  for (size_t at = xml.find("<RECT>"); at != std::string::npos; at = xml.find("<RECT>", at + 1)) {
    const std::string rect = xml.substr(at, xml.find("</RECT>", at) - at);
    if (field(rect, "RIGHT") < field(rect, "LEFT") || field(rect, "BOTTOM") < field(rect, "TOP")) {
      inverted.push_back(rect);
    }
  }
  return inverted;
}

std::string ObjectWithTagId(const std::string& all, const std::string& tagId) {
  size_t at = all.find(Prop("Tag Id", "STRING", tagId));
  return at == std::string::npos ? std::string() : ObjectAt(all, all.rfind("<OBJECT><ID>", at));
}

std::string Rect(const std::string& name, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 bool hidden = false) {
  std::string prop = RectProp(name, 0, 0, 0, 0);
  const std::string values = "<LEFT>" + std::to_string(left) + "</LEFT><TOP>" + std::to_string(top) +
                             "</TOP><RIGHT>" + std::to_string(right) + "</RIGHT><BOTTOM>" +
                             std::to_string(bottom) + "</BOTTOM>";
  prop.replace(prop.find("<LEFT>"), prop.find("</BOTTOM>") + 9 - prop.find("<LEFT>"), values);
  if (hidden) prop.replace(prop.find("<HIDDEN>FALSE"), 13, "<HIDDEN>TRUE");
  return prop;
}

// A list box, an open drop-down, a scrolled text area and a text input at (x, y) of the page.
void AddControls(SceneNode& body, const std::string& suffix, double x, double y) {
  SceneNode list = body.Add("select").Id("list" + suffix).Attr("size", "2").Box(x, y, 120, 40).ScrollSize(100, 400);
  for (int i = 0; i < 25; ++i) list.Add("option").Box(x + 1, y + 1 + 18 * i, 100, 18).AddText("Row " + std::to_string(i));
  SceneNode combo = body.Add("select").Id("combo" + suffix).Box(x, y + 60, 100, 20);
  combo.AccessibleState(platform::accessible_state::kExpanded);
  for (int i = 0; i < 3; ++i) combo.Add("option").Box(x, y + 81 + 18 * i, 98, 18).AddText("Pick " + std::to_string(i));
  body.Add("textarea").Id("area" + suffix).Value("text").Box(x, y + 100, 200, 60).ScrollSize(400, 900).Scroll(0, 300);
  body.Add("input").Id("input" + suffix).Attr("type", "text").Box(x, y + 170, 100, 20);
}

TEST(Geometry, ControlsAtTheEndsOfTheCoordinateRangeSaturate) {
  BrowserScene scene;
  SceneNode body = scene.pages[0].Root("html").Add("body").Key("body").Box(0, 0, 783, 500);
  AddControls(body, "-far", kFar, kFar);
  AddControls(body, "-low", kLow, kLow);
  // A drop-down narrower than its button.
  body.Add("select").Id("narrow-combo").Box(30, 10, 10, 20).Add("option").Box(30, 31, 8, 18).AddText("N");
  BrowserCapture run(scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(InvertedRects(all), std::vector<std::string>{});

  const int64_t max = INT32_MAX;
  // The list box and its scroll bar stick at the largest coordinate.
  const std::string farList = ObjectWithTagId(all, "list-far");
  EXPECT_NE(farList.find(Rect("Screen Relative Rectangle", max, max, max, max)), std::string::npos) << farList;
  EXPECT_NE(farList.find(Rect("Vertical Scroll Bar Rectangle", max, max, max, max, true)), std::string::npos);
  EXPECT_NE(farList.find(Rect("Vertical Scroll Bar Bottom Arrow Rectangle", max, max - 17, max, max, true)),
            std::string::npos);
  const std::string farArea = ObjectWithTagId(all, "area-far");
  EXPECT_NE(farArea.find(Rect("Vertical Scroll Bar Thumb Rectangle", max, max, max, max, true)), std::string::npos)
      << farArea;
  // Near the smallest coordinate (the page's left and top stick there, then the page's
  // origin is added) the box is empty; the client area keeps its own size.
  const int64_t left = INT32_MIN + 100, top = INT32_MIN + 250;
  const std::string lowList = ObjectWithTagId(all, "list-low");
  EXPECT_NE(lowList.find(Rect("Screen Relative Rectangle", left, top, left, top) +
                         Rect("Screen Relative Client Rectangle", left + 1, top + 1, left + 121, top + 41)),
            std::string::npos)
      << lowList;
  // The edit box of a drop-down narrower than its button would end before it starts: it is
  // written empty at its left edge.
  const std::string narrow = ObjectWithTagId(all, "narrow-combo");
  EXPECT_NE(narrow.find(Rect("EditBox Rectangle", 131, 261, 131, 279) + Rect("Button Rectangle", 122, 261, 139, 279)),
            std::string::npos)
      << narrow;
}

}  // namespace
}  // namespace tessivane::testing
