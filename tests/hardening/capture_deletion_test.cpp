// Deleting a capture: its page elements go from the capture's own list of them, those that
// hold nothing passed over unread, the others destroyed. In every state a capture can be
// deleted in (written, failed halfway, built for a markup write, cut at the depth bound) the
// model is left with no reference, the next capture is the same, and the sanitizer build
// finds no leak and no read of freed memory.
#include <gtest/gtest.h>

#include <string>

#include "frames/browser_scene.h"

namespace tessivane::testing {
namespace {

// `copies` rows of page elements of every kind: those that hold nothing once captured
// (divisions, links, images, text inputs) and those that hold texts or nodes (radio buttons,
// check boxes, text areas, buttons, lists, labelled elements, tables); positioned ones that
// the stacking regrouping moves under the browser (fixed) or to the front of their parent
// (negative z-index); and an inline frame with a page of its own.
void MixedPage(BrowserScene& scene, int copies) {
  SceneNode body = scene.pages[0].Root("html").Add("body").Box(0, 0, 783, 500);
  for (int i = 0; i < copies; ++i) {
    const std::string n = std::to_string(i);
    SceneNode row = body.Add("div").Box(0, 10 * i, 700, 10);
    row.Add("a").Key("link" + n).Id("link" + n).Attr("href", "next.html").Box(0, 0, 10, 10).AddText("Next");
    row.Add("img").Attr("src", "a.png").Attr("usemap", "#m").Box(10, 0, 10, 10);
    row.Add("input").Id("field" + n).Attr("type", "text").Attr("name", "field").Value("text").Box(20, 0, 10, 10);
    row.Add("label").Attr("for", "field" + n).AddText("The name of field " + n);
    row.Add("input").Attr("type", "radio").Attr("name", "choice").Checked(i == 0).Box(30, 0, 10, 10);
    row.Add("input").Attr("type", "checkbox").Attr("name", "tick").Box(40, 0, 10, 10);
    row.Add("textarea").Key("area" + n).Value("A text area's text, longer than a string holds").Box(50, 0, 10, 10);
    row.Add("button").Box(60, 0, 10, 10).AddText("Press");
    SceneNode select = row.Add("select").Box(70, 0, 10, 10);
    select.Add("option").AddText("One");
    select.Add("option").AddText("Two");
    row.Add("label").AddText("A label longer than a string holds").Add("span").Style("position", "relative").Box(80, 0, 5, 5);
    row.Add("table").Box(90, 0, 10, 10).Add("tr").Add("td").Box(90, 0, 5, 5).AddText("cell");
    row.Add("div").Style("position", "fixed").Box(100, 0, 10, 10);
    row.Add("div").Style("position", "absolute").Style("z-index", "-1").Box(110, 0, 10, 10);
  }
  SceneNode frame = body.Add("iframe").Box(0, 300, 400, 150).Style("display", "block");
  SceneDocument inner = frame.ContentDocument();
  inner.Key("inner").Type("html").Url("https://example.com/inner.html");
  inner.Root("html").Add("body").Box(0, 0, 396, 100).Add("a").Attr("href", "more.html").Box(0, 0, 40, 20).AddText("More");
}

TEST(CaptureDeletion, EveryKindOfPageElementGoesWithItsCaptureAndLeavesTheModelUntouched) {
  BrowserScene scene;
  MixedPage(scene, 3);
  BrowserCapture run(scene);
  const std::string first = run.capture.CaptureAndWrite(kBrowserWindow);
  // The capture holds the elements of all three rows and the frame's page.
  EXPECT_EQ(CountOf(first, "<ID>4100:HTML:TEXTAREA:"), 3u);
  EXPECT_EQ(CountOf(first, "<ID>4100:HTML:IFRAME:"), 1u);
  EXPECT_EQ(CountOf(first, Prop("Label", "STRING", "A label longer than a string holds")), 3u);
  EXPECT_EQ(CountOf(first, Prop("Label", "STRING", "The name of field 2")), 1u);
  // A second capture deletes the first one and writes the same document.
  const std::string second = run.capture.CaptureAndWrite(kBrowserWindow);
  EXPECT_EQ(second, first);
  DeleteControlInfo(run.capture.Info());
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 0);
  DeleteControlInfo(run.capture.Info());  // a second delete does nothing
}

// A control command fails the capture halfway through the page: the elements made before
// it were finished (most of them hold nothing), the failing one still holds its node, and
// the rest were never made. The capture is deleted before the export returns.
TEST(CaptureDeletion, ACaptureThatFailedHalfwayIsDeletedWhole) {
  BrowserScene scene;
  MixedPage(scene, 4);
  BrowserCapture run(scene);
  const std::string before = run.capture.CaptureAndWrite(kBrowserWindow);
  const std::string areaId = FindId(before.substr(before.find("<ID>4100:HTML:TEXTAREA:") + 4), "HTML", "TEXTAREA");
  ASSERT_FALSE(areaId.empty()) << before;
  ASSERT_EQ(AddControlCommand(run.capture.Configuration(), Wide(areaId).c_str(), u"ScrollIntoViewSimple", u"", u""), 0);

  EXPECT_EQ(run.capture.Capture(kBrowserWindow), -521);
  EXPECT_EQ(run.capture.Info(), nullptr);
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 0);
  // The command was marked done: the next capture performs nothing and is whole again.
  EXPECT_EQ(run.capture.CaptureAndWrite(kBrowserWindow), before);
}

