// Queries and "Invoke JavaScript" through the exported functions. A script host plays the
// page: it takes the caller's script out of the wrapper and answers {value, valueType} in
// the transfer element, as the page-side wrapper does.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frames/browser_scene.h"
#include "output/text_format.h"
#include "platform/model/model_browser.h"
#include "script/page_scripts.h"
#include "support/wrapped_script.h"

namespace tessivane::testing {
namespace {

using platform::model::ModelDocument;
using platform::model::ModelNode;

// Stands in for the page. Each RunScript records the caller's script and writes a JSON answer back
// into the script element's text. The answer depends on the script: the evaluator library gets
// null/NULL, a ProcessQueries call gets queryAnswer as STRING, and any other script gets
// invokeValue with invokeType.
class PageScriptHost : public platform::model::ScriptHost {
 public:
  void RunScript(ModelDocument&, ModelNode& script, const std::u16string& text) override {
    // Every script must arrive through the element with this id. A run on any other node fails the
    // test but is still answered, so later checks still see a result.
    EXPECT_EQ(script.GetAttribute(u"id"), u"ZORPTransferArea");
    // Only the caller's part is kept, so the comparisons below and the recorded scripts match
    // exactly what the caller passed, without the wrapper.
    const std::u16string caller = ScriptInWrapper(text);
    scripts.push_back(ToUtf8(caller));
    Json::Value answer;
    if (caller == XPathEvaluatorScript()) {
      answer["value"] = "null";
      answer["valueType"] = "NULL";
    } else if (caller.rfind(u"CalvorethXPathEvaluator.ProcessQueries(", 0) == 0) {
      answer["value"] = queryAnswer;
      answer["valueType"] = "STRING";
    } else {
      answer["value"] = invokeValue;
      answer["valueType"] = invokeType;
    }
    // The answer replaces the element's text. Nothing else reaches the capture, so leaving this
    // out would leave every run unanswered.
    script.SetTextContent(FromUtf8(Json::writeString(Json::StreamWriterBuilder(), answer)));
  }

  std::vector<std::string> scripts;  // the callers' scripts, as the page saw them
  // Empty unless a test sets it. The "nothing" case shows that an empty answer gives an empty
  // QUERYRESULTS block.
  std::string queryAnswer;
  // The defaults (INT, "2") answer any Invoke JavaScript script that a test does not override.
  std::string invokeType = "INT";
  std::string invokeValue = "2";
};

// The tab's simple page (a paragraph and the link "Next"), captured with a script host.
struct ScriptedPage {
  // The page is built before BrowserCapture is made from the scene, and the host is attached
  // afterwards, so every later capture runs its scripts through host.
  ScriptedPage() {
    scene.SimplePage();
    run = std::make_unique<BrowserCapture>(scene);
    run->capture.Browser().SetScriptHost(&host);
  }
  // The destructor body runs before any member is destroyed, so the browser is detached from host
  // while host still exists.
  ~ScriptedPage() { run->capture.Browser().SetScriptHost(nullptr); }

  FennixConfiguration* Configuration() { return run->capture.Configuration(); }
  // Each call captures and writes the whole window again, which reruns any queries. FindId then
  // picks the tabbrowser's id out of that output.
  std::string BrowserId() { return FindId(run->capture.CaptureAndWrite(kBrowserWindow), "XUL", "tabbrowser"); }
  // The browser object's own writing, from its query block on.
  std::string Blocks() {
    const std::string id = BrowserId();
    std::string xml = run->capture.Write(Wide(id).c_str());
    // rfind takes the last query block. If there is none, the whole text is returned, so failure
    // messages show everything.
    const size_t start = xml.rfind("<QUERYRESULTS>");
    return start == std::string::npos ? xml : xml.substr(start);
  }

