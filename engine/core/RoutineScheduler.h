#pragma once

#include <cstddef>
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
  struct Entry {
    std::shared_ptr<detail::RoutineState> state;
    Routine root;
  };
  void Resume(detail::RoutineState& state, Routine::Handle root);
  void Collect();
  bool Ready(const detail::RoutineState& state, bool endOfFrame);

  const Time& time_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 0;
  int stepping_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
