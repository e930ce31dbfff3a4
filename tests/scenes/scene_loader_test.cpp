// What the loader makes of a scene: the model's records, the defaults it fills in and the
// few things it derives itself (thread and process of windows, viewports, content shells).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/model/model_node.h"
#include "platform/model/scene_builder.h"
#include "platform/model/scene_json.h"
#include "platform/model/scene_loader.h"
#include "platform/unicode.h"
#include "platform/window_system.h"

namespace tessivane::testing {
namespace {

using namespace platform;
using namespace platform::model;

// Looks up a window in the built scene by its numeric handle and throws instead of returning null,
// so a missing window fails the test with the handle named rather than crashing on dereference.
const NativeWindow& WindowOf(const Scene& scene, intptr_t handle) {
  const NativeWindow* window = scene.windowSystem->FindNativeWindow(HwndFromValue(handle));
  if (!window) throw std::runtime_error("no window " + std::to_string(handle));
  return *window;
}

// Copies the attribute names in their stored order, so a test can check names and order together
// with one vector comparison.
std::vector<std::u16string> Names(const std::vector<AttributeData>& list) {
  std::vector<std::u16string> names;
  for (const AttributeData& entry : list) names.push_back(entry.name);
  return names;
}

// Returns the value of the first style entry with the given name; "(unset)" marks an absent
// property so that it cannot be confused with a stated empty value.
std::u16string StyleValue(const NodeData& node, const std::u16string& property) {
  for (const AttributeData& entry : node.style) {
    if (entry.name == property) return entry.value;
  }
  return u"(unset)";
}

// Window 4100 states no thread and takes the first declared one (7, process 900); child 4101 takes
// its thread from its parent, 4200 from its owner, and 4300 names thread 8 and gets that thread's
// process, 901.
TEST(SceneLoader, WindowsTakeTheirThreadAndProcessFromParentOwnerOrFirstThread) {
  SceneBuilder scene;
  scene.Thread(7).Process(900);
  scene.Thread(8).Process(901);
  SceneWindow main = scene.Window(4100).Rect(0, 0, 800, 600).Client(8, 30, 784, 562);
  main.Child(4101);
  scene.Window(4200).Owner(4100);
  scene.Window(4300).Thread(8);
  Scene built = scene.Build();

  const NativeWindow& top = WindowOf(built, 4100);
  EXPECT_EQ(top.threadId, 7u);
  EXPECT_EQ(top.processId, 900u);
  // A top-level window gets only WS_VISIBLE, while a child window (below) also gets WS_CHILD.
  EXPECT_EQ(top.style, WS_VISIBLE);
  // The insets come from Rect and Client given as x, y, width, height: left 8 and top 30 directly,
  // right 800 - (8 + 784) = 8, bottom 600 - (30 + 562) = 8.
  EXPECT_EQ(top.clientInsets, (Insets{8, 30, 8, 8}));
  const NativeWindow& child = WindowOf(built, 4101);
  EXPECT_EQ(child.parent, HwndFromValue(4100));
  EXPECT_EQ(child.style, WS_VISIBLE | WS_CHILD);
  EXPECT_EQ(child.threadId, 7u);
  EXPECT_EQ(WindowOf(built, 4200).threadId, 7u);
  EXPECT_EQ(WindowOf(built, 4200).owner, HwndFromValue(4100));
  EXPECT_EQ(WindowOf(built, 4300).processId, 901u);
  // A window without "client" has no frame.
  EXPECT_EQ(WindowOf(built, 4101).clientInsets, (Insets{0, 0, 0, 0}));
}

// With no Thread() call, the loader creates GUI thread 1 itself and puts it in the process stated
// with Process(), which also becomes the current process of the window system.
TEST(SceneLoader, WithoutThreadsEveryWindowRunsOnThreadOneOfTheBrowserProcess) {
  SceneBuilder scene;
  scene.Process(3104).Metric("SM_CXSCREEN", 1280).Metric("SM_CYSCREEN", 1024);
  scene.Window(4100);
  Scene built = scene.Build();
  EXPECT_EQ(WindowOf(built, 4100).threadId, 1u);
  EXPECT_EQ(WindowOf(built, 4100).processId, 3104u);
  EXPECT_NE(built.windowSystem->FindGuiThread(1), nullptr);
  EXPECT_EQ(built.windowSystem->Settings().currentProcessId, 3104u);
  // The desktop covers the stated screen.
  EXPECT_EQ(built.windowSystem->Desktop().windowRect, (Rect{0, 0, 1280, 1024}));
}

TEST(SceneLoader, MenusKeepStatedHandlesAndGetFreshOnesOtherwise) {
  // The second argument is the source name the loader uses in its errors; "type" and "state" are
  // lists of flag names that the loader ORs into one value.
  Scene built = LoadSceneText(R"({"windows": [{"handle": 4100,
      "systemMenu": {"rect": [0, 0, 22, 22], "items": [
        {"text": "&Restore", "id": 61728},
        {"type": ["MFT_SEPARATOR"]},
        {"text": "More", "state": ["MFS_GRAYED", "MFS_HILITE"], "submenu": {"handle": 65537, "items": [{"text": "Inner"}]}}]},
      "menuBar": {"items": [{"text": "File"}]}}]})",
                              "menus");
  const NativeWindow& window = WindowOf(built, 4100);
  ASSERT_NE(window.systemMenu.menu, nullptr);
  ASSERT_NE(window.menuBar.menu, nullptr);
  // 65537 is where unstated handles start; the stated one keeps it, the others go round it.
  EXPECT_NE(HmenuValue(window.systemMenu.menu), 65537);
  EXPECT_NE(HmenuValue(window.menuBar.menu), 65537);
  // The two menus without a stated handle get distinct fresh handles, and neither takes the one
  // the submenu states.
  EXPECT_NE(window.systemMenu.menu, window.menuBar.menu);
  // The system menu's "rect" list holds four numbers, and the test expects them back unchanged in
  // a Rect.
  EXPECT_EQ(window.systemMenu.rect, (Rect{0, 0, 22, 22}));
  const NativeMenu* system = built.windowSystem->FindNativeMenu(window.systemMenu.menu);
  ASSERT_NE(system, nullptr);
  ASSERT_EQ(system->items.size(), 3u);
  EXPECT_EQ(system->items[0].id, 61728u);
  EXPECT_EQ(system->items[0].text, u"&Restore");
  EXPECT_EQ(system->items[1].type, MFT_SEPARATOR);
  // Both state names are ORed into the single state word of the item.
  EXPECT_EQ(system->items[2].state, MFS_GRAYED | MFS_HILITE);
  // The submenu keeps exactly the handle it stated, even though that value is also where fresh
  // handles begin.
  EXPECT_EQ(HmenuValue(system->items[2].submenu), 65537);
  const NativeMenu* inner = built.windowSystem->FindNativeMenu(system->items[2].submenu);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->items.at(0).text, u"Inner");
}

