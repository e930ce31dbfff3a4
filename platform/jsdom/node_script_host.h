#pragma once

// The script host of the in-memory model that runs page scripts in a real engine: one
// long-lived Node.js process with jsdom (page_host.js) mirrors each model document the
// module runs a script in. The document goes over as it stands, the script runs in the
// mirror's window, and what it changed comes back into the model. Node.js runs under its
// permission model: it reads only the host's files and jsdom's, writes none and starts no
// processes or workers. Page code that holds the process past the time limit (where the
// process cannot stop it itself) ends it; the next script starts a new one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/jsdom/document_state.h"
#include "platform/jsdom/node_process.h"
#include "platform/model/model_browser.h"

namespace tessivane::platform::jsdom {

struct NodeScriptHostOptions {
  std::string node = "node";  // the Node.js program, searched on PATH
  std::string program;        // the host program; empty: page_host.js of this source tree
  // A script running longer, with the promise reactions and timers it queued, is stopped
  // and answers an error.
  int scriptTimeoutMs = 10000;
  int startTimeoutMs = 60000;  // for Node.js to load jsdom and greet
  // Told in words for people: once when scripts cannot run (Node.js or jsdom missing, a
  // Node.js without the permission model, the process died), and when page code held the
  // process and it was started again. Without it the text goes to standard error.
  std::function<void(const std::string&)> report;
};

class NodeScriptHost final : public model::ScriptHost {
 public:
  explicit NodeScriptHost(NodeScriptHostOptions options = {});
  ~NodeScriptHost() override;

  // Starts Node.js now rather than at the first script; false when scripts cannot run
  // (the reason has been reported).
  bool Start();
  // False once starting or talking to Node.js failed; scripts then run nowhere.
  bool Usable() const { return !failed_; }
  const std::string& Problem() const { return problem_; }
  // The greeting of the running host ("jsdom VERSION"), empty before the start.
  const std::string& Engine() const { return engine_; }

  // Drops every mirrored document (their windows and what scripts left in them).
  void Forget();
  // The Node.js process, for measurements; -1 when none runs.
  pid_t ProcessId() const { return process_.Pid(); }

  void RunScript(model::ModelDocument& document, model::ModelNode& script, const std::u16string& text) override;

 private:
  // How waiting for an answer ended.
  enum class Outcome {
    kAnswered,       // the line holds the answer
    kScriptStopped,  // the script ran past the time limit and the margin
    kScriptEnded,    // the process ended while the script ran
    kHeld,           // the process did not take the request: page code held it
    kEnded,          // the process ended, or took too long, in its own work
  };
  Outcome AwaitAnswer(std::string& line);
  bool Launch();
  // Ends a process that page code held; false when that happened too often.
  bool Restart(const std::string& why, bool tell);
  void Tell(const std::string& text) const;
  void Fail(const std::string& problem);

  NodeScriptHostOptions options_;
  LineProcess process_;
  bool started_ = false;
  bool failed_ = false;
  int restarts_ = 0;
  std::string problem_;
  std::string engine_;
  const model::ModelBrowser* browser_ = nullptr;  // whose documents the mirrors show
  std::vector<MirrorRecord> mirrors_;             // by document index: what each mirror holds
};

}  // namespace tessivane::platform::jsdom
