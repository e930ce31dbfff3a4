#pragma once

// The script host of the in-memory model that runs page scripts in a real engine: one
// long-lived Node.js process with jsdom (page_host.js) mirrors each model document the
// module runs a script in. The document goes over as it stands, the script runs in the
// mirror's window, and what it changed comes back into the model.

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
  int scriptTimeoutMs = 10000;  // a script running longer is stopped and answers an error
  int startTimeoutMs = 60000;   // for Node.js to load jsdom and greet
  // Told once, in words for people, when scripts cannot run (Node.js or jsdom missing,
  // the process died). Without it the text goes to standard error.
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
  void Fail(const std::string& problem);

  NodeScriptHostOptions options_;
  LineProcess process_;
  bool started_ = false;
  bool failed_ = false;
  std::string problem_;
  std::string engine_;
  const model::ModelBrowser* browser_ = nullptr;  // whose documents the mirrors show
  std::vector<MirrorRecord> mirrors_;             // by document index: what each mirror holds
};

}  // namespace tessivane::platform::jsdom
