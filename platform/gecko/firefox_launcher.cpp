#include "platform/gecko/firefox_launcher.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/gecko/profile_cleanup.h"

extern char** environ;

namespace tessivane::gecko {

namespace {

using Clock = std::chrono::steady_clock;

// Preferences of the temporary profile: no updates, telemetry, background traffic or
// first-run pages, so the browser shows only what the capture loads.
constexpr const char* kProfilePreferences[][2] = {
    {"app.update.disabledForTesting", "true"},
    {"app.update.auto", "false"},
    {"app.normandy.enabled", "false"},
    {"browser.aboutwelcome.enabled", "false"},
    {"browser.discovery.enabled", "false"},
    {"browser.newtabpage.enabled", "false"},
    {"browser.ping-centre.telemetry", "false"},
    {"browser.safebrowsing.downloads.remote.enabled", "false"},
    {"browser.safebrowsing.malware.enabled", "false"},
    {"browser.safebrowsing.phishing.enabled", "false"},
    {"browser.safebrowsing.update.enabled", "false"},
    {"browser.search.update", "false"},
    {"browser.sessionstore.resume_from_crash", "false"},
    {"browser.shell.checkDefaultBrowser", "false"},
    {"browser.startup.homepage", "\"about:blank\""},
    {"browser.startup.homepage_override.mstone", "\"ignore\""},
    {"browser.startup.page", "0"},
    {"browser.tabs.warnOnClose", "false"},
    {"browser.warnOnQuit", "false"},
    {"datareporting.healthreport.uploadEnabled", "false"},
    {"datareporting.policy.dataSubmissionEnabled", "false"},
    {"datareporting.policy.firstRunURL", "\"\""},
    {"extensions.getAddons.cache.enabled", "false"},
    {"extensions.update.enabled", "false"},
    {"media.gmp-manager.updateEnabled", "false"},
    {"network.captive-portal-service.enabled", "false"},
    {"network.connectivity-service.enabled", "false"},
    {"network.dns.disablePrefetch", "true"},
    {"network.prefetch-next", "false"},
    {"services.settings.server", "\"data:,\""},
    {"startup.homepage_welcome_url", "\"about:blank\""},
    {"startup.homepage_welcome_url.additional", "\"\""},
    {"toolkit.telemetry.enabled", "false"},
    {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
    {"toolkit.telemetry.server", "\"data:,\""},
    {"toolkit.startup.max_resumed_crashes", "-1"},
    // Without motion the chrome shows a page's end state at once: after a load that took
    // more than 150 ms the reload button is otherwise disabled for 650 ms while it animates,
    // and a capture in that time differs from one a moment later.
    {"ui.prefersReducedMotion", "1"},
};

std::string ErrnoText(int error) { return std::strerror(error); }

// The binary as a path, looked up in PATH when it has no slash; empty when not found.
std::string FindBinary(const std::string& binary) {
  auto runnable = [](const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (binary.find('/') != std::string::npos) return runnable(binary) ? binary : std::string();
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::string candidate = (folder.empty() ? "." : folder) + "/" + binary;
    if (runnable(candidate)) return candidate;
  }
  return std::string();
}

// Binds a loopback port to prove it free (port 0: lets the system pick one).
int ReserveLoopbackPort(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw LiveBrowserError(kPortInUse, "cannot open a socket: " + ErrnoText(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    close(fd);
    throw LiveBrowserError(kPortInUse, "port 127.0.0.1:" + std::to_string(port) + " is already in use: " + ErrnoText(error));
  }
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

std::string LogTail(const std::string& path) {
  std::ifstream log(path, std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  std::string all = text.str();
  constexpr size_t kTail = 600;
  if (all.size() > kTail) all = "..." + all.substr(all.size() - kTail);
  while (!all.empty() && (all.back() == '\n' || all.back() == ' ')) all.pop_back();
  return all.empty() ? std::string() : "; its output ended with: " + all;
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
  return "stopped";
}

}  // namespace

std::pair<std::string, int> ParseEndpoint(const std::string& endpoint) {
  size_t colon = endpoint.rfind(':');
  std::string host = colon == std::string::npos ? std::string() : endpoint.substr(0, colon);
  std::string port = colon == std::string::npos ? std::string() : endpoint.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int number = 0;
  bool digits = !port.empty() && port.size() <= 5;
  for (char c : port) digits = digits && c >= '0' && c <= '9';
  if (digits) number = std::stoi(port);
  if (host.empty() || !digits || number <= 0 || number > 65535) {
    throw LiveBrowserError(kNoBrowserAnswers, "'" + endpoint + "' is not HOST:PORT");
  }
  return {host, number};
}

std::unique_ptr<FirefoxBrowser> FirefoxBrowser::Attach(const std::string& endpoint,
                                                       const MarionetteClient::Timeouts& timeouts) {
  auto [host, port] = ParseEndpoint(endpoint);
  std::unique_ptr<FirefoxBrowser> browser(new FirefoxBrowser());
  browser->client_ = MarionetteClient::Connect(host, port, timeouts);
  browser->client_->NewSession();
  return browser;
}

std::unique_ptr<FirefoxBrowser> FirefoxBrowser::Launch(const LaunchOptions& options) {
  std::string binary = FindBinary(options.binary);
  if (binary.empty()) {
    throw LiveBrowserError(kBrowserNotStarted, "cannot start the browser: '" + options.binary +
                                                   "' was not found or is not executable");
  }
  int port = ReserveLoopbackPort(options.port);

  std::unique_ptr<FirefoxBrowser> browser(new FirefoxBrowser());
  std::error_code ignored;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ignored);
  // The folders of runs that were killed outright go first.
  RemoveAbandonedProfiles(temporary);
  std::string pattern = (temporary / (std::string(kProfileFolderPrefix) + "XXXXXX")).string();
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back('\0');
  {
    // A signal handler finds the folder listed from the moment it exists.
    CleanupSignalsHeld held;
    if (!mkdtemp(folder.data())) {
      throw LiveBrowserError(kProfileFailure, "cannot create a temporary profile: " + ErrnoText(errno));
    }
    browser->profile_ = folder.data();
    browser->cleanupEntry_ = RegisterLaunchedProfile(browser->profile_);
  }
  if (!WriteProfileOwner(browser->profile_)) {
    throw LiveBrowserError(kProfileFailure, "cannot write the profile's owner in " + browser->profile_);
  }
  std::string profile = browser->profile_ + "/profile";
  std::string logPath = browser->profile_ + "/browser.log";
  {
    std::filesystem::create_directory(profile, ignored);
    std::ofstream prefs(profile + "/user.js");
    prefs << "user_pref(\"marionette.port\", " << port << ");\n";
    for (const auto& [name, value] : kProfilePreferences) {
      prefs << "user_pref(\"" << name << "\", " << value << ");\n";
    }
    if (!prefs.flush()) throw LiveBrowserError(kProfileFailure, "cannot write the profile in " + profile);
  }

  // Everything the child needs is built before fork: it only calls async-signal-safe functions.
  std::string size = std::to_string(options.width) + "," + std::to_string(options.height);
  std::vector<std::string> arguments = {binary, "--headless", "--marionette", "-remote-allow-system-access",
                                        "--no-remote", "--profile", profile, "--window-size", size,
                                        "about:blank"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"MOZ_HEADLESS=1", "MOZ_CRASHREPORTER_DISABLE=1",
                                          "MOZ_DISABLE_AUTO_SAFE_MODE=1"};
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "MOZ_", 4) != 0) environment.push_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int failurePipe[2];
  if (pipe2(failurePipe, O_CLOEXEC) != 0) throw LiveBrowserError(kBrowserNotStarted, "cannot start the browser: " + ErrnoText(errno));
  const pid_t parent = getpid();
  // A signal handler finds the browser listed from the moment it exists; the child lets
  // every signal through again before its exec.
  std::optional<CleanupSignalsHeld> held(std::in_place);
  pid_t pid = fork();
  if (pid < 0) {
    int error = errno;
    close(failurePipe[0]);
    close(failurePipe[1]);
    throw LiveBrowserError(kBrowserNotStarted, "cannot start the browser: " + ErrnoText(error));
  }
  if (pid == 0) {
    setsid();  // its own process group, so stopping it reaches every child process
    // A launcher killed outright (a crashed or killed test) cannot stop its browser: the
    // kernel does it instead. The check catches a parent that died before the request.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int devnull = open("/dev/null", O_RDONLY);
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (devnull >= 0) dup2(devnull, 0);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    execve(argv[0], argv.data(), envp.data());
    int error = errno;
    ssize_t written = write(failurePipe[1], &error, sizeof error);
    (void)written;
    _exit(127);
  }
  browser->pid_ = pid;
  SetLaunchedBrowser(browser->cleanupEntry_, pid);
  held.reset();
  close(failurePipe[1]);
  int execError = 0;
  ssize_t got = read(failurePipe[0], &execError, sizeof execError);
  close(failurePipe[0]);
  if (got == sizeof execError) {
    throw LiveBrowserError(kBrowserNotStarted, "cannot start the browser '" + binary + "': " + ErrnoText(execError));
  }

  // Marionette listens a moment after the process starts; poll until it greets us.
  Clock::time_point deadline = Clock::now() + options.startTimeout;
  MarionetteClient::Timeouts attempt = options.timeouts;
  attempt.connect = std::chrono::milliseconds(2000);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      browser->pid_ = -1;
      throw LiveBrowserError(kBrowserExited, "the browser " + ExitText(status) +
                                                 " before Marionette answered" + LogTail(logPath));
    }
    try {
      browser->client_ = MarionetteClient::Connect("127.0.0.1", port, attempt);
      break;
    } catch (const LiveBrowserError& error) {
      if (error.Code() != kNoBrowserAnswers) throw;
      if (Clock::now() >= deadline) {
        throw LiveBrowserError(kNoBrowserAnswers, "the browser started but Marionette did not answer on 127.0.0.1:" +
                                                      std::to_string(port) + " in time" + LogTail(logPath));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  browser->client_->SetCommandTimeout(options.timeouts.command);
  browser->client_->NewSession();
  return browser;
}

FirefoxBrowser::~FirefoxBrowser() { Stop(); }

void FirefoxBrowser::Stop() {
  // A signal that comes meanwhile waits until the browser is stopped and its folder gone
  // (its handler then finds nothing of this browser left).
  CleanupSignalsHeld held;
  if (client_ && client_->Connected() && pid_ <= 0) {
    // An attached browser keeps running; only our session ends.
    try {
      client_->SetCommandTimeout(std::chrono::milliseconds(5000));
      client_->DeleteSession();
    } catch (const LiveBrowserError&) {
    }
  }
  client_.reset();
  if (pid_ > 0) {
    kill(-pid_, SIGTERM);
    int status = 0;
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
      pid_t done = waitpid(pid_, &status, WNOHANG);
      gone = done == pid_ || (done < 0 && errno == ECHILD);
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid_, SIGKILL);  // whatever of the group is still there
    if (!gone) waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (!profile_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
    profile_.clear();
  }
  UnregisterLaunchedProfile(cleanupEntry_);
  cleanupEntry_ = -1;
}

}  // namespace tessivane::gecko
