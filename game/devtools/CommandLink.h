#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/io/Json.h"

namespace engine {
class LoopbackTcpClient;
}

// A client of the developers' tool server on 127.0.0.1. A listening thread opens the connection and
// reads newline-framed ASCII messages of at most MaxMessageBytes (longer ones are dropped whole, and
// bytes above 127 read as '?'); they are handed to the main thread, which answers them in its frame
// step. Sends go out whole, each with a newline. There is no second attempt after a failed
// connection. The thread is joined before the component goes.
class CommandLinkBase : public engine::Component {
 public:
  static constexpr std::uint16_t DefaultPort = 9999;
  static constexpr std::size_t MaxMessageBytes = 1024;

  // Read when the component starts.
  std::uint16_t port = DefaultPort;

  CommandLinkBase();
  ~CommandLinkBase() override;

  // Starts the listening thread (once).
  void ConnectToTcpServer();
  // Nothing without an open connection.
  void SendMessageToServer(const std::string& message);
  bool connected() const;
  // Whether the listening thread still runs.
  bool listening() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // A message from the server, on the main thread.
  virtual void OnMessage(const std::string& message) = 0;

 private:
  void ListenForData();
  void Deliver(std::string message);
  void StopListening();

  std::unique_ptr<engine::LoopbackTcpClient> socketConnection;
  std::thread clientReceiveThread;
  mutable std::mutex mutex_;  // guards inbox_ and listening_
  std::vector<std::string> inbox_;
  bool listening_ = false;
};

// The command link: "log" asks for the log list as JSON, a command's name runs it; anything else is
// only logged. G sends the log list unasked.
class CommandEngineCore : public CommandLinkBase {
 public:
  // A log entry as the log viewer keeps it.
  struct LogEntry {
    int Count = 0;
    int LogType = 0;
    std::string Condition;
    std::string Stacktrace;
    int SampleId = 0;
    BRIMWOLD_FIELDS(LogEntry, Count, LogType, Condition, Stacktrace, SampleId)
  };
  struct LogsWrapper {
    std::vector<LogEntry> Logs;
    BRIMWOLD_FIELDS(LogsWrapper, Logs)
  };

  // The scene's link; set when one is made, cleared when it goes.
  static CommandEngineCore* Instance;

  std::vector<LogEntry> Logs;

  void ParseMessage(const std::string& message);
  void SendLogs();
  // Runs the command of exactly that name; nothing for any other text.
  static void ExecuteMethod(const std::string& methodName);
  static void TestMethod();
  static void TestMethod2();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnMessage(const std::string& message) override { ParseMessage(message); }
};

// A test client that logs what the server sends; UiControllerServer sends it typed paths.
class ClientFTP : public CommandLinkBase {
 protected:
  void OnMessage(const std::string& message) override;
};

// A test client that logs what arrives and sends a fixed text on T.
class ClientTestAsync : public CommandLinkBase {
 public:
  void SendMessage();

 protected:
  void Update() override;
  void OnMessage(const std::string& message) override;
};

// The echo test: when it starts, on the main thread and blocking it, connects to the tool server,
// receives once and logs what came, then closes. A server that sends nothing holds the game for at
// most receiveTimeout. Failures of the socket go to standard output, not to the log.
class ClientTest : public engine::Component {
 public:
  std::uint16_t port = CommandLinkBase::DefaultPort;
  std::chrono::milliseconds receiveTimeout{2000};

 protected:
  void Start() override;
};

namespace engine {
class InputField;
}

// The button panel of the file-path test: sends the typed path through its ClientFTP, and two
// buttons that try the reporting of a warning and of a failure.
class UiControllerServer : public engine::Component {
 public:
  engine::Handle<ClientFTP> clientFtp;
  engine::Handle<engine::InputField> inputField;

  void SendPath();
  void DivideByZero();
  // Throws; the interface's event processing reports it in the log and the game goes on.
  void NPE();
};
