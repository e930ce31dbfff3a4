// The C++ builder writes the scene format itself, so built scenes and files agree.
#include <gtest/gtest.h>

#include <string>

#include <json/reader.h>

#include "platform/model/scene_builder.h"
#include "platform/window_system.h"

namespace tessivane::testing {
namespace {

using namespace platform;
using namespace platform::model;

// Parses with jsoncpp's CharReader. A parse failure is a non-fatal EXPECT that shows the reader's
// error text, and whatever value was read is still returned.
Json::Value Parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  Json::Value value;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
  return value;
}

TEST(SceneBuilder, WritesTheSameJsonAsAHandWrittenScene) {
  SceneBuilder scene;
  // The setters chain, and each returns the object it was called on.
  scene.Process(3104).Foreground(4100).Metric("SM_CXVSCROLL", 17);
  scene.Thread(7).Focus(4100);
  // SceneWindow is a handle into the builder; its setters write into the builder's scene.
  SceneWindow window = scene.Window(4100).Class("MozillaWindowClass").Text("Mozilla Firefox")
                           .Rect(100, 100, 800, 600).Client(108, 130, 784, 562)
                           .Style(WS_OVERLAPPEDWINDOW | WS_VISIBLE).Thread(7);
  // The menu item is given SC_CLOSE and MFS_DEFAULT, which appear below as their numeric values.
  window.SystemMenu().Rect(108, 108, 22, 22).Item("&Close", SC_CLOSE, MFS_DEFAULT);
  SceneDocument chrome = scene.Chrome(4100).Key("chrome");
  SceneNode root = chrome.Root("window").Id("main-window").Attr("title", "Mozilla Firefox").Box(0, 0, 784, 562);
  // The key "back" is what Focus and NodeDataByKey use to name this node.
  root.Add("toolbarbutton").Id("back-button").Key("back").Box(4, 4, 32, 24).Attr("label", "Back");
  scene.Focus("back");

  // The style 282001408, id 61536 and state 4096 are the numeric forms of the constants used
  // above; "attrs" is a list of name-value pairs.
  Json::Value expected = Parse(R"({
    "system": {"process": 3104, "foreground": 4100, "metrics": {"SM_CXVSCROLL": 17}},
    "threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "class": "MozillaWindowClass", "text": "Mozilla Firefox",
                 "rect": [100, 100, 800, 600], "client": [108, 130, 784, 562],
                 "style": 282001408, "thread": 7,
                 "systemMenu": {"rect": [108, 108, 22, 22], "items": [{"text": "&Close", "id": 61536, "state": 4096}]}}],
    "chrome": [{"window": 4100, "document": {"key": "chrome", "root": {
      "tag": "window", "id": "main-window", "attrs": [["title", "Mozilla Firefox"]], "box": [0, 0, 784, 562],
      "children": [{"tag": "toolbarbutton", "id": "back-button", "key": "back", "box": [4, 4, 32, 24],
                    "attrs": [["label", "Back"]]}]}}}],
    "focus": {"element": "back"}})");
  // The comparison is between jsoncpp values, so spacing and member order in the written text do
  // not matter. The builder's text is printed on a mismatch.
  EXPECT_EQ(scene.Raw(), expected) << scene.Text();

  Scene fromBuilder = scene.Build();
  // The same scene loaded from its written text must match the built scene on the node's
  // attributes and on the focus.
  Scene fromText = LoadSceneText(scene.Text(), "text");
  EXPECT_EQ(fromBuilder.NodeDataByKey("back").attributes, fromText.NodeDataByKey("back").attributes);
  EXPECT_EQ(fromBuilder.browser.focus.element, fromText.browser.focus.element);
}

TEST(SceneBuilder, HandlesStayValidWhileTheSceneGrows) {
  SceneBuilder scene;
  // These handles are taken before the scene grows by 1000 nodes and 1000 windows; they are
  // written through only afterwards.
  SceneWindow first = scene.Window(1);
  SceneNode root = scene.Chrome(1).Root("window");
  SceneNode firstChild = root.Add("box");
  for (int i = 0; i < 1000; ++i) {
    root.Add("box").Box(0, i, 10, 1);
    scene.Window(100 + i);
  }
  // If a handle went stale as the scene grew, these writes would land on the wrong entry.
  firstChild.Key("first").Box(1, 2, 3, 4);
  first.Text("first window");
  Scene built = scene.Build();
  // Box takes x, y, width and height; the DOMRect is left, top, right, bottom. So (1, 2, 3, 4)
  // gives {1, 2, 1+3, 2+4}, which is {1, 2, 4, 6}.
  EXPECT_EQ(built.NodeDataByKey("first").box->rect, (DOMRect{1, 2, 4, 6}));
  EXPECT_EQ(built.windowSystem->FindNativeWindow(HwndFromValue(1))->text, u"first window");
}

TEST(SceneBuilder, ErrorsNameTheBuilder) {
  SceneBuilder scene;
  scene.Window(1).Owner(2);
  try {
    // Building checks references, so owner 2 fails when no window 2 exists. With no name given,
    // the message starts with "<builder>".
    scene.Build();
    FAIL() << "built";
  } catch (const SceneError& e) {
    EXPECT_STREQ(e.what(), "<builder>: $.windows[0].owner: no window has the handle 2");
  }
  try {
    // A name passed to Build replaces "<builder>" as the message prefix.
    scene.Build("tab strip scene");
    FAIL() << "built";
  } catch (const SceneError& e) {
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the name.
    EXPECT_EQ(std::string(e.what()).rfind("tab strip scene: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace tessivane::testing
