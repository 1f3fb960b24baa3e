// A frame of live components and routines allocates nothing once they run.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Overrides both per-frame callbacks and runs a routine with four kinds of wait, so a frame
// exercises the lists and the scheduler together.
struct Busy : Component {
  long ticks = 0;
  bool open = false;

  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      co_await WaitForSeconds{0.05f};
      co_await WaitUntil{[this] { return ticks % 2 == 0; }};
      co_await WaitForEndOfFrame{};
      ++ticks;
    }
  }

 protected:
  void Start() override { StartRoutine(Loop()); }
  void Update() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
};

TEST(FrameAllocation, SteadyFramesDoNotAllocate) {
  Runtime rt;
  for (int i = 0; i < 50; ++i)
    rt.CreateObject("o").AddComponent<Busy>();
  // Ten frames of 0.02 make 0.2 seconds, longer than the 0.05 wait, so starting up and the first
  // timed wait fall before the counting.
  for (int i = 0; i < 10; ++i)
    rt.Frame(0.02);
  testsupport::AllocationScope allocations;
  for (int i = 0; i < 20; ++i)
    rt.Frame(0.02);
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace engine
