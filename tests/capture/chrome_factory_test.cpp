// Every chrome factory rule, driven through a capture: a node of each kind under a window.
#include <gtest/gtest.h>

#include <string>

#include "support/scene_capture.h"
#include "support/xml_text.h"

namespace tessivane::testing {
namespace {

// A minimal visible window without a class or client area. `child` becomes the root window's
// children list, and `extra` is appended after the chrome array, so it must begin with a comma.
std::string SceneWithChild(const std::string& child, const std::string& extra = "") {
  return R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 800, 600], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 800, 600],
      "children": [)" + child + "]}}}]" + extra + "}";
}

// A table row: its description, the single child node and the subtype that node is expected to
// get.
struct Row {
  const char* what;
  const char* node;     // the child of the window
  const char* subtype;  // the child's subtype, or null when it gets no element
};

// A null subtype means the node produces no object. This applies to title-bar buttons, the tabs
// toolbar, closed or auto-complete pop-ups, a browser without content, a plain image, a spacer and
// a scroll box outside the tab strip. The "xul:" prefix still matches the plain button rule.
const Row kRows[] = {
    {"dialog", R"({"tag": "dialog", "box": [0, 0, 10, 10]})", "XULWindow"},
    {"tab-modal prompt", R"({"tag": "tabmodalprompt", "box": [0, 0, 10, 10]})", "XULWindow"},
    {"app-menu button", R"({"tag": "button", "id": "appmenu-button", "box": [0, 0, 10, 10]})", "MenuBarMenu"},
    {"button", R"({"tag": "button", "box": [0, 0, 10, 10]})", "XULPushButton"},
    {"radio", R"({"tag": "radio", "box": [0, 0, 10, 10]})", "XULRadioButton"},
    {"checkbox", R"({"tag": "checkbox", "box": [0, 0, 10, 10]})", "XULCheckButton"},
    {"toolbar button", R"({"tag": "toolbarbutton", "box": [0, 0, 10, 10]})", "XULPushButton"},
    {"title-bar button", R"({"tag": "toolbarbutton", "id": "titlebar-min", "box": [0, 0, 10, 10]})", nullptr},
    {"toolbar", R"({"tag": "toolbar", "box": [0, 0, 10, 10]})", "XULGenericControl"},
    {"tabs toolbar", R"({"tag": "toolbar", "id": "TabsToolbar", "box": [0, 0, 10, 10]})", nullptr},
    {"menu bar", R"({"tag": "menubar", "box": [0, 0, 10, 10]})", "MenuBarMenu"},
    {"shown popup", R"({"tag": "popup", "id": "p", "popupState": "open", "box": [0, 0, 10, 10]})", "ContextMenu"},
    {"closed popup", R"({"tag": "popup", "id": "p", "box": [0, 0, 10, 10]})", nullptr},
    {"auto-complete popup", R"({"tag": "popup", "id": "PopupAutoComplete", "popupState": "open", "box": [0, 0, 10, 10]})", nullptr},
    {"all-tabs menu", R"({"tag": "menupopup", "class": "tabs-alltabs-popup", "box": [0, 0, 10, 10]})", "ContextMenu"},
    {"closed menu", R"({"tag": "menupopup", "box": [0, 0, 10, 10]})", nullptr},
    {"URL bar", R"({"tag": "textbox", "id": "urlbar", "box": [0, 0, 10, 10]})", "XULNavigationField"},
    {"text box", R"({"tag": "textbox", "box": [0, 0, 10, 10]})", "XULEditBox"},
    {"browser without content", R"({"tag": "browser", "id": "content", "box": [0, 0, 10, 10]})", nullptr},
    {"tab strip", R"({"tag": "arrowscrollbox", "class": "tabbrowser-arrowscrollbox", "box": [0, 0, 10, 10]})", "XULTabBar"},
    {"other scroll box", R"({"tag": "arrowscrollbox", "box": [0, 0, 10, 10]})", nullptr},
    {"menu list", R"({"tag": "menulist", "box": [0, 0, 10, 10]})", "XULComboBox"},
    {"list box", R"({"tag": "listbox", "box": [0, 0, 10, 10]})", "XULListBox"},
    {"tree", R"({"tag": "tree", "box": [0, 0, 10, 10]})", "XULTree"},
    {"description", R"({"tag": "description", "box": [0, 0, 10, 10]})", "XULLabel"},
    {"label", R"({"tag": "label", "box": [0, 0, 10, 10]})", "XULLabel"},
    {"go button", R"({"tag": "image", "id": "go-button", "box": [0, 0, 10, 10]})", "XULPushButton"},
    {"image", R"({"tag": "image", "box": [0, 0, 10, 10]})", nullptr},
    {"anything else", R"({"tag": "spacer", "box": [0, 0, 10, 10]})", nullptr},
    {"prefixed tag", R"({"tag": "xul:button", "box": [0, 0, 10, 10]})", "XULPushButton"},
};

