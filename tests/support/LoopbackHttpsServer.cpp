/*
 * Answers HTTPS requests from a background thread with whatever the test's handler returns. The
 * constructor makes the keys and certificates, writes the authority's PEM file, opens the
 * listening socket and starts the thread last, when all that Serve reads is in place. Serve then
 * takes one client at a time through handshake, request, handler, delay and answer. The test's
 * thread and the server's thread share the stop flag and the connection count as atomics, and the
 * request list under mutex_. Stopping means setting the flag and joining, after which the socket
 * and folder can go.
 */
#include "tests/support/LoopbackHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testsupport {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key NewKey() {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key) throw std::runtime_error("test server: no key");
  return key;
}

// The context names issuer and subject, from which OpenSSL works out values such as "hash" and
// "keyid:always". The subject's public key must therefore be set before this is called.
// X509_add_ext stores a copy, so the extension made here is freed afterwards.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("test server: bad extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `key` named `commonName`, signed by issuerKey (itself when issuer is null).
Cert MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                     long serial) {
  Cert cert(X509_new());
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from an hour ago until a day from now, so a certificate is already in force when the
  // first client checks it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                             -1, 0);
  // Without an issuer the certificate is its own signer, so its subject name must be filled in
  // before it is copied as the issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // Comes before the authority key identifier below, which takes its value from the signer's
  // subject key identifier; a self-signed certificate reads the one added here.
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (authority) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // Clients that connect by address compare it with the IP entry, not with a DNS name.
    AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // Signing comes last because the signature covers every field and extension set above.
  if (!X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()))
    throw std::runtime_error("test server: cannot sign");
  return cert;
}

void WritePem(const std::filesystem::path& file, X509* cert) {
  FILE* f = std::fopen(file.c_str(), "w");
  if (!f) throw std::runtime_error("test server: cannot write " + file.string());
  PEM_write_X509(f, cert);
  std::fclose(f);
}

// Sends everything, going on from where a partial write stopped, and gives up with false on the
// first error. Empty data returns true without calling SSL_write.
bool WriteAll(SSL* ssl, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    int n = SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent));
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Defined here so that the header needs no OpenSSL includes. The context holds its own references
// to the certificate and key, so the order in which they are freed does not matter.
struct LoopbackHttpsServer::Tls {
  Key authorityKey;
  Cert authority;
  Key serverKey;
  Cert server;
  SSL_CTX* ctx = nullptr;
  ~Tls() {
    if (ctx) SSL_CTX_free(ctx);
  }
};

LoopbackHttpsServer::LoopbackHttpsServer(Handler handler, bool certificateSignedByAuthority,
                                         std::chrono::seconds lifetime)
    : handler_(std::move(handler)), tls_(std::make_unique<Tls>()) {
  std::random_device rd;
  folder_ = std::filesystem::temp_directory_path() /
            ("brimwold-tls-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(folder_);

  tls_->authorityKey = NewKey();
  tls_->authority =
      MakeCertificate(tls_->authorityKey.get(), "Brimwold Test Authority", nullptr, nullptr, true, 1);
  WritePem(folder_ / "authority.pem", tls_->authority.get());
  tls_->serverKey = NewKey();
  if (certificateSignedByAuthority) {
    tls_->server = MakeCertificate(tls_->serverKey.get(), "127.0.0.1", tls_->authority.get(),
                                   tls_->authorityKey.get(), false, 2);
  } else {
    // Signed with its own key, so no chain leads from it to the authority.pem written above.
    tls_->server = MakeCertificate(tls_->serverKey.get(), "127.0.0.1", nullptr, nullptr, false, 3);
  }
  tls_->ctx = SSL_CTX_new(TLS_server_method());
  if (!tls_->ctx || SSL_CTX_use_certificate(tls_->ctx, tls_->server.get()) != 1 ||
      SSL_CTX_use_PrivateKey(tls_->ctx, tls_->serverKey.get()) != 1)
    throw std::runtime_error("test server: no TLS context");

  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one, for origin()
  // and port().
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0)
    throw std::runtime_error("test server: cannot listen on 127.0.0.1");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  deadline_ = std::chrono::steady_clock::now() + lifetime;
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  stop_ = true;
  // The thread polls listener_ and uses tls_, so it must have ended before either is released. The
  // join can take as long as the handler or a socket call in progress.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string LoopbackHttpsServer::origin() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackHttpsServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpsServer::Serve() {
  // Clients hang up mid-answer on purpose; writing then must fail, not end the test.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  auto running = [this] { return !stop_ && std::chrono::steady_clock::now() < deadline_; };
  while (running()) {
    // Waits at most 50 ms at a time, so an idle server soon notices stop_ or the deadline.
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    ++connections_;
    // A client that connects and then stays silent would otherwise block this thread, and with it
    // the destructor's join. Each single receive or send gets two seconds.
    timeval limit{2, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) == 1) {
      std::string request;
      char buffer[2048];
      // Reads up to the blank line that ends the headers, or until about 16 KB have come in. A
      // client that hangs up sooner leaves a partial request, which is still recorded and handed
      // to the handler.
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      std::string path;
      // The path lies between the first two spaces: in "GET /scores HTTP/1.1" they are at 3 and
      // 11, which gives the 7 characters "/scores". With no space at all the path stays empty.
      if (std::size_t sp = request.find(' '); sp != std::string::npos) {
        std::size_t end = request.find(' ', sp + 1);
        path = request.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
      }
      {
        // The lock is released before the handler runs, so a handler may call requests() without
        // deadlock and finds its own request already listed.
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
      }
      // Runs on the server's thread, so state the handler shares with the test needs its own
      // synchronisation.
      Response response = handler_(path);
      // A slow answer waits in small steps, so that stopping the server cuts it short.
      const auto until = std::chrono::steady_clock::now() + response.delay;
      while (running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // A server stopped during the delay sends nothing; the client just sees the connection
      // close.
      if (running()) {
        std::string head =
            "HTTP/1.1 " + std::to_string(response.status) + " X\r\nContent-Type: application/json\r\n";
        if (response.withLength) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (WriteAll(ssl, head)) WriteAll(ssl, response.body);
        // Sends the TLS close notice, which marks the end of a body sent without Content-Length.
        SSL_shutdown(ssl);
      }
    }
    SSL_free(ssl);
    ::close(client);
  }
}

}  // namespace testsupport
