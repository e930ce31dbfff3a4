#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tessivane::host {

// A browser scene installed as the backend for as long as the object lives.
class HostScene {
 public:
  // Throws std::exception with a message naming the file and the problem.
  // With `scripts`, page scripts run in Node.js with jsdom (started at the first script;
  // when it cannot run, that is said once on standard error and no script runs).
  explicit HostScene(const std::string& path, bool scripts = true);
  ~HostScene();

  // The native window of the first visible browser window, or 0 when there is none.
  intptr_t DefaultWindow() const { return defaultWindow_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  intptr_t defaultWindow_ = 0;
};

}  // namespace tessivane::host
