/*
 * Checks the rules by which the tutorial narrows what a player may do. Most tests put a model
 * straight at one step and ask its query methods about buttons, walls, shop items, drinks or
 * hiring; the answers depend on CurrentStep and on IsFinished, which lifts the restrictions. Init
 * decides which step a new or loaded game continues from. The last two tests go through saving and
 * loading of the whole game, where an unfinished tutorial restarts and a finished one is kept.
 */
#include "game/core/DrinksModel.h"
#include "game/core/TutorialModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/io/Json.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernModel.h"
#include "tests/support/GameTestServices.h"

namespace {

using Step = TutorialModel::Step;
using Action = TutorialModel::Action;

// Builds a model at the given step without calling Init, since Init would send an unfinished
// tutorial back to Welcome. IsFinished keeps its default of false, which the tests rely on to have
// the restrictions in force.
TutorialModel At(Step step) {
  TutorialModel model;
  model.CurrentStep = step;
  return model;
}

TEST(TutorialModelTest, InitStartsAtWelcomeAndASandboxGameIsFinished) {
  TutorialModel normal;
  normal.Init(true, false);
  EXPECT_FALSE(normal.IsFinished);
  EXPECT_EQ(normal.CurrentStep, Step::Welcome);

  TutorialModel sandbox;
  // The second argument marks a sandbox game. It finishes the tutorial at once while the step
  // stays at Welcome, so the finished flag alone must open DayTimer.
  sandbox.Init(true, true);
  EXPECT_TRUE(sandbox.IsFinished);
  EXPECT_EQ(sandbox.CurrentStep, Step::Welcome);
  EXPECT_TRUE(sandbox.IsActionAllowed(Action::DayTimer));

  TutorialModel finished = At(Step::ClickPlay);
  finished.IsFinished = true;
  finished.Init(false, false);
  EXPECT_EQ(finished.CurrentStep, Step::ClickPlay) << "a finished tutorial keeps its step";
}

TEST(TutorialModelTest, TheSavedFormIsTheThreeFields) {
  TutorialModel model = At(Step::HireWaitress);
  model.HasSeenQuestsTutorial = true;
  // The step is stored as its number, here 25. Inserting or reordering steps would therefore
  // change what existing saves mean, and a new saved field would alter this text.
  EXPECT_EQ(engine::ToJson(model), R"({"IsFinished":false,"CurrentStep":25,"HasSeenQuestsTutorial":true})");
}

// A saved step that names no step: an unfinished tutorial starts again from the welcome, a finished
// one gates nothing whatever its step says.
TEST(TutorialModelTest, ASavedStepOutOfRangeNeitherStrandsNorGates) {
  for (const char* step : {"99", "-3", "31"}) {
    SCOPED_TRACE(step);
    std::string why;
    TutorialModel running;
    ASSERT_TRUE(engine::TryFromJson(
        std::string(R"({"IsFinished":false,"CurrentStep":)") + step + R"(,"HasSeenQuestsTutorial":false})",
        running, &why))
        << why;
    // Parsing accepts the odd number, as the assertion above requires. Putting the step back to a
    // usable one is the work of Init, so a loaded model needs that call before it is asked
    // anything.
    running.Init(false, false);
    EXPECT_EQ(running.CurrentStep, Step::Welcome);

    TutorialModel finished;
    ASSERT_TRUE(engine::TryFromJson(
        std::string(R"({"IsFinished":true,"CurrentStep":)") + step + R"(,"HasSeenQuestsTutorial":true})",
        finished, &why))
        << why;
    finished.Init(false, false);
    EXPECT_TRUE(finished.IsActionAllowed(Action::DayTimer));
    EXPECT_TRUE(finished.IsActionAllowed(Action::StaffButton));
  }
}

// Every gated action, with the steps at which it goes through while the tutorial runs.
TEST(TutorialModelTest, OnlyTheCurrentStepsActionGoesThrough) {
  struct Case {
    Action action;
    // Step numbers at which the action is permitted while the tutorial is unfinished. An empty set
    // means it stays blocked from the first step to the last.
    std::set<int> allowedAt;
  };
  std::set<int> every;
  // Filled from the enum's own count, so a newly added step joins the sets made by allBut without
  // an edit here.
  for (int s = 0; s < engine::EnumCount<Step>; ++s)
    every.insert(s);
  // Returns all steps except the refused ones. std::set_difference needs both inputs sorted, which
  // std::set guarantees. For example, allBut({15}) blocks the action at step 15 and nowhere else.
  auto allBut = [&every](std::set<int> refused) {
    std::set<int> result;
    std::set_difference(every.begin(), every.end(), refused.begin(), refused.end(),
                        std::inserter(result, result.end()));
    return result;
  };
  const Case cases[] = {
      {Action::DayTimer, {}},
      {Action::SpeedKeys, {}},
      {Action::FastSpeed, {}},
      {Action::HotelButton, {}},
      {Action::QuestsButton, {}},
      {Action::TavernNameBoard, {}},
      {Action::EmployeePortraitClick, {}},
      {Action::StructureShopTabSwitch, {}},
      {Action::StructureShopDeselect, {}},
      {Action::BarHoverFillBars, {}},
      {Action::SellRotateFlipSelectedProp, {}},
      {Action::RotateMovingProp, {}},
      {Action::RefillOneOrTen, {}},
      {Action::NotificationDots, {}},
      {Action::TouchPanelExtras, {}},
      {Action::BuildButton, {2}},
      {Action::StructureWallItem, {3}},
      {Action::StructureDoorItem, {5}},
      {Action::StructureWindowItem, {6}},
      {Action::BackButton, {7, 15, 19}},
      {Action::DiningRoomButton, {8}},
      {Action::BarClick, {16}},
      {Action::StaffButton, {21}},
      {Action::ResearchButton, {27}},
      {Action::StartResearch, {28}},
      {Action::ResearchPopupClose, {29}},
      {Action::PlayButton, {31}},
      {Action::CameraMovement, allBut({3, 5, 6, 9, 10, 11, 14, 15, 16})},
      {Action::StaffPopupClose, allBut({22, 24})},
      {Action::SlideBackLowerRightGroup, allBut({15})},
  };
  for (const Case& c : cases) {
    // Each action is tried at each step, so a permission that leaks into a neighbouring step fails
    // as clearly as one that is absent.
    for (int s = 0; s < engine::EnumCount<Step>; ++s) {
      TutorialModel model = At(static_cast<Step>(s));
      EXPECT_EQ(model.IsActionAllowed(c.action), c.allowedAt.contains(s))
          << "action " << static_cast<int>(c.action) << " at step " << s;
      // The same model is reused with just this flag changed, which shows that finishing opens the
      // action even at a step that refused it a moment before.
      model.IsFinished = true;
      EXPECT_TRUE(model.IsActionAllowed(c.action)) << "finished, action " << static_cast<int>(c.action);
    }
  }
}

TEST(TutorialModelTest, WallsDoorsAndWindowsOnlyAtTheirPositions) {
  TutorialModel model = At(Step::BuildWall);
  for (const engine::Vec3& wall : TutorialModel::AllowedWalls)
    EXPECT_TRUE(model.IsWallAllowedAt(wall));
  // Along a drag that covers the allowed segments and others, only the allowed ones are built.
  std::vector<engine::Vec3> drag;
  // The drag runs through z = -12, -8, -4, 0, 4, 8 and 12 at x = -26, seven segments of which
  // three are allowed.
  for (int z = -12; z <= 12; z += 4)
    drag.emplace_back(-26.0f, 0.0f, static_cast<float>(z));
  const auto built =
      std::count_if(drag.begin(), drag.end(), [&](auto& p) { return model.IsWallAllowedAt(p); });
  EXPECT_EQ(built, 3);
  EXPECT_TRUE(model.IsWallAllowedAt({-26.009f, 0.9f, 3.991f})) << "within 0.01, height within 1";
  // An offset of about a hundredth is already too much in the plane, while the line above passes
  // with 0.009. Height is compared far more loosely, but a full storey of 4 is refused.
  EXPECT_FALSE(model.IsWallAllowedAt({-26.01f, 0.0f, 4.0f}));
  EXPECT_FALSE(model.IsWallAllowedAt({-26.0f, 4.0f, 4.0f})) << "the floor above";
  EXPECT_TRUE(model.IsDoorAllowedAt(TutorialModel::DoorPosition));
  // The two openings are not interchangeable: each position is valid for its own kind and refused
  // for the other.
  EXPECT_FALSE(model.IsDoorAllowedAt(TutorialModel::WindowPosition));
  EXPECT_TRUE(model.IsWindowAllowedAt(TutorialModel::WindowPosition));
  EXPECT_FALSE(model.IsWindowAllowedAt(TutorialModel::DoorPosition));
  model.IsFinished = true;
  EXPECT_TRUE(model.IsWallAllowedAt({3.0f, 0.0f, 3.0f}));
  EXPECT_TRUE(model.IsDoorAllowedAt({3.0f, 0.0f, 3.0f}));
}

TEST(TutorialModelTest, PropShopTabs) {
  struct Case {
    Step step;
    std::set<int> tabs;
  };
  // Tabs go by index. An empty set leaves no tab selectable, as at BuyTable, and the light step
  // opens 3 to 6 while closing the bench tab 1.
  const Case cases[] = {
      {Step::OpenBuildMode, {}},   {Step::BuyTable, {}},           {Step::BuyFirstBench, {1}},
      {Step::BuySecondBench, {1}}, {Step::BuyLight, {3, 4, 5, 6}}, {Step::ClickBackFromDiningRoom, {1}},
  };
  for (const Case& c : cases)
    for (int tab = 0; tab <= 6; ++tab)
      EXPECT_EQ(At(c.step).IsPropShopTabAllowed(tab), c.tabs.contains(tab))
          << "step " << static_cast<int>(c.step) << " tab " << tab;
  TutorialModel finished = At(Step::BuyLight);
  // Tab 1 was refused at BuyLight in the table above, so this pass can come only from the finished
  // flag.
  finished.IsFinished = true;
  EXPECT_TRUE(finished.IsPropShopTabAllowed(1));
}

TEST(TutorialModelTest, PurchaseStepsAcceptOneItemOnOneTile) {
  struct Case {
    Step step;
    int prefabId, x, y;
    int otherPrefabId;
    std::string_view wrongItem;
  };
  // Each row gives the accepted prefab and its tile, then a wrong prefab and the message key
  // expected for it. Both bench steps want prefab 0 on different tiles and share one message key.
  const Case cases[] = {
      {Step::BuyTable, 1, -6, -9, 0, "messagePopup_butFirstTable"},
      {Step::BuyFirstBench, 0, -6, -10, 1, "messagePopup_butFirstBench"},
      {Step::BuySecondBench, 0, -6, -7, 21, "messagePopup_butFirstBench"},
      {Step::BuyLight, 21, -5, -12, 0, "messagePopup_butFirstLight"},
  };
  for (const Case& c : cases) {
    const TutorialModel model = At(c.step);
    // An empty optional means the choice is accepted; otherwise the result is the key of the
    // message that explains the refusal.
    EXPECT_EQ(model.CheckShopItemChoice(c.prefabId), std::nullopt);
    EXPECT_EQ(model.CheckShopItemChoice(c.otherPrefabId), c.wrongItem);
    EXPECT_EQ(model.CheckPropPlacement(c.prefabId, c.x, c.y), std::nullopt);
    // The item is right here and just the tile is wrong, so the position message is expected. It
    // is the same for all purchase steps, unlike the message for a wrong item.
    EXPECT_EQ(model.CheckPropPlacement(c.prefabId, c.x + 1, c.y), TutorialModel::WrongPositionMessageKey)
        << "one tile off";
    EXPECT_EQ(model.CheckPropPlacement(c.prefabId, c.x, c.y - 1), TutorialModel::WrongPositionMessageKey);
  }
  // Other steps and a finished tutorial do not restrict purchases.
  EXPECT_EQ(At(Step::ClickBackFromDiningRoom).CheckShopItemChoice(5), std::nullopt);
  EXPECT_EQ(At(Step::ClickBackFromDiningRoom).CheckPropPlacement(5, 0, 0), std::nullopt);
  TutorialModel finished = At(Step::BuyTable);
  finished.IsFinished = true;
  EXPECT_EQ(finished.CheckShopItemChoice(0), std::nullopt);
  EXPECT_EQ(finished.CheckPropPlacement(1, 0, 0), std::nullopt);
}

TEST(TutorialModelTest, RefillScreenRules) {
  TutorialModel model = At(Step::RefillBeer);
  EXPECT_TRUE(model.IsFillBarAllowed(DrinksModel::DrinkType::Beer));
  EXPECT_FALSE(model.IsFillBarAllowed(DrinksModel::DrinkType::Water));
  // Away from the refill step, the water bar that was refused above is usable again.
  EXPECT_TRUE(At(Step::BuyBarrel).IsFillBarAllowed(DrinksModel::DrinkType::Water));

  DrinksModel::BarInfo bar;
  bar.DrinkInfos = {{DrinksModel::DrinkType::Water, 150, 150, 0}};
  EXPECT_TRUE(model.IsRefillPopupCloseInteractable(bar)) << "one drink";
  // The beer starts with an amount of 0 and so blocks closing. A single unit is enough to release
  // it, as the change to 1 below shows; the barrel need not be full.
  bar.DrinkInfos.push_back({DrinksModel::DrinkType::Beer, 0, 100, 1});
  EXPECT_FALSE(model.IsRefillPopupCloseInteractable(bar)) << "the new barrel is still empty";
  bar.DrinkInfos[1].Amount = 1;
  EXPECT_TRUE(model.IsRefillPopupCloseInteractable(bar));
  // Emptied again so that the next check passes because of the finished flag and not because of
  // the amount.
  bar.DrinkInfos[1].Amount = 0;
  model.IsFinished = true;
  EXPECT_TRUE(model.IsRefillPopupCloseInteractable(bar));
}

TEST(TutorialModelTest, HireRules) {
  using TavernData::StaffType;
  EXPECT_TRUE(At(Step::ClickToHireBartender).IsHireSlotAllowed(StaffType::Bartender));
  EXPECT_FALSE(At(Step::ClickToHireBartender).IsHireSlotAllowed(StaffType::Waitress));
  EXPECT_TRUE(At(Step::ClickToHireWaitress).IsHireSlotAllowed(StaffType::Waitress));
  EXPECT_FALSE(At(Step::ClickToHireWaitress).IsHireSlotAllowed(StaffType::Chef));
  // At a step that asks for no particular hire, even the chef slot is open, though it was refused
  // while a waitress was wanted.
  EXPECT_TRUE(At(Step::CloseStaffPopup).IsHireSlotAllowed(StaffType::Chef));

  // The hire screen cannot be closed before the step's employee is hired.
  EXPECT_FALSE(At(Step::HireBartender).IsHirePopupCloseInteractable(0, 1));
  EXPECT_TRUE(At(Step::HireBartender).IsHirePopupCloseInteractable(1, 0));
  EXPECT_FALSE(At(Step::HireWaitress).IsHirePopupCloseInteractable(1, 0));
  EXPECT_TRUE(At(Step::HireWaitress).IsHirePopupCloseInteractable(1, 1));
  EXPECT_TRUE(At(Step::CloseStaffPopup).IsHirePopupCloseInteractable(0, 0));
}

TEST(TutorialModelTest, EscapeDuringTheTutorial) {
  const TutorialModel model = At(Step::BuyTable);
  // The argument tells whether a popup is open. An open popup is closed first, and the pause menu
  // comes up when there is none.
  EXPECT_EQ(model.GetEscapeAction(true), TutorialModel::EscapeAction::CloseTopPopup);
  EXPECT_EQ(model.GetEscapeAction(false), TutorialModel::EscapeAction::OpenPauseMenu);
  EXPECT_TRUE(model.ShowSkipTutorialButton());
  TutorialModel finished = model;
  finished.IsFinished = true;
  EXPECT_EQ(finished.GetEscapeAction(false), TutorialModel::EscapeAction::AsAfterTutorial);
  EXPECT_FALSE(finished.ShowSkipTutorialButton());
}

// ---- Through the save root -----------------------------------------------------------------------

TEST(TutorialModelTest, AGameQuitDuringTheTutorialStartsAgainFromWelcome) {
  testsupport::GameTestServices services;
  AllSavableModels& game = AllSavableModels::NewGame(false);
  ASSERT_EQ(TutorialModel::I(), game.TutorialModel.get());
  TutorialModel::I()->CurrentStep = Step::HireBartender;
  // A custom name serves as a mark of progress, so that the check after loading can tell whether
  // the tavern was reset as well.
  game.TavernModel()->TavernName = "Built during the tutorial";
  ASSERT_TRUE(game.Save(true));

  auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(loaded) << loaded.error;
  // The model is fetched through I() again after the load, not kept from before, so the check sees
  // the state that loading left behind.
  EXPECT_EQ(TutorialModel::I()->CurrentStep, Step::Welcome);
  EXPECT_FALSE(TutorialModel::I()->IsFinished);
  // The default name shows that the tavern itself starts over. Resetting the step alone would
  // leave walls and staff from the abandoned run in the way of the early steps.
  EXPECT_EQ(loaded.root->TavernModel()->TavernName, TavernModel::DefaultTavernName);
}

TEST(TutorialModelTest, AFinishedTutorialIsTakenOverOnLoad) {
  testsupport::GameTestServices services;
  AllSavableModels& game = AllSavableModels::NewGame(false);
  // A step in the middle is chosen on purpose: had loading reset the tutorial, the step would read
  // Welcome instead of BuyLight.
  TutorialModel::I()->CurrentStep = Step::BuyLight;
  TutorialModel::I()->IsFinished = true;
  ASSERT_TRUE(game.Save(true));
  auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_TRUE(TutorialModel::I()->IsFinished);
  EXPECT_EQ(TutorialModel::I()->CurrentStep, Step::BuyLight);
  EXPECT_TRUE(TutorialModel::I()->IsActionAllowed(Action::CameraMovement));
}

}  // namespace
