/*
 * Implements a Marionette client over one TCP socket. Messages in both directions are
 * "LENGTH:JSON"; commands go out as [0, id, name, parameters] and are answered as [1, id, error,
 * result], and messages of any other shape or id are skipped. Every receive path shares buffer_:
 * AwaitMessage reads until one whole message is present, and ReceiveText, ReceiveTree and Receive
 * take it out, so bytes of the following message stay for the next call. A timeout, a closed peer
 * or a malformed message closes the socket, and Send then throws kConnectionClosed on every later
 * call. context_ and inFrame_ remember the browser's state so that SetContext and SwitchToTopFrame
 * can skip commands that would change nothing.
 */
#include "platform/gecko/marionette_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <array>
#include <cstring>

#include <json/reader.h>
#include <json/writer.h>

#include "platform/gecko/lone_surrogates.h"

namespace tessivane::gecko {

namespace {

using Clock = std::chrono::steady_clock;

// Messages are "LENGTH:JSON"; a length with more digits than this is not Marionette.
constexpr size_t kMaxLengthDigits = 12;
// The largest length a peer may claim, 2^32 bytes (4 GiB); a larger claim is treated as a message
// that is not Marionette.
constexpr uint64_t kMaxMessageBytes = uint64_t{1} << 32;
// Caps what is reserved in advance for a claimed length at 64 MiB, so a large claim on its own
// does not allocate its full size.
constexpr uint64_t kReserveBytes = uint64_t{64} << 20;

// Converts the time left into a poll timeout: 0 once the deadline has passed, so poll returns at
// once and the caller reports a timeout, and capped at 1,000,000 ms so it fits an int. A deadline
// 2.5 s away gives 2500.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 1000000 ? 1000000 : static_cast<int>(left);
}

std::string Serialize(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

// Opens a non-blocking connection within the deadline; answers -1 and an errno on failure.
int ConnectSocket(const std::string& host, int port, Clock::time_point deadline, int& failure) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  // A failed name lookup is reported as EHOSTUNREACH, because getaddrinfo's error codes are not
  // errno values.
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    failure = EHOSTUNREACH;
    return -1;
  }
  int result = -1;
  // Each address tried overwrites failure, so on total failure the reported errno is that of the
  // last address.
  failure = ECONNREFUSED;
  // AF_UNSPEC may yield both IPv4 and IPv6 addresses; they are tried in order until one connects,
  // all under the same deadline.
  for (addrinfo* address = found; address && result < 0; address = address->ai_next) {
    int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                    address->ai_protocol);
    if (fd < 0) {
      failure = errno;
      continue;
    }
    if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
      result = fd;
      break;
    }
    // For a non-blocking connect, writability signals completion, and SO_ERROR then tells whether
    // it succeeded.
    if (errno == EINPROGRESS) {
      pollfd waiting{fd, POLLOUT, 0};
      int ready = poll(&waiting, 1, RemainingMs(deadline));
      int error = 0;
      socklen_t length = sizeof error;
      if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
        result = fd;
        break;
      }
      // A poll that returned 0 is a timeout; otherwise this is the socket's pending error, or the
      // errno of a failing poll or getsockopt.
      failure = ready == 0 ? ETIMEDOUT : (error ? error : errno);
    } else {
      failure = errno;
    }
    close(fd);
  }
  freeaddrinfo(found);
  if (result >= 0) {
    int on = 1;
    // Sets TCP_NODELAY so small command packets leave at once instead of waiting under Nagle's
    // rule.
    setsockopt(result, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return result;
}

}  // namespace

