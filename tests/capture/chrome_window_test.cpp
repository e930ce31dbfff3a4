// The top-level window element: title bar, frame, system menu and submenu link.
#include <gtest/gtest.h>

#include <string>

#include "support/scene_capture.h"
#include "support/xml_text.h"

namespace tessivane::testing {
namespace {

// A window at 0,0 of 400x300; `window` adds fields to the native window, `system` to the
// machine, `children` fills the chrome window.
std::string Scene(const std::string& window, const std::string& system = "",
                  const std::string& children = "") {
  // The parts are spliced into raw JSON text. `window` lands right after the style array inside
  // the native window's object, so it must start with a comma. `system` fills the braces of
  // "system", and `children` fills the root element's array. Thread 7 has window 4100 focused, and
  // the chrome root's box has the same 392x270 size as the client area, which starts 4,26 in from
  // the window's corner.
  return R"({"system": {)" + system + R"(}, "threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 400, 300], "client": [4, 26, 392, 270], "thread": 7,
      "style": ["WS_VISIBLE", "WS_CAPTION", "WS_SYSMENU", "WS_THICKFRAME", "WS_MINIMIZEBOX", "WS_MAXIMIZEBOX"])" +
         window + R"(}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "id": "w", "box": [0, 0, 392, 270],
      "children": [)" + children + "]}}}]}";
}

// Captures and writes window 4100 in one call, then masks identities so the XML can be matched
// against fixed text.
std::string CaptureWindow(const std::string& scene) {
  SceneCapture capture(platform::model::LoadSceneText(scene, "window scene"));
  return MaskIdentities(capture.CaptureAndWrite(4100));
}

TEST(ChromeWindow, OlderSystemsComputeCaptionButtonsFromMetrics) {
  std::string xml = CaptureWindow(Scene(
      "", R"("os": {"major": 5, "minor": 1}, "metrics": {"SM_CXSIZE": 30, "SM_CYSIZE": 20, "SM_CXSIZEFRAME": 4, "SM_CYSIZEFRAME": 4})"));
  // The expected buttons are each 28 pixels wide, two under SM_CXSIZE 30, and all run from 4 to
  // 26. The close button ends at 396, which is the 400-pixel window less SM_CXSIZEFRAME 4. The
  // gaps are 1 pixel between minimize and maximize and 3 before close. The match also fixes the
  // order in which these properties are written.
  EXPECT_NE(xml.find(RectProp("Title Bar Minimize Button Rectangle", 308, 4, 336, 26) +
                     Prop("Title Bar Has Maximize Button", "BOOL", "TRUE") +
                     Prop("Title Bar Maximize Button Enabled", "BOOL", "TRUE") +
                     RectProp("Title Bar Maximize Button Rectangle", 337, 4, 365, 26) +
                     Prop("Title Bar Has Help Button", "BOOL", "FALSE") +
                     Prop("Title Bar Has Close Button", "BOOL", "TRUE") +
                     Prop("Title Bar Close Button Enabled", "BOOL", "TRUE") +
                     RectProp("Title Bar Close Button Rectangle", 368, 4, 396, 26)),
            std::string::npos)
      << xml;
  EXPECT_EQ(CountOf(xml, "Name Override"), 0u);  // not the browser's main window
  EXPECT_NE(xml.find(Prop("Subtype", "STRING", "XULWindow")), std::string::npos);
}

TEST(ChromeWindow, AWindowThatDoesNotAnswerReportsNoTitleBar) {
  // The leading comma adds "answersMessages" to the native window. The title bar is then reported
  // not visible and the window not maximized, in adjacent records.
  std::string xml = CaptureWindow(Scene(R"(, "answersMessages": false)"));
  EXPECT_NE(xml.find(Prop("Title Bar Visible", "BOOL", "FALSE") + Prop("Window Is Maximized", "BOOL", "FALSE")),
            std::string::npos)
      << xml;
}

// Starts with a comma so it can be passed as Scene's `window` text. Boxes are x, y, width, height,
// so the menu's [4, 4, 20, 20] is written as 4,4,24,24 and Close's [10, 30, 150, 50] as
// 10,30,160,80. Restore has no rect and gets all zeros.
const char* kSystemMenu = R"(, "systemMenu": {"rect": [4, 4, 20, 20], "items": [
    {"id": 61728, "text": "&Restore", "state": ["MFS_GRAYED"]},
    {"id": 61536, "text": "&Close\tAlt+F4", "state": ["MFS_HILITE"], "rect": [10, 30, 150, 50]}]})";

