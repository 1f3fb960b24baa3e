// The frame loop keeps lists of the components that override Update and LateUpdate, a cached
// taking-part flag per component, and the routines' waits in one array. These cases change those
// while a frame runs over them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

constexpr double kFrame = 0.1;

// A journal of "<name>.<callback>@<frame>" lines and the runtime that writes them.
class FrameLoopTest : public ::testing::Test {
 public:
  // The frame number is read when the line is written, so notes made before the first Frame carry
  // @0 and those of the first frame carry @1.
  void Note(const std::string& what) {
    journal.push_back(what + "@" + std::to_string(rt.time().frameCount()));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      rt.Frame(kFrame);
  }
  // Swapping leaves the journal empty, so each expectation covers only what happened since the
  // previous Take.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }

 protected:
  std::vector<std::string> journal;  // outlives the runtime, whose teardown still reports
  Runtime rt;
};

// Notes its per-frame callbacks and runs an action once in its next Update.
class Ticker : public Component {
 public:
  Ticker(FrameLoopTest& test, std::string name) : test_(test), name_(std::move(name)) {}
  std::function<void()> onUpdate;

 protected:
  void Start() override { test_.Note(name_ + ".Start"); }
  void Update() override {
    test_.Note(name_ + ".Update");
    // The exchange empties onUpdate before the call and keeps the running action in a temporary.
    // The action therefore runs once, and may set a new onUpdate without destroying itself in
    // mid-call.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void LateUpdate() override { test_.Note(name_ + ".LateUpdate"); }

 private:
  FrameLoopTest& test_;
  std::string name_;
};

// Ways a type can override the per-frame callbacks; each must still be called.
class NotesTo {
 public:
  explicit NotesTo(std::vector<std::string>& out) : out_(out) {}
  void Write(const char* what) { out_.push_back(what); }

 private:
  std::vector<std::string>& out_;
};

// The inherited constructor takes the output vector and leaves Component to its default
// constructor, so AddComponent can pass the vector straight through.
struct ProtectedUpdate : Component, NotesTo {
  using NotesTo::NotesTo;

 protected:
  void Update() override { Write("protected Update"); }
};
struct PublicLateUpdate : Component, NotesTo {
  using NotesTo::NotesTo;
  void LateUpdate() override { Write("public LateUpdate"); }
};
// A class inherits privately by default, hence the explicit public on both bases. Update itself is
// private here, so only a virtual call through the base can reach it.
class PrivateUpdate : public Component, public NotesTo {
 public:
  using NotesTo::NotesTo;

 private:
  void Update() override { Write("private Update"); }
};
// Declares no Update of its own: the loop must notice an override that sits in a base class
// between this type and Component.
struct InheritsUpdate : ProtectedUpdate {
  using ProtectedUpdate::ProtectedUpdate;
};
// Its two overrides come from different levels, LateUpdate from the base and Update from here, so
// it has to end up in both lists.
struct InheritsLateUpdateAddsUpdate : PublicLateUpdate {
  using PublicLateUpdate::PublicLateUpdate;

 protected:
  void Update() override { Write("derived Update"); }
};
struct NoCallbacks : Component {};

TEST(FrameLoopCallbacks, EveryKindOfOverrideIsCalledInCreationOrder) {
  // Declared before the runtime so that it is destroyed after it, since the components hold a
  // reference to this vector.
  std::vector<std::string> calls;
  Runtime rt;
  Object& o = rt.CreateObject("o");
  o.AddComponent<NoCallbacks>();
  o.AddComponent<ProtectedUpdate>(calls);
  o.AddComponent<PublicLateUpdate>(calls);
  // Made between two components of the first object. Its call is expected second, which shows that
  // the order is that of creation across all objects and not object by object.
  rt.CreateObject("other").AddComponent<PrivateUpdate>(calls);
  o.AddComponent<InheritsUpdate>(calls);
  o.AddComponent<InheritsLateUpdateAddsUpdate>(calls);
  rt.Frame(kFrame);
  // The two "protected Update" lines come from ProtectedUpdate and InheritsUpdate, and NoCallbacks
  // adds none. Both LateUpdate lines follow the last Update, because the loop finishes one
  // callback for everybody before it begins the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"protected Update", "private Update", "protected Update",
                                             "derived Update", "public LateUpdate", "public LateUpdate"}));
}

