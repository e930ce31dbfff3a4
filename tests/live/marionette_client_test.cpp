// The Marionette client and the launcher against peers that fail in every way a browser
// can: nothing listening, a peer that is no browser, a connection closed mid-command, a
// browser that never answers, a missing or dying browser binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fake_peer.h"
#include "platform/gecko/firefox_launcher.h"
#include "platform/gecko/live_capture.h"
#include "platform/gecko/marionette_client.h"
#include "platform/gecko/profile_cleanup.h"

namespace tessivane::gecko {
namespace {

using test::FakePeer;
using namespace std::chrono_literals;

// Runs `action`, expecting a LiveBrowserError with `code` whose text contains `text`.
template <typename Action>
void ExpectFailure(Action action, int code, const std::string& text) {
  try {
    action();
    ADD_FAILURE() << "no error; expected code " << code;
  } catch (const LiveBrowserError& error) {
    EXPECT_EQ(error.Code(), code) << error.what();
    EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
  }
}

int FreePort() {
  FakePeer unused([](int) {});
  return unused.Port();  // the peer closes its listener when it goes
}

TEST(MarionetteClient, NothingListeningIsNoBrowser) {
  int port = FreePort();
  ExpectFailure([&] { MarionetteClient::Connect("127.0.0.1", port, {1000ms, 1000ms}); }, kNoBrowserAnswers,
                "no browser answers on 127.0.0.1:" + std::to_string(port));
}

TEST(MarionetteClient, PeersThatAreNotABrowser) {
  struct Case {
    const char* name;
    std::function<void(int)> peer;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"speaks another protocol", [](int c) { send(c, "HTTP/1.1 400 Bad Request\r\n\r\n", 28, MSG_NOSIGNAL); },
       kProtocolError, "not Marionette"},
      {"greets with other JSON", [](int c) { FakePeer::Send(c, R"({"hello":1})"); }, kProtocolError,
       "does not speak Marionette"},
      {"sends no greeting", [](int c) { FakePeer::ReadSome(c); }, kNoBrowserAnswers, "sent no greeting"},
      {"hangs up at once", [](int) {}, kNoBrowserAnswers, "no browser answers"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    FakePeer peer(each.peer);
    ExpectFailure([&] { MarionetteClient::Connect("127.0.0.1", peer.Port(), {500ms, 500ms}); }, each.code, each.text);
  }
}

TEST(MarionetteClient, AnswersAndErrorsOfCommands) {
  FakePeer peer([](int c) {
    FakePeer::Send(c, FakePeer::kHello);
    FakePeer::ReadSome(c);
    // An event the client skips, then the answer with its id.
    FakePeer::Send(c, R"([2,"event",{}])");
    FakePeer::Send(c, R"([1,1,null,{"value":[1,"two",{"three":3}]}])");
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,2,{"error":"javascript error","message":"ReferenceError: nope is not defined"},null])");
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,3,{"error":"no such window","message":"Browsing context has been discarded"},null])");
    FakePeer::ReadSome(c);
    // Closes mid-command: the answer never comes.
  });
  auto client = MarionetteClient::Connect("127.0.0.1", peer.Port(), {1000ms, 2000ms});
  EXPECT_EQ(client->Hello()["marionetteProtocol"].asInt(), 3);
  Json::Value value = client->ExecuteScript("return [1, 'two', {three: 3}];");
  ASSERT_TRUE(value.isArray());
  EXPECT_EQ(value[1].asString(), "two");
  EXPECT_EQ(value[2]["three"].asInt(), 3);
  ExpectFailure([&] { client->ExecuteScript("return nope;"); }, kPageScriptFailed,
                "page script failed: ReferenceError: nope is not defined");
  ExpectFailure([&] { client->Navigate("about:blank"); }, kPageNotLoaded,
                "the page about:blank did not load: WebDriver:Navigate failed: no such window: Browsing context has "
                "been discarded");
  ExpectFailure([&] { client->CurrentUrl(); }, kConnectionClosed, "the browser closed the connection");
  // Once closed, every later command fails the same way instead of hanging.
  ExpectFailure([&] { client->WindowHandles(); }, kConnectionClosed, "the browser closed the connection");
}

