// The tavern scene as a player plays it, headless, with the real staff agents and the real path finding
// at a fixed 60 frames a second and fixed seeds: a new game's tavern with its bar and table.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/building/PropController.h"
#include "game/building/SittingProp.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/StaffBase.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/SettleSearches.h"

namespace {

using StaffType = TavernData::StaffType;
using engine::Vec3;

class PlayedDayTest : public testsupport::SceneTest {
 protected:
  static constexpr int kStartingTable = 2;

  // Seeds both generators before the new game, so that its customers and candidates repeat from
  // run to run.
  void Open(std::uint32_t seed) {
    runtime.SetRandom(std::make_unique<engine::Random>(seed));
    services.SetRandom(std::make_unique<engine::Random>(seed));
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(3);
    tavern = TavernController::tavernController.get();
    ASSERT_NE(tavern, nullptr);
  }
  // Hires the first candidate of the day and finds its agent by the record's Id. Returns null,
  // with a failure recorded, when no agent was spawned for it.
  StaffBase* Hire(StaffType type) {
    StaffInfo candidate = StaffUtil::GenerateDayCandidates(type)[0];
    EXPECT_TRUE(StaffModel::I()->HirePerson(candidate, -1, *tavern)) << engine::EnumName(type);
    for (StaffBase* agent : tavern->InstantiatedStaff) {
      if (agent->Id() == candidate.Id) return agent;
    }
    ADD_FAILURE() << "no agent for the hired " << engine::EnumName(type);
    return nullptr;
  }
  // A frame of a slow machine: a tenth of a second.
  void Step() {
    testsupport::SettleSearches(runtime);
    runtime.Frame(0.1);
  }
  // Runs until `done` holds, at most `seconds` of game time.
  bool PlayUntil(const std::function<bool()>& done, float seconds) {
    // The limit is in game time, not real time: 120 seconds are about 1200 steps of 0.1. The
    // condition is tested before the limit, so it may still come true on the last step.
    const double until = runtime.time().timeAsDouble() + seconds;
    while (!done()) {
      if (runtime.time().timeAsDouble() > until) return false;
      Step();
    }
    return true;
  }
  // Null when today's summary has no entry for the customer. The pointer leads into the model's
  // own list, so it is to be used before the game runs on.
  static const LogData* LogOf(int customerId) {
    for (const LogData& log : StatsModel::I()->Today().Logs) {
      if (log.CustomerId == customerId) return &log;
    }
    return nullptr;
  }

  TavernController* tavern = nullptr;
};

TEST_F(PlayedDayTest, WithTheBarrelDryCustomersGiveUpWhenTheirPatienceEndsAndFreeTheirPlaces) {
  Open(11);
  Hire(StaffType::Bartender);
  Hire(StaffType::Waitress);
  // Emptied before the first step, so that the wait below cannot end with a drink.
  for (auto& bar : DrinksModel::I()->BarInfos)
    for (auto& drink : bar.DrinkInfos)
      drink.Amount = 0;
  CustomerSpawner& spawner = *tavern->customerSpawner;

  // The first customer to order from the dry bar.
  CustomerController* first = nullptr;
  ASSERT_TRUE(PlayUntil(
      [&] {
        // Several may start waiting in the same frame; the last one in the list is then taken,
        // which is as good as another here.
        for (CustomerController* c : spawner.InstantiatedCustomers()) {
          if (c->IsWaitingForOrder()) first = c;
        }
        return first != nullptr;
      },
      120.0f))
      << "customers come in and order";
  // Noted while the customer still sits there: once it has left, the log, the orders and the seat
  // are looked up by these and no longer through the customer.
  const int id = first->Id;
  const SittingProp* seat = first->Bench.get();
  const int place = first->individualSeatId();
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(first->AwaitedDrink(), DrinkType::Beer) << "nothing left to drink: they ask for beer";

  const float patience = CustomerController::DrinkWaitingTime(0);
  // Five seconds of slack over the waiting time. The customer's anger is read right after this,
  // before another step could remove it.
  ASSERT_TRUE(PlayUntil([&] { return first->HasLeft; }, patience + 5.0f))
      << "its patience runs out in the played day";
  EXPECT_TRUE(first->IsAngry);
  const LogData* log = LogOf(id);
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->HasCustomerLeftAngry) << "the summary counts it";
  for (const OrdersModel::Order& order : OrdersModel::I()->Orders)
    EXPECT_NE(order.CustomerId, id) << "its order is gone";
  EXPECT_TRUE(PlayUntil([&] { return seat->IsSeatFree()[static_cast<std::size_t>(place)]; }, 10.0f))
      << "nothing on the table: its place is free for the next guest";
}

