#pragma once

// A small HTTP server on one loopback address that serves fixed pages, so that a test page
// can hold a frame of another origin (another loopback address is another site), carry
// response headers of its own (a Content-Security-Policy), or keep the browser loading.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace tessivane::test {

class PageServer {
 public:
  // `address`: a loopback address such as "127.0.0.2"; pages by path ("/inner.html");
  // `headers`: more header lines of a page's answer by path ("Name: value\r\n" each).
  PageServer(const std::string& address, std::map<std::string, std::string> pages,
             std::map<std::string, std::string> headers = {})
      : pages_(std::move(pages)), headers_(std::move(headers)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &bound.sin_addr);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 || listen(listener_, 16) != 0) {
      close(listener_);
      listener_ = -1;
      return;
    }
    socklen_t length = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    origin_ = "http://" + address + ":" + std::to_string(ntohs(bound.sin_port));
    thread_ = std::thread([this] { Serve(); });
  }
  ~PageServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  // "http://ADDRESS:PORT".
  const std::string& Origin() const { return origin_; }

  // The page at `path` is not answered until the server goes: the browser that asks for it
  // stays loading.
  void Hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.insert(path);
  }
  // Waits until the browser asked for `path` (false after `limit`, a bound for a browser
  // that never asks).
  bool AwaitRequest(const std::string& path, std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return requested_.wait_for(lock, limit, [&] { return asked_.count(path) > 0; });
  }

 private:
  // One request per connection, answered and closed; the poll timeout lets it see `stop_`.
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 100) <= 0) continue;
      int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, 2000) <= 0) break;
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
      }
      // "GET /path HTTP/1.1"
      size_t start = request.find(' ');
      size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
      std::string path = end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
      bool held = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_.insert(path);
        held = held_.count(path) > 0;
      }
      requested_.notify_all();
      if (held) {
        // Until the server goes or the browser hangs up.
        for (bool open = true; open && !stop_;) {
          pollfd closed{connection, POLLRDHUP, 0};
          open = poll(&closed, 1, 100) == 0;
        }
        close(connection);
        continue;
      }
      auto page = pages_.find(path);
      std::string body = page == pages_.end() ? std::string("not found") : page->second;
      auto extra = headers_.find(path);
      std::string answer = std::string(page == pages_.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n" +
                           (extra == headers_.end() ? std::string() : extra->second) + "\r\n" + body;
      for (size_t sent = 0; sent < answer.size();) {
        ssize_t now = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (now <= 0) break;
        sent += static_cast<size_t>(now);
      }
      close(connection);
    }
  }

  std::map<std::string, std::string> pages_;
  std::map<std::string, std::string> headers_;
  std::mutex mutex_;
  std::condition_variable requested_;
  std::set<std::string> held_, asked_;
  int listener_ = -1;
  std::string origin_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tessivane::test
