#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
double GameTimeOf(const RoutineState& state) {
  return state.scheduler->time().timeAsDouble();
}
double RealTimeOf(const RoutineState& state) {
  return state.scheduler->time().unscaledTimeAsDouble();
}
std::int64_t FrameOf(const RoutineState& state) {
  return state.scheduler->time().frameCount();
}
}  // namespace detail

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

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto state = std::make_shared<detail::RoutineState>();
  state->id = ++nextId_;
  state->owner = owner;
  if (owner) ++owner->routineCount_;
  state->scheduler = this;
  state->leaf = routine.handle();
  routine.handle().promise().state = state.get();
  Routine::Handle root = routine.handle();
  entries_.push_back({state, std::move(routine)});
  RoutineHandle handle{std::weak_ptr<detail::RoutineState>(state)};
  Resume(*state, root);
  if (stepping_ == 0) Collect();
  return handle;
}

void RoutineScheduler::Resume(detail::RoutineState& state, Routine::Handle root) {
  state.running = true;
  ++stepping_;
  state.leaf.resume();
  --stepping_;
  state.running = false;
  if (state.finished) {
    dirty_ = true;
    if (auto& error = root.promise().error) {
      state.error = error;
      std::string where =
          state.owner ? " in a routine of '" + state.owner->object().name() + "'" : " in a routine";
      Log::Exception(Describe(error) + where);
    }
  }
  if (state.stopped) dirty_ = true;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto state = handle.state_.lock()) {
    if (!state->finished) state->stopped = true;
    dirty_ = true;
  }
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (owner && owner->routineCount_ == 0) return;
  for (auto& e : entries_) {
    if (e.state->owner == owner && !e.state->finished) {
      e.state->stopped = true;
      dirty_ = true;
    }
  }
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StopEverything() {
  for (auto& e : entries_)
    e.state->stopped = true;
  dirty_ = true;
  // Frames being destroyed may stop further routines; loop until nothing is left.
  while (!entries_.empty()) {
    std::vector<Entry> dead;
    dead.swap(entries_);
  }
}

bool RoutineScheduler::Ready(const detail::RoutineState& s, bool endOfFrame) {
  using detail::WaitKind;
  if (s.kind == WaitKind::EndOfFrame) return endOfFrame;
  if (endOfFrame) return false;
  if (time_.frameCount() <= s.suspendFrame) return false;
  switch (s.kind) {
    case WaitKind::Frames:
      return time_.frameCount() >= s.untilFrame;
    case WaitKind::GameTime:
      return time_.timeAsDouble() >= s.until;
    case WaitKind::RealTime:
      return time_.unscaledTimeAsDouble() >= s.until;
    case WaitKind::Until:
      return s.condition && s.condition();
    case WaitKind::While:
      return !s.condition || !s.condition();
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineScheduler::Step() {
  ++stepping_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    std::shared_ptr<detail::RoutineState> state = entries_[i].state;
    if (state->finished || state->stopped) continue;
    bool ready = false;
    try {
      ready = Ready(*state, false);
    } catch (const std::exception& e) {
      Log::Exception(std::string(e.what()) + " in a routine's wait condition");
      state->stopped = true;
      dirty_ = true;
      continue;
    }
    if (ready) Resume(*state, entries_[i].root.handle());
  }
  --stepping_;
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::StepEndOfFrame() {
  ++stepping_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    std::shared_ptr<detail::RoutineState> state = entries_[i].state;
    if (state->finished || state->stopped || !Ready(*state, true)) continue;
    Resume(*state, entries_[i].root.handle());
  }
  --stepping_;
  if (stepping_ == 0) Collect();
}

void RoutineScheduler::Collect() {
  while (dirty_) {
    dirty_ = false;
    std::vector<Entry> dead;
    auto live = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.state->finished && !e.state->stopped; });
    for (auto it = live; it != entries_.end(); ++it) {
      it->state->stopped = true;
      if (Component* owner = it->state->owner) --owner->routineCount_;
      it->state->owner = nullptr;
      dead.push_back(std::move(*it));
    }
    entries_.erase(live, entries_.end());
    // Destroying frames runs their locals' destructors, which may stop or start routines.
    dead.clear();
  }
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (auto& e : entries_)
    n += (!e.state->finished && !e.state->stopped) ? 1 : 0;
  return n;
}

}  // namespace engine