TEST_F(FrameLoopTest, ComponentsAddedDuringUpdateStartNextFrameInCreationOrder) {
  Object& host = rt.CreateObject("host");
  Ticker& a = host.AddComponent<Ticker>(*this, "a");
  host.AddComponent<Ticker>(*this, "b");
  // Lets a and b get their Start over with in frame 1; the Take after it drops those lines, so the
  // expectation begins at frame 2.
  Frames(1);
  Take();
  a.onUpdate = [&] {
    host.AddComponent<Ticker>(*this, "c");
    rt.CreateObject("later").AddComponent<Ticker>(*this, "d");
  };
  Frames(2);
  // In frame 2 neither c nor d appears, not even in LateUpdate, which runs after they were added.
  // In frame 3 both Starts come before the first Update, including those of the older components.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update@2", "b.Update@2", "a.LateUpdate@2", "b.LateUpdate@2",
                                              "c.Start@3", "d.Start@3", "a.Update@3", "b.Update@3",
                                              "c.Update@3", "d.Update@3", "a.LateUpdate@3", "b.LateUpdate@3",
                                              "c.LateUpdate@3", "d.LateUpdate@3"}));
}

// Components added while a frame runs join the lists at its end; each must still be found by its own
// place there when it goes, whether it goes in that frame or a later one.
TEST_F(FrameLoopTest, ComponentsThatJoinedDuringAFrameLeaveFromTheirOwnPlace) {
  Object& host = rt.CreateObject("host");
  Ticker& a = host.AddComponent<Ticker>(*this, "a");
  Frames(1);
  Ticker* c = nullptr;
  // Runs in frame 2. One of the four newcomers is destroyed again between the making of c and d,
  // so the places of those that remain have to be right despite the gap it leaves.
  a.onUpdate = [&] {
    rt.CreateObject("b").AddComponent<Ticker>(*this, "b");
    c = &rt.CreateObject("c").AddComponent<Ticker>(*this, "c");
    Ticker& gone = rt.CreateObject("gone").AddComponent<Ticker>(*this, "gone");
    rt.CreateObject("d").AddComponent<Ticker>(*this, "d");
    rt.DestroyImmediate(gone.object());
  };
  Frames(2);
  // By now c has joined the lists and run in frame 3, so this removal goes by the place it was
  // given on joining. A wrong place would take out a neighbour, and b or d would be missing from
  // frame 4.
  rt.DestroyImmediate(c->object());
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update@4", "b.Update@4", "d.Update@4", "a.LateUpdate@4",
                                              "b.LateUpdate@4", "d.LateUpdate@4"}));
}

TEST_F(FrameLoopTest, ChangesMadeDuringUpdateReachTheComponentsNotYetCalled) {
  Object& first = rt.CreateObject("first");
  Ticker& a = first.AddComponent<Ticker>(*this, "a");
  Object& second = rt.CreateObject("second");
  Ticker& b = second.AddComponent<Ticker>(*this, "b");
  Object& third = rt.CreateObject("third");
  Ticker& c = third.AddComponent<Ticker>(*this, "c");
  Object& fourth = rt.CreateObject("fourth");
  fourth.AddComponent<Ticker>(*this, "d");
  Object& fifth = rt.CreateObject("fifth");
  Ticker& e = fifth.AddComponent<Ticker>(*this, "e");
  Frames(1);
  Take();

  // Disabled, object deactivated, destroyed at once, destroyed at the end of the frame.
  a.onUpdate = [&] {
    // All four targets stand after a in the list and have not had their Update yet in this frame,
    // so the loop must look at each one's state when its turn comes and not at the start of the
    // pass.
    b.set_enabled(false);
    third.SetActive(false);
    rt.DestroyImmediate(fourth);
    rt.Destroy(e);
  };
  Frames(1);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.Update@2", "e.Update@2", "a.LateUpdate@2", "e.LateUpdate@2"}))
      << "Destroy waits for the end of the frame; the others stop at once";

  // Both come back between frames. Frame 3 shows their updates but no second Start, since they had
  // already started in frame 1; d and e are gone for good.
  b.set_enabled(true);
  third.SetActive(true);
  Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update@3", "b.Update@3", "c.Update@3", "a.LateUpdate@3",
                                              "b.LateUpdate@3", "c.LateUpdate@3"}));
  EXPECT_TRUE(c.isActiveAndEnabled());
}

