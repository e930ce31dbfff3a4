// Captures of real pages in a real headless Firefox, checked against what the same browser
// reports through its own APIs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <json/writer.h>

#include "live_session.h"
#include "page_server.h"
#include "platform/model/scene_loader.h"
#include "support/xml_text.h"

namespace tessivane::test {
namespace {

// Objects with a full element path of the page itself (frame "") or of the frame with
// this id.
std::vector<const CapturedObject*> PageObjects(const std::vector<CapturedObject>& objects, const std::string& frame) {
  std::vector<const CapturedObject*> result;
  for (const CapturedObject& object : objects) {
    if (object.Prop("Full Element Path").empty() || object.Prop("Screen Relative Rectangle").empty()) continue;
    std::string in;
    for (const std::string& tag : object.ancestorTags) {
      if (tag.rfind("IFRAME#", 0) == 0 || tag.rfind("FRAME#", 0) == 0) in = tag.substr(tag.find('#') + 1);
    }
    if (in == frame) result.push_back(&object);
  }
  return result;
}

// What the browser says of the elements that these paths find in a document (the page, or
// the document of the frame with this id): tag, screen rectangle, and whether it shows.
// `screen`: where the document's viewport starts on the screen, when not its own
// mozInnerScreenX/Y.
Json::Value BrowserFacts(LiveSession& session, const std::vector<const CapturedObject*>& objects,
                         const std::string& frameId = "", const Json::Value& screen = Json::Value()) {
  Json::Value paths(Json::arrayValue);
  for (const CapturedObject* object : objects) paths.append(object->Prop("Full Element Path"));
  Json::Value arguments(Json::arrayValue);
  arguments.append(paths);
  arguments.append(frameId);
  arguments.append(screen);
  return session.Page(R"JS(
    const frame = arguments[1] ? document.getElementById(arguments[1]) : null;
    const doc = frame ? frame.contentDocument : document;
    const win = doc.defaultView;
    return arguments[0].map((path) => {
      const node = doc.evaluate(path, doc, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
      if (!node) return null;
      const r = node.getBoundingClientRect();
      const [x, y] = arguments[2] || [win.mozInnerScreenX, win.mozInnerScreenY];
      let shown = node.getClientRects().length > 0;
      for (let e = node; e && shown; e = e.parentElement) {
        if (win.getComputedStyle(e).visibility !== "visible") shown = false;
      }
      return {tag: node.tagName, rect: [x + r.left, y + r.top, x + r.right, y + r.bottom], shown,
              id: node.id};
    });
  )JS", arguments);
}

std::vector<double> Numbers(const std::string& commaSeparated) {
  std::vector<double> numbers;
  std::stringstream text(commaSeparated);
  std::string part;
  while (std::getline(text, part, ',')) numbers.push_back(std::stod(part));
  return numbers;
}

// Every captured element is the node its full element path finds, at the rectangle the
// browser reports (to the pixel the module rounds to).
void ExpectMatchesBrowser(const std::vector<const CapturedObject*>& objects, const Json::Value& facts,
                          std::set<std::string>& idsSeen) {
  ASSERT_EQ(facts.size(), objects.size());
  for (Json::ArrayIndex i = 0; i < facts.size(); ++i) {
    const CapturedObject& object = *objects[i];
    SCOPED_TRACE(object.Prop("Full Element Path"));
    const Json::Value& fact = facts[i];
    ASSERT_TRUE(fact.isObject()) << "document.evaluate finds no node";
    EXPECT_EQ(fact["tag"].asString(), object.Prop("Tag Name"));
    std::vector<double> captured = Numbers(object.Prop("Screen Relative Rectangle"));
    ASSERT_EQ(captured.size(), 4u);
    // The module rounds to whole pixels, and a scrolled page's fractional scroll position
    // (the model keeps whole pixels, as scrollX/scrollY did) adds at most one more rounding.
    for (Json::ArrayIndex k = 0; k < 4; ++k) EXPECT_NEAR(captured[k], fact["rect"][k].asDouble(), 1.5) << "side " << k;
    // "Visible" is written only for elements that show.
    EXPECT_EQ(object.Prop("Visible") == "TRUE", fact["shown"].asBool()) << fact["id"].asString();
    idsSeen.insert(fact["id"].asString());
  }
}

const CapturedObject* FindByTagId(const std::vector<CapturedObject>& objects, const std::string& tagId) {
  for (const CapturedObject& object : objects) {
    if (object.Prop("Tag Id") == tagId) return &object;
  }
  return nullptr;
}

const CapturedObject* FindByType(const std::vector<CapturedObject>& objects, const std::string& type) {
  for (const CapturedObject& object : objects) {
    if (object.type == type) return &object;
  }
  return nullptr;
}

TEST(LiveCapture, ElementsMatchWhatTheBrowserReports) {
  LiveSession session;
  session.Load("page.html");
  const std::string xml = session.Capture();
  std::vector<CapturedObject> objects = ParseObjects(xml);

  std::set<std::string> seen;
  std::vector<const CapturedObject*> page = PageObjects(objects, "");
  ExpectMatchesBrowser(page, BrowserFacts(session, page), seen);
  std::vector<const CapturedObject*> framed = PageObjects(objects, "frame");
  ExpectMatchesBrowser(framed, BrowserFacts(session, framed, "frame"), seen);
  // Form controls, selects, the table, the scrolling division, positioned elements, the
  // wrapped link, the frame and what is inside it were all among them.
  for (const char* id : {"name", "secret", "agree", "r2", "color", "sizes", "notes", "send", "wrapped",
                         "frame", "inner-input", "far-link"}) {
    EXPECT_TRUE(seen.count(id)) << id << " was not captured\n" << xml.substr(0, 4000);
  }
  // Elements that do not show (display none, visibility hidden) were checked as well.
  EXPECT_TRUE(seen.count("gone-link"));
  EXPECT_TRUE(seen.count("invisible-link"));

  // The live values of the controls.
  EXPECT_EQ(FindByTagId(objects, "name")->Prop("Text"), "Ada");
  EXPECT_EQ(FindByTagId(objects, "color")->Prop("Text"), "Green");
}

TEST(LiveCapture, TabStripUrlBarAndContentBrowser) {
  LiveSession session;
  session.Load("page.html");
  std::vector<CapturedObject> objects = ParseObjects(session.Capture());
  Json::Value facts = session.Page("return [document.title, location.href];");

  const CapturedObject* window = FindByType(objects, "Window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Prop("Tag Name"), "window");
  const CapturedObject* tabBar = FindByType(objects, "TabBar");
  ASSERT_NE(tabBar, nullptr);
  const CapturedObject* tab = FindByType(objects, "TabItem");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Prop("Text"), facts[0].asString());
  const CapturedObject* url = FindByType(objects, "NavigationField");
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->Prop("Text"), facts[1].asString());
  EXPECT_EQ(url->Prop("Tag Id"), "urlbar");
  for (const char* button : {"back-button", "forward-button", "reload-button"}) {
    EXPECT_NE(FindByTagId(objects, button), nullptr) << button;
  }
  const CapturedObject* content = FindByTagId(objects, "content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->Prop("Tag Name"), "tabbrowser");
}

TEST(LiveCapture, FramesetFramesCaptureTheirDocuments) {
  LiveSession session;
  session.Load("frameset.html");
  std::vector<CapturedObject> objects = ParseObjects(session.Capture());
  for (const char* frame : {"left", "right"}) {
    SCOPED_TRACE(frame);
    std::vector<const CapturedObject*> inside = PageObjects(objects, frame);
    std::set<std::string> seen;
    ExpectMatchesBrowser(inside, BrowserFacts(session, inside, frame), seen);
    EXPECT_TRUE(seen.count("inner-input"));
  }
}

// A page script (run by Marionette, which the policy does not bind) that answers whether the
// page's policy blocks an inline script element.
constexpr const char* kInlineScriptBlocked =
    "const s = document.createElement('script'); s.textContent = 'window.inlineRan = true;';"
    "document.body.append(s); s.remove(); return window.inlineRan !== true;";

std::string ControlId(const std::vector<CapturedObject>& objects, const std::string& tagId) {
  const CapturedObject* object = FindByTagId(objects, tagId);
  return object ? object->id : std::string();
}

// A page whose iframe shows a page of another site (another loopback address): its document
// is collected inside the frame, and every element in it is where the browser shows it,
// counted from inside the frame element's border in the outer page.
TEST(LiveCapture, FramesOfAnotherOriginCaptureTheirDocuments) {
  // The outer page (127.0.0.1) holds a frame of 127.0.0.2, which holds one of 127.0.0.3.
  PageServer leaf("127.0.0.3", {{"/leaf.html",
                                 "<!DOCTYPE html><html><head><title>Leaf</title></head><body>"
                                 "<a id=\"leaf-link\" href=\"#y\" style=\"margin-left: 25px\">deep</a></body></html>"}});
  ASSERT_TRUE(leaf.Listening());
  PageServer inner("127.0.0.2", {{"/inner.html",
                                  "<!DOCTYPE html><html><head><title>Remote</title></head><body style=\"margin: 12px\">"
                                  "<p id=\"inner-text\">Inside the frame</p><input id=\"inner-input\" value=\"remote\">"
                                  "<div style=\"margin-left: 40px\"><a id=\"remote-link\" href=\"#x\">link</a></div>"
                                  "<iframe id=\"leaf\" src=\"" + leaf.Origin() + "/leaf.html\" width=\"200\" height=\"60\" "
                                  "style=\"border: 3px solid red\"></iframe></body></html>"}});
  ASSERT_TRUE(inner.Listening());
  PageServer outer("127.0.0.1", {{"/outer.html",
                                  "<!DOCTYPE html><html><head><title>Outer</title></head><body>"
                                  "<p id=\"outer-text\">Outer page</p><input id=\"outer-input\">"
                                  "<iframe id=\"remote\" src=\"" + inner.Origin() + "/inner.html\" width=\"320\" "
                                  "height=\"260\" style=\"margin-left: 30px; border: 5px solid black; padding: 4px 6px\">"
                                  "</iframe></body></html>"}});
  ASSERT_TRUE(outer.Listening());
  LiveSession session;
  session.LoadUrl(outer.Origin() + "/outer.html");
  EXPECT_TRUE(session.Snapshot().notes.empty()) << session.Snapshot().notes[0];
  std::vector<CapturedObject> objects = ParseObjects(session.Capture());

  // The frame's content box on the screen (inside its borders and padding), from the outer
  // page alone.
  Json::Value screen = session.Page(R"JS(
    const frame = document.getElementById("remote");
    const r = frame.getBoundingClientRect();
    const style = getComputedStyle(frame);
    return [mozInnerScreenX + r.left + frame.clientLeft + parseFloat(style.paddingLeft),
            mozInnerScreenY + r.top + frame.clientTop + parseFloat(style.paddingTop)];
  )JS");
  std::vector<const CapturedObject*> framed = PageObjects(objects, "remote");
  gecko::MarionetteClient& client = session.Client();
  client.SwitchToFrame(0);
  Json::Value facts = BrowserFacts(session, framed, "", screen);
  Json::Value arguments(Json::arrayValue);
  arguments.append(screen);
  Json::Value leafScreen = session.Page(R"JS(
    const frame = document.getElementById("leaf");
    const r = frame.getBoundingClientRect();
    return [arguments[0][0] + r.left + frame.clientLeft, arguments[0][1] + r.top + frame.clientTop];
  )JS", arguments);
  std::vector<const CapturedObject*> deep = PageObjects(objects, "leaf");
  client.SwitchToFrame(0);
  Json::Value deepFacts = BrowserFacts(session, deep, "", leafScreen);
  client.SwitchToTopFrame();
  std::set<std::string> seen;
  ExpectMatchesBrowser(framed, facts, seen);
  ExpectMatchesBrowser(deep, deepFacts, seen);
  for (const char* id : {"inner-input", "remote-link", "leaf", "leaf-link"}) EXPECT_TRUE(seen.count(id)) << id;
  std::vector<const CapturedObject*> page = PageObjects(objects, "");
  ExpectMatchesBrowser(page, BrowserFacts(session, page), seen);
  EXPECT_TRUE(seen.count("remote"));
  EXPECT_EQ(FindByTagId(objects, "inner-input")->Prop("Text"), "remote");

  // Operations reach into the frame as well: a text range selected in its document.
  std::u16string frameId = platform::Utf8ToUtf16(ControlId(objects, "remote"));
  ASSERT_EQ(AddControlCommand(session.Configuration(), frameId.c_str(), u"BeginPosition", u"", u"2"), 0);
  ASSERT_EQ(AddControlCommand(session.Configuration(), frameId.c_str(), u"EndPosition", u"", u"6"), 0);
  ASSERT_EQ(AddControlCommand(session.Configuration(), frameId.c_str(), u"SelectRange", u"", u""), 0);
  EXPECT_EQ(session.CaptureOnce(), -521);
  EXPECT_FALSE(session.Host().Failure().has_value()) << session.Host().Failure()->what();
  client.SwitchToFrame(0);
  EXPECT_EQ(session.Page("return getSelection().toString();").asString(), "side");
  client.SwitchToTopFrame();
}

TEST(LiveCapture, QueriesAndInvokeJavaScriptRunInTheRealPage) {
  LiveSession session;
  session.Load("page.html");
  ASSERT_EQ(AddQuery(session.Configuration(), u"count(//input)"), 0);
  ASSERT_EQ(AddQuery(session.Configuration(), u"//select[@id='color']"), 0);
  std::vector<CapturedObject> objects = ParseObjects(session.Capture());
  std::string browserId = ControlId(objects, "content");
  ASSERT_FALSE(browserId.empty());

  ASSERT_EQ(AddControlCommand(session.Configuration(), platform::Utf8ToUtf16(browserId).c_str(),
                              u"Invoke JavaScript", u"", u"document.getElementById('heading').textContent = 'Changed'; document.title"),
            0);
  const std::string xml = session.Capture();
  int inputs = session.Page("return document.getElementsByTagName('input').length;").asInt();
  EXPECT_NE(xml.find("<QUERYRESULT><QUERY>count(//input)</QUERY><RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE>"
                     "<TYPE>INT</TYPE><VALUE>" + std::to_string(inputs) + "</VALUE></RESULTVALUE></RESULT></QUERYRESULT>"),
            std::string::npos)
      << xml.substr(0, 3000);
  EXPECT_NE(xml.find("<QUERYRESULT><QUERY>//select[@id=&apos;color&apos;]</QUERY><RESULT><RESULTTYPE>ARRAY"
                     "</RESULTTYPE><RESULTVALUE><RESULT><RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>&lt;SELECT "
                     "id=&quot;color&quot;&gt;&lt;option&gt;Red&lt;/option&gt;&lt;option selected=&quot;&quot;&gt;"
                     "Green&lt;/option&gt;&lt;option&gt;Blue&lt;/option&gt;&lt;/SELECT&gt;</RESULTVALUE>"),
            std::string::npos)
      << xml.substr(0, 3000);
  EXPECT_NE(xml.find("<JAVASCRIPTINVOCATIONRESULT><ID>" + browserId +
                     "</ID><TYPE>STRING</TYPE><VALUE>Live page</VALUE></JAVASCRIPTINVOCATIONRESULT>"),
            std::string::npos)
      << xml.substr(0, 3000);
  // The script ran in the real page.
  EXPECT_EQ(session.Page("return document.getElementById('heading').textContent;").asString(), "Changed");
  EXPECT_FALSE(session.Host().Failure().has_value());
}

// Occurrences of `part` in `text`.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Pages that forbid inline scripts (by a header or a meta element), a page that replaces the
// DOM methods the evaluator and the wrapper look for, and that page in a frame of a page
// that forbids inline scripts: the queries answer from the real DOM of every document, and
// "Invoke JavaScript" runs, changes the page and sees the globals of its own document.
TEST(LiveCapture, QueriesAndInvokeJavaScriptRunWhateverThePageForbidsOrReplaces) {
  const std::string body = "<h1 id=\"heading\">Title</h1><input id=\"a\"><input id=\"b\">";
  const std::string noScripts = "script-src 'none'";
  PageServer server(
      "127.0.0.1",
      {{"/header.html", "<!DOCTYPE html><html><head><title>Header policy</title></head><body>" + body + "</body></html>"},
       {"/meta.html", "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Security-Policy\" content=\"" +
                          noScripts + "\"><title>Meta policy</title></head><body>" + body + "</body></html>"},
       {"/overrides.html",
        "<!DOCTYPE html><html><head><title>Overrides</title><script>var pageAnswer = 'from the page';"
        "document.getElementById = () => null;"
        "Document.prototype.evaluate = document.evaluate = () => { throw new Error('no XPath here'); };"
        "</script></head><body>" + body + "</body></html>"},
       {"/framed.html", "<!DOCTYPE html><html><head><title>Framed</title></head><body><h1>Title</h1>"
                        "<iframe id=\"inner\" src=\"/overrides.html\"></iframe></body></html>"}},
      {{"/header.html", "Content-Security-Policy: " + noScripts + "\r\n"},
       {"/framed.html", "Content-Security-Policy: " + noScripts + "\r\n"}});
  ASSERT_TRUE(server.Listening());
  constexpr const char* kTouchBody = "document.getElementById('heading').parentNode.dataset.touched = 'yes'; document.title";
  struct Case {
    const char* path;
    const char* pageCheck;  // true when the page forbids or replaces what it should
    const char* target;     // the tag id of the control the script is for
    const char* script;
    const char* answer;
    size_t documents;       // each answers the queries
  };
  const Case cases[] = {
      {"/header.html", kInlineScriptBlocked, "content", kTouchBody, "Header policy", 1},
      {"/meta.html", kInlineScriptBlocked, "content", kTouchBody, "Meta policy", 1},
      {"/overrides.html", "return document.getElementById('heading') === null;", "content", "pageAnswer",
       "from the page", 1},
      {"/framed.html", kInlineScriptBlocked, "inner", "pageAnswer", "from the page", 2},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.path);
    LiveSession session;
    session.LoadUrl(server.Origin() + each.path);
    ASSERT_TRUE(session.Page(each.pageCheck).asBool());
    ASSERT_EQ(AddQuery(session.Configuration(), u"count(//input)"), 0);
    ASSERT_EQ(AddQuery(session.Configuration(), u"string(//h1)"), 0);
    ASSERT_EQ(AddQuery(session.Configuration(), u"//h1"), 0);
    const std::string targetId = ControlId(ParseObjects(session.Capture()), each.target);
    ASSERT_FALSE(targetId.empty());
    ASSERT_EQ(AddControlCommand(session.Configuration(), platform::Utf8ToUtf16(targetId).c_str(),
                                u"Invoke JavaScript", u"", platform::Utf8ToUtf16(each.script).c_str()),
              0);
    const std::string xml = session.Capture();
    EXPECT_FALSE(session.Host().Failure().has_value());
    // The framing page has no inputs of its own: each document answered for itself.
    auto inputs = [](int count) {
      return "<QUERY>count(//input)</QUERY><RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>INT</TYPE><VALUE>" +
             std::to_string(count) + "</VALUE>";
    };
    EXPECT_EQ(Count(xml, inputs(2)), 1u) << xml.substr(0, 3000);
    EXPECT_EQ(Count(xml, inputs(0)), each.documents - 1);
    EXPECT_EQ(Count(xml, "<QUERY>string(//h1)</QUERY><RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE>"
                         "<TYPE>STRING</TYPE><VALUE>Title</VALUE>"),
              each.documents);
    EXPECT_EQ(Count(xml, "<QUERY>//h1</QUERY><RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE><RESULT>"
                         "<RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>&lt;H1 id=&quot;heading&quot;&gt;Title"),
              1u);
    EXPECT_NE(xml.find("<JAVASCRIPTINVOCATIONRESULT><ID>" + targetId + "</ID><TYPE>STRING</TYPE><VALUE>" +
                       each.answer + "</VALUE></JAVASCRIPTINVOCATIONRESULT>"),
              std::string::npos)
        << xml.substr(0, 3000);
    if (std::string(each.script) == kTouchBody) {
      EXPECT_EQ(session.Page("return document.body.dataset.touched;").asString(), "yes");
    }
    // The page gained no element of the capture's.
    EXPECT_EQ(session.Page("return document.querySelectorAll('script').length;").asInt(),
              std::string(each.path) == "/overrides.html" ? 1 : 0);
  }
}

// A script for a frame that left the real page after the collection: the capture goes on,
// and the last capture error says why the script did not run.
TEST(LiveCapture, AScriptThePageCannotRunSaysWhy) {
  LiveSession session;
  session.Load("page.html");
  const std::string frameId = ControlId(ParseObjects(session.Capture()), "frame");
  ASSERT_FALSE(frameId.empty());
  session.Page("document.getElementById('frame').remove(); return true;");
  ASSERT_EQ(AddControlCommand(session.Configuration(), platform::Utf8ToUtf16(frameId).c_str(), u"Invoke JavaScript",
                              u"", u"1 + 1"),
            0);
  EXPECT_EQ(session.CaptureOnce(), 0);
  EXPECT_FALSE(session.Host().Failure().has_value());
  char16_t* text = nullptr;
  ASSERT_EQ(GetLastCaptureError(session.Configuration(), &text), 0);
  const std::string error = platform::Utf16ToUtf8(text);
  DeleteString(text);
  EXPECT_EQ(error, "the live page could not run the script: page script failed: Error: the frame is no longer in the page");
  ASSERT_EQ(session.Host().Notes().size(), 1u);
  EXPECT_EQ(session.Host().Notes()[0], error);
}

// Strings cut in the middle of an emoji (lone surrogates) in the page's text, its title (so
// the chrome's tab label) and a control's value, in a query's answer and in a script's
// value: each arrives as U+FFFD and the capture goes on.
TEST(LiveCapture, HalfAnEmojiArrivesAsAReplacementCharacter) {
  const std::string replacement = "\xEF\xBF\xBD";
  LiveSession session;
  session.Load("half_emoji.html");
  ASSERT_EQ(AddQuery(session.Configuration(), u"string(//p)"), 0);
  std::vector<CapturedObject> objects = ParseObjects(session.Capture());
  const std::string browserId = ControlId(objects, "content");
  ASSERT_FALSE(browserId.empty());
  const CapturedObject* tab = FindByType(objects, "TabItem");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Prop("Text"), "Half " + replacement);
  EXPECT_EQ(FindByTagId(objects, "field")->Prop("Text"), replacement + " low");
  ASSERT_EQ(AddControlCommand(session.Configuration(), platform::Utf8ToUtf16(browserId).c_str(), u"Invoke JavaScript",
                              u"", u"document.title"),
            0);
  const std::string xml = session.Capture();
  EXPECT_NE(xml.find("<QUERY>string(//p)</QUERY><RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>STRING</TYPE>"
                     "<VALUE>Cut" + replacement + "</VALUE>"),
            std::string::npos);
  EXPECT_NE(xml.find("<JAVASCRIPTINVOCATIONRESULT><ID>" + browserId + "</ID><TYPE>STRING</TYPE><VALUE>Half " +
                     replacement + "</VALUE></JAVASCRIPTINVOCATIONRESULT>"),
            std::string::npos);
}

TEST(LiveCapture, ScrollIntoViewMovesTheRealPage) {
  LiveSession session;
  session.Load("page.html");
  session.Page("window.scrollTo(0, 0); return true;");
  session.Collect();
  std::vector<CapturedObject> before = ParseObjects(session.Capture());
  std::string farId = ControlId(before, "far-link");
  ASSERT_FALSE(farId.empty());
  ASSERT_EQ(AddControlCommand(session.Configuration(), platform::Utf8ToUtf16(farId).c_str(), u"ScrollIntoViewSimple",
                              u"", u""),
            0);
  EXPECT_EQ(session.CaptureOnce(), -521);
  Json::Value page = session.Page("const r = document.getElementById('far-link').getBoundingClientRect();"
                                  "return [window.scrollY, r.top, r.bottom, window.innerHeight];");
  EXPECT_GT(page[0].asDouble(), 0.0);
  EXPECT_GE(page[1].asDouble(), 0.0);
  EXPECT_LE(page[2].asDouble(), page[3].asDouble());
  // The next capture sees the scrolled page.
  session.Collect();
  std::vector<CapturedObject> after = ParseObjects(session.Capture());
  std::vector<const CapturedObject*> page0 = PageObjects(after, "");
  std::set<std::string> seen;
  ExpectMatchesBrowser(page0, BrowserFacts(session, page0), seen);
  EXPECT_TRUE(seen.count("far-link"));
}

// Typing into the URL bar opens its results; the capture lists the rows that show, in order,
// as the URL bar's entries, each at the row's place on the screen.
TEST(LiveCapture, UrlBarResultsAreItsEntries) {
  LiveSession session;
  session.Load("page.html");
  gecko::MarionetteClient& client = session.Client();
  client.SetContext(gecko::MarionetteClient::Context::kChrome);
  Json::Value shown = client.ExecuteScript(R"JS(
    return (async () => {
      const { PlacesUtils } = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
      await PlacesUtils.history.insertMany(["one", "two", "three"].map((name) => (
          {url: "http://tessivane.test/" + name + ".html", title: "Tessivane " + name, visits: [{}]})));
      gURLBar.focus();
      gURLBar.search("tessivane");
      const rows = () => Array.from(document.querySelectorAll("#urlbar-results .urlbarView-row"))
                              .filter((row) => !row.hidden && row.getClientRects().length);
      for (let wait = 0; wait < 100 && !(gURLBar.view.isOpen && rows().length >= 4); ++wait) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      return rows().map((row) => {
        const r = row.getBoundingClientRect();
        return {url: row.result.payload.url || null, selected: row.hasAttribute("selected"),
                rect: [mozInnerScreenX + r.left, mozInnerScreenY + r.top, mozInnerScreenX + r.right, mozInnerScreenY + r.bottom]};
      });
    })();
  )JS");
  session.Collect();
  const std::string xml = session.Capture();
  client.SetContext(gecko::MarionetteClient::Context::kChrome);
  client.ExecuteScript("gURLBar.view.close(); gURLBar.handleRevert(); gBrowser.selectedBrowser.focus(); return true;");
  ASSERT_GE(shown.size(), 4u) << "the URL bar showed no history results";

  std::vector<CapturedObject> objects = ParseObjects(xml);
  const CapturedObject* url = FindByType(objects, "NavigationField");
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->Prop("ListBox Visible"), "TRUE");
  EXPECT_EQ(url->Prop("EditBox Focused"), "TRUE");
  EXPECT_EQ(url->Prop("Text"), "tessivane");
  EXPECT_EQ(url->Prop("Number of Items"), std::to_string(shown.size()));
  std::vector<const CapturedObject*> entries;
  for (const CapturedObject& object : objects) {
    if (object.type == "ListBoxItem" && !object.ancestorTags.empty() && object.ancestorTags.back() == "textbox#urlbar") {
      entries.push_back(&object);
    }
  }
  ASSERT_EQ(entries.size(), shown.size()) << xml.substr(0, 3000);
  std::sort(entries.begin(), entries.end(), [](const CapturedObject* a, const CapturedObject* b) {
    return std::stoi(a->Prop("Index")) < std::stoi(b->Prop("Index"));
  });
  int selected = -1;
  for (Json::ArrayIndex i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    const CapturedObject& entry = *entries[i];
    EXPECT_EQ(entry.Prop("Index"), std::to_string(i));
    if (shown[i]["url"].isString()) {
      EXPECT_EQ(entry.Prop("Text"), shown[i]["url"].asString());
    } else {
      // The search row leads to the search engine's address for what was typed.
      EXPECT_EQ(entry.Prop("Text").rfind("http", 0), 0u) << entry.Prop("Text");
      EXPECT_NE(entry.Prop("Text").find("tessivane"), std::string::npos) << entry.Prop("Text");
    }
    if (shown[i]["selected"].asBool()) selected = static_cast<int>(i);
    EXPECT_EQ(entry.Prop("Selected"), shown[i]["selected"].asBool() ? "TRUE" : "FALSE");
    std::vector<double> rect = Numbers(entry.Prop("Screen Relative Rectangle"));
    ASSERT_EQ(rect.size(), 4u);
    for (Json::ArrayIndex k = 0; k < 4; ++k) EXPECT_NEAR(rect[k], shown[i]["rect"][k].asDouble(), 1.5) << "side " << k;
  }
  EXPECT_EQ(url->Prop("Selected Index"), std::to_string(selected));
  std::set<std::string> urls;
  for (const CapturedObject* entry : entries) urls.insert(entry->Prop("Text"));
  for (const char* name : {"one", "two", "three"}) {
    EXPECT_TRUE(urls.count(std::string("http://tessivane.test/") + name + ".html")) << name;
  }
}

