/*
 * Drives the drag button with a scripted mouse and no window, then reads its static state and
 * pointer queries. A test queues input for the coming frame, runs that frame and checks the
 * result, so script call, Frame and expectation must stay in that order. Every test builds its own
 * runtime and HUD, while the UiContext behind them is one static object shared by them all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiContext.h"
#include "game/building/DragAreaButton.h"
#include "tests/support/GameTestServices.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using engine::Vec2;

// The static local runs its lambda once, on the first call, so later changes to the variable have
// no effect. A variable that is set but empty also falls back to the relative folder "data".
engine::UiContext& Interface() {
  static engine::UiContext context([] {
    const char* data = std::getenv("BRIMWOLD_TEST_DATA");
    return std::filesystem::path(data && *data ? data : "data");
  }());
  return context;
}

// The HUD's canvas: the drag area over the whole screen, a panel at (100, 100) of 200 x 100 and a seat
// icon at (500, 500) of 40 x 40 above it.
class DragArea : public ::testing::Test, public testsupport::FrameStepper {
 protected:
  // The base is built before the member rt, so its constructor can only bind this reference, not
  // use the runtime.
  DragArea() : FrameStepper(rt) {}

  testsupport::GameTestServices services;
  engine::Runtime rt;
  engine::ScriptedInput* script = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;
  DragAreaButton* button = nullptr;

  // The raw script pointer is taken before the move hands ownership to the runtime. The canvas
  // must exist before Box, which parents each box to it.
  void SetUp() override {
    auto owned = std::make_unique<engine::ScriptedInput>(rt.time());
    script = owned.get();
    rt.SetInputBackend(std::move(owned));
    canvas = &rt.CreateObject("Canvas").AddComponent<engine::Canvas>(Interface());
    canvas->Refresh();
    events = &rt.CreateObject("EventSystem").AddComponent<engine::EventSystem>(Interface());
    engine::Object& area = Box("DragArea", {0, 0}, {1920, 1080});
    area.set_tag("DragArea");
    button = &area.AddComponent<DragAreaButton>();
    Box("Panel", {100, 100}, {200, 100});
    Box("SeatIcon", {500, 500}, {40, 40}).set_tag("SeatIcon");
  }
  // With both anchors and the pivot at (0, 0), the position is the box's corner and sizeDelta its
  // full size. The panel thus spans 100 to 300 by 100 to 200, which is why (150, 150) hits it.
  engine::Object& Box(const std::string& name, Vec2 at, Vec2 size) {
    engine::Object& o = rt.CreateObject(name, &canvas->object());
    o.AddComponent<engine::RectTransform>();
    auto& image = o.AddComponent<engine::Image>();
    auto& rect = image.rectTransform();
    rect.SetAnchors(Vec2(0, 0), Vec2(0, 0));
    rect.set_pivot(Vec2(0, 0));
    rect.set_anchoredPosition(at);
    rect.set_sizeDelta(size);
    return o;
  }
};

TEST_F(DragArea, APressOnThePlayAreaDragsUntilAFrameAfterItsRelease) {
  script->At(NextFrame()).MouseMove({960, 540}).MouseDown(0);
  Frame();
  EXPECT_TRUE(DragAreaButton::AllowDrag);
  script->At(NextFrame()).MouseUp(0);
  Frame();
  EXPECT_TRUE(DragAreaButton::AllowDrag) << "the release frame still drags";
  // Nothing is scripted for this frame: the flag drops merely because a frame passes after the
  // release.
  Frame();
  EXPECT_FALSE(DragAreaButton::AllowDrag);

  script->At(NextFrame()).MouseMove({150, 150}).MouseDown(0);
  Frame();
  EXPECT_FALSE(DragAreaButton::AllowDrag) << "a press on the interface is no drag";
  script->At(NextFrame()).MouseUp(0);
  Frame();
}

TEST_F(DragArea, APressAgainWithinTheFrameKeepsTheDrag) {
  script->At(NextFrame()).MouseMove({960, 540}).MouseDown(0);
  Frame();
  script->At(NextFrame()).MouseUp(0);
  Frame();
  // This press lands in the very frame in which the first test sees the flag fall.
  script->At(NextFrame()).MouseDown(0);
  Frame();
  EXPECT_TRUE(DragAreaButton::AllowDrag);
}

TEST_F(DragArea, ThePointerOverTheInterfaceAndOutsideTheScreen) {
  struct Case {
    Vec2 position;
    bool overInterface;
    bool outside;
  };
  const Case cases[] = {
      {{960, 540}, false, false},  // only the drag area
      {{510, 510}, false, false},  // a seat icon of build mode does not count
      {{150, 150}, true, false},   // a panel
      {{-1, 5}, false, true},       {{1921, 5}, false, true},
      {{1920, 1080}, false, false}, {{5, 1081}, false, true},
  };
  // The screen's edges count as inside: (1920, 1080) is still in the game, while 1921 or 1081 is
  // out.
  for (const Case& c : cases) {
    script->At(NextFrame()).MouseMove(c.position);
    Frame();
    EXPECT_EQ(DragAreaButton::IsPointerOverUIObject(*events), c.overInterface)
        << c.position.x << ", " << c.position.y;
    EXPECT_EQ(DragAreaButton::IsCursorOutsideTheGame(rt), c.outside) << c.position.x << ", " << c.position.y;
  }
  using Tags = std::vector<std::string_view>;
  // Repeats of the two ignored tags change nothing, but a single other tag makes the answer true.
  EXPECT_FALSE(DragAreaButton::IsPointerOverUIObject(Tags{"SeatIcon", "DragArea", "SeatIcon"}));
  EXPECT_TRUE(DragAreaButton::IsPointerOverUIObject(Tags{"DragArea", "Untagged"}));
}

}  // namespace
