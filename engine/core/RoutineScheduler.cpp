#include "engine/core/RoutineScheduler.h"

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

constexpr std::size_t kPrefetch = 4;

}  // namespace

namespace detail {

void Suspend(RoutineScheduler& scheduler, std::coroutine_handle<> leaf, WaitKind kind,
             double amount) noexcept {
  RoutineScheduler::Entry& entry = scheduler.BeginWait(leaf, kind);
  const Time& time = scheduler.time_;
  switch (kind) {
    case WaitKind::Frames:
      entry.untilFrame = time.frameCount() + static_cast<std::int64_t>(amount);
      break;
    case WaitKind::GameTime:
      entry.until = time.timeAsDouble() + amount;
      break;
    case WaitKind::RealTime:
      entry.until = time.unscaledTimeAsDouble() + amount;
      break;
    case WaitKind::EndOfFrame:
      scheduler.endOfFrameWaits_ = true;
      break;
    case WaitKind::Until:
    case WaitKind::While:
      break;
  }
}

void Suspend(RoutineScheduler& scheduler, std::coroutine_handle<> leaf, WaitKind kind,
             std::function<bool()>&& condition) noexcept {
  scheduler.BeginWait(leaf, kind).state->condition = std::move(condition);
}

}  // namespace detail

RoutineScheduler::Entry& RoutineScheduler::BeginWait(std::coroutine_handle<> leaf, detail::WaitKind kind) {
  Entry& entry = entries_[resuming_];
  entry.leaf = leaf;
  entry.kind = kind;
  entry.suspendFrame = time_.frameCount();
  entry.suspended = true;
  return entry;
}

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
}

inline void RoutineScheduler::Resume(std::size_t index) {
  // A routine may start another, whose first steps run inside this resume.
  const std::size_t outer = resuming_;
  resuming_ = index;
  entries_[index].suspended = false;
  ++stepping_;
  entries_[index].leaf.resume();
  --stepping_;
  resuming_ = outer;
  // Started routines may have moved the entries; the index is still this one's.
  if (index >= entries_.size()) return;
  Entry& entry = entries_[index];
  if (!entry.suspended) Finished(entry);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto state = std::make_shared<detail::RoutineState>();
  state->id = ++nextId_;
  state->owner = owner;
  if (owner) ++owner->routineCount_;
  state->slot = entries_.size();
  routine.handle().promise().state = state.get();
  routine.handle().promise().scheduler = this;
  RoutineHandle handle{std::weak_ptr<detail::RoutineState>(state)};
  Entry entry;
  entry.leaf = routine.handle();
  entry.state = state.get();
  entry.shared = std::move(state);
  entry.root = std::move(routine);
  entries_.push_back(std::move(entry));
  Resume(entries_.size() - 1);
  if (stepping_ == 0) Collect();
  return handle;
}

void RoutineScheduler::Finished(Entry& entry) {
  detail::RoutineState& state = *entry.state;
  if (!state.stopped) {
    entry.live = false;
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
  entries_[state.slot].live = false;
  dirty_ = true;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto state = handle.state_.lock()) MarkStopped(*state);
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (owner && owner->routineCount_ == 0) return;
  for (auto& e : entries_) {
    if (e.live && e.state->owner == owner) MarkStopped(*e.state);
  }
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StopEverything() {
  for (auto& e : entries_) {
    e.state->stopped = true;
    e.live = false;
  }
  dirty_ = true;
  // Frames being destroyed may stop further routines; loop until nothing is left.
  while (!entries_.empty()) {
    std::vector<Entry> dead;
    dead.swap(entries_);
  }
}

void RoutineScheduler::Step() {
  using detail::WaitKind;
  ++stepping_;
  const std::int64_t frame = time_.frameCount();
  const double gameTime = time_.timeAsDouble();
  const double realTime = time_.unscaledTimeAsDouble();
  // Routines started on the way run up to their first wait at once and are checked next frame.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    // Frames lie wherever they were allocated: ask for those a few routines ahead.
    if (i + kPrefetch < count && i + kPrefetch < entries_.size())
      __builtin_prefetch(entries_[i + kPrefetch].leaf.address());
    const Entry& e = entries_[i];
    if (!e.live || e.suspendFrame >= frame) continue;
    bool ready = false;
    switch (e.kind) {
      case WaitKind::Frames:
        ready = frame >= e.untilFrame;
        break;
      case WaitKind::GameTime:
        ready = gameTime >= e.until;
        break;
      case WaitKind::RealTime:
        ready = realTime >= e.until;
        break;
      case WaitKind::Until:
      case WaitKind::While: {
        detail::RoutineState& state = *e.state;
        try {
          if (e.kind == WaitKind::Until) {
            ready = state.condition && state.condition();
          } else {
            ready = !state.condition || !state.condition();
          }
          if (ready) state.condition = nullptr;  // its captures need not outlive the wait
        } catch (const std::exception& error) {
          Log::Exception(std::string(error.what()) + " in a routine's wait condition");
          MarkStopped(state);
          continue;
        } catch (...) {
          Log::Exception("unknown exception in a routine's wait condition");
          MarkStopped(state);
          continue;
        }
        break;
      }
      case WaitKind::EndOfFrame:
        break;
    }
    // A condition may have stopped this very routine.
    if (ready && entries_[i].live) Resume(i);
  }
  --stepping_;
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StepEndOfFrame() {
  if (!endOfFrameWaits_) return;
  endOfFrameWaits_ = false;
  ++stepping_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.live && e.kind == detail::WaitKind::EndOfFrame) Resume(i);
  }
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
      if (e.live) {
        if (kept != i) entries_[kept] = std::move(e);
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
    dead_.clear();
  }
  --stepping_;
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (auto& e : entries_)
    n += e.live ? 1 : 0;
  return n;
}

}  // namespace engine
