// Frames of a page through the exported functions: their document values and blocks, the
// TinyMCE flag, the selection commands and the visibility of what a hidden frame shows.
#include <gtest/gtest.h>

#include <string>

#include "frames/browser_scene.h"
#include "platform/model/model_browser.h"

namespace tessivane::testing {
namespace {

// The page of the first tab holds one inline frame (key "frame", 400 x 200 at 10, 40 with
// a 2-pixel border, laid out as a block) whose document ("inner") has a body with the text
// "Hello World" and a link "More".
struct FrameScene {
  explicit FrameScene(const std::string& innerBodyId = "editor") {
    SceneNode body = scene.SimplePage();
    frame = std::make_unique<SceneNode>(body.Add("iframe").Key("frame").Box(10, 40, 400, 200).Border(2).Style("display", "block"));
    inner = std::make_unique<SceneDocument>(frame->ContentDocument());
    inner->Key("inner").Type("html").Url("https://example.com/inner.html").Title("Inner");
    innerBody = std::make_unique<SceneNode>(inner->Root("html").Add("body").Key("inner-body").Box(0, 0, 396, 100));
    if (!innerBodyId.empty()) innerBody->Id(innerBodyId);
    innerBody->Add("p").Key("inner-p").Box(0, 0, 300, 20).AddText("Hello World", "inner-text");
    innerBody->Add("a").Key("inner-link").Attr("href", "more.html").Box(0, 20, 40, 20).AddText("More");
  }

  BrowserScene scene;
  std::unique_ptr<SceneNode> frame;
  std::unique_ptr<SceneDocument> inner;
  std::unique_ptr<SceneNode> innerBody;
};

// The frame element's object within the whole document.
std::string FrameObject(const std::string& all) {
  size_t start = all.find("<OBJECT><ID>" + FindId(all, "HTML", "IFRAME") + "</ID>");
  return start == std::string::npos ? std::string() : ObjectAt(all, start);
}

TEST(Frames, FrameWritesItsValuesDocumentAndBlocks) {
  FrameScene page;
  BrowserCapture run(page.scene);
  std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  std::string frame = MaskIdentities(FrameObject(all));
  ASSERT_FALSE(frame.empty()) << all;

  EXPECT_EQ(frame.find("<TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                       Prop("Subtype", "STRING", "BrowserControl") +
                       Prop("Supported Control Commands", "STRING", ";Invoke JavaScript;SelectRange", true)),
            std::string("<OBJECT><ID>4100:HTML:IFRAME:#</ID>").size())
      << frame;
  // The frame's rectangle: its box on screen (the page starts at 100, 250).
  EXPECT_NE(frame.find(RectProp("Screen Relative Rectangle", 110, 290, 510, 490)), std::string::npos);

  // After the page element's properties: the frame's own, then its document's. The
  // document lies inside the frame's border; nothing overflows, so no scroll bars.
  std::string own = Prop("Selection Begin Position", "INT", "0", true) +
                    Prop("Selection End Position", "INT", "0", true) + Prop("TinyMCE", "BOOL", "FALSE", true) +
                    Prop("Text", "STRING", "Inner") + Prop("URL", "URL", "https://example.com/inner.html") +
                    Prop("Loaded", "BOOL", "TRUE", true) + Prop("Body Id", "STRING", "editor") +
                    Metrics({396, 100, 0, 0, 396, 100, 396, 196, 0, 0, 396, 196, 396, 196, 0, 0, 396, 196}) +
                    "</PROPERTIES>";
  size_t ownAt = frame.find(own);
  ASSERT_NE(ownAt, std::string::npos) << frame;
  // Its children are the frame document's elements; its blocks list them.
  std::string children = frame.substr(ownAt + own.size());
  EXPECT_EQ(children.rfind("<CHILDREN><OBJECT><ID>4100:HTML:", 0), 0u) << children;
  std::string blocks = children.substr(children.rfind("</CHILDREN>") + 11);
  EXPECT_EQ(blocks, kEmptyResultBlocksHead +
                        "<HTMLDOCUMENT><HTMLELEMENT><NAME>HTML</NAME><REFID></REFID>"
                        "<HTMLELEMENT><NAME>BODY</NAME><REFID></REFID>"
                        "<HTMLELEMENT><NAME>P</NAME><REFID></REFID></HTMLELEMENT>"
                        "<HTMLELEMENT><NAME>A</NAME><REFID>4100:HTML:A:#</REFID></HTMLELEMENT>"
                        "</HTMLELEMENT></HTMLELEMENT></HTMLDOCUMENT>" +
                        kEmptyInvocationBlock + "</OBJECT>");
  // The frame's page elements sit inside its content area (inside the 2-pixel border).
  EXPECT_NE(frame.find(RectProp("Screen Relative Rectangle", 112, 312, 152, 332)), std::string::npos) << frame;
  // The outer page's document block names the frame but none of its page's elements.
  std::string browser = ObjectAt(all, all.find("<OBJECT><ID>" + FindId(all, "XUL", "tabbrowser")));
  std::string outerDocument = browser.substr(browser.rfind("<HTMLDOCUMENT>"));
  EXPECT_EQ(CountOf(outerDocument, "<NAME>IFRAME</NAME>"), 1u);
  EXPECT_EQ(CountOf(outerDocument, "<NAME>P</NAME>"), 1u);
  EXPECT_EQ(CountOf(outerDocument, "<NAME>A</NAME>"), 1u);
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 0);
}

TEST(Frames, TinyMCEBodyIdIsRecognisedInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"TinyMCE", "TRUE"}, {"tinymce", "TRUE"}, {"TINYMCE", "TRUE"}, {"tinymce2", "FALSE"}, {"", "FALSE"}};
  for (const auto& [bodyId, expected] : cases) {
    FrameScene page(bodyId);
    BrowserCapture run(page.scene);
    std::string frame = FrameObject(run.capture.CaptureAndWrite(kBrowserWindow));
    EXPECT_NE(frame.find(Prop("TinyMCE", "BOOL", expected, true)), std::string::npos) << bodyId;
  }
}

