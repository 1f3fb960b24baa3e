/*
 * Keeps a bounded in-memory history of log records, echoes the severe ones to stderr and passes
 * each record on to listeners. All of it works on one shared state with two locks: one guards the
 * history, counters and console threshold, the other the listener list. A write stores its record
 * under the first lock, releases it, then calls listeners under the second. The capture class is
 * itself a listener that also silences the console for its lifetime.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace engine {
namespace {

// Console echo order: lower rank is more severe.
int Rank(LogType type) {
  switch (type) {
    case LogType::Exception:
    case LogType::Error:
    case LogType::Assert:
      return 0;
    case LogType::Warning:
      return 1;
    case LogType::Log:
      return 2;
    case LogType::Debug:
      return 3;
  }
  // Reached only by a value outside the enumerators, which then ranks as least severe.
  return 3;
}

const char* Label(LogType type) {
  switch (type) {
    case LogType::Exception:
      return "exception";
    case LogType::Error:
      return "error";
    case LogType::Assert:
      return "assert";
    case LogType::Warning:
      return "warning";
    case LogType::Log:
      return "info";
    case LogType::Debug:
      return "debug";
  }
  return "log";
}

struct LogState {
  std::mutex mutex;
  std::deque<LogRecord> records;
  std::size_t capacity = 1000;
  std::size_t errors = 0;
  std::uint64_t sequence = 0;
  int consoleRank = 1;  // warnings and worse
  // Listeners are called under their own recursive lock, so RemoveListener waits for calls in
  // progress on other threads and a listener may log again.
  std::recursive_mutex listenerMutex;
  int nextListener = 1;
  std::vector<std::pair<int, std::shared_ptr<Log::Listener>>> listeners;
};

// Built on first use, so code running during static initialisation can already log.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogType type, std::string_view message, std::string_view stacktrace) {
  LogState& s = State();
  LogRecord record;
  {
    // This lock is not recursive, so its scope must close before listeners run; otherwise a
    // listener that logs or reads the records would deadlock.
    std::lock_guard lock(s.mutex);
    record.type = type;
    record.message.assign(message);
    record.stacktrace.assign(stacktrace);
    record.sequence = ++s.sequence;
    // Asserts share rank 0 and so count as errors too.
    if (Rank(type) == 0) ++s.errors;
    s.records.push_back(record);
    while (s.records.size() > s.capacity)
      s.records.pop_front();
    // With the default threshold of 1, a warning (rank 1) is echoed and an info record (rank 2) is
    // only kept.
    if (Rank(type) <= s.consoleRank) {
      // A string_view need not end in a null, hence the explicit length.
      std::fprintf(stderr, "[%s] %.*s\n", Label(type), static_cast<int>(message.size()), message.data());
    }
  }
  std::lock_guard listenerLock(s.listenerMutex);
  if (s.listeners.empty()) return;
  // Calls go through a copy because a listener may add or remove listeners, which would invalidate
  // iteration over the original. One removed midway still gets this record.
  std::vector<std::shared_ptr<Listener>> listeners;
  listeners.reserve(s.listeners.size());
  for (auto& entry : s.listeners)
    listeners.push_back(entry.second);
  for (auto& listener : listeners)
    (*listener)(record);
}

std::vector<LogRecord> Log::Records() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return {s.records.begin(), s.records.end()};
}

std::size_t Log::ErrorCount() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.errors;
}

void Log::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.records.clear();
  // The sequence is left running, so numbers stay unique across clears.
  s.errors = 0;
}

std::size_t Log::capacity() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.capacity;
}

void Log::SetCapacity(std::size_t capacity) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // A request for 0 becomes 1, so the newest record is always kept.
  s.capacity = std::max<std::size_t>(capacity, 1);
  while (s.records.size() > s.capacity)
    s.records.pop_front();
}

void Log::SetConsoleLevel(LogType lowest) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleRank = Rank(lowest);
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  std::lock_guard lock(s.listenerMutex);
  int id = s.nextListener++;
  s.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void Log::RemoveListener(int id) {
  LogState& s = State();
  std::lock_guard lock(s.listenerMutex);
  std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
  {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    previousConsole_ = s.consoleRank;
    // Below every rank, so nothing is echoed, errors included.
    s.consoleRank = -1;
  }
  listener_ = Log::AddListener([this](const LogRecord& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  });
}

LogCapture::~LogCapture() {
  // Must come first: it waits for a callback running on another thread, which still uses this
  // object's mutex and records.
  Log::RemoveListener(listener_);
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleRank = previousConsole_;
}

std::vector<LogRecord> LogCapture::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::size_t LogCapture::Count(LogType type) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [type](const LogRecord& r) { return r.type == type; }));
}

bool LogCapture::Contains(std::string_view text) const {
  // Empty text matches as soon as one record exists.
  std::lock_guard lock(mutex_);
  return std::any_of(records_.begin(), records_.end(),
                     [text](const LogRecord& r) { return r.message.find(text) != std::string::npos; });
}

// Drops only the captured copies; the shared history and error count stay.
void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace engine