// Only the close button is stated here, with the "unavailable" state; the loader fills in the
// other parts.
TEST(SceneLoader, TitleBarButtonsNotStatedAreInvisible) {
  SceneBuilder scene;
  scene.Window(4100)
      .TitleBar(0, 0, 800, 22)
      .TitleBarButton("close", 760, 0, 40, 20, STATE_SYSTEM_UNAVAILABLE);
  Scene built = scene.Build();
  const NativeWindow& window = WindowOf(built, 4100);
  ASSERT_TRUE(window.titleBar);
  EXPECT_EQ(window.titleBar->rect, (Rect{0, 0, 800, 22}));
  // The bar part itself defaults to state 0, not to invisible.
  EXPECT_EQ(window.titleBar->states[TITLEBAR_PART_BAR], 0u);
  EXPECT_EQ(window.titleBar->states[TITLEBAR_PART_CLOSE], STATE_SYSTEM_UNAVAILABLE);
  // The button is given as x, y, width, height (760, 0, 40, 20) and stored as left, top, right,
  // bottom: 760, 0, 760 + 40 = 800, 20.
  EXPECT_EQ(window.titleBar->rects[TITLEBAR_PART_CLOSE], (Rect{760, 0, 800, 20}));
  // Every button part that was not stated is expected to default to STATE_SYSTEM_INVISIBLE.
  for (int part : {TITLEBAR_PART_MINIMIZE, TITLEBAR_PART_MAXIMIZE, TITLEBAR_PART_HELP}) {
    EXPECT_EQ(window.titleBar->states[part], STATE_SYSTEM_INVISIBLE) << part;
  }
  // Without "titleBar" the window system derives one.
  scene.Window(4200);
  // Reusing the same builder, the added window 4200 has no "titleBar" entry, so the loaded
  // window's titleBar stays empty.
  EXPECT_FALSE(WindowOf(scene.Build(), 4200).titleBar);
}

