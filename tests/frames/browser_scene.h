#pragma once

// A browser window whose tab browser shows pages, built with the scene builder, and the
// helpers the document-host tests share.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Fennix.h"
#include "platform/model/model_document.h"
#include "platform/model/model_node.h"
#include "platform/model/scene_builder.h"
#include "support/scene_capture.h"
#include "support/xml_text.h"

namespace tessivane::testing {

using platform::model::SceneBuilder;
using platform::model::SceneDocument;
using platform::model::SceneNode;

inline constexpr int64_t kBrowserWindow = 4100;
inline constexpr int64_t kOtherWindow = 4200;

// Window 4100 has its client area at (100, 200), 800 x 600; its chrome is a window with a
// tab browser ("content") filling it. In the tab box: the tab strip (30 high), then the tab
// panels, each a notification box whose notification stack is `notificationHeight` high
// and whose browser shows one page below it. Thread 7 owns both windows.
class BrowserScene {
 public:
  explicit BrowserScene(int tabs = 1, int selected = 0, int notificationHeight = 20,
                        int64_t threadFocus = kBrowserWindow, int64_t threadActive = kBrowserWindow) {
    builder.Thread(7).Focus(threadFocus).Active(threadActive);
    builder.Foreground(kBrowserWindow);
    builder.Window(kBrowserWindow).Class("MozillaWindowClass").Text("Mozilla Firefox")
        .Rect(92, 170, 816, 638).Client(100, 200, 800, 600).Thread(7);
    builder.Window(kOtherWindow).Class("MozillaWindowClass").Rect(0, 0, 50, 50).Thread(7);
    SceneNode root = builder.Chrome(kBrowserWindow).Root("window").Id("main-window").Box(0, 0, 800, 600);
    SceneNode tabBrowser = root.Add("tabbrowser").Id("content").Key("tabbrowser").Box(0, 0, 800, 600);
    SceneNode tabBox = tabBrowser.AddAnonymous("xul:tabbox").Class("tabbrowser-tabbox").Box(0, 0, 800, 600);
    tabBox.Add("xul:hbox").Class("tabbrowser-strip").Box(0, 0, 800, 30);
    SceneNode panels = tabBox.Add("xul:tabpanels").Key("tabpanels").Class("plain").Attr("selectedIndex", std::to_string(selected))
                           .Box(0, 30, 800, 570);
    for (int tab = 0; tab < tabs; ++tab) {
      const bool shown = tab == selected;
      SceneNode box = panels.Add("xul:notificationbox");
      if (shown) box.Box(0, 30, 800, 570);
      SceneNode stack = box.AddAnonymous("xul:stack");
      if (shown) stack.Box(0, 30, 800, notificationHeight);
      SceneNode sidebar = box.Add("xul:hbox").Class("browserSidebarContainer");
      SceneNode container = sidebar.Add("xul:vbox").Class("browserContainer");
      SceneNode browserStack = container.Add("xul:stack").Class("browserStack");
      SceneNode browser = browserStack.Add("xul:browser").Key("browser-" + std::to_string(tab + 1));
      if (shown) {
        for (SceneNode node : {sidebar, container, browserStack, browser}) {
          node.Box(0, 30 + notificationHeight, 800, 570 - notificationHeight);
        }
      }
      stacks.push_back(browserStack);
      pages.push_back(browser.ContentDocument());
      pages.back().Key("page-" + std::to_string(tab + 1)).Type("html")
          .Url("https://example.com/" + std::to_string(tab + 1) + ".html");
    }
  }

  // A tab's page: a body with a paragraph of text and a link (the one element the
  // factory makes of the three).
  SceneNode SimplePage(int tab = 0, const std::string& bodyId = "main") {
    SceneDocument page = pages[tab];
    page.Title("Order");
    const std::string suffix = tab == 0 ? "" : "-" + std::to_string(tab + 1);
    SceneNode body = page.Root("html").Add("body").Key("body" + suffix).Box(0, 0, 783, 300);
    if (!bodyId.empty()) body.Id(bodyId);
    body.Add("p").Box(8, 8, 767, 20).AddText("Hello World", "text" + suffix);
    body.Add("a").Attr("href", "https://example.com/next.html").Box(8, 30, 40, 20).AddText("Next");
    return body;
  }

  SceneBuilder builder;
  std::vector<SceneDocument> pages;
  std::vector<SceneNode> stacks;  // each tab's browser stack, where a tab-modal prompt goes
};

// Captures a built scene through the exports, keeping the scene's keys.
struct BrowserCapture {
  explicit BrowserCapture(BrowserScene& scene) : BrowserCapture(scene.builder.Build()) {}
  explicit BrowserCapture(platform::model::Scene built)
      : nodeKeys(built.nodeKeys), documentKeys(built.documentKeys), capture(std::move(built)) {}

  platform::model::ModelNode& Node(const std::string& key) { return capture.Browser().Node(nodeKeys.at(key)); }
  platform::model::ModelDocument& Document(const std::string& key) {
    return capture.Browser().Document(documentKeys.at(key));
  }

