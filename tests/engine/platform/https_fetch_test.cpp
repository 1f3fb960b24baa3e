/*
 * Runs HttpsFetch against a loopback HTTPS server and checks how each kind of outcome is reported.
 * A fetch starts in its constructor, Wait blocks until it has ended, and status, error and body
 * are read after that. Trusting supplies options that accept the given server, and the failure
 * cases each change one condition from there.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/HttpsFetch.h"
#include "tests/support/LoopbackHttpsServer.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpsServer;

// The server's own authority file is needed for its certificate to check out. The 4096 byte limit
// is what the oversized bodies of 10000 bytes run into.
HttpsFetchOptions Trusting(const LoopbackHttpsServer& server) {
  HttpsFetchOptions options;
  options.caFile = server.authorityFile();
  options.timeout = 3000ms;
  options.maxBytes = 4096;
  return options;
}

TEST(HttpsFetch, FetchesADocumentFromAServerWhoseCertificateChecksOut) {
  LoopbackHttpsServer server([](const std::string& path) {
    return LoopbackHttpsServer::Response{200, "{\"path\":\"" + path + "\"}"};
  });
  HttpsFetch fetch(server.origin() + "/qplx/doc.json", Trusting(server));
  fetch.Wait();
  ASSERT_EQ(fetch.status(), HttpsFetchStatus::Ok) << fetch.error();
  EXPECT_EQ(fetch.body(), "{\"path\":\"/qplx/doc.json\"}");
  EXPECT_EQ(fetch.httpStatus(), 200);
}

// Each case: what the server does, what the fetch reports. The body never reaches the caller.
struct FailureCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  LoopbackHttpsServer::Response response;
  // The two flags break trust from opposite ends: the first gives the server a certificate of
  // another issuer, the second leaves the client without a usable authority file.
  bool signedByAuthority;
  bool trustAuthority;
  HttpsFetchStatus expected;
};

class HttpsFetchFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HttpsFetchFailure, FailsWithoutABody) {
  const FailureCase& c = GetParam();
  LoopbackHttpsServer server([&](const std::string&) { return c.response; }, c.signedByAuthority);
  HttpsFetchOptions options = Trusting(server);
  // Far below the 3000 ms delay of the slow case, so that case ends by timeout, and ample for a
  // loopback server that answers at once.
  options.timeout = 400ms;
  if (!c.trustAuthority) options.caFile = "/nonexistent/authority.pem";
  // Taken before the fetch is built, because the constructor already starts the work.
  const auto start = std::chrono::steady_clock::now();
  HttpsFetch fetch(server.origin() + "/doc.json", options);
  fetch.Wait();
  EXPECT_EQ(fetch.status(), c.expected) << fetch.error();
  // Holds even where the server did send something, such as the "missing" text of the 404.
  EXPECT_TRUE(fetch.body().empty());
  EXPECT_FALSE(fetch.error().empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "every failure is bounded in time";
}

// The two oversized cases differ in whether the length is announced. Without it, only counting the
// bytes as they arrive can reveal the excess.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpsFetchFailure,
    ::testing::Values(
        FailureCase{"CertificateOfAnotherIssuer", {200, "{}"}, false, true, HttpsFetchStatus::Certificate},
        FailureCase{"NoTrustedAuthorityAtAll", {200, "{}"}, true, false, HttpsFetchStatus::Certificate},
        FailureCase{"SlowServerPastTheTimeLimit", {200, "{}", 3000ms}, true, true, HttpsFetchStatus::Timeout},
        FailureCase{"OversizedBodyWithLength",
                    {200, std::string(10000, 'x')},
                    true,
                    true,
                    HttpsFetchStatus::TooLarge},
        FailureCase{"OversizedBodyWithoutLength",
                    {200, std::string(10000, 'x'), 0ms, false},
                    true,
                    true,
                    HttpsFetchStatus::TooLarge},
        FailureCase{"NotFound", {404, "missing"}, true, true, HttpsFetchStatus::HttpStatus}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpsFetch, SendsNothingForAddressesThatAreNotHttps) {
  // Listens so that a request sent to its port in plain HTTP would show up in the connection
  // count.
  LoopbackHttpsServer server([](const std::string&) { return LoopbackHttpsServer::Response{200, "{}"}; });
  for (std::string url :
       {"http://127.0.0.1:" + std::to_string(server.port()) + "/doc.json", std::string("file:///etc/passwd"),
        std::string("ftp://127.0.0.1/x"), std::string("")}) {
    HttpsFetch fetch(url);
    // Done without a Wait: the address is refused during construction.
    EXPECT_TRUE(fetch.done()) << url;
    EXPECT_EQ(fetch.status(), HttpsFetchStatus::NotHttps) << url;
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(HttpsFetch, NoServerListeningFailsQuickly) {
  int port = 0;
  {
    // Borrows a port and gives it up at the end of the scope, which leaves a port number with no
    // listener.
    LoopbackHttpsServer gone([](const std::string&) { return LoopbackHttpsServer::Response{}; });
    port = gone.port();
  }
  HttpsFetchOptions options;
  options.timeout = 2000ms;
  HttpsFetch fetch("https://127.0.0.1:" + std::to_string(port) + "/doc.json", options);
  fetch.Wait();
  EXPECT_EQ(fetch.status(), HttpsFetchStatus::Failed);
}

TEST(HttpsFetch, DestroyingARunningFetchCancelsItPromptly) {
  LoopbackHttpsServer server([](const std::string&) {
    // Neither this 5 s delay nor the 10 s timeout can end the fetch within the 3 s checked below,
    // so only the destructor's cancelling can.
    return LoopbackHttpsServer::Response{200, "{}", 5000ms};
  });
  HttpsFetchOptions options = Trusting(server);
  options.timeout = 10000ms;
  const auto start = std::chrono::steady_clock::now();
  {
    HttpsFetch fetch(server.origin() + "/doc.json", options);
    EXPECT_FALSE(fetch.done());
    EXPECT_EQ(fetch.status(), HttpsFetchStatus::Pending);
  }
  // Measured after the inner scope, so the time spent in the destructor is included.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

}  // namespace
}  // namespace engine
