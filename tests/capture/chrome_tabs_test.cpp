// The tab strip: its tabs, their close buttons, the scroll buttons and the new-tab button.
#include <gtest/gtest.h>

#include <string>

#include "support/scene_capture.h"
#include "support/xml_text.h"

namespace tessivane::testing {
namespace {

// A tab of the strip at x with the given width; `extra` adds attributes.
// `beforeClose` adds nodes ahead of the close button inside the tab's content box.
std::string Tab(int x, int width, const std::string& attrs, bool closeShown, const std::string& beforeClose = "") {
  std::string close = closeShown ? "[" + std::to_string(x + width - 20) + ", 4, 16, 16]" : "[0, 0, 0, 0]";
  return R"({"tag": "tab", "class": "tabbrowser-tab", "box": [)" + std::to_string(x) + ", 0, " +
         std::to_string(width) + R"(, 24], "attrs": {)" + attrs + R"(}, "anonymous": [
      {"tag": "xul:stack", "class": "tab-stack", "box": [)" + std::to_string(x) + ", 0, " + std::to_string(width) +
         R"(, 24], "children": [
        {"tag": "xul:hbox", "class": "tab-content", "box": [)" + std::to_string(x) + ", 0, " + std::to_string(width) +
         R"(, 24], "children": [)" + beforeClose + R"(
          {"tag": "xul:toolbarbutton", "class": "tab-close-button close-icon", "box": )" + close + "}]}]}]}";
}

std::string StripScene(const std::string& tabs, const std::string& newTabBox, const std::string& upButton) {
  return R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 800, 600], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 800, 600], "children": [
      {"tag": "tabs", "class": "tabbrowser-tabs", "id": "tabbrowser-tabs", "box": [0, 0, 800, 24], "anonymous": [
        {"tag": "xul:arrowscrollbox", "class": "tabbrowser-arrowscrollbox", "box": [0, 0, 700, 24], "anonymous": [
          {"tag": "xul:toolbarbutton", "class": "scrollbutton-up", "box": )" + upButton + R"(, "attrs": {"disabled": "true"}},
          {"tag": "xul:scrollbox", "box": [20, 0, 660, 24], "anonymous": [{"tag": "xul:box", "box": [20, 0, 660, 24]}]},
          {"tag": "xul:toolbarbutton", "class": "scrollbutton-down", "box": [680, 0, 20, 24]}]}],
       "children": [)" + tabs + R"(,
        {"tag": "toolbarbutton", "class": "tabs-newtab-button", "box": )" + newTabBox + "}]}]}}}]}";
}

TEST(ChromeTabs, TabsCloseButtonsAndTheNewTabButton) {
  std::string tabs = Tab(20, 200, R"("label": "One")", false) + "," +
                     Tab(220, 200, R"("label": "Two", "selected": "true")", true) + "," +
                     Tab(420, 200, "", false);
  // The new-tab button overlaps the last tab: its left edge moves to the tab's right edge.
  SceneCapture capture(platform::model::LoadSceneText(StripScene(tabs, "[600, 0, 40, 24]", "[0, 0, 20, 24]"), "tabs"));
  std::string xml = MaskIdentities(capture.CaptureAndWrite(4100));
  EXPECT_NE(xml.find(RectProp("Item Area Rectangle", 20, 0, 680, 24) + Prop("Selected Index", "INT", "1") +
                     Prop("Text", "STRING", "Two") + Prop("Click Through", "BOOL", "FALSE")),
            std::string::npos)
      << xml;
  EXPECT_EQ(CountOf(xml, "<TYPE>TabItem</TYPE>"), 3u);
  EXPECT_NE(xml.find(Prop("Text", "STRING", "") + Prop("Selected", "BOOL", "FALSE") + Prop("Index", "INT", "2")),
            std::string::npos);
  EXPECT_EQ(CountOf(xml, Prop("Name Override", "STRING", "CloseTab", true)), 1u);  // only the shown one
  size_t newTab = xml.find(Prop("Name Override", "STRING", "NewTab", true));
  ASSERT_NE(newTab, std::string::npos);
  EXPECT_NE(xml.rfind(RectProp("Screen Relative Rectangle", 620, 0, 640, 24), newTab), std::string::npos) << xml;
  // The enabled right arrow makes the bar enabled; the two tabs shown whole and the third
  // in part leave nothing scrolled out.
  EXPECT_NE(xml.find(Prop("Horizontal Scroll Bar Visible", "BOOL", "TRUE", true)), std::string::npos) << xml;
}

// The close button's path step counts the same-named nodes before it in the tab's content.
TEST(ChromeTabs, CloseButtonPathCountsItsSameNamedSiblings) {
  const std::string before = R"({"tag": "xul:image", "box": [24, 4, 16, 16]},
      {"tag": "xul:toolbarbutton", "class": "tab-audio-button", "box": [44, 4, 16, 16]},)";
  std::string tabs = Tab(20, 200, R"("label": "One")", true, before) + "," + Tab(220, 200, R"("label": "Two")", true);
  SceneCapture capture(platform::model::LoadSceneText(StripScene(tabs, "[640, 0, 40, 24]", "[0, 0, 20, 24]"), "close"));
  std::string xml = capture.CaptureAndWrite(4100);
  const std::string strip = "window[1]/tabs[1]/arrowscrollbox[1]/";
  EXPECT_EQ(CountOf(xml, Prop("XUL Full Element Path", "STRING", strip + "tab[1]/toolbarbutton[2]/")), 1u) << xml;
  EXPECT_EQ(CountOf(xml, Prop("XUL Full Element Path", "STRING", strip + "tab[2]/toolbarbutton[1]/")), 1u) << xml;
}

TEST(ChromeTabs, TabsOfDifferentWidthsHideTheStripsSurroundings) {
  std::string tabs = Tab(20, 200, R"("label": "One")", false) + "," + Tab(220, 150, R"("label": "Two")", false) +
                     "," + Tab(370, 60, R"("label": "Pinned", "pinned": "true")", false);
  SceneCapture capture(platform::model::LoadSceneText(StripScene(tabs, "[640, 0, 40, 24]", "[0, 0, 0, 0]"), "animating"));
  std::string xml = capture.CaptureAndWrite(4100);
  // The strip's parent (here the window) and everything below it are reported not visible.
  EXPECT_EQ(CountOf(xml, Prop("Visible", "BOOL", "TRUE")), 0u) << xml;
  EXPECT_EQ(CountOf(xml, "<TYPE>TabItem</TYPE>"), 3u);

  std::string equal = Tab(20, 200, R"("label": "One")", false) + "," + Tab(220, 200, R"("label": "Two")", false) +
                      "," + Tab(420, 60, R"("label": "Pinned", "pinned": "true")", false);
  SceneCapture steady(platform::model::LoadSceneText(StripScene(equal, "[640, 0, 40, 24]", "[0, 0, 0, 0]"), "steady"));
  EXPECT_GT(CountOf(steady.CaptureAndWrite(4100), Prop("Visible", "BOOL", "TRUE")), 4u);
}

}  // namespace
}  // namespace tessivane::testing
