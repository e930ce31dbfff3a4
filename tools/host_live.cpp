#include "tools/host_live.h"

#include <signal.h>

#include <fstream>
#include <iostream>
#include <set>

#include "platform/gecko/firefox_launcher.h"
#include "platform/gecko/live_capture.h"
#include "platform/gecko/live_script_host.h"
#include "platform/gecko/profile_cleanup.h"
#include "platform/model/model_browser.h"

namespace tessivane::host {

using namespace platform::model;
using gecko::LiveBrowserError;

struct HostLive::State {
  std::unique_ptr<gecko::FirefoxBrowser> browser;
  gecko::LiveSnapshot snapshot;
  Scene scene;
  std::unique_ptr<ModelBrowser> model;
  std::unique_ptr<gecko::LiveScriptHost> scripts;
  bool installed = false;
  std::set<std::string> notesShown;  // each note once, however often the page is collected

  void Uninstall() {
    if (installed) UninstallBackend();
    installed = false;
  }

  void Collect() {
    Uninstall();
    scripts.reset();
    model.reset();
    // The snapshot's memory is reused by every collection of the run.
    gecko::CollectLiveScene(browser->Client(), snapshot);
    for (const std::string& note : snapshot.notes) {
      if (notesShown.insert(note).second) std::cerr << "tessivane: note: " << note << "\n";
    }
    scene = gecko::LoadLiveScene(snapshot);
    model = std::make_unique<ModelBrowser>(std::move(scene.browser), snapshot.modelMemory);
    scripts = std::make_unique<gecko::LiveScriptHost>(browser->Client(), *model);
    model->SetScriptHost(scripts.get());
    InstallBackend(*model, scene.windowSystem.get());
    installed = true;
  }
};

namespace {

// Ends a run on SIGTERM, SIGINT or SIGHUP (a test runner's timeout, Ctrl-C, a closed
// terminal): the browser the run started is stopped and its profile folder removed (only
// async-signal-safe calls), then the signal ends the process as it would have, so the exit
// status still says the run was signalled.
extern "C" void StopBrowserAndEnd(int signal) {
  gecko::StopLaunchedBrowsersForSignal();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered as the handler returns
}

void StopBrowserOnSignals() {
  struct sigaction action {};
  action.sa_handler = StopBrowserAndEnd;
  action.sa_mask = gecko::CleanupSignals();  // one handler at a time
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

HostLive::HostLive(const LiveOptions& options) : state_(std::make_unique<State>()) {
  if (!options.marionette) StopBrowserOnSignals();
  gecko::LaunchOptions launch;
  launch.binary = options.binary;
  state_->browser = options.marionette ? gecko::FirefoxBrowser::Attach(*options.marionette)
                                       : gecko::FirefoxBrowser::Launch(launch);
  gecko::MarionetteClient& client = state_->browser->Client();
  client.SetContext(gecko::MarionetteClient::Context::kContent);
  if (options.file || options.url) {
    // Navigation waits until the page has loaded.
    client.Navigate(options.file ? gecko::FileUrl(*options.file) : *options.url);
  }
  state_->Collect();
}

HostLive::~HostLive() {
  state_->Uninstall();
  state_->scripts.reset();
  state_->model.reset();
}

intptr_t HostLive::DefaultWindow() const { return gecko::kLiveWindowHandle; }

void HostLive::Refresh() { state_->Collect(); }

void HostLive::CheckBrowser() const {
  if (!state_->scripts) return;
  for (const std::string& note : state_->scripts->Notes()) {
    if (state_->notesShown.insert(note).second) std::cerr << "tessivane: note: " << note << "\n";
  }
  if (state_->scripts->Failure()) throw *state_->scripts->Failure();
}

void HostLive::Record(const std::string& path) const {
  std::ofstream file(path, std::ios::binary);
  file << platform::model::WriteJson(state_->snapshot.scene.root()) << "\n";
  if (!file.flush()) throw LiveBrowserError(gecko::kCollectorFailed, "cannot write the scene to " + path);
}

void HostLive::Screenshot(const std::string& path) {
  gecko::MarionetteClient& client = state_->browser->Client();
  // The chrome context pictures the whole window, whose origin is the captured screen origin.
  client.SetContext(gecko::MarionetteClient::Context::kChrome);
  std::string png;
  try {
    png = client.Screenshot();
  } catch (...) {
    client.SetContext(gecko::MarionetteClient::Context::kContent);
    throw;
  }
  client.SetContext(gecko::MarionetteClient::Context::kContent);
  std::ofstream file(path, std::ios::binary);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!file.flush()) throw LiveBrowserError(gecko::kScreenshotFailed, "cannot write the picture to " + path);
}

}  // namespace tessivane::host
