#pragma once

// Profile folders of launched browsers are removed whatever ends the run. A run that ends
// normally, or by an exception, stops its browser and removes the folder itself
// (FirefoxBrowser::Stop). For a run ended by a signal (a test runner's timeout, Ctrl-C) the
// launcher keeps every running browser in a list that a signal handler may read
// (StopLaunchedBrowsersForSignal). A run killed outright (SIGKILL) can do nothing: each
// folder carries a marker naming the process that owns it, and the next launch removes
// the folders whose owner is gone.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include <signal.h>

namespace tessivane::gecko {

// Names of the profile folders in the temporary folder ("tessivane-firefox-XXXXXX").
inline constexpr char kProfileFolderPrefix[] = "tessivane-firefox-";
// The marker in each profile folder: the owner's pid, its start time and its pid namespace.
inline constexpr char kProfileOwnerMarker[] = "tessivane-owner";

// ---- The list a signal handler reads ----
// A fixed number of entries in static storage, published with lock-free atomics, so that
// reading it is async-signal-safe. Registering answers the entry, or -1 when all are taken
// (that folder is then left to the next launch's sweep).
int RegisterLaunchedProfile(const std::string& folder);
void SetLaunchedBrowser(int entry, pid_t browser);
void UnregisterLaunchedProfile(int entry);

// Async-signal-safe: stops every browser this process launched and has not stopped yet
// (SIGTERM to its process group, up to 2 s to end, then SIGKILL) and removes its profile
// folder. For a host's handlers of SIGTERM, SIGINT and SIGHUP, which then end the process
// with the signal.
void StopLaunchedBrowsersForSignal() noexcept;

// The signals a host's handler stops the browsers on. The launcher holds them back while it
// creates or removes a profile folder, so that a handler finds each folder either listed or
// gone.
sigset_t CleanupSignals();

// Holds back CleanupSignals() in the calling thread while it lives; a signal that came
// meanwhile is delivered when it goes.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// ---- Folders of runs that died ----
// Writes the marker of this process into a new profile folder (whole or not at all: it is
// written aside and renamed into place). False when it cannot be written.
bool WriteProfileOwner(const std::filesystem::path& folder);
// Removes the profile folders in `temporary` whose marker names a process that is gone
// (or a process that reused its pid); folders of other users, of other pid namespaces
// and without a marker are left alone. Answers how many were removed.
int RemoveAbandonedProfiles(const std::filesystem::path& temporary);

}  // namespace tessivane::gecko
