#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

std::string Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

namespace detail {

RoutineState& Running(RoutineScheduler& scheduler) noexcept {
  return *scheduler.entries_[scheduler.resuming_].state;
}

void FinishRunning(RoutineScheduler& scheduler) noexcept {
  scheduler.Finished(scheduler.resuming_);
}

void Suspend(RoutineScheduler& scheduler, std::coroutine_handle<> leaf, WaitKind kind,
             std::function<bool()>&& condition) noexcept {
  scheduler.BeginWait(leaf, kind);
  scheduler.entries_[scheduler.resuming_].state->condition = std::move(condition);
}

}  // namespace detail

RoutineScheduler::Wait& RoutineScheduler::BeginWait(std::coroutine_handle<> leaf, detail::WaitKind kind) {
  Wait& wait = waits_[resuming_];
  wait.leaf = leaf;
  wait.kind = kind;
  wait.suspendFrame = time_.frameCount();
  return wait;
}

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
}

inline void RoutineScheduler::Resume(std::size_t index) {
  // A routine may start another, whose first steps run inside this resume.
  const std::size_t outer = resuming_;
  ++stepping_;
  ResumeStepping(index);
  --stepping_;
  resuming_ = outer;
  // The lists may have grown meanwhile: the outer routine's wait is found anew.
  if (outer != kNone) PointAt(outer);
}

// Inside Step, which holds back the clean-up and sets resuming_ back once at its end: nothing here
// goes through memory from one resume to the next.
inline void RoutineScheduler::ResumeStepping(std::size_t index) {
  resuming_ = index;
  Wait& wait = waits_[index];
  point_.wait = &wait;
  // It comes back at a wait, which it has written down, or at its end, which it has reported.
  wait.leaf.resume();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  point_.frame = time_.frameCount();
  auto state = std::make_shared<detail::RoutineState>();
  state->id = ++nextId_;
  state->owner = owner;
  if (owner) ++owner->routineCount_;
  state->slot = entries_.size();
  routine.handle().promise().point = &point_;
  RoutineHandle handle{std::weak_ptr<detail::RoutineState>(state)};
  waits_.emplace_back().leaf = routine.handle();
  Entry entry;
  entry.state = state.get();
  entry.shared = std::move(state);
  entry.root = std::move(routine);
  entries_.push_back(std::move(entry));
  Resume(entries_.size() - 1);
  if (stepping_ == 0) Collect();
  return handle;
}

void RoutineScheduler::Finished(std::size_t index) {
  detail::RoutineState& state = *entries_[index].state;
  state.finished = true;
  if (!state.stopped) {
    waits_[index].live = false;
    dirty_ = true;
  }
  if (state.error) {
    std::string where =
        state.owner ? " in a routine of '" + state.owner->object().name() + "'" : " in a routine";
    Log::Exception(Describe(state.error) + where);
  }
}

void RoutineScheduler::MarkStopped(detail::RoutineState& state) {
  // Finished or stopped routines are waiting for Collect, or gone from the list already.
  if (state.finished || state.stopped) return;
  state.stopped = true;
  waits_[state.slot].live = false;
  dirty_ = true;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto state = handle.state_.lock()) MarkStopped(*state);
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (owner && owner->routineCount_ == 0) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (waits_[i].live && entries_[i].state->owner == owner) MarkStopped(*entries_[i].state);
  }
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StopEverything() {
  for (auto& e : entries_)
    e.state->stopped = true;
  dirty_ = true;
  // Frames being destroyed may stop further routines; loop until nothing is left.
  while (!entries_.empty()) {
    waits_.clear();
    std::vector<Entry> dead;
    dead.swap(entries_);
  }
}

bool RoutineScheduler::Poll(std::size_t index) {
  detail::RoutineState& state = *entries_[index].state;
  bool ready = false;
  try {
    if (waits_[index].kind == detail::WaitKind::Until) {
      ready = state.condition && state.condition();
    } else {
      ready = !state.condition || !state.condition();
    }
  } catch (const std::exception& error) {
    Log::Exception(std::string(error.what()) + " in a routine's wait condition");
    MarkStopped(state);
    return false;
  } catch (...) {
    Log::Exception("unknown exception in a routine's wait condition");
    MarkStopped(state);
    return false;
  }
  if (ready) state.condition = nullptr;  // its captures need not outlive the wait
  return ready;
}

void RoutineScheduler::Step() {
  using detail::WaitKind;
  static_assert(static_cast<int>(WaitKind::Frames) == 0 && static_cast<int>(WaitKind::GameTime) == 1 &&
                static_cast<int>(WaitKind::RealTime) == 2);
  ++stepping_;
  const std::int64_t frame = time_.frameCount();
  point_.frame = frame;
  const double now[] = {static_cast<double>(frame), time_.timeAsDouble(), time_.unscaledTimeAsDouble()};
  // Routines started on the way run up to their first wait at once and are checked next frame.
  const std::size_t count = waits_.size();
  // Only a resume or a condition can change the list (stopping everything empties it).
  std::size_t end = count;
  for (std::size_t i = 0; i < end; ++i) {
    const Wait& w = waits_[i];
    if (!w.live || w.suspendFrame >= frame) continue;
    bool ready;
    if (w.kind <= WaitKind::RealTime) {
      ready = now[static_cast<int>(w.kind)] >= w.until;
    } else if (w.kind == WaitKind::EndOfFrame) {
      continue;
    } else {
      ready = Poll(i);
      end = std::min(count, waits_.size());
    }
    // A condition may have stopped this very routine, or every one.
    if (ready && i < end && waits_[i].live) {
      ResumeStepping(i);
      end = std::min(count, waits_.size());
    }
  }
  resuming_ = kNone;
  --stepping_;
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StepEndOfFrame() {
  if (!point_.endOfFrameWaits) return;
  point_.endOfFrameWaits = false;
  point_.frame = time_.frameCount();
  ++stepping_;
  const std::size_t count = waits_.size();
  for (std::size_t i = 0; i < count && i < waits_.size(); ++i) {
    const Wait& w = waits_[i];
    if (w.live && w.kind == detail::WaitKind::EndOfFrame) ResumeStepping(i);
  }
  resuming_ = kNone;
  --stepping_;
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::Collect() {
  if (!dirty_) return;
  // Destroying frames runs their locals' destructors, which may stop or start routines: those wait
  // for the next round rather than reach into the lists while they are rebuilt.
  ++stepping_;
  while (dirty_) {
    dirty_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (waits_[i].live) {
        if (kept != i) {
          entries_[kept] = std::move(e);
          waits_[kept] = waits_[i];
        }
        entries_[kept].state->slot = kept;
        ++kept;
        continue;
      }
      e.state->stopped = true;
      if (Component* owner = e.state->owner) --owner->routineCount_;
      e.state->owner = nullptr;
      dead_.push_back(std::move(e));
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    waits_.resize(kept);
    dead_.clear();
  }
  --stepping_;
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (const Wait& w : waits_)
    n += w.live ? 1 : 0;
  return n;
}

}  // namespace engine