// A browser window whose chrome holds a browser (with a frame in its page) and whose
// anonymous content holds a second browser.
struct BrowserScene {
  // The builder is filled once in the constructor, and each test calls Build() on it for a fresh
  // scene.
  SceneBuilder builder;
  BrowserScene() {
    // The client area starts at screen 108, 130 and is 784 by 562; all the viewports below are
    // derived from it.
    builder.Window(4100).Rect(100, 100, 800, 600).Client(108, 130, 784, 562);
    SceneNode root = builder.Chrome(4100).Key("chrome").Root("window").Box(0, 0, 784, 562);
    // The anonymous browser is added before the explicit one, yet it comes second among the
    // content shells.
    root.AddAnonymous("xul:browser").ContentDocument().Key("second").Busy(1);
    // The browser's box sits 40 pixels below the chrome root's top, which moves the page viewport
    // down by 40.
    SceneNode browser = root.Add("browser").Box(0, 40, 784, 522);
    SceneNode body = browser.ContentDocument().Key("page").Root("html").Box(0, 0, 784, 522).Add("body");
    // The fractional x of 10.5 and the 2-pixel border both carry into the frame viewport's
    // position and size.
    body.Add("iframe").Box(10.5, 20, 204, 104).Border(2).ContentDocument().Key("frame").Root("html");
  }
};

// The chrome viewport is the client area itself (108, 130, 784 by 562). The page viewport adds the
// host browser's box, giving 108, 130 + 40 = 170 and 784 by 522. The frame viewport adds the
// iframe box and its border: 108 + 10.5 + 2, 170 + 20 + 2, and 204 - 2 * 2 = 200 by 104 - 2 * 2 =
// 100.
TEST(SceneLoader, ViewportsDefaultToTheClientAreaAndTheHostBox) {
  BrowserScene scene;
  Scene built = scene.builder.Build();
  const ViewportData& chrome = built.browser.documents[built.DocumentByKey("chrome")].viewport;
  EXPECT_EQ(chrome.innerScreenX, 108);
  EXPECT_EQ(chrome.innerScreenY, 130);
  EXPECT_EQ(chrome.width, 784);
  EXPECT_EQ(chrome.height, 562);
  const ViewportData& page = built.browser.documents[built.DocumentByKey("page")].viewport;
  EXPECT_EQ(page.innerScreenX, 108);
  EXPECT_EQ(page.innerScreenY, 170);
  EXPECT_EQ(page.width, 784);
  EXPECT_EQ(page.height, 522);
  // Inside the frame's borders.
  const ViewportData& frame = built.browser.documents[built.DocumentByKey("frame")].viewport;
  EXPECT_DOUBLE_EQ(frame.innerScreenX, 108 + 10.5 + 2);
  EXPECT_EQ(frame.innerScreenY, 170 + 20 + 2);
  EXPECT_EQ(frame.width, 200);
  EXPECT_EQ(frame.height, 100);

  // Stated values win.
  SceneBuilder stated;
  stated.Window(4100).Rect(0, 0, 100, 100);
  // Every stated viewport value is expected to override the derived one, even when it disagrees
  // with the window's rect.
  stated.Chrome(4100).Key("chrome").ViewportScreen(5, 6).ViewportSize(50, 60).ViewportScroll(0, 30)
      .ViewportScrollSize(50, 400).ViewportScrollbars(17, 0);
  Scene statedScene = stated.Build();
  const ViewportData& viewport = statedScene.browser.documents[statedScene.DocumentByKey("chrome")].viewport;
  EXPECT_EQ(viewport.innerScreenX, 5);
  EXPECT_EQ(viewport.height, 60);
  EXPECT_EQ(viewport.scrollY, 30);
  EXPECT_EQ(viewport.scrollHeight, 400);
  EXPECT_EQ(viewport.verticalScrollbarWidth, 17);
}

