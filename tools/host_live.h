#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessivane::host {

struct LiveOptions {
  std::optional<std::string> url;         // a page to load first
  std::optional<std::string> file;        // a local page to load first
  std::optional<std::string> marionette;  // HOST:PORT of a running browser instead of a new one
  std::string binary = "firefox-esr";
};

// A real Firefox captured over Marionette and installed as the backend: started (or
// attached to), the page loaded, its state collected into the in-memory model. The browser
// it started is stopped when the object goes away. Every failure throws
// gecko::LiveBrowserError with its code and text.
class HostLive {
 public:
  explicit HostLive(const LiveOptions& options);
  ~HostLive();

  intptr_t DefaultWindow() const;
  // Collects the page again (after a command changed it) and installs the new model.
  void Refresh();
  // Prints the scripts the page could not run (once each), then throws the first failure of
  // the browser during the last capture (a script or page operation that could not reach it).
  void CheckBrowser() const;
  // Saves the collected state as a scene file.
  void Record(const std::string& path) const;
  // Saves the window's picture as PNG.
  void Screenshot(const std::string& path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tessivane::host
