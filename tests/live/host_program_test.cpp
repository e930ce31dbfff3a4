// The command-line host with a real browser, and with browsers that cannot start or die.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_peer.h"
#include "page_server.h"
#include "support/xml_text.h"

extern char** environ;

namespace tessivane::test {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the host with these arguments (each quoted for the shell), with TMPDIR set to
// `temporary` when one is given.
Outcome RunHost(const std::vector<std::string>& arguments, const std::string& temporary = "") {
  std::string folder = ::testing::TempDir();
  std::string command = (temporary.empty() ? std::string() : "TMPDIR='" + temporary + "' ") + "'" TESSIVANE_HOST "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " >" + folder + "/host.out 2>" + folder + "/host.err";
  Outcome outcome;
  int status = std::system(command.c_str());
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  outcome.out = read(folder + "/host.out");
  outcome.err = read(folder + "/host.err");
  return outcome;
}

TEST(HostProgram, BrowsersThatCannotBeCaptured) {
  FakePeer closesMidCommand([](int c) {
    FakePeer::Send(c, FakePeer::kHello);
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,1,null,{"sessionId":"s","capabilities":{}}])");
    FakePeer::ReadSome(c);  // the first collector command: the browser dies here
  });
  int nobody = [] {
    FakePeer unused([](int) {});
    return unused.Port();
  }();
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--firefox", "--firefox-binary", "/nonexistent/firefox-esr"},
       "tessivane: live browser failed with code -1526: cannot start the browser: '/nonexistent/firefox-esr' was "
       "not found or is not executable\n"},
      {{"--firefox", "--firefox-binary", "/bin/false"},
       "tessivane: live browser failed with code -1527: the browser exited with status 1 before Marionette "
       "answered\n"},
      {{"--firefox", "--marionette", "127.0.0.1:" + std::to_string(nobody)},
       "tessivane: live browser failed with code -1520: no browser answers on 127.0.0.1:" + std::to_string(nobody) +
           ": Connection refused\n"},
      {{"--firefox", "--marionette", "127.0.0.1:" + std::to_string(closesMidCommand.Port())},
       "tessivane: live browser failed with code -1521: the browser closed the connection (127.0.0.1:" +
           std::to_string(closesMidCommand.Port()) + ") while waiting for WebDriver:ExecuteScript\n"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.arguments.back());
    Outcome outcome = RunHost(each.arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, each.error);
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(HostProgram, UsageErrors) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--url", "about:blank"}, {"--firefox", "--url", "a", "--file", "b"},
        {"record", "--firefox", "--url", "about:blank"}, {"--firefox", "--scene", "x.json"}}) {
    EXPECT_EQ(RunHost(arguments).status, 2) << arguments[0];
  }
}

// One live capture with a picture, one recording, and the recording captured offline.
TEST(HostProgram, LiveCaptureRecordingAndOfflineCaptureAgree) {
  const std::string page = TESSIVANE_LIVE_PAGES "/page.html";
  const std::string folder = ::testing::TempDir();
  const std::string picture = folder + "/live.png", scene = folder + "/live.json";
  std::filesystem::remove(picture);
  Outcome live = RunHost({"--firefox", "--file", page, "--screenshot", picture});
  ASSERT_EQ(live.status, 0) << live.err;
  EXPECT_NE(live.out.find("<TYPE>TabItem</TYPE>"), std::string::npos);
  EXPECT_NE(live.out.find("<VALUE>Live page</VALUE>"), std::string::npos);
  std::ifstream png(picture, std::ios::binary);
  unsigned char head[24] = {};
  png.read(reinterpret_cast<char*>(head), sizeof head);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The picture is the browser window: as wide and high as its captured rectangle, so a
  // captured screen point minus the window's top left corner is the picture's pixel.
  auto big = [&head](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  const size_t window = live.out.find("<TYPE>Window</TYPE>");
  const size_t rect = live.out.find("<NAME>Screen Relative Rectangle</NAME>", window);
  ASSERT_NE(rect, std::string::npos);
  auto side = [&](const std::string& name) {
    size_t at = live.out.find("<" + name + ">", rect) + name.size() + 2;
    return std::stoi(live.out.substr(at, live.out.find('<', at) - at));
  };
  EXPECT_EQ(big(16), side("RIGHT") - side("LEFT"));
  EXPECT_EQ(big(20), side("BOTTOM") - side("TOP"));

  Outcome recorded = RunHost({"record", "--firefox", "--file", page, "-o", scene});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(recorded.out, "");
  Outcome offline = RunHost({"--scene", scene});
  ASSERT_EQ(offline.status, 0) << offline.err;
  const std::string a = testing::MaskIdentities(live.out), b = testing::MaskIdentities(offline.out);
  size_t at = std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin();
  EXPECT_EQ(a.size(), b.size());
  EXPECT_EQ(at, std::min(a.size(), b.size())) << "live: ..." << a.substr(at > 600 ? at - 600 : 0, 800)
                                              << "\nrecorded: ..." << b.substr(at > 600 ? at - 600 : 0, 800);
}

// A page whose text holds half an emoji is recorded, the half as U+FFFD, and the recording
// captures offline.
TEST(HostProgram, RecordingCarriesHalfAnEmoji) {
  const std::string scene = ::testing::TempDir() + "/half.json";
  Outcome recorded = RunHost({"record", "--firefox", "--file", TESSIVANE_LIVE_PAGES "/half_emoji.html", "-o", scene});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  std::ifstream file(scene);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find(R"({"text":"�","parent":)"), std::string::npos);
  EXPECT_NE(text.str().find(R"("value":"� low")"), std::string::npos);
  Outcome offline = RunHost({"--scene", scene});
  ASSERT_EQ(offline.status, 0) << offline.err;
  EXPECT_NE(offline.out.find("<VALUE>Half �</VALUE>"), std::string::npos);
}