// "Navigate" on the content browser loads the page in the real tab; the capture restarts,
// and the next one shows the new page, its title on the tab and its address in the URL bar.
TEST(LiveCapture, NavigateLoadsThePageInTheRealTab) {
  LiveSession session;
  session.Load("page.html");
  std::vector<CapturedObject> before = ParseObjects(session.Capture());
  const std::string browserId = ControlId(before, "content");
  ASSERT_FALSE(browserId.empty());
  ASSERT_NE(FindByTagId(before, "name"), nullptr);
  const std::string target = gecko::FileUrl(std::string(TESSIVANE_LIVE_PAGES) + "/inner.html");
  ASSERT_EQ(AddControlCommand(session.Configuration(), platform::Utf8ToUtf16(browserId).c_str(), u"Navigate", u"",
                              platform::Utf8ToUtf16(target).c_str()),
            0);
  EXPECT_EQ(session.CaptureOnce(), -521);
  EXPECT_FALSE(session.Host().Failure().has_value());
  // The real tab has loaded the page before the operation returned.
  Json::Value page = session.Page("return [location.href, document.readyState];");
  EXPECT_EQ(page[0].asString(), target);
  EXPECT_EQ(page[1].asString(), "complete");

  // The host collects the changed page; the rewritten command does nothing now.
  session.Collect();
  std::vector<CapturedObject> after = ParseObjects(session.Capture());
  EXPECT_EQ(FindByTagId(after, "name"), nullptr);
  std::vector<const CapturedObject*> content = PageObjects(after, "");
  std::set<std::string> seen;
  ExpectMatchesBrowser(content, BrowserFacts(session, content), seen);
  EXPECT_TRUE(seen.count("inner-input"));
  const CapturedObject* url = FindByType(after, "NavigationField");
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->Prop("Text"), target);
  const CapturedObject* tab = FindByType(after, "TabItem");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Prop("Text"), "Inner");
}