// The chrome shell is not a content shell. Content shells list the chrome document's browsers with
// explicit children first and anonymous ones after, and the frame inside the page is not among
// them. Documents rooted at "window" are XUL, those rooted at "html" are HTML, and an unstated url
// is "about:blank".
TEST(SceneLoader, ContentShellsAreTheChromeDocumentsBrowsersChildrenFirst) {
  BrowserScene scene;
  Scene built = scene.builder.Build();
  const BrowserData& data = built.browser;
  ASSERT_EQ(data.windows.size(), 1u);
  const ChromeWindowData& window = data.windows[0];
  EXPECT_EQ(window.nativeHandle, HwndFromValue(4100));
  EXPECT_FALSE(data.docShells[window.chromeShell].content);
  // The explicit child's browser, then the anonymous one; the frame is not top-level.
  ASSERT_EQ(window.contentShells.size(), 2u);
  EXPECT_EQ(data.docShells[window.contentShells[0]].document, built.DocumentByKey("page"));
  EXPECT_EQ(data.docShells[window.contentShells[1]].document, built.DocumentByKey("second"));
  EXPECT_EQ(data.docShells[window.contentShells[1]].busyFlags, 1u);
  EXPECT_TRUE(data.docShells[window.contentShells[0]].content);
  EXPECT_EQ(data.documents[built.DocumentByKey("page")].kind, DocumentKind::kHTML);
  EXPECT_EQ(data.documents[built.DocumentByKey("chrome")].kind, DocumentKind::kXUL);
  EXPECT_EQ(data.documents[built.DocumentByKey("page")].url, u"about:blank");
}

// Attributes come from "id", "class" and "attrs", and the live form and accessibility state is
// read from the same entries.
TEST(SceneLoader, ElementsKeepAttributeOrderStyleAndLiveState) {
  Scene built = LoadSceneText(R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {
      "type": "html", "root": {"tag": "html", "children": [
        {"tag": "input", "key": "pairs", "class": "c", "id": "i", "attrs": [["type", "text"], ["size", 20], ["b", true]],
         "value": "typed", "selection": [1, 3], "checked": false},
        {"tag": "div", "key": "object", "attrs": {"z": "1", "a": "2"}, "box": [0, 0.5, 10, 10],
         "border": [1, 2, 3, 4], "scrollbars": [17, 0], "scroll": [0, 40], "scrollSize": [10, 300],
         "rects": [[0, 0.5, 5, 5], [0, 5.5, 10, 5]],
         "style": {"overflow": "auto", "overflow-x": "hidden", "z-index": 3, "position": "absolute"}},
        {"tag": "menupopup", "ns": "xul", "key": "popup", "popupState": "open",
         "accessible": {"state": ["EXPANDED", "FOCUSABLE"], "bounds": [1, 2, 3, 4]}},
        {"tag": "p", "key": "hidden", "accessible": false}]}}}]})",
                              "elements");
  const NodeData& pairs = built.NodeDataByKey("pairs");
  // "id" and "class" come before the "attrs" list, which then keeps its list order.
  EXPECT_EQ(Names(pairs.attributes), (std::vector<std::u16string>{u"id", u"class", u"type", u"size", u"b"}));
  // A number and a boolean in "attrs" are stored as their text: 20 becomes "20", true becomes
  // "true".
  EXPECT_EQ(pairs.attributes[3].value, u"20");
  EXPECT_EQ(pairs.attributes[4].value, u"true");
  EXPECT_EQ(pairs.Form().value, u"typed");
  EXPECT_EQ(pairs.Form().selectionStart, 1);
  EXPECT_EQ(pairs.Form().selectionEnd, 3);
  EXPECT_EQ(pairs.Form().checked, false);
  // "selected" was not stated, so it stays empty rather than false; a node without "box" likewise
  // has no box.
  EXPECT_FALSE(pairs.Form().selected.has_value());
  EXPECT_FALSE(pairs.box.has_value());

  const NodeData& object = built.NodeDataByKey("object");
  // The object form comes in name order.
  EXPECT_EQ(Names(object.attributes), (std::vector<std::u16string>{u"a", u"z"}));
  ASSERT_TRUE(object.box);
  // The box [0, 0.5, 10, 10] is x, y, width, height, and is stored as left, top, right, bottom: 0,
  // 0.5, 10, 0.5 + 10 = 10.5.
  EXPECT_EQ(object.box->rect, (DOMRect{0, 0.5, 10, 10.5}));
  EXPECT_EQ(object.box->lineRects.size(), 2u);
  // "border" lists four widths with top first and left last, so the top border is 1 and the left
  // border is 4.
  EXPECT_EQ(object.box->borderTop, 1);
  EXPECT_EQ(object.box->borderLeft, 4);
  EXPECT_EQ(object.box->verticalScrollbarWidth, 17);
  EXPECT_EQ(object.box->scrollTop, 40);
  EXPECT_EQ(object.box->scrollHeight, 300);
  // The "overflow" shorthand fills both axes, but the stated "overflow-x" wins for its own axis,
  // so only overflow-y takes "auto".
  EXPECT_EQ(StyleValue(object, u"overflow-x"), u"hidden");
  EXPECT_EQ(StyleValue(object, u"overflow-y"), u"auto");
  EXPECT_EQ(StyleValue(object, u"z-index"), u"3");

  const NodeData& popup = built.NodeDataByKey("popup");
  EXPECT_EQ(popup.ns, Namespace::kXUL);
  EXPECT_EQ(popup.PopupState(), u"open");
  // The two state names are ORed into a single bit mask.
  EXPECT_EQ(popup.Accessible().state, 0x200u | 0x100000u);
  // "bounds" is x, y, width, height: [1, 2, 3, 4] gives left 1, top 2, right 1 + 3 = 4, bottom 2 +
  // 4 = 6.
  EXPECT_EQ(popup.Accessible().bounds, (Rect{1, 2, 4, 6}));
  // "accessible": false keeps an accessible record, but its present flag is false.
  EXPECT_EQ(built.NodeDataByKey("hidden").Accessible().present, false);
}