TEST(Frames, SelectRangeSelectsRestartsAndIsNotRepeated) {
  FrameScene page;
  BrowserCapture run(page.scene);
  const std::string id = FindId(run.capture.CaptureAndWrite(kBrowserWindow), "HTML", "IFRAME");
  FennixConfiguration* configuration = run.capture.Configuration();
  AddCommand(configuration, id, u"BeginPosition", u"2");
  AddCommand(configuration, id, u"EndPosition", u" 5x");
  AddCommand(configuration, id, u"SelectRange", u"");

  EXPECT_EQ(run.capture.Capture(kBrowserWindow), -521);
  EXPECT_EQ(Commands(configuration, id),
            (std::vector<std::string>{"BeginPosition=2", "EndPosition= 5x", "NoOp="}));
  auto& innerDocument = run.Document("inner").DocumentNode();
  auto selection = innerDocument.DefaultView()->GetSelection();
  ASSERT_TRUE(selection);
  EXPECT_EQ(selection->ToString(), u"llo");
  const auto& events = run.capture.Browser().DispatchedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, u"mouseup");
  EXPECT_TRUE(events[0].mouseEvent);
  EXPECT_EQ(events[0].target, run.nodeKeys.at("inner-body"));

  // The next capture performs nothing and succeeds.
  EXPECT_EQ(run.capture.Capture(kBrowserWindow), 0);
  EXPECT_EQ(run.capture.Browser().DispatchedEvents().size(), 1u);
}

TEST(Frames, SelectRangeEndsDefaultToTheWholeText) {
  FrameScene page;
  BrowserCapture run(page.scene);
  const std::string id = FindId(run.capture.CaptureAndWrite(kBrowserWindow), "HTML", "IFRAME");
  AddCommand(run.capture.Configuration(), id, u"EndPosition", u"99");
  AddCommand(run.capture.Configuration(), id, u"SelectRange", u"");
  EXPECT_EQ(run.capture.Capture(kBrowserWindow), -521);
  EXPECT_EQ(run.Document("inner").DocumentNode().DefaultView()->GetSelection()->ToString(), u"Hello WorldMore");
}

