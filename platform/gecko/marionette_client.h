#pragma once

// A client of the browser's remote-control protocol (Marionette): length-prefixed JSON
// messages over one loopback TCP connection. Every wait has a deadline, so a browser that
// stops answering turns into an error instead of a hang.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/model/json_tree.h"

namespace tessivane::gecko {

// Codes of the live-browser failures (docs/error-codes.md).
enum LiveErrorCode : int {
  kNoBrowserAnswers = -1520,
  kConnectionClosed = -1521,
  kCommandTimedOut = -1522,
  kProtocolError = -1523,
  kPageScriptFailed = -1524,
  kCommandFailed = -1525,
  kBrowserNotStarted = -1526,
  kBrowserExited = -1527,
  kPortInUse = -1528,
  kProfileFailure = -1529,
  kCollectorFailed = -1530,
  kPageNotLoaded = -1531,
  kScreenshotFailed = -1532,
};

// A failure of the browser or of the connection to it, with its code and a clear text.
class LiveBrowserError : public std::runtime_error {
 public:
  LiveBrowserError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct MarionetteTimeouts {
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds command{60000};
};

class MarionetteClient {
 public:
  enum class Context { kContent, kChrome };
  using Milliseconds = std::chrono::milliseconds;

  using Timeouts = MarionetteTimeouts;

  // Connects and reads the server's greeting. Throws LiveBrowserError: kNoBrowserAnswers
  // when nothing answers in time, kProtocolError when the peer does not speak Marionette.
  static std::unique_ptr<MarionetteClient> Connect(const std::string& host, int port,
                                                   const Timeouts& timeouts = {});
  ~MarionetteClient();
  MarionetteClient(const MarionetteClient&) = delete;
  MarionetteClient& operator=(const MarionetteClient&) = delete;

  // Sends one command and waits for its answer. The browser's error becomes
  // kCommandFailed (kPageScriptFailed for script errors); a lost connection
  // kConnectionClosed; no answer in time kCommandTimedOut (the connection is then closed,
  // since a late answer would be mistaken for the next one's).
  Json::Value Command(const std::string& name, const Json::Value& parameters = Json::Value());
  // The same, with the answer read into a compact tree (platform/model/json_tree.h), an
  // object {"value": ...} unwrapped: for large answers, such as the collectors' JSON text.
  platform::model::JsonTree CommandTree(const std::string& name, const Json::Value& parameters);
  // The same into `into`, in the memory it kept from its last filling (JsonTree::Refill): a
  // caller that fills the same tree once per capture reads each answer into the same pages.
  // On failure `into` is empty.
  void CommandTree(const std::string& name, const Json::Value& parameters, platform::model::JsonTree& into);

  // One command of a batch (Batch).
  struct BatchCommand {
    std::string name;
    Json::Value parameters;
    // The answer, read as CommandTree reads it; null: only checked for an error.
    platform::model::JsonTree* into = nullptr;
    // Set for a context switch: the context the client is in once it succeeded.
    std::optional<Context> switchesTo;
  };
  static BatchCommand SetContextCommand(Context context);
  // Sends every command before waiting for any answer. The browser starts each command as
  // it arrives, in order, and answers each when it is done: a script running in the page's
  // process goes on while the commands after it run in the browser's own, so their times
  // overlap. Answers may come in any order; they are matched by id. Once every answer has
  // arrived, the first failed command (in sending order) throws as Command does; the context
  // follows every switch that succeeded. A lost connection or the command timeout throws at
  // once, as Command does.
  void Batch(std::vector<BatchCommand>& commands);

  void NewSession();
  void DeleteSession();
  void SetContext(Context context);
  Context CurrentContext() const { return context_; }
  // Runs `body` as a function body with `arguments` in the current context; answers its
  // return value. Without a sandbox name the script runs in a fresh sandbox that sees the
  // page's globals; with one, in Marionette's sandbox of that name, which keeps its globals
  // as long as the document lives and sees the page through Xray wrappers. Neither is bound
  // by the page's Content-Security-Policy.
  Json::Value ExecuteScript(const std::string& body, const Json::Value& arguments = Json::Value(Json::arrayValue),
                            const char* sandbox = nullptr);
  platform::model::JsonTree ExecuteScriptTree(const std::string& body, const Json::Value& arguments,
                                              const char* sandbox = nullptr);
  // Loads a page in the selected tab (in the content context, which it switches to) and
  // waits until it has loaded.
  void Navigate(const std::string& url);
  std::string CurrentUrl();
  std::vector<std::string> WindowHandles();
  std::string WindowHandle();
  void SwitchToWindow(const std::string& handle);
  // Content context: makes the frame with this index among the current document's
  // window.frames the target of the commands that follow; SwitchToTopFrame goes back to the
  // tab's page (it costs no round trip when no frame was entered).
  void SwitchToFrame(int index);
  void SwitchToTopFrame();
  bool InFrame() const { return inFrame_; }
  WindowRect GetWindowRect();
  // A PNG picture of the current context's window (chrome) or viewport (content).
  std::string Screenshot();

  const std::string& Endpoint() const { return endpoint_; }
  const Json::Value& Hello() const { return hello_; }
  void SetCommandTimeout(Milliseconds timeout) { timeouts_.command = timeout; }
  Milliseconds CommandTimeout() const { return timeouts_.command; }
  bool Connected() const { return socket_ >= 0; }

 private:
  MarionetteClient(int socket, std::string endpoint, const Timeouts& timeouts);
  void Send(const std::string& message);
  // Sends a command; answers its id.
  uint64_t SendCommand(const std::string& name, const Json::Value& parameters);
  // Waits until the buffer starts with a whole message; answers where its text starts in
  // the buffer (its length is messageLength_).
  size_t AwaitMessage(std::chrono::steady_clock::time_point deadline, const std::string& what);
  // The text of the next message.
  std::string ReceiveText(std::chrono::steady_clock::time_point deadline, const std::string& what);
  // The next message parsed into `into`.
  void ReceiveTree(std::chrono::steady_clock::time_point deadline, const std::string& what,
                   platform::model::JsonTree& into);
  Json::Value Receive(std::chrono::steady_clock::time_point deadline, const std::string& what);
  [[noreturn]] void ThrowCommandError(const std::string& name, const std::string& kind, const std::string& text);
  void Close();

  int socket_ = -1;
  std::string endpoint_;
  Timeouts timeouts_;
  Json::Value hello_;
  std::string buffer_;
  size_t messageLength_ = 0;
  uint64_t nextId_ = 1;
  Context context_ = Context::kContent;
  bool inFrame_ = false;
};

// Decodes standard base64; throws LiveBrowserError(kProtocolError) on bad input.
std::string DecodeBase64(const std::string& text);

}  // namespace tessivane::gecko
