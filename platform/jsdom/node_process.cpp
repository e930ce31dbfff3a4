/*
 * Runs a child program whose standard input and output are one end of a Unix socket pair, and
 * exchanges newline-terminated lines with it. Start resolves the program, forks and executes it,
 * and keeps the other end of the pair. WriteLine and ReadLine move text through that end, and
 * ReadLine keeps any bytes past a line in a buffer for the next call. Stop closes the writing
 * side, waits briefly for the child to exit, kills it if it has not, and reaps it; Kill sends
 * SIGKILL before doing the same.
 */
#include "platform/jsdom/node_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace tessivane::platform::jsdom {

std::string FindExecutable(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = getenv("PATH");
  std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // Using <= also visits the empty entry after a trailing colon; for example "/a::/b:" yields
  // "/a", ".", "/b" and ".".
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string candidate = directories.substr(start, end - start);
    // An empty PATH entry means the current directory, following the POSIX rule.
    if (candidate.empty()) candidate = ".";
    candidate += "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

LineProcess::~LineProcess() { Stop(); }

bool LineProcess::Start(const std::vector<std::string>& arguments, std::string& error) {
  // Stopping first lets the same object be started again without leaking the earlier child.
  Stop();
  const std::string executable = arguments.empty() ? std::string() : FindExecutable(arguments[0]);
  if (executable.empty()) {
    error = arguments.empty() ? "no program given" : arguments[0] + " was not found";
    return false;
  }
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    error = std::string("socketpair failed: ") + strerror(errno);
    return false;
  }
  std::vector<char*> argv;
  // The pointers point into `arguments`, which outlives execv in the child.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork failed: ") + strerror(errno);
    close(sockets[0]);
    close(sockets[1]);
    return false;
  }
  if (pid == 0) {
    // The child's end becomes its standard input and output (dup2 clears close-on-exec).
    dup2(sockets[1], STDIN_FILENO);
    dup2(sockets[1], STDOUT_FILENO);
    execv(executable.c_str(), argv.data());
    // _exit is used so that the child does not run the parent's exit handlers or flush its stdio
    // buffers.
    _exit(127);
  }
  // The parent closes the child's end so that recv sees end of output once the child closes its
  // own copies.
  close(sockets[1]);
  pid_ = pid;
  socket_ = sockets[0];
  buffer_.clear();
  ended_ = false;
  return true;
}

bool LineProcess::WriteLine(const std::string& line) {
  if (socket_ < 0) return false;
  std::string text = line;
  text += '\n';
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error rather than SIGPIPE; a short send
    // continues from where it stopped.
    ssize_t count = send(socket_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    sent += static_cast<size_t>(count);
  }
  return true;
}

bool LineProcess::ReadLine(std::string& line, int timeoutMs) {
  if (socket_ < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Scanning resumes past bytes already searched, and one deadline covers every wait, so several
  // partial reads still end in time.
  size_t searched = 0;
  while (true) {
    size_t end = buffer_.find('\n', searched);
    if (end != std::string::npos) {
      line.assign(buffer_, 0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    searched = buffer_.size();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{socket_, POLLIN, 0};
    int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[65536];
    ssize_t count = recv(socket_, chunk, sizeof chunk, 0);
    if (count < 0 && errno == EINTR) continue;
    // A zero-byte read means the peer closed the socket; any lines read before that are already
    // handed out by then.
    if (count == 0) ended_ = true;
    if (count <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(count));
  }
}

void LineProcess::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
  Stop();
}

void LineProcess::Stop() {
  if (socket_ >= 0) {
    // Shutting down the write side gives the child end of input while the descriptor stays open.
    shutdown(socket_, SHUT_WR);
  }
  if (pid_ > 0) {
    // A well-behaved child ends when its input does; give it a moment, then end it.
    int status = 0;
    bool ended = false;
    // This polls up to 200 times at 10 ms, about two seconds in all; an error other than EINTR,
    // such as ECHILD, also ends the wait.
    for (int attempt = 0; attempt < 200 && !ended; ++attempt) {
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) {
        ended = true;
      } else {
        usleep(10000);
      }
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      // The blocking wait reaps the killed child so that no zombie remains.
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
  }
  if (socket_ >= 0) {
    close(socket_);
    socket_ = -1;
  }
  buffer_.clear();
}

}  // namespace tessivane::platform::jsdom
