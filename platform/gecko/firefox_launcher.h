#pragma once

// Starts Firefox headless with a fresh temporary profile and Marionette on a free loopback
// port, or attaches to a browser that already listens somewhere. Whatever happens, the
// browser it started is stopped and its profile removed when the object goes away; a host
// that handles SIGTERM and SIGINT stops it from the handler (StopLaunchedBrowsersForSignal),
// and the folders of runs killed outright are removed by the next launch
// (platform/gecko/profile_cleanup.h).

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/gecko/marionette_client.h"

namespace tessivane::gecko {

struct LaunchOptions {
  std::string binary = "firefox-esr";  // a path, or a name looked up in PATH
  int port = 0;                        // 0: a free loopback port
  int width = 1280, height = 900;      // the headless window's inner size
  MarionetteClient::Milliseconds startTimeout{60000};
  MarionetteClient::Timeouts timeouts;
};

class FirefoxBrowser {
 public:
  // Throws LiveBrowserError: kBrowserNotStarted (binary missing or not executable),
  // kPortInUse, kProfileFailure, kBrowserExited (exited before Marionette answered),
  // kNoBrowserAnswers (Marionette did not answer in time).
  static std::unique_ptr<FirefoxBrowser> Launch(const LaunchOptions& options = {});
  // "HOST:PORT" of a browser started elsewhere with Marionette on; it is left running.
  static std::unique_ptr<FirefoxBrowser> Attach(const std::string& endpoint,
                                                const MarionetteClient::Timeouts& timeouts = {});
  ~FirefoxBrowser();
  FirefoxBrowser(const FirefoxBrowser&) = delete;
  FirefoxBrowser& operator=(const FirefoxBrowser&) = delete;

  // The client, with a session open.
  MarionetteClient& Client() { return *client_; }
  bool Launched() const { return pid_ > 0; }
  pid_t ProcessId() const { return pid_; }
  const std::string& ProfileDirectory() const { return profile_; }
  // Stops the browser (if launched) and removes the profile; the destructor does the same.
  void Stop();

 private:
  FirefoxBrowser() = default;

  std::unique_ptr<MarionetteClient> client_;
  pid_t pid_ = -1;
  std::string profile_;
  int cleanupEntry_ = -1;  // in the list a signal handler reads (platform/gecko/profile_cleanup.h)
};

// Splits "HOST:PORT" (IPv6 as "[::1]:PORT"); throws LiveBrowserError(kNoBrowserAnswers).
std::pair<std::string, int> ParseEndpoint(const std::string& endpoint);

}  // namespace tessivane::gecko
