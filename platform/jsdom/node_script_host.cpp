#include "platform/jsdom/node_script_host.h"

#include <json/json.h>

#include <iostream>
#include <sstream>
#include <utility>

#include "platform/jsdom/document_state.h"
#include "platform/model/model_document.h"

namespace tessivane::platform::jsdom {

namespace {

// How long after a script's own time limit the answer may take (mirroring and changes).
constexpr int kAnswerGraceMs = 20000;

bool ParseAnswer(const std::string& line, Json::Value& answer) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = 64;  // the answers nest a few levels; page text is only strings
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(line.data(), line.data() + line.size(), &answer, &errors) && answer.isObject();
  } catch (const std::exception&) {
    return false;
  }
}

bool IsTrue(const Json::Value& value) { return value.isBool() && value.asBool(); }

}  // namespace

NodeScriptHost::NodeScriptHost(NodeScriptHostOptions options) : options_(std::move(options)) {
  if (options_.program.empty()) options_.program = TESSIVANE_JSDOM_PROGRAM;
}

NodeScriptHost::~NodeScriptHost() = default;

void NodeScriptHost::Fail(const std::string& problem) {
  process_.Stop();
  if (failed_) return;
  failed_ = true;
  problem_ = problem;
  if (options_.report) {
    options_.report(problem);
  } else {
    std::cerr << problem << "\n";
  }
}

bool NodeScriptHost::Start() {
  if (started_ || failed_) return !failed_;
  started_ = true;
  std::string error;
  if (FindExecutable(options_.node).empty()) {
    Fail("Page scripts cannot run: Node.js (" + options_.node +
         ") was not found; install it with scripts/install-deps.sh. Capturing without queries and scripts.");
    return false;
  }
  if (!process_.Start({options_.node, options_.program}, error)) {
    Fail("Page scripts cannot run: " + error + ". Capturing without queries and scripts.");
    return false;
  }
  std::string line;
  Json::Value greeting;
  if (!process_.ReadLine(line, options_.startTimeoutMs) || !ParseAnswer(line, greeting) ||
      !IsTrue(greeting["ok"])) {
    Fail("Page scripts cannot run: Node.js did not start the page-script host " + options_.program +
         " (is jsdom installed? run scripts/install-deps.sh). Capturing without queries and scripts.");
    return false;
  }
  if (greeting["hello"].isString()) engine_ = greeting["hello"].asString();
  return true;
}

void NodeScriptHost::Forget() {
  browser_ = nullptr;
  mirrors_.clear();
  if (!started_ || failed_) return;
  std::string answer;
  if (!process_.WriteLine("{\"op\":\"forget\"}") || !process_.ReadLine(answer, kAnswerGraceMs)) {
    Fail("Page scripts stopped: the page-script host did not answer and was ended.");
  }
}

void NodeScriptHost::RunScript(model::ModelDocument& document, model::ModelNode& script,
                               const std::u16string& text) {
  if (!Start()) return;
  if (browser_ != &document.Browser()) {
    // Another browser's documents reuse the indices: forget the old mirrors.
    if (browser_) Forget();
    if (failed_) return;
    browser_ = &document.Browser();
  }
  if (mirrors_.size() <= document.Index()) mirrors_.resize(document.Index() + 1);
  MirrorRecord& record = mirrors_[document.Index()];
  Json::Value answer;
  // A mirror the Node side no longer holds (it was made afresh) gets the whole document.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string request =
        BuildRunRequest(document, document.Index(), script.Index(), text, options_.scriptTimeoutMs, record);
    std::string line;
    if (!process_.WriteLine(request) || !process_.ReadLine(line, options_.scriptTimeoutMs + kAnswerGraceMs)) {
      mirrors_.clear();
      Fail("Page scripts stopped: the page-script host did not answer and was ended. "
           "Capturing on without queries and scripts.");
      return;
    }
    if (!ParseAnswer(line, answer)) answer = Json::Value();
    if (IsTrue(answer["ok"])) break;
    // The host survived but could not run this script; the page stays as it was, and the
    // mirror, which may be half reconciled, is sent whole next time.
    record.Reset();
    if (!IsTrue(answer["stale"])) return;
  }
  if (!IsTrue(answer["ok"])) return;
  const model::NodeIndex before = document.NodeCount();
  std::string error;
  if (ApplyChanges(document, answer["changes"], error)) {
    record.NoteChanges(answer["changes"], before, document.NodeCount());
  } else {
    record.Reset();
  }
}

}  // namespace tessivane::platform::jsdom
