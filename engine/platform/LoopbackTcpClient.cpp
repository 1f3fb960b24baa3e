/*
 * Moves bytes over one blocking IPv4 socket. Connect prepares the descriptor outside the mutex and
 * publishes it in socket_ only once it is connected. Receive copies the descriptor under the mutex
 * and waits without it, so a waiting reader holds up neither Send nor Close. Close only shuts the
 * socket down: the descriptor stays reserved until the destructor, so its number cannot be reused
 * under a waiting recv.
 */
#include "engine/platform/LoopbackTcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

}  // namespace

LoopbackTcpClient::~LoopbackTcpClient() {
  if (socket_ >= 0) ::close(socket_);
}

bool LoopbackTcpClient::Connect(std::uint16_t port, std::string* error) {
  {
    // The one attempt is claimed here, and a failed attempt uses it up too. The lock ends with
    // this block, so Close need not wait for a slow connect.
    std::lock_guard lock(mutex_);
    if (tried_ || closed_) {
      if (error) *error = "the connection was already tried";
      return false;
    }
    tried_ = true;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = Reason(errno);
    return false;
  }
  if (receiveTimeout_.count() > 0) {
    timeval wait{};
    wait.tv_sec = static_cast<time_t>(receiveTimeout_.count() / 1000);
    // 1500 ms becomes tv_sec 1 and tv_usec 500000.
    wait.tv_usec = static_cast<suseconds_t>((receiveTimeout_.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (error) *error = Reason(errno);
    ::close(fd);
    return false;
  }
  std::lock_guard lock(mutex_);
  // A Close during the connect found no socket_ to shut down, so the new descriptor is dropped
  // here.
  if (closed_) {
    ::close(fd);
    if (error) *error = "closed while connecting";
    return false;
  }
  socket_ = fd;
  return true;
}

int LoopbackTcpClient::Receive(std::span<char> buffer, std::string* error) {
  int fd = -1;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return 0;
    fd = socket_;
  }
  if (fd < 0) {
    if (error) *error = "not connected";
    return -1;
  }
  for (;;) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    // An expired SO_RCVTIMEO shows up as EAGAIN or EWOULDBLOCK.
    if (error) *error = errno == EAGAIN || errno == EWOULDBLOCK ? std::string("timed out") : Reason(errno);
    return -1;
  }
}

bool LoopbackTcpClient::Send(std::string_view bytes, std::string* error) {
  std::lock_guard lock(mutex_);
  if (socket_ < 0 || closed_) {
    if (error) *error = "not connected";
    return false;
  }
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a closed peer raises SIGPIPE, which ends the process by
    // default.
    const ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = Reason(errno);
      return false;
    }
    // send may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void LoopbackTcpClient::Close() {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  closed_ = true;
  if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

bool LoopbackTcpClient::connected() const {
  std::lock_guard lock(mutex_);
  return socket_ >= 0 && !closed_;
}

}  // namespace engine
