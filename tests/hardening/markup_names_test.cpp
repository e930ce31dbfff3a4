// WriteControlHTML of a page element and of a browser: attribute names that markup cannot
// carry (quotes, "<", ">", white space, "/", "=", "&") are left out; the others are kept
// in the element's order.
#include <gtest/gtest.h>

#include <string>

#include "frames/browser_scene.h"

namespace tessivane::testing {
namespace {

// Attributes whose names no markup reader would take as one attribute; each is left out.
const char* const kUnwritableNames[] = {"a\"b", "s'q", "x<y", "p>q", "sp ace", "tab\tname", "line\nfeed",
                                        "c=d", "sl/ash", "am&p"};

SceneNode WithNames(SceneNode node) {
  node.Attr("first", "1");
  for (const char* name : kUnwritableNames) node.Attr(name, "bad");
  return node.Attr("data-x:y", "a\"<b>");
}

TEST(MarkupNames, AttributeNamesMarkupCannotCarryAreLeftOut) {
  {  // a page element: its own markup
    BrowserScene scene;
    SceneNode body = scene.pages[0].Root("html").Add("body").Box(0, 0, 783, 300);
    WithNames(body.Add("a")).Attr("href", "next.html").Box(8, 8, 40, 20).AddText("Go");
    BrowserCapture run(scene);
    const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
    const std::string link = FindId(all, "HTML", "A");
    ASSERT_FALSE(link.empty()) << all;
    EXPECT_EQ(HtmlOf(run, link), "<A first=\"1\" data-x:y=\"a&quot;&lt;b&gt;\" href=\"next.html\">Go</A>");
  }
  {  // a browser: the markup of its document's root element
    BrowserScene scene;
    WithNames(scene.pages[0].Root("html")).Add("body").Id("main").AddText("Hi");
    BrowserCapture run(scene);
    const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
    const std::string browser = FindId(all, "XUL", "tabbrowser");
    ASSERT_FALSE(browser.empty()) << all;
    EXPECT_EQ(HtmlOf(run, browser),
              "<html><HTML first=\"1\" data-x:y=\"a&quot;&lt;b&gt;\"><body id=\"main\">Hi</body></HTML></html>");
  }
}

}  // namespace
}  // namespace tessivane::testing
