#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Time;

// Runs the routines of one runtime: starts them, resumes those whose wait is over once per frame,
// and destroys them when they finish, are stopped, or their owner goes away.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait. An exception it throws is logged.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component* owner);
  void StopEverything();

  void Step();                // after the Update callbacks
  void StepEndOfFrame();      // after LateUpdate
  std::size_t count() const;  // routines still running

  const Time& time() const { return time_; }

  // Holds back the clean-up of stopped routines while many are stopped at once (a scene unload).
  class Batch {
   public:
    explicit Batch(RoutineScheduler& s) : s_(s) { ++s_.stepping_; }
    ~Batch() {
      if (--s_.stepping_ == 0) s_.Collect();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    RoutineScheduler& s_;
  };

 private:
  friend detail::RoutineState& detail::Running(RoutineScheduler&) noexcept;
  friend void detail::FinishRunning(RoutineScheduler&) noexcept;
  friend void detail::Suspend(RoutineScheduler&, std::coroutine_handle<>, detail::WaitKind,
                              std::function<bool()>&&) noexcept;

  using Wait = detail::RoutineWait;
  static constexpr std::size_t kNone = SIZE_MAX;
  // The rest of a started routine, at the same index as its wait.
  struct Entry {
    detail::RoutineState* state = nullptr;
    std::shared_ptr<detail::RoutineState> shared;  // the handles watch this
    Routine root;
  };
  Wait& BeginWait(std::coroutine_handle<> leaf, detail::WaitKind kind);
  // Points the routines' co_await at the wait of the routine at index, or nowhere.
  void PointAt(std::size_t index) { point_.wait = index < waits_.size() ? &waits_[index] : nullptr; }
  inline void Resume(std::size_t index);
  [[gnu::always_inline]] inline void ResumeStepping(std::size_t index);
  [[gnu::noinline]] void Finished(std::size_t index);
  // Whether the condition of a WaitUntil or WaitWhile lets the routine go on; stops it if it throws.
  [[gnu::noinline]] bool Poll(std::size_t index);
  void MarkStopped(detail::RoutineState& state);
  void Collect();

  const Time& time_;
  std::vector<Wait> waits_;
  std::vector<Entry> entries_;
  std::vector<Entry> dead_;  // kept for its capacity
  std::uint64_t nextId_ = 0;
  std::size_t resuming_ = kNone;  // the entry whose routine runs
  detail::ResumePoint point_{&time_, this};
  int stepping_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