// A page that takes a while to load leaves the browser's buttons in their end state as soon as
// it has loaded: the reload button is enabled in the capture right after the navigation.
TEST(LiveCapture, ReloadButtonIsEnabledRightAfterASlowLoad) {
  LiveSession session;
  session.Load("slow.html");
  std::vector<CapturedObject> objects = ParseObjects(session.Capture());
  const CapturedObject* reload = FindByTagId(objects, "reload-button");
  ASSERT_NE(reload, nullptr);
  EXPECT_EQ(reload->Prop("Visible"), "TRUE");
  EXPECT_EQ(reload->Prop("Enabled"), "");  // written only for a disabled control
  const CapturedObject* forward = FindByTagId(objects, "forward-button");
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->Prop("Enabled"), "FALSE");  // nothing to go forward to: the check sees a disabled button
}

// "SelectRange" on a text area and on a frame selects the text in the real page.
TEST(LiveCapture, SelectRangeSelectsInTheRealPage) {
  LiveSession session;
  session.Load("page.html");
  std::vector<CapturedObject> objects = ParseObjects(session.Capture());
  for (const char* target : {"notes", "frame"}) {
    std::u16string id = platform::Utf8ToUtf16(ControlId(objects, target));
    ASSERT_FALSE(id.empty()) << target;
    ASSERT_EQ(AddControlCommand(session.Configuration(), id.c_str(), u"BeginPosition", u"", u"2"), 0);
    ASSERT_EQ(AddControlCommand(session.Configuration(), id.c_str(), u"EndPosition", u"", u"6"), 0);
    ASSERT_EQ(AddControlCommand(session.Configuration(), id.c_str(), u"SelectRange", u"", u""), 0);
  }
  EXPECT_EQ(session.CaptureOnce(), -521);
  session.Collect();
  EXPECT_EQ(session.CaptureOnce(), -521);
  Json::Value page = session.Page(
      "const notes = document.getElementById('notes');"
      "return [notes.selectionStart, notes.selectionEnd,"
      "        document.getElementById('frame').contentWindow.getSelection().toString()];");
  EXPECT_EQ(page[0].asInt(), 2);
  EXPECT_EQ(page[1].asInt(), 6);
  EXPECT_EQ(page[2].asString(), "side");  // "Inside the frame", characters 2 to 6
  EXPECT_FALSE(session.Host().Failure().has_value());
}