TEST(Frames, EditedDocumentReportsItsSelection) {
  FrameScene page;
  // "Hello World" then the link's "More" then a bold "again": the selection runs from
  // "World" into "again".
  page.innerBody->Add("b").Box(0, 40, 50, 20).AddText("again", "bold-text");
  page.inner->DesignMode(true).Select("inner-text", 6, "bold-text", 2);
  BrowserCapture run(page.scene);
  std::string frame = FrameObject(run.capture.CaptureAndWrite(kBrowserWindow));
  EXPECT_NE(frame.find(Prop("Selection Begin Position", "INT", "6", true) +
                       Prop("Selection End Position", "INT", "17", true)),
            std::string::npos)
      << frame;
}

TEST(Frames, NothingInsideAHiddenFrameIsVisible) {
  for (bool hidden : {false, true}) {
    FrameScene page;
    if (hidden) page.frame->Style("visibility", "hidden");
    BrowserCapture run(page.scene);
    std::string frame = FrameObject(run.capture.CaptureAndWrite(kBrowserWindow));
    ASSERT_FALSE(frame.empty());
    // The frame's own record and its page's link's.
    EXPECT_EQ(CountOf(frame, Prop("Visible", "BOOL", "TRUE")), hidden ? 0u : 2u) << frame;
  }
}

TEST(Frames, InvokeJavaScriptReportsThatScriptsCannotRunAndGoesOn) {
  FrameScene page;
  BrowserCapture run(page.scene);
  const std::string id = FindId(run.capture.CaptureAndWrite(kBrowserWindow), "HTML", "IFRAME");
  AddCommand(run.capture.Configuration(), id, u"Invoke JavaScript", u"document.title");
  std::string frame = FrameObject(run.capture.CaptureAndWrite(kBrowserWindow));
  EXPECT_NE(frame.find(kEmptyInvocationBlock + "</OBJECT>"), std::string::npos);
  EXPECT_NE(LastCaptureError(run.capture.Configuration()).find("scripts cannot run"), std::string::npos);
  EXPECT_EQ(Commands(run.capture.Configuration(), id), std::vector<std::string>{"Invoke JavaScript=document.title"});
}

// Captures of one browser while its page changes: the frame's text comes from its page's
// title element, and a removed frame is no longer captured.
TEST(Frames, LaterCapturesFollowTheTitleAndTheFramesOfTheChangedPage) {
  FrameScene page;
  BrowserCapture run(page.scene);
  platform::model::ModelDocument& inner = run.Document("inner");
  inner.Info().title.reset();
  auto title = inner.DocumentNode().CreateElement(u"title");
  title->SetTextContent(u" First  title ");
  inner.Node(inner.DocumentElement()).AppendChild(*title);
  const std::string text = "<PROP><NAME>Text</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>";

  std::string frame = FrameObject(run.capture.CaptureAndWrite(kBrowserWindow));
  EXPECT_NE(frame.find(text + "First title</VALUE>"), std::string::npos) << frame;
  title->SetTextContent(u"Second");
  frame = FrameObject(run.capture.CaptureAndWrite(kBrowserWindow));
  EXPECT_NE(frame.find(text + "Second</VALUE>"), std::string::npos) << frame;
  title->ParentNode()->RemoveChild(*title);
  frame = FrameObject(run.capture.CaptureAndWrite(kBrowserWindow));
  EXPECT_NE(frame.find(text + "</VALUE>"), std::string::npos) << frame;

  ASSERT_NE(frame.find("https://example.com/inner.html"), std::string::npos);
  run.Node("body").RemoveChild(*run.Node("frame").NodePtr());
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  EXPECT_EQ(all.find(":HTML:IFRAME:"), std::string::npos) << all;
  EXPECT_EQ(all.find("https://example.com/inner.html"), std::string::npos) << all;
}

}  // namespace
}  // namespace tessivane::testing
