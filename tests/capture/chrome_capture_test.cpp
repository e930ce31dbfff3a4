// Captures of browser chrome through the exported functions, on scenes built for one
// behaviour each and on the sample scenes.
#include <gtest/gtest.h>

#include <string>

#include "support/scene_capture.h"
#include "support/xml_text.h"

namespace tessivane::testing {
namespace {

using platform::model::LoadSceneFile;
using platform::model::LoadSceneText;

// Handle of the visible browser window that SceneWith builds; the tests pass it to Capture and
// CaptureAndWrite.
constexpr intptr_t kWindow = 4100;

// One visible browser window (client area at 108,130) whose chrome document has root.
std::string SceneWith(const std::string& root, const std::string& extra = "") {
  // Thread 7 has 4100 as both its focus and active window. Window 4200 has the same class but no
  // WS_VISIBLE, so it can serve as a hidden candidate. The root is inserted as raw JSON. `extra`
  // is spliced between the chrome array and the closing brace, so it must begin with a comma, as
  // in `, "focus": {...}`.
  return R"({"threads": [{"id": 7, "focus": 4100, "active": 4100}],
    "windows": [{"handle": 4100, "class": "MozillaWindowClass", "text": "Mozilla Firefox",
      "rect": [100, 100, 800, 600], "client": [108, 130, 784, 562], "thread": 7,
      "style": ["WS_OVERLAPPEDWINDOW", "WS_VISIBLE"]},
     {"handle": 4200, "class": "MozillaWindowClass", "rect": [0, 0, 10, 10], "thread": 7,
      "style": ["WS_OVERLAPPEDWINDOW"]}],
    "chrome": [{"window": 4100, "document": {"root": )" +
         root + "}}]" + extra + "}";
}

// Parses the scene text under a fixed name, so each test can build its scene inline.
platform::model::Scene Load(const std::string& text) { return LoadSceneText(text, "test scene"); }

// Joins a sample scene's file name onto the directory that the TESSIVANE_EXAMPLES_DIR macro
// supplies at build time.
std::string Example(const char* name) { return std::string(TESSIVANE_EXAMPLES_DIR) + "/" + name; }

// The root's box matches the client size, so an element's box is offset by the client origin. The
// button at [4, 4, 32, 24] lands on the screen at 108+4 = 112, 130+4 = 134, and ends at 112+32 =
// 144, 134+24 = 158. The key "back" is the name that a focus extra can use for the button.
const std::string kButtonRoot = R"({"tag": "window", "id": "main-window", "attrs": {"title": "Mozilla Firefox"},
    "box": [0, 0, 784, 562], "children": [
      {"tag": "toolbarbutton", "id": "back-button", "key": "back", "box": [4, 4, 32, 24], "attrs": {"label": "Back"}}]})";

// The window and the button both expect this same empty command list, so it is built once and
// shared.
const std::string kEmptyCommands = Prop("Supported Control Commands", "STRING", "", true);

TEST(ChromeCapture, WindowWithOneButtonIsWrittenExactly) {
  SceneCapture capture(Load(SceneWith(kButtonRoot)));
  // After MaskIdentities, the variable tail of each ID reads "#", as in "4100:XUL:window:#", so
  // the whole document can be compared as one string.
  std::string xml = MaskIdentities(capture.CaptureAndWrite(kWindow));
  // The screen rectangle is written as left, top, right, bottom, taken from the scene's x, y,
  // width, height. For example, [100, 100, 800, 600] becomes 100, 100, 900, 700 and the client
  // [108, 130, 784, 562] becomes 108, 130, 892, 692. The title bar spans y 108 to 130. Each
  // caption button is 36 wide, counted back from the client's right edge 892. The border width of
  // 8 is 108 - 100.
  std::string window =
      "<OBJECT><ID>4100:XUL:window:#</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
      Prop("Subtype", "STRING", "BrowserFrame") + kEmptyCommands + Prop("Visible", "BOOL", "TRUE") +
      RectProp("Screen Relative Rectangle", 100, 100, 900, 700) +
      RectProp("Screen Relative Client Rectangle", 108, 130, 892, 692) + Prop("Tag Name", "STRING", "window") +
      Prop("Tag Id", "STRING", "main-window") +
      Prop("XUL Element Path", "STRING", "//window[@id=&apos;main-window&apos;]/") +
      Prop("XUL Full Element Path", "STRING", "window[1]/") + Prop("Text", "STRING", "Mozilla Firefox") +
      // The title bar the window system derives for a sizable window without a system menu.
      Prop("Title Bar Visible", "BOOL", "TRUE") + RectProp("Title Bar Rectangle", 144, 108, 892, 130) +
      Prop("Title Bar Has Minimize Button", "BOOL", "TRUE") + Prop("Title Bar Minimize Button Enabled", "BOOL", "TRUE") +
      RectProp("Title Bar Minimize Button Rectangle", 784, 108, 820, 130) +
      Prop("Title Bar Has Maximize Button", "BOOL", "TRUE") + Prop("Title Bar Maximize Button Enabled", "BOOL", "TRUE") +
      RectProp("Title Bar Maximize Button Rectangle", 820, 108, 856, 130) +
      Prop("Title Bar Has Help Button", "BOOL", "FALSE") + Prop("Title Bar Has Close Button", "BOOL", "TRUE") +
      Prop("Title Bar Close Button Enabled", "BOOL", "TRUE") +
      RectProp("Title Bar Close Button Rectangle", 856, 108, 892, 130) +
      Prop("Window Is Maximized", "BOOL", "FALSE") + Prop("Window Is Restored", "BOOL", "TRUE") +
      Prop("Window Is Minimized", "BOOL", "FALSE") + Prop("Can Resize", "BOOL", "TRUE") +
      Prop("Border Width", "INT", "8") + Prop("Border Height", "INT", "8") +
      Prop("Name Override", "STRING", "Browser", true) + "</PROPERTIES><CHILDREN>";
  // The button has no id-free ancestor path, so its short path is anchored on its own id. Its full
  // path counts one window and one toolbarbutton. The "Back" label supplies both its Text and its
  // Name Override.
  std::string button =
      "<OBJECT><ID>4100:XUL:toolbarbutton:#</ID><TYPE>PushButton</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
      Prop("Subtype", "STRING", "XULPushButton") + kEmptyCommands + Prop("Visible", "BOOL", "TRUE") +
      RectProp("Screen Relative Rectangle", 112, 134, 144, 158) +
      Prop("Tag Name", "STRING", "toolbarbutton") + Prop("Tag Id", "STRING", "back-button") +
      Prop("XUL Element Path", "STRING", "//toolbarbutton[@id=&apos;back-button&apos;]/") +
      Prop("XUL Full Element Path", "STRING", "window[1]/toolbarbutton[1]/") +
      Prop("Text", "STRING", "Back") + Prop("Checked", "BOOL", "FALSE") + Prop("Tristate", "BOOL", "FALSE") +
      Prop("Check State", "INT", "0") + Prop("Auto Check", "BOOL", "FALSE") +
      Prop("Name Override", "STRING", "Back", true) + "</PROPERTIES><CHILDREN></CHILDREN></OBJECT>";
  // The button is the window's only child, so its object is closed inside the window's CHILDREN
  // block.
  EXPECT_EQ(xml, window + button + "</CHILDREN></OBJECT>");
  // Post-processing dropped every browser object the capture held.
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
}

// Handle 4200 is a window without WS_VISIBLE, 999 names no window, and 0 is the null handle. Each
// capture still returns status 0, and the following Write produces an empty string.
TEST(ChromeCapture, OnlyAVisibleBrowserWindowIsCaptured) {
  SceneCapture capture(Load(SceneWith(kButtonRoot)));
  for (intptr_t handle : {intptr_t{4200}, intptr_t{999}, intptr_t{0}}) {
    ASSERT_EQ(capture.Capture(handle), 0) << handle;
    EXPECT_EQ(capture.Write(), "") << handle;
  }
}

// Write with an id writes that one object alone, without a CHILDREN block, using the capture
// already held.
TEST(ChromeCapture, OneElementIsWrittenByIdWithoutChildren) {
  SceneCapture capture(Load(SceneWith(kButtonRoot)));
  std::string all = capture.CaptureAndWrite(kWindow);
  // The ID is taken unmasked from the full output. The + 4 skips the "<ID>" tag itself.
  size_t start = all.find("<ID>4100:XUL:toolbarbutton:") + 4;
  std::string id = all.substr(start, all.find("</ID>", start) - start);
  // Each byte becomes one UTF-16 unit, which is enough for the ASCII characters of this ID.
  std::u16string wide(id.begin(), id.end());
  std::string one = capture.Write(wide.c_str());
  EXPECT_EQ(one.rfind("<OBJECT><ID>" + id + "</ID>", 0), 0u) << one;
  EXPECT_EQ(CountOf(one, "<OBJECT>"), 1u);
  EXPECT_EQ(CountOf(one, "<CHILDREN>"), 0u);
  // An id that names no captured object writes nothing.
  EXPECT_EQ(capture.Write(u"4100:XUL:toolbarbutton:1"), "");
}

// The focused element is reported only while the thread's focus window is the captured window.
TEST(ChromeCapture, FocusIsReportedOnlyWhenTheKeyboardIsInTheWindow) {
  {
    // The extra "focus" entry names the button by its key "back", and exactly one Focused property
    // follows from it.
    SceneCapture capture(Load(SceneWith(kButtonRoot, R"(, "focus": {"element": "back"})")));
    std::string xml = capture.CaptureAndWrite(kWindow);
    EXPECT_EQ(CountOf(xml, Prop("Focused", "BOOL", "TRUE")), 1u) << xml;
  }
  {
    // The thread's focus window is another window: the focus manager is not asked.
    std::string scene = SceneWith(kButtonRoot, R"(, "focus": {"element": "back"})");
    // The 13 characters are exactly `"focus": 4100` in the thread entry. Replacing them moves the
    // thread's focus to window 4200 while the element focus stays on "back".
    scene.replace(scene.find("\"focus\": 4100"), 13, "\"focus\": 4200");
    SceneCapture capture(Load(scene));
    EXPECT_EQ(CountOf(capture.CaptureAndWrite(kWindow), "Focused"), 0u);
  }
}

// Three rules are checked here. An hbox with zero width drops its "hidden" child along with it. A
// popupset without a box still yields its open pop-up. The Paste entry's "hidden" attribute must
// not appear anywhere in the output, which is why the count of "hidden" is expected to be zero.
TEST(ChromeCapture, EmptyBoxesAreSkippedWithTheirSubtrees) {
  const std::string root = R"({"tag": "window", "box": [0, 0, 784, 562], "children": [
      {"tag": "hbox", "box": [0, 0, 0, 20], "children": [
        {"tag": "button", "box": [0, 0, 20, 20], "attrs": {"label": "hidden"}}]},
      {"tag": "popupset", "children": [
        {"tag": "menupopup", "id": "ctx", "popupState": "open", "box": [10, 10, 100, 50], "children": [
          {"tag": "menuitem", "box": [10, 10, 100, 20], "attrs": {"label": "Copy", "_moz-menuactive": "true"}},
          {"tag": "menuseparator", "box": [10, 30, 100, 2]},
          {"tag": "menuitem", "attrs": {"label": "Paste", "hidden": "true"}}]}]},
      {"tag": "button", "box": [0, 30, 20, 20], "attrs": {"label": "shown", "disabled": "TRUE"}}]})";
  SceneCapture capture(Load(SceneWith(root)));
  std::string xml = MaskIdentities(capture.CaptureAndWrite(kWindow));
  EXPECT_EQ(CountOf(xml, "hidden"), 0u);
  EXPECT_EQ(CountOf(xml, Prop("Text", "STRING", "shown")), 1u);
  EXPECT_EQ(CountOf(xml, Prop("Enabled", "BOOL", "FALSE")), 0u);  // only "true" disables
  // The open pop-up under the popupset is promoted to a root written after the window.
  size_t windowEnd = xml.find("</CHILDREN></OBJECT><OBJECT><ID>4100:XUL:menupopup:#</ID>");
  ASSERT_NE(windowEnd, std::string::npos) << xml;
  std::string menu = xml.substr(windowEnd);
  EXPECT_NE(menu.find(Prop("Subtype", "STRING", "ContextMenu")), std::string::npos);
  EXPECT_NE(menu.find(Prop("Transient", "BOOL", "TRUE")), std::string::npos);
  EXPECT_NE(menu.find(Prop("Focused", "BOOL", "TRUE")), std::string::npos);  // an entry is active
  // Menu entries are written without HIDDEN or CHILDREN elements. The entry ID gains an index
  // suffix ":0". Its box [10, 10, 100, 20] maps to 118, 140, 218, 160 through the client origin
  // 108,130.
  EXPECT_NE(menu.find("<OBJECT><ID>4100:XUL:menupopup:#:0</ID><TYPE>MenuItem</TYPE><PROPERTIES>" +
                      Prop("Subtype", "STRING", "Command") + RectProp("Screen Relative Rectangle", 118, 140, 218, 160) +
                      Prop("Text", "STRING", "Copy") + Prop("Focused", "BOOL", "TRUE") +
                      Prop("MenuItem Type", "STRING", "Command") + Prop("Visible", "BOOL", "TRUE") +
                      Prop("Checked", "BOOL", "FALSE") + "</PROPERTIES></OBJECT>"),
            std::string::npos)
      << menu;
  // The separator is part of the pop-up even though it has no label.
  EXPECT_NE(menu.find(Prop("Subtype", "STRING", "Separator")), std::string::npos);
  // A hidden entry (no box) is recorded, but not as visible.
  EXPECT_NE(menu.find(RectProp("Screen Relative Rectangle", 0, 0, 0, 0) + Prop("Text", "STRING", "Paste") +
                      Prop("MenuItem Type", "STRING", "Command") + Prop("Visible", "BOOL", "FALSE")),
            std::string::npos)
      << menu;
}

