/*
 * Each link owns one socket and one thread: the thread splits the incoming bytes into messages and
 * puts them in an inbox, and the frame update takes the inbox over and hands each message to
 * OnMessage. The inbox and the listening flag are shared between the two threads under one mutex.
 * Shutting down closes the socket and then joins the thread. ClientTest stands apart, with a
 * socket of its own and no thread.
 */
#include "game/devtools/CommandLink.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/LoopbackTcpClient.h"
#include "engine/ui/InputField.h"

namespace {

// 7-bit text both ways: anything else becomes a question mark.
std::string Ascii(std::string text) {
  // The cast matters where char is signed: bytes above 127 are negative there and would pass the
  // test unchanged.
  for (char& c : text)
    if (static_cast<unsigned char>(c) > 127) c = '?';
  return text;
}

using Command = void (*)();
struct NamedCommand {
  const char* name;
  Command run;
};

}  // namespace

CommandLinkBase::CommandLinkBase() : socketConnection(std::make_unique<engine::LoopbackTcpClient>()) {}

// Repeats what OnDestroy does, for a link destroyed without it; a second call finds nothing to
// join. A std::thread still joinable at its destruction would end the program.
CommandLinkBase::~CommandLinkBase() {
  StopListening();
}

void CommandLinkBase::Start() {
  ConnectToTcpServer();
}

void CommandLinkBase::ConnectToTcpServer() {
  // A thread that has finished stays joinable until it is joined, so this also stops a second
  // start after a failed connection.
  if (clientReceiveThread.joinable()) return;
  {
    // Set before the thread exists, so that it cannot overwrite the false the thread writes at its
    // end.
    std::lock_guard lock(mutex_);
    listening_ = true;
  }
  try {
    clientReceiveThread = std::thread([this] { ListenForData(); });
  } catch (const std::exception& e) {
    std::lock_guard lock(mutex_);
    listening_ = false;
    engine::Log::Error(std::string("On client connect exception ") + e.what());
  }
}

void CommandLinkBase::ListenForData() {
  std::string error;
  if (!socketConnection->Connect(port, &error)) {
    engine::Log::Warning("Socket exception: " + error);
  } else {
    char buffer[1024];
    std::string pending;
    bool dropping = false;  // inside a message that grew over the bound
    for (;;) {
      const int n = socketConnection->Receive(buffer, &error);
      if (n < 0) engine::Log::Warning("Socket exception: " + error);
      if (n <= 0) break;
      // One receive may hold several messages or a piece of one; pending carries the piece over to
      // the next receive. A piece without its newline is lost when the connection ends.
      for (int i = 0; i < n; ++i) {
        const char c = buffer[i];
        if (c == '\n') {
          if (!dropping) Deliver(Ascii(std::move(pending)));
          pending.clear();
          dropping = false;
        } else if (!dropping) {
          pending.push_back(c);
          // A message of exactly 1024 bytes passes; the 1025th byte drops it, and the rest is
          // ignored up to the next newline.
          if (pending.size() > MaxMessageBytes) {
            engine::Log::Warning("Command link: a message over " + std::to_string(MaxMessageBytes) +
                                 " bytes was dropped");
            pending.clear();
            dropping = true;
          }
        }
      }
    }
  }
  socketConnection->Close();
  std::lock_guard lock(mutex_);
  listening_ = false;
}

void CommandLinkBase::Deliver(std::string message) {
  std::lock_guard lock(mutex_);
  inbox_.push_back(std::move(message));
}

void CommandLinkBase::Update() {
  std::vector<std::string> messages;
  {
    // Only the swap holds the lock. The handlers run after it, so the thread can go on delivering,
    // and a handler may call listening() without locking the mutex twice.
    std::lock_guard lock(mutex_);
    messages.swap(inbox_);
  }
  for (const std::string& m : messages)
    OnMessage(m);
}

void CommandLinkBase::SendMessageToServer(const std::string& message) {
  if (!socketConnection->connected()) return;
  std::string error;
  if (socketConnection->Send(Ascii(message) + "\n", &error)) {
    engine::Log::Info("Client sent his message - should be received by server");
  } else {
    engine::Log::Warning("Socket exception: " + error);
  }
}

