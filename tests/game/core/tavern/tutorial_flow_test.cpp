// A new game leads the player through its first minutes: the bubble explains, the hand points, and
// the player does each thing through the normal screens, clicked where the hand points.
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/AllSavableModels.h"
#include "game/core/StatsModel.h"
#include "tests/game/core/tavern/TutorialWalkFixture.h"

namespace tutorialwalk {
namespace {

using testing::ElementsAre;
using TutorialFlowTest = TutorialWalkTest;

TEST_F(TutorialFlowTest, ANewGameLeadsThePlayerThroughEveryStepToTheFirstDay) {
  engine::LogCapture log;
  StartNewGame();
  UiController& hud = *tavern->uiController;
  EXPECT_FALSE(hud.TimeControlButtons()->activeSelf());
  EXPECT_FALSE(hud.PeoplePerMinuteObject()->activeSelf());
  EXPECT_NEAR(hud.launchPadRectTransform->anchoredPosition().y, -130, 0.5f)
      << "the mode buttons are out of view";
  EXPECT_EQ(TutorialModel::I()->CurrentStep, Step::Welcome);

  Walk();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_THAT(
      steps,
      ElementsAre(Step::Welcome, Step::OpenStructureShop, Step::BuildWall, Step::BuildDoor, Step::BuildWindow,
                  Step::ClickBackFromStructureShop, Step::OpenBuildMode, Step::BuyTable, Step::BuyFirstBench,
                  Step::BuySecondBench, Step::BuyLight, Step::ClickBackFromDiningRoom, Step::OpenBar,
                  Step::BuyBarrel, Step::RefillBeer, Step::ClickBackFromBar, Step::ExplainStaff,
                  Step::OpenStaffPopup, Step::ClickToHireBartender, Step::HireBartender,
                  Step::ClickToHireWaitress, Step::HireWaitress, Step::CloseStaffPopup, Step::OpenTechTree,
                  Step::ResearchKitchen, Step::CloseTechTree, Step::ExplainPeoplePerMinute, Step::ClickPlay));
  int adRequests = 0;
  for (const engine::LogRecord& r : log.records())
    adRequests += r.message.starts_with("ShowADS 3:") ? 1 : 0;
  EXPECT_EQ(adRequests, 6);
  EXPECT_TRUE(TutorialModel::I()->IsFinished);
  EXPECT_FALSE(tutorial->IsFlowRunning());
  EXPECT_EQ(StaffModel::I()->StaffInfos.size(), 2u);
  EXPECT_EQ(clockAtEnd, clockAtStart) << "the clock stands still until the end";
  EXPECT_EQ(TavernModel::I()->TablesOwned(), 2);
  EXPECT_EQ(TavernModel::I()->BenchesOwned(), 4);
  EXPECT_EQ(TavernModel::I()->LightsOwned(), 3);
  EXPECT_LT(TavernModel::I()->money, startMoney - spentOnProps) << "the walls, door and window were paid";
  // The end saves: the autosave holds the finished tutorial, what was bought and hired, and the money.
  const int money = TavernModel::I()->money;
  int booked = 0;
  for (const TavernData::FinancialItem& item : StatsModel::I()->Today().FinancialItems)
    booked += item.Value;
  EXPECT_EQ(money, startMoney + booked) << "the money is the start money less what was booked";
  const auto saved = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(saved.root) << saved.error;
  EXPECT_TRUE(saved.root->TutorialModel->IsFinished);
  EXPECT_EQ(saved.root->TavernModel()->TablesOwned(), 2);
  EXPECT_EQ(saved.root->TavernModel()->BenchesOwned(), 4);
  EXPECT_EQ(saved.root->TavernModel()->LightsOwned(), 3);
  EXPECT_EQ(saved.root->StaffModel()->StaffInfos.size(), 2u);
  EXPECT_EQ(saved.root->TavernModel()->money, money);
  Frames(30);
  EXPECT_FALSE(Hand().IsShown());
  EXPECT_FALSE(Bubble().object().activeSelf());
}

// The pause menu opened and closed with Escape while a step waits for the staff button: the step
// goes on waiting, and the walk goes on from it to the end.
TEST_F(TutorialFlowTest, ThePauseMenuOpenedAndClosedWithEscapeLeavesTheStepWaiting) {
  StartNewGame();
  Walk(Step::OpenStaffPopup);
  ASSERT_FALSE(HasFatalFailure());
  TapKey(engine::KeyCode::Escape);
  Frames(40);
  ASSERT_EQ(TopKind(), "PauseMenuPopup");
  TapKey(engine::KeyCode::Escape);
  Frames(40);
  EXPECT_EQ(Popups(), 0);
  EXPECT_EQ(TutorialModel::I()->CurrentStep, Step::OpenStaffPopup);
  Walk(std::nullopt, Step::OpenStaffPopup);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(TutorialModel::I()->IsFinished);
  EXPECT_EQ(StaffModel::I()->StaffInfos.size(), 2u);
}

// A new game whose bar is not where the steps expect it: the bar step says so once, waits, and the
// skip button still ends the tutorial.
TEST_F(TutorialFlowTest, ANewGameWithoutItsBarLogsOnceAndTheSkipButtonStillEndsTheTutorial) {
  engine::LogCapture log;
  StartTavern(false, [] {
    TutorialModel::I()->IsFinished = false;
    std::erase_if(TavernModel::I()->PropStates, [](const PropState& p) { return p.Id == 4; });
  });
  tutorial = tavern->tutorialController.get();
  ASSERT_NE(tutorial, nullptr);
  Walk(Step::OpenBar);
  ASSERT_FALSE(HasFatalFailure());
  Frames(300);
  EXPECT_EQ(TutorialModel::I()->CurrentStep, Step::OpenBar) << "the step waits";
  int said = 0;
  for (const engine::LogRecord& r : log.records())
    said += r.message.starts_with("The tutorial found no bar") ? 1 : 0;
  EXPECT_EQ(said, 1);
  TapKey(engine::KeyCode::Escape);
  Frames(40);
  ASSERT_EQ(TopKind(), "PauseMenuPopup");
  runtime.Find("HUD")->set_name("OldHud");
  Click("SkipTutorialButton");
  ASSERT_TRUE(RunUntil([&] { return runtime.Find("HUD") != nullptr; }, 600)) << "the tavern loads again";
  Frames(60);
  EXPECT_TRUE(TutorialModel::I()->IsFinished);
}

// Skipped from the pause menu (Escape opens it at every step): the tavern loads again with what was
// built, no bubble, no hand and the whole HUD.
TEST_F(TutorialFlowTest, SkippingAtAnyStepKeepsWhatWasBuiltAndLeavesTheFullHud) {
  const struct {
    Step at;
    int walls;  // of the three missing segments, built before the skip
    int tables;
  } cases[] = {
      {Step::Welcome, 0, 1},
      {Step::BuildDoor, 3, 1},
      {Step::BuyFirstBench, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.at));
    steps.clear();
    StartNewGame();
    Walk(c.at);
    ASSERT_FALSE(HasFatalFailure());
    CloseAllPopups();
    TapKey(engine::KeyCode::Escape);
    Frames(40);
    Popup* menu = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->kindName, "PauseMenuPopup");
    runtime.Find("HUD")->set_name("OldHud");
    Click("SkipTutorialButton");
    ASSERT_TRUE(RunUntil([&] { return runtime.Find("HUD") != nullptr; }, 600)) << "the tavern loads again";
    Frames(60);
    ASSERT_TRUE(TutorialModel::I()->IsFinished);
    tavern = TavernController::tavernController.get();
    ASSERT_NE(tavern, nullptr);
    TutorialController* again = tavern->tutorialController.get();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsFlowRunning());
    EXPECT_FALSE(again->tutorialMessage->object().activeSelf());
    EXPECT_FALSE(again->tutorialHandController->IsShown());
    UiController& hud = *tavern->uiController;
    EXPECT_TRUE(hud.TimeControlButtons()->activeInHierarchy());
    EXPECT_TRUE(hud.PeoplePerMinuteObject()->activeInHierarchy());
    EXPECT_NEAR(hud.launchPadRectTransform->anchoredPosition().y, 5, 0.5f) << "the mode buttons show";
    int walls = 0;
    for (const Vec3& wall : TutorialModel::AllowedWalls)
      walls += StructureModel::I()->GetWallData(wall) ? 1 : 0;
    EXPECT_EQ(walls, c.walls);
    EXPECT_EQ(TavernModel::I()->TablesOwned(), c.tables);
  }
}

}  // namespace
}  // namespace tutorialwalk