// Under tabpanels, only the panel chosen by selectedIndex is descended into. Each case checks
// which of the two labels appears.
TEST(ChromeCapture, OnlyTheSelectedTabPanelIsWalked) {
  // `selected` is inserted into the tabpanels object ahead of "children", so a non-empty value
  // must end with a comma.
  auto scene = [](const std::string& selected) {
    return SceneWith(R"({"tag": "window", "box": [0, 0, 784, 562], "children": [
      {"tag": "tabpanels", "box": [0, 0, 784, 562],)" + selected + R"( "children": [
        {"tag": "vbox", "box": [0, 0, 784, 562], "children": [{"tag": "label", "box": [0, 0, 50, 10], "attrs": {"value": "first"}}]},
        {"tag": "vbox", "box": [0, 0, 784, 562], "children": [{"tag": "label", "box": [0, 0, 50, 10], "attrs": {"value": "second"}}]}]}]})");
  };
  // A null `shown` means no label may appear at all.
  struct Case {
    const char* attribute;
    const char* shown;
  } cases[] = {
      {R"( "attrs": {"selectedIndex": "1"},)", "second"},
      {R"( "attrs": {"selectedIndex": "x"},)", "first"},  // no number: the first panel
      {"", nullptr},                                       // absent: no panel
      {R"( "attrs": {"selectedIndex": "7"},)", nullptr},
      // A decimal integer as the C library converts it: leading white space and a sign.
      {R"( "attrs": {"selectedIndex": " 1"},)", "second"},
      {R"( "attrs": {"selectedIndex": "+1"},)", "second"},
      {R"( "attrs": {"selectedIndex": "-1"},)", nullptr},
      {R"( "attrs": {"selectedIndex": "99999999999"},)", nullptr},
  };
  for (const Case& c : cases) {
    SceneCapture capture(Load(scene(c.attribute)));
    std::string xml = capture.CaptureAndWrite(kWindow);
    // Counts values ending in "Label", such as a label's subtype, so at most one of the two panel
    // labels may be present.
    EXPECT_EQ(CountOf(xml, "Label</VALUE>"), c.shown ? 1u : 0u) << c.attribute;
    if (c.shown) {
      EXPECT_EQ(CountOf(xml, Prop("Text", "STRING", c.shown)), 1u) << c.attribute;
    }
  }
}

