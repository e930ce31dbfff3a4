#include "platform/gecko/live_script_host.h"

#include <algorithm>

#include <json/writer.h>

#include "platform/model/model_document.h"
#include "platform/model/model_node.h"
#include "platform/model/model_shell.h"
#include "platform/unicode.h"

namespace tessivane::gecko {

using namespace platform::model;

namespace {

// Finds the real node that a model node stands for: the collector writes every child node
// (elements, texts, comments) in order, so positions in the model are positions among
// childNodes. Frames are entered through their contentDocument; a frame of another origin
// cannot be (nor any frame when arguments[3] asks to run in the frame's own globals), and
// the script answers {"enterFrame": [frames walked, index in window.frames]} so that the
// host lets Marionette enter it and runs the rest of the way in there.
constexpr const char* kPrelude = R"JS(
const walk = (doc, steps) => {
  let node = doc.documentElement;
  for (const step of steps) {
    if (!node) break;
    node = node.childNodes[step];
  }
  return node || null;
};
let doc = document;
for (let f = 0; f < arguments[0].length; ++f) {
  const frame = walk(doc, arguments[0][f]);
  if (!frame || !frame.contentWindow) throw new Error("the frame is no longer in the page");
  if (arguments[3] || !frame.contentDocument) {
    const win = doc.defaultView;
    for (let i = 0; i < win.length; ++i) {
      if (win[i] === frame.contentWindow) return {enterFrame: [f, i]};
    }
    throw new Error("the frame is no longer in the page");
  }
  doc = frame.contentDocument;
}
const target = arguments[1] === null ? doc : walk(doc, arguments[1]);
if (!target) throw new Error("the element is no longer in the page");
)JS";

// Positions from the document element down to `node`; nothing for anonymous content.
std::optional<Json::Value> NodePath(ModelDocument& document, const ModelNode& node) {
  std::vector<uint32_t> steps;
  const ModelNode* at = &node;
  while (at->parent != kNone && at->parent != 0) {
    if (at->anonymous) return std::nullopt;
    steps.push_back(at->position);
    at = &document.Node(at->parent);
  }
  if (at->parent != 0) return std::nullopt;  // not in the document
  Json::Value path(Json::arrayValue);
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) path.append(*step);
  return path;
}

// Marionette's sandbox the XPath evaluator runs in. It sees the page through Xray
// wrappers, so a page that replaces document.evaluate or getElementById changes nothing
// for the queries, and it keeps the evaluator's object between the library's script and
// the entry point's, as long as the document lives.
constexpr char kQuerySandbox[] = "tessivane-queries";

// Whether a script the capture appended is one of the XPath evaluator's: the library, which
// starts by testing whether its object exists, or the entry point. The capture's scripts come
// inside the execution wrapper, which quotes them as a string literal after its head's
// `})("`, escaping line breaks as \n.
bool IsQueryScript(std::u16string_view text) {
  const size_t quoted = text.find(u"})(\"");
  std::u16string_view script = quoted == std::u16string_view::npos ? text : text.substr(quoted + 4);
  for (;;) {
    if (!script.empty() && (script[0] == u' ' || script[0] == u'\t' || script[0] == u'\n' || script[0] == u'\r')) {
      script.remove_prefix(1);
    } else if (script.starts_with(u"\\n") || script.starts_with(u"\\r")) {
      script.remove_prefix(2);
    } else {
      break;
    }
  }
  return script.starts_with(u"if (typeof CalvorethXPathEvaluator ") ||
         script.starts_with(u"CalvorethXPathEvaluator.ProcessQueries(");
}

// The answer of a script that threw, in the wrapper's form, for a script the page could not run.
std::u16string ErrorAnswer(const std::string& text) {
  Json::Value answer(Json::objectValue);
  answer["value"] = text;
  answer["valueType"] = "ERROR";
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return platform::Utf8ToUtf16(Json::writeString(builder, answer));
}

