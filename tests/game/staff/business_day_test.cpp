// A whole business day in the real tavern scene, headless, with the real path finding at a fixed 60
// frames a second: a new game's tavern furnished with its bar and tables, a kitchen and a podium, a
// bartender, a waitress and a chef hired.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/StaffBase.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/SettleSearches.h"

namespace {

using StaffType = TavernData::StaffType;

// Filled by RunDay and read by the tests. When no tavern comes up, RunDay returns these defaults,
// and the -1 in customersLeftAtEnd then fails a check for zero guests instead of passing it by
// chance.
struct DayResult {
  int moneyAtStart = 0;
  int moneyAtEnd = 0;
  int booked = 0;
  std::vector<std::pair<int, int>> books;  // (reason, value) in booking order
  int customersServed = 0;
  int customersLeftAtEnd = -1;
  // In seconds: the longest unbroken stretch in which one idle agent stood still although it could
  // bid on a queued order. Moving, becoming busy or running out of orders starts the count again.
  float longestIdleWithWork = 0.0f;
  int salariesNextDay = 0;
  int moneyAfterNewDay = 0;
  int moneyBeforeNewDay = 0;
};

class BusinessDayTest : public testsupport::SceneTest {
 protected:
  // Searches asked for outside a frame (hires) are settled as well as those of the frame before.
  void Step() {
    testsupport::SettleSearches(runtime);
    Frame();
  }

  // Places a catalogue entry on the first free tiles of the ground floor with a free tile around it.
  bool Place(TavernController& tavern, int prefabId) {
    const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(prefabId);
    GridController* grid = tavern.masterGridController->GetGrid(0);
    grid->UpdateIds(false);
    // The map sorts by x and then by y, so the same floor gives the same spot whatever the order
    // of the slots.
    std::map<std::pair<int, int>, int> tiles;
    for (int slot = 0; slot < grid->TileCount(); ++slot) {
      if (!grid->TileHasFloor(slot)) continue;
      const auto c = grid->TileCoordinates(slot);
      tiles[{c.x, c.y}] = grid->TileId(slot);
    }
    for (const auto& [origin, id] : tiles) {
      bool free = true;
      // The ring from -1 to Width and -1 to Height takes in one tile on each side: a prop of 2 by
      // 1 tests 4 by 3, so 12 tiles. A tile missing from the map has no floor and counts as taken,
      // which also keeps props a tile away from the floor's edge.
      for (int dx = -1; dx <= info.Width && free; ++dx) {
        for (int dy = -1; dy <= info.Height && free; ++dy) {
          auto it = tiles.find({origin.first + dx, origin.second + dy});
          free = it != tiles.end() && it->second == 0;
        }
      }
      if (!free) continue;
      tavern.PlaceNewProp(info, 0, origin.first + 0, origin.second + 0, 0);
      grid->UpdateIds(false);
      return true;
    }
    return false;
  }