TEST_F(PlayedDayTest, AWaitressWalksRoundATableNotOverItsTop) {
  Open(5);
  StaffBase* waitress = Hire(StaffType::Waitress);
  ASSERT_NE(waitress, nullptr);
  PropController* table = tavern->GetPropController(kStartingTable);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->PropType, TavernData::PropType::Table);
  // The top as the player sees it: the table's footprint on the grid less the small overhang of the
  // model's frame (the starting table stands unturned).
  const PropState* state = TavernModel::I()->GetPropState(kStartingTable);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->Rotation, 0);
  const Vec3 centre = table->transform().position();
  // Half extents from the centre, each 0.2 short: a width of 3 gives 3 * 0.5 - 0.2 = 1.3. Width
  // belongs to x and height to z as long as the rotation is 0, hence the check above.
  const Vec3 half(state->Width * 0.5f - 0.2f, 0.0f, state->Height * 0.5f - 0.2f);

  // From one short side of the table to the other, across its length.
  const Vec3 from = centre - Vec3(half.x + 1.5f, 0.0f, 0.0f);
  engine::Object& goal = runtime.CreateObject("Across the table");
  // Start and goal lie 1.5 beyond the top on either side at the same z, so the straight line
  // between them runs through the table's centre and a path that ignores the table is caught.
  goal.transform().set_position(centre + Vec3(half.x + 1.5f, 0.0f, 0.0f));
  Step();
  waitress->transform().set_position(Vec3(from.x, waitress->transform().position().y, from.z));
  waitress->SetAiDestination(goal);

  int overTheTop = 0;
  bool arrived = false;
  // Step advances 0.1 seconds, so 1200 steps give her 120 seconds of game time.
  for (int frame = 0; frame < 60 * 20 && !arrived; ++frame) {
    Step();
    const Vec3 p = waitress->transform().position();
    if (std::abs(p.x - centre.x) < half.x && std::abs(p.z - centre.z) < half.z) ++overTheTop;
    // The distance is tested as well, so that a path ending short of the goal, or a flag left from
    // before the search, does not pass for arriving.
    arrived = waitress->ReachedEndOfPath && engine::Vector3::Distance(p, goal.transform().position()) < 0.5f;
  }
  EXPECT_TRUE(arrived) << "she gets to the other side";
  EXPECT_EQ(overTheTop, 0) << "frames in which she stood inside the table top";
}

TEST_F(PlayedDayTest, TheBarStandsInTheWayButItsBartenderHasRoomBehindTheCounter) {
  Open(5);
  ASSERT_FALSE(tavern->InstantiatedBars.empty());
  BarController* bar = tavern->InstantiatedBars.front();
  ASSERT_NE(bar->StartPoint(), nullptr);
  const PathfindingMaster& paths = *PathfindingMaster::I;
  const Vec3 dock = bar->StartPoint()->transform().position();
  EXPECT_TRUE(paths.IsWalkableAtPosition(dock)) << "the bartender's place behind the counter";
  // The counter, a step from the bartender's place towards the guests.
  EXPECT_FALSE(paths.IsWalkableAtPosition(dock + bar->transform().right() * 1.1f));
  // Walkable alone would not do: a dock sealed in by its counter is walkable too, so the way from
  // the door is tested as well.
  const Vec3 door = tavern->SpawnPoint()->transform().position();
  EXPECT_TRUE(paths.IsPathPossible(0, door, dock)) << "and a way in to it from the door";
}

}  // namespace
