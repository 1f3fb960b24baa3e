// Hotel guests on a thief night: they sleep through it, pay their remembered price once with the
// morning that ends it, and leave the bed messy as after any other night.

#include <algorithm>

#include "engine/math/AnimationCurve.h"
#include "game/characters/service/BarController.h"
#include "game/core/DrinksModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "tests/game/core/tavern/HotelGuestsFixture.h"

namespace hotel {
namespace {

constexpr int kBar = 25;

class HotelThiefNightTest : public HotelGuestsTest {
 protected:
  // The business day is over and the thief date has come; the new-day key starts the night.
  void StartNight() {
    // The starting bar stood in the room: a new one along the west wall, with a barrel to steal.
    const int barId = Put(kBar, -24, -4);
    ASSERT_GE(barId, 0);
    const DrinkType ale[] = {DrinkType::Ale};
    ASSERT_TRUE(DrinksModel::I()->InstallBarrel(barId, 1, ale, 60));
    tavern->ActivateBarrels();
    ASSERT_GE(DrinksModel::I()->GetStealableBarrelsFromBarId(barId), 1);
    auto& settings = const_cast<VisualSettings&>(*VisualSettings::I());
    settings.ChanceForHighThreat = engine::AnimationCurve::Constant(0.0f, 1000.0f, 0.0f);
    settings.ChanceForMediumThreat = engine::AnimationCurve::Constant(0.0f, 1000.0f, 0.0f);
    TimeModel& time = *TimeModel::I();
    time.DayTimer = TimeModel::DayDuration;
    time.IsDayEnded = true;
    time.IsWaitingForNewDay = true;
    TavernModel::I()->DateIdWhenThiefAppears = time.CurrentDateId;
    date = time.CurrentDateId;
    TapKey(engine::KeyCode::Return);
  }

  int date = 0;
};

TEST_F(HotelThiefNightTest, AGuestSleepsThroughTheNightAndPaysOnceInTheMorning) {
  StartWithFurnishedRoom(false, true);
  ASSERT_EQ(Schedule().size(), 1u);
  const int side = Schedule().front().IndividualSeatId;
  CustomerController* guest = PlayUntilTheGuestArrives([](CustomerController& c) { return c.IsSitting; });
  ASSERT_NE(guest, nullptr);
  RunSeconds(8.0f);
  const engine::Handle<CustomerController> handle(guest);
  const int moneyBefore = TavernModel::I()->GetMoney();

  StartNight();
  ThiefSpawner& spawner = *tavern->thiefSpawner;
  ASSERT_TRUE(UntilWalked([&] {
    return tavern->IsThiefInTavern() && spawner.instantiatedThief.get() != nullptr;
  })) << "no thief night";
  ASSERT_TRUE(handle) << "the guest was taken off the road with the passers-by";
  EXPECT_TRUE(guest->IsSitting && guest->IsGoingToHotel) << "the guest got up for the thief";
  EXPECT_TRUE(bed->IsTaken(side));
  EXPECT_FALSE(bed->IsMessy);

  ASSERT_TRUE(UntilWalked([&] {
    return TimeModel::I()->CurrentDateId == date + 1 && !tavern->IsThiefInTavern() &&
           !spawner.startedFinishSequence;
  })) << "the night never ended";
  int paid = 0;
  EXPECT_EQ(RoomProfitBookings(&paid), 1);
  EXPECT_EQ(paid, 45);
  EXPECT_EQ(TavernModel::I()->GetMoney(), moneyBefore + 45);
  EXPECT_TRUE(bed->IsMessy) << "slept in";
  EXPECT_FALSE(bed->IsTaken(side));
  ASSERT_TRUE(handle);
  EXPECT_FALSE(guest->IsGoingToHotel);
  EXPECT_TRUE(std::any_of(
      OrdersModel::I()->Orders.begin(), OrdersModel::I()->Orders.end(),
      [](const OrdersModel::Order& order) { return order.OrderType == OrdersModel::OrderType::CleanRoom; }));
}

}  // namespace
}  // namespace hotel
