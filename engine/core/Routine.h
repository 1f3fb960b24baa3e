#pragma once

#include <cmath>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

// What a suspended routine waits for. Checked once per frame, after the Update callbacks.
struct WaitForSeconds {
  float seconds;  // game time: stands still at time scale 0
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitFrames {
  int frames;  // resumes that many frames later, whatever the time scale
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};
struct WaitForEndOfFrame {};  // resumes after this frame's LateUpdate, before rendering

class Routine;
class RoutineScheduler;
class Component;

namespace detail {

enum class WaitKind : std::uint8_t { Frames, GameTime, RealTime, Until, While, EndOfFrame };

// What a started routine waits for. The scheduler keeps these apart from the rest, in start order, so
// that the check of a frame runs down one small array and touches a routine only when it is due.
struct RoutineWait {
  double until = INFINITY;        // the frame (Frames) or clock value (GameTime, RealTime) it waits for
  std::int64_t suspendFrame = 0;  // a wait is never over in the frame it began
  std::coroutine_handle<> leaf;   // where the routine goes on: a nested routine's own frame
  WaitKind kind = WaitKind::Frames;
  bool live = true;  // neither finished nor stopped
};

// Where the routine being resumed writes the wait it reaches, set by the scheduler before each
// resume: most routines wake every frame or two, and their co_await then costs no call.
struct ResumePoint {
  const Time* time = nullptr;
  RoutineScheduler* scheduler = nullptr;
  std::int64_t frame = 0;  // time->frameCount(), one load nearer
  RoutineWait* wait = nullptr;
  bool endOfFrameWaits = false;  // some routine began waiting for the end of a frame
};

// One started routine, shared by the chain of nested routines it runs. What it waits for, and where
// it goes on, are kept by the scheduler beside the waits of the others.
struct RoutineState {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  std::function<bool()> condition;  // of a WaitUntil or WaitWhile
  std::size_t slot = 0;             // in the scheduler's list, while it is there
  bool finished = false;
  bool stopped = false;
  std::exception_ptr error;  // what ended it, or what a nested routine threw to the one awaiting it
};

// The routine the scheduler is resuming, and the end of it (reached at its root's final suspend).
RoutineState& Running(RoutineScheduler& scheduler) noexcept;
void FinishRunning(RoutineScheduler& scheduler) noexcept;

// Record the wait for a condition of the routine the scheduler is resuming, which goes on at `leaf`.
void Suspend(RoutineScheduler& scheduler, std::coroutine_handle<> leaf, WaitKind kind,
             std::function<bool()>&& condition) noexcept;

struct RoutinePromise;

// A routine that is a member of a component (or takes one first) is made with this promise. Its
// frame comes from that component's runtime pool, so that the frames the scheduler resumes each
// frame lie side by side, in the order started. Such a routine must not outlive its runtime.
template <class... Args>
struct OwnedRoutinePromise;
void* AllocateFrame(const Component& owner, std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

// A lambda routine's closure is still incomplete inside its body: not a component.
template <class T>
concept Complete = requires {
  sizeof(T);
};
template <class T>
concept ComponentClass = Complete<T> && std::is_base_of_v<Component, std::remove_cv_t<T>>;

}  // namespace detail

// A coroutine the runtime advances once per frame. Write it as a function returning Routine that
// co_awaits the wait objects above or another Routine (which then runs to its end first).
// Start it with Component::StartRoutine; until then it has not run at all.
class [[nodiscard]] Routine {
 public:
  using promise_type = detail::RoutinePromise;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {

// `amount` is seconds for the time waits and frames for WaitKind::Frames. Kept small: it lives in
// the routine's frame while the routine waits.
struct WaitAwaiter {
  float amount;
  WaitKind kind;
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  [[gnu::always_inline]] inline void await_suspend(std::coroutine_handle<Promise> h) noexcept;
  void await_resume() const noexcept {}
};

struct ConditionAwaiter {
  RoutineScheduler* scheduler;
  WaitKind kind;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) noexcept {
    Suspend(*scheduler, h, kind, std::move(condition));
  }
  void await_resume() const noexcept {}
};

struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid() || child.handle().done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume();
};

// Kept small, like the awaiters: the frame of a routine that wakes every frame is read every frame,
// and one that fits in a cache line costs half as much. What is rarely needed (the routine's state)
// is found through the scheduler, which is resuming this routine whenever its code runs.
struct RoutinePromise {
  ResumePoint* point = nullptr;  // the scheduler's
  std::coroutine_handle<> continuation;

  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
      auto& p = h.promise();
      if (p.continuation) return p.continuation;
      FinishRunning(*p.point->scheduler);
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { Running(*point->scheduler).error = std::current_exception(); }

