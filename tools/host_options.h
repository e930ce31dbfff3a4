#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessivane::host {

struct QueuedCommand {
  std::string controlId, name, type, value;
};

// What the command line asks of one run.
struct HostOptions {
  std::string libraryDir;                // where the module and its siblings live
  std::optional<std::string> scene;      // a browser scene to capture
  std::optional<intptr_t> window;        // the native window to capture
  int32_t maxItemCount = -1;
  std::vector<std::string> queries;
  std::optional<std::pair<int, int>> pointOfInterest;
  bool captureAllImages = false;
  std::vector<QueuedCommand> commands;
  std::optional<std::string> configFile;  // a configuration in its text form
  std::optional<std::string> controlId;   // write only this element, without children
  std::optional<std::string> submenu;     // link this open submenu to the window's menu bar
  bool html = false;                      // write the element's markup instead
  bool indent = false;
  bool scripts = true;                    // run page scripts (queries, Invoke JavaScript)
  std::optional<std::string> inspect;     // write an inspector page here instead of printing
  bool version = false;                   // print the version and stop
  int maxRestarts = 10;
  // A live browser (tools/host_live.h) instead of a scene.
  bool firefox = false;
  std::optional<std::string> url, file, marionette, screenshot, recordTo;
  std::string firefoxBinary = "firefox-esr";
  bool record = false;  // "tessivane record": save the collected scene instead of capturing
};

// True when the options name a browser to capture (a scene); without one a run has
// nothing to capture and the host prints its usage.
bool NamesBrowser(const HostOptions& options);

// Parses argv; on a usage error returns nothing and fills error.
std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string& error);
const char* HostUsage();

}  // namespace tessivane::host
