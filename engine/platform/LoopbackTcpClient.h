#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// A blocking TCP client of one port on 127.0.0.1; it reaches no other host. One thread may read
// while others send and close: sends are written whole under one lock, and Close wakes a read that
// is waiting. The socket is released only by the destructor, after the reading thread has ended.
class LoopbackTcpClient {
 public:
  LoopbackTcpClient() = default;
  ~LoopbackTcpClient();
  LoopbackTcpClient(const LoopbackTcpClient&) = delete;
  LoopbackTcpClient& operator=(const LoopbackTcpClient&) = delete;

  // A Receive that waits longer than this fails with "timed out"; zero (the default) waits for ever.
  // Read by Connect.
  void set_receiveTimeout(std::chrono::milliseconds timeout) { receiveTimeout_ = timeout; }

  // Connects once; false with the reason in *error (also after a Close, and when already tried).
  bool Connect(std::uint16_t port, std::string* error);
  // Waits for bytes: their count, 0 once the other end has closed or Close was called, -1 on a
  // failure (reason in *error).
  int Receive(std::span<char> buffer, std::string* error);
  // Writes every byte; false (reason in *error) without a connection or on a failure.
  bool Send(std::string_view bytes, std::string* error);
  // Ends the connection in both directions; a waiting Receive returns 0. Safe from any thread.
  void Close();
  bool connected() const;

 private:
  mutable std::mutex mutex_;
  int socket_ = -1;  // set once under the lock by Connect, closed by the destructor
  bool tried_ = false;
  std::chrono::milliseconds receiveTimeout_{0};
  bool closed_ = false;
};

}  // namespace engine
