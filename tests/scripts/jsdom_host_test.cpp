// Page scripts run for real: the module's scripts run in jsdom on Node.js through the
// model's Node script host, driven through the exported functions on browser scenes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frames/browser_scene.h"
#include "platform/jsdom/node_script_host.h"
#include "platform/unicode.h"
#include "support/node_host_suite.h"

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

// The last block `tag` of an object's writing (its own, after its children's).
std::string Block(const std::string& object, const std::string& tag) {
  const size_t start = object.rfind("<" + tag + ">");
  const size_t end = object.find("</" + tag + ">", start);
  if (start == std::string::npos || end == std::string::npos) return "(no " + tag + " block)";
  return object.substr(start, end + tag.size() + 3 - start);
}
std::string QueryBlock(const std::string& object) { return Block(object, "QUERYRESULTS"); }
std::string InvocationBlock(const std::string& object) { return Block(object, "JAVASCRIPTINVOCATIONRESULTS"); }

class JsdomPages : public ::tessivane::test::NodeHostSuite {
 protected:
  // The tab's page: a title, a paragraph holding an emoji, a link, a text field and an
  // inline frame with a paragraph of its own.
  struct Page {
    Page() {
      SceneDocument document = scene.pages[0];
      SceneNode html = document.Root("html");
      html.Add("head").Add("title").AddText("Order");
      SceneNode body = html.Add("body").Id("main").Box(0, 0, 783, 300);
      body.Add("p").Box(8, 8, 767, 20).AddText("Hello \xF0\x9F\x98\x80 World");
      body.Add("a").Key("link").Attr("href", "https://example.com/next.html").Box(8, 30, 40, 20).AddText("Next");
      body.Add("input").Key("field").Id("name").Attr("type", "text").Attr("value", "Ada").Box(8, 60, 200, 20);
      body.Add("div").Key("scroller").Box(300, 60, 100, 30).Style("overflow-y", "auto").ScrollSize(100, 200)
          .AddText("Long text");
      SceneDocument inner = body.Add("iframe").Box(10, 100, 400, 150).Style("display", "block").ContentDocument();
      inner.Key("inner").Type("html").Url("https://example.com/inner.html");
      SceneNode innerHtml = inner.Root("html");
      innerHtml.Add("head").Add("title").AddText("Inner");
      innerHtml.Add("body").Box(0, 0, 396, 100).Add("p").Box(8, 8, 300, 20).AddText("Inside");
    }
    BrowserScene scene;
  };

  struct Run {
    explicit Run(BrowserScene& scene, NodeScriptHost* host = host_) : run(scene) {
      run.capture.Browser().SetScriptHost(host);
    }
    ~Run() { run.capture.Browser().SetScriptHost(nullptr); }
    FennixConfiguration* Configuration() { return run.capture.Configuration(); }
    std::string Capture() { return run.capture.CaptureAndWrite(kBrowserWindow); }
    void Invoke(const std::string& id, const char16_t* script) {
      AddCommand(Configuration(), id, u"Invoke JavaScript", script);
    }
    // A failed script's command stays queued; this one makes it "NoOp", so that the next
    // capture runs only what is queued after it.
    void DropCommands(const std::string& id) {
      FennixCommandSet* set = nullptr;
      ASSERT_EQ(GetControlCommandSetByName(Configuration(), Wide(id).c_str(), &set), 0);
      int count = 0;
      EXPECT_EQ(GetNumControlCommands(set, &count), 0);
      for (int index = 0; index < count; ++index) SetControlCommandName(Configuration(), set, index, u"NoOp");
      DeleteControlCommandSet(set);
    }
    static std::string Object(const std::string& xml, const std::string& id) {
      return ObjectAt(xml, xml.find("<OBJECT><ID>" + id + "</ID>"));
    }
    BrowserCapture run;
  };

};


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
                QueryResult("count(//body/*)", Scalar("INT", "5")) +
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

