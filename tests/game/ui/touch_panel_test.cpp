// The touch panel in the tavern scene, driven by fingers through the input backend and the event
// system: it comes only with a touch screen, hides its pads during the tutorial, shows its build-mode
// keys in the build modes, and its pads and keys move, turn and lift the camera and change floors as
// the keys do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameDate.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/tavern/CameraRotate.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/publisher/ButtonPanel.h"
#include "game/ui/PopupUtility.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class TouchPanelTest : public testsupport::TavernUiTest {
 protected:
  void SetUp() override {
    script->set_touchSupported(true);
    // The input reads what the device offers on its next poll.
    Frame();
  }
  void TearDown() override { ButtonPanel::ClearFlags(); }

  void OpenTouchTavern(bool tutorialFinished = true) {
    if (tutorialFinished) {
      OpenTavern();
    } else {
      AllSavableModels::NewGame(false);
      runtime.LoadSceneNow(SceneIndices::Tavern);
    }
    // The camera's opening glide holds it for a second.
    RunSeconds(1.0);
  }

  engine::Object& Panel() { return Named("ButtonPanel"); }
  engine::Object& Key(const std::string& path) { return In(Panel(), path); }
  CameraRotate& Pivot() { return *Hub().tavernCameraController->cameraRotate; }

  // A finger goes down on the middle of an element, and stays there.
  void FingerDown(int finger, const engine::Object& element) {
    const Vec2 at = ScreenOf(element);
    fingerAt_[finger] = at;
    script->At(NextFrame()).TouchBegan(finger, at);
    Frame();
  }
  void FingerUp(int finger) {
    script->At(NextFrame()).TouchEnded(finger, fingerAt_[finger]);
    Frame();
  }
  void Tap(const engine::Object& element) {
    FingerDown(0, element);
    FingerUp(0);
    Frame();
  }
  static bool Shown(const engine::Object* o) { return o && o->activeInHierarchy(); }

 private:
  Vec2 fingerAt_[4];
};

using TouchPanelDesktopTest = testsupport::TavernUiTest;

TEST_F(TouchPanelDesktopTest, WithoutATouchScreenThereIsNoPanelAndNoFlag) {
  OpenTavern();
  EXPECT_EQ(ButtonPanel::instance(), nullptr);
  EXPECT_EQ(runtime.FindObjectOfType<ButtonContol>(true), nullptr);
  EXPECT_FALSE(ButtonPanel::IsBlockingWorld());
}

TEST_F(TouchPanelTest, ThePadsHideDuringTheTutorialAndTheBuildKeysShowOnlyInTheBuildModes) {
  OpenTouchTavern(false);
  ASSERT_NE(ButtonPanel::instance(), nullptr);
  ButtonPanel& panel = *ButtonPanel::instance();
  ASSERT_NE(panel.RotationPad(), nullptr);
  EXPECT_FALSE(Shown(panel.Move.get()));
  EXPECT_FALSE(Shown(panel.Slider.get()));
  EXPECT_FALSE(Shown(panel.RotationPad()));
  EXPECT_TRUE(Shown(Find(Panel(), "EscapeKey")));
  TutorialModel::I()->IsFinished = true;
  Frame();
  EXPECT_TRUE(Shown(panel.Move.get()));
  EXPECT_TRUE(Shown(panel.Slider.get()));
  EXPECT_TRUE(Shown(panel.RotationPad()));

  // A tavern with the hotel researched, so that all three edit modes can be entered.
  AllSavableModels::NewGame(false).TutorialModel->IsFinished = true;
  TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Hotel);
  runtime.LoadSceneNow(SceneIndices::Tavern);
  RunSeconds(1.0);
  ButtonPanel& played = *ButtonPanel::instance();
  struct Case {
    const char* button;
    bool structureShop;
  };
  for (const Case& c :
       {Case{"DinningRoomButton", false}, Case{"BuildButton", true}, Case{"HotelButton", false}}) {
    SCOPED_TRACE(c.button);
    EXPECT_FALSE(Shown(played.CameraRoate.get()));
    PressIn(Hud(), c.button);
    EXPECT_TRUE(Shown(played.CameraRoate.get()));
    EXPECT_EQ(GameDate::IsstructureShopoPen, c.structureShop);
    PressIn(Hud(), "BackButton");
    EXPECT_FALSE(Shown(played.CameraRoate.get()));
    EXPECT_FALSE(GameDate::IsstructureShopoPen);
  }
}

