#include "platform/gecko/profile_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace tessivane::gecko {

namespace {

// ---- The list a signal handler reads ----

enum EntryState : int { kFree, kFilling, kListed, kStopping };

// One launched browser: who launched it (a forked child that runs the handler before its
// exec must not touch its parent's browsers), its process group and its folder.
struct LaunchedEntry {
  std::atomic<int> state{kFree};
  std::atomic<pid_t> owner{0};
  std::atomic<pid_t> browser{0};
  char folder[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "a signal handler reads the entries");

// The browsers of this process that a signal handler must stop. Global because a signal
// handler has no other way to reach them; a handful of entries covers any host (a host
// that launches more leaves the rest to the next launch's sweep).
constexpr int kEntries = 16;
LaunchedEntry launched[kEntries];

void SleepMs(long ms) {
  timespec pause{0, ms * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// Async-signal-safe: SIGTERM to the group, up to 2 s for the leader to end, then SIGKILL to
// whatever of the group is left.
void StopGroup(pid_t browser) {
  kill(-browser, SIGTERM);
  int status = 0;
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    const pid_t done = waitpid(browser, &status, WNOHANG);
    gone = done == browser || (done < 0 && errno == ECHILD);
    if (!gone) SleepMs(20);
  }
  kill(-browser, SIGKILL);
  if (!gone) waitpid(browser, &status, 0);
}

// Async-signal-safe: removes `name` below the folder `at` (a file, or a folder with all it
// holds) with system calls only. Folders are read with getdents64 into a buffer on the
// stack; a pass that removed entries is followed by another until the folder can go (a
// directory read while its entries are removed may skip some). Profiles are shallow; deeper
// folders than the bound are left.
bool RemoveTree(int at, const char* name, int depth) {
  if (unlinkat(at, name, 0) == 0 || errno == ENOENT) return true;
  if ((errno != EISDIR && errno != EPERM) || depth > 32) return false;
  const int folder = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  for (int pass = 0; pass < 4; ++pass) {
    alignas(struct dirent64) char buffer[2048];
    bool removedAny = false;
    lseek(folder, 0, SEEK_SET);
    for (ssize_t got; (got = getdents64(folder, buffer, sizeof buffer)) > 0;) {
      for (ssize_t offset = 0; offset < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + offset);
        offset += entry->d_reclen;
        const char* inner = entry->d_name;
        if (inner[0] == '.' && (inner[1] == '\0' || (inner[1] == '.' && inner[2] == '\0'))) continue;
        removedAny = RemoveTree(folder, inner, depth + 1) || removedAny;
      }
    }
    if (unlinkat(at, name, AT_REMOVEDIR) == 0) break;
    if (!removedAny) break;
  }
  close(folder);
  return faccessat(at, name, F_OK, AT_SYMLINK_NOFOLLOW) != 0;
}

// ---- Owners of folders ----

struct Owner {
  pid_t pid = 0;
  unsigned long long started = 0;  // clock ticks after boot; 0 when unknown
  unsigned long long pidSpace = 0;  // the inode of the pid namespace; 0 when unknown
};

std::string ReadSmallFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The start time of a process (field 22 of /proc/PID/stat), or nothing when it is gone or
// a zombie.
std::optional<unsigned long long> StartTime(pid_t pid) {
  const std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name = stat.rfind(')');  // the command name may hold spaces and parentheses
  if (name == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(name + 1));
  std::string state;
  fields >> state;
  if (state == "Z" || state == "X") return std::nullopt;
  std::string skipped;
  for (int field = 4; field < 22; ++field) fields >> skipped;
  unsigned long long started = 0;
  if (!(fields >> started)) return std::nullopt;
  return started;
}

unsigned long long PidNamespace() {
  struct stat info {};
  return stat("/proc/self/ns/pid", &info) == 0 ? static_cast<unsigned long long>(info.st_ino) : 0;
}

Owner Self() {
  Owner self;
  self.pid = getpid();
  self.started = StartTime(self.pid).value_or(0);
  self.pidSpace = PidNamespace();
  return self;
}

// Whether the owner named by a marker still runs (the same process, not one that reused its pid).
bool Alive(const Owner& owner) {
  if (access("/proc/self/stat", F_OK) != 0) return kill(owner.pid, 0) == 0 || errno == EPERM;  // no /proc
  std::optional<unsigned long long> started = StartTime(owner.pid);
  return started && (owner.started == 0 || *started == owner.started);
}

}  // namespace

int RegisterLaunchedProfile(const std::string& folder) {
  if (folder.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kEntries; ++i) {
    int expected = kFree;
    if (!launched[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(launched[i].folder, folder.c_str(), folder.size() + 1);
    launched[i].owner.store(getpid());
    launched[i].browser.store(0);
    launched[i].state.store(kListed, std::memory_order_release);
    return i;
  }
  return -1;
}

void SetLaunchedBrowser(int entry, pid_t browser) {
  if (entry >= 0 && entry < kEntries) launched[entry].browser.store(browser, std::memory_order_release);
}

void UnregisterLaunchedProfile(int entry) {
  if (entry < 0 || entry >= kEntries) return;
  launched[entry].browser.store(0);
  launched[entry].state.store(kFree, std::memory_order_release);
}

void StopLaunchedBrowsersForSignal() noexcept {
  const int saved = errno;
  const pid_t self = getpid();
  for (LaunchedEntry& entry : launched) {
    if (entry.state.load(std::memory_order_acquire) != kListed || entry.owner.load() != self) continue;
    int expected = kListed;
    if (!entry.state.compare_exchange_strong(expected, kStopping, std::memory_order_acquire)) continue;
    const pid_t browser = entry.browser.load(std::memory_order_acquire);
    if (browser > 0) StopGroup(browser);
    RemoveTree(AT_FDCWD, entry.folder, 0);
  }
  errno = saved;
}

sigset_t CleanupSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  const sigset_t signals = CleanupSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool WriteProfileOwner(const std::filesystem::path& folder) {
  const Owner self = Self();
  const std::filesystem::path marker = folder / kProfileOwnerMarker;
  const std::filesystem::path aside = folder / (std::string(kProfileOwnerMarker) + ".part");
  {
    std::ofstream file(aside, std::ios::binary);
    file << self.pid << ' ' << self.started << ' ' << self.pidSpace << '\n';
    if (!file.flush()) return false;
  }
  std::error_code failed;
  std::filesystem::rename(aside, marker, failed);
  return !failed;
}

int RemoveAbandonedProfiles(const std::filesystem::path& temporary) {
  const unsigned long long pidSpace = PidNamespace();
  std::error_code failed;
  int removed = 0;
  for (std::filesystem::directory_iterator entry(temporary, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const std::filesystem::path& folder = entry->path();
    if (folder.filename().string().rfind(kProfileFolderPrefix, 0) != 0) continue;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
    std::istringstream marker(ReadSmallFile((folder / kProfileOwnerMarker).string()));
    Owner owner;
    if (!(marker >> owner.pid >> owner.started >> owner.pidSpace) || owner.pid <= 0) continue;
    // A pid of another namespace (a container sharing the folder) says nothing here.
    if (owner.pidSpace != 0 && pidSpace != 0 && owner.pidSpace != pidSpace) continue;
    if (Alive(owner)) continue;
    std::error_code ignored;
    if (std::filesystem::remove_all(folder, ignored) > 0 && !ignored) ++removed;
  }
  return removed;
}

}  // namespace tessivane::gecko
