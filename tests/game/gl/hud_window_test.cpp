// The HUD during a business day and the end-of-day summary, drawn through OpenGL in a real window
// (Xvfb with Mesa under scripts/test), in English and in Chinese.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/input/ScriptedInput.h"
#include "engine/platform/Png.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using testsupport::ArtifactFolder;

// Runs once for each language: it starts a business day, pictures the HUD with a tooltip showing,
// then fills in statistics and pictures the summary popup. The models are shared state, so the new
// game comes first and the figures are written before the popup is opened with them. Pointer moves
// are scheduled in the script and take effect as frames run.
class HudWindowTest : public testsupport::SceneTest, public testing::WithParamInterface<LanguageType> {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold HUD test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }
  // Goes into the file names, so that one language's pictures do not replace the other's.
  const char* Suffix() const { return GetParam() == LanguageType::English ? "en" : "zh"; }
  engine::Image2D Picture(const std::string& file) { return gl.Picture(runtime, file); }
  // A business day under way: money earned, a bar running dry, the clock in the afternoon.
  void StartBusinessDay() {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    SettingsModel::I()->ChosenLanguage = GetParam();
    LocalizationModel::I()->ChangeLanguage(GetParam());
    runtime.LoadSceneNow(SceneIndices::Tavern);
    // Puts the day timer at 0.45 * 420 = 189, before the frames that bring the HUD up to date.
    TimeModel::I()->DayTimer = 0.45f * 420.0f;
    // Income is positive and spending negative: 348 + 64 - 120 - 45 leaves the tavern 247 richer.
    TavernModel::I()->ChangeMoney(348, SummaryItem::DrinksSold);
    TavernModel::I()->ChangeMoney(64, SummaryItem::FoodSold);
    TavernModel::I()->ChangeMoney(-120, SummaryItem::Purchases);
    TavernModel::I()->ChangeMoney(-45, SummaryItem::Salaries);
    // Both lists are checked before indexing, as either may be empty.
    if (!DrinksModel::I()->BarInfos.empty() && !DrinksModel::I()->BarInfos[0].DrinkInfos.empty())
      DrinksModel::I()->BarInfos[0].DrinkInfos[0].Amount = 0;
    Frames(40);  // the uncover is over
  }

  testsupport::TestWindow gl;
};

TEST_P(HudWindowTest, TheHudOfABusinessDayAndTheDaySummary) {
  StartBusinessDay();
  // The pointer rests on the statistics button: its tooltip shows.
  for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
    c->Refresh();
  // Read after the canvases are refreshed, so that the pointer is aimed at the button's current
  // place.
  const engine::Rect stats = Named("StatsButton").GetComponent<engine::RectTransform>()->worldRect();
  // Scheduled for the frame after the current count, for example 101 when the count is 100, so it
  // must be set before the frames run.
  script->At(runtime.time().frameCount() + 1).MouseMove(stats.center());
  Frames(5);
  const engine::Image2D hud = Picture(std::string("hud_") + Suffix() + ".png");
  ASSERT_EQ(hud.width, 1280);
  EXPECT_GT(testsupport::DistinctColours(hud), 100);
  EXPECT_TRUE(Named("Tooltip").activeInHierarchy());

  // A reference, so the figures below land in the model's record and not in a local copy.
  DayFinancialData& today = StatsModel::I()->Today();
  today.TotalDrinksServedToday = 58;
  // The field holds a total, not an average: 58 drinks at 9.4 each give 545.2.
  today.TotalTimeForDrinksServeToday = 58 * 9.4f;
  today.TotalFoodServedToday = 8;
  today.TotalTakeFoodOrderToday = 8;
  today.TotalTimeForTakeFoodOrderToday = 8 * 14.2f;
  today.CustomersServedCommon = 41;
  today.CustomersServedRare = 3;
  today.CustomersServedGold = 1;
  today.TotalSeats = 12;
  today.AverageOccupancy = 0.62f;
  // One day ends with a gain, 210 - 60 = 150, and the next with a loss, 260 - 300 = -40.
  StatsModel::I()->DayFinancialData[5].FinancialItems = {{SummaryItem::DrinksSold, 210},
                                                         {SummaryItem::Salaries, -60}};
  StatsModel::I()->DayFinancialData[6].FinancialItems = {{SummaryItem::DrinksSold, 260},
                                                         {SummaryItem::Purchases, -300}};
  // Takes the pointer off the statistics button, so that its tooltip does not stay over the
  // summary.
  script->At(runtime.time().frameCount() + 1).MouseMove(engine::Vec2(5, 5));
  PopupUtility::OpenSummaryPopup(StatsModel::I()->DayFinancialData, 0, -1, true);
  Frames(32);  // opened (0.5 s)
  const engine::Image2D summary = Picture(std::string("summary_") + Suffix() + ".png");
  EXPECT_GT(testsupport::DistinctColours(summary), 100);
}

INSTANTIATE_TEST_SUITE_P(Languages, HudWindowTest,
                         testing::Values(LanguageType::English, LanguageType::ChineseSimplified),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           // The returned word becomes part of the test's name, where GoogleTest
                           // accepts no spaces or dashes.
                           return info.param == LanguageType::English ? std::string("English")
                                                                      : std::string("Chinese");
                         });

}  // namespace