  // Declaration order matters: scene and host exist before run is built from the scene in the
  // constructor body.
  BrowserScene scene;
  PageScriptHost host;
  std::unique_ptr<BrowserCapture> run;
};

// These helpers build the XML records the evaluator answers with and that the host's writing is
// compared against.
std::string Scalar(const std::string& type, const std::string& value) {
  return "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>" + type + "</TYPE><VALUE>" + value +
         "</VALUE></RESULTVALUE></RESULT>";
}
std::string ElementResult(const std::string& path) {
  return "<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>" + path + "</RESULTVALUE></RESULT>";
}
std::string Array(const std::string& items) {
  return "<RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>" + items + "</RESULTVALUE></RESULT>";
}
std::string QueryResult(const std::string& query, const std::string& result) {
  return "<QUERYRESULT><QUERY>" + query + "</QUERY>" + result + "</QUERYRESULT>";
}

TEST(Queries, EvaluatorAnswersBecomeQueryResultsOfTheHost) {
  ScriptedPage page;
  ASSERT_EQ(AddQuery(page.Configuration(), u"count(//a)"), 0);
  // The quotes and backslash in this query test the escaping checked on the second script.
  ASSERT_EQ(AddQuery(page.Configuration(), u"//a[@title=\"x\\y\"]"), 0);
  page.host.queryAnswer =
      QueryResult("count(//a)", Scalar("INT", "1")) +
      "<QUERYRESULT>" + Scalar("STRING", "no query") + "</QUERYRESULT>" +
      QueryResult("title &#38; link", Scalar("STRING", "Order &#38; more")) +
      QueryResult("mixed", Array(Scalar("STRING", "https://example.com/next.html") + Scalar("BOOL", "true") +
                                 ElementResult("html[1]/body[1]/a[1]"))) +
      QueryResult("only booleans", Array(Scalar("BOOL", "true"))) +
      QueryResult("boolean", Scalar("BOOL", "false")) +
      QueryResult("missing element", ElementResult("html[1]/body[1]/div[7]")) +
      QueryResult("link", ElementResult("html[1]/body[1]/a[1]"));
  // Blocks runs the capture, which calls the host with the library and then with the queries.
  const std::string blocks = page.Blocks();

  // The library first, then its entry point with both queries in one array literal.
  ASSERT_GE(page.host.scripts.size(), 2u);
  EXPECT_EQ(page.host.scripts[0], ToUtf8(XPathEvaluatorScript()));
  // In the array literal each quote becomes \" and the backslash doubles, so x\y is written as
  // x\\y.
  EXPECT_EQ(page.host.scripts[1],
            "CalvorethXPathEvaluator.ProcessQueries([\"count(//a)\",\"//a[@title=\\\"x\\\\y\\\"]\"]);");

  // The link element results carry the link's markup, filled in by the page walk.
  const size_t linkStart = blocks.find("<QUERY>link</QUERY>");
  ASSERT_NE(linkStart, std::string::npos) << blocks;
  // The link's record runs from its QUERY up to the next closing QUERYRESULT.
  const std::string linkRecord = blocks.substr(linkStart, blocks.find("</QUERYRESULT>", linkStart) - linkStart);
  EXPECT_NE(linkRecord.find("<RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>&lt;A href="), std::string::npos) << linkRecord;
  EXPECT_NE(linkRecord.find("next.html"), std::string::npos) << linkRecord;
  // The link's RESULT is taken as written and reused below, so the element inside "mixed" must
  // carry the same markup as the "link" query.
  const std::string elementValue = linkRecord.substr(linkRecord.find("<RESULT>"));

  // Of the eight answered records, the one without a QUERY and "missing element" (div[7] is not on
  // the page) are absent. The &#38; entity comes back written as &amp;.
  EXPECT_EQ(blocks.substr(0, blocks.find("<POINTRESULTS>")),
            "<QUERYRESULTS>" + QueryResult("count(//a)", Scalar("INT", "1")) +
                QueryResult("title &amp; link", Scalar("STRING", "Order &amp; more")) +
                QueryResult("mixed", Array(Scalar("STRING", "https://example.com/next.html") +
                                           Scalar("BOOL", "true") + elementValue)) +
                QueryResult("only booleans", Array(Scalar("BOOL", "true"))) +
                QueryResult("boolean", Scalar("BOOL", "false")) + QueryResult("link", elementValue) +
                "</QUERYRESULTS>")
      << blocks;
  // The transfer element is gone before the page is walked.
  EXPECT_EQ(blocks.find("<NAME>SCRIPT</NAME>"), std::string::npos) << blocks;
}

// Each answer is unusable as a whole. Even "malformed", whose first record is valid, must leave
// the block empty.
TEST(Queries, UnusableAnswersLeaveNoRecords) {
  struct Case {
    const char* name;
    std::string answer;
  };
  const Case cases[] = {
      {"malformed", QueryResult("count(//a)", Scalar("INT", "1")) + "<QUERYRESULT><QUERY>x"},
      {"nothing", ""},
      {"unknown type", QueryResult("q", "<RESULT><RESULTTYPE>NODESET</RESULTTYPE><RESULTVALUE/></RESULT>")},
      {"no result value", QueryResult("q", "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE></RESULT>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page for each case keeps scripts and queries from carrying over.
    ScriptedPage page;
    ASSERT_EQ(AddQuery(page.Configuration(), u"count(//a)"), 0);
    page.host.queryAnswer = c.answer;
    const std::string blocks = page.Blocks();
    // This is a prefix test: an empty query block is followed directly by POINTRESULTS.
    EXPECT_EQ(blocks.rfind("<QUERYRESULTS></QUERYRESULTS><POINTRESULTS>", 0), 0u) << blocks;
    // The scripts still ran. Only the records are dropped.
    EXPECT_FALSE(page.host.scripts.empty());
  }
}

TEST(Queries, NoQueriesRunNoScript) {
  ScriptedPage page;
  const std::string blocks = page.Blocks();
  EXPECT_EQ(blocks.rfind("<QUERYRESULTS></QUERYRESULTS>", 0), 0u) << blocks;
  // With no queries configured, not even the library is sent.
  EXPECT_TRUE(page.host.scripts.empty());
}

TEST(Queries, WithoutAScriptHostNothingIsRecorded) {
  ScriptedPage page;
  // The host is removed after construction, so the transfer element gets no answer.
  page.run->capture.Browser().SetScriptHost(nullptr);
  ASSERT_EQ(AddQuery(page.Configuration(), u"count(//a)"), 0);
  const std::string blocks = page.Blocks();
  EXPECT_EQ(blocks.rfind("<QUERYRESULTS></QUERYRESULTS>", 0), 0u) << blocks;
  // The unanswered transfer element was taken out again.
  EXPECT_EQ(blocks.find("<NAME>SCRIPT</NAME>"), std::string::npos) << blocks;
}

TEST(InvokeJavaScript, ARunScriptIsRecordedAndMarkedDone) {
  ScriptedPage page;
  const std::string id = page.BrowserId();
  // The newline and the escaped quote must reach the page unchanged, as the script check below
  // shows.
  AddCommand(page.Configuration(), id, u"Invoke JavaScript", u"var s = \"a\\b\";\n1+1");
  // The '<' in this value must come out as &lt; in the record.
  page.host.invokeValue = "2 < 3";
  EXPECT_EQ(page.run->capture.Capture(kBrowserWindow), 0);
  ASSERT_EQ(page.host.scripts.size(), 1u);
  EXPECT_EQ(page.host.scripts[0], "var s = \"a\\b\";\n1+1");
  const std::string xml = page.run->capture.Write(Wide(id).c_str());
  EXPECT_NE(xml.find("<JAVASCRIPTINVOCATIONRESULTS><JAVASCRIPTINVOCATIONRESULT><ID>" + id +
                     "</ID><TYPE>INT</TYPE><VALUE>2 &lt; 3</VALUE></JAVASCRIPTINVOCATIONRESULT>"
                     "</JAVASCRIPTINVOCATIONRESULTS></OBJECT>"),
            std::string::npos)
      << xml;
  // After a successful run, the command is replaced by "NoOp=", so it is not run again.
  EXPECT_EQ(Commands(page.Configuration(), id), std::vector<std::string>{"NoOp="});
  // Done: the next capture runs nothing and records nothing.
  page.host.scripts.clear();
  // A second capture with the host still attached shows the NoOp runs nothing.
  const std::string again = page.run->capture.CaptureAndWrite(kBrowserWindow);
  EXPECT_TRUE(page.host.scripts.empty());
  EXPECT_NE(again.find(kEmptyInvocationBlock), std::string::npos);
}

TEST(InvokeJavaScript, AThrowingScriptHandsItsErrorToTheHost) {
  ScriptedPage page;
  const std::string id = page.BrowserId();
  AddCommand(page.Configuration(), id, u"Invoke JavaScript", u"alert(1)");
  // An ERROR answer goes to the capture error instead of becoming a record.
  page.host.invokeType = "ERROR";
  page.host.invokeValue = "Error: Cannot invoke alert.";
  EXPECT_EQ(page.run->capture.Capture(kBrowserWindow), 0);
  EXPECT_EQ(LastCaptureError(page.Configuration()), "Error: Cannot invoke alert.");
  const std::string xml = page.run->capture.Write(Wide(id).c_str());
  EXPECT_NE(xml.find(kEmptyInvocationBlock + "</OBJECT>"), std::string::npos) << xml;
  // Unlike the successful case, the failed command is kept exactly as given.
  EXPECT_EQ(Commands(page.Configuration(), id), std::vector<std::string>{"Invoke JavaScript=alert(1)"});
}

// A frame runs the command in its own document and keeps the record itself.
TEST(InvokeJavaScript, AFrameRunsTheScriptInItsDocument) {
  BrowserScene scene;
  SceneNode body = scene.SimplePage();
  // The iframe's content document gets its key, type and URL on the next line.
  SceneDocument inner = body.Add("iframe").Box(10, 40, 400, 200).Style("display", "block").ContentDocument();
  inner.Key("inner").Type("html").Url("https://example.com/inner.html");
  inner.Root("html").Add("body").Box(0, 0, 396, 100);
  BrowserCapture run(scene);
  PageScriptHost host;
  run.capture.Browser().SetScriptHost(&host);
  // This first capture only finds the IFRAME object's id.
  const std::string id = FindId(run.capture.CaptureAndWrite(kBrowserWindow), "HTML", "IFRAME");
  AddCommand(run.capture.Configuration(), id, u"Invoke JavaScript", u"document.title");
  host.invokeType = "STRING";
  host.invokeValue = "Inner";
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);
  // host is declared after run and is destroyed before it. Detaching here keeps the browser from
  // holding a pointer to host once it is gone.
  run.capture.Browser().SetScriptHost(nullptr);
  // The record must sit inside the frame's own object, not the browser's.
  const std::string frame = ObjectAt(all, all.find("<OBJECT><ID>" + id + "</ID>"));
  EXPECT_NE(frame.find("<JAVASCRIPTINVOCATIONRESULT><ID>" + id + "</ID><TYPE>STRING</TYPE><VALUE>Inner</VALUE>"),
            std::string::npos)
      << frame;
  EXPECT_EQ(Commands(run.capture.Configuration(), id), std::vector<std::string>{"NoOp="});
}

// The evaluator text compiled into the module is the script file, unchanged.
TEST(PageScripts, EvaluatorTextMatchesItsSourceFile) {
  // Binary mode keeps line endings byte for byte for the comparison.
  std::ifstream file(TESSIVANE_SOURCE_DIR "/script/xpath_evaluator.js", std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  // The compiled text carries exactly one extra leading newline compared with the file.
  EXPECT_EQ("\n" + text.str(), ToUtf8(XPathEvaluatorScript()));
}

}  // namespace
}  // namespace tessivane::testing
