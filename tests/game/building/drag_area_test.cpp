#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "game/building/DragAreaButton.h"
#include "tests/support/GameTestServices.h"

namespace {

class DragArea : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
  engine::Runtime rt;
  engine::ScriptedInput* script = nullptr;
  DragAreaButton* button = nullptr;

  void SetUp() override {
    auto owned = std::make_unique<engine::ScriptedInput>(rt.time());
    script = owned.get();
    rt.SetInputBackend(std::move(owned));
    button = &rt.CreateObject("DragArea").AddComponent<DragAreaButton>();
  }
  void Frame() { rt.Frame(1.0 / 60.0); }
};

TEST_F(DragArea, ADragLastsOneFrameBeyondTheRelease) {
  script->At(1).MouseDown(0);
  Frame();
  EXPECT_FALSE(DragAreaButton::AllowDrag);
  button->OnPointerDown();
  EXPECT_TRUE(DragAreaButton::AllowDrag);
  script->At(2).MouseUp(0);
  Frame();
  button->OnPointerUp();
  EXPECT_TRUE(DragAreaButton::AllowDrag) << "the release frame still drags";
  Frame();
  EXPECT_FALSE(DragAreaButton::AllowDrag);
}

TEST_F(DragArea, APressAgainWithinTheFrameKeepsTheDrag) {
  script->At(1).MouseDown(0);
  Frame();
  button->OnPointerDown();
  script->At(2).MouseUp(0);
  Frame();
  button->OnPointerUp();
  script->At(3).MouseDown(0);
  Frame();
  EXPECT_TRUE(DragAreaButton::AllowDrag);
}

TEST_F(DragArea, ThePointerOutsideTheScreenAndOverTheInterface) {
  struct Case {
    engine::Vec2 position;
    bool outside;
  };
  int frame = 1;
  for (const Case c : {Case{{100, 100}, false}, Case{{-1, 5}, true}, Case{{1921, 5}, true},
                       Case{{1920, 1080}, false}, Case{{5, 1081}, true}}) {
    script->At(frame++).MouseMove(c.position);
    Frame();
    EXPECT_EQ(DragAreaButton::IsCursorOutsideTheGame(rt), c.outside) << c.position.x << ", " << c.position.y;
  }

  using Tags = std::vector<std::string_view>;
  EXPECT_FALSE(DragAreaButton::IsPointerOverUIObject(Tags{"DragArea"}));
  EXPECT_FALSE(DragAreaButton::IsPointerOverUIObject(Tags{"SeatIcon", "DragArea", "SeatIcon"}))
      << "seat icons of build mode do not count";
  EXPECT_TRUE(DragAreaButton::IsPointerOverUIObject(Tags{"DragArea", "Untagged"})) << "any other element";
  EXPECT_FALSE(DragAreaButton::IsPointerOverUIObject(Tags{}));
}

}  // namespace