// The port is checked before any lookup. The deadline set from the connect timeout covers both the
// connection and the wait for the greeting.
std::unique_ptr<MarionetteClient> MarionetteClient::Connect(const std::string& host, int port,
                                                            const Timeouts& timeouts) {
  std::string endpoint = host + ":" + std::to_string(port);
  if (port <= 0 || port > 65535) {
    throw LiveBrowserError(kNoBrowserAnswers, "no browser answers on " + endpoint + ": not a port number");
  }
  Clock::time_point deadline = Clock::now() + timeouts.connect;
  int failure = 0;
  int fd = ConnectSocket(host, port, deadline, failure);
  if (fd < 0) {
    throw LiveBrowserError(kNoBrowserAnswers,
                           "no browser answers on " + endpoint + ": " + std::strerror(failure));
  }
  // The client owns the descriptor from this point, so its destructor closes the socket if any
  // check below throws.
  std::unique_ptr<MarionetteClient> client(new MarionetteClient(fd, endpoint, timeouts));
  Json::Value hello;
  try {
    hello = client->Receive(deadline, "the greeting");
  } catch (const LiveBrowserError& error) {
    // A peer that accepts the connection but stays silent or hangs up counts as no browser
    // answering; other failures, such as malformed JSON, propagate unchanged.
    if (error.Code() == kCommandTimedOut || error.Code() == kConnectionClosed) {
      throw LiveBrowserError(kNoBrowserAnswers, "no browser answers on " + endpoint +
                                                    ": the peer sent no greeting");
    }
    throw;
  }
  // A greeting must be an object with marionetteProtocol; it is kept in hello_.
  if (!hello.isObject() || !hello.isMember("marionetteProtocol")) {
    throw LiveBrowserError(kProtocolError, "the peer on " + endpoint + " does not speak Marionette");
  }
  client->hello_ = hello;
  return client;
}

MarionetteClient::MarionetteClient(int socket, std::string endpoint, const Timeouts& timeouts)
    : socket_(socket), endpoint_(std::move(endpoint)), timeouts_(timeouts) {}

MarionetteClient::~MarionetteClient() { Close(); }

// Calling this again does nothing harmful. socket_ = -1 makes later sends throw kConnectionClosed,
// and clearing buffer_ drops any half-read message.
void MarionetteClient::Close() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  buffer_.clear();
}

// Prefixes the decimal byte count and a colon: the 12-byte message [0,1,"x",{}] goes out as
// 12:[0,1,"x",{}]. Each call has its own command-timeout deadline.
void MarionetteClient::Send(const std::string& message) {
  if (socket_ < 0) throw LiveBrowserError(kConnectionClosed, "the browser closed the connection (" + endpoint_ + ")");
  std::string packet = std::to_string(message.size()) + ":" + message;
  Clock::time_point deadline = Clock::now() + timeouts_.command;
  size_t sent = 0;
  while (sent < packet.size()) {
    // MSG_NOSIGNAL turns writing to a closed peer into an EPIPE error instead of a SIGPIPE signal
    // for the process.
    ssize_t written = send(socket_, packet.data() + sent, packet.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // The socket is non-blocking, so a full send buffer means waiting for POLLOUT until the
    // deadline.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waiting{socket_, POLLOUT, 0};
      if (poll(&waiting, 1, RemainingMs(deadline)) > 0) continue;
      Close();
      throw LiveBrowserError(kCommandTimedOut, "the browser on " + endpoint_ + " took no command within the timeout");
    }
    // A zero-byte write or any other error is reported as the browser having closed the
    // connection.
    Close();
    throw LiveBrowserError(kConnectionClosed, "the browser closed the connection (" + endpoint_ + ")");
  }
}