  DayResult RunDay(std::uint32_t seed) {
    // Both generators are reseeded before the new game is made, so that what it, the scene and the
    // hires draw from them is the same for the same seed.
    runtime.SetRandom(std::make_unique<engine::Random>(seed));
    services.SetRandom(std::make_unique<engine::Random>(seed));
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(3);
    TavernController* tavern = TavernController::tavernController.get();
    EXPECT_NE(tavern, nullptr);
    if (!tavern) return {};
    // A kitchen: counter, crate and plate shelf; a podium.
    for (int prefab : {1007, 1000, 1006, 54})
      EXPECT_TRUE(Place(*tavern, prefab)) << "prefab " << prefab;
    // Hiring comes after this because HirePerson gets the tavern as its search for free docks, and
    // the props just placed have to be known to it by then.
    tavern->RefreshInstantiatedSpecificProps();
    tavern->ScanWholeTavern();
    FoodsModel::I()->FoodSelected = {FoodType::FruitBowl};
    for (StaffType type : {StaffType::Bartender, StaffType::Waitress, StaffType::Chef}) {
      StaffInfo candidate = StaffUtil::GenerateDayCandidates(type)[0];
      EXPECT_TRUE(StaffModel::I()->HirePerson(candidate, -1, *tavern)) << engine::EnumName(type);
    }
    EXPECT_EQ(tavern->InstantiatedStaff.size(), 3u);

    DayResult result;
    result.moneyAtStart = TavernModel::I()->GetMoney();
    // Taken at the same moment as moneyAtStart: bookings already in the list are part of that
    // balance and must not be added a second time.
    const std::size_t firstBooking = StatsModel::I()->Today().FinancialItems.size();
    std::map<const StaffBase*, std::pair<engine::Vec3, float>> still;
    const float dt = 1.0f / 60.0f;
    int frames = 0;
    while (!TimeModel::I()->IsDayEnded && frames < 60 * 500) {
      Step();
      ++frames;
      for (StaffBase* agent : tavern->InstantiatedStaff) {
        auto& [where, time] = still[agent];
        bool workWaiting = false;
        if (!agent->isBusy && !agent->IsNewHire) {
          for (const OrdersModel::Order& order : OrdersModel::I()->Orders) {
            // A negative cost means the agent may not take the order, so work counts as waiting
            // when at least one bid is zero or more. Busy agents and new hires are left out.
            if (agent->GetCostForOrder(order, true) >= 0.0f) workWaiting = true;
          }
        }
        const bool moved = engine::Vector3::Distance(where, agent->transform().position()) > 0.05f;
        where = agent->transform().position();
        time = (workWaiting && !moved) ? time + dt : 0.0f;
        result.longestIdleWithWork = std::max(result.longestIdleWithWork, time);
      }
    }
    EXPECT_TRUE(TimeModel::I()->IsDayEnded);
    // The guests still inside finish and go.
    for (int i = 0; i < 60 * 240 && !tavern->customerSpawner->InstantiatedCustomers().empty(); ++i)
      Step();
    result.customersLeftAtEnd = static_cast<int>(tavern->customerSpawner->customersUsingTavern.size());
    result.moneyAtEnd = TavernModel::I()->GetMoney();
    const auto& items = StatsModel::I()->Today().FinancialItems;
    for (std::size_t i = firstBooking; i < items.size(); ++i) {
      result.booked += items[i].Value;
      result.books.emplace_back(static_cast<int>(items[i].ItemType), items[i].Value);
      // Counts sales, not heads: a guest who is booked for a drink and for a dish adds two.
      if (items[i].ItemType == SummaryItem::DrinksSold || items[i].ItemType == SummaryItem::FoodSold)
        ++result.customersServed;
    }
    result.moneyBeforeNewDay = TavernModel::I()->GetMoney();
    tavern->StartNextDay();
    Frames(2);
    // StartNextDay has made another day current, so Today() is asked again here; the list read
    // above belonged to the day that ended.
    for (const auto& item : StatsModel::I()->Today().FinancialItems) {
      if (item.ItemType == SummaryItem::Salaries) result.salariesNextDay += item.Value;
    }
    result.moneyAfterNewDay = TavernModel::I()->GetMoney();
    return result;
  }
};

TEST_F(BusinessDayTest, CustomersAreServedAndTheBooksBalance) {
  const DayResult day = RunDay(1234);
  EXPECT_GT(day.customersServed, 0);
  EXPECT_EQ(day.moneyAtEnd, day.moneyAtStart + day.booked);
  EXPECT_EQ(day.customersLeftAtEnd, 0);
  EXPECT_LT(day.longestIdleWithWork, 30.0f);
  EXPECT_LT(day.salariesNextDay, 0);
}

// A test of its own, so that under the sanitizers the days run beside the one above.
TEST_F(BusinessDayTest, ThreeRunsWithOneSeedKeepTheSameBooks) {
  const DayResult first = RunDay(1234);
  EXPECT_GT(first.customersServed, 0);
  for (int run = 0; run < 2; ++run) {
    // Runs in the same process as the day before it, so state that NewGame or the scene load does
    // not reset would show up here, as would randomness outside the seed.
    const DayResult again = RunDay(1234);
    // Compares reason, value and order of the bookings, so two days with equal totals but
    // different events still count as different.
    EXPECT_EQ(again.books, first.books) << "run " << run + 2;
    EXPECT_EQ(again.moneyAtEnd, first.moneyAtEnd);
  }
}

}  // namespace
