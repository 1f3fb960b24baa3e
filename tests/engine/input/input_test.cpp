/*
 * Feeds scripted events through a runtime and checks what Input reports in each frame.
 * ScriptedInput keeps events under frame numbers; each Frame call polls it, and Input turns the
 * delivered events into key, pointer, text and touch state. Edges, scrolling and typed text last
 * for one frame, while held keys and the pointer position carry over. Events have to be scripted
 * before their frame is polled. The last tests cover the script itself: its clock, queued events
 * and late delivery.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A runtime whose input comes from a script that follows the runtime's frame count.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    auto owned = std::make_unique<ScriptedInput>(rt.time());
    // Taken before the move below, which leaves owned empty.
    script = owned.get();
    rt.SetInputBackend(std::move(owned));
  }
  // Returns the runtime's own Input, which is updated in place: a reference kept from one Step
  // shows the newest frame after the next.
  const Input& Step() {
    rt.Frame(kFrame);
    return rt.input();
  }

  Runtime rt;
  ScriptedInput* script;  // owned by rt
};

// "DHU" per frame: went down, held, came up; '.' where false.
std::string KeyState(const Input& in, KeyCode key) {
  return {in.GetKeyDown(key) ? 'D' : '.', in.GetKey(key) ? 'H' : '.', in.GetKeyUp(key) ? 'U' : '.'};
}

TEST_F(InputTest, KeyEdgesAndHeldStateAcrossFrames) {
  struct Case {
    const char* name;
    std::function<void(ScriptedInput&)> write;
    std::vector<std::string> frames;  // frames 1, 2, ...
  };
  const KeyCode k = KeyCode::W;
  const Case cases[] = {
      {"press, hold, release",
       [&](ScriptedInput& s) {
         s.At(1).KeyDown(k);
         // Frame 2 has no events, so the key reads as held there without an edge.
         s.At(3).KeyUp(k);
       },
       {"DH.", ".H.", "..U", "..."}},
      {"pressed and released within one frame",
       [&](ScriptedInput& s) { s.At(2).Tap(k); },
       {"...", "DHU", "...", "..."}},
      {"Hold covers both ends",
       [&](ScriptedInput& s) { s.Hold(k, 2, 3); },
       {"...", "DH.", ".H.", "..U", "..."}},
      {"released and pressed again within one frame",
       [&](ScriptedInput& s) {
         s.At(1).KeyDown(k);
         // The key ends the frame down, so both edges and the held state are true at once.
         s.At(2).KeyUp(k).KeyDown(k);
       },
       {"DH.", "DHU", ".H."}},
      {"down, up, down within one frame stays held",
       [&](ScriptedInput& s) { s.At(1).KeyDown(k).KeyUp(k).KeyDown(k); },
       {"DHU", ".H."}},
      {"auto-repeat and repeated downs make no new edge",
       [&](ScriptedInput& s) {
         s.At(1).KeyDown(k);
         // Neither a repeat nor a second down without an up between them counts as a press,
         // because the key is already held.
         s.At(2).KeyRepeat(k).KeyDown(k);
         s.At(3).KeyUp(k);
       },
       {"DH.", ".H.", "..U"}},
      {"an up never seen going down is ignored", [&](ScriptedInput& s) { s.At(1).KeyUp(k); }, {"...", "..."}},
      {"losing focus releases held keys",
       [&](ScriptedInput& s) {
         s.At(1).KeyDown(k);
         // Gives the up edge in this frame; the real release in frame 3 then finds the key already
         // up and adds no second edge.
         s.At(2).FocusLost();
         s.At(3).KeyUp(k);
       },
       {"DH.", "..U", "..."}},
  };
  for (const Case& c : cases) {
    // A fresh runtime for each case, so frame numbers start at 1 again and no key stays held from
    // the case before.
    Runtime runtime;
    auto owned = std::make_unique<ScriptedInput>(runtime.time());
    // Written before the first frame runs, since a frame already polled can no longer be scripted.
    c.write(*owned);
    runtime.SetInputBackend(std::move(owned));
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      runtime.Frame(kFrame);
      EXPECT_EQ(KeyState(runtime.input(), k), c.frames[f]) << c.name << ", frame " << f + 1;
    }
  }
}

TEST_F(InputTest, KeysAreIndependentAndNoneNeverReads) {
  script->At(1).KeyDown(KeyCode::LeftShift).KeyDown(KeyCode::A);
  script->At(2).KeyUp(KeyCode::A);
  const Input& in = Step();
  EXPECT_TRUE(in.GetKey(KeyCode::LeftShift));
  EXPECT_TRUE(in.GetKeyDown(KeyCode::A));
  EXPECT_FALSE(in.GetKey(KeyCode::RightShift));
  EXPECT_FALSE(in.GetKey(KeyCode::None));
  Step();
  EXPECT_TRUE(in.GetKey(KeyCode::LeftShift));
  EXPECT_TRUE(in.GetKeyUp(KeyCode::A));
  EXPECT_FALSE(in.GetKeyUp(KeyCode::LeftShift));
}

TEST_F(InputTest, MouseButtonsAndPosition) {
  script->At(1).MouseMove({100, 50}).MouseDown(0).MouseDown(2);
  script->At(2).MouseMove({-5, 2000}).MouseUp(0);
  // Click moves the pointer and presses and releases the button, all within frame 3.
  script->At(3).Click(1, {7, 8}).MouseUp(2);

  const Input& in = Step();
  EXPECT_EQ(in.mousePosition(), Vec3(100, 50, 0));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButtonDown(2));
  EXPECT_FALSE(in.GetMouseButton(1));
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Mouse0)) << "buttons are keys too";
  EXPECT_TRUE(in.anyKeyDown());

  Step();
  EXPECT_EQ(in.mousePosition(), Vec3(-5, 2000, 0)) << "positions outside the window pass through";
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_FALSE(in.GetMouseButtonDown(2));
  EXPECT_TRUE(in.GetMouseButton(2));

  Step();
  EXPECT_EQ(in.mousePosition(), Vec3(7, 8, 0));
  EXPECT_TRUE(in.GetMouseButtonDown(1));
  EXPECT_TRUE(in.GetMouseButtonUp(1));
  EXPECT_TRUE(in.GetMouseButtonUp(2));

  Step();
  EXPECT_EQ(in.mousePosition(), Vec3(7, 8, 0)) << "the pointer stays where it was last seen";
  EXPECT_FALSE(in.anyKey());
  // Button numbers out of range read as not pressed; they do not throw as GetTouch does.
  for (int b : {-1, 7, 100}) {
    EXPECT_FALSE(in.GetMouseButton(b));
    EXPECT_FALSE(in.GetMouseButtonDown(b));
  }
}

TEST_F(InputTest, AnyKeyCoversKeysAndButtons) {
  script->At(1).MouseDown(1);
  // One key goes up and another goes down in the same frame, which must still count as a new
  // press.
  script->At(3).MouseUp(1).KeyDown(KeyCode::F5);
  const Input& in = Step();
  EXPECT_TRUE(in.anyKeyDown());
  EXPECT_TRUE(in.anyKey());
  Step();
  EXPECT_FALSE(in.anyKeyDown());
  EXPECT_TRUE(in.anyKey());
  Step();
  EXPECT_TRUE(in.anyKeyDown());
  Step();
  EXPECT_FALSE(in.anyKeyDown());
  // F5 was never released, so it is still held in frame 4.
  EXPECT_TRUE(in.anyKey());
}

TEST_F(InputTest, ScrollAddsUpWithinAFrameOnly) {
  // Each axis adds up by itself: y is 1 + 0.5 and x is -2. A plain number scrolls along y.
  script->At(1).Scroll(1).Scroll(0.5f).Scroll(Vec2(-2, 0));
  EXPECT_EQ(Step().mouseScrollDelta(), Vec2(-2, 1.5f));
  EXPECT_EQ(Step().mouseScrollDelta(), Vec2(0, 0));
}

TEST_F(InputTest, TypedTextInOrderForOneFrame) {
  // A Backspace press adds its character to the text at the point where it came between the typed
  // pieces; its release adds nothing. The escaped bytes are one UTF-8 character and must come
  // through whole.
  script->At(1).Text("ab").KeyDown(KeyCode::Backspace).Text("\xC3\xA7").KeyUp(KeyCode::Backspace);
  // A repeat adds a character although it makes no key edge. Both enter keys give a newline.
  script->At(3)
      .KeyRepeat(KeyCode::Backspace)
      .KeyDown(KeyCode::Return)
      .KeyDown(KeyCode::KeypadEnter)
      .Text("x");
  EXPECT_EQ(Step().inputString(), "ab\b\xC3\xA7");
  EXPECT_EQ(Step().inputString(), "");
  EXPECT_EQ(Step().inputString(), "\b\n\nx");
}

TEST_F(InputTest, ResetInputAxesSwallowsWhatIsHeldUntilPressedAgain) {
  script->At(1).KeyDown(KeyCode::W).MouseDown(0).Scroll(1).Text("a");
  script->At(3).KeyUp(KeyCode::W);
  script->At(4).KeyDown(KeyCode::W);
  Step();
  // Clears what frame 1 reported and also marks the held keys, so that W, still down in the
  // script, does not read as held in frame 2.
  rt.input().ResetInputAxes();
  const Input& in = rt.input();
  EXPECT_EQ(KeyState(in, KeyCode::W), "...");
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_EQ(in.mouseScrollDelta(), Vec2(0, 0));
  EXPECT_EQ(in.inputString(), "");
  EXPECT_EQ(KeyState(Step(), KeyCode::W), "...");
  EXPECT_EQ(KeyState(Step(), KeyCode::W), "...") << "the release of a swallowed key is no edge";
  // Only a new press after the release makes the key count again.
  EXPECT_EQ(KeyState(Step(), KeyCode::W), "DH.");
}

// "<finger>:<phase>@x,y" per touch, in order.
std::string Touches(const Input& in) {
  // Indexed by the numeric value of the phase, so the names must stay in the order of the
  // TouchPhase enumerators.
  static const char* kPhase[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  std::string out;
  for (const Touch& t : in.touches()) {
    if (!out.empty()) out += ' ';
    // The casts drop fractions, so the expected strings suit whole coordinates only.
    out += std::to_string(t.fingerId) + ":" + kPhase[static_cast<int>(t.phase)] + "@" +
           std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y));
  }
  return out;
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
  struct Case {
    const char* name;
    std::function<void(ScriptedInput&)> write;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {"began, stationary, moved, ended, gone",
       [](ScriptedInput& s) {
         s.At(1).TouchBegan(3, {10, 10});
         s.At(3).TouchMoved(3, {15, 12});
         // An explicit stationary event gives the same result as frame 4, where the finger sends
         // nothing.
         s.At(5).TouchStationary(3, {15, 12});
         // The end brings its own last position, and the touch stays listed for this one frame
         // before it goes.
         s.At(6).TouchEnded(3, {16, 12});
       },
       {"3:Began@10,10", "3:Stationary@10,10", "3:Moved@15,12", "3:Stationary@15,12", "3:Stationary@15,12",
        "3:Ended@16,12", ""}},
      {"cancelled, then gone",
       [](ScriptedInput& s) {
         s.At(1).TouchBegan(0, {1, 1});
         s.At(2).TouchCanceled(0, {2, 2});
       },
       {"0:Began@1,1", "0:Canceled@2,2", ""}},
      {"a tap within one frame shows Began, then Ended",
       [](ScriptedInput& s) {
         // Began takes in the move and shows (6, 6), while the end waits for frame 2; reported
         // together, one of the two phases would be lost.
         s.At(1).TouchBegan(0, {5, 5}).TouchMoved(0, {6, 6}).TouchEnded(0, {7, 7});
       },
       {"0:Began@6,6", "0:Ended@7,7", ""}},
      {"lifted and put down again within one frame",
       [](ScriptedInput& s) {
         s.At(1).TouchBegan(0, {5, 5});
         // One finger cannot show two phases in a frame, so frame 2 reports the end and the new
         // touch waits for frame 3.
         s.At(2).TouchEnded(0, {5, 5}).TouchBegan(0, {50, 50});
         s.At(3).TouchMoved(0, {51, 50});
       },
       // The late Began takes in the move of its frame: position right, one edge each.
       {"0:Began@5,5", "0:Ended@5,5", "0:Began@51,50", "0:Stationary@51,50"}},
      {"fingers keep their order and leave independently",
       [](ScriptedInput& s) {
         s.At(1).TouchBegan(7, {1, 1});
         // Finger 2 is listed after finger 7: the order is that of arrival, not of the ids.
         s.At(2).TouchBegan(2, {2, 2});
         s.At(3).TouchEnded(7, {1, 1});
       },
       {"7:Began@1,1", "7:Stationary@1,1 2:Began@2,2", "7:Ended@1,1 2:Stationary@2,2", "2:Stationary@2,2"}},
      {"an end for a finger never seen is ignored",
       [](ScriptedInput& s) {
         s.At(1).TouchEnded(4, {1, 1});
       },
       {""}},
      {"losing focus cancels every touch",
       [](ScriptedInput& s) {
         s.At(1).TouchBegan(0, {1, 1});
         // Finger 0 is cancelled at once, but finger 1 has only just begun, so it shows Began now
         // and Canceled in the next frame.
         s.At(2).TouchBegan(1, {2, 2}).FocusLost();
       },
       {"0:Began@1,1", "0:Canceled@1,1 1:Began@2,2", "1:Canceled@2,2", ""}},
  };
  for (const Case& c : cases) {
    Runtime runtime;
    auto owned = std::make_unique<ScriptedInput>(runtime.time());
    c.write(*owned);
    runtime.SetInputBackend(std::move(owned));
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      runtime.Frame(kFrame);
      EXPECT_EQ(Touches(runtime.input()), c.frames[f]) << c.name << ", frame " << f + 1;
      EXPECT_EQ(runtime.input().touchCount(), static_cast<int>(runtime.input().touches().size()));
    }
  }
}

TEST_F(InputTest, TouchDeltaIsTheMovementOfThisFrame) {
  script->At(1).TouchBegan(0, {10, 10}).TouchMoved(0, {12, 10});
  // The delta runs from where the last frame ended to where this one ends: (20, 20) - (12, 10) =
  // (8, 10). The point in between does not matter.
  script->At(2).TouchMoved(0, {15, 12}).TouchMoved(0, {20, 20});
  const Input& in = Step();
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0, 0)) << "a finger that just touched has not moved";
  Step();
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(8, 10));
  Step();
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0, 0));
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, GetTouchBeyondTheCountThrows) {
  // Without touches even index 0 is past the end.
  EXPECT_THROW(Step().GetTouch(0), std::out_of_range);
  script->At(2).TouchBegan(0, {1, 1});
  const Input& in = Step();
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_THROW(in.GetTouch(1), std::out_of_range);
  EXPECT_THROW(in.GetTouch(-1), std::out_of_range);
}

TEST_F(InputTest, DeviceCapabilitiesComeFromTheBackend) {
  EXPECT_TRUE(rt.input().mousePresent());
  EXPECT_FALSE(rt.input().touchSupported());
  script->set_mousePresent(false);
  script->set_touchSupported(true);
  Step();
  EXPECT_FALSE(rt.input().mousePresent());
  EXPECT_TRUE(rt.input().touchSupported());
}

// Notes the frames in which its Update saw Space go down.
class SpaceWatcher : public Component {
 public:
  std::vector<std::int64_t> frames;

 protected:
  void Update() override {
    // Input is polled before Update runs, so the frame noted here is the one in which the event
    // was delivered.
    if (runtime().input().GetKeyDown(KeyCode::Space)) frames.push_back(time().frameCount());
  }
};

TEST(ScriptedInput, FramesAreTheRuntimesFrameCountEvenWhenInstalledLate) {
  Runtime rt;
  auto& watcher = rt.CreateObject("watcher").AddComponent<SpaceWatcher>();
  // Lets the runtime get ahead of the script, so that frame 5 in the script can be told apart from
  // its fifth poll.
  for (int i = 0; i < 3; ++i)
    rt.Frame(kFrame);
  auto owned = std::make_unique<ScriptedInput>(rt.time());
  ScriptedInput& script = *owned;
  rt.SetInputBackend(std::move(owned));
  script.At(5).Tap(KeyCode::Space);
  script.At(7).Tap(KeyCode::Space);
  for (int i = 0; i < 6; ++i)
    rt.Frame(kFrame);
  EXPECT_EQ(watcher.frames, (std::vector<std::int64_t>{5, 7}));
  // Three frames before the backend was installed and six after it.
  EXPECT_EQ(script.lastPolledFrame(), 9);
  EXPECT_EQ(script.pendingEvents(), 0u);
}

TEST(ScriptedInput, WithoutAClockItCountsItsOwnPolls) {
  Runtime rt;
  auto& watcher = rt.CreateObject("watcher").AddComponent<SpaceWatcher>();
  // Without a clock the first poll is frame 1. Installed before the first frame, the script's
  // count and the runtime's agree here.
  auto owned = std::make_unique<ScriptedInput>();
  owned->At(2).Tap(KeyCode::Space);
  rt.SetInputBackend(std::move(owned));
  for (int i = 0; i < 3; ++i)
    rt.Frame(kFrame);
  EXPECT_EQ(watcher.frames, (std::vector<std::int64_t>{2}));
}

TEST_F(InputTest, ScriptingAPastFrameIsRefused) {
  Step();
  Step();
  // Frame 2 has just been polled, so 3 is the earliest frame that can still be scripted.
  EXPECT_THROW(script->At(2), std::logic_error);
  EXPECT_THROW(script->Hold(KeyCode::W, 1, 4), std::logic_error);
  // A hold that ends before it starts is a bad argument whatever the current frame.
  // std::invalid_argument is itself a std::logic_error, so this check is the narrower one.
  EXPECT_THROW(script->Hold(KeyCode::W, 5, 4), std::invalid_argument);
  EXPECT_NO_THROW(script->At(3).Tap(KeyCode::W));
  EXPECT_EQ(KeyState(Step(), KeyCode::W), "DHU");
}

TEST_F(InputTest, QueuedEventsArriveNextFrameAfterThatFramesScript) {
  Step();
  script->At(2).Text("a");
  // Queued events have no frame number; they go out with the next poll, after the events scripted
  // for it, which gives "ab".
  script->Queue(InputEvent::Text("b")).Queue(InputEvent::KeyDown(KeyCode::Escape));
  EXPECT_EQ(script->pendingEvents(), 3u);
  const Input& in = Step();
  EXPECT_EQ(in.inputString(), "ab");
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Step().inputString(), "");
}

TEST(ScriptedInput, EventsForAFrameAlreadyPastArriveLateWithAWarning) {
  Runtime rt;
  for (int i = 0; i < 4; ++i)
    rt.Frame(kFrame);
  auto owned = std::make_unique<ScriptedInput>(rt.time());
  // Accepted although the clock already stands at 4, since this script has not been polled yet.
  owned->At(2).Tap(KeyCode::Return);
  rt.SetInputBackend(std::move(owned));
  LogCapture log;
  rt.Frame(kFrame);
  // The press is not dropped: it arrives with the first poll, in frame 5, and the log names both
  // frames.
  EXPECT_TRUE(rt.input().GetKeyDown(KeyCode::Return));
  EXPECT_TRUE(log.Contains("frame 2 delivered late, in frame 5"));
}

}  // namespace
}  // namespace engine