// An "html:" prefix switches to HTML and the children under it inherit it; "svg" starts SVG for
// its subtree. "children" inside anonymous content becomes XBL and keeps its unprefixed name,
// while an explicit "children" stays in the document's XUL.
TEST(SceneLoader, NamespacesFollowPrefixesParentsAndDocument) {
  SceneBuilder scene;
  scene.Window(4100);
  SceneNode root = scene.Chrome(4100).Root("window").Key("window");
  root.Add("html:input").Key("input").Add("span").Key("inside-input");
  root.Add("svg").Key("svg").Add("circle").Key("circle");
  SceneNode anonymous = root.AddAnonymous("xul:hbox").Key("anonymous-box");
  anonymous.Add("children").Key("insertion");
  root.Add("children").Key("explicit-children");
  Scene built = scene.Build();
  EXPECT_EQ(built.NodeDataByKey("window").ns, Namespace::kXUL);
  EXPECT_EQ(built.NodeDataByKey("input").ns, Namespace::kHTML);
  EXPECT_EQ(built.NodeDataByKey("inside-input").ns, Namespace::kHTML);
  EXPECT_EQ(built.NodeDataByKey("svg").ns, Namespace::kSVG);
  EXPECT_EQ(built.NodeDataByKey("circle").ns, Namespace::kSVG);
  EXPECT_EQ(built.NodeDataByKey("anonymous-box").ns, Namespace::kXUL);
  EXPECT_EQ(built.NodeDataByKey("insertion").ns, Namespace::kXBL);
  EXPECT_EQ(built.NodeDataByKey("explicit-children").ns, Namespace::kXUL);
  EXPECT_EQ(built.NodeDataByKey("insertion").name, u"children");
}