TEST_F(FrameLoopTest, AComponentThatDisablesAnEarlierOneInUpdateStopsItsLateUpdate) {
  Ticker& a = rt.CreateObject("first").AddComponent<Ticker>(*this, "a");
  Ticker& b = rt.CreateObject("second").AddComponent<Ticker>(*this, "b");
  Frames(1);
  Take();
  // By the time b runs, a has already had its Update in this frame. Its line a.Update@2 therefore
  // stands, and only the later LateUpdate pass can leave it out.
  b.onUpdate = [&] { a.set_enabled(false); };
  Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update@2", "b.Update@2", "b.LateUpdate@2"}));
}

TEST_F(FrameLoopTest, ComponentDestroyedBeforeItsFirstFrameNeverStarts) {
  Object& host = rt.CreateObject("host");
  Ticker& early = host.AddComponent<Ticker>(*this, "early");
  // Set before any frame has run, so it fires in frame 1, right after early's own Start. Frame 2
  // is the first in which the two newcomers could start.
  early.onUpdate = [&] {
    Ticker& doomed = host.AddComponent<Ticker>(*this, "doomed");
    rt.DestroyImmediate(doomed);
    Ticker& quitter = rt.CreateObject("quitter").AddComponent<Ticker>(*this, "quitter");
    // Unlike doomed, this component still exists in frame 2, but it is disabled, and a disabled
    // component gets no Start either.
    quitter.set_enabled(false);
  };
  Frames(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"early.Start@1", "early.Update@1", "early.LateUpdate@1",
                                              "early.Update@2", "early.LateUpdate@2"}));
}

TEST_F(FrameLoopTest, ListsStayInOrderAfterDestroyedComponentsAreCompacted) {
  std::vector<Ticker*> tickers;
  // Each ticker gets an object of its own, so destroying one object takes exactly one ticker out
  // of the lists.
  for (const char* name : {"a", "b", "c", "d", "e", "f"})
    tickers.push_back(&rt.CreateObject(name).AddComponent<Ticker>(*this, name));
  Frames(1);
  // b goes through Destroy and d at once, so the lists lose entries both during frame 2 and before
  // it. What remains is a, c, e, f, and g must be added behind f.
  rt.Destroy(*tickers[1]);
  rt.DestroyImmediate(tickers[3]->object());
  Frames(1);  // compacts at its end
  rt.CreateObject("g").AddComponent<Ticker>(*this, "g");
  rt.Destroy(*tickers[0]);
  Take();
  Frames(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        "g.Start@3", "a.Update@3", "c.Update@3", "e.Update@3", "f.Update@3", "g.Update@3",
                        "a.LateUpdate@3", "c.LateUpdate@3", "e.LateUpdate@3", "f.LateUpdate@3",
                        "g.LateUpdate@3", "c.Update@4", "e.Update@4", "f.Update@4", "g.Update@4",
                        "c.LateUpdate@4", "e.LateUpdate@4", "f.LateUpdate@4", "g.LateUpdate@4"}))
      << "a, passed to Destroy, goes at the end of frame 3";
}

struct Host : Component {};

// Routines changed while the scheduler walks them.
class RoutinesDuringTheFrame : public FrameLoopTest {
 protected:
  // The base class, and with it rt, is built before these members, so their initialisers can
  // already create the object and its component.
  Object& object = rt.CreateObject("host");
  Host& host = object.AddComponent<Host>();

  // The name is taken by value because the coroutine keeps its parameters across waits; a
  // reference to a caller's temporary would dangle after the first co_await. The first note is
  // written at the start itself, before any wait.
  Routine Forever(std::string name) {
    for (;;) {
      Note(name);
      co_await NextFrame{};
    }
  }
};

TEST_F(RoutinesDuringTheFrame, ARoutineStartedByAnotherRunsAtOnceAndIsNotResumedAgainThatFrame) {
  RoutineHandle b;
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await NextFrame{};
    Note("a");
    // Starting b runs it to its first wait inside a's own resume, which gives b@1 straight after
    // a@1. The scheduler is still walking its routines at that point and must not take up b a
    // second time in frame 1.
    b = host.StartRoutine(Forever("b"));
    co_await NextFrame{};
    Note("a again");
  }));
  Frames(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a@1", "b@1", "a again@2", "b@2"}));
  EXPECT_TRUE(b.running());
}

