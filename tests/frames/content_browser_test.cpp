// The chrome's content browser through the exported functions: its rectangle, its page's
// document values and blocks, focus, the page of the selected tab, and its commands.
#include <gtest/gtest.h>

#include <string>

#include "frames/browser_scene.h"

namespace tessivane::testing {
namespace {

// Captures the scene and answers the browser element written alone (no children).
struct ContentBrowserCapture : BrowserCapture {
  using BrowserCapture::BrowserCapture;

  std::string CaptureBrowser() {
    std::string all = capture.CaptureAndWrite(kBrowserWindow);
    id = FindId(all, "XUL", "tabbrowser");
    EXPECT_FALSE(id.empty()) << all;
    return id.empty() ? std::string() : capture.Write(Wide(id).c_str());
  }

  std::string id;
};

// The document properties of a page and the blocks after them.
std::string DocumentTail(const std::string& xml) {
  size_t start = xml.find("<PROP><NAME>Text</NAME>");
  return start == std::string::npos ? std::string() : xml.substr(start);
}

TEST(ContentBrowser, WritesItsPageAfterItsOwnProperties) {
  BrowserScene scene;
  scene.SimplePage();
  scene.pages[0].ViewportScrollbars(17, 0);
  ContentBrowserCapture run(scene);
  std::string xml = run.CaptureBrowser();

  // Below the tab strip (bottom 230) and the notification stack (bottom 250); the client
  // rectangle leaves out the page's vertical scroll bar. No focus node, but the window is
  // active with the page shown: the browser reports the focus.
  std::string head = "<OBJECT><ID>" + run.id + "</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                     Prop("Subtype", "STRING", "BrowserControl") +
                     Prop("Supported Control Commands", "STRING", ";Invoke JavaScript;Navigate", true) +
                     Prop("Visible", "BOOL", "TRUE") + Prop("Focused", "BOOL", "TRUE") +
                     RectProp("Screen Relative Rectangle", 100, 250, 900, 800) +
                     RectProp("Screen Relative Client Rectangle", 100, 250, 883, 800) +
                     Prop("Tag Name", "STRING", "tabbrowser") + Prop("Tag Id", "STRING", "content");
  EXPECT_EQ(xml.rfind(head, 0), 0u) << xml;

  std::string properties =
      Prop("Text", "STRING", "Order") + Prop("URL", "URL", "https://example.com/1.html") +
      Prop("Loaded", "BOOL", "TRUE", true) + Prop("Body Id", "STRING", "main") +
      // Room kept for a vertical bar, nothing to scroll: visible, disabled, three records.
      Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
      Prop("Vertical Scroll Bar Enabled", "BOOL", "FALSE", true) +
      HiddenRectProp("Vertical Scroll Bar Rectangle", 883, 250, 900, 800) +
      Metrics({783, 300, 0, 0, 783, 300, 783, 550, 0, 0, 783, 550, 800, 550, 0, 0, 800, 550}) + "</PROPERTIES>";
  std::string tail = DocumentTail(xml);
  ASSERT_EQ(tail.rfind(properties, 0), 0u) << tail;
  std::string blocks = MaskIdentities(tail.substr(properties.size()));
  EXPECT_EQ(blocks, kEmptyResultBlocksHead +
                        "<HTMLDOCUMENT><HTMLELEMENT><NAME>HTML</NAME><REFID></REFID>"
                        "<HTMLELEMENT><NAME>BODY</NAME><REFID></REFID>"
                        "<HTMLELEMENT><NAME>P</NAME><REFID></REFID></HTMLELEMENT>"
                        "<HTMLELEMENT><NAME>A</NAME><REFID>4100:HTML:A:#</REFID></HTMLELEMENT>"
                        "</HTMLELEMENT></HTMLELEMENT></HTMLDOCUMENT>" +
                        kEmptyInvocationBlock + "</OBJECT>");
  // The page's link is the browser's child, placed in the page's client area.
  std::string all = MaskIdentities(run.capture.Write());
  std::string browser = ObjectAt(all, all.find("<OBJECT><ID>4100:XUL:tabbrowser:#"));
  EXPECT_NE(browser.find("<CHILDREN><OBJECT><ID>4100:HTML:A:#</ID>"), std::string::npos) << browser;
  EXPECT_NE(browser.find(RectProp("Screen Relative Rectangle", 108, 280, 148, 300)), std::string::npos);
  // Post-processing dropped the document, its nodes and every other browser object.
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 0);
}

TEST(ContentBrowser, EmptyDocumentStillWritesEveryBlock) {
  BrowserScene scene;  // the page has no element at all
  ContentBrowserCapture run(scene);
  std::string tail = DocumentTail(run.CaptureBrowser());
  std::string expected = Prop("Text", "STRING", "") + Prop("URL", "URL", "https://example.com/1.html") +
                         Prop("Loaded", "BOOL", "TRUE", true) + Prop("Body Id", "STRING", "") +
                         Metrics({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 800, 550, 0, 0, 800, 550}) +
                         "</PROPERTIES>" + kEmptyResultBlocksHead + "<HTMLDOCUMENT></HTMLDOCUMENT>" +
                         kEmptyInvocationBlock + "</OBJECT>";
  EXPECT_EQ(tail, expected);
}

TEST(ContentBrowser, NewTabPageReadsAsBlank) {
  for (const char* type : {"html", "xul"}) {
    BrowserScene scene;
    scene.pages[0].Type(type).Url("about:newtab");
    scene.pages[0].Root(std::string(type) == "html" ? "html" : "window").Id("newtab-window").Box(0, 0, 800, 550);
    ContentBrowserCapture run(scene);
    std::string tail = DocumentTail(run.CaptureBrowser());
    EXPECT_EQ(tail.rfind(Prop("Text", "STRING", "") + Prop("URL", "URL", "about:blank"), 0), 0u) << type << tail;
  }
}

TEST(ContentBrowser, PageOfTheSelectedTabIsCaptured) {
  BrowserScene scene(3, 1, 40);
  scene.SimplePage(0, "first");
  scene.SimplePage(1, "second");
  ContentBrowserCapture run(scene);
  std::string xml = run.CaptureBrowser();
  EXPECT_NE(xml.find(Prop("URL", "URL", "https://example.com/2.html")), std::string::npos) << xml;
  EXPECT_NE(xml.find(Prop("Body Id", "STRING", "second")), std::string::npos);
  // The second panel's notification stack is cut off: 230 + 40.
  EXPECT_NE(xml.find(RectProp("Screen Relative Rectangle", 100, 270, 900, 800)), std::string::npos);
}

// The tab-modal prompt walked is the one of the panel that the panel container's
// "selectedIndex" names, converted as the C library converts a decimal integer: white space
// and a sign may lead, a negative index names no panel, text without digits the first.
// Only the selected tab's panel has a box, so a wrong panel shows no prompt.
TEST(ContentBrowser, PromptOfThePanelNamedBySelectedIndex) {
  struct Case {
    int selected;
    const char16_t* index;
    const char* prompt;  // the prompt's label captured, or none
  } cases[] = {
      {1, u"1", "second"}, {1, u" 1", "second"}, {1, u"+1", "second"}, {1, u"1st", "second"},
      {0, u"x", "first"},  {0, u"", "first"},    {0, u"-0", "first"},   {0, u"-1", nullptr},
      {0, u"4294967296", nullptr},
  };
  for (const Case& c : cases) {
    BrowserScene scene(2, c.selected);
    scene.SimplePage(0, "first");
    scene.SimplePage(1, "second");
    const char* labels[] = {"first", "second"};
    for (int tab = 0; tab < 2; ++tab) {
      scene.stacks[tab].Add("xul:tabmodalprompt").Box(200, 200, 300, 100)
          .Add("xul:label").Attr("value", std::string("prompt of ") + labels[tab]).Box(210, 210, 50, 10);
    }
    BrowserCapture run(scene);
    run.Node("tabpanels").SetAttribute(u"selectedIndex", c.index);
    std::string xml = run.capture.CaptureAndWrite(kBrowserWindow);
    const std::string trace(c.index, c.index + std::char_traits<char16_t>::length(c.index));
    for (const char* label : labels) {
      const bool expected = c.prompt && std::string(c.prompt) == label;
      EXPECT_EQ(CountOf(xml, Prop("Text", "STRING", std::string("prompt of ") + label)), expected ? 1u : 0u)
          << "selectedIndex \"" << trace << "\"";
    }
  }
}

TEST(ContentBrowser, FocusFollowsTheKeyboardAndTheActiveWindow) {
  struct Case {
    const char* name;
    int64_t threadFocus;
    int64_t threadActive;
    bool pageFocused;  // the focus manager's focused window is the page's
    bool focused;
  };
  const Case cases[] = {
      {"keyboard in the page", kBrowserWindow, kBrowserWindow, true, true},
      // Nothing of the browser window has the keyboard, so there is no focus node; the
      // browser window is still the active one.
      {"keyboard in another window, browser window active", kOtherWindow, kBrowserWindow, true, true},
      {"active window without a focus node", kBrowserWindow, kBrowserWindow, false, true},
      {"another window active", kOtherWindow, kOtherWindow, false, false},
  };
  for (const Case& c : cases) {
    BrowserScene scene(1, 0, 20, c.threadFocus, c.threadActive);
    scene.SimplePage();
    if (c.pageFocused) scene.builder.FocusDocument("page-1");
    ContentBrowserCapture run(scene);
    std::string xml = run.CaptureBrowser();
    EXPECT_EQ(CountOf(xml, Prop("Focused", "BOOL", "TRUE")), c.focused ? 1u : 0u) << c.name << "\n" << xml;
  }
}

TEST(ContentBrowser, PointOfInterestNamesTheElementUnderIt) {
  BrowserScene scene;
  scene.SimplePage();
  ContentBrowserCapture run(scene);
  // Inside the link, which lies at (108, 280) to (148, 300) on screen.
  ASSERT_EQ(SetPointOfInterest(run.capture.Configuration(), 120, 290), 0);
  std::string xml = MaskIdentities(run.CaptureBrowser());
  EXPECT_NE(xml.find("<POINTRESULTS><POINTRESULT>4100:HTML:A:#</POINTRESULT></POINTRESULTS>"), std::string::npos)
      << xml;
}

TEST(ContentBrowser, NavigateLoadsTheLocationAndRestartsTheCapture) {
  BrowserScene scene;
  scene.SimplePage();
  ContentBrowserCapture run(scene);
  run.CaptureBrowser();
  FennixConfiguration* configuration = run.capture.Configuration();
  AddCommand(configuration, run.id, u"Navigate", u"https://example.net/next.html");

  EXPECT_EQ(run.capture.Capture(kBrowserWindow), -521);
  EXPECT_EQ(Commands(configuration, run.id), std::vector<std::string>{"NoOp="});
  // The second capture performs nothing and shows the new page.
  std::string xml = run.CaptureBrowser();
  EXPECT_NE(xml.find(Prop("URL", "URL", "https://example.net/next.html")), std::string::npos) << xml;
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 0);
}