// Large answers are read into the compact JSON tree: the same envelope checks and errors,
// the collectors' JSON text decoded from its string, two messages in one packet kept apart.
TEST(MarionetteClient, AnswersReadIntoTrees) {
  FakePeer peer([](int c) {
    FakePeer::Send(c, FakePeer::kHello);
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([2,"event",{}])");
    FakePeer::Send(c, R"([1,1,null,{"value":"{\"document\":{\"url\":\"a\\\"b\"},\"n\":[1,2.5]}"}])");
    FakePeer::ReadSome(c);
    // An answer and a late event in one packet: the event waits for the next read.
    const std::string answer = R"([1,2,null,{"value":[true]}])", event = R"([2,"late",{}])";
    const std::string packet = std::to_string(answer.size()) + ":" + answer + std::to_string(event.size()) + ":" + event;
    EXPECT_EQ(send(c, packet.data(), packet.size(), MSG_NOSIGNAL), static_cast<ssize_t>(packet.size()));
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,3,{"error":"javascript error","message":"TypeError: x is null"},null])");
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,4,null,{"value":)");  // cut short: not JSON
  });
  auto client = MarionetteClient::Connect("127.0.0.1", peer.Port(), {1000ms, 2000ms});
  std::string errors;
  std::optional<platform::model::JsonTree> page =
      ParseCollectorAnswer(client->ExecuteScriptTree("return collect();", Json::Value(Json::arrayValue)), errors);
  ASSERT_TRUE(page.has_value()) << errors;
  EXPECT_EQ(platform::model::WriteJson(page->root()), R"({"document":{"url":"a\"b"},"n":[1,2.5]})");
  platform::model::JsonTree flag = client->ExecuteScriptTree("return [true];", Json::Value(Json::arrayValue));
  EXPECT_EQ(platform::model::WriteJson(flag.root()), "[true]");
  ExpectFailure([&] { client->ExecuteScriptTree("return x.y;", Json::Value(Json::arrayValue)); }, kPageScriptFailed,
                "page script failed: TypeError: x is null");
  ExpectFailure([&] { client->ExecuteScriptTree("return 4;", Json::Value(Json::arrayValue)); }, kProtocolError,
                "sent malformed JSON: Syntax error: value, object or array expected. (at byte 19)");
}