// Node paths of the frame elements from the selected tab's page down to `document`;
// nothing when the document is not shown in a page (a chrome document).
std::optional<Json::Value> FramePath(ModelBrowser& browser, ModelDocument& document) {
  std::vector<Json::Value> frames;
  ModelDocument* at = &document;
  for (;;) {
    if (at->Info().kind == DocumentKind::kXUL) return std::nullopt;
    NodeRef host = browser.HostOf(browser.ShellOf(at->Index()));
    if (host.document == kNone) return std::nullopt;
    ModelDocument& hostDocument = browser.Document(host.document);
    if (hostDocument.Info().kind == DocumentKind::kXUL) break;  // the tab's browser element
    std::optional<Json::Value> steps = NodePath(hostDocument, hostDocument.Node(host.node));
    if (!steps) return std::nullopt;
    frames.push_back(std::move(*steps));
    at = &hostDocument;
  }
  Json::Value path(Json::arrayValue);
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) path.append(std::move(*frame));
  return path;
}

}  // namespace

void LiveScriptHost::Record(const LiveBrowserError& error) {
  if (!failure_) failure_ = error;
}

Json::Value LiveScriptHost::RunInPage(const std::string& body, ModelDocument& document, const ModelNode* node,
                                      Json::Value extra, const Where& where) {
  std::optional<Json::Value> frames = FramePath(*browser_, document);
  if (!frames) return Json::Value();
  Json::Value path;
  if (node) {
    std::optional<Json::Value> steps = NodePath(document, *node);
    if (!steps) return Json::Value();
    path = std::move(*steps);
  }
  Json::Value arguments(Json::arrayValue);
  arguments.append(std::move(*frames));
  arguments.append(std::move(path));
  arguments.append(std::move(extra));
  arguments.append(where.inFrameGlobals);
  client_->SetContext(MarionetteClient::Context::kContent);
  const std::string script = std::string(kPrelude) + body;
  Json::Value answer = client_->ExecuteScript(script, arguments, where.sandbox);
  if (!answer.isObject() || !answer.isMember("enterFrame")) return answer;
  // Frames of another origin on the way: enter each and go on from there; the tab's page is
  // the target again afterwards, whatever happens.
  struct TopFrame {
    MarionetteClient& client;
    ~TopFrame() {
      try {
        if (client.Connected()) client.SwitchToTopFrame();
      } catch (const LiveBrowserError&) {
        // The operation's own failure is the one recorded.
      }
    }
  } top{*client_};
  do {
    const Json::Value& enter = answer["enterFrame"];
    const Json::ArrayIndex walked = enter[0].asUInt();
    Json::Value rest(Json::arrayValue);
    for (Json::ArrayIndex f = walked + 1; f < arguments[0].size(); ++f) rest.append(arguments[0][f]);
    client_->SwitchToFrame(enter[1].asInt());
    arguments[0] = std::move(rest);
    answer = client_->ExecuteScript(script, arguments, where.sandbox);
  } while (answer.isObject() && answer.isMember("enterFrame"));
  return answer;
}