TEST_F(RoutinesDuringTheFrame, ARoutineStoppedByAnEarlierOneIsNotResumed) {
  // Declared before the stopper because the stopper captures it by reference, and filled in only
  // afterwards. The stopper waits a frame first, so the handle is set by the time it is used.
  RoutineHandle victim;
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await NextFrame{};
    Note("stopper");
    host.StopRoutine(victim);
  }));
  victim = host.StartRoutine(Forever("victim"));
  Frames(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"victim@0", "stopper@1"}));
  EXPECT_FALSE(victim.running());
  // The stopper has run to its end and the victim was stopped, so no entry may be left behind by
  // either.
  EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(RoutinesDuringTheFrame, ARoutineThatStopsItselfRunsOnlyToItsNextWait) {
  RoutineHandle self;
  self = host.StartRoutine(MakeRoutine([&]() -> Routine {
    // This wait lets StartRoutine return and self be assigned. Without it the body would run
    // inside StartRoutine and pass a handle that is still empty.
    co_await NextFrame{};
    // A coroutine cannot be destroyed while its own code is running, so the stop takes effect at
    // the next wait: "after stop" is still written and "never" is not.
    host.StopRoutine(self);
    Note("after stop");
    co_await NextFrame{};
    Note("never");
  }));
  host.StartRoutine(Forever("other"));
  Frames(3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"other@0", "after stop@1", "other@1", "other@2", "other@3"}));
  EXPECT_EQ(rt.routines().count(), 1u);
}

TEST_F(RoutinesDuringTheFrame, RoutinesStartedAndStoppedFromUpdateAndLateUpdate) {
  // Two slots that are each emptied as they run, so the test can start or stop routines from a
  // chosen callback of a chosen frame.
  struct Driver : Component {
    std::function<void()> update;
    std::function<void()> lateUpdate;

   protected:
    void Update() override {
      if (update) std::exchange(update, nullptr)();
    }
    void LateUpdate() override {
      if (lateUpdate) std::exchange(lateUpdate, nullptr)();
    }
  };
  Driver& driver = object.AddComponent<Driver>();
  RoutineHandle fromUpdate;
  RoutineHandle fromLate;
  driver.update = [&] { fromUpdate = host.StartRoutine(Forever("from update")); };
  driver.lateUpdate = [&] { fromLate = host.StartRoutine(Forever("from late")); };
  Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"from update@1", "from late@1"}))
      << "neither is resumed again in the frame it started";
  // Update runs before the routines are resumed, so a stop made here in frame 2 already keeps
  // "from late" from being resumed in that same frame.
  driver.update = [&] { host.StopRoutine(fromLate); };
  Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"from update@2"}));
  EXPECT_FALSE(fromLate.running());
  EXPECT_TRUE(fromUpdate.running());
}

TEST_F(RoutinesDuringTheFrame, WaitsBegunInUpdateAreNeverOverInThatFrame) {
  struct Starter : Component {
    std::function<void()> update;

   protected:
    void Update() override {
      if (update) std::exchange(update, nullptr)();
    }
  };
  Starter& starter = object.AddComponent<Starter>();
  Frames(1);
  // Set after frame 1, so the four waits begin in the Update of frame 2. Each of them would be
  // over at its first check: zero seconds, a condition that is already true, or one that is
  // already false for WaitWhile. The notes must still say frame 3.
  starter.update = [&] {
    host.StartRoutine(MakeRoutine([&]() -> Routine {
      co_await WaitForSeconds{0};
      Note("game time");
    }));
    host.StartRoutine(MakeRoutine([&]() -> Routine {
      co_await WaitForSecondsRealtime{0};
      Note("real time");
    }));
    host.StartRoutine(MakeRoutine([&]() -> Routine {
      co_await WaitUntil{[] { return true; }};
      Note("until");
    }));
    host.StartRoutine(MakeRoutine([&]() -> Routine {
      co_await WaitWhile{[] { return false; }};
      Note("while");
    }));
  };
  Frames(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"game time@3", "real time@3", "until@3", "while@3"}));
}