// The host started in the background with TMPDIR set to `temporary`, its output in files.
pid_t StartHost(const std::vector<std::string>& arguments, const std::string& temporary) {
  // Everything the child needs is made before fork (the test has threads).
  std::vector<std::string> words{TESSIVANE_HOST};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment{"TMPDIR=" + temporary};
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "TMPDIR=", 7) != 0) environment.push_back(*entry);
  }
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  for (std::string& entry : environment) envp.push_back(entry.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const std::string out = ::testing::TempDir() + "/signalled.out";
  const pid_t pid = fork();
  if (pid == 0) {
    const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file >= 0) {
      dup2(file, 1);
      dup2(file, 2);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The browser started with the profile in `folder`: the process whose arguments name it.
pid_t BrowserUsing(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string arguments = ReadText(entry.path().string() + "/cmdline");
    std::replace(arguments.begin(), arguments.end(), '\0', ' ');
    if (arguments.find(" --profile " + folder + "/profile ") != std::string::npos) return std::stoi(name);
  }
  return -1;
}

// The processes of a process group that have not ended.
std::vector<pid_t> GroupMembers(pid_t group) {
  std::vector<pid_t> members;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadText(entry.path().string() + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    pid_t parent = 0, processGroup = 0;
    fields >> state >> parent >> processGroup;
    if (processGroup == group && state != "Z" && state != "X") members.push_back(std::stoi(name));
  }
  return members;
}

// Waits until the process has ended (its pidfd becomes readable), at most `limit`.
void AwaitEnd(pid_t pid, std::chrono::milliseconds limit) {
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return;  // already gone
  pollfd ended{handle, POLLIN, 0};
  poll(&ended, 1, static_cast<int>(limit.count()));
  close(handle);
}

// The profile folders in `temporary`.
std::vector<std::string> ProfileFolders(const std::string& temporary) {
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(temporary)) folders.push_back(entry.path().string());
  return folders;
}

// A run ended by a signal while the browser loads its page: SIGTERM and SIGINT stop the
// browser and remove its profile folder, and the exit status says the run was signalled.
// SIGKILL leaves the folder (nothing can run), and the next run removes it.
TEST(HostProgram, ASignalledRunLeavesNoBrowserOrProfile) {
  PageServer server("127.0.0.1", {});
  ASSERT_TRUE(server.Listening());
  const std::string temporary = ::testing::TempDir() + "/signalled-tmp";
  for (int signal : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove_all(temporary);
    std::filesystem::create_directories(temporary);
    const std::string page = "/held-" + std::to_string(signal) + ".html";
    server.Hold(page);
    const pid_t host = StartHost({"--firefox", "--url", server.Origin() + page}, temporary);
    ASSERT_GT(host, 0);
    // The browser asks for the page: it runs, with its profile in the folder.
    ASSERT_TRUE(server.AwaitRequest(page)) << ReadText(::testing::TempDir() + "/signalled.out");
    const std::vector<std::string> folders = ProfileFolders(temporary);
    ASSERT_EQ(folders.size(), 1u);
    const pid_t browser = BrowserUsing(folders[0]);
    ASSERT_GT(browser, 0);
    EXPECT_FALSE(GroupMembers(browser).empty());

    ASSERT_EQ(kill(host, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(host, &status, 0), host);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    if (signal == SIGKILL) {
      EXPECT_EQ(ProfileFolders(temporary), folders);
      // The next run removes it, even one whose browser cannot start.
      EXPECT_EQ(RunHost({"--firefox", "--firefox-binary", "/bin/false"}, temporary).status, 1);
    }
    EXPECT_TRUE(ProfileFolders(temporary).empty());
    // After SIGKILL the kernel ends the browser (it asked to die with its launcher) and its
    // children follow; after the others the browser's process group is already gone.
    if (signal == SIGKILL) {
      for (pid_t member : GroupMembers(browser)) AwaitEnd(member, std::chrono::seconds(10));
    }
    EXPECT_EQ(GroupMembers(browser), std::vector<pid_t>());
  }
  std::filesystem::remove_all(temporary);
}

}  // namespace
}  // namespace tessivane::test