bool CommandLinkBase::connected() const {
  return socketConnection->connected();
}

bool CommandLinkBase::listening() const {
  std::lock_guard lock(mutex_);
  return listening_;
}

void CommandLinkBase::StopListening() {
  // Close comes before join: a thread waiting in Receive would otherwise keep the join waiting for
  // the server.
  socketConnection->Close();
  if (clientReceiveThread.joinable()) clientReceiveThread.join();
}

void CommandLinkBase::OnDestroy() {
  StopListening();
}

// ---- The command link ----

CommandEngineCore* CommandEngineCore::Instance = nullptr;

void CommandEngineCore::Awake() {
  Instance = this;
  const engine::Scene& scene = runtime().scenes().activeScene();
  engine::Log::Info("SCENE: " + std::to_string(scene.buildIndex) + " " + scene.name);
}

void CommandEngineCore::OnDestroy() {
  CommandLinkBase::OnDestroy();
  // A newer link may have taken Instance over already; it is left in place.
  if (Instance == this) Instance = nullptr;
}

void CommandEngineCore::Update() {
  // Without the base update the inbox would never be emptied.
  CommandLinkBase::Update();
  if (runtime().input().GetKeyDown(engine::KeyCode::G)) SendLogs();
}

void CommandEngineCore::ParseMessage(const std::string& message) {
  engine::Log::Error("Message: " + message);
  // The comparison is exact, and framing takes off only the newline: "log" with a trailing space
  // goes to ExecuteMethod and matches nothing there.
  if (message == "log") {
    SendLogs();
  } else {
    ExecuteMethod(message);
  }
}

void CommandEngineCore::SendLogs() {
  LogsWrapper wrapper;
  wrapper.Logs = Logs;
  SendMessageToServer(engine::ToJson(wrapper));
}

void CommandEngineCore::ExecuteMethod(const std::string& methodName) {
  // The whole set of commands the link can run; text from the connection only picks among them.
  static constexpr NamedCommand kCommands[] = {{"TestMethod", &CommandEngineCore::TestMethod},
                                               {"TestMethod2", &CommandEngineCore::TestMethod2}};
  for (const NamedCommand& c : kCommands)
    if (methodName == c.name) c.run();
}

void CommandEngineCore::TestMethod() {
  engine::Log::Error("Test successful!");
}

void CommandEngineCore::TestMethod2() {
  engine::Log::Error("Test successful for the second time!");
}

// ---- Test clients ----

void ClientFTP::OnMessage(const std::string& message) {
  engine::Log::Info("server message received as: " + message);
}

void ClientTestAsync::Update() {
  CommandLinkBase::Update();
  if (runtime().input().GetKeyDown(engine::KeyCode::T)) SendMessage();
}

void ClientTestAsync::SendMessage() {
  SendMessageToServer("This is a message from one of your clients.");
}

void ClientTestAsync::OnMessage(const std::string& message) {
  engine::Log::Info("server message received as: " + message);
}

void ClientTest::Start() {
  engine::LoopbackTcpClient socket;
  socket.set_receiveTimeout(receiveTimeout);
  std::string error;
  if (!socket.Connect(port, &error)) {
    std::printf("SocketException : %s\n", error.c_str());
    std::fflush(stdout);
    return;
  }
  engine::Log::Info("Socket connected to 127.0.0.1:" + std::to_string(port));
  char buffer[1024];
  // A single receive, so a longer answer is cut at what arrives first. Zero bytes count as an
  // empty echo, not as a failure.
  const int n = socket.Receive(buffer, &error);
  if (n < 0) {
    std::printf("SocketException : %s\n", error.c_str());
    std::fflush(stdout);
  } else {
    engine::Log::Info("Echoed test = " + Ascii(std::string(buffer, static_cast<std::size_t>(n))));
  }
  socket.Close();
}

void UiControllerServer::SendPath() {
  ClientFTP* client = clientFtp.get();
  engine::InputField* field = inputField.get();
  if (client && field) client->SendMessageToServer(field->text());
}

void UiControllerServer::DivideByZero() {
  engine::Log::Warning("This is a warning!");
}

void UiControllerServer::NPE() {
  throw std::logic_error("Object reference not set to an instance of an object");
}