TEST(ContentBrowser, NavigateWithoutLocationFails) {
  BrowserScene scene;
  scene.SimplePage();
  ContentBrowserCapture run(scene);
  run.CaptureBrowser();
  AddCommand(run.capture.Configuration(), run.id, u"Navigate", u"");
  EXPECT_EQ(run.capture.Capture(kBrowserWindow), -337);
  EXPECT_EQ(Commands(run.capture.Configuration(), run.id), std::vector<std::string>{"Navigate="});
}

TEST(ContentBrowser, InvokeJavaScriptReportsThatScriptsCannotRunAndGoesOn) {
  BrowserScene scene;
  scene.SimplePage();
  ContentBrowserCapture run(scene);
  run.CaptureBrowser();
  AddCommand(run.capture.Configuration(), run.id, u"Invoke JavaScript", u"1+1");
  std::string xml = run.CaptureBrowser();
  EXPECT_NE(xml.find(kEmptyInvocationBlock + "</OBJECT>"), std::string::npos) << xml;
  EXPECT_NE(LastCaptureError(run.capture.Configuration()).find("scripts cannot run"), std::string::npos);
  EXPECT_EQ(Commands(run.capture.Configuration(), run.id), std::vector<std::string>{"Invoke JavaScript=1+1"});
}

TEST(ContentBrowser, HtmlOfTheBrowserIsItsPageMarkup) {
  BrowserScene scene;
  scene.pages[0].Root("html").Attr("lang", "en\"x").Add("body").Id("main").AddText("Hi");
  ContentBrowserCapture run(scene);
  run.CaptureBrowser();
  EXPECT_EQ(HtmlOf(run, run.id), "<html><HTML lang=\"en&quot;x\"><body id=\"main\">Hi</body></HTML></html>");
}

// A capture for WriteControlHTML keeps its page nodes (the markup is read from the live
// node), so its links, images and inputs are never marked inert: deleting them still frees
// and releases what they hold (the sanitizer build checks).
TEST(ContentBrowser, HtmlOfAPageLinkIsItsLiveMarkup) {
  BrowserScene scene;
  SceneNode body = scene.pages[0].Root("html").Add("body").Id("main");
  body.Add("a").Id("go").Attr("href", "next.html").Attr("title", "a&b").AddText("Read on").Box(10, 10, 40, 20);
  body.Add("img").Attr("src", "plan.png").Attr("usemap", "#rooms").Box(10, 40, 40, 20);
  body.Add("input").Attr("type", "text").Attr("name", "field").Value("text").Box(10, 70, 40, 20);
  ContentBrowserCapture run(scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  const std::string id = FindId(all, "HTML", "A");
  ASSERT_FALSE(id.empty()) << all;
  EXPECT_EQ(HtmlOf(run, id), "<A id=\"go\" href=\"next.html\" title=\"a&amp;b\">Read on</A>");
}

}  // namespace
}  // namespace tessivane::testing