// Flat entries name their parent by key, and the parent may appear later in the list, as "second"
// names "body" before body exists. A parent's nested children come first, then its flat children
// in list order, and a flat anonymous entry goes into anonymousChildren instead.
TEST(SceneLoader, FlatEntriesFollowTheNestedChildrenOfTheirParentInListOrder) {
  SceneBuilder scene;
  scene.Window(4100);
  SceneDocument document = scene.Chrome(4100).Type("html");
  document.FlatRoot("html").Key("html").Add("head").Key("head");
  // Named before the body exists in the list.
  document.Flat("p", "body").Key("second");
  document.Flat("body", "html").Key("body").Add("p").Key("first");
  document.FlatAnonymous("div", "body").Key("anonymous");
  document.Flat("p", "body").Key("third");
  Scene built = scene.Build();

  const DocumentData& data = built.browser.documents[built.NodeByKey("html").document];
  auto index = [&](const char* key) { return built.NodeByKey(key).node; };
  // Node 0 is the document node, whose only child is the root element.
  EXPECT_EQ(data.nodes[0].children, (std::vector<NodeIndex>{index("html")}));
  EXPECT_EQ(data.nodes[index("html")].children, (std::vector<NodeIndex>{index("head"), index("body")}));
  EXPECT_EQ(data.nodes[index("body")].children,
            (std::vector<NodeIndex>{index("first"), index("second"), index("third")}));
  EXPECT_EQ(data.nodes[index("body")].anonymousChildren, (std::vector<NodeIndex>{index("anonymous")}));
  EXPECT_EQ(data.nodes[index("body")].ns, Namespace::kHTML);
}

// Text and comment entries are placed among the element siblings in the order they are listed.
TEST(SceneLoader, FlatTextAndCommentEntriesKeepTheirPlaceBetweenElements) {
  Scene built = LoadSceneText(R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {
    "type": "html", "nodes": [
      {"tag": "html", "key": "html"},
      {"tag": "body", "key": "body", "parent": "html"},
      {"text": "before ", "parent": "body", "key": "before"},
      {"tag": "b", "key": "b", "parent": "body"},
      {"comment": "note", "parent": "body"},
      {"text": " after", "parent": "body"}]}}]})", "flat.json");
  const DocumentData& data = built.browser.documents[built.NodeByKey("html").document];
  const std::vector<NodeIndex>& children = data.nodes[built.NodeByKey("body").node].children;
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(data.nodes[children[0]].text, u"before ");
  EXPECT_EQ(children[1], built.NodeByKey("b").node);
  EXPECT_EQ(data.nodes[children[2]].kind, NodeKind::kComment);
  EXPECT_EQ(data.nodes[children[3]].text, u" after");
}

// Text nodes can carry keys, a selection runs from a start key and offset to an end key and
// offset, and focus on an element also sets the focused window to that element's document.
TEST(SceneLoader, TextKeysSelectionsAndFocus) {
  SceneBuilder scene;
  scene.Window(4100);
  SceneNode chromeRoot = scene.Chrome(4100).Root("window");
  SceneDocument page = chromeRoot.Add("browser").ContentDocument().Key("page");
  SceneNode body = page.Root("html").Add("body");
  body.AddText("Hello ", "hello").AddComment("note").Add("b").Key("bold").AddText("world", "world");
  page.Select("hello", 2, "world", 3);
  scene.Focus("bold");
  Scene built = scene.Build();

  const DocumentData& document = built.browser.documents[built.DocumentByKey("page")];
  const NodeData& hello = built.NodeDataByKey("hello");
  EXPECT_EQ(hello.kind, NodeKind::kText);
  EXPECT_EQ(hello.text, u"Hello ");
  // The walk goes from the document node to html, then to html's first child, body; html has no
  // head here.
  const NodeData& bodyData = document.nodes[document.nodes[document.nodes[0].children[0]].children[0]];
  // The body holds the text, the comment and the bold element; "world" sits inside the bold
  // element and is not counted here.
  ASSERT_EQ(bodyData.children.size(), 3u);
  EXPECT_EQ(document.nodes[bodyData.children[1]].kind, NodeKind::kComment);
  ASSERT_EQ(document.selection.size(), 1u);
  EXPECT_EQ(document.selection[0].startNode, built.NodeByKey("hello").node);
  EXPECT_EQ(document.selection[0].startOffset, 2u);
  EXPECT_EQ(document.selection[0].endNode, built.NodeByKey("world").node);
  EXPECT_EQ(document.selection[0].endOffset, 3u);
  EXPECT_EQ(built.browser.focus.element, built.NodeByKey("bold"));
  EXPECT_EQ(built.browser.focus.window, built.DocumentByKey("page"));

  scene.FocusDocument("page");
  scene.Focus("hello");
  // Focus is set again, on a text node, and the test expects Build() to reject it with SceneError.
  EXPECT_THROW(scene.Build(), SceneError);  // a text node cannot have the focus
}

