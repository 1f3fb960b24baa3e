/*
 * Runs the command link and the test clients against a real TCP server inside the same process.
 * TestServer plays the far end of the connection, and LogCapture collects log records, which is
 * how a test sees that a command ran or a message arrived. The link works on a thread of its own
 * while its commands run during a frame, so the fixture's helpers alternate frames with short
 * sleeps or reads. A client's port has to be set before the first frame after it is created.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/devtools/CommandLink.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/ToolClientsScene.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// The tool server's side: one listening socket on 127.0.0.1 and the one client it accepted.
class TestServer {
 public:
  TestServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one, so test runs
    // side by side do not compete for a fixed port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    // After bind the socket has its real port, and getsockname writes it back into the same
    // address.
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~TestServer() {
    CloseClient();
    if (listener_ >= 0) ::close(listener_);
  }
  std::uint16_t port() const { return port_; }
  // Stops listening, so that the port refuses connections.
  void StopListening() {
    ::close(listener_);
    // Marks the socket as closed, so the destructor does not close a number that may belong to
    // another descriptor by then.
    listener_ = -1;
  }
  bool Accept() {
    // Waits up to 5 seconds for a connection. Poll gives 0 on timeout and a negative value on
    // error, and both count as no client. It ignores a negative descriptor, so after StopListening
    // this would wait the full time and return false.
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return false;
    client_ = ::accept(listener_, nullptr, nullptr);
    return client_ >= 0;
  }
  // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising SIGPIPE,
  // which would end the whole test program.
  void Send(const std::string& bytes) { ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void CloseClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }
  // What has arrived within `ms`; "<closed>" appended once the client closed.
  std::string Read(int ms) {
    std::string out;
    pollfd p{client_, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0) {
      char buffer[4096];
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      // Zero means an orderly close and a negative value an error such as a reset; both are
      // reported as closed, after whatever had already arrived.
      if (n <= 0) return out + "<closed>";
      out.append(buffer, static_cast<std::size_t>(n));
      // `ms` limits the wait for the first bytes. From then on a pause of 20 ms ends the read, so
      // a long limit costs little once data has come.
      ms = 20;
    }
    return out;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  std::uint16_t port_ = 0;
};

// The log records written while a test runs, with the thread each came from.
class LogCapture {
 public:
  LogCapture() {
    // The listener may run on the link's thread while the test reads the records, hence the lock.
    // The thread id is taken inside the listener, so it names the thread that delivered the
    // record.
    id_ = engine::Log::AddListener([this](const engine::LogRecord& r) {
      std::lock_guard lock(mutex_);
      records_.push_back({r.type, r.message, std::this_thread::get_id()});
    });
  }
  // The listener holds a pointer to this object, so it has to be removed before the object goes
  // away.
  ~LogCapture() { engine::Log::RemoveListener(id_); }
  struct Entry {
    engine::LogType type;
    std::string message;
    std::thread::id thread;
  };
  // Matches at the start of the message only, and an empty prefix returns every record. The result
  // is a copy, so the caller can walk through it without holding the lock while more is logged.
  std::vector<Entry> With(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    for (const Entry& e : records_)
      if (e.message.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> records_;
  int id_ = 0;
};

class CommandLinkTest : public testsupport::SceneTest {
 protected:
  // Creates a link to this fixture's server and, unless told otherwise, waits until both ends see
  // the connection. Accept blocks this thread and runs no frames, so the connecting has to happen
  // on the link's side without them. Pass false when no server is listening.
  CommandEngineCore& StartLink(bool accept = true) {
    engine::Object& o = runtime.CreateObject("CommandLink");
    CommandEngineCore& link = o.AddComponent<CommandEngineCore>();
    link.port = server.port();
    Frame();
    if (accept) {
      EXPECT_TRUE(server.Accept());
      EXPECT_TRUE(Await([&link] { return link.connected(); }));
    }
    return link;
  }
  // Frames until `done` holds, giving the link's thread time to run between them (at most 5 s).
  bool Await(const std::function<bool()>& done) {
    for (int i = 0; i < 2500; ++i) {
      if (done()) return true;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last round ran a frame after its check, so the condition is asked once more.
    return done();
  }
  // Frames until the server has something or the link has had time to answer.
  std::string Answer() {
    std::string got;
    RunUntil(
        [&] {
          // A reply may come in pieces, so they are collected until one ends in a newline. Without
          // an answer the limit ends the wait, and the empty or partial text fails the caller's
          // comparison.
          got += server.Read(5);
          return !got.empty() && got.back() == '\n';
        },
        120);
    return got;
  }
  // For checks that something does not happen, where there is no condition to wait for: ten frames
  // with about 50 ms of sleep let the link's thread receive and the main thread react.
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Both exist before a test creates its link, so the port is known and the first log lines of the
  // link are caught.
  LogCapture log;
  TestServer server;
};

TEST_F(CommandLinkTest, LogIsAnsweredWithTheLogListAsJson) {
  CommandEngineCore& link = StartLink();
  server.Send("log\n");
  EXPECT_EQ(Answer(), "{\"Logs\":[]}\n");

  // The fields appear in the JSON as Count, LogType, Condition, Stacktrace and SampleId. The
  // quotes in the text show that strings are escaped.
  link.Logs.push_back({2, 0, "a \"quoted\" text", "at line 3", 7});
  // The G key sends the same list without a request from the server.
  TapKey(engine::KeyCode::G);
  EXPECT_EQ(Answer(),
            "{\"Logs\":[{\"Count\":2,\"LogType\":0,\"Condition\":\"a \\\"quoted\\\" text\","
            "\"Stacktrace\":\"at line 3\",\"SampleId\":7}]}\n");
}

TEST_F(CommandLinkTest, CommandsRunOnTheMainThreadByTheirExactName) {
  StartLink();
  struct Case {
    const char* sent;
    int runs;
  };
  // The near misses differ by letter case, a trailing space or a carriage return, and none may run
  // the command. "TestMethod2" is a command of its own and logs a different line, so it counts as
  // 0 here and is checked after the loop.
  const Case cases[] = {{"TestMethod\n", 1}, {"testmethod\n", 0}, {"TestMethod \n", 0},
                        {"log\r\n", 0},      {"Unknown\n", 0},    {"TestMethod2\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    // The log keeps the lines of earlier cases, so each case is measured by how much the count
    // grows.
    const std::size_t before = log.With("Test successful!").size();
    server.Send(c.sent);
    Settle();
    EXPECT_EQ(log.With("Test successful!").size(), before + static_cast<std::size_t>(c.runs));
  }
  EXPECT_EQ(log.With("Test successful for the second time!").size(), 1u);
  for (const auto& e : log.With("Test successful"))
    EXPECT_EQ(e.thread, std::this_thread::get_id());
  // Only the receipt of "log\r" is logged; nothing was sent back.
  EXPECT_EQ(server.Read(20), "");
}

TEST_F(CommandLinkTest, OversizeMessagesAreDroppedWholeAndHighBytesReadAsQuestionMarks) {
  StartLink();
  // Split over several writes, as a stream may deliver it.
  const std::string big(CommandLinkBase::MaxMessageBytes + 100, 'x');
  server.Send(big.substr(0, 700));
  Settle();
  server.Send(big.substr(700) + "TestMethod\n\xC3\xA9log\nTestMethod\n");
  Settle();
  EXPECT_EQ(log.With("Message: x").size(), 0u);
  EXPECT_EQ(log.With("Test successful!").size(), 1u);
  EXPECT_EQ(log.With("Message: ??log").size(), 1u);

  // A message of exactly the maximum length is still accepted; the newline that ends it does not
  // count towards the limit.
  const std::string longest(CommandLinkBase::MaxMessageBytes, 'y');
  server.Send(longest + "\n");
  Settle();
  EXPECT_EQ(log.With("Message: " + longest).size(), 1u);
}

TEST_F(CommandLinkTest, TheServerClosingEndsTheThreadAndSendsStop) {
  CommandEngineCore& link = StartLink();
  server.CloseClient();
  // The end of the thread is awaited first, since the close is noticed there some time after the
  // server's call.
  EXPECT_TRUE(Await([&link] { return !link.listening(); }));
  EXPECT_FALSE(link.connected());
  TapKey(engine::KeyCode::G);  // nothing to send on
  EXPECT_TRUE(log.With("Client sent").empty());
}

TEST_F(CommandLinkTest, WithoutAServerOneLineIsLoggedAndNothingIsSent) {
  server.StopListening();
  CommandEngineCore& link = StartLink(false);
  TapKey(engine::KeyCode::G);  // perhaps before the attempt has failed
  EXPECT_TRUE(Await([&link] { return !link.listening(); }));
  // More frames after the failure would show a second attempt as a second log line.
  Frames(30);
  EXPECT_EQ(log.With("Socket exception: ").size(), 1u);
  EXPECT_FALSE(link.connected());
  link.SendLogs();
  EXPECT_TRUE(log.With("Client sent").empty());
}

TEST_F(CommandLinkTest, DestroyingTheLinkJoinsItsThread) {
  CommandEngineCore& link = StartLink();
  EXPECT_EQ(CommandEngineCore::Instance, &link);
  ASSERT_TRUE(link.listening());
  // The object is removed during the next frame, so the instance pointer is checked after it.
  runtime.Destroy(link.object());
  Frame();
  EXPECT_EQ(CommandEngineCore::Instance, nullptr);
  // The text is exactly the close marker, so the link sent nothing before its socket was closed.
  EXPECT_EQ(server.Read(500), "<closed>");
}

TEST_F(CommandLinkTest, TestClientsLogWhatArrivesAndSendTheirTexts) {
  // Set up by hand, because StartLink creates a CommandEngineCore.
  engine::Object& o = runtime.CreateObject("Client");
  ClientTestAsync& client = o.AddComponent<ClientTestAsync>();
  client.port = server.port();
  Frame();
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(Await([&client] { return client.connected(); }));
  server.Send("hello\n");
  Settle();
  EXPECT_EQ(log.With("server message received as: hello").size(), 1u);
  TapKey(engine::KeyCode::T);
  EXPECT_EQ(Answer(), "This is a message from one of your clients.\n");
}

// The echo test blocks the game while it waits, so a server that accepts and then says nothing must
// not hold it for ever.
TEST_F(CommandLinkTest, TheEchoTestLogsWhatCameOrGivesUpOnASilentServer) {
  enum class Server { Echoes, Silent, Absent };
  const struct {
    const char* name;
    Server server;
    const char* logged;  // the "Echoed test = " line, or none
    const char* printed;
  } cases[] = {
      {"an echo", Server::Echoes, "Echoed test = echo?", ""},
      {"a silent server", Server::Silent, nullptr, "SocketException : timed out\n"},
      {"no server", Server::Absent, nullptr, "SocketException : Connection refused\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer peer;
    if (c.server == Server::Absent) peer.StopListening();
    std::thread answer;
    // The echo has to come from another thread: the frame below blocks in the client until an
    // answer arrives or the time runs out.
    if (c.server == Server::Echoes)
      answer = std::thread([&peer] {
        // The byte 0xFF is not ASCII and is logged as a question mark, which makes "echo?".
        if (peer.Accept()) peer.Send("echo\xff");
      });
    // A capture for each case, so the counts start at zero while the fixture's own log keeps
    // growing.
    LogCapture echoes;
    engine::Object& o = runtime.CreateObject("Echo");
    ClientTest& client = o.AddComponent<ClientTest>();
    client.port = peer.port();
    client.receiveTimeout = std::chrono::milliseconds(150);
    // Failures are printed to standard output and not logged, so the output of this single frame
    // is caught.
    testing::internal::CaptureStdout();
    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    // Joined before the next assertion, because leaving the function with a running thread object
    // would end the program, and because the thread still uses `peer`.
    if (answer.joinable()) answer.join();
    const auto lines = echoes.With("Echoed test = ");
    ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_EQ(lines.front().message, c.logged);
    }
    // The silent server counts as connected although it never calls Accept: the system completes
    // the connection for a listening socket by itself.
    EXPECT_EQ(echoes.With("Socket connected to 127.0.0.1:").size(), c.server == Server::Absent ? 0u : 1u);
    runtime.DestroyImmediate(o);
  }
}

// The file-path panel as a developer uses it: a typed path goes to the server through ClientFTP, and
// the two report buttons leave their lines in the log while the game goes on.
TEST_F(CommandLinkTest, ThePathPanelSendsTheTypedPathAndReportsAWarningAndAFailure) {
  // The last hook is the port, which sends the panel's client to this test's server.
  DevTools tools(runtime, DevTools::Hooks{{}, false, server.port()});
  ASSERT_TRUE(runtime.LoadSceneNow(kToolClientsSceneName));
  Frame();
  ASSERT_TRUE(server.Accept());
  auto* client = runtime.FindObjectOfType<ClientFTP>();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(Await([client] { return client->connected(); }));
  Frames(30);  // the fade in is over

  Click("InputField");
  script->At(NextFrame()).Text("saves/s_one.json");
  Frames(2);
  Click("SendPath");
  EXPECT_EQ(Answer(), "saves/s_one.json\n");

  Click("DivideByZero");
  Frames(2);
  EXPECT_EQ(log.With("This is a warning!").size(), 1u);
  Click("NPE");
  Frames(2);
  const auto all = log.With("");
  // Either record type is accepted for the failure; what matters is that the text was logged as a
  // problem.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const LogCapture::Entry& e) {
    return (e.type == engine::LogType::Error || e.type == engine::LogType::Exception) &&
           e.message.find("Object reference not set") != std::string::npos;
  }));
  // The game goes on: the panel still answers.
  Click("SendPath");
  // The field keeps its text after sending, so a second click sends the same path.
  EXPECT_EQ(Answer(), "saves/s_one.json\n");
}

}  // namespace
