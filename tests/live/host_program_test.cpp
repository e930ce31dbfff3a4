// The command-line host with a real browser, and with browsers that cannot start or die.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_peer.h"
#include "support/xml_text.h"

namespace tessivane::test {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the host with these arguments (each quoted for the shell).
Outcome RunHost(const std::vector<std::string>& arguments) {
  std::string folder = ::testing::TempDir();
  std::string command = "'" TESSIVANE_HOST "'";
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

}  // namespace
}  // namespace tessivane::test