TEST_F(RoutinesDuringTheFrame, DueRoutinesResumeInStartOrderWhateverTheyWaitFor) {
  bool open = false;
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    // With frames of 0.1 s the elapsed time is 0.1 after frame 1 and 0.2 after frame 2, so this
    // wait is over in frame 2.
    co_await WaitForSeconds{0.15f};
    Note("timed");
  }));
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await WaitUntil{[&] { return open; }};
    Note("condition");
  }));
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await WaitFrames{2};
    Note("frames");
    open = true;  // too late for the older condition this frame
  }));
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await WaitUntil{[&] { return open; }};
    Note("younger condition");
  }));
  Frames(3);
  // In frame 2 the scheduler goes through the routines in the order they were started. The older
  // condition is checked while open is still false; then "frames" sets it, and the younger
  // condition, checked after that, passes in the same frame. The older one has to wait for frame
  // 3.
  EXPECT_EQ(Take(), (std::vector<std::string>{"timed@2", "frames@2", "younger condition@2", "condition@3"}));
}

TEST_F(RoutinesDuringTheFrame, ConditionThatThrowsEndsOnlyItsRoutine) {
  LogCapture log;
  RoutineHandle failing = host.StartRoutine(MakeRoutine([&]() -> Routine {
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which cannot serve as a condition. It is first called in frame 1, out of the scheduler
    // and not out of the routine's body.
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("no tap"); }};
    Note("never");
  }));
  host.StartRoutine(Forever("other"));
  Frames(2);
  EXPECT_FALSE(failing.running());
  // The other routine is younger and so comes after the failing one in the walk. Its note in frame
  // 1 shows that the exception did not cut the walk short.
  EXPECT_EQ(Take(), (std::vector<std::string>{"other@0", "other@1", "other@2"}));
  EXPECT_TRUE(log.Contains("no tap"));
}

TEST_F(RoutinesDuringTheFrame, EndOfFrameWaitBegunInLateUpdateEndsThatFrame) {
  struct Late : Component {
    std::function<void()> lateUpdate;

   protected:
    void LateUpdate() override {
      if (lateUpdate) std::exchange(lateUpdate, nullptr)();
    }
  };
  Late& late = object.AddComponent<Late>();
  late.lateUpdate = [&] {
    host.StartRoutine(MakeRoutine([&]() -> Routine {
      // The first wait begins in the LateUpdate of frame 1 and ends with that frame. The second
      // begins while the waits of frame 1 are being ended, and must not be ended in the same
      // sweep, so it gives end@2. In frame 3 the routine is already over.
      for (int i = 0; i < 2; ++i) {
        co_await WaitForEndOfFrame{};
        Note("end");
      }
    }));
  };
  Frames(3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"end@1", "end@2"}))
      << "after a resume at the end of a frame, the next wait ends with the next frame";
}

TEST_F(RoutinesDuringTheFrame, DeactivatingTheOwnerFromAnotherRoutineStopsItsRoutines) {
  Object& other = rt.CreateObject("other");
  Host& otherHost = other.AddComponent<Host>();
  host.StartRoutine(MakeRoutine([&]() -> Routine {
    co_await NextFrame{};
    // The routine on the other object is younger, so it has not been resumed yet in frame 1 when
    // its owner is switched off; only its note from the start, other@0, remains.
    other.SetActive(false);
  }));
  RoutineHandle h = otherHost.StartRoutine(Forever("other"));
  Frames(2);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(Take(), (std::vector<std::string>{"other@0"}));
  other.SetActive(true);
  // Activating the object again does not bring the old routine back, but the component must accept
  // new ones.
  EXPECT_TRUE(otherHost.StartRoutine(Forever("again")).running());
}

// Component memory comes from the runtime's pool.
struct Big : Component {
  char payload[2000] = {};
};
struct alignas(64) Aligned : Component {
  float lanes[16] = {};
};
// Fails after the memory for it has been taken, which is the case where the slot could be lost.
struct Throws : Component {
  Throws() { throw std::runtime_error("cannot build"); }
};

