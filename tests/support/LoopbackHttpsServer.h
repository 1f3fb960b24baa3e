#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A one-connection-at-a-time HTTPS server on 127.0.0.1 (an ephemeral port) for tests of the web
// requests. Its certificate authority and certificates are made when it starts and live in memory
// and a temporary folder; nothing is installed. The server stops when destroyed, and on its own
// after `lifetime` in any case, so a test that forgets it cannot hang.
class LoopbackHttpsServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};  // before the answer is sent
    bool withLength = true;              // send Content-Length (else the body ends with the connection)
  };
  using Handler = std::function<Response(const std::string& path)>;

  // certificateSignedByAuthority false: the server presents a certificate of its own making, which
  // no client that trusts authorityFile() accepts.
  explicit LoopbackHttpsServer(Handler handler, bool certificateSignedByAuthority = true,
                               std::chrono::seconds lifetime = std::chrono::seconds(30));
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // "https://127.0.0.1:<port>"
  std::string origin() const;
  int port() const { return port_; }
  // PEM file of the authority a client should trust.
  std::string authorityFile() const { return (folder_ / "authority.pem").string(); }
  // TCP connections accepted so far (including those whose handshake failed).
  int connections() const { return connections_.load(); }
  // Paths of the requests read so far.
  std::vector<std::string> requests() const;

 private:
  struct Tls;
  void Serve();

  Handler handler_;
  std::filesystem::path folder_;
  std::unique_ptr<Tls> tls_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::chrono::steady_clock::time_point deadline_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace testsupport