// A markup write builds a capture whose page elements keep their nodes until it is done (the
// markup is read from the live node), so none of them is marked as holding nothing: deleting
// it destroys every one (the sanitizer build finds a leak otherwise).
TEST(CaptureDeletion, ACaptureBuiltForAMarkupWriteDestroysEveryElement) {
  BrowserScene scene;
  MixedPage(scene, 2);
  BrowserCapture run(scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  const std::string linkId = FindId(all, "HTML", "A");
  ASSERT_FALSE(linkId.empty()) << all;
  DeleteControlInfo(run.capture.Info());

  EXPECT_EQ(HtmlOf(run, linkId), "<A id=\"link0\" href=\"next.html\">Next</A>");
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 0);
}

// 100,000 nested divisions: the top 1,000 positioned (each made an element, to the depth
// bound), the rest plain, and a link at the bottom, made past the bound and dropped at
// once. Deleting the capture reaches every element made, at any depth.
TEST(CaptureDeletion, APageOfAHundredThousandNestedElements) {
  constexpr int kDepth = 100000;
  BrowserScene scene;
  SceneDocument& page = scene.pages[0];
  page.FlatRoot("html").Key("n0");
  page.Flat("body", "n0").Key("n1").Box(0, 0, 783, 500);
  std::string parent = "n1";
  for (int level = 0; level < kDepth; ++level) {
    std::string key = "d" + std::to_string(level);
    SceneNode div = page.Flat("div", parent).Key(key);
    if (level < 1000) div.Style("position", "relative").Box(0, 0, 10, 10);
    parent = key;
  }
  page.Flat("a", parent).Attr("href", "deep.html").Box(0, 0, 5, 5);
  BrowserCapture run(scene);
  std::string first;
  for (int pass = 0; pass < 2; ++pass) {
    const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
    EXPECT_EQ(CountOf(all, "<ID>4100:HTML:DIV:"), 1000u);
    EXPECT_EQ(CountOf(all, "<ID>4100:HTML:A:"), 0u);
    char16_t text[200];
    GetLastCAPError(text, 200);
    EXPECT_EQ(Narrow(text), "Page elements nested deeper than 1000 levels were left out.");
    if (pass == 0) first = all;
    else EXPECT_EQ(all, first);
  }
  DeleteControlInfo(run.capture.Info());
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 0);
}

}  // namespace
}  // namespace tessivane::testing