// A scene of one page as a flat list: `rows` paragraphs with a keyed text each, `extra`
// appended to the list as it is (to make a broken scene).
std::string FlatPage(int rows, const std::string& extra = "") {
  // Each row adds a keyed paragraph with an id and "display: block", plus a keyed text inside it,
  // so a page has 2 + 2 * rows nodes and as many keys.
  std::string text = R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"type": "html",)"
                     R"("nodes": [{"tag": "html", "key": "html"}, {"tag": "body", "key": "body", "parent": "html"})";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    text += R"(, {"tag": "p", "key": "p)" + n + R"(", "parent": "body", "attrs": [["id", "r)" + n +
            R"("]], "style": {"display": "block"}}, {"text": "row )" + n + R"(", "key": "t)" + n +
            R"(", "parent": "p)" + n + "\"}";
  }
  // `extra` is spliced in before the closing brackets of the node list, so it must begin with a
  // comma.
  return text + extra + "]}}]}";
}

// What a loaded scene holds, node by node, keys included.
std::string Describe(const Scene& scene) {
  // Writes each node's kind as an integer, its name, text, child indices and attributes, plus "
  // block" when its style has display: block.
  std::string out;
  for (const DocumentData& document : scene.browser.documents) {
    out += "document\n";
    for (const NodeData& node : document.nodes) {
      out += std::to_string(static_cast<int>(node.kind)) + " " + platform::Utf16ToUtf8(node.name) + " '" +
             platform::Utf16ToUtf8(node.text) + "' children";
      for (NodeIndex child : node.children) out += " " + std::to_string(child);
      for (const AttributeData& attribute : node.attributes) {
        out += " " + platform::Utf16ToUtf8(attribute.name) + "=" + platform::Utf16ToUtf8(attribute.value);
      }
      out += StyleValue(node, u"display") == u"block" ? " block\n" : "\n";
    }
  }
  // Node and document keys are gathered into a sorted map, so the text does not depend on the
  // order in which the key tables are walked.
  std::map<std::string, std::string> keys;
  for (const auto& [key, ref] : scene.nodeKeys) keys[key] = std::to_string(ref.document) + ":" + std::to_string(ref.node);
  for (const auto& [key, document] : scene.documentKeys) keys[key] = "document " + std::to_string(document);
  for (const auto& [key, where] : keys) out += key + " -> " + where + "\n";
  return out;
}

// One loader memory reused from load to load, through pages that grow, shrink and fail:
// every load reads as a fresh loader reads, and refuses what it refuses with the same words.
TEST(SceneLoader, KeptMemoryLoadsEachSceneAsAFreshLoader) {
  // A large page, then a small one, then three broken ones, then the large page again, which
  // checks that leftovers from the failed loads do not reach the next good load.
  const std::string scenes[] = {
      FlatPage(3000),
      FlatPage(2),
      FlatPage(50, R"(, {"tag": "i", "key": "p7", "parent": "body"})"),                       // a key used twice
      FlatPage(50, R"(, {"tag": "i", "key": "a", "parent": "b"}, {"tag": "i", "key": "b", "parent": "a"})"),  // a cycle
      FlatPage(40, R"(, {"tag": "i", "parent": "nowhere"})"),                                 // no such key
      FlatPage(3000),
  };
  SceneLoadMemory memory;
  for (const std::string& text : scenes) {
    // Each text is parsed once, and the same tree is then loaded both with and without the kept
    // memory.
    JsonTree tree = scene::ParseJson(text, "page.json", kSceneMaxJsonDepth);
    std::string fresh, kept;
    try {
      // On failure the error message stands in for the description, so a refusal must match word
      // for word too.
      fresh = Describe(LoadSceneTree(tree.root(), "page.json"));
    } catch (const SceneError& error) {
      fresh = error.what();
    }
    try {
      // Passing true with the memory keeps the key tables; the keyless load below passes false.
      kept = Describe(LoadSceneTree(tree.root(), "page.json", {&memory, true}));
    } catch (const SceneError& error) {
      kept = error.what();
    }
    EXPECT_EQ(kept, fresh);
    // Requiring a non-empty string stops an empty error message from matching an empty
    // description.
    EXPECT_FALSE(kept.empty());
  }
  // Without keys: the same nodes, no key tables.
  JsonTree tree = scene::ParseJson(FlatPage(10), "page.json", kSceneMaxJsonDepth);
  Scene keyless = LoadSceneTree(tree.root(), "page.json", {&memory, false});
  EXPECT_TRUE(keyless.nodeKeys.empty());
  EXPECT_TRUE(keyless.documentKeys.empty());
  Scene keyed = LoadSceneTree(tree.root(), "page.json");
  // The keyless description must equal the start of the keyed one, because keys are written only
  // after all the nodes.
  EXPECT_EQ(Describe(keyless), Describe(keyed).substr(0, Describe(keyless).size()));
  // 22 = html and body, plus one paragraph key and one text key for each of the 10 rows.
  EXPECT_EQ(keyed.nodeKeys.size(), 22u);
}