// "Invoke JavaScript" on the content browser and on a frame: a value, an error, and a
// script that changes the page, which the next capture shows.
TEST_F(JsdomPages, InvokeJavaScriptOnTheBrowserAndOnAFrame) {
  struct Case {
    const char* target;  // "browser" or "frame"
    const char16_t* script;
    std::string type, value;  // the invocation result; an empty type: an error
    std::string error;        // the text handed to the host
  };
  const Case cases[] = {
      {"browser", u"1 + 1", "INT", "2", ""},
      {"browser", u"document.title + \" & \" + location.href", "STRING", "Order &amp; https://example.com/1.html", ""},
      {"browser", u"alert('x')", "", "", "Error: Cannot invoke alert."},
      {"frame", u"document.title", "STRING", "Inner", ""},
      {"frame", u"document.getElementsByTagName('p').length / 2", "DOUBLE", "0.5", ""},
      {"frame", u"undefinedName.x", "", "", "ReferenceError: undefinedName is not defined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + std::string(" ") + platform::Utf16ToUtf8(c.script));
    host_->Forget();
    Page page;
    Run run(page.scene);
    const std::string first = run.Capture();
    const std::string id = std::string(c.target) == "browser" ? FindId(first, "XUL", "tabbrowser")
                                                               : FindId(first, "HTML", "IFRAME");
    run.Invoke(id, c.script);
    const std::string object = Run::Object(run.Capture(), id);
    if (c.type.empty()) {
      EXPECT_EQ(InvocationBlock(object), kEmptyInvocationBlock);
      EXPECT_EQ(LastCaptureError(run.Configuration()), c.error);
      EXPECT_EQ(Commands(run.Configuration(), id),
                std::vector<std::string>{"Invoke JavaScript=" + platform::Utf16ToUtf8(c.script)});
    } else {
      EXPECT_EQ(InvocationBlock(object), "<JAVASCRIPTINVOCATIONRESULTS><JAVASCRIPTINVOCATIONRESULT><ID>" + id +
                                             "</ID><TYPE>" + c.type + "</TYPE><VALUE>" + c.value +
                                             "</VALUE></JAVASCRIPTINVOCATIONRESULT></JAVASCRIPTINVOCATIONRESULTS>");
      EXPECT_EQ(Commands(run.Configuration(), id), std::vector<std::string>{"NoOp="});
    }
  }
}

TEST_F(JsdomPages, WhatAScriptChangesComesBackIntoThePage) {
  Page page;
  Run run(page.scene);
  const std::string first = run.Capture();
  const std::string browserId = FindId(first, "XUL", "tabbrowser");
  const std::string frameId = FindId(first, "HTML", "IFRAME");
  run.Invoke(browserId,
             u"document.getElementById('name').value = 'Bob';"
             u"var added = document.createElement('p'); added.id = 'added'; added.textContent = 'Added';"
             u"document.body.insertBefore(added, document.querySelector('a'));"
             u"document.querySelector('a').setAttribute('title', 'Go on');"
             u"document.body.removeChild(document.querySelector('p'));"
             u"document.querySelector('div').scrollTop = 30;"
             u"'changed'");
  run.Invoke(frameId, u"document.body.appendChild(document.createElement('a')).textContent = 'Back'; 1");
  const std::string changing = run.Capture();
  EXPECT_NE(InvocationBlock(Run::Object(changing, browserId)).find("<TYPE>STRING</TYPE><VALUE>changed</VALUE>"),
            std::string::npos);

  for (const char16_t* query : {u"count(//p)", u"string(//p/@id)", u"string(//a/@title)", u"string(//a)"}) {
    ASSERT_EQ(AddQuery(run.Configuration(), query), 0);
  }
  const std::string after = run.Capture();
  EXPECT_EQ(QueryBlock(Run::Object(after, browserId)),
            "<QUERYRESULTS>" + QueryResult("count(//p)", Scalar("INT", "1")) +
                QueryResult("string(//p/@id)", Scalar("STRING", "added")) +
                QueryResult("string(//a/@title)", Scalar("STRING", "Go on")) +
                QueryResult("string(//a)", Scalar("STRING", "Next")) + "</QUERYRESULTS>");
  EXPECT_EQ(QueryBlock(Run::Object(after, frameId)),
            "<QUERYRESULTS>" + QueryResult("count(//p)", Scalar("INT", "1")) +
                QueryResult("string(//p/@id)", Scalar("STRING", "")) +
                QueryResult("string(//a/@title)", Scalar("STRING", "")) +
                QueryResult("string(//a)", Scalar("STRING", "Back")) + "</QUERYRESULTS>");
  // The text field's live value and the division's scroll offset reached the model.
  const std::string field = Run::Object(after, FindId(after, "HTML", "INPUT"));
  EXPECT_NE(field.find("<NAME>Text</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>Bob</VALUE>"),
            std::string::npos);
  EXPECT_EQ(run.run.Node("scroller").data.box->scrollTop, 30);
  // The page was left without transfer elements.
  EXPECT_EQ(after.find("<NAME>SCRIPT</NAME>"), std::string::npos);
}

// What changes in the model between two scripts (commands, the host's own edits) is in the
// page when the next script runs: attributes, removed nodes, form values.
TEST_F(JsdomPages, ModelChangesReachThePageBeforeTheNextScript) {
  Page page;
  Run run(page.scene);
  ASSERT_EQ(AddQuery(run.Configuration(), u"count(//a)"), 0);
  ASSERT_EQ(AddQuery(run.Configuration(), u"string(//div/@title)"), 0);
  const std::string first = run.Capture();
  const std::string browserId = FindId(first, "XUL", "tabbrowser");
  EXPECT_EQ(QueryBlock(Run::Object(first, browserId)),
            "<QUERYRESULTS>" + QueryResult("count(//a)", Scalar("INT", "1")) +
                QueryResult("string(//div/@title)", Scalar("STRING", "")) + "</QUERYRESULTS>");

  run.run.Node("scroller").SetAttribute(u"title", u"Later");
  platform::model::ModelNode& link = run.run.Node("link");
  run.run.Document("page-1").Node(link.parent).RemoveChild(*link.NodePtr());
  run.run.Node("field").data.EditForm().value = u"Eve";
  run.Invoke(browserId, u"document.getElementById('name').value");
  const std::string object = Run::Object(run.Capture(), browserId);
  EXPECT_EQ(QueryBlock(object), "<QUERYRESULTS>" + QueryResult("count(//a)", Scalar("INT", "0")) +
                                    QueryResult("string(//div/@title)", Scalar("STRING", "Later")) +
                                    "</QUERYRESULTS>");
  EXPECT_NE(InvocationBlock(object).find("<TYPE>STRING</TYPE><VALUE>Eve</VALUE>"), std::string::npos)
      << InvocationBlock(object);
}

// A script that does not end, or whose promise reactions or timers do not, is stopped at the
// time limit; the page keeps what earlier scripts left in it, and the next script runs there.
// Page code that the host cannot stop itself (an endless event handler) holds the process,
// which is ended and started afresh, as after a script that ends it; later scripts run.
TEST_F(JsdomPages, WhatAScriptQueuedIsStoppedAtTheTimeLimitAndTheNextRuns) {
  std::vector<std::string> told;
  platform::jsdom::NodeScriptHostOptions options;
  options.scriptTimeoutMs = 300;
  options.report = [&](const std::string& problem) { told.push_back(problem); };
  NodeScriptHost host(std::move(options));
  Page page;
  Run run(page.scene, &host);
  const std::string browserId = FindId(run.Capture(), "XUL", "tabbrowser");
  const std::string stopped = "Error: the script did not finish within 300 ms and was stopped.";
  const struct {
    const char16_t* script;
    std::string result, error;  // an empty result: the script failed with `error`
  } steps[] = {
      {u"window.kept = 'still here'; 1", "<TYPE>INT</TYPE><VALUE>1</VALUE>", ""},
      {u"for (;;) {}", "", stopped},
      {u"Promise.resolve().then(function f() { for (;;) {} }); 1", "", stopped},
      {u"queueMicrotask(function () { for (;;) {} }); 1", "", stopped},
      // Timers run after the answer; each is stopped at the limit in the same window.
      {u"setTimeout(function () { for (;;) {} }, 0); setInterval(function () { for (;;) {} }, 1); 2",
       "<TYPE>INT</TYPE><VALUE>2</VALUE>", ""},
      {u"kept", "<TYPE>STRING</TYPE><VALUE>still here</VALUE>", ""},
      // A message event runs outside any limit the host sets: the process is ended.
      {u"addEventListener('message', function () { for (;;) {} }); postMessage('x', '*'); 3",
       "<TYPE>INT</TYPE><VALUE>3</VALUE>", ""},
      {u"typeof kept", "<TYPE>STRING</TYPE><VALUE>undefined</VALUE>", ""},
      {u"document.createElement.constructor('return process')().exit(3)", "",
       "Error: the script ended the page-script host."},
      {u"1 + 1", "<TYPE>INT</TYPE><VALUE>2</VALUE>", ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(platform::Utf16ToUtf8(step.script));
    run.Invoke(browserId, step.script);
    const std::string block = InvocationBlock(Run::Object(run.Capture(), browserId));
    if (step.result.empty()) {
      EXPECT_EQ(block, kEmptyInvocationBlock);
      EXPECT_EQ(LastCaptureError(run.Configuration()), step.error);
    } else {
      EXPECT_NE(block.find(step.result), std::string::npos) << block;
    }
    run.DropCommands(browserId);
  }
  EXPECT_TRUE(host.Usable()) << host.Problem();
  EXPECT_EQ(told, (std::vector<std::string>{
                      "Page scripts: page code held the page-script host past the 300 ms limit; the page-script "
                      "host was started again.",
                      "Page scripts: a script ended the page-script host; the page-script host was started again.",
                  }));
}

// A query batch that the time limit stopped leaves its block empty and is named in the last
// error text, as is a stopped "Invoke JavaScript" script (whose command also reports it).
TEST_F(JsdomPages, AStoppedScriptIsNamedInTheLastErrorText) {
  platform::jsdom::NodeScriptHostOptions options;
  options.scriptTimeoutMs = 300;
  options.report = [](const std::string& problem) { ADD_FAILURE() << problem; };
  NodeScriptHost host(std::move(options));
  Page page;
  Run run(page.scene, &host);
  const std::string browserId = FindId(run.Capture(), "XUL", "tabbrowser");
  run.Invoke(browserId, u"window.CalvorethXPathEvaluator = { ProcessQueries: function () { for (;;) {} } }; 1");
  run.Capture();
  run.DropCommands(browserId);
  ASSERT_EQ(AddQuery(run.Configuration(), u"count(//a)"), 0);
  const std::string xml = run.Capture();
  EXPECT_EQ(QueryBlock(Run::Object(xml, browserId)), "<QUERYRESULTS></QUERYRESULTS>");
  // The helper's note comes first, then the query block's own.
  const std::string queryNote =
      "Page script: the script \"CalvorethXPathEvaluator.ProcessQueries([\"count(//a)\"]);\" did not finish within "
      "300 ms and was stopped; its result is lost, the capture goes on.";
  std::string error = LastModuleError();
  EXPECT_EQ(error.rfind(queryNote + " XPath queries in https://example.com/1.html were not answered", 0), 0u) << error;

  // A script's text is named with its white space collapsed, its first 60 characters.
  run.Invoke(browserId, u"while (true) {\n  // waits for nothing, as long as it takes, and longer still\n}");
  run.Capture();
  EXPECT_EQ(LastCaptureError(run.Configuration()), "Error: the script did not finish within 300 ms and was stopped.");
  error = LastModuleError();
  EXPECT_EQ(error.rfind("Page script: the script \"while (true) { // waits for nothing, as long as it takes, an\xE2\x80\xA6\" "
                        "did not finish within 300 ms and was stopped; its result is lost, the capture goes on. " +
                            queryNote,
                        0),
            0u)
      << error;
}

// Where the process cannot stop a script itself, the host ends it at the limit and a margin:
// a stand-in host program that says a script runs and then never answers. The script
// answers that it was stopped, and the next script runs in a new process.
TEST_F(JsdomPages, AProcessThatAScriptHoldsIsEndedAndTheNextScriptRuns) {
  std::vector<std::string> told;
  platform::jsdom::NodeScriptHostOptions options;
  options.program = TESSIVANE_SOURCE_DIR "/tests/scripts/held_page_host.js";
  options.scriptTimeoutMs = 200;
  options.report = [&](const std::string& problem) { told.push_back(problem); };
  NodeScriptHost host(std::move(options));
  Page page;
  Run run(page.scene, &host);
  const std::string browserId = FindId(run.Capture(), "XUL", "tabbrowser");
  run.Invoke(browserId, u"'hold'");
  EXPECT_EQ(InvocationBlock(Run::Object(run.Capture(), browserId)), kEmptyInvocationBlock);
  EXPECT_EQ(LastCaptureError(run.Configuration()), "Error: the script did not finish within 200 ms and was stopped.");
  run.DropCommands(browserId);
  const pid_t first = host.ProcessId();
  run.Invoke(browserId, u"'go on'");
  EXPECT_NE(InvocationBlock(Run::Object(run.Capture(), browserId)).find("<TYPE>STRING</TYPE><VALUE>answered</VALUE>"),
            std::string::npos);
  EXPECT_NE(host.ProcessId(), first);
  EXPECT_TRUE(host.Usable()) << host.Problem();
  EXPECT_TRUE(told.empty()) << told.front();
}

// Page scripts run in Node.js with its permission model: a script that reaches Node.js's
// own objects (through the constructor of a DOM method) can neither read files outside the
// host's and jsdom's folders, nor write files, nor start processes or workers.
TEST_F(JsdomPages, PageScriptsCannotReadWriteOrStartProcesses) {
  const std::string written = ::testing::TempDir() + "page-script-wrote-this.txt";
  std::remove(written.c_str());
  const std::u16string node = u"var node = document.createElement.constructor('return process')().mainModule;";
  const struct {
    const char* name;
    std::u16string script;
  } cases[] = {
      {"reading a file", node + u"node.require('fs').readFileSync('/etc/passwd', 'utf8')"},
      {"writing a file",
       node + u"node.require('fs').writeFileSync('" + platform::Utf8ToUtf16(written) + u"', 'x'); 'written'"},
      {"starting a process", node + u"String(node.require('child_process').execSync('id'))"},
      {"starting a worker", node + u"new (node.require('worker_threads').Worker)('1', { eval: true }); 'started'"},
  };
  Page page;
  Run run(page.scene);
  const std::string browserId = FindId(run.Capture(), "XUL", "tabbrowser");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run.Invoke(browserId, c.script.c_str());
    EXPECT_EQ(InvocationBlock(Run::Object(run.Capture(), browserId)), kEmptyInvocationBlock);
    EXPECT_EQ(LastCaptureError(run.Configuration()), "Error: Access to this API has been restricted");
    run.DropCommands(browserId);
  }
  EXPECT_NE(access(written.c_str(), F_OK), 0) << written;
  // The host still reads its own files: scripts run as before.
  run.Invoke(browserId, u"document.title");
  EXPECT_NE(InvocationBlock(Run::Object(run.Capture(), browserId)).find("<VALUE>Order</VALUE>"), std::string::npos);
}

// A Node.js without the permission model (before 20) runs no page scripts, and says why.
TEST_F(JsdomPages, ANodeWithoutThePermissionModelRunsNoScripts) {
  const std::string old = ::testing::TempDir() + "node-18";
  std::ofstream(old) << "#!/bin/sh\necho v18.20.4\n";
  ASSERT_EQ(chmod(old.c_str(), 0700), 0);
  std::vector<std::string> told;
  platform::jsdom::NodeScriptHostOptions options;
  options.node = old;
  options.report = [&](const std::string& problem) { told.push_back(problem); };
  NodeScriptHost host(std::move(options));
  EXPECT_FALSE(host.Start());
  EXPECT_EQ(told, std::vector<std::string>{"Page scripts cannot run: Node.js (" + old +
                                           ") has no permission model to keep page scripts from files and processes; "
                                           "Node.js 20 or newer is needed. Capturing without queries and scripts."});
  std::remove(old.c_str());
}

// A wide page answers its queries within the time limit: 10,000 divisions side by side in
// the body, each with a link (jsdom's own evaluator ordered such a page's nodes in time that
// grows with the square of the width: minutes).
TEST_F(JsdomPages, QueriesOnAWidePageOf20000ElementsAreAnswered) {
  BrowserScene scene;
  SceneNode body = scene.pages[0].Root("html").Add("body").Box(0, 0, 783, 300);
  for (int k = 0; k < 10000; ++k) {
    body.Add("div").Add("a").Attr("href", "#" + std::to_string(k)).AddText("link");
  }
  Run run(scene);
  for (const char16_t* query : {u"count(//a)", u"string(//div[last()]/a/@href)", u"count(//div[a])"}) {
    ASSERT_EQ(AddQuery(run.Configuration(), query), 0);
  }
  const std::string xml = run.Capture();
  EXPECT_EQ(QueryBlock(Run::Object(xml, FindId(xml, "XUL", "tabbrowser"))),
            "<QUERYRESULTS>" + QueryResult("count(//a)", Scalar("INT", "10000")) +
                QueryResult("string(//div[last()]/a/@href)", Scalar("STRING", "#9999")) +
                QueryResult("count(//div[a])", Scalar("INT", "10000")) + "</QUERYRESULTS>");
}

// A script that replaced alert while dialogs were blocked leaves the page's own alert in
// place, not nothing: the next script finds it behind the blocked one.
TEST_F(JsdomPages, DialogsComeBackAsTheyWereBeforeTheRun) {
  Page page;
  Run run(page.scene);
  const std::string browserId = FindId(run.Capture(), "XUL", "tabbrowser");
  run.Invoke(browserId, u"window.alert = function () { return 'page alert'; }; 1");
  ASSERT_EQ(AddQuery(run.Configuration(), u"count(//a)"), 0);
  run.Capture();
  run.Invoke(browserId, u"typeof alert.oldAlert + ' ' + typeof confirm.oldConfirm");
  const std::string object = Run::Object(run.Capture(), browserId);
  EXPECT_NE(InvocationBlock(object).find("<TYPE>STRING</TYPE><VALUE>function function</VALUE>"), std::string::npos)
      << InvocationBlock(object);
}

// A page that answers for the module's scripts cannot break the capture: a JSON answer
// nested too deeply is dropped, arrays nested too deeply are left out, and element results
// stop adding markup at the capture's bound; each says so in the last error text. Each case
// is a script run through "Invoke JavaScript" on the content browser, then a capture that
// asks its query.
TEST_F(JsdomPages, HostileAnswersAreBoundedAndTheCaptureGoesOn) {
  struct Case {
    const char* name;
    const char16_t* script;
    const char16_t* query;  // nullptr: none
    std::function<void(Run& run, const std::string& xml, const std::string& browserId)> check;
  };
  const Case cases[] = {
      {"an answer nested 50,000 levels deep",
       u"JSON.stringify = function () { return new Array(50001).join('[') + new Array(50001).join(']'); }; 1",
       nullptr,
       [](Run& run, const std::string& xml, const std::string& browserId) {
         EXPECT_NE(xml.find("<OBJECT><ID>" + browserId + "</ID>"), std::string::npos);
         EXPECT_EQ(LastModuleError(),
                   "Page script: the page's answer nests deeper than 16 levels and was dropped; the script's result "
                   "is lost, the capture goes on.");
         EXPECT_EQ(xml.find("<NAME>SCRIPT</NAME>"), std::string::npos);
         EXPECT_EQ(run.run.Document("page-1").ElementById(u"ZORPTransferArea"), platform::model::kNone);
       }},
      {"query results nesting arrays 50,000 levels deep",
       u"window.CalvorethXPathEvaluator = { ProcessQueries: function () {"
       u"  var open = '', close = '';"
       u"  for (var k = 0; k < 50000; k++) { open += '<RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>';"
       u"    close += '</RESULTVALUE></RESULT>'; }"
       u"  var one = '<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>INT</TYPE><VALUE>7</VALUE>"
       u"</RESULTVALUE></RESULT>';"
       u"  return '<QUERYRESULT><QUERY>deep</QUERY>' + open + one + close + '</QUERYRESULT>' +"
       u"         '<QUERYRESULT><QUERY>flat</QUERY>' + one + '</QUERYRESULT>'; } }; 1",
       u"count(//a)",
       [](Run&, const std::string& xml, const std::string& browserId) {
         EXPECT_EQ(QueryBlock(Run::Object(xml, browserId)),
                   "<QUERYRESULTS>" + QueryResult("flat", Scalar("INT", "7")) + "</QUERYRESULTS>");
         EXPECT_EQ(LastModuleError(),
                   "Query results: the answer to the query \"deep\" nests arrays deeper than 32 levels; the deeper "
                   "results were left out.");
       }},
      {"200 element results naming a 100 KB body",
       u"document.body.appendChild(document.createElement('p')).textContent = new Array(100001).join('x');"
       u"window.CalvorethXPathEvaluator = { ProcessQueries: function () {"
       u"  var items = '';"
       u"  for (var k = 0; k < 200; k++) items += '<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE>"
       u"<RESULTVALUE>html[1]/body[1]</RESULTVALUE></RESULT>';"
       u"  return '<QUERYRESULT><QUERY>bodies</QUERY><RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>' +"
       u"         items + '</RESULTVALUE></RESULT></QUERYRESULT>'; } }; 1",
       // The frame answers "//body" itself, after the page's 200 results.
       u"//body",
       [](Run&, const std::string& xml, const std::string&) {
         const size_t written = CountOf(xml, "<RESULTTYPE>ELEMENT");
         const size_t markup = std::string("&lt;BODY").size() + 100000;  // at least, written escaped
         EXPECT_GT(written, 0u);
         EXPECT_LT(written, 200u);
         EXPECT_LE((written - 1) * markup, size_t{16} * 1024 * 1024 * 2);
         EXPECT_EQ(LastModuleError(), "Query results: " + std::to_string(201 - written) +
                                          " element result(s) were left out, the first for the query \"bodies\": "
                                          "element results may add at most 16777216 characters of markup to a "
                                          "capture.");
       }},
      {"both at once: every diagnostic is kept, in the order met",
       u"document.body.appendChild(document.createElement('p')).textContent = new Array(100001).join('x');"
       u"window.CalvorethXPathEvaluator = { ProcessQueries: function () {"
       u"  var open = '', close = '', items = '';"
       u"  for (var k = 0; k < 40; k++) { open += '<RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>';"
       u"    close += '</RESULTVALUE></RESULT>'; }"
       u"  for (var k = 0; k < 200; k++) items += '<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE>"
       u"<RESULTVALUE>html[1]/body[1]</RESULTVALUE></RESULT>';"
       u"  var one = '<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>INT</TYPE><VALUE>7</VALUE>"
       u"</RESULTVALUE></RESULT>';"
       u"  return '<QUERYRESULT><QUERY>deep</QUERY>' + open + one + close + '</QUERYRESULT>' +"
       u"         '<QUERYRESULT><QUERY>bodies</QUERY><RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>' +"
       u"         items + '</RESULTVALUE></RESULT></QUERYRESULT>'; } }; 1",
       u"//body",
       [](Run&, const std::string& xml, const std::string&) {
         const size_t written = CountOf(xml, "<RESULTTYPE>ELEMENT");
         EXPECT_EQ(LastModuleError(),
                   "Query results: the answer to the query \"deep\" nests arrays deeper than 32 levels; the deeper "
                   "results were left out. Query results: " + std::to_string(201 - written) +
                       " element result(s) were left out, the first for the query \"bodies\": element results may "
                       "add at most 16777216 characters of markup to a capture.");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_->Forget();
    Page page;
    Run run(page.scene);
    const std::string browserId = FindId(run.Capture(), "XUL", "tabbrowser");
    run.Invoke(browserId, c.script);
    if (c.query) {
      ASSERT_EQ(AddQuery(run.Configuration(), c.query), 0);
    }
    c.check(run, run.Capture(), browserId);
  }
}

// One element-path rule on both sides: ASCII letters folded, others kept, and siblings
// counted by folded name. A query answer names such an element and the page walk finds it.
TEST_F(JsdomPages, ElementPathsAgreeOnNonAsciiNames) {
  BrowserScene scene;
  SceneNode body = scene.pages[0].Root("html").Add("body").Box(0, 0, 783, 300);
  body.Add("x\xC3\x84" "B").Box(0, 0, 10, 10).Style("position", "absolute");
  body.Add("X\xC3\x84" "b").Id("second").Box(0, 20, 10, 10).Style("position", "absolute");
  Run run(scene);
  ASSERT_EQ(AddQuery(run.Configuration(), u"//*[@id='second']"), 0);
  const std::string xml = run.Capture();
  EXPECT_EQ(QueryBlock(Run::Object(xml, FindId(xml, "XUL", "tabbrowser"))),
            "<QUERYRESULTS>" +
                QueryResult("//*[@id=&apos;second&apos;]",
                            Array(ElementResult("&lt;X\xC3\x84" "B id=&quot;second&quot;&gt;&lt;/X\xC3\x84" "B&gt;"))) +
                "</QUERYRESULTS>");
  EXPECT_NE(xml.find("<VALUE>html[1]/body[1]/x\xC3\x84" "b[2]</VALUE>"), std::string::npos);
}

}  // namespace
}  // namespace tessivane::testing
