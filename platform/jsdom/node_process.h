#pragma once

// A child process that speaks one line of text per message over a socket that is its
// standard input and output. Writing never raises SIGPIPE, reading waits at most a given
// time, and the process is ended when the object goes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tessivane::platform::jsdom {

class LineProcess {
 public:
  LineProcess() = default;
  ~LineProcess();
  LineProcess(const LineProcess&) = delete;
  LineProcess& operator=(const LineProcess&) = delete;

  // Starts `arguments[0]` (searched on PATH) with the arguments; false with `error` set
  // when it cannot be started.
  bool Start(const std::vector<std::string>& arguments, std::string& error);
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Sends `line` and a line feed.
  bool WriteLine(const std::string& line);
  // Reads the next line (without its line feed); false on end of output, failure or when
  // nothing came within `timeoutMs`.
  bool ReadLine(std::string& line, int timeoutMs);
  // True once a read met the end of the output: the process closed it or ended.
  bool Ended() const { return ended_; }
  // Closes the input, waits a moment for the process to end, then kills it.
  void Stop();
  // Kills the process at once (one that does not answer).
  void Kill();

 private:
  pid_t pid_ = -1;
  int socket_ = -1;
  std::string buffer_;  // read but not yet handed out
  bool ended_ = false;
};

// The full path of `program` found on PATH (or `program` itself when it holds a "/" and
// is executable); empty when there is none.
std::string FindExecutable(const std::string& program);

}  // namespace tessivane::platform::jsdom