void LiveScriptHost::RunScript(ModelDocument& document, ModelNode& script, const std::u16string& text) {
  // The capture's script runs as a Marionette script in the document's own browsing context
  // (frames are entered), not as a script element: the page's Content-Security-Policy
  // blocks inline scripts, never Marionette's. The wrapper looks its transfer element up by
  // id and writes its answer there; the element here is a stand-in the wrapper alone sees
  // (its "document" is the lookup), so the page gains no element and a page that replaced
  // getElementById cannot hide it. The script the wrapper evaluates sees the real globals.
  static constexpr const char* kRun = R"JS(
const area = {parentNode: null, textContent: null};
const lookup = {getElementById: (id) => (id === arguments[2][1] ? area : null)};
Function("document", arguments[2][0])(lookup);
return area.textContent;
)JS";
  Json::Value extra(Json::arrayValue);
  extra.append(platform::Utf16ToUtf8(text));
  const std::u16string* id = script.FindAttribute(u"id");
  extra.append(id ? platform::Utf16ToUtf8(*id) : std::string());
  // The evaluator reads the page through Xray wrappers in a sandbox of its own; every other
  // script ("Invoke JavaScript", the applet library) in a fresh sandbox that sees the page's
  // globals as the page does.
  Where where;
  where.sandbox = IsQueryScript(text) ? kQuerySandbox : nullptr;
  where.inFrameGlobals = true;
  try {
    Json::Value answer = RunInPage(kRun, document, nullptr, std::move(extra), where);
    if (answer.isString()) script.SetTextContent(platform::Utf8ToUtf16(answer.asString()));
  } catch (const LiveBrowserError& error) {
    if (error.Code() != kPageScriptFailed && error.Code() != kCommandFailed) {
      Record(error);
      return;
    }
    // The page could not run it (it changed meanwhile, or the script never ended): the
    // capture reads the reason as the script's error.
    const std::string reason = std::string("the live page could not run the script: ") + error.what();
    notes_.push_back(reason);
    script.SetTextContent(ErrorAnswer(reason));
  }
}

void LiveScriptHost::OnScrollIntoView(ModelNode& element, bool alignToTop) {
  try {
    RunInPage("target.scrollIntoView(arguments[2]); return true;", element.OwnerModelDocument(), &element,
              Json::Value(alignToTop));
    ++pageChanges_;
  } catch (const LiveBrowserError& error) {
    Record(error);
  }
}

void LiveScriptHost::OnTextSelection(ModelNode& control, int32_t start, int32_t end) {
  Json::Value range(Json::arrayValue);
  range.append(start);
  range.append(end);
  try {
    RunInPage("target.setSelectionRange(arguments[2][0], arguments[2][1]); return true;", control.OwnerModelDocument(),
              &control, std::move(range));
    ++pageChanges_;
  } catch (const LiveBrowserError& error) {
    Record(error);
  }
}

void LiveScriptHost::OnRangeSelected(ModelDocument& document, ModelNode& start, uint32_t startOffset, ModelNode& end,
                                     uint32_t endOffset) {
  std::optional<Json::Value> endPath = NodePath(document, end);
  if (!endPath) return;
  Json::Value extra(Json::arrayValue);
  extra.append(startOffset);
  extra.append(std::move(*endPath));
  extra.append(endOffset);
  try {
    RunInPage(R"JS(
const end = walk(doc, arguments[2][1]);
if (!end) throw new Error("the element is no longer in the page");
const range = doc.createRange();
range.setStart(target, arguments[2][0]);
range.setEnd(end, arguments[2][2]);
const selection = doc.defaultView.getSelection();
selection.removeAllRanges();
selection.addRange(range);
return true;
)JS",
              document, &start, std::move(extra));
    ++pageChanges_;
  } catch (const LiveBrowserError& error) {
    Record(error);
  }
}

void LiveScriptHost::OnNavigate(ModelDocShell& shell, const std::u16string& location) {
  std::string url = platform::Utf16ToUtf8(location);
  NodeRef host = browser_->HostOf(shell.Index());
  try {
    if (host.document == kNone) return;
    ModelDocument& hostDocument = browser_->Document(host.document);
    client_->SetContext(MarionetteClient::Context::kContent);
    if (hostDocument.Info().kind == DocumentKind::kXUL) {
      client_->Navigate(url);  // the tab's page; waits until the new page has loaded
    } else {
      RunInPage("target.contentWindow.location.href = arguments[2]; return true;", hostDocument,
                &hostDocument.Node(host.node), Json::Value(url));
    }
    ++pageChanges_;
  } catch (const LiveBrowserError& error) {
    Record(error);
  }
}

}  // namespace tessivane::gecko
