// Hotel guests in the tavern scene with the real path finding: a passer-by walks to the rented lying
// place in the evening, lies down and sleeps, pays the remembered price with the next morning's
// income, leaves the bed messy and a cleaning order behind; a waitress makes the bed; a guest who
// finds the bed messy leaves angry.

#include <algorithm>
#include <memory>

#include "engine/math/Random.h"
#include "game/building/BedPropController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/core/tavern/HotelGuestsFixture.h"

namespace hotel {
namespace {

TEST_F(HotelGuestsTest, AGuestSleepsPaysTheRememberedPriceAndAWaitressMakesTheBed) {
  StartWithFurnishedRoom(true, false);
  ASSERT_EQ(Schedule().size(), 1u) << "a cheap bed in a furnished room is always rented";
  const int side = Schedule().front().IndividualSeatId;
  EXPECT_EQ(Schedule().front().Price, 45);

  CustomerController* guest = PlayUntilTheGuestArrives([](CustomerController& c) { return c.IsSitting; });
  ASSERT_NE(guest, nullptr) << "no guest reached the bed";
  EXPECT_TRUE(guest->IsGoingToHotel);
  EXPECT_EQ(guest->BedPriceRemembered, 45);
  EXPECT_TRUE(bed->IsTaken(side));
  EXPECT_FALSE(bed->IsTaken(1 - side));
  const engine::Vec3 lyingPlace = bed->InteractionPoint(side)->transform().position();
  EXPECT_LT(glm::distance(guest->animEndPos(), lyingPlace), 1.0f) << "the guest lay down from its side";
  RunSeconds(8.0f);
  EXPECT_GT(glm::distance(guest->transform().position(), lyingPlace), 0.5f) << "the guest moved onto the bed";

  // A price changed after the roll does not change what tonight's guest pays.
  TavernModel::I()->BedPrices.front().Price = 99;
  NextMorning();
  int paid = 0;
  EXPECT_EQ(RoomProfitBookings(&paid), 1);
  EXPECT_EQ(paid, 45);

  EXPECT_TRUE(bed->IsMessy);
  EXPECT_FALSE(bed->IsTaken(side));
  EXPECT_FALSE(guest->IsGoingToHotel);
  ASSERT_TRUE(UntilWalked([&] { return !bed->IsMessy; })) << "no waitress made the bed";
  EXPECT_EQ(bed->sheets->transform().localScale(), engine::Vec3(1.0f));
  bool cleanOrderLeft = false;
  for (const OrdersModel::Order& order : OrdersModel::I()->Orders)
    cleanOrderLeft = cleanOrderLeft || order.OrderType == OrdersModel::OrderType::CleanRoom;
  EXPECT_FALSE(cleanOrderLeft);
}

TEST_F(HotelGuestsTest, AGuestWalksInThroughADoorInAWallAlongZ) {
  StartWithFurnishedRoom(false, true, true);
  const TavernData::WallData* door = StructureModel::I()->GetWallData(engine::Vec3(-18, 0, 0));
  ASSERT_NE(door, nullptr);
  ASSERT_EQ(door->StructureType, Structure::Door);
  ASSERT_EQ(door->Rotation, 90);
  ASSERT_EQ(Schedule().size(), 1u);
  const int side = Schedule().front().IndividualSeatId;
  CustomerController* guest =
      PlayUntilTheGuestArrives([](CustomerController& c) { return c.IsSitting || c.IsAngry; });
  ASSERT_NE(guest, nullptr) << "no guest reached the bed";
  EXPECT_TRUE(guest->IsSitting) << "the guest gave up on the bed behind the door";
  EXPECT_FALSE(guest->IsAngry);
  const engine::Vec3 lyingPlace = bed->InteractionPoint(side)->transform().position();
  EXPECT_LT(glm::distance(guest->animEndPos(), lyingPlace), 1.0f);
}

TEST_F(HotelGuestsTest, AGuestAtAMessyBedLeavesAngryWithItsLogEntry) {
  StartWithFurnishedRoom(false, true);
  CustomerController* first = PlayUntilTheGuestArrives([](CustomerController& c) { return c.IsSitting; });
  ASSERT_NE(first, nullptr);
  NextMorning();
  ASSERT_TRUE(bed->IsMessy) << "nobody makes the bed without a waitress";
  EXPECT_NE(bed->sheets->transform().localScale(), engine::Vec3(1.0f));

  CustomerController* second = PlayUntilTheGuestArrives([](CustomerController& c) { return c.IsAngry; });
  ASSERT_NE(second, nullptr) << "tonight's guest never reached the messy bed";
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->IsSitting);
  bool logged = false;
  for (const LogData& log : StatsModel::I()->Today().Logs) {
    if (log.CustomerId != second->Id) continue;
    for (const LogEntry& entry : log.Entries)
      logged = logged || entry.Reason == LogReason::BedWasMessy;
  }
  EXPECT_TRUE(logged);

  // Morning comes while the angry guest is still on its way out: it pays nothing.
  const auto customers = tavern->InstantiatedCustomers();
  ASSERT_NE(std::find(customers.begin(), customers.end(), second), customers.end());
  NextMorning();
  int paid = 0;
  EXPECT_EQ(RoomProfitBookings(&paid), 0);
}

}  // namespace
}  // namespace hotel
