// Page scripts run for real: the module's scripts run in jsdom on Node.js through the
// model's Node script host, driven through the exported functions on browser scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frames/browser_scene.h"
#include "platform/jsdom/node_script_host.h"
#include "platform/unicode.h"

namespace tessivane::testing {
namespace {

using platform::jsdom::NodeScriptHost;

std::string LastModuleError() {
  std::vector<char16_t> text(4096);
  GetLastCAPError(text.data(), static_cast<int>(text.size()));
  return platform::Utf16ToUtf8(text.data());
}

std::string Scalar(const std::string& type, const std::string& value) {
  return "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>" + type + "</TYPE><VALUE>" + value +
         "</VALUE></RESULTVALUE></RESULT>";
}
std::string ElementResult(const std::string& markup) {
  return "<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>" + markup + "</RESULTVALUE></RESULT>";
}
std::string Array(const std::string& items) {
  return "<RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>" + items + "</RESULTVALUE></RESULT>";
}
std::string QueryResult(const std::string& query, const std::string& result) {
  return "<QUERYRESULT><QUERY>" + query + "</QUERY>" + result + "</QUERYRESULT>";
}

// The "<QUERYRESULTS>" block of an object's own writing.
std::string QueryBlock(const std::string& object) {
  const size_t start = object.rfind("<QUERYRESULTS>");
  const size_t end = object.find("</QUERYRESULTS>", start);
  if (start == std::string::npos || end == std::string::npos) return "(no query block)";
  return object.substr(start, end + 15 - start);
}

std::string InvocationBlock(const std::string& object) {
  const size_t start = object.rfind("<JAVASCRIPTINVOCATIONRESULTS>");
  const size_t end = object.find("</JAVASCRIPTINVOCATIONRESULTS>", start);
  if (start == std::string::npos || end == std::string::npos) return "(no invocation block)";
  return object.substr(start, end + 30 - start);
}

// One Node.js process for the whole suite, as the command-line host keeps one per run.
class JsdomPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::jsdom::NodeScriptHostOptions options;
    options.report = [](const std::string& problem) { ADD_FAILURE() << problem; };
    host_ = new NodeScriptHost(std::move(options));
    host_->Start();
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(host_->Usable()) << host_->Problem();
    host_->Forget();
  }

  // The tab's page: a title, a paragraph holding an emoji, a link, a text field and an
  // inline frame with a paragraph of its own.
  struct Page {
    Page() {
      SceneDocument document = scene.pages[0];
      SceneNode html = document.Root("html");
      html.Add("head").Add("title").AddText("Order");
      SceneNode body = html.Add("body").Id("main").Box(0, 0, 783, 300);
      body.Add("p").Box(8, 8, 767, 20).AddText("Hello \xF0\x9F\x98\x80 World");
      body.Add("a").Attr("href", "https://example.com/next.html").Box(8, 30, 40, 20).AddText("Next");
      body.Add("input").Id("name").Attr("type", "text").Box(8, 60, 200, 20);
      SceneDocument inner = body.Add("iframe").Box(10, 100, 400, 150).Style("display", "block").ContentDocument();
      inner.Key("inner").Type("html").Url("https://example.com/inner.html");
      SceneNode innerHtml = inner.Root("html");
      innerHtml.Add("head").Add("title").AddText("Inner");
      innerHtml.Add("body").Box(0, 0, 396, 100).Add("p").Box(8, 8, 300, 20).AddText("Inside");
    }
    BrowserScene scene;
  };

  struct Run {
    explicit Run(BrowserScene& scene) : run(scene) { run.capture.Browser().SetScriptHost(host_); }
    ~Run() { run.capture.Browser().SetScriptHost(nullptr); }
    FennixConfiguration* Configuration() { return run.capture.Configuration(); }
    std::string Capture() { return run.capture.CaptureAndWrite(kBrowserWindow); }
    static std::string Object(const std::string& xml, const std::string& id) {
      return ObjectAt(xml, xml.find("<OBJECT><ID>" + id + "</ID>"));
    }
    BrowserCapture run;
  };

  static NodeScriptHost* host_;
};

NodeScriptHost* JsdomPages::host_ = nullptr;

TEST_F(JsdomPages, QueriesOfEveryResultTypeAnswerFromThePage) {
  Page page;
  Run run(page.scene);
  const char16_t* queries[] = {
      u"//a",
      u"//a/@href | //p/text()",
      u"string(//a)",
      u"count(//body/*)",
      u"count(//a) = 1",
      u"//a[",
      // The module's own script is not part of the page while queries run.
      u"count(//script)",
      u"contains(string(//body), 'ZORP')",
      // Half an emoji is carried as U+FFFD; the batch keeps its other answers.
      u"substring(//p, 7, 1)",
  };
  for (const char16_t* query : queries) ASSERT_EQ(AddQuery(run.Configuration(), query), 0);
  const std::string xml = run.Capture();
  const std::string browser = Run::Object(xml, FindId(xml, "XUL", "tabbrowser"));
  const std::string link =
      ElementResult("&lt;A href=&quot;https://example.com/next.html&quot;&gt;Next&lt;/A&gt;");
  EXPECT_EQ(QueryBlock(browser),
            "<QUERYRESULTS>" + QueryResult("//a", Array(link)) +
                QueryResult("//a/@href | //p/text()",
                            Array(Scalar("STRING", "Hello \xF0\x9F\x98\x80 World") +
                                  Scalar("STRING", "https://example.com/next.html"))) +
                QueryResult("string(//a)", Scalar("STRING", "Next")) +
                QueryResult("count(//body/*)", Scalar("INT", "4")) +
                QueryResult("count(//a) = 1", Scalar("BOOL", "true")) +
                QueryResult("//a[", Scalar("STRING", "Evaluate XPath Query Error: Error")) +
                QueryResult("count(//script)", Scalar("INT", "0")) +
                QueryResult("contains(string(//body), &apos;ZORP&apos;)", Scalar("BOOL", "false")) +
                QueryResult("substring(//p, 7, 1)", Scalar("STRING", "\xEF\xBF\xBD")) + "</QUERYRESULTS>");
  // The frame answers the same queries in its own document.
  const std::string frame = Run::Object(xml, FindId(xml, "HTML", "IFRAME"));
  EXPECT_NE(QueryBlock(frame).find(QueryResult("count(//body/*)", Scalar("INT", "1"))), std::string::npos)
      << QueryBlock(frame);
  EXPECT_NE(QueryBlock(frame).find(QueryResult("string(//a)", Scalar("STRING", ""))), std::string::npos)
      << QueryBlock(frame);
}

}  // namespace
}  // namespace tessivane::testing
