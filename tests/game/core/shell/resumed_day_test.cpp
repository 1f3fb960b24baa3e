// A game saved in the middle of a day and loaded again through the pause menu, as a player does it:
// the day goes on from the saved clock, and its end brings the day's summary.
#include <string>

#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SummaryPopup.h"
#include "tests/support/SceneTestFixture.h"

namespace {

class ResumedDayTest : public testsupport::SceneTest {
 protected:
  template <typename T>
  T* Top() {
    return PopupOpener::I ? dynamic_cast<T*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
  }
  // Lets an opening popup finish its animation.
  void Settle() { Frames(40); }
};

TEST_F(ResumedDayTest, AGameSavedAtFivePmLoadsAtFivePmAndItsDayEndsWithTheSummary) {
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(3);
  // The day has been played up to 5 pm.
  TimeModel::I()->DayTimer = 254.0f;
  Frame();
  const float saved = TimeModel::I()->DayTimer;

  TapKey(engine::KeyCode::Escape);
  Settle();
  Click("SaveGameButton");
  Settle();
  Click("NewSaveButton");
  Settle();
  Click("InputField");
  script->At(NextFrame()).Text("Evening");
  Frame();
  Click("DoneButton");
  Settle();

  Click("LoadGameButton");
  Settle();
  auto* load = Top<LoadGamePopup>();
  ASSERT_NE(load, nullptr);
  SaveFileButton* row = nullptr;
  for (engine::Transform* child : load->loadGameList->container->object().transform().children()) {
    auto* candidate = child->object().GetComponent<SaveFileButton>();
    if (candidate && candidate->fileNameLabel->text() == "Evening") row = candidate;
  }
  ASSERT_NE(row, nullptr) << "the save is in the list";
  Click(row->object());
  Settle();
  Click("YesButton");
  const AllSavableModels* before = AllSavableModels::I;
  ASSERT_TRUE(
      RunUntil([&] { return AllSavableModels::I != before && TavernController::tavernController; }, 240));
  Frames(3);

  const TimeModel& clock = *TimeModel::I();
  EXPECT_NEAR(clock.DayTimer, saved, 0.5f) << "the clock it saved, not midnight";
  EXPECT_FALSE(clock.IsDayEnded);
  EXPECT_FALSE(clock.IsWaitingForNewDay);
  EXPECT_EQ(runtime.Find("StartNextDayButton"), nullptr) << "no Next-day button";
  const float resumed = clock.DayTimer;
  Frames(60);
  EXPECT_GT(TimeModel::I()->DayTimer, resumed) << "the day goes on";

  // The rest of the day, then its summary.
  TimeModel::I()->DayTimer = 419.5f;
  ASSERT_TRUE(RunUntil([&] { return TimeModel::I()->IsWaitingForNewDay; }, 600));
  EXPECT_TRUE(RunUntil([&] { return Top<SummaryPopup>() != nullptr; }, 120)) << "the day's summary opens";
}

}  // namespace
