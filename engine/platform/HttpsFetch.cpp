/*
 * Downloads one document with libcurl on a worker thread and hands the result over through an
 * atomic flag. The constructor either finishes at once, for an address that is not https, or
 * starts Run, which fills in the result fields and then sets done_. The accessors check done_
 * before they read those fields, so no mutex is needed. Cancel only raises a flag that the
 * progress callback polls.
 */
#include "engine/platform/HttpsFetch.h"

#include <csignal>
#include <mutex>

#include <curl/curl.h>
#include <pthread.h>

namespace engine {
namespace {

// curl_global_init is not thread-safe; it runs once, before the first worker starts.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State for both curl callbacks. It lives on Run's stack, which outlasts the blocking transfer.
struct Transfer {
  std::string* body;
  std::size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // A body of exactly maxBytes still passes: with a cap of 1000 and 900 bytes stored, a chunk of
  // 100 is kept and one of 101 is refused.
  if (t->body->size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body->append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Run maps to Cancelled.
  return t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

bool IsHttps(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  // The scheme alone is not enough; at least one character must follow it.
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view HttpsFetchStatusName(HttpsFetchStatus status) {
  switch (status) {
    case HttpsFetchStatus::Pending:
      return "pending";
    case HttpsFetchStatus::Ok:
      return "ok";
    case HttpsFetchStatus::NotHttps:
      return "not https";
    case HttpsFetchStatus::Failed:
      return "failed";
    case HttpsFetchStatus::Certificate:
      return "certificate refused";
    case HttpsFetchStatus::Timeout:
      return "timed out";
    case HttpsFetchStatus::TooLarge:
      return "too large";
    case HttpsFetchStatus::HttpStatus:
      return "http status";
    case HttpsFetchStatus::Cancelled:
      return "cancelled";
  }
  return "unknown";
}

HttpsFetch::HttpsFetch(std::string url, HttpsFetchOptions options)
    : url_(std::move(url)), options_(std::move(options)) {
  if (!IsHttps(url_)) {
    status_ = HttpsFetchStatus::NotHttps;
    error_ = "only https addresses are fetched";
    // No worker exists on this path: the fetch is done before the constructor returns, and Wait
    // has nothing to join.
    done_.store(true, std::memory_order_release);
    return;
  }
  InitCurlOnce();
  // Started last, when the members that Run uses are already initialized.
  worker_ = std::thread([this] { Run(); });
}

HttpsFetch::~HttpsFetch() {
  // Without the cancel, the join could block until the transfer ends or its time limit runs out.
  Cancel();
  Wait();
}

void HttpsFetch::Wait() {
  // Not joinable when no worker was started or it was joined before, so repeated calls are
  // harmless.
  if (worker_.joinable()) worker_.join();
}

const std::string& HttpsFetch::body() const {
  static const std::string empty;
  return done() ? body_ : empty;
}

const std::string& HttpsFetch::error() const {
  static const std::string empty;
  // The worker may be writing error_ until done_ is set, so callers get a separate empty string
  // before that.
  return done() ? error_ : empty;
}

void HttpsFetch::Run() {
  // A peer that hangs up makes the TLS layer write to a closed socket; on this thread that must be an
  // error, not a signal that ends the game.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  // Collected locally and moved to body_ only on a 200, so partial data or an error page never
  // shows up in body().
  std::string body;
  Transfer transfer{&body, options_.maxBytes, false, &cancel_};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* curl = curl_easy_init();
  HttpsFetchStatus status = HttpsFetchStatus::Failed;
  long code = 0;
  if (!curl) {
    error_ = "the transfer library could not start";
  } else {
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect therefore ends as HttpStatus with its 3xx code.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    // Lets curl refuse early when the server announces its length; OnData enforces the cap on the
    // bytes that really arrive.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBytes));
    // Keeps curl from using signals for its timeouts, which is unsuitable off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Curl calls the progress function only with this switched off; otherwise Cancel would have no
    // effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    switch (result) {
      case CURLE_OK:
        status = code == 200 ? HttpsFetchStatus::Ok : HttpsFetchStatus::HttpStatus;
        break;
      case CURLE_OPERATION_TIMEDOUT:
        status = HttpsFetchStatus::Timeout;
        break;
      case CURLE_FILESIZE_EXCEEDED:
        status = HttpsFetchStatus::TooLarge;
        break;
      case CURLE_WRITE_ERROR:
        // Curl reports the refusal in OnData as a plain write error; tooLarge tells it apart from
        // other ones.
        status = transfer.tooLarge ? HttpsFetchStatus::TooLarge : HttpsFetchStatus::Failed;
        break;
      case CURLE_ABORTED_BY_CALLBACK:
        status = HttpsFetchStatus::Cancelled;
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CERTPROBLEM:
        status = HttpsFetchStatus::Certificate;
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
        status = HttpsFetchStatus::NotHttps;
        break;
      default:
        status = HttpsFetchStatus::Failed;
        break;
    }
    // Curl may leave the buffer untouched, so it starts zeroed and an empty one falls back to the
    // generic text for the code.
    if (result != CURLE_OK) error_ = errorText[0] ? errorText : curl_easy_strerror(result);
    curl_easy_cleanup(curl);
  }
  if (status == HttpsFetchStatus::Ok) {
    body_ = std::move(body);
  } else if (status == HttpsFetchStatus::HttpStatus) {
    // The transfer itself succeeded here, so no error text has been set yet; a 404 gives "the
    // server answered 404".
    error_ = "the server answered " + std::to_string(code);
  }
  status_ = status;
  httpStatus_ = code;
  // Must stay the last write: the release store publishes the fields above to a thread that sees
  // true through the acquire load in done().
  done_.store(true, std::memory_order_release);
}

}  // namespace engine
