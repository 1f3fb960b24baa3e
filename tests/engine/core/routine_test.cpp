/*
 * Runs coroutines on a component and checks in which frame each of their steps happens. The
 * fixture owns a runtime with one active host; a routine runs to its first wait inside
 * StartRoutine, and after that each call of Frame resumes the ones whose wait is over. Routines
 * append to a journal stamped with the frame number, so an expectation shows both the order and
 * the frame, with @0 meaning before the first frame. Handles, the scheduler's count and the pool's
 * live slots then show whether a finished, stopped or failed routine has really gone.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

constexpr double kFrame = 0.1;

struct Host : Component {};

// A runtime with one host component and a journal that routines write to, stamped with the frame.
class RoutineTest : public ::testing::Test {
 protected:
  // Declared before the runtime and so destroyed after it; routines that are still alive at
  // teardown refer to this fixture.
  std::vector<std::string> journal;
  Runtime rt;
  Object& object = rt.CreateObject("host");
  Host& host = object.AddComponent<Host>();

  void Note(const std::string& what) {
    journal.push_back(what + "@" + std::to_string(rt.time().frameCount()));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      rt.Frame(kFrame);
  }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  // The closure has a name because a coroutine made from a lambda reaches its captures through the
  // closure object. The closure must therefore live as long as the routine does.
  auto routine = [this]() -> Routine {
    Note("a");
    co_await NextFrame{};
    Note("b");
    // Begun in frame 1, so two frames on is frame 3, hence c@3.
    co_await WaitFrames{2};
    Note("c");
  };
  RoutineHandle h = host.StartRoutine(routine());
  EXPECT_EQ(journal, (std::vector<std::string>{"a@0"}));
  EXPECT_TRUE(h.running());
  Frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"a@0", "b@1", "c@3"}));
  EXPECT_FALSE(h.running());
  EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(RoutineTest, GameTimeWaitStandsStillAtTimeScaleZeroWhileRealTimeGoesOn) {
  bool game = false;
  bool real = false;
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await WaitForSeconds{0.25f};
    game = true;
  }));
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await WaitForSecondsRealtime{0.25f};
    real = true;
  }));
  rt.time().set_timeScale(0);
  // Ten steps of 0.1 s make one second of real time, well past the 0.25 s, while game time gains
  // nothing at scale zero.
  Frames(10);
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  rt.time().set_timeScale(1);
  Frames(2);
  EXPECT_FALSE(game) << "0.2 s of game time so far";
  // The third step brings game time to 0.3 s, the first value past 0.25. The frames at scale zero
  // must not have counted towards it.
  Frames(1);
  EXPECT_TRUE(game);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAfterUpdate) {
  int calls = 0;
  bool open = false;
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await WaitUntil{[&] {
      ++calls;
      return open;
    }};
    Note("through");
  }));
  EXPECT_EQ(calls, 0) << "not checked in the frame it started";
  Frames(2);
  // One check in each of frames 1 and 2, and both returned false. The flag is then set between
  // frames, so the check in frame 3 lets the routine through.
  EXPECT_EQ(calls, 2);
  open = true;
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"through@3"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
  auto inner = [this]() -> Routine {
    Note("inner start");
    co_await NextFrame{};
    Note("inner end");
  };
  host.StartRoutine(MakeRoutine([&, inner]() -> Routine {
    Note("outer start");
    // The inner routine starts within the same resume, without a frame in between, and its end
    // resumes the outer one at once: "outer end" carries the same frame number as "inner end".
    co_await inner();
    Note("outer end");
  }));
  Frames(1);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"outer start@0", "inner start@0", "inner end@1", "outer end@1"}));
}

// A routine that starts many others moves the scheduler's lists while it runs; its own waits, before
// and after, must still be the ones it asked for, whether it runs from StartRoutine or from a frame.
TEST_F(RoutineTest, StartingManyRoutinesMidwayKeepsTheStartersOwnWaits) {
  int started = 0;
  auto sleeper = [&]() -> Routine {
    ++started;
    // Far longer than the six frames run here, so the sleepers are all still waiting when they are
    // counted at the end.
    co_await WaitFrames{1000};
  };
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    for (int i = 0; i < 200; ++i)
      host.StartRoutine(sleeper());
    co_await WaitFrames{2};
    Note("after two");
    for (int i = 0; i < 200; ++i)
      host.StartRoutine(sleeper());
    co_await WaitFrames{3};
    Note("after three");
  }));
  Frames(6);
  EXPECT_EQ(started, 400);
  // The first wait begins at frame 0 and ends in frame 2; the second begins there and ends in
  // frame 5. The starter itself is then over, which leaves the 400 sleepers.
  EXPECT_EQ(journal, (std::vector<std::string>{"after two@2", "after three@5"}));
  EXPECT_EQ(rt.routines().count(), 400u);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  auto forever = [this](std::string name) -> Routine {
    for (;;) {
      Note(name);
      co_await NextFrame{};
    }
  };
  RoutineHandle a = host.StartRoutine(forever("a"));
  RoutineHandle b = host.StartRoutine(forever("b"));
  // Stopped before any frame has run, so a leaves only the note from its start.
  host.StopRoutine(a);
  EXPECT_FALSE(a.running());
  Frames(1);
  host.StopAllRoutines();
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"a@0", "b@0", "b@1"}));
  EXPECT_FALSE(b.running());
}

TEST_F(RoutineTest, RoutinesDieWithTheirOwnerAndOnDeactivation) {
  // Lives inside the coroutine, so its destructor runs when the coroutine's frame is destroyed.
  // The flag shows that the memory is really gone and not merely that the handle reports a stop.
  struct Guarded {
    bool* destroyed;
    ~Guarded() { *destroyed = true; }
  };
  bool frameDestroyed = false;
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    Guarded g{&frameDestroyed};
    for (;;)
      co_await NextFrame{};
  }));
  object.SetActive(false);
  EXPECT_TRUE(frameDestroyed) << "deactivating the object stops its routines";
  object.SetActive(true);

  Object& other = rt.CreateObject("other");
  Host& otherHost = other.AddComponent<Host>();
  RoutineHandle h = otherHost.StartRoutine(MakeRoutine([&]() -> Routine {
    for (;;) {
      Note("other");
      co_await NextFrame{};
    }
  }));
  // Destroy waits for the end of the frame, so the routine is resumed once more in frame 1 and is
  // gone in frame 2.
  rt.Destroy(other);
  Frames(2);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(journal, (std::vector<std::string>{"other@0", "other@1"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  LogCapture log;
  object.SetActive(false);
  RoutineHandle h = host.StartRoutine(MakeRoutine([&]() -> Routine {
    Note("ran");
    co_return;
  }));
  EXPECT_FALSE(h.running());
  // A refused routine does not even run to its first wait; otherwise "ran" would stand in the
  // journal.
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  LogCapture log;
  auto failing = [this]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("kitchen on fire");
  };
  host.StartRoutine(MakeRoutine([&, failing]() -> Routine {
    co_await failing();
    Note("never");
  }));
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await WaitFrames{2};
    Note("other goes on");
  }));
  Frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"other goes on@2"}));
  // The exception passes from the inner routine through the outer one, which does not catch it. It
  // is logged once, where it leaves the outermost routine, and not at each level.
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
  EXPECT_TRUE(log.Contains("kitchen on fire"));
  EXPECT_EQ(rt.routines().count(), 0u);
}

// A component's own routines, whose frames come from the runtime's pool rather than the heap.
struct Cook : Component {
  std::vector<std::string>* journal = nullptr;
  Routine Burn() {
    co_await NextFrame{};
    throw std::runtime_error("burnt");
  }
  // Burn throws after its wait, in frame 1, and the exception comes out of the co_await here like
  // one from an ordinary call. "caught burnt" is thus written in frame 1 and "served" in frame 2.
  Routine Shift() {
    try {
      co_await Burn();
    } catch (const std::exception& e) {
      journal->push_back(std::string("caught ") + e.what());
    }
    // This wait stands after the handler because the language does not allow co_await inside a
    // catch block.
    co_await NextFrame{};
    journal->push_back("served");
  }
  Routine Forever() {
    for (;;)
      co_await NextFrame{};
  }
};

TEST_F(RoutineTest, AComponentsOwnRoutinesCatchWhatTheyAwaitAndGiveTheirFramesBack) {
  LogCapture log;
  const std::size_t idle = rt.componentPool().liveSlots();
  Object& kitchen = rt.CreateObject("kitchen");
  Cook& cook = kitchen.AddComponent<Cook>();
  cook.journal = &journal;
  // A second baseline that includes the object and its component, so that any difference after the
  // shift can only come from coroutine frames.
  const std::size_t withCook = rt.componentPool().liveSlots();
  cook.StartRoutine(cook.Shift());
  Frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"caught burnt", "served"}));
  EXPECT_EQ(log.Count(LogType::Exception), 0u) << "a caught exception does not end the routine";
  EXPECT_EQ(rt.routines().count(), 0u);
  EXPECT_EQ(rt.componentPool().liveSlots(), withCook);

  RoutineHandle forever = cook.StartRoutine(cook.Forever());
  Frames(1);
  // Takes the object, the component and the frame of the waiting routine with it at the end of the
  // next frame, which brings the count back to the one from before the kitchen existed.
  rt.Destroy(kitchen);
  Frames(1);
  EXPECT_FALSE(forever.running());
  EXPECT_EQ(rt.componentPool().liveSlots(), idle) << "the frame went back with its owner";
}

TEST_F(RoutineTest, EndOfFrameWaitResumesInTheSameFrame) {
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await NextFrame{};
    Note("update phase");
    co_await WaitForEndOfFrame{};
    Note("end of frame");
  }));
  Frames(1);
  // Both notes carry frame 1: the second wait begins in the routine step of the frame and is over
  // at the end of that same frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"update phase@1", "end of frame@1"}));
}

}  // namespace
}  // namespace engine