TEST(ChromeWindow, SystemMenuIsAChildWithItsEntriesAndTakesTheOpenSubmenu) {
  SceneCapture capture(platform::model::LoadSceneText(Scene(kSystemMenu), "system menu"));
  // Capture and Write are split so the submenu can be attached to the captured info between them;
  // CaptureAndWrite leaves no point to do that.
  ASSERT_EQ(capture.Capture(4100), 0);
  int isSet = 0;
  // The highlighted entry takes the submenu. Close, marked MFS_HILITE, receives "submenu-77" and
  // is Focused, while the grayed Restore gets neither and is written with Enabled FALSE.
  ASSERT_EQ(TrySetSubmenu(capture.Info(), u"submenu-77", &isSet), 0);
  EXPECT_EQ(isSet, 1);
  std::string xml = MaskIdentities(capture.Write());
  // Entry IDs are the menu ID plus the entry's index. "&" in the text becomes &amp; and the tab is
  // kept.
  std::string menu =
      "<OBJECT><ID>4100:XUL:window:#:SystemMenu</ID><TYPE>Menu</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
      Prop("Subtype", "STRING", "SystemMenu") + Prop("Supported Control Commands", "STRING", "", true) +
      Prop("Menu Type", "STRING", "System") + RectProp("Screen Relative Rectangle", 4, 4, 24, 24) +
      RectProp("Screen Relative Client Rectangle", 4, 4, 24, 24) + Prop("Transient", "BOOL", "FALSE") +
      Prop("Drawn In Client Area", "BOOL", "FALSE", true) + Prop("Visible", "BOOL", "TRUE") +
      Prop("Focused", "BOOL", "FALSE") + Prop("Tabs Allowed", "BOOL", "FALSE") +
      Prop("Horizontal Scroll Bar Visible", "BOOL", "FALSE", true) +
      Prop("Vertical Scroll Bar Visible", "BOOL", "FALSE", true) + "</PROPERTIES><CHILDREN>" +
      "<OBJECT><ID>4100:XUL:window:#:SystemMenu:0</ID><TYPE>MenuItem</TYPE><PROPERTIES>" +
      Prop("Subtype", "STRING", "Command") + RectProp("Screen Relative Rectangle", 0, 0, 0, 0) +
      Prop("Text", "STRING", "&amp;Restore") + Prop("Enabled", "BOOL", "FALSE") +
      Prop("MenuItem Type", "STRING", "Command") + Prop("Visible", "BOOL", "TRUE") +
      Prop("Checked", "BOOL", "FALSE") + "</PROPERTIES></OBJECT>" +
      "<OBJECT><ID>4100:XUL:window:#:SystemMenu:1</ID><TYPE>MenuItem</TYPE><PROPERTIES>" +
      Prop("Subtype", "STRING", "Command") + RectProp("Screen Relative Rectangle", 10, 30, 160, 80) +
      Prop("Text", "STRING", "&amp;Close\tAlt+F4") + Prop("SubMenuControlId", "STRING", "submenu-77") +
      Prop("Focused", "BOOL", "TRUE") + Prop("MenuItem Type", "STRING", "Command") +
      Prop("Visible", "BOOL", "TRUE") + Prop("Checked", "BOOL", "FALSE") + "</PROPERTIES></OBJECT>" +
      "</CHILDREN></OBJECT>";
  EXPECT_NE(xml.find(menu), std::string::npos) << xml;
}

// The title-bar box and the button are viewport boxes. The viewport starts at 4,26, so the button
// covers 4,26 to 64,46 on screen.
TEST(ChromeWindow, AVisibleAppMenuButtonDrawsTheTitleBarAndHidesACoveredSystemMenu) {
  std::string button = R"({"tag": "hbox", "id": "titlebar-content", "box": [0, 0, 300, 20]},
      {"tag": "button", "id": "appmenu-button", "box": [0, 0, 60, 20], "attrs": {"label": "Firefox"}})";
  // The system menu's button lies where the chrome draws the application button.
  std::string xml = CaptureWindow(Scene(R"(, "systemMenu": {"rect": [4, 26, 20, 20], "items": [{"id": 1, "text": "x"}]})", "", button));
  // The system menu's box, 4,26 to 24,46, lies inside that button, so no SystemMenu object is
  // written at all.
  EXPECT_EQ(CountOf(xml, "SystemMenu"), 0u) << xml;
  // The drawn title bar: the chrome's title-bar box on screen (the viewport starts at 4,26).
  EXPECT_NE(xml.find(RectProp("Title Bar Rectangle", 4, 26, 304, 46)), std::string::npos) << xml;
  EXPECT_NE(xml.find(Prop("Subtype", "STRING", "MenuBarMenu")), std::string::npos);
}

}  // namespace
}  // namespace tessivane::testing