// The quotes in an id choose the XPath literal. "it's" is wrapped in double quotes. An id holding
// both kinds of quote is split with concat(). A label without an id is given a path from its
// nearest ancestor that has one, plus its position, as in label[1].
TEST(ChromeCapture, IdsWithQuotesKeepPathsValidXPath) {
  const std::string root = R"({"tag": "window", "box": [0, 0, 784, 562], "children": [
      {"tag": "hbox", "id": "it's", "box": [0, 0, 100, 20], "children": [
        {"tag": "label", "box": [0, 0, 50, 10]},
        {"tag": "label", "id": "a'b\"c", "box": [0, 10, 50, 10]}]}]})";
  SceneCapture capture(Load(SceneWith(root)));
  std::string xml = capture.CaptureAndWrite(kWindow);
  EXPECT_NE(xml.find(Prop("XUL Element Path", "STRING", "//hbox[@id=&quot;it&apos;s&quot;]/label[1]/")),
            std::string::npos) << xml;
  EXPECT_NE(xml.find(Prop("XUL Element Path", "STRING",
                          "//label[@id=concat(&apos;a&apos;,&quot;&apos;&quot;,&apos;b&quot;c&apos;)]/")),
            std::string::npos) << xml;
  EXPECT_NE(xml.find(Prop("XUL Full Element Path", "STRING", "window[1]/hbox[1]/label[2]/")), std::string::npos);
}

