#pragma once

// A loopback peer that plays a misbehaving browser: it accepts one connection and then
// follows a script of what to send and when to hang up.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

namespace tessivane::test {

class FakePeer {
 public:
  // `behaviour` runs on its own thread with the accepted connection.
  explicit FakePeer(std::function<void(int)> behaviour) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, behaviour] {
      int connection = accept(listener_, nullptr, nullptr);
      if (connection >= 0) {
        behaviour(connection);
        close(connection);
      }
    });
  }
  ~FakePeer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  int Port() const { return port_; }

  static void Send(int connection, const std::string& json) {
    std::string packet = std::to_string(json.size()) + ":" + json;
    ssize_t sent = send(connection, packet.data(), packet.size(), MSG_NOSIGNAL);
    (void)sent;
  }
  // Reads whatever the client sent (one command is enough for these peers).
  static std::string ReadSome(int connection) {
    char buffer[4096];
    ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
  }
  static constexpr const char* kHello = R"({"applicationType":"gecko","marionetteProtocol":3})";

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace tessivane::test