TEST(ComponentPool, SlotsAreReusedAndReturnedWhenConstructionFails) {
  Runtime rt;
  Object& o = rt.CreateObject("o");  // objects come from the pool too
  // Counted after the object has been created, so that the object's own slot is part of the
  // baseline.
  const std::size_t before = rt.componentPool().liveSlots();
  Host& first = o.AddComponent<Host>();
  Big& big = o.AddComponent<Big>();
  // Writes the last byte of the array, so the slot must really be large enough for the whole
  // component.
  big.payload[1999] = 'x';
  Aligned& aligned = o.AddComponent<Aligned>();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&aligned) % 64, 0u);
  EXPECT_THROW(o.AddComponent<Throws>(), std::runtime_error);
  rt.DestroyImmediate(first);
  rt.DestroyImmediate(big);
  rt.DestroyImmediate(aligned);
  rt.Frame(kFrame);  // releases the memory
  EXPECT_EQ(rt.componentPool().liveSlots(), before);
  o.AddComponent<Host>();
  // One component only: the three destroyed ones have left the list, and the one whose constructor
  // threw never joined it.
  EXPECT_EQ(o.components().size(), 1u);
  EXPECT_THROW(std::make_unique<Host>(), std::logic_error) << "components are made with AddComponent";
}

// After a scene is dropped, the next one should fill the pool's memory front to back, whatever
// order the last one was freed in.
TEST(ComponentPool, AfterManyFreesSlotsAreHandedOutInAddressOrder) {
#if defined(__SANITIZE_ADDRESS__)
  // The skip returns from the test here, so none of the address checks below run in such a build.
  GTEST_SKIP() << "sanitized builds take everything from the heap";
#endif
  ComponentPool pool;
  std::vector<void*> slots;
  for (int i = 0; i < 3000; ++i)
    slots.push_back(pool.Allocate(96));
  // A fixed seed starts the generator in the same state in each run, so a failure can be repeated.
  std::mt19937 shuffle(5);
  std::shuffle(slots.begin(), slots.end(), shuffle);
  for (void* p : slots)
    ComponentPool::Free(p, 96);
  // The slots were freed in shuffled order. Tidy has to come after the frees and before the next
  // Allocate for the order checked below.
  pool.Tidy();
  std::vector<std::uintptr_t> again;
  // Addresses are kept as integers because comparing unrelated pointers with < gives no specified
  // result.
  for (int i = 0; i < 3000; ++i)
    again.push_back(reinterpret_cast<std::uintptr_t>(pool.Allocate(96)));
  EXPECT_TRUE(std::is_sorted(again.begin(), again.end()));
  // is_sorted accepts equal neighbours, so the set is what would show a slot handed out twice.
  EXPECT_EQ(std::set<std::uintptr_t>(again.begin(), again.end()).size(), again.size());
  for (std::uintptr_t p : again)
    ComponentPool::Free(reinterpret_cast<void*>(p), 96);
  EXPECT_EQ(pool.liveSlots(), 0u);
}

// An object keeps its first components in itself and the rest elsewhere; lookups, the order and
// destroying one in the middle must not tell the two apart.
TEST(ComponentList, OrderAndLookupsHoldAcrossTheObjectsOwnRoomAndBeyond) {
  Runtime rt;
  Object& o = rt.CreateObject("o");
  Host& first = o.AddComponent<Host>();
  Big& second = o.AddComponent<Big>();
  NoCallbacks& third = o.AddComponent<NoCallbacks>();
  Host& fourth = o.AddComponent<Host>();
  Host& fifth = o.AddComponent<Host>();
  EXPECT_EQ(o.GetComponent<NoCallbacks>(), &third);
  EXPECT_EQ(o.GetComponents<Host>(), (std::vector<Host*>{&first, &fourth, &fifth}));

  // The middle one goes first and then the front one, so the remaining three move up twice: first,
  // third, fourth, fifth and then third, fourth, fifth.
  rt.DestroyImmediate(second);
  rt.DestroyImmediate(first);
  ASSERT_EQ(o.components().size(), 3u);
  EXPECT_EQ(o.components()[0].get(), &third);
  EXPECT_EQ(o.components()[1].get(), &fourth);
  EXPECT_EQ(o.components()[2].get(), &fifth);
  EXPECT_EQ(o.GetComponent<Big>(), nullptr);
  // With the first Host gone, the lookup returns the next one in the order of adding.
  EXPECT_EQ(o.GetComponent<Host>(), &fourth);
  // The memory of destroyed components is released in a frame, so this runs that step on the list
  // after its entries have moved.
  rt.Frame(kFrame);
}

}  // namespace
}  // namespace engine