// The sample preference window is captured in full from the scene file.
TEST(ChromeCapture, PreferenceWindowWalksOnlyTheSelectedPane) {
  SceneCapture capture(LoadSceneFile(Example("prefwindow.json")));
  std::string xml = capture.CaptureAndWrite(capture.FirstWindow());
  // Equal opening and closing counts act as a quick check that the objects nest properly.
  EXPECT_EQ(CountOf(xml, "<OBJECT><ID>"), CountOf(xml, "</OBJECT>"));
  EXPECT_NE(xml.find(Prop("Tag Name", "STRING", "prefwindow")), std::string::npos);
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
  // Only the pane named by "lastSelected" (the second) is walked.
  EXPECT_EQ(CountOf(xml, "prefpane[1]"), 0u) << xml;
  // The second pane's vbox holds six checkboxes, and each path counts from prefpane[2].
  EXPECT_EQ(CountOf(xml, "<VALUE>prefwindow[1]/prefpane[2]/vbox[1]/checkbox["), 6u) << xml;
}

// Any object in the first wizard page would have a path containing wizardpage[1], so none may
// appear.
TEST(ChromeCapture, WizardWalksOnlyTheCurrentPage) {
  SceneCapture capture(LoadSceneFile(Example("wizard.json")));
  std::string xml = capture.CaptureAndWrite(capture.FirstWindow());
  EXPECT_NE(xml.find(Prop("Tag Name", "STRING", "wizard")), std::string::npos);
  EXPECT_EQ(CountOf(xml, "wizardpage[1]"), 0u) << xml;
}

