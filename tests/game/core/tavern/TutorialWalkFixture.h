/*
 * Drives the tutorial from the player's side: a table pairs steps with the input that completes
 * them, and Walk waits for the model to reach a step before it runs that entry. The entries share
 * helpers that wait for a bubble's text, find the hand on the screen and click or drag there;
 * their `popup` flag selects the second bubble and hand, used over popups. StartNewGame has to
 * come first, as it fills the `tutorial` pointer the helpers go through. Meanwhile the frame
 * override records the steps passed and the clock, for tests to compare afterwards.
 */
#pragma once

// The tavern scene of a new game with its tutorial running, played as a player plays it: the bubble's
// next button pressed, clicks where the hand points, the screens used as the hand shows.
//
//   StartNewGame()   loads the new game with the tutorial unfinished
//   Walk(until)      plays the steps in order until the step `until` starts (all of them when none)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/building/StructureShopController.h"
#include "game/core/DrinksModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/tavern/RaycastController.h"
#include "game/staff/HirePopup.h"
#include "game/ui/TextFormat.h"
#include "game/ui/TutorialController.h"
#include "game/ui/TutorialHandController.h"
#include "game/ui/TutorialMessage.h"
#include "game/ui/UiController.h"
#include "tests/game/building/BuildModeFixture.h"

namespace tutorialwalk {

using buildmode::BuildModeTest;
using engine::Vec2;
using engine::Vec3;

using Step = TutorialModel::Step;
using Mode = TavernController::CameraMode;

class TutorialWalkTest : public BuildModeTest {
 protected:
  // The flag is cleared in the callback, which runs on the new game before its scene loads, so the
  // tutorial controller meets an unfinished tutorial. Money and clock are read once the flow runs,
  // as the baseline for later comparison.
  void StartNewGame() {
    StartTavern(false, [] { TutorialModel::I()->IsFinished = false; });
    tutorial = tavern->tutorialController.get();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->IsFlowRunning());
    startMoney = TavernModel::I()->money;
    clockAtStart = TimeModel::I()->DayTimer;
  }

  // Samples the tutorial after the base frame has run. `steps` gets an entry when the step differs
  // from the last one recorded, so twenty frames on Welcome followed by OpenStructureShop leave
  // two entries, and a step that comes and goes within one frame leaves none.
  void StepFrame(double seconds) override {
    BuildModeTest::StepFrame(seconds);
    if (const TutorialModel* model = TutorialModel::I()) {
      if (steps.empty() || steps.back() != model->CurrentStep) steps.push_back(model->CurrentStep);
      // Not updated once the tutorial is finished, so it keeps the last time seen while the
      // tutorial was still running.
      if (!model->IsFinished && TimeModel::I()) clockAtEnd = TimeModel::I()->DayTimer;
    }
  }

  TutorialMessage& Bubble() const { return *tutorial->tutorialMessage; }
  TutorialHandController& Hand() const { return *tutorial->tutorialHandController; }
  TutorialMessage& PopupBubble() const { return *tutorial->tutorialMessageForPopups; }
  TutorialHandController& PopupHand() const { return *tutorial->tutorialHandForPopupsController; }
  // The key's text as the bubble fills it.
  static std::string TextOf(const char* key) {
    // This text has a place for the kitchen's cost, filled from TechTreeModel so that a changed
    // cost does not break the comparison. The string_view makes the test compare characters and
    // not pointers.
    if (std::string_view(key) == "tutorial_22")
      return TextFormat::Text(key, std::to_string(TechTreeModel::GetKitchenCost()));
    return LocalizationModel::GetText(key);
  }
  // A closing bubble can still be active with its old text, so it does not count; otherwise Read
  // could press the button of a bubble on its way out.
  static bool Shows(const TutorialMessage& bubble, const char* key) {
    return bubble.object().activeSelf() && !bubble.IsClosing() && bubble.messageLabel->text() == TextOf(key);
  }
  bool BubbleShows(const char* key) const { return Shows(Bubble(), key); }

  // Waits until the bubble explains the key's text with its next button, then presses the button.
  void Read(const char* key, bool popup = false) {
    TutorialMessage& bubble = popup ? PopupBubble() : Bubble();
    ASSERT_TRUE(RunUntil([&] { return Shows(bubble, key); }, 600))
        << "no bubble " << key << ", it shows " << bubble.messageLabel->text();
    // The button tells the two kinds of bubble apart: here it must be there to press, while Asks
    // wants it hidden because the step waits for an action instead.
    ASSERT_TRUE(bubble.nextButton->activeSelf()) << key;
    Frames(20);  // opened
    Click(*bubble.nextButton);
  }
  void Asks(const char* key, bool popup = false) {
    TutorialMessage& bubble = popup ? PopupBubble() : Bubble();
    ASSERT_TRUE(RunUntil([&] { return Shows(bubble, key); }, 600))
        << "no bubble " << key << ", it shows " << bubble.messageLabel->text();
    EXPECT_FALSE(bubble.nextButton->activeSelf()) << key;
  }

