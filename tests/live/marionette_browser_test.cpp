// The client and the launcher against a real headless Firefox.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "platform/gecko/firefox_launcher.h"
#include "shared_browser.h"

namespace tessivane::gecko {
namespace {

using test::SharedBrowser;

TEST(LiveMarionette, ContentAndChromeContexts) {
  MarionetteClient& client = SharedBrowser::Get().Client();
  // Navigation and page scripts run in the content context; setting it first keeps this test
  // independent of whatever context an earlier test left on the shared client.
  client.SetContext(MarionetteClient::Context::kContent);
  client.Navigate("data:text/html,<title>Hi</title><p id=p>text</p>");
  EXPECT_EQ(client.CurrentUrl(), "data:text/html,<title>Hi</title><p id=p>text</p>");
  Json::Value args(Json::arrayValue);
  // The script reads arguments[0] as the element id "p" and returns arguments[1] + 1, so 41 comes
  // back as 42.
  args.append("p");
  args.append(41);
  Json::Value answer = client.ExecuteScript(
      "return [document.getElementById(arguments[0]).textContent, arguments[1] + 1, document.title];", args);
  EXPECT_EQ(answer[0].asString(), "text");
  EXPECT_EQ(answer[1].asInt(), 42);
  EXPECT_EQ(answer[2].asString(), "Hi");

  // In the chrome context, scripts see the browser window's own document, whose root element
  // carries the windowtype attribute.
  client.SetContext(MarionetteClient::Context::kChrome);
  EXPECT_EQ(client.ExecuteScript("return document.documentElement.getAttribute('windowtype');").asString(),
            "navigator:browser");
  // Switches back so the next test on the shared client starts in the content context again.
  client.SetContext(MarionetteClient::Context::kContent);

  try {
    // A thrown script error surfaces as a LiveBrowserError with kPageScriptFailed, whose text
    // carries the error's name and message.
    client.ExecuteScript("throw new TypeError('broken page');");
    ADD_FAILURE() << "no error";
  } catch (const LiveBrowserError& error) {
    EXPECT_EQ(error.Code(), kPageScriptFailed);
    EXPECT_NE(std::string(error.what()).find("page script failed: TypeError: broken page"), std::string::npos)
        << error.what();
  }
  // The session survives a failed script.
  EXPECT_EQ(client.ExecuteScript("return 1 + 1;").asInt(), 2);
}

TEST(LiveMarionette, WindowsAndScreenshot) {
  MarionetteClient& client = SharedBrowser::Get().Client();
  std::vector<std::string> handles = client.WindowHandles();
  // ASSERT rather than EXPECT, so that handles[0] is never read when the list is empty.
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_EQ(client.WindowHandle(), handles[0]);
  client.SwitchToWindow(handles[0]);
  WindowRect rect = client.GetWindowRect();
  EXPECT_GT(rect.width, 0);
  EXPECT_GT(rect.height, 0);
  std::string png = client.Screenshot();
  // ASSERT first, so that a short answer ends the test before substr reads the eight-byte PNG
  // signature.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// A browser of its own, killed mid-session: the client reports the closed connection
// clearly, and stopping still removes the profile.
TEST(LiveMarionette, BrowserKilledMidSessionThenStopped) {
  // A browser of its own, so killing it leaves the shared browser usable for the other tests.
  std::unique_ptr<FirefoxBrowser> browser = FirefoxBrowser::Launch();
  pid_t pid = browser->ProcessId();
  std::string profile = browser->ProfileDirectory();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(std::filesystem::exists(profile + "/profile/user.js"));
  EXPECT_EQ(browser->Client().ExecuteScript("return navigator.webdriver;").asBool(), true);
  // A negative pid signals the whole process group led by pid, so the browser's child processes
  // die with it.
  ASSERT_EQ(kill(-pid, SIGKILL), 0);
  try {
    browser->Client().ExecuteScript("return 1;");
    ADD_FAILURE() << "no error";
  } catch (const LiveBrowserError& error) {
    EXPECT_EQ(error.Code(), kConnectionClosed) << error.what();
    EXPECT_NE(std::string(error.what()).find("the browser closed the connection"), std::string::npos);
  }
  browser->Stop();
  // Signal 0 only checks that the process exists; a nonzero result shows that it is gone after
  // Stop.
  EXPECT_NE(kill(pid, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(profile));
}

TEST(LiveMarionette, AttachToARunningBrowser) {
  FirefoxBrowser& shared = SharedBrowser::Get();
  // The shared browser holds the one session Marionette allows; a second host attaching is
  // refused clearly rather than hanging.
  std::string endpoint = "127.0.0.1:" + shared.Client().Endpoint().substr(shared.Client().Endpoint().rfind(':') + 1);
  try {
    // The two time limits bound the attempt, so a refusal that never answers still ends as an
    // error.
    FirefoxBrowser::Attach(endpoint, {std::chrono::milliseconds(3000), std::chrono::milliseconds(10000)});
    ADD_FAILURE() << "second session accepted";
  } catch (const LiveBrowserError& error) {
    EXPECT_TRUE(error.Code() == kCommandFailed || error.Code() == kNoBrowserAnswers) << error.what();
  }
}

}  // namespace
}  // namespace tessivane::gecko

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // gtest owns the environment and runs its setup before the first test and its teardown after the
  // last, so every test shares one browser.
  testing::AddGlobalTestEnvironment(new tessivane::test::SharedBrowser());
  return RUN_ALL_TESTS();
}