// Captures the window that ChromeWindow(1) returns and expects at least two push buttons there.
TEST(ChromeCapture, DialogButtonsAreFoundThroughAccessibility) {
  SceneCapture capture(LoadSceneFile(Example("dialog.json")));
  std::string xml = capture.CaptureAndWrite(capture.ChromeWindow(1));
  EXPECT_GE(CountOf(xml, "<TYPE>PushButton</TYPE>"), 2u) << xml;
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
}

// One pass over the sample browser scene checks chrome subtypes, button names, object balance,
// released browser references and the captured page content.
TEST(ChromeCapture, SampleBrowserWindowChrome) {
  SceneCapture capture(LoadSceneFile(Example("browser.json")));
  std::string xml = capture.CaptureAndWrite(capture.FirstWindow());
  for (const char* expected : {"BrowserFrame", "SystemMenu", "MenuBarMenu", "XULGenericControl", "XULPushButton", "XULTabBar"}) {
    EXPECT_NE(xml.find(Prop("Subtype", "STRING", expected)), std::string::npos) << expected;
  }
  for (const char* name : {"Back", "Forward", "Refresh", "NewTab"}) {
    EXPECT_NE(xml.find(Prop("Name Override", "STRING", name, true)), std::string::npos) << name;
  }
  EXPECT_EQ(CountOf(xml, "<OBJECT><ID>"), CountOf(xml, "</OBJECT>"));
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
  // The selected tab's page is captured whole under the content browser, with its form,
  // table, links, image and inline frame, and its document block.
  for (const char* type : {"<TYPE>HTMLLink</TYPE>", "<TYPE>EditBox</TYPE>", "<TYPE>CheckButton</TYPE>",
                           "<TYPE>RadioButton</TYPE>", "<TYPE>ComboBox</TYPE>", "<TYPE>HTMLTable</TYPE>",
                           "<TYPE>PushButton</TYPE>", "<HTMLDOCUMENT><HTMLELEMENT>"}) {
    EXPECT_NE(xml.find(type), std::string::npos) << type;
  }
  EXPECT_EQ(CountOf(xml, "<TYPE>Window</TYPE>"), 3u);  // the window, the content browser, the inline frame
}

