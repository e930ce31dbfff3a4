// Deep pages and deep chrome: nested made elements share their paths' prefixes, a capture
// leaves out what lies past the depth bound and says so, and a chrome of 100,000 nested
// menu pop-ups is walked without a path copy per node.
#include <gtest/gtest.h>

#include <string>

#include "frames/browser_scene.h"

namespace tessivane::testing {
namespace {

constexpr int kBound = 1000;  // levels of nested elements that a capture keeps

std::string LastError() {
  char16_t text[300];
  GetLastCAPError(text, 300);
  return Narrow(text);
}

// The value of the named string property of the last object whose id has this tag.
std::string LastPath(const std::string& all, const std::string& tag, const std::string& property) {
  const size_t object = all.rfind("<OBJECT><ID>4100:HTML:" + tag + ":");
  const std::string head = "<PROP><NAME>" + property + "</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>";
  const size_t at = all.find(head, object);
  if (object == std::string::npos || at == std::string::npos) return "(missing)";
  const size_t start = at + head.size();
  return all.substr(start, all.find("</VALUE>", start) - start);
}

std::string Repeat(const std::string& step, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? "/" : "") + step;
  return text;
}

// 1,200 nested made elements below the body (which gets none); the 500th has an id.
// Elements are made 1,000 deep, each with its full paths; the rest is left out.
TEST(DeepPages, NestedElementsPastTheBoundAreLeftOutAndSaid) {
  struct Case {
    const char* tag;       // as written in the page
    const char* idTag;     // as in control ids
    bool positioned;
  };
  for (const Case& c : {Case{"div", "DIV", true}, Case{"a", "A", false}}) {
    BrowserScene scene;
    SceneNode node = scene.pages[0].Root("html").Add("body").Box(0, 0, 783, 500);
    for (int nested = 1; nested <= 1200; ++nested) {
      node = node.Add(c.tag).Box(0, 0, 100, 20);
      if (c.positioned) node.Style("position", "absolute");
      if (std::string(c.tag) == "a") node.Attr("href", "x.html");
      if (nested == 500) node.Id("mid");
    }
    BrowserCapture run(scene);
    const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(LastError(), "Page elements nested deeper than 1000 levels were left out.") << c.tag;
    EXPECT_EQ(CountOf(all, std::string("<ID>4100:HTML:") + c.idTag + ":"), static_cast<size_t>(kBound)) << c.tag;
    // The deepest element's paths in full: 1,000 steps, and 501 from the anchor.
    const std::string step = std::string(c.tag) + "[1]";
    EXPECT_EQ(LastPath(all, c.idTag, "Full Element Path"), "html[1]/body[1]/" + Repeat(step, kBound)) << c.tag;
    EXPECT_EQ(LastPath(all, c.idTag, "Element Path"),
              std::string(c.tag) + "[@id=&apos;mid&apos;]/" + Repeat(step, kBound - 500))
        << c.tag;
    // The document records: html, body, the made elements and the first one left out.
    EXPECT_EQ(CountOf(all, "<HTMLELEMENT>"), static_cast<size_t>(kBound + 3));
  }
}

// Up to the bound nothing is left out, and the last-error text says nothing of it.
TEST(DeepPages, ElementsNestedToTheBoundAreCapturedWhole) {
  BrowserScene scene;
  SceneNode node = scene.pages[0].Root("html").Add("body").Box(0, 0, 783, 500);
  for (int nested = 1; nested <= kBound; ++nested) node = node.Add("a").Attr("href", "x.html").Box(0, 0, 100, 20);
  BrowserCapture run(scene);
  ASSERT_EQ(run.capture.Capture(kBrowserWindow), 0);
  // A failed write sets a last-error text of its own; the capture leaves it alone.
  EXPECT_NE(WriteControlInfo(nullptr, run.capture.Info(), 1, nullptr), 0);
  const std::string failure = LastError();
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  EXPECT_EQ(CountOf(all, "<ID>4100:HTML:A:"), static_cast<size_t>(kBound));
  EXPECT_EQ(LastError(), failure);
  EXPECT_EQ(failure.find("left out"), std::string::npos) << failure;
}

// A chrome window whose root holds `depth` nested menu pop-ups with boxes, closed but for
// the innermost when `openInnermost`.
platform::model::Scene NestedPopups(int depth, bool openInnermost) {
  SceneBuilder builder;
  builder.Thread(7).Focus(kBrowserWindow).Active(kBrowserWindow);
  builder.Foreground(kBrowserWindow);
  builder.Window(kBrowserWindow).Class("MozillaWindowClass").Text("Menus").Rect(92, 170, 816, 638)
      .Client(100, 200, 800, 600).Thread(7);
  // The flat form: nested JSON values this deep would be destroyed recursively.
  SceneDocument chrome = builder.Chrome(kBrowserWindow);
  chrome.FlatRoot("window").Key("p0").Id("main-window").Box(0, 0, 800, 600);
  for (int level = 1; level <= depth; ++level) {
    SceneNode node = chrome.Flat("menupopup", "p" + std::to_string(level - 1)).Key("p" + std::to_string(level))
                         .Box(0, 0, 10, 10);
    if (level == 3) node.Id("third");
    if (level == depth && openInnermost) node.PopupState("open");
  }
  return builder.Build();
}

// 100,000 nested closed pop-ups, each a candidate for an element: the walk passes over
// them all without making one and without a path copy each.
TEST(DeepPages, AHundredThousandNestedMenuPopupsInTheChrome) {
  BrowserCapture run(NestedPopups(100000, false));
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  EXPECT_NE(all.find("<OBJECT><ID>4100:XUL:window:"), std::string::npos);
  EXPECT_EQ(all.find(":XUL:menupopup:"), std::string::npos);
}

// The innermost of 999 nested pop-ups, open, is made with its paths in full.
TEST(DeepPages, AnOpenPopupDeepInTheChromeHasItsFullPaths) {
  BrowserCapture run(NestedPopups(kBound - 1, true));
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  const std::string popupStep = "menupopup[1]/";
  std::string full = "window[1]/", element = "//menupopup[@id=&apos;third&apos;]/";
  for (int level = 1; level < kBound; ++level) {
    full += popupStep;
    if (level > 3) element += popupStep;
  }
  EXPECT_NE(all.find(Prop("XUL Element Path", "STRING", element) + Prop("XUL Full Element Path", "STRING", full)),
            std::string::npos)
      << all.substr(0, 3000);
}

}  // namespace
}  // namespace tessivane::testing
