#pragma once

// Fetches one text document over HTTPS on a worker thread of its own, for code on the main thread
// that polls done() once per frame. The peer's certificate and host name are always checked; the
// transfer has a total time limit and a size cap; only https addresses are fetched, and redirects
// are not followed. The destructor cancels a transfer still running and joins the worker.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

struct HttpsFetchOptions {
  std::chrono::milliseconds timeout{10000};  // the whole transfer, connection included
  std::size_t maxBytes = 256 * 1024;         // a longer body fails the fetch
  // Certificate authorities to trust instead of the system's (a file of PEM certificates); tests
  // point it at their own authority. Empty: the system's store.
  std::string caFile;
};

enum class HttpsFetchStatus {
  Pending,
  Ok,           // HTTP 200; body holds the document
  NotHttps,     // the address is not an https address; nothing was sent
  Failed,       // no connection, a name that does not resolve, a broken transfer
  Certificate,  // the peer's certificate or host name did not check out
  Timeout,      // the time limit ran out
  TooLarge,     // the body is longer than the cap
  HttpStatus,   // the server answered with another status than 200
  Cancelled,
};

// "ok", "not https", "failed", ... for logs.
std::string_view HttpsFetchStatusName(HttpsFetchStatus status);

class HttpsFetch {
 public:
  HttpsFetch(std::string url, HttpsFetchOptions options = {});
  ~HttpsFetch();
  HttpsFetch(const HttpsFetch&) = delete;
  HttpsFetch& operator=(const HttpsFetch&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  // Valid once done(); Pending before.
  HttpsFetchStatus status() const { return done() ? status_ : HttpsFetchStatus::Pending; }
  const std::string& body() const;  // empty before done() or when the fetch failed
  long httpStatus() const { return done() ? httpStatus_ : 0; }
  // The library's description of a failure, without the address.
  const std::string& error() const;
  // Waits for the worker (tests and shutdown).
  void Wait();
  void Cancel() { cancel_.store(true, std::memory_order_relaxed); }

 private:
  void Run();

  std::string url_;
  HttpsFetchOptions options_;
  std::string body_;
  std::string error_;
  HttpsFetchStatus status_ = HttpsFetchStatus::Pending;
  long httpStatus_ = 0;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  std::thread worker_;
};

}  // namespace engine