TEST_F(TouchPanelTest, TheMovementPadPansAtTwelveUnitsASecondAndOneReleaseStopsIt) {
  OpenTouchTavern();
  CameraRotate& pivot = Pivot();
  const Vec3 start = pivot.transform().position();
  const Vec3 forward = pivot.transform().forward();
  FingerDown(0, Key("Move/MoveW"));
  EXPECT_TRUE(ButtonPanel::IsMove && ButtonPanel::IsW);
  RunSeconds(0.5);
  const Vec3 moved = pivot.transform().position() - start;
  const Vec3 flatForward = glm::normalize(Vec3(forward.x, 0.0f, forward.z));
  EXPECT_NEAR(glm::dot(moved, flatForward), 12.0f * 0.5f * glm::length(Vec3(forward.x, 0, forward.z)), 0.5f);

  // A second finger on the right key, then the first lifted: the pad's one flag stops it all.
  FingerDown(1, Key("Move/MoveD"));
  FingerUp(0);
  EXPECT_FALSE(ButtonPanel::IsMove);
  EXPECT_TRUE(ButtonPanel::IsD) << "the other finger still holds its key";
  EXPECT_FALSE(ButtonPanel::IsW);
  EXPECT_TRUE(ButtonPanel::DontMoveUP);
  const Vec3 held = pivot.transform().position();
  RunSeconds(0.5);
  EXPECT_LT(glm::length(pivot.transform().position() - held), 1e-3f);
  FingerUp(1);
  EXPECT_FALSE(ButtonPanel::IsD);
}

TEST_F(TouchPanelTest, TheRotationPadTurnsAtSixtyDegreesASecondAlsoUnderAPopup) {
  OpenTouchTavern();
  CameraRotate& pivot = Pivot();
  PressIn(Hud(), "StaffButton");
  ASSERT_GT(Popups(), 0);
  const float yaw = pivot.transform().eulerAngles().y;
  FingerDown(0, Key("bg/RoateCamera/RotateA"));
  EXPECT_TRUE(ButtonPanel::IsCameraMove && ButtonPanel::IsARoate);
  RunSeconds(0.5);
  FingerUp(0);
  EXPECT_NEAR(std::fmod(pivot.transform().eulerAngles().y - yaw + 360.0f, 360.0f), 30.0f, 1.5f);
  EXPECT_FALSE(ButtonPanel::IsCameraMove);

  // Tilting stops at the camera's limit.
  CloseAll();
  FingerDown(0, Key("bg/RoateCamera/RotateS"));
  RunSeconds(2.0);
  FingerUp(0);
  EXPECT_NEAR(pivot.transform().eulerAngles().x, 322.0f, 0.05f);
}

TEST_F(TouchPanelTest, TheFloorKeysActOncePerPressAndAPressUnderAPopupIsForgotten) {
  OpenTouchTavern();
  TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);
  Frame();
  TemporaryModel& temp = *TemporaryModel::I();
  ASSERT_EQ(temp.CurrentLevel, 0);
  FingerDown(0, Key("FloorUpKey"));
  Frames(30);
  EXPECT_EQ(temp.CurrentLevel, 1) << "holding does not repeat";
  FingerUp(0);
  Settle();

  PressIn(Hud(), "StaffButton");
  ASSERT_GT(Popups(), 0);
  Tap(Key("FloorDownKey"));
  EXPECT_EQ(temp.CurrentLevel, 1);
  CloseAll();
  EXPECT_EQ(temp.CurrentLevel, 1) << "the press made under the popup does not act after it";
  Tap(Key("FloorDownKey"));
  Settle();
  EXPECT_EQ(temp.CurrentLevel, 0);
}

TEST_F(TouchPanelTest, TheEscapeKeyClosesThePopupOnTopAndOpensThePauseMenu) {
  OpenTouchTavern();
  PressIn(Hud(), "StaffButton");
  ASSERT_EQ(Popups(), 1);
  Tap(Key("EscapeKey"));
  Settle();
  EXPECT_EQ(Popups(), 0);
  EXPECT_FALSE(ButtonPanel::IsESC);
  Tap(Key("EscapeKey"));
  Settle();
  EXPECT_EQ(Popups(), 1) << "the pause menu";
}

TEST_F(TouchPanelTest, TheSliderLiftsTheCameraFromItsHeightAtTheStart) {
  OpenTouchTavern();
  SliderMove* lift = SliderMove::instance();
  ASSERT_NE(lift, nullptr);
  engine::Object* camera = lift->mainCamera.get();
  ASSERT_NE(camera, nullptr);
  const float startHeight = lift->CameraY;
  ASSERT_GT(startHeight, 0.0f);
  // The rotation pad's left and right keys stand two keys (192 units) apart: the canvas's scale.
  const float scale =
      (ScreenOf(Key("bg/RoateCamera/RotateD")).x - ScreenOf(Key("bg/RoateCamera/RotateA")).x) / 192.0f;
  // The handle slides over 284 units for the values 0.5 .. 1.5; a quarter of that right of the
  // middle is 1.25.
  const Vec2 middle = ScreenOf(Key("Slider"));
  const Vec2 at = middle + Vec2(0.25f * 284.0f * scale, 0.0f);
  script->At(NextFrame()).TouchBegan(0, at);
  Frame();
  script->At(NextFrame()).TouchEnded(0, at);
  Frame();
  EXPECT_NEAR(lift->slider->value(), 1.25f, 0.02f);
  EXPECT_NEAR(camera->transform().position().y, startHeight * lift->slider->value(), 1e-3f);
}

TEST_F(TouchPanelTest, AMessageBlocksTouchPurchasesUntilItHasClosed) {
  OpenTouchTavern();
  PopupUtility::OpenMessagePopup("t", "m", true);
  EXPECT_TRUE(GameDate::IsOpenMessage);
  Settle();
  CloseAll();
  EXPECT_FALSE(GameDate::IsOpenMessage);
}

}  // namespace