// What a model holds, node by node, for comparing a model made in kept memory with a fresh one.
std::string DescribeModel(ModelBrowser& model) {
  // Also writes each node's parent, its position among its siblings and how many children it has,
  // as the model holds them.
  std::string out;
  for (DocumentIndex d = 0; d < model.DocumentCount(); ++d) {
    ModelDocument& document = model.Document(d);
    out += "document " + std::to_string(d) + "\n";
    for (NodeIndex n = 0; n < document.NodeCount(); ++n) {
      ModelNode& node = document.Node(n);
      out += Utf16ToUtf8(node.data.name) + " " + Utf16ToUtf8(node.data.text) + " parent " + std::to_string(node.parent) +
             " at " + std::to_string(node.position) + " children " + std::to_string(node.data.children.size());
      for (const AttributeData& attribute : node.data.attributes) {
        out += " " + Utf16ToUtf8(attribute.name) + "=" + Utf16ToUtf8(attribute.value);
      }
      out += "\n";
    }
  }
  return out;
}

// Models made one after another in one ModelMemory: each reads as a fresh model, a page of
// the same size takes the last one's node array again, and a much smaller page lets the
// large array go instead of holding on to it.
TEST(ModelMemory, ModelsMadeInKeptMemoryReadAsFreshOnes) {
  // The same memory is handed to every kept model, so each one can take the arrays the previous
  // one left behind.
  auto memory = std::make_shared<ModelMemory>();
  const ModelNode* lastLarge = nullptr;
  // 3000 twice shows reuse; 2 releases the large array; the next 3000 is not compared because the
  // page before it was small; 400 ends the run.
  for (int pageSize : {3000, 3000, 2, 3000, 400}) {
    const std::string text = FlatPage(pageSize);
    JsonTree tree = scene::ParseJson(text, "page.json", kSceneMaxJsonDepth);
    ModelBrowser fresh(LoadSceneTree(tree.root(), "page.json").browser);
    ModelBrowser kept(LoadSceneTree(tree.root(), "page.json").browser, memory);
    // The previous kept model left its arrays in memory when it was destroyed; the new model must
    // have taken or freed every one of them.
    EXPECT_EQ(memory->KeptBlocks(), 0u) << "a model frees what it did not take";
    EXPECT_EQ(DescribeModel(kept), DescribeModel(fresh)) << pageSize;
    // The page's nodes are in its last document, the largest.
    const ModelDocument& page = kept.Document(kept.DocumentCount() - 1);
    // Node() is called on a non-const document, and the address of node 0 identifies which node
    // array the model uses.
    const ModelNode* first = &const_cast<ModelDocument&>(page).Node(0);
    if (pageSize == 3000 && lastLarge) {
      EXPECT_EQ(first, lastLarge) << "the same node array again";
    }
    // The address is kept only after a 3000-node page, so that a large page following a small one
    // is never compared.
    lastLarge = pageSize == 3000 ? first : nullptr;
  }
  // After the loop the last kept model has been destroyed, and its arrays stay in memory for a
  // next model.
  EXPECT_GT(memory->KeptBlocks(), 0u);  // the last model's arrays, for the next one
}

}  // namespace
}  // namespace tessivane::testing
