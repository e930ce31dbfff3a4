// Frames whose shell shows a document that contains them: the model refuses to be built
// so, and the module's capture still ends should a backend present such a cycle.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "frames/browser_scene.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_shell.h"

namespace tessivane::testing {
namespace {

using platform::model::DocShellIndex;
using platform::model::DocumentIndex;

// The page holds an inline frame ("frame") showing "inner", which holds a frame ("deep")
// showing "innermost"; each document has a link.
struct NestedFrames {
  NestedFrames() {
    SceneNode body = scene.SimplePage();
    SceneNode frame = body.Add("iframe").Key("frame").Box(10, 40, 400, 200).Style("display", "block");
    SceneDocument inner = frame.ContentDocument().Key("inner").Type("html").Url("https://example.com/inner.html");
    SceneNode innerBody = inner.Root("html").Add("body").Box(0, 0, 396, 196);
    innerBody.Add("a").Attr("href", "a.html").Box(0, 0, 40, 20).AddText("A");
    SceneNode deep = innerBody.Add("iframe").Key("deep").Box(0, 30, 200, 100).Style("display", "block");
    SceneDocument innermost = deep.ContentDocument().Key("innermost").Type("html").Url("https://example.com/b.html");
    innermost.Root("html").Add("body").Box(0, 0, 196, 96).Add("a").Attr("href", "b.html").Box(0, 0, 40, 20).AddText("B");
  }
  BrowserScene scene;
};

DocShellIndex ShellShowing(const platform::model::BrowserData& data, DocumentIndex document) {
  for (DocShellIndex s = 0; s < data.docShells.size(); ++s) {
    if (data.docShells[s].document == document) return s;
  }
  return platform::model::kNone;
}

TEST(FrameCycles, TheModelRefusesAFrameShowingADocumentThatContainsIt) {
  struct Case {
    const char* frameKey;   // the frame whose shell is redirected
    const char* shownKey;   // to this document
    std::string message;
  };
  const Case cases[] = {
      {"deep", "page-1", "shows document 1, which contains the frame's document (frames would nest without end)"},
      {"deep", "inner", "shows document 2, the frame's own document (frames would nest without end)"},
      {"frame", "page-1", "shows document 1, the frame's own document (frames would nest without end)"},
  };
  for (const Case& c : cases) {
    NestedFrames frames;
    platform::model::Scene built = frames.scene.builder.Build();
    const auto frame = built.NodeByKey(c.frameKey);
    const DocShellIndex shell = built.browser.documents[frame.document].nodes[frame.node].docShell;
    ASSERT_NE(shell, platform::model::kNone);
    built.browser.docShells[shell].document = built.DocumentByKey(c.shownKey);
    const std::string where = "document " + std::to_string(frame.document) + " node " + std::to_string(frame.node) +
                              ": its document shell " + std::to_string(shell) + " ";
    try {
      platform::model::ModelBrowser browser(std::move(built.browser));
      ADD_FAILURE() << "accepted " << c.frameKey << " -> " << c.shownKey;
    } catch (const std::invalid_argument& refused) {
      EXPECT_EQ(refused.what(), where + c.message) << c.frameKey << " -> " << c.shownKey;
    }
  }
  // Two frames showing documents side by side, neither inside the other, stay accepted.
  NestedFrames frames;
  platform::model::Scene built = frames.scene.builder.Build();
  EXPECT_EQ(platform::model::Validate(built.browser), std::nullopt);
}

// A backend that presents the cycle anyway: the innermost frame's shell is turned to the
// page itself after the model was built and validated.
TEST(FrameCycles, TheCaptureEndsWhenABackendPresentsACycle) {
  NestedFrames frames;
  platform::model::Scene built = frames.scene.builder.Build();
  const DocumentIndex page = built.DocumentByKey("page-1");
  const DocShellIndex deepShell = ShellShowing(built.browser, built.DocumentByKey("innermost"));
  BrowserCapture run(std::move(built));
  run.capture.Browser().DocShell(deepShell).data.document = page;

  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  ASSERT_FALSE(all.empty());
  // The page is captured once, the inner document once; the frame that would show the
  // page again shows nothing.
  EXPECT_EQ(CountOf(all, Prop("URL", "URL", "https://example.com/1.html")), 1u) << all;
  EXPECT_EQ(CountOf(all, Prop("URL", "URL", "https://example.com/inner.html")), 1u);
  EXPECT_EQ(CountOf(all, "<TYPE>HTMLLink</TYPE>"), 2u) << all;
  EXPECT_EQ(CountOf(all, "<TYPE>Window</TYPE>"), 4u);  // the window, the browser and both frames
  char16_t text[200];
  GetLastCAPError(text, 200);
  EXPECT_EQ(Narrow(text), "A frame showing a document that contains it was left empty.");
}

// Frames nested 70 deep: the 64 outer ones show their documents, the 65th is captured
// without its document, and the capture says so.
TEST(FrameCycles, FramesNestedPastTheBoundAreLeftEmpty) {
  BrowserScene scene;
  SceneNode body = scene.SimplePage();
  for (int level = 1; level <= 70; ++level) {
    SceneNode frame = body.Add("iframe").Box(0, 40, 400, 200).Style("display", "block");
    SceneDocument document = frame.ContentDocument().Type("html").Url("https://example.com/" + std::to_string(level));
    body = document.Root("html").Add("body").Box(0, 0, 396, 196);
  }
  BrowserCapture run(scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  EXPECT_EQ(CountOf(all, "<ID>4100:HTML:IFRAME:"), 65u);
  EXPECT_EQ(CountOf(all, "https://example.com/64</VALUE>"), 1u);
  EXPECT_EQ(CountOf(all, "https://example.com/65</VALUE>"), 0u);
  char16_t text[200];
  GetLastCAPError(text, 200);
  EXPECT_EQ(Narrow(text), "Frames nested deeper than 64 levels were left empty.");
}

}  // namespace
}  // namespace tessivane::testing