  // Where the hand's fingertip is on the screen (both tutorial canvases cover the screen alike).
  Vec2 HandOnScreen(bool popup = false) const {
    // Position() is in the canvas's own units, so it is scaled by the size the canvas has on the
    // screen and shifted by its corner. On a canvas 1920 units wide that covers 960 from x 0, a
    // hand at 480 is at 480 / 1920 * 960 = 240.
    const engine::RectTransform& canvas = *tutorial->canvas;
    const engine::Rect screen = canvas.worldRect();
    const engine::Rect own = canvas.rect();
    const Vec2 p = (popup ? PopupHand() : Hand()).Position();
    return Vec2(screen.x + p.x / own.width * screen.width, screen.y + p.y / own.height * screen.height);
  }
  // Waits until the hand taps, then clicks where it points.
  void TapWhereTheHandPoints(bool popup = false) {
    ASSERT_TRUE(RunUntil([&] { return (popup ? PopupHand() : Hand()).IsShown(); }, 600));
    Frames(2);
    ClickAt(HandOnScreen(popup));
    Frames(2);
  }
  // The hand points at that control (within its box).
  void ExpectHandOn(const engine::Object& control, bool popup = false, float margin = 2) {
    // Looks without clicking. The margin widens the box on its four sides: a control from x 100 to
    // 150 with margin 2 accepts a hand from 98 to 152. Callers that pass 60 or 80 then click the
    // control itself, since the hand may lie outside it.
    ASSERT_TRUE(RunUntil([&] { return (popup ? PopupHand() : Hand()).IsShown(); }, 600)) << control.name();
    const engine::Rect box = control.GetComponent<engine::RectTransform>()->worldRect();
    const Vec2 at = HandOnScreen(popup);
    EXPECT_TRUE(at.x >= box.x - margin && at.x <= box.x + box.width + margin && at.y >= box.y - margin &&
                at.y <= box.y + box.height + margin)
        << control.name() << " at " << box.x << "," << box.y << " " << box.width << "x" << box.height
        << ", the hand at " << at.x << "," << at.y;
  }
  bool WaitForMode(Mode mode) {
    // The mode alone is not enough: the transition must be over as well before the next click.
    return RunUntil([&] { return tavern->ActiveMode == mode && !tavern->IsTransitionInProgress(); }, 600);
  }
  bool WaitForStep(Step step) {
    return RunUntil([&] { return TutorialModel::I()->CurrentStep == step; }, 900);
  }

  // Drags along the hand's drag from its first point to its last.
  void DragAlongTheHand() {
    ASSERT_TRUE(RunUntil([&] { return Hand().IsShown(); }, 600));
    const Vec2 from = HandOnScreen();
    Vec2 to = from;
    // Watches the hand, keeping the farthest point it reaches as the drag's end, and stops when it
    // is back within 1 pixel of the start after going more than 50 away. From x 100 out to 400 and
    // back, `to` ends at 400. RunUntil's result is not used, since the length check below catches
    // a hand that did not move.
    RunUntil(
        [&] {
          const Vec2 p = HandOnScreen();
          const bool back = glm::length(p - from) < 1 && glm::length(to - from) > 50;
          if (glm::length(p - from) > glm::length(to - from)) to = p;
          return back;
        },
        400);
    ASSERT_GT(glm::length(to - from), 50) << "the hand drags";
    script->At(NextFrame()).MouseMove(from).MouseDown(0);
    Frame();
    // Twelve equal moves, two frames apart, the last landing on `to`; a drag of 300 pixels goes 25
    // at a time.
    for (int i = 1; i <= 12; ++i) {
      script->At(NextFrame()).MouseMove(from + (to - from) * (static_cast<float>(i) / 12));
      Frames(2);
    }
    script->At(NextFrame()).MouseUp(0);
    Frames(3);
  }

