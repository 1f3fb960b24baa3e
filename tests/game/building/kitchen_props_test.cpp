// Kitchen props bought in the prop shop and put down with the pointer: the warning list names the
// kitchen's missing parts and the quest board counts the parts that stand.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/QuestTaskData.h"
#include "game/core/QuestsModel.h"
#include "game/core/TechTreeModel.h"
#include "game/ui/NotificationCenter.h"
#include "tests/game/building/BuildModeFixture.h"

namespace buildmode {
namespace {

// Catalogue ids of the props bought here, and the number that ends the name of the shop tab
// holding them.
constexpr int kCrate = 1000;
constexpr int kPlateShelf = 1006;
constexpr int kCounter = 1007;
constexpr int kKitchenTab = 5;

class KitchenPropsTest : public BuildModeTest {
 protected:
  void SetUp() override {
    StartTavern(true, [] {
      TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Kitchen);
    });
    // Enough for the purchases, so a lack of money cannot raise the popup that Buy treats as a
    // failure.
    TavernModel::I()->money = 100000;
  }

  // Chosen in the kitchen tab and clicked onto a free spot of the floor.
  void Buy(int prefabId) {
    // The footprint from the catalogue decides both which free spot is large enough and which
    // screen point lies over it. A failed ASSERT only leaves this helper, so callers must check
    // HasFatalFailure before going on.
    const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(prefabId);
    Click("Tab" + std::to_string(kKitchenTab));
    Click(ShopItem(kKitchenTab, prefabId).object());
    ASSERT_NE(tavern->FakePropBeingMoved(), nullptr);
    const auto spot = FreeSpot(info.Width, info.Height);
    ASSERT_TRUE(spot);
    const Vec2 at = ScreenOfCell(spot->x, spot->y, info.Width, info.Height);
    MoveTo(at);
    MoveTo(at);
    ClickAt(at);
    ASSERT_EQ(Popups(), 0) << TopMessage();
    // The pointer may land on another tile than intended, so the prop is looked up at the very
    // spot that was chosen.
    ASSERT_NE(StateAt(prefabId, spot->x, spot->y), nullptr);
    shop->StopSelectedPropAnimation();
    Frame();
  }

  // The warning list's kitchen-part rows, read in normal mode.
  std::vector<std::string> KitchenWarnings() {
    // Buying needs the build mode and reading needs the normal mode, so this leaves the build mode
    // and enters it again before returning the rows in list order.
    Click("BackButton");
    Frames(40);  // the mode buttons slide back in
    EXPECT_EQ(tavern->ActiveMode, TavernController::CameraMode::Normal);
    const std::string parts[] = {LocalizationModel::GetText("notification_noKitchenCounter"),
                                 LocalizationModel::GetText("notification_noPlateShelf"),
                                 LocalizationModel::GetText("notification_noCrate")};
    std::vector<std::string> shown;
    auto* warnings = runtime.FindObjectOfType<NotificationCenter>();
    if (!warnings) {
      // ASSERT macros cannot be used in a function that returns a value, so the failure is
      // recorded by hand.
      ADD_FAILURE() << "no warning list";
      return shown;
    }
    for (const auto& row : warnings->notificationRenderers) {
      // Rows can exist without being shown; their old text must not count as a warning.
      if (!row || !row->IsShown() || !row->label) continue;
      const std::string text = row->label->text();
      if (std::find(std::begin(parts), std::end(parts), text) != std::end(parts)) shown.push_back(text);
    }
    Click("DinningRoomButton");
    Frames(2);
    EXPECT_EQ(tavern->ActiveMode, TavernController::CameraMode::DinningRoom);
    return shown;
  }
};

// Without any kitchen part there is no warning at all. The first part starts the list, and each
// further one takes its own row away: after the counter two rows remain, after the shelf one,
// after the crate none.
TEST_F(KitchenPropsTest, TheWarningListNamesTheKitchenPartsStillMissing) {
  EXPECT_TRUE(KitchenWarnings().empty()) << "no kitchen part stands yet";
  const struct {
    int bought;
    std::vector<std::string> missing;
  } steps[] = {
      {kCounter, {"notification_noPlateShelf", "notification_noCrate"}},
      {kPlateShelf, {"notification_noCrate"}},
      {kCrate, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.bought);
    Buy(step.bought);
    if (HasFatalFailure()) return;
    std::vector<std::string> expected;
    for (const std::string& key : step.missing)
      expected.push_back(LocalizationModel::GetText(key));
    EXPECT_EQ(KitchenWarnings(), expected);
    // The counter is bought first, so the count is 1 in all three steps; the later parts must not
    // be counted as counters.
    EXPECT_EQ(tavern->CountPlacedKitchenProps(TavernData::KitchenPropType::Counter), 1);
  }
}

TEST_F(KitchenPropsTest, TheQuestBoardAsksForAChefOnceAKitchenStandsInsteadOfItsParts) {
  for (int part : {kCounter, kPlateShelf, kCrate}) {
    Buy(part);
    if (HasFatalFailure()) return;
  }
  QuestsModel& quests = *QuestsModel::I();
  // Emptying the board first means that the tasks examined below come from the refill with the
  // full kitchen.
  quests.Quests().clear();
  quests.NumberOfQuestsEver = 5;  // past the fixed first tasks
  quests.RefillQuests(tavern);
  std::vector<QuestTaskType> types;
  for (const auto& task : quests.Quests()) {
    types.push_back(task->Type);
    // Tasks to buy other props are fine; only the three parts that already stand must not be asked
    // for.
    if (task->Type == QuestTaskType::BuyProp) {
      EXPECT_NE(task->PrefabIdNeeded, kCounter);
      EXPECT_NE(task->PrefabIdNeeded, kPlateShelf);
      EXPECT_NE(task->PrefabIdNeeded, kCrate);
    }
  }
  EXPECT_NE(std::find(types.begin(), types.end(), QuestTaskType::HireChef), types.end());
}

}  // namespace
}  // namespace buildmode