  WaitAwaiter await_transform(WaitForSeconds w) { return {w.seconds, WaitKind::GameTime}; }
  WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {w.seconds, WaitKind::RealTime}; }
  // Whole frames stay exact as floats up to 2^24, some three days at 60 a second.
  WaitAwaiter await_transform(WaitFrames w) {
    return {static_cast<float>(w.frames < 1 ? 1 : w.frames), WaitKind::Frames};
  }
  WaitAwaiter await_transform(NextFrame) { return {1, WaitKind::Frames}; }
  ConditionAwaiter await_transform(WaitUntil w) {
    return {point->scheduler, WaitKind::Until, std::move(w.condition)};
  }
  ConditionAwaiter await_transform(WaitWhile w) {
    return {point->scheduler, WaitKind::While, std::move(w.condition)};
  }
  WaitAwaiter await_transform(WaitForEndOfFrame) { return {0, WaitKind::EndOfFrame}; }
  ChildAwaiter await_transform(Routine&& child) { return {std::move(child)}; }
};

// Handles to these are used as handles to a RoutinePromise: nothing may be added. A template of the
// routine's other parameters, not of the operator, so that the compiler pairs this new with this delete.
template <class... Args>
struct OwnedRoutinePromise : RoutinePromise {
  static void* operator new(std::size_t size, const Component& owner, const Args&...) {
    static_assert(sizeof(OwnedRoutinePromise) == sizeof(RoutinePromise) &&
                  alignof(OwnedRoutinePromise) == alignof(RoutinePromise));
    return AllocateFrame(owner, size);
  }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }
};

template <class Promise>
void WaitAwaiter::await_suspend(std::coroutine_handle<Promise> h) noexcept {
  ResumePoint& p = *h.promise().point;
  RoutineWait& wait = *p.wait;
  wait.leaf = h;
  const std::int64_t frame = p.frame;
  wait.kind = kind;
  wait.suspendFrame = frame;
  switch (kind) {
    case WaitKind::Frames:
      wait.until = static_cast<double>(frame) + amount;
      break;
    case WaitKind::GameTime:
      wait.until = p.time->timeAsDouble() + amount;
      break;
    case WaitKind::RealTime:
      wait.until = p.time->unscaledTimeAsDouble() + amount;
      break;
    case WaitKind::EndOfFrame:
      p.endOfFrameWaits = true;
      break;
    case WaitKind::Until:
    case WaitKind::While:
      break;
  }
}

inline std::coroutine_handle<> ChildAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
  auto h = child.handle();
  auto& parentPromise = Routine::Handle::from_address(parent.address()).promise();
  h.promise().point = parentPromise.point;
  h.promise().continuation = parent;
  return h;  // the child starts at once
}

inline void ChildAwaiter::await_resume() {
  if (!child.valid()) return;
  // Taken, so that an awaiting routine that catches it does not end with it.
  RoutineState& state = Running(*child.handle().promise().point->scheduler);
  if (state.error) std::rethrow_exception(std::exchange(state.error, nullptr));
}

}  // namespace detail

}  // namespace engine

template <class Owner, class... Args>
requires engine::detail::ComponentClass<Owner>
struct std::coroutine_traits<engine::Routine, Owner&, Args...> {
  using promise_type = engine::detail::OwnedRoutinePromise<std::remove_cvref_t<Args>...>;
};

namespace engine {

// A lambda that is a coroutine keeps its captures in the lambda object, which a temporary lambda
// does not outlive. This keeps the lambda inside the routine's own frame:
//   StartRoutine(MakeRoutine([this] () -> Routine { co_await NextFrame{}; ... }));
template <class F>
Routine MakeRoutine(F lambda) {
  co_await lambda();
}

// Refers to a started routine; tells whether it still runs. Copyable; a default handle refers to none.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
  }
  explicit operator bool() const { return running(); }
  void Reset() { state_.reset(); }

 private:
  friend class RoutineScheduler;
  std::weak_ptr<detail::RoutineState> state_;
};

}  // namespace engine