  // Buys the shop item the hand points at onto the first tile the step asks for, after a wrong
  // choice and a wrong tile are refused.
  // With `wrongTab` -1 the item is still chosen from before.
  void BuyWhereTheHandPoints(int prefabId, int tileX, int tileY, int wrongTab) {
    const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(prefabId);
    const int moneyBefore = TavernModel::I()->money;
    if (wrongTab >= 0) {
      const std::vector<PropItemRenderer*> items = shop->ItemsOfTab(wrongTab);
      ASSERT_GE(items.size(), 2u);
      // The second item serves as the wrong choice below, so the right one must be first in its
      // tab.
      ASSERT_EQ(items[0]->propInfo->PrefabId, prefabId) << "the hand's item leads its list";
      const TutorialModel::PurchaseStep* purchase = TutorialModel::I()->CurrentPurchaseStep();
      ASSERT_NE(purchase, nullptr);
      Click(items[1]->object());
      Frames(30);
      EXPECT_EQ(TopMessage(), LocalizationModel::GetText(purchase->WrongItemMessageKey))
          << "another item is refused";
      EXPECT_EQ(tavern->FakePropBeingMoved(), nullptr);
      CloseTopPopup();
      // A failed ASSERT in CloseTopPopup returns from that helper alone, so a popup that stayed
      // open has to be noticed here.
      if (HasFatalFailure()) return;
      TapWhereTheHandPoints();
    }
    // Holds on both paths: the item was chosen by the hand just now or, with -1, is left over from
    // the purchase before, as for the second bench.
    ASSERT_NE(tavern->FakePropBeingMoved(), nullptr) << "the hand's item is chosen";
    // One tile off is refused with its message and costs nothing.
    const Vec2 wrong = ScreenOfCell(tileX + 1, tileY, info.Width, info.Height);
    MoveTo(wrong);
    MoveTo(wrong);
    ClickAt(wrong);
    Frames(30);
    EXPECT_EQ(TopMessage(), LocalizationModel::GetText("messagePopup_tutorialWrongPosition"));
    EXPECT_EQ(StateAt(prefabId, tileX + 1, tileY), nullptr);
    EXPECT_EQ(TavernModel::I()->money, moneyBefore);
    CloseTopPopup();
    const Vec2 right = ScreenOfCell(tileX, tileY, info.Width, info.Height);
    MoveTo(right);
    MoveTo(right);
    if (whilePlacing) whilePlacing(prefabId);
    ClickAt(right);
    Frames(3);
    ASSERT_NE(StateAt(prefabId, tileX, tileY), nullptr) << "bought on the marked tiles";
    EXPECT_EQ(TavernModel::I()->money, moneyBefore - info.Price);
    // Sums what this method buys, in a full walk the table, two benches and the light. The barrel
    // is paid for elsewhere and is not included.
    spentOnProps += info.Price;
  }
  std::string TopKind() const {
    const Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
    return top ? top->kindName : std::string();
  }
  // Needs the hire popup on top. It waits for the staff list to grow by one and then for the staff
  // popup to be on top again, because the step that follows taps inside that one.
  void HireFirstCandidate(const char* key) {
    Asks(key, true);
    auto* hire = dynamic_cast<HirePopup*>(PopupOpener::I->GetPopupOnTop());
    ASSERT_NE(hire, nullptr);
    const std::size_t before = StaffModel::I()->StaffInfos.size();
    Click(hire->hireButtons[0]->object());
    ASSERT_TRUE(RunUntil([&] { return StaffModel::I()->StaffInfos.size() == before + 1; }, 60));
    ASSERT_TRUE(RunUntil([&] { return TopKind() == "StaffPopup"; }, 120));
  }
  // Meant for a single open popup: after 40 frames for the closing it requires that none is left.
  void CloseTopPopup() {
    Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->CloseButton(), nullptr);
    Click(top->CloseButton()->object());
    Frames(40);
    ASSERT_EQ(Popups(), 0);
  }

  // Called as each step starts, before the player acts on it, and while a bought prop hangs over its
  // tiles, before it is put down.
  std::function<void(Step)> beforeStage;
  std::function<void(int prefabId)> whilePlacing;

  TutorialController* tutorial = nullptr;
  std::vector<Step> steps;
  int startMoney = 0;
  int spentOnProps = 0;
  float clockAtStart = 0;
  float clockAtEnd = 0;

  // Plays the tutorial as the player does until it reaches `until` (through to its last built step
  // when none), from the step `from` when given (a walk stopped there before).
  void Walk(std::optional<Step> until = std::nullopt, std::optional<Step> from = std::nullopt) {
    // Pairs a step with the input that plays it. The lambdas capture Walk's locals by reference,
    // so they must not outlive the call.
    struct Stage {
      Step step;
      std::function<void()> play;
    };
    StructureShopController* structure = runtime.FindObjectOfType<StructureShopController>(true);
    ASSERT_NE(structure, nullptr);
    // The order has to match the tutorial's own, since Walk waits for these steps one after
    // another; an entry out of place would wait for a step that is not current and fail at
    // WaitForStep's limit of 900.
    const std::vector<Stage> stages = {
        {Step::Welcome,
         [&] {
           Read("tutorial_0");
           Read("tutorial_2");
         }},
        {Step::OpenStructureShop,
         [&] {
           Read("tutorial_27");
           Frames(30);  // the launch pad slides in
           ExpectHandOn(Named("BuildButton"));
           TapWhereTheHandPoints();
           ASSERT_TRUE(WaitForMode(Mode::Build));
         }},
        {Step::BuildWall,
         [&] {
           Asks("tutorial_28");
           ExpectHandOn(structure->BuildWallButton()->object());
           TapWhereTheHandPoints();
           DragAlongTheHand();
           // One drag has to put up the whole set of walls that the step allows.
           for (const Vec3& wall : TutorialModel::AllowedWalls)
             EXPECT_NE(StructureModel::I()->GetWallData(wall), nullptr) << wall.x << "," << wall.z;
         }},
        {Step::BuildDoor,
         [&] {
           Asks("tutorial_29");
           ExpectHandOn(structure->BuildDoorButton()->object());
           TapWhereTheHandPoints();
           TapWhereTheHandPoints();  // on the wall, once the camera is there
           const TavernData::WallData* door = StructureModel::I()->GetWallData(TutorialModel::DoorPosition);
           ASSERT_NE(door, nullptr);
           EXPECT_EQ(door->StructureType, TavernData::StructureType::Door);
         }},
        {Step::BuildWindow,
         [&] {
           Asks("tutorial_30");
           ExpectHandOn(structure->BuildWindowButton()->object());
           TapWhereTheHandPoints();
           TapWhereTheHandPoints();
           const TavernData::WallData* window =
               StructureModel::I()->GetWallData(TutorialModel::WindowPosition);
           ASSERT_NE(window, nullptr);
           EXPECT_EQ(window->StructureType, TavernData::StructureType::Window);
           Read("tutorial_31");
         }},
        {Step::ClickBackFromStructureShop,
         [&] {
           ExpectHandOn(Named("BackButton"), false, 80);
           Click("BackButton");
           ASSERT_TRUE(WaitForMode(Mode::Normal));
         }},
        {Step::OpenBuildMode,
         [&] {
           Asks("tutorial_3");
           Frames(30);
           ExpectHandOn(Named("DinningRoomButton"));
           TapWhereTheHandPoints();
           ASSERT_TRUE(WaitForMode(Mode::DinningRoom));
         }},
        {Step::BuyTable,
         [&] {
           Asks("tutorial_4");
           ExpectHandOn(shop->FirstTableBuyButton()->object());
           BuyWhereTheHandPoints(1, -6, -9, 0);
         }},
        {Step::BuyFirstBench,
         [&] {
           Asks("tutorial_5");
           TapWhereTheHandPoints();
           // The tap must have switched the tab, since the purchase below takes its items from tab
           // 1.
           ASSERT_EQ(shop->TabSelected, 1);
           BuyWhereTheHandPoints(0, -6, -10, 1);
         }},
        {Step::BuySecondBench, [&] { BuyWhereTheHandPoints(0, -6, -7, -1); }},
        {Step::BuyLight,
         [&] {
           Asks("tutorial_11");
           // This first tap has to turn on the lights in edit mode; the second one opens tab 3,
           // where the light is bought.
           TapWhereTheHandPoints();
           ASSERT_TRUE(SettingsModel::I()->ShowLightsInEditMode);
           Asks("tutorial_12");
           TapWhereTheHandPoints();
           ASSERT_EQ(shop->TabSelected, 3);
           BuyWhereTheHandPoints(21, -5, -12, 3);
           Read("tutorial_13");
         }},
        {Step::ClickBackFromDiningRoom,
         [&] {
           ExpectHandOn(Named("BackButton"), false, 80);
           Click("BackButton");
           ASSERT_TRUE(WaitForMode(Mode::Normal));
         }},
        {Step::OpenBar,
         [&] {
           Asks("tutorial_14");
           TapWhereTheHandPoints();
           ASSERT_TRUE(WaitForMode(Mode::Bar));
         }},
        {Step::BuyBarrel,
         [&] {
           Asks("tutorial_15");
           const int before = TavernModel::I()->money;
           TapWhereTheHandPoints();
           Frames(5);
           EXPECT_EQ(DrinksModel::I()->BarInfos.front().UnlockedBarrels.size(), 2u);
           EXPECT_LT(TavernModel::I()->money, before) << "the barrel is paid";
         }},
        {Step::RefillBeer,
         [&] {
           Asks("tutorial_16");
           TapWhereTheHandPoints();
           ASSERT_TRUE(RunUntil([&] { return TopKind() == "DrinkRefillPopup"; }, 120));
           TapWhereTheHandPoints(true);
           Frames(5);
           EXPECT_GT(DrinksModel::I()->BarInfos.front().DrinkInfos.at(1).Amount, 0) << "the beer is filled";
           Frames(5);
           TapWhereTheHandPoints(true);  // the refill screen's close button
           ASSERT_TRUE(RunUntil([&] { return Popups() == 0; }, 120));
         }},
        {Step::ClickBackFromBar,
         [&] {
           ExpectHandOn(Named("BackButton"), false, 80);
           Click("BackButton");
           ASSERT_TRUE(WaitForMode(Mode::Normal));
         }},
        {Step::ExplainStaff, [&] { Read("tutorial_17"); }},
        {Step::OpenStaffPopup,
         [&] {
           Asks("tutorial_18");
           ExpectHandOn(Named("StaffButton"), false, 60);
           Click("StaffButton");
           ASSERT_TRUE(RunUntil([&] { return TopKind() == "StaffPopup"; }, 120));
         }},
        {Step::ClickToHireBartender,
         [&] {
           Frames(40);
           TapWhereTheHandPoints(true);
           ASSERT_TRUE(RunUntil([&] { return TopKind() == "HirePopup"; }, 120));
         }},
        {Step::HireBartender, [&] { HireFirstCandidate("tutorial_19"); }},
        {Step::ClickToHireWaitress,
         [&] {
           Frames(40);
           TapWhereTheHandPoints(true);
           ASSERT_TRUE(RunUntil([&] { return TopKind() == "HirePopup"; }, 120));
         }},
        {Step::HireWaitress, [&] { HireFirstCandidate("tutorial_20"); }},
        {Step::CloseStaffPopup,
         [&] {
           Frames(40);
           TapWhereTheHandPoints(true);
           ASSERT_TRUE(RunUntil([&] { return Popups() == 0; }, 120));
         }},
        {Step::OpenTechTree,
         [&] {
           Asks("tutorial_21");
           ExpectHandOn(Named("UpgradeButton"), false, 80);
           Click("UpgradeButton");
           ASSERT_TRUE(RunUntil([&] { return TopKind() == "TechTreePopup"; }, 120));
         }},
        {Step::ResearchKitchen,
         [&] {
           // Both bubbles are those of the popup pair, because the tech tree is open: the first is
           // read, the second waits for the tap that starts the research.
           Read("tutorial_22", true);
           Asks("tutorial_23", true);
           TapWhereTheHandPoints(true);
           Frames(3);
           ASSERT_TRUE(TechTreeModel::I()->IsResearchInProgress()) << "the kitchen research runs";
         }},
        {Step::CloseTechTree,
         [&] {
           TapWhereTheHandPoints(true);
           ASSERT_TRUE(RunUntil([&] { return Popups() == 0; }, 120));
         }},
        {Step::ExplainPeoplePerMinute, [&] { Read("tutorial_24"); }},
        {Step::ClickPlay,
         [&] {
           Asks("tutorial_25");
           EXPECT_EQ(TemporaryModel::I()->GameSpeed, 0) << "paused until the player presses play";
           ExpectHandOn(Named("PlayButton"), false, 80);
           Click("PlayButton");
           // One more bubble comes after play is pressed, and the tutorial is expected to finish
           // once it has been read.
           Read("tutorial_26");
           ASSERT_TRUE(RunUntil([&] { return TutorialModel::I()->IsFinished; }, 120));
         }},
    };
    // Without `from` the walk begins at the first entry. The || below reads *from while `started`
    // is false, which can happen only when `from` has a value.
    bool started = !from;
    for (const Stage& stage : stages) {
      started = started || stage.step == *from;
      if (!started) continue;
      ASSERT_TRUE(WaitForStep(stage.step))
          << "never at step " << static_cast<int>(stage.step) << ", still at "
          << static_cast<int>(TutorialModel::I()->CurrentStep);
      // Returns with the step current but unplayed and its hook not called, so the walk can be
      // taken up again: Walk(Step::OpenBar) followed by Walk(std::nullopt, Step::OpenBar) plays
      // OpenBar once.
      if (until && stage.step == *until) return;
      if (beforeStage) beforeStage(stage.step);
      SCOPED_TRACE(static_cast<int>(stage.step));
      stage.play();
      // An ASSERT in an entry returns from its lambda alone; without this check the walk would go
      // on and wait for a step that may not come.
      if (HasFatalFailure()) return;
    }
  }
};

}  // namespace tutorialwalk
