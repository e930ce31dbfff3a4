#include "platform/jsdom/node_script_host.h"

#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/jsdom/document_state.h"
#include "platform/model/model_document.h"

namespace tessivane::platform::jsdom {

namespace {

// How long after a script's own time limit the answer may take (mirroring and changes).
constexpr int kAnswerGraceMs = 20000;
// How long past the time limit page code may hold the process before it is ended: the
// process stops scripts, promise reactions and timers itself at the limit; this is for what
// it cannot stop (an endless event handler, say).
constexpr int kStopMarginMs = 2000;
// Page code that holds the process this often ends page scripts for the run.
constexpr int kMaxRestarts = 5;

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

// The major and minor version that `node --version` prints ("v20.20.2"); false when the
// program did not answer so.
bool NodeVersion(const std::string& node, int timeoutMs, int& major, int& minor) {
  LineProcess probe;
  std::string error;
  std::string line;
  if (!probe.Start({node, "--version"}, error) || !probe.ReadLine(line, timeoutMs)) return false;
  int readMajor = 0;
  int readMinor = 0;
  if (std::sscanf(line.c_str(), "v%d.%d", &readMajor, &readMinor) != 2) return false;
  major = readMajor;
  minor = readMinor;
  return true;
}

// The node_modules folder that Node.js finds jsdom in for `program`: the nearest one above
// it that holds jsdom; empty when there is none.
std::string ModulesFolder(const std::filesystem::path& program) {
  std::error_code error;
  for (std::filesystem::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    const std::filesystem::path modules = folder / "node_modules";
    if (std::filesystem::exists(modules / "jsdom" / "package.json", error)) return modules.string();
    if (folder == folder.root_path()) break;
  }
  return {};
}

// The transfer element's answer for a script that the process could not stop itself.
std::u16string ErrorAnswer(const std::string& text, int stoppedMs) {
  std::string json = "{\"value\":\"" + text + "\",\"valueType\":\"ERROR\"";
  if (stoppedMs > 0) json += ",\"stopped\":" + std::to_string(stoppedMs);
  json += "}";
  return std::u16string(json.begin(), json.end());  // ASCII
}

}  // namespace

NodeScriptHost::NodeScriptHost(NodeScriptHostOptions options) : options_(std::move(options)) {
  if (options_.program.empty()) options_.program = TESSIVANE_JSDOM_PROGRAM;
}

NodeScriptHost::~NodeScriptHost() = default;

void NodeScriptHost::Tell(const std::string& text) const {
  if (options_.report) {
    options_.report(text);
  } else {
    std::cerr << text << "\n";
  }
}

void NodeScriptHost::Fail(const std::string& problem) {
  process_.Stop();
  if (failed_) return;
  failed_ = true;
  problem_ = problem;
  Tell(problem);
}

bool NodeScriptHost::Start() {
  if (failed_) return false;
  if (started_) return true;
  started_ = true;
  return Launch();
}

bool NodeScriptHost::Launch() {
  if (FindExecutable(options_.node).empty()) {
    Fail("Page scripts cannot run: Node.js (" + options_.node +
         ") was not found; install it with scripts/install-deps.sh. Capturing without queries and scripts.");
    return false;
  }
  // Page scripts run with Node.js's rights: its permission model lets them read only the
  // host's files and jsdom's, and neither write files nor start processes or workers.
  // (A program that does not tell its version is tried with the flag of Node.js 20.)
  int major = 20;
  int minor = 0;
  if (NodeVersion(options_.node, options_.startTimeoutMs, major, minor) && major < 20) {
    Fail("Page scripts cannot run: Node.js (" + options_.node +
         ") has no permission model to keep page scripts from files and processes; Node.js 20 or newer is "
         "needed. Capturing without queries and scripts.");
    return false;
  }
  const bool stable = major > 22 || (major == 22 && minor >= 13);
  std::error_code ignored;
  const std::filesystem::path program = std::filesystem::absolute(options_.program, ignored);
  std::vector<std::string> arguments{options_.node, "--no-warnings",
                                     stable ? "--permission" : "--experimental-permission",
                                     "--allow-fs-read=" + program.parent_path().string()};
  const std::string modules = ModulesFolder(program);
  if (!modules.empty()) arguments.push_back("--allow-fs-read=" + modules);
  arguments.push_back(program.string());
  std::string error;
  if (!process_.Start(arguments, error)) {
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

// The process says with phase lines when page code may run ("page": the script) and when
// it does its own work ("host"). Until it has taken a request, page code queued earlier may
// hold it. Page code gets the time limit and the margin, the process's own work the grace.
NodeScriptHost::Outcome NodeScriptHost::AwaitAnswer(std::string& line) {
  bool taken = false;
  bool scriptRunning = false;
  while (true) {
    const bool pageMayRun = !taken || scriptRunning;
    const int waitMs = options_.scriptTimeoutMs + (pageMayRun ? kStopMarginMs : kAnswerGraceMs);
    if (!process_.ReadLine(line, waitMs)) {
      if (scriptRunning) return process_.Ended() ? Outcome::kScriptEnded : Outcome::kScriptStopped;
      return taken ? Outcome::kEnded : Outcome::kHeld;
    }
    Json::Value message;
    if (!ParseAnswer(line, message) || !message["phase"].isString()) return Outcome::kAnswered;
    taken = true;
    scriptRunning = message["phase"].asString() == "page";
  }
}

bool NodeScriptHost::Restart(const std::string& why, bool tell) {
  process_.Kill();
  started_ = false;
  mirrors_.clear();  // a new process holds no mirrors
  if (++restarts_ > kMaxRestarts) {
    Fail("Page scripts stopped: " + why + ", " + std::to_string(restarts_) +
         " times; the page-script host is not started again. Capturing on without queries and scripts.");
    return false;
  }
  if (tell) Tell("Page scripts: " + why + "; the page-script host was started again.");
  return true;
}

void NodeScriptHost::Forget() {
  browser_ = nullptr;
  mirrors_.clear();
  if (!started_ || failed_) return;
  std::string answer;
  // A process that does not answer is ended: a new one holds no mirrors either.
  if (!process_.WriteLine("{\"op\":\"forget\"}") || AwaitAnswer(answer) != Outcome::kAnswered) {
    process_.Kill();
    started_ = false;
  }
}

void NodeScriptHost::RunScript(model::ModelDocument& document, model::ModelNode& script,
                               const std::u16string& text) {
  if (!Start()) return;
  if (browser_ != &document.Browser()) {
    // Another browser's documents reuse the indices: forget the old mirrors.
    if (browser_) Forget();
    if (!Start()) return;
    browser_ = &document.Browser();
  }
  const std::string limit = std::to_string(options_.scriptTimeoutMs);
  Json::Value answer;
  // A mirror the Node side no longer holds (it was made afresh) gets the whole document; a
  // process that page code held is started again and gets the request once more.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (mirrors_.size() <= document.Index()) mirrors_.resize(document.Index() + 1);
    MirrorRecord& record = mirrors_[document.Index()];
    const std::string request =
        BuildRunRequest(document, document.Index(), script.Index(), text, options_.scriptTimeoutMs, record);
    std::string line;
    const Outcome outcome = process_.WriteLine(request) ? AwaitAnswer(line) : Outcome::kHeld;
    switch (outcome) {
      case Outcome::kAnswered:
        break;
      case Outcome::kHeld:
        if (!Restart("page code held the page-script host past the " + limit + " ms limit", true) || !Start()) {
          return;
        }
        continue;
      case Outcome::kScriptStopped:
        // What the script changed is lost with the process; its answer says why.
        if (Restart("a script held the page-script host past the " + limit + " ms limit", false)) {
          script.SetTextContent(ErrorAnswer(
              "Error: the script did not finish within " + limit + " ms and was stopped.", options_.scriptTimeoutMs));
        }
        return;
      case Outcome::kScriptEnded:
        if (Restart("a script ended the page-script host", true)) {
          script.SetTextContent(ErrorAnswer("Error: the script ended the page-script host.", 0));
        }
        return;
      case Outcome::kEnded:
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
  MirrorRecord& record = mirrors_[document.Index()];
  const model::NodeIndex before = document.NodeCount();
  std::string error;
  if (ApplyChanges(document, answer["changes"], error)) {
    record.NoteChanges(answer["changes"], before, document.NodeCount());
  } else {
    record.Reset();
  }
}

}  // namespace tessivane::platform::jsdom