// A recorded scene captured offline gives the document of the live capture.
TEST(LiveCapture, RecordedSceneCapturesLikeTheLiveBrowser) {
  LiveSession session;
  session.Load("page.html");
  const std::string live = session.Capture();
  const std::string text = platform::model::WriteJson(session.Snapshot().scene.root());
  platform::model::Scene scene = platform::model::LoadSceneText(text, "recorded.json");
  platform::model::ModelBrowser model(std::move(scene.browser));
  std::string offline;
  {
    platform::model::ScopedBackend backend(model, scene.windowSystem.get());
    FennixConfiguration* configuration = nullptr;
    ASSERT_EQ(CreateCaptureConfiguration(&configuration), 0);
    int32_t maxItems = -1, scriptFlag = 1, otherFlag = 1;
    CaptureParameters params{&maxItems, configuration, &scriptFlag, &otherFlag};
    TessivaneControlInfo info = nullptr;
    ASSERT_EQ(CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(gecko::kLiveWindowHandle), &params, &info), 0);
    testing::TestStream stream;
    EXPECT_EQ(WriteControlInfo(stream, info, 1, nullptr), 0);
    offline = stream.Utf8();
    DeleteControlInfo(info);
    DeleteCaptureConfiguration(configuration);
  }
  EXPECT_FALSE(live.empty());
  EXPECT_EQ(testing::MaskIdentities(offline), testing::MaskIdentities(live));
}

}  // namespace
}  // namespace tessivane::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new tessivane::test::SharedBrowser());
  return RUN_ALL_TESTS();
}