// Builds 100001 nested boxes as a flat "nodes" list linked by parent keys, so the scene JSON
// itself stays shallow. The capture must still reach the button at the bottom.
TEST(ChromeCapture, DeepChromeDoesNotExhaustTheStack) {
  std::string nodes = R"([{"tag": "window", "key": "n0", "box": [0, 0, 784, 562]})";
  for (int i = 1; i <= 100000; ++i) {
    nodes += ",{\"tag\": \"vbox\", \"key\": \"n" + std::to_string(i) + "\", \"parent\": \"n" +
             std::to_string(i - 1) + "\", \"box\": [0, 0, 10, 10]}";
  }
  nodes += R"(,{"tag": "button", "parent": "n100000", "box": [0, 0, 10, 10], "attrs": {"label": "deep"}}])";
  // The 12 characters replaced are exactly `"root": null`, which makes way for the "nodes" array.
  std::string scene = SceneWith("null");
  scene.replace(scene.find("\"root\": null"), 12, "\"nodes\": " + nodes);
  SceneCapture capture(Load(scene));
  std::string xml = capture.CaptureAndWrite(kWindow);
  EXPECT_EQ(CountOf(xml, Prop("Text", "STRING", "deep")), 1u);
}

}  // namespace
}  // namespace tessivane::testing

namespace tessivane::testing {
namespace {

// WriteControlHTML is given only the window handle and an element id, and writes that element's
// markup.
TEST(ChromeCapture, MarkupOfOneElementComesFromAFreshCapture) {
  SceneCapture capture(platform::model::LoadSceneFile(std::string(TESSIVANE_EXAMPLES_DIR) + "/browser.json"));
  std::string xml = capture.CaptureAndWrite(capture.FirstWindow());
  // Finds the first link object of the page in the sample capture and extracts its ID.
  size_t start = xml.find("<ID>656114:HTML:A:");
  ASSERT_NE(start, std::string::npos);
  start += 4;
  std::string id = xml.substr(start, xml.find("</ID>", start) - start);
  std::u16string wide(id.begin(), id.end());
  int32_t maxItems = -1;
  CaptureParameters params{&maxItems, capture.Configuration(), nullptr, nullptr};
  TestStream stream;
  // The window handle is passed as the exported handle type, and the call's status must be 0.
  ASSERT_EQ(WriteControlHTML(reinterpret_cast<TessivaneWindowHandle>(capture.FirstWindow()), &params, stream,
                             wide.c_str()),
            0);
  std::string markup = stream.Utf8();
  EXPECT_EQ(markup.rfind("<A ", 0), 0u) << markup;  // the tag name as the document reports it
  EXPECT_NE(markup.find("href=\""), std::string::npos) << markup;
  // A chrome element has no markup; an unknown id writes nothing.
  TestStream none;
  // An id that matches nothing still returns 0 and leaves the stream empty.
  EXPECT_EQ(WriteControlHTML(reinterpret_cast<TessivaneWindowHandle>(capture.FirstWindow()), &params, none, u"nothing"), 0);
  EXPECT_EQ(none.Utf8(), "");
  // No browser object may still be held once both writes have finished.
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
}

}  // namespace
}  // namespace tessivane::testing