// Returns the offset of the message body in buffer_ and sets messageLength_; any bytes after the
// body stay in buffer_. With buffer_ "5:[1,2]7:..." the colon is at 1, the length is 5, and the
// call returns 2.
size_t MarionetteClient::AwaitMessage(Clock::time_point deadline, const std::string& what) {
  for (;;) {
    size_t colon = buffer_.find(':');
    // The header is checked once a colon has arrived, or once more than kMaxLengthDigits bytes
    // have come without one, which no valid header allows.
    if (colon != std::string::npos || buffer_.size() > kMaxLengthDigits) {
      uint64_t length = 0;
      // One to twelve digits are required before the colon, so ":" alone or a non-digit is
      // rejected; twelve digits stay below 10^12, so length cannot overflow.
      bool digits = colon != std::string::npos && colon > 0 && colon <= kMaxLengthDigits;
      for (size_t i = 0; digits && i < colon; ++i) {
        if (buffer_[i] < '0' || buffer_[i] > '9') digits = false;
        else length = length * 10 + static_cast<uint64_t>(buffer_[i] - '0');
      }
      if (!digits || length > kMaxMessageBytes) {
        Close();
        throw LiveBrowserError(kProtocolError, "the peer on " + endpoint_ + " sent a message that is not Marionette");
      }
      // The whole body has arrived; its lone surrogate escapes are rewritten in place, keeping the
      // same length, before any reader sees them.
      if (buffer_.size() - colon - 1 >= length) {
        messageLength_ = static_cast<size_t>(length);
        // A script's value or an error's text may hold half an emoji; both readers refuse
        // its escape, and a message they refuse closes the connection.
        ReplaceLoneSurrogateEscapes(buffer_.data() + colon + 1, messageLength_);
        return colon + 1;
      }
      // Room for the rest of a long message at once (a length is only a claim: bounded).
      size_t room = colon + 1 + static_cast<size_t>(std::min<uint64_t>(length, kReserveBytes));
      // reserve only raises capacity; a body longer than 64 MiB still grows through append as it
      // arrives.
      if (buffer_.capacity() < room) buffer_.reserve(room);
    }
    pollfd waiting{socket_, POLLIN, 0};
    int ready = poll(&waiting, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    // Closing on timeout makes every later call fail with kConnectionClosed rather than read an
    // answer that arrives late.
    if (ready == 0) {
      Close();
      throw LiveBrowserError(kCommandTimedOut, "the browser on " + endpoint_ + " sent no answer to " + what +
                                                   " within the timeout");
    }
    // Acknowledge at once: the browser sends a batch's answers as separate small writes,
    // and while its first one waits for our acknowledgement the next ones wait with it
    // (Nagle's rule on its side); a delayed acknowledgement would stall each batch for
    // the kernel's 40 ms. The setting lapses by itself, so it is renewed on every read.
    const int quick = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
    char chunk[65536];
    // If poll failed with something other than EINTR, got is -1 with poll's errno, and unless that
    // errno is EAGAIN or EWOULDBLOCK it is treated as a closed connection.
    ssize_t got = ready > 0 ? recv(socket_, chunk, sizeof chunk, 0) : -1;
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // recv returning 0 is an orderly shutdown by the peer.
    if (got <= 0) {
      Close();
      throw LiveBrowserError(kConnectionClosed, "the browser closed the connection (" + endpoint_ + ") while waiting for " + what);
    }
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

std::string MarionetteClient::ReceiveText(Clock::time_point deadline, const std::string& what) {
  size_t start = AwaitMessage(deadline, what);
  std::string text;
  if (buffer_.size() - start == messageLength_) {
    // The usual case, one whole message: its bytes move out instead of being copied.
    buffer_.erase(0, start);
    text = std::move(buffer_);
    buffer_.clear();
  } else {
    // Bytes of the next message that were already read stay at the front of buffer_.
    text = buffer_.substr(start, messageLength_);
    buffer_.erase(0, start + messageLength_);
  }
  return text;
}

void MarionetteClient::ReceiveTree(Clock::time_point deadline, const std::string& what, platform::model::JsonTree& into) {
  // The message lands in the memory the tree's last text used, and the tree takes it back
  // with the message: a tree filled once per capture reads every capture's answer into the
  // same pages.
  if (buffer_.empty()) into.LendText(buffer_);
  size_t start = AwaitMessage(deadline, what);
  platform::model::JsonParseError problem;
  bool parsed;
  // The usual case of exactly one message: the tree parses buffer_ itself, from the body offset.
  if (buffer_.size() - start == messageLength_) {
    parsed = into.Refill(buffer_, start, 1000, &problem);
  } else {
    // When more data follows, only this message is copied out, so the rest stays in buffer_ for
    // the next read.
    std::string text = buffer_.substr(start, messageLength_);
    buffer_.erase(0, start + messageLength_);
    parsed = into.Refill(text, 0, 1000, &problem);
  }
  // Envelopes are shallow; what they carry is JSON text or small values.
  if (!parsed) {
    // A message that does not parse closes the connection, like the other protocol errors.
    Close();
    throw LiveBrowserError(kProtocolError, "the browser on " + endpoint_ + " sent malformed JSON: " + problem.problem +
                                               " (at byte " + std::to_string(problem.offset) + ")");
  }
}

// Parses one whole message with jsoncpp, without keeping comments.
Json::Value MarionetteClient::Receive(Clock::time_point deadline, const std::string& what) {
  std::string text = ReceiveText(deadline, what);
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
    Close();
    throw LiveBrowserError(kProtocolError, "the browser on " + endpoint_ + " sent malformed JSON: " + errors);
  }
  return value;
}

// Ids come from nextId_, which only counts up, so every command sent on this client has its own
// id. Null parameters are sent as {}.
uint64_t MarionetteClient::SendCommand(const std::string& name, const Json::Value& parameters) {
  uint64_t id = nextId_++;
  Json::Value message(Json::arrayValue);
  message.append(0);
  message.append(Json::UInt64(id));
  message.append(name);
  message.append(parameters.isNull() ? Json::Value(Json::objectValue) : parameters);
  Send(Serialize(message));
  return id;
}

// Script errors and script timeouts become kPageScriptFailed carrying only the browser's text;
// anything else becomes kCommandFailed. For example, a command named WebDriver:Navigate with kind
// "unknown error" and text "x" gives "WebDriver:Navigate failed: unknown error: x"; an empty kind
// is left out.
void MarionetteClient::ThrowCommandError(const std::string& name, const std::string& kind, const std::string& text) {
  if (kind == "javascript error" || kind == "script timeout") {
    throw LiveBrowserError(kPageScriptFailed, "page script failed: " + text);
  }
  throw LiveBrowserError(kCommandFailed, name + " failed: " + (kind.empty() ? "" : kind + ": ") + text);
}

Json::Value MarionetteClient::Command(const std::string& name, const Json::Value& parameters) {
  uint64_t id = SendCommand(name, parameters);
  // One deadline covers every message read for this command, including messages that are skipped.
  Clock::time_point deadline = Clock::now() + timeouts_.command;
  for (;;) {
    Json::Value answer = Receive(deadline, name);
    // Answers are [1, id, error, result]; anything else (events) is skipped.
    if (!answer.isArray() || answer.size() != 4 || !answer[0].isIntegral() || answer[0].asInt() != 1) continue;
    // Answers carrying another id are dropped.
    if (!answer[1].isIntegral() || answer[1].asUInt64() != id) continue;
    const Json::Value& error = answer[2];
    if (!error.isNull()) {
      // An error object gives its kind from "error" and its text from "message"; an error of any
      // other type is serialized whole as the text.
      std::string kind = error.isObject() ? error.get("error", "").asString() : "";
      std::string text = error.isObject() ? error.get("message", "").asString() : Serialize(error);
      ThrowCommandError(name, kind, text);
    }
    // Returns the result as it came; callers such as ExecuteScript unwrap {"value": ...}
    // themselves.
    return answer[3];
  }
}

platform::model::JsonTree MarionetteClient::CommandTree(const std::string& name, const Json::Value& parameters) {
  platform::model::JsonTree answer;
  CommandTree(name, parameters, answer);
  return answer;
}

void MarionetteClient::CommandTree(const std::string& name, const Json::Value& parameters,
                                   platform::model::JsonTree& into) {
  using platform::model::JsonValue;
  // The tree is cleared first, and again on failure, so a command that throws leaves it empty.
  into.Clear();
  uint64_t id = SendCommand(name, parameters);
  Clock::time_point deadline = Clock::now() + timeouts_.command;
  for (;;) {
    ReceiveTree(deadline, name, into);
    const JsonValue& message = into.root();
    // A skipped message is simply overwritten by the next ReceiveTree into the same tree.
    if (!message.isArray() || message.size() != 4 || !message[0].isIntegral() || message[0].asInt64() != 1) continue;
    if (!message[1].isIntegral() || message[1].asUInt64() != id) continue;
    const JsonValue& error = message[2];
    if (!error.isNull()) {
      std::string kind = error.isObject() ? error["error"].asString() : "";
      std::string text = error.isObject() ? error["message"].asString() : platform::model::WriteJson(error);
      into.Clear();
      ThrowCommandError(name, kind, text);
    }
    // Commands answer either the value itself or an object {"value": ...}.
    JsonValue result = message[3];
    // {"value": 5} becomes 5, while {"value": 5, "x": 1} is kept whole.
    if (result.isObject() && result.size() == 1 && result.isMember("value")) result = result["value"];
    into.root() = result;
    return;
  }
}

// Builds a batch entry; switchesTo lets Batch update context_ only once the browser has accepted
// the switch.
MarionetteClient::BatchCommand MarionetteClient::SetContextCommand(Context context) {
  BatchCommand command;
  command.name = "Marionette:SetContext";
  command.parameters = Json::Value(Json::objectValue);
  command.parameters["value"] = context == Context::kChrome ? "chrome" : "content";
  command.switchesTo = context;
  return command;
}

void MarionetteClient::Batch(std::vector<BatchCommand>& commands) {
  using platform::model::JsonValue;
  // What each command came to: its id, whether it was answered, and its failure.
  struct Outcome {
    uint64_t id = 0;
    bool answered = false;
    bool failed = false;
    std::string kind, text;
  };
  std::vector<Outcome> outcomes(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) {
    // Each tree is cleared before sending, so a command that fails keeps an empty tree.
    if (commands[i].into) commands[i].into->Clear();
    try {
      outcomes[i].id = SendCommand(commands[i].name, commands[i].parameters);
    } catch (const LiveBrowserError& error) {
      // A browser that closed while the batch was going out: the first command was the
      // one waiting for its answer.
      if (i == 0 || error.Code() != kConnectionClosed) throw;
      throw LiveBrowserError(kConnectionClosed, "the browser closed the connection (" + endpoint_ +
                                                    ") while waiting for " + commands[0].name);
    }
  }
  // One deadline covers all the answers of the batch.
  Clock::time_point deadline = Clock::now() + timeouts_.command;
  platform::model::JsonTree small;  // answers of commands that keep none
  size_t pending = commands.size();
  while (pending > 0) {
    // A message is read into the tree of a command still waiting (the one it answers is
    // only known once it is read); an answer for another command's tree then trades places
    // with it, so every answer ends in its own tree without a copy.
    platform::model::JsonTree* receiving = &small;
    // Names the earliest unanswered command, which appears in a timeout or closed-connection
    // message.
    const std::string* what = &commands[0].name;
    // Reads into the tree of the first unanswered command that has one; if no unanswered command
    // keeps a tree, small takes the message.
    for (size_t i = 0; i < commands.size(); ++i) {
      if (outcomes[i].answered) continue;
      what = &commands[i].name;
      if (commands[i].into) {
        receiving = commands[i].into;
        break;
      }
    }
    ReceiveTree(deadline, *what, *receiving);
    const JsonValue& message = receiving->root();
    if (!message.isArray() || message.size() != 4 || !message[0].isIntegral() || message[0].asInt64() != 1) continue;
    if (!message[1].isIntegral()) continue;
    size_t k = 0;
    while (k < commands.size() && (outcomes[k].answered || outcomes[k].id != message[1].asUInt64())) ++k;
    if (k == commands.size()) continue;  // an answer to nothing of this batch
    outcomes[k].answered = true;
    --pending;
    platform::model::JsonTree* into = commands[k].into;
    // With A (tree a) and B (tree b) both pending, a message read into a that answers B is
    // swapped, so b holds B's answer and a gets b's cleared contents back.
    if (into && into != receiving) std::swap(*into, *receiving);
    platform::model::JsonTree& answer = into ? *into : *receiving;
    const JsonValue& error = answer.root()[2];
    // A failure is only recorded and reading continues, so every answer of the batch is taken off
    // the connection before any error is thrown.
    if (!error.isNull()) {
      outcomes[k].failed = true;
      outcomes[k].kind = error.isObject() ? error["error"].asString() : "";
      outcomes[k].text = error.isObject() ? error["message"].asString() : platform::model::WriteJson(error);
      answer.Clear();
      continue;
    }
    // A command with no tree has its answer discarded once its error has been checked.
    if (!into) continue;
    JsonValue result = answer.root()[3];
    if (result.isObject() && result.size() == 1 && result.isMember("value")) result = result["value"];
    answer.root() = result;
  }
  // Applied in batch order, so the last successful context switch determines context_.
  for (size_t i = 0; i < commands.size(); ++i) {
    if (!outcomes[i].failed && commands[i].switchesTo) context_ = *commands[i].switchesTo;
  }
  // The first failed command in batch order is thrown, even when a later command's failure arrived
  // earlier.
  for (size_t i = 0; i < commands.size(); ++i) {
    if (outcomes[i].failed) ThrowCommandError(commands[i].name, outcomes[i].kind, outcomes[i].text);
  }
}

void MarionetteClient::NewSession() {
  Json::Value parameters(Json::objectValue);
  parameters["capabilities"]["alwaysMatch"]["pageLoadStrategy"] = "normal";
  // Prompts are dismissed so that an open dialog does not block later commands.
  parameters["capabilities"]["alwaysMatch"]["unhandledPromptBehavior"] = "dismiss";
  // The browser gives up on a page or a script before the client gives up on the browser,
  // so such failures arrive as errors with their reason and the connection stays usable.
  const Json::Int64 limit = std::max<Json::Int64>(1000, timeouts_.command.count() / 2);
  parameters["capabilities"]["alwaysMatch"]["timeouts"]["pageLoad"] = limit;
  parameters["capabilities"]["alwaysMatch"]["timeouts"]["script"] = limit;
  Command("WebDriver:NewSession", parameters);
}

void MarionetteClient::DeleteSession() { Command("WebDriver:DeleteSession"); }

// Skips the command when the cached context already matches; context_ changes only after the
// browser accepts, so a failed switch is tried again next time.
void MarionetteClient::SetContext(Context context) {
  if (context == context_) return;
  Json::Value parameters(Json::objectValue);
  parameters["value"] = context == Context::kChrome ? "chrome" : "content";
  Command("Marionette:SetContext", parameters);
  context_ = context;
}

namespace {

// Commands answer either the value itself or an object {"value": ...}.
const Json::Value& Unwrapped(const Json::Value& result) {
  if (result.isObject() && result.size() == 1 && result.isMember("value")) return result["value"];
  return result;
}

}  // namespace

// Arguments that are not an array are sent as an empty array, and a sandbox is named only when one
// is given.
Json::Value MarionetteClient::ExecuteScript(const std::string& body, const Json::Value& arguments,
                                            const char* sandbox) {
  Json::Value parameters(Json::objectValue);
  parameters["script"] = body;
  parameters["args"] = arguments.isArray() ? arguments : Json::Value(Json::arrayValue);
  if (sandbox) parameters["sandbox"] = sandbox;
  return Unwrapped(Command("WebDriver:ExecuteScript", parameters));
}

platform::model::JsonTree MarionetteClient::ExecuteScriptTree(const std::string& body, const Json::Value& arguments,
                                                              const char* sandbox) {
  Json::Value parameters(Json::objectValue);
  parameters["script"] = body;
  parameters["args"] = arguments.isArray() ? arguments : Json::Value(Json::arrayValue);
  if (sandbox) parameters["sandbox"] = sandbox;
  // CommandTree unwraps {"value": ...} itself, so no Unwrapped call is needed here.
  return CommandTree("WebDriver:ExecuteScript", parameters);
}

// Navigation always happens from the content context and the top frame. Command failures become
// kPageNotLoaded with the URL, while timeouts and closed connections propagate as they are.
void MarionetteClient::Navigate(const std::string& url) {
  Json::Value parameters(Json::objectValue);
  parameters["url"] = url;
  SetContext(Context::kContent);
  try {
    SwitchToTopFrame();
    Command("WebDriver:Navigate", parameters);
  } catch (const LiveBrowserError& error) {
    if (error.Code() != kCommandFailed) throw;
    throw LiveBrowserError(kPageNotLoaded, "the page " + url + " did not load: " + error.what());
  }
}

std::string MarionetteClient::CurrentUrl() { return Unwrapped(Command("WebDriver:GetCurrentURL")).asString(); }

std::vector<std::string> MarionetteClient::WindowHandles() {
  Json::Value handles = Unwrapped(Command("WebDriver:GetWindowHandles"));
  std::vector<std::string> result;
  for (const Json::Value& handle : handles) result.push_back(handle.asString());
  return result;
}

std::string MarionetteClient::WindowHandle() { return Unwrapped(Command("WebDriver:GetWindowHandle")).asString(); }

void MarionetteClient::SwitchToWindow(const std::string& handle) {
  Json::Value parameters(Json::objectValue);
  parameters["handle"] = handle;
  Command("WebDriver:SwitchToWindow", parameters);
}

void MarionetteClient::SwitchToFrame(int index) {
  Json::Value parameters(Json::objectValue);
  parameters["id"] = index;
  parameters["focus"] = false;
  inFrame_ = true;  // even when it fails: the next SwitchToTopFrame must not be skipped
  Command("WebDriver:SwitchToFrame", parameters);
}

// Skips the command when no frame switch has happened since the last return to the top; a null id
// selects the top-level browsing context.
void MarionetteClient::SwitchToTopFrame() {
  if (!inFrame_) return;
  Json::Value parameters(Json::objectValue);
  parameters["id"] = Json::Value();
  parameters["focus"] = false;
  Command("WebDriver:SwitchToFrame", parameters);
  inFrame_ = false;
}

// The result is read without unwrapping; missing fields become 0.
WindowRect MarionetteClient::GetWindowRect() {
  Json::Value rect = Command("WebDriver:GetWindowRect");
  WindowRect result;
  result.x = rect.get("x", 0).asInt();
  result.y = rect.get("y", 0).asInt();
  result.width = rect.get("width", 0).asInt();
  result.height = rect.get("height", 0).asInt();
  return result;
}

std::string MarionetteClient::Screenshot() {
  Json::Value parameters(Json::objectValue);
  parameters["hash"] = false;
  // Captures only the visible viewport and asks for the image data itself rather than a hash of
  // it.
  parameters["full"] = false;
  Json::Value picture = Unwrapped(Command("WebDriver:TakeScreenshot", parameters));
  if (!picture.isString()) throw LiveBrowserError(kScreenshotFailed, "the browser sent no picture");
  return DecodeBase64(picture.asString());
}

// Decodes standard base64 (A-Z, a-z, 0-9, +, /). CR and LF are skipped, and "=" padding may appear
// only at the end.
std::string DecodeBase64(const std::string& text) {
  // Built at compile time; every byte outside the alphabet maps to -1.
  static constexpr auto kTable = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
  }();
  std::string result;
  result.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int count = 0;
  size_t padding = 0;
  for (char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    if (c == '\n' || c == '\r') continue;
    int8_t value = kTable[static_cast<unsigned char>(c)];
    // Any data character after a "=" is rejected, as is any character outside the alphabet.
    if (value < 0 || padding) throw LiveBrowserError(kProtocolError, "the browser sent malformed base64");
    // Each character adds 6 bits, and four make 24 bits, or three bytes. "TWFu" gives T=19, W=22,
    // F=5, u=46, which decodes to "Man".
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      result.push_back(static_cast<char>(bits >> 16));
      result.push_back(static_cast<char>(bits >> 8));
      result.push_back(static_cast<char>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character holds only 6 bits, not enough for a byte. The amount of padding is
  // limited to two but is not checked against count.
  if (count == 1 || padding > 2) throw LiveBrowserError(kProtocolError, "the browser sent malformed base64");
  // Two leftover characters carry 12 bits, and the top 8 form one byte: "TQ==" gives (19<<6|16) >>
  // 4 = 77, which is "M".
  if (count == 2) result.push_back(static_cast<char>(bits >> 4));
  // Three leftover characters carry 18 bits, which form two bytes; the lowest 2 bits are dropped.
  if (count == 3) {
    result.push_back(static_cast<char>(bits >> 10));
    result.push_back(static_cast<char>(bits >> 2));
  }
  return result;
}

}  // namespace tessivane::gecko
