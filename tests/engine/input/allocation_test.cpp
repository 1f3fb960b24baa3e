/*
 * Checks that Input makes no heap allocations once its buffers have grown. A fake backend replays
 * a fixed cycle of events, BeginFrame polls and processes them, and a counter watches the frames
 * that follow the warm-up.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// A busy player: keys, buttons, pointer, wheel, typing and two fingers, on a four-frame cycle.
class BusyBackend : public InputBackend {
 public:
  BusyBackend() {
    using T = InputEventType;
    cycle_[0] = {InputEvent::KeyDown(KeyCode::W),
                 InputEvent::MouseDown(0),
                 InputEvent::TouchEvent(T::TouchBegan, 1, {1, 1}),
                 InputEvent::TouchEvent(T::TouchBegan, 2, {5, 5}),
                 InputEvent::TouchEvent(T::TouchEnded, 2, {5, 5}),
                 InputEvent::Text("typed")};
    cycle_[1] = {InputEvent::MouseMove({10, 20}), InputEvent::Scroll({0, 1}),
                 InputEvent::TouchEvent(T::TouchMoved, 1, {3, 1}),
                 InputEvent::KeyDown(KeyCode::Backspace, true)};
    // Releases what the first frame pressed, so the cycle can repeat without anything staying
    // down.
    cycle_[2] = {InputEvent::KeyUp(KeyCode::W), InputEvent::MouseUp(0),
                 InputEvent::TouchEvent(T::TouchEnded, 1, {3, 1})};
    cycle_[3] = {InputEvent::KeyDown(KeyCode::Space), InputEvent::KeyUp(KeyCode::Space)};
  }
  void Poll(std::vector<InputEvent>& events) override {
    // The unsigned counter may wrap around without breaking the cycle, since 4 divides its range.
    for (const InputEvent& e : cycle_[frame_++ % 4])
      events.push_back(e);
  }

 private:
  std::vector<InputEvent> cycle_[4];
  unsigned frame_ = 0;
};

TEST(InputAllocation, NoneOnceWarmedUp) {
  Input input;
  BusyBackend backend;
  for (int i = 0; i < 8; ++i)
    input.BeginFrame(backend);
  // Counting starts only now, after two full cycles have let the buffers reach their size.
  testsupport::AllocationScope allocations;
  for (int i = 0; i < 400; ++i)
    input.BeginFrame(backend);
  EXPECT_EQ(allocations.count(), 0u);
  // A counter that was not hooked in would also report zero above, so this shows that it does see
  // allocations.
  EXPECT_GT(testsupport::AllocationsOnThisThread(), 0u) << "the counter counts";
}

}  // namespace
}  // namespace engine