// Half an emoji: the browser's serializer writes a lone surrogate as an escape such as
// \ud83d, in the message itself (a script's value, an error's text) and, escaped once more,
// inside a collector's JSON text. Each arrives as U+FFFD; pairs and escaped backslashes stay.
TEST(MarionetteClient, LoneSurrogatesArriveAsReplacementCharacters) {
  FakePeer peer([](int c) {
    FakePeer::Send(c, FakePeer::kHello);
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,1,null,{"value":["a\ud83db","\ud83d\ude00","\udc00\ud83d","\\ud83d"]}])");
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,2,null,{"value":"{\"t\":\"x\\ud83d\",\"pair\":\"\\ud83d\\ude00\",\"low\":\"\\ude00y\",)"
                      R"(\"kept\":\"\\\\ud83d\",\"last\":\"\\udbff\"}"}])");
    FakePeer::ReadSome(c);
    FakePeer::Send(c, R"([1,3,{"error":"javascript error","message":"Error: cut \ud83d"},null])");
  });
  auto client = MarionetteClient::Connect("127.0.0.1", peer.Port(), {1000ms, 2000ms});
  Json::Value values = client->ExecuteScript("return halves;");
  ASSERT_TRUE(values.isArray());
  EXPECT_EQ(values[0].asString(), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(values[1].asString(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(values[2].asString(), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(values[3].asString(), "\\ud83d");
  std::string errors;
  std::optional<platform::model::JsonTree> answer =
      ParseCollectorAnswer(client->ExecuteScriptTree("return collect();", Json::Value(Json::arrayValue)), errors);
  ASSERT_TRUE(answer.has_value()) << errors;
  EXPECT_EQ(platform::model::WriteJson(answer->root()),
            "{\"t\":\"x\xEF\xBF\xBD\",\"pair\":\"\xF0\x9F\x98\x80\",\"low\":\"\xEF\xBF\xBDy\",\"kept\":\"\\\\ud83d\","
            "\"last\":\"\xEF\xBF\xBD\"}");
  ExpectFailure([&] { client->ExecuteScript("throw cut;"); }, kPageScriptFailed, "page script failed: Error: cut \xEF\xBF\xBD");
  EXPECT_TRUE(client->Connected());
}

// A batch's answers come in any order, among events and answers to nothing of it: each
// lands in its own tree, the first failure throws once all have come, and the context
// follows the switches that succeeded.
TEST(MarionetteClient, BatchMatchesAnswersById) {
  // Reads until `count` more commands have come (a batch may arrive in several pieces).
  auto readCommands = [](int c, int count) {
    std::string got;
    auto commands = [&got] {
      int n = 0;
      for (size_t at = got.find(":[0,"); at != std::string::npos; at = got.find(":[0,", at + 1)) ++n;
      return n;
    };
    while (commands() < count) {
      std::string more = FakePeer::ReadSome(c);
      if (more.empty()) return;
      got += more;
    }
  };
  FakePeer peer([&readCommands](int c) {
    FakePeer::Send(c, FakePeer::kHello);
    readCommands(c, 4);
    FakePeer::Send(c, R"([1,2,null,{"value":null}])");
    FakePeer::Send(c, R"([1,3,null,{"value":"chrome"}])");
    FakePeer::Send(c, R"([2,"event",{}])");
    FakePeer::Send(c, R"([1,4,null,{"value":null}])");
    FakePeer::Send(c, R"([1,99,null,{"value":"stale"}])");
    FakePeer::Send(c, R"([1,1,null,{"value":"page"}])");
    readCommands(c, 3);
    FakePeer::Send(c, R"([1,7,null,{"value":"chrome again"}])");
    FakePeer::Send(c, R"([1,6,{"error":"javascript error","message":"TypeError: gone"},null])");
    FakePeer::Send(c, R"([1,5,null,{"value":null}])");
    readCommands(c, 2);
    FakePeer::Send(c, R"([1,9,null,{"value":"half"}])");
    // Closes before answering command 8.
  });
  using Context = MarionetteClient::Context;
  auto client = MarionetteClient::Connect("127.0.0.1", peer.Port(), {1000ms, 2000ms});
  platform::model::JsonTree page, chrome;
  auto script = [](platform::model::JsonTree& into) {
    MarionetteClient::BatchCommand command;
    command.name = "WebDriver:ExecuteScript";
    command.parameters["script"] = "return 1;";
    command.into = &into;
    return command;
  };
  std::vector<MarionetteClient::BatchCommand> batch{script(page), MarionetteClient::SetContextCommand(Context::kChrome),
                                                   script(chrome), MarionetteClient::SetContextCommand(Context::kContent)};
  client->Batch(batch);
  EXPECT_EQ(platform::model::WriteJson(page.root()), R"("page")");
  EXPECT_EQ(platform::model::WriteJson(chrome.root()), R"("chrome")");
  EXPECT_EQ(client->CurrentContext(), Context::kContent);

  batch = {MarionetteClient::SetContextCommand(Context::kChrome), script(page), script(chrome)};
  ExpectFailure([&] { client->Batch(batch); }, kPageScriptFailed, "page script failed: TypeError: gone");
  EXPECT_TRUE(page.root().isNull());
  EXPECT_EQ(platform::model::WriteJson(chrome.root()), R"("chrome again")");
  EXPECT_EQ(client->CurrentContext(), Context::kChrome);

  batch = {script(page), script(chrome)};
  ExpectFailure([&] { client->Batch(batch); }, kConnectionClosed, "the browser closed the connection");
}

TEST(MarionetteClient, SilentBrowserTimesOut) {
  FakePeer peer([](int c) {
    FakePeer::Send(c, FakePeer::kHello);
    FakePeer::ReadSome(c);
    FakePeer::ReadSome(c);  // holds the connection open until the client gives up
  });
  auto client = MarionetteClient::Connect("127.0.0.1", peer.Port(), {1000ms, 300ms});
  auto started = std::chrono::steady_clock::now();
  ExpectFailure([&] { client->WindowHandle(); }, kCommandTimedOut, "sent no answer to WebDriver:GetWindowHandle");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(MarionetteClient, Base64) {
  EXPECT_EQ(DecodeBase64(""), "");
  EXPECT_EQ(DecodeBase64("TWFu"), "Man");
  EXPECT_EQ(DecodeBase64("TWE="), "Ma");
  EXPECT_EQ(DecodeBase64("TQ=="), "M");
  EXPECT_EQ(DecodeBase64("iVBORw0K\nGgo="), std::string("\x89PNG\r\n\x1a\n", 8));
  ExpectFailure([] { DecodeBase64("TW*u"); }, kProtocolError, "malformed base64");
  ExpectFailure([] { DecodeBase64("T"); }, kProtocolError, "malformed base64");
}

TEST(Endpoint, Parsing) {
  EXPECT_EQ(ParseEndpoint("127.0.0.1:2828"), std::make_pair(std::string("127.0.0.1"), 2828));
  EXPECT_EQ(ParseEndpoint("[::1]:9"), std::make_pair(std::string("::1"), 9));
  for (const char* bad : {"2828", ":2828", "host:", "host:0", "host:70000", "host:28x"}) {
    ExpectFailure([&] { ParseEndpoint(bad); }, kNoBrowserAnswers, "is not HOST:PORT");
  }
}

TEST(FirefoxLauncher, BrowserThatCannotStart) {
  LaunchOptions missing;
  missing.binary = "/nonexistent/firefox-esr";
  ExpectFailure([&] { FirefoxBrowser::Launch(missing); }, kBrowserNotStarted,
                "cannot start the browser: '/nonexistent/firefox-esr' was not found");
  missing.binary = "no-such-browser-binary";
  ExpectFailure([&] { FirefoxBrowser::Launch(missing); }, kBrowserNotStarted, "'no-such-browser-binary' was not found");

  // A binary that exits before Marionette answers; its output is quoted.
  std::string script = testing::TempDir() + "/dying-browser.sh";
  {
    std::ofstream file(script);
    file << "#!/bin/sh\necho 'cannot open display' >&2\nexit 3\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  LaunchOptions dying;
  dying.binary = script;
  ExpectFailure([&] { FirefoxBrowser::Launch(dying); }, kBrowserExited,
                "the browser exited with status 3 before Marionette answered; its output ended with: cannot open display");

  // A port someone else holds.
  FakePeer holder([](int) {});
  LaunchOptions taken;
  taken.port = holder.Port();
  ExpectFailure([&] { FirefoxBrowser::Launch(taken); }, kPortInUse,
                "port 127.0.0.1:" + std::to_string(holder.Port()) + " is already in use");
}

TEST(FirefoxLauncher, ProfileIsRemovedAfterAFailedStart) {
  // Profiles go to TMPDIR; a folder of our own shows what is left behind.
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "launcher-tmp";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const char* saved = std::getenv("TMPDIR");
  std::string previous = saved ? saved : "";
  setenv("TMPDIR", folder.c_str(), 1);
  LaunchOptions dying;
  dying.binary = "/bin/false";
  ExpectFailure([&] { FirefoxBrowser::Launch(dying); }, kBrowserExited, "exited with status 1");
  if (saved) setenv("TMPDIR", previous.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Profile folders of runs that were killed outright are removed by the next launch: those
// whose marker names a process that is gone, or a pid now used by another process. Folders
// of a live owner, without a marker, of another pid namespace or named otherwise stay.
TEST(FirefoxLauncher, LaunchRemovesFoldersOfRunsThatDied) {
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "abandoned-tmp";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string self = std::to_string(getpid()), gone = std::to_string(dead);
  struct Case {
    const char* name;
    std::string marker;  // empty: none; "self": this process's own
    bool kept;
  };
  const Case cases[] = {
      {"tessivane-firefox-dead01", gone + " 0 0\n", false},
      {"tessivane-firefox-reused", self + " 1 0\n", false},  // this pid, but not this process
      {"tessivane-firefox-live01", "self", true},
      {"tessivane-firefox-nomark", "", true},
      {"tessivane-firefox-elsens", gone + " 0 1\n", true},  // a pid of another namespace
      {"tessivane-firefox-broken", "not a pid\n", true},
      {"other-folder", gone + " 0 0\n", true},
  };
  for (const Case& each : cases) {
    std::filesystem::create_directories(folder / each.name / "profile");
    std::ofstream(folder / each.name / "profile" / "prefs.js") << "// something to remove\n";
    if (each.marker == "self") ASSERT_TRUE(WriteProfileOwner(folder / each.name));
    else if (!each.marker.empty()) std::ofstream(folder / each.name / kProfileOwnerMarker) << each.marker;
  }
  const char* saved = std::getenv("TMPDIR");
  std::string previous = saved ? saved : "";
  setenv("TMPDIR", folder.c_str(), 1);
  LaunchOptions dying;
  dying.binary = "/bin/false";
  ExpectFailure([&] { FirefoxBrowser::Launch(dying); }, kBrowserExited, "exited with status 1");
  if (saved) setenv("TMPDIR", previous.c_str(), 1);
  else unsetenv("TMPDIR");
  for (const Case& each : cases) EXPECT_EQ(std::filesystem::exists(folder / each.name), each.kept) << each.name;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 5);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessivane::gecko
