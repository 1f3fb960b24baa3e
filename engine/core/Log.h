#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Levels numbered as the developer tools' log entries carry them.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4, Debug = 5 };

struct LogRecord {
  LogType type = LogType::Log;
  std::string message;
  std::string stacktrace;
  std::uint64_t sequence = 0;
};

// The process-wide log. It is the one global of the engine: code that has no scene (models, loaders,
// path-finding workers) must still be able to report, and the developer tools read the kept records.
// Thread-safe. Keeps the last `capacity()` records in memory.
class Log {
 public:
  static void Debug(std::string_view message) { Write(LogType::Debug, message); }
  static void Info(std::string_view message) { Write(LogType::Log, message); }
  static void Warning(std::string_view message) { Write(LogType::Warning, message); }
  static void Error(std::string_view message) { Write(LogType::Error, message); }
  static void Exception(std::string_view message) { Write(LogType::Exception, message); }
  static void Write(LogType type, std::string_view message, std::string_view stacktrace = {});

  // Records still kept, oldest first.
  static std::vector<LogRecord> Records();
  static std::size_t ErrorCount();  // errors and exceptions written since the last Clear
  static void Clear();
  static std::size_t capacity();
  static void SetCapacity(std::size_t capacity);

  // Lowest level echoed to stderr (Debug echoes everything). Errors always reach the kept list.
  static void SetConsoleLevel(LogType lowest);

  // A listener sees every record on the thread that wrote it. Returns an id for RemoveListener.
  using Listener = std::function<void(const LogRecord&)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

// Collects records while alive and keeps them off the console: for tests that provoke errors.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const;
  std::size_t Count(LogType type) const;
  bool Contains(std::string_view text) const;  // any record whose message contains text
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
  int listener_ = 0;
  int previousConsole_ = 0;
};

}  // namespace engine