// Each row gets its own scene and capture. The row description labels the scene.
TEST(ChromeFactory, EveryRuleMakesItsClass) {
  for (const Row& row : kRows) {
    SceneCapture capture(platform::model::LoadSceneText(SceneWithChild(row.node), row.what));
    std::string xml = capture.CaptureAndWrite(4100);
    // A count of 1 means the window alone was written.
    size_t objects = CountOf(xml, "<OBJECT><ID>4100:XUL:");
    if (!row.subtype) {
      EXPECT_EQ(objects, 1u) << row.what << "\n" << xml;
      continue;
    }
    ASSERT_GE(objects, 2u) << row.what << "\n" << xml;
    // The window's own properties end first; an open pop-up follows it as a root.
    size_t child = xml.find("</PROPERTIES>");
    EXPECT_NE(xml.find(Prop("Subtype", "STRING", row.subtype), child), std::string::npos)
        << row.what << "\n" << xml;
  }
}

// A browser with id "content" becomes a BrowserControl only when it hosts a content document, and
// that document's link is captured under it.
TEST(ChromeFactory, TheBrowserHostsTheIdleContentDocument) {
  std::string browser = R"({"tag": "browser", "id": "content", "box": [0, 0, 400, 300],
    "contentDocument": {"type": "html", "url": "https://example.com/", "root": {"tag": "html", "box": [0, 0, 400, 300],
      "children": [{"tag": "body", "box": [0, 0, 400, 300], "children": [{"tag": "a", "box": [5, 5, 20, 10], "attrs": {"href": "x.html"}}]}]}}})";
  SceneCapture capture(platform::model::LoadSceneText(SceneWithChild(browser), "browser"));
  std::string xml = capture.CaptureAndWrite(4100);
  EXPECT_NE(xml.find(Prop("Subtype", "STRING", "BrowserControl")), std::string::npos) << xml;
  EXPECT_NE(xml.find("<TYPE>HTMLLink</TYPE>"), std::string::npos) << xml;

  // A document still loading is passed over: no content, so no browser element.
  std::string busy = browser;
  // The 14 characters are exactly `"type": "html"`. Adding "busy": 1 after them marks the document
  // as loading.
  busy.replace(busy.find("\"type\": \"html\""), 14, "\"type\": \"html\", \"busy\": 1");
  SceneCapture loading(platform::model::LoadSceneText(SceneWithChild(busy), "busy browser"));
  EXPECT_EQ(CountOf(loading.CaptureAndWrite(4100), "BrowserControl"), 0u);
}

// The button "b" holds the element focus, but the open, active File menu takes it.
TEST(ChromeFactory, AnOpenMenuTakesTheFocusFromTheFocusedElement) {
  std::string children = R"({"tag": "button", "key": "b", "box": [0, 0, 10, 10]},
    {"tag": "menubar", "id": "main-menubar", "box": [0, 20, 100, 10], "children": [
      {"tag": "menu", "box": [0, 20, 30, 10], "attrs": {"label": "File", "_moz-menuactive": "true", "open": "true"}}]})";
  SceneCapture capture(platform::model::LoadSceneText(
      SceneWithChild(children, R"(, "focus": {"element": "b"})"), "open menu"));
  std::string xml = capture.CaptureAndWrite(4100);
  size_t button = xml.find(Prop("Subtype", "STRING", "XULPushButton"));
  size_t menu = xml.find(Prop("Subtype", "STRING", "MenuBarMenu"));
  ASSERT_NE(button, std::string::npos);
  ASSERT_NE(menu, std::string::npos);
  // This is the output between the button's subtype and the menu bar's subtype, so it covers only
  // the button's own properties.
  std::string buttonPart = xml.substr(button, menu - button);
  EXPECT_EQ(CountOf(buttonPart, "Focused"), 0u) << xml;
  // Both the menu bar and its active File entry are reported as focused.
  EXPECT_EQ(CountOf(xml.substr(menu), Prop("Focused", "BOOL", "TRUE")), 2u) << xml;  // the bar and its entry
}

}  // namespace
}  // namespace tessivane::testing
