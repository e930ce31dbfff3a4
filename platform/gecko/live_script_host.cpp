#include "platform/gecko/live_script_host.h"

#include <algorithm>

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
// cannot be, and the script answers {"enterFrame": [frames walked, index in window.frames]}
// so that the host lets Marionette enter it and runs the rest of the way in there.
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
  if (!frame.contentDocument) {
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
                                      Json::Value extra) {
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
  client_->SetContext(MarionetteClient::Context::kContent);
  const std::string script = std::string(kPrelude) + body;
  Json::Value answer = client_->ExecuteScript(script, arguments);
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
    answer = client_->ExecuteScript(script, arguments);
  } while (answer.isObject() && answer.isMember("enterFrame"));
  return answer;
}

void LiveScriptHost::RunScript(ModelDocument& document, ModelNode& script, const std::u16string& text) {
  // The page runs the script as its own; its answer is the transfer element's text.
  static constexpr const char* kRun = R"JS(
const script = doc.createElement("script");
const id = arguments[2][1];
if (id) script.id = id;
script.textContent = arguments[2][0];
(doc.body || doc.documentElement).appendChild(script);
const answer = script.textContent;
script.remove();
return answer;
)JS";
  Json::Value extra(Json::arrayValue);
  extra.append(platform::Utf16ToUtf8(text));
  const std::u16string* id = script.FindAttribute(u"id");
  extra.append(id ? platform::Utf16ToUtf8(*id) : std::string());
  try {
    Json::Value answer = RunInPage(kRun, document, nullptr, std::move(extra));
    if (answer.isString()) script.SetTextContent(platform::Utf8ToUtf16(answer.asString()));
  } catch (const LiveBrowserError& error) {
    Record(error);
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