  std::unordered_map<std::string, platform::model::NodeRef> nodeKeys;
  std::unordered_map<std::string, platform::model::DocumentIndex> documentKeys;
  SceneCapture capture;
};

// The balanced "<OBJECT>...</OBJECT>" text starting at `start`.
inline std::string ObjectAt(const std::string& xml, size_t start) {
  int depth = 0;
  for (size_t at = start; at < xml.size();) {
    if (xml.compare(at, 8, "<OBJECT>") == 0) {
      ++depth;
      at += 8;
    } else if (xml.compare(at, 9, "</OBJECT>") == 0) {
      at += 9;
      if (--depth == 0) return xml.substr(start, at - start);
    } else {
      ++at;
    }
  }
  return std::string();
}

// The control id of the first element with this tag and family in a document ("" when none).
inline std::string FindId(const std::string& xml, const std::string& family, const std::string& tag) {
  const std::string marker = ":" + family + ":" + tag + ":";
  for (size_t at = xml.find("<ID>"); at != std::string::npos; at = xml.find("<ID>", at + 4)) {
    size_t begin = at + 4, end = xml.find("</ID>", begin);
    if (end == std::string::npos) break;
    std::string id = xml.substr(begin, end - begin);
    size_t found = id.find(marker);
    if (found == std::string::npos || found == 0) continue;
    bool window = id.find_first_not_of("-0123456789") == found;
    std::string rest = id.substr(found + marker.size());
    bool node = !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
    if (window && node) return id;
  }
  return std::string();
}

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The markup WriteControlHTML writes for a control of the captured browser window; a call that
// fails fails the test.
inline std::string HtmlOf(BrowserCapture& run, const std::string& controlId) {
  int32_t maxItems = -1;
  int32_t flag = 1;
  CaptureParameters params{&maxItems, run.capture.Configuration(), &flag, &flag};
  TestStream stream;
  EXPECT_EQ(WriteControlHTML(reinterpret_cast<TessivaneWindowHandle>(kBrowserWindow), &params, stream,
                             Wide(controlId).c_str()),
            0);
  return stream.Utf8();
}

inline std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

// The commands queued for a control id, as "name=value" texts.
inline std::vector<std::string> Commands(FennixConfiguration* configuration, const std::string& id) {
  std::vector<std::string> commands;
  FennixCommandSet* set = nullptr;
  EXPECT_EQ(GetControlCommandSetByName(configuration, Wide(id).c_str(), &set), 0);
  int count = 0;
  EXPECT_EQ(GetNumControlCommands(set, &count), 0);
  for (int i = 0; i < count; ++i) {
    char16_t* name = nullptr;
    char16_t* value = nullptr;
    GetControlCommandName(set, i, &name);
    GetControlCommandValue(set, i, &value);
    commands.push_back(Narrow(name) + "=" + Narrow(value));
    DeleteString(name);
    DeleteString(value);
  }
  DeleteControlCommandSet(set);
  return commands;
}

inline void AddCommand(FennixConfiguration* configuration, const std::string& id, const char16_t* name,
                       const char16_t* value) {
  EXPECT_EQ(AddControlCommand(configuration, Wide(id).c_str(), name, u"", value), 0);
}

inline std::string LastCaptureError(FennixConfiguration* configuration) {
  char16_t* text = nullptr;
  EXPECT_EQ(GetLastCaptureError(configuration, &text), 0);
  std::string result = Narrow(text);
  DeleteString(text);
  return result;
}

inline std::string HiddenRectProp(const std::string& name, int left, int top, int right, int bottom) {
  std::string prop = RectProp(name, left, top, right, bottom);
  return prop.replace(prop.find("<HIDDEN>FALSE"), 13, "<HIDDEN>TRUE");
}

// The eighteen document metrics in writing order, all hidden.
inline std::string Metrics(const std::vector<int>& values) {
  static const char* const names[] = {
      "Document Body Client Width", "Document Body Client Height", "Document Body Scroll Top",
      "Document Body Scroll Left", "Document Body Scroll Width", "Document Body Scroll Height",
      "Document Element Client Width", "Document Element Client Height", "Document Element Scroll Top",
      "Document Element Scroll Left", "Document Element Scroll Width", "Document Element Scroll Height",
      "Client Width", "Client Height", "Scroll Top", "Scroll Left", "Scroll Width", "Scroll Height"};
  std::string text;
  for (size_t i = 0; i < values.size() && i < 18; ++i) text += Prop(names[i], "INT", std::to_string(values[i]), true);
  return text;
}

inline const std::string kEmptyResultBlocksHead = "<QUERYRESULTS></QUERYRESULTS><POINTRESULTS></POINTRESULTS>";
inline const std::string kEmptyInvocationBlock = "<JAVASCRIPTINVOCATIONRESULTS></JAVASCRIPTINVOCATIONRESULTS>";

}  // namespace tessivane::testing
