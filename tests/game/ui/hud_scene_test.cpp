// The HUD over a scene that is nothing but its face: what the player's clicks on the HUD ask of the
// tavern scene, and how the HUD hands itself to it. The scene's side is tested with the tavern scene.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/ui/HudBuilder.h"
#include "game/ui/IHudScene.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/TavernSceneShell.h"
#include "game/ui/UiController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// Writes down every call; mode changes arrive at once, and the floor buttons move the shown floor as
// the hub does. Like the hub, it drives the HUD once it is handed it.
class FakeHudScene : public engine::Component, public IHudScene {
 public:
  std::vector<std::string> calls;
  CameraMode mode = CameraMode::Normal;
  UiController* hud = nullptr;
  ITavernSceneShell* shell = nullptr;

  CameraMode ActiveMode() const override { return mode; }
  bool IsCameraTransitionRunning() const override { return false; }
  bool IsMovingPropShown() const override { return false; }
  bool IsTextFieldFocused() const override { return false; }
  void ChangeMode(CameraMode to, BarController*, std::function<void()> onArrived) override {
    calls.push_back("ChangeMode(" + engine::EnumName(to) + ")");
    mode = to;
    if (onArrived) onArrived();
  }
  void FloorUpClicked() override {
    calls.push_back("FloorUp");
    ++TemporaryModel::I()->CurrentLevel;
  }
  void FloorDownClicked() override {
    calls.push_back("FloorDown");
    --TemporaryModel::I()->CurrentLevel;
  }
  void OpenPropShop() override { calls.push_back("OpenPropShop"); }
  void OpenBarShop(BarController&) override { calls.push_back("OpenBarShop"); }
  void CloseShops() override { calls.push_back("CloseShops"); }
  void SetLightRangesVisibility(bool) override { calls.push_back("LightRanges"); }
  void SetHeatingRangesVisibility(bool) override { calls.push_back("HeatingRanges"); }
  void OnStartNewDayClicked() override { calls.push_back("StartNewDay"); }
  void SkipThiefSequence() override { calls.push_back("SkipThief"); }
  void OpenStaffPopup() override { calls.push_back("OpenStaffPopup"); }
  void OpenQuestsPopup() override { calls.push_back("OpenQuestsPopup"); }
  int CountPlacedKitchenProps(TavernData::KitchenPropType) const override { return 0; }
  void CountCustomersPerFloor(std::span<int>) const override {}
  void AttachHud(UiController& attached, ITavernSceneShell& attachedShell) override {
    calls.push_back("AttachHud");
    hud = &attached;
    shell = &attachedShell;
  }
  void SetBusinessDayEndedReactions(std::function<void()>, std::function<void()>) override {
    calls.push_back("DayEndedReactions");
  }

 protected:
  void Start() override {
    if (hud) hud->Init();
  }
  void LateUpdate() override {
    if (hud) hud->LateTick();
  }
};

class HudSceneTest : public testsupport::SceneTest {
 protected:
  HudSceneTest() {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    // A second floor, so that the floor buttons show.
    TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);
    TimeModel::I()->IsWaitingForNewDay = true;
    const SceneInterface ui = SceneInterface::Create(runtime, "");
    scene = &runtime.CreateObject("Scene").AddComponent<FakeHudScene>();
    hud = &BuildHud(ui, *scene);
    Frames(2);
  }
  ~HudSceneTest() override { TemporaryModel::Clear(); }

  FakeHudScene* scene = nullptr;
  UiController* hud = nullptr;
};

TEST_F(HudSceneTest, TheHudHandsItselfAndItsShellToTheSceneWhenBuilt) {
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"AttachHud", "DayEndedReactions"}));
  EXPECT_EQ(scene->hud, hud);
  EXPECT_EQ(scene->shell, Named("HUD").GetComponent<TavernSceneShell>());
}

TEST_F(HudSceneTest, EachControlAsksTheSceneThroughItsFace) {
  struct Step {
    const char* control;
    std::vector<std::string> calls;
  };
  const Step steps[] = {
      {"StartNextDayButton", {"StartNewDay"}},
      {"StaffButton", {"OpenStaffPopup"}},
      {"QuestsButton", {"OpenQuestsPopup"}},
      {"FloorUpButton", {"FloorUp"}},
      {"FloorDownButton", {"FloorDown"}},
      // Every mode change closes the shops first; the prop shop opens once the camera has arrived.
      {"BuildButton", {"CloseShops", "ChangeMode(Build)"}},
      {"BackButton", {"CloseShops", "ChangeMode(Normal)"}},
      {"DinningRoomButton", {"CloseShops", "ChangeMode(DinningRoom)", "OpenPropShop"}},
      {"BackButton", {"CloseShops", "ChangeMode(Normal)"}},
  };
  for (const Step& step : steps) {
    scene->calls.clear();
    Click(step.control);
    Frames(20);  // the button bar has slid
    EXPECT_EQ(scene->calls, step.calls) << step.control;
  }
}

// A click after the scene has gone reaches nothing of it; a mode button only stops time.
TEST_F(HudSceneTest, AfterTheSceneHasGoneTheButtonsReachNothingOfIt) {
  runtime.Destroy(scene->object());
  Frame();
  for (const char* control : {"StaffButton", "FloorUpButton", "BuildButton"})
    Click(control);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 0.0f);
}

}  // namespace
