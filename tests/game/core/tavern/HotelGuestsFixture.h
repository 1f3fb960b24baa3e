#pragma once

// A furnished hotel room in the tavern scene whose bed is rented tonight, for the guests' scene and
// window tests:
//
//   StartWithFurnishedRoom(waitress, deep)   the room, its bed bought last so its guest is rolled
//   PlayUntilTheGuestArrives(arrived)        moves the clock to the first arrival and plays until
//                                            arrived(guest) holds
//   NextMorning()                            the day's end and the new-day sequence

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Random.h"
#include "game/building/BedPropController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/core/tavern/HotelFixture.h"

namespace hotel {

constexpr float kAx = -12, kAz = -4;
constexpr float kCx = -16, kCz = -4;

class HotelGuestsTest : public HotelTest {
 protected:
  // A furnished room of A and C west of it (deep: and the two tiles north of them, so that one can
  // walk round the bed's foot to its far side) with its door to the starting room in the north wall
  // (doorWest: in the west wall, which runs along z) and a window in the east wall, and a single
  // two-star bed on the line between A and C.
  void StartWithFurnishedRoom(bool withWaitress, bool deep, bool doorWest = false) {
    runtime.SetRandom(std::make_unique<engine::Random>(77));
    services.SetRandom(std::make_unique<engine::Random>(77));
    if (deep) {
      StartWithPieces({{Structure::Wall, -18, -4},
                       {doorWest ? Structure::Door : Structure::Wall, -18, 0},
                       {Structure::Wall, -16, 2},
                       {doorWest ? Structure::Wall : Structure::Door, -12, 2},
                       {Structure::Window, -10, 0}},
                      false, false);
    } else {
      StartWithPieces({{Structure::Wall, -18, -4},
                       {Structure::Wall, -16, -2},
                       {Structure::Door, -12, -2},
                       {Structure::Window, -10, -4}},
                      false, false);
    }
    if (withWaitress) {
      ASSERT_NE(Hire(StaffType::Waitress), nullptr);
    }
    const int wardrobe = Put(2012, kAx, kAz, 2, 3);
    const int decoration = Put(1100, kCx, kCz, 0, 3);
    ASSERT_EQ(Rooms().size(), 0u);
    bedId = Put(2001, kCx, kCz, 3, 0);
    ASSERT_EQ(Rooms().size(), 1u);
    std::vector<int> others;
    for (const PropState& prop : Rooms().front().PropsInside) {
      if (prop.Id != wardrobe && prop.Id != decoration && prop.Id != bedId) others.push_back(prop.Id);
    }
    // The starting tables and bench that stand in the room are sold in furnishing mode, as a player
    // would; leaving the mode rescans the tavern for the walkers.
    Press("DinningRoomButton");
    Settle();
    for (int id : others)
      tavern->SellProp(id);
    Frame();
    Press("BackButton");
    Settle();
    ASSERT_EQ(tavern->ActiveMode, TavernController::CameraMode::Normal);
    // No guest was rolled for a bed bought into a room with an error: it is bought anew.
    ASSERT_TRUE(Schedule().empty());
    tavern->SellProp(bedId);
    Frame();
    bedId = Put(2001, kCx, kCz, 3, 0);
    bed = dynamic_cast<BedPropController*>(tavern->GetPropController(bedId));
    ASSERT_NE(bed, nullptr);
    ASSERT_EQ(Rooms().size(), 1u);
    ASSERT_FALSE(Rooms().front().HasError());
  }

  const std::vector<HotelCustomerSpawner::SpawnData>& Schedule() const {
    return tavern->customerSpawner->hotelCustomerSpawner->Schedule();
  }

  CustomerController* Guest() const {
    for (CustomerController* c : tavern->InstantiatedCustomers()) {
      if (c->Bed.get() == bed) return c;
    }
    return nullptr;
  }

  // Moves the day clock to just before the first guest of tonight and plays until the guest lies in
  // bed (or has given up on it).
  CustomerController* PlayUntilTheGuestArrives(const std::function<bool(CustomerController&)>& arrived) {
    EXPECT_FALSE(Schedule().empty());
    if (Schedule().empty()) return nullptr;
    TimeModel::I()->DayTimer = Schedule().front().NormalizedDayTime * TimeModel::DayDuration - 0.2f;
    CustomerController* guest = nullptr;
    UntilWalked([&] {
      guest = Guest();
      return guest && arrived(*guest);
    });
    return guest;
  }

  // The day's end and the next morning, as the new-day button runs it.
  void NextMorning() {
    TimeModel::I()->DayTimer = TimeModel::DayDuration;
    Frames(3);
    tavern->StartNextDay();
    Frames(2);
  }

  int RoomProfitBookings(int* sum) const {
    int n = 0;
    *sum = 0;
    for (const auto& item : StatsModel::I()->Today().FinancialItems) {
      if (item.ItemType != SummaryItem::RoomProfit) continue;
      ++n;
      *sum += item.Value;
    }
    return n;
  }

  int bedId = -1;
  BedPropController* bed = nullptr;
};

}  // namespace hotel
