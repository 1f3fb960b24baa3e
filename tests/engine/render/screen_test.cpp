/*
 * Checks that Screen keeps its size, mode and refresh rate, and that it raises the right event for
 * each change. Changes come from two sides: the game calls SetResolution or set_fullScreen, which
 * asks the backend for a mode, while the window reports its size through OnWindowResized, which
 * must not ask for anything back. The last test is about the null backend and where its render
 * hook falls within a frame.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

using Resolution = Screen::Resolution;

// Counts how often each of the screen's events fired.
class ScreenTest : public ::testing::Test {
 protected:
  // The order of these members matters: the screen is built before the subscriptions to it and
  // outlives them, and the counters are set before a handler could touch them.
  Screen screen;
  int sized = 0;
  int requested = 0;
  Subscription a = screen.sizeChanged().Subscribe([this] { ++sized; });
  Subscription b = screen.modeRequested().Subscribe([this] { ++requested; });
};

TEST_F(ScreenTest, StartsAsAWindowedFullHdLandscapeDisplay) {
  EXPECT_EQ(screen.width(), 1920);
  EXPECT_EQ(screen.height(), 1080);
  EXPECT_FALSE(screen.fullScreen());
  EXPECT_EQ(screen.currentResolution(), (Resolution{1920, 1080, 60}));
  EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_GT(screen.dpi(), 0);
  EXPECT_EQ(screen.resolutions(),
            (std::vector<Resolution>{{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}}));
}

TEST_F(ScreenTest, SetResolutionAppliesAtOnceAndTellsWhatChanged) {
  struct Case {
    const char* name;
    int w, h;
    bool full;
    int rate;
    Resolution after;
    bool fullAfter;
    int sized, requested;  // events raised by this call
  };
  // The rows run in order on one screen, so each starts from what the row before left. That is how
  // 144 is still there when a later row passes rate 0. A refused size leaves the mode alone as
  // well: the zero row asks for full screen and the screen stays windowed.
  const Case cases[] = {
      {"new size", 1280, 720, false, 0, {1280, 720, 60}, false, 1, 1},
      {"same again", 1280, 720, false, 0, {1280, 720, 60}, false, 0, 0},
      {"full screen only", 1280, 720, true, 0, {1280, 720, 60}, true, 0, 1},
      {"refresh rate only", 1280, 720, true, 144, {1280, 720, 144}, true, 0, 1},
      {"rate 0 keeps the rate", 1600, 900, false, 0, {1600, 900, 144}, false, 1, 1},
      {"zero size refused", 0, 0, true, 60, {1600, 900, 144}, false, 0, 0},
      {"negative size refused", -1920, 1080, false, 0, {1600, 900, 144}, false, 0, 0},
      {"any window size", 1001, 333, false, 60, {1001, 333, 60}, false, 1, 1},
  };
  LogCapture log;
  for (const Case& c : cases) {
    // Cleared for each row, so the counts belong to that one call.
    sized = requested = 0;
    screen.SetResolution(c.w, c.h, c.full, c.rate);
    EXPECT_EQ(screen.currentResolution(), c.after) << c.name;
    EXPECT_EQ(screen.width(), c.after.width) << c.name;
    EXPECT_EQ(screen.height(), c.after.height) << c.name;
    EXPECT_EQ(screen.fullScreen(), c.fullAfter) << c.name;
    EXPECT_EQ(sized, c.sized) << c.name;
    EXPECT_EQ(requested, c.requested) << c.name;
  }
  // One warning for each refused row, and none for a call that changes nothing.
  EXPECT_EQ(log.Count(LogType::Warning), 2u);
}

TEST_F(ScreenTest, HandlersReadTheNewSize) {
  std::vector<int> widths;
  Subscription s = screen.sizeChanged().Subscribe([&] { widths.push_back(screen.width()); });
  screen.SetResolution(1280, 720, true);
  screen.OnWindowResized(800, 600);
  EXPECT_EQ(widths, (std::vector<int>{1280, 800}));
}

TEST_F(ScreenTest, TheWindowReportingItsSizeRequestsNothing) {
  // Of three reports just the first counts: the second repeats the size and the third has no
  // width.
  screen.OnWindowResized(1000, 700);
  screen.OnWindowResized(1000, 700);
  screen.OnWindowResized(0, 700);
  EXPECT_EQ(sized, 1);
  EXPECT_EQ(requested, 0) << "the backend is not asked to do what it just did";
  EXPECT_EQ(screen.currentResolution(), (Resolution{1000, 700, 60}));
  screen.set_fullScreen(true);
  screen.set_fullScreen(true);
  EXPECT_EQ(requested, 1);
  EXPECT_EQ(sized, 1);
}

TEST_F(ScreenTest, OfferedModesAreSortedWithoutDuplicates) {
  // Sorted by width, then height, then rate, so 1920 x 1080 at 30 comes before the same size at
  // 60. Equal entries are dropped only if all three numbers match.
  screen.SetAvailableResolutions({{1920, 1080, 60}, {800, 600, 60}, {1920, 1080, 30}, {800, 600, 60}});
  EXPECT_EQ(screen.resolutions(),
            (std::vector<Resolution>{{800, 600, 60}, {1920, 1080, 30}, {1920, 1080, 60}}));
}

// Counts its LateUpdates.
class LateWriter : public Component {
 public:
  int value = 0;

 protected:
  void LateUpdate() override { ++value; }
};

TEST(NullRenderBackend, CountsFramesAndRunsItsHookAfterLateUpdate) {
  Runtime rt;
  auto& writer = rt.CreateObject("w").AddComponent<LateWriter>();
  auto owned = std::make_unique<NullRenderBackend>();
  // Taken before the move, as the runtime owns the backend afterwards.
  NullRenderBackend& renderer = *owned;
  rt.SetRenderBackend(std::move(owned));
  std::vector<int> seen;
  renderer.SetOnRender([&](Runtime& r) {
    EXPECT_EQ(&r, &rt);
    seen.push_back(writer.value);
  });
  for (int i = 0; i < 3; ++i)
    rt.Frame(1.0 / 60);
  EXPECT_EQ(renderer.frames(), 3);
  // The hook reads 1 in the first frame because LateUpdate has already run; a hook called before
  // it would have seen 0, 1, 2.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace engine
