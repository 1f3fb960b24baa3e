// Tonight's hotel guests: which lying places are rented, at what time, for what price, and when each
// guest is handed over.

#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "game/characters/HotelCustomerSpawner.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/core/CoreFixture.h"

namespace {

using SpawnData = HotelCustomerSpawner::SpawnData;

constexpr int kSingleBed = 2000;
constexpr int kDoubleBed = 2002;
constexpr int kWardrobe = 2010;

class HotelScheduleTest : public CoreTest {
 protected:
  void SetUp() override { AllSavableModels::NewGame(false); }

  // A room without error around one bed of that price.
  RoomData RoomWith(int bedPrefab, int bedId, int price) {
    // Also enters the bed's price in the TavernModel, where the chance is worked out. Prices add
    // up over calls, so a test that reuses a bed id has to clear BedPrices first.
    PropState bed;
    bed.Id = bedId;
    bed.PrefabId = bedPrefab;
    PropState wardrobe;
    wardrobe.Id = bedId + 100;
    wardrobe.PrefabId = kWardrobe;
    RoomData room;
    room.HasDoor = room.HasWardrobe = true;
    room.NumberOfWindows = room.NumberOfDecorations = room.NumberOfBeds = 1;
    // The bed comes first; the tests take it as PropsInside[0].
    room.PropsInside = {bed, wardrobe};
    TavernModel::I()->BedPrices.push_back(BedPriceData{bedId, price});
    return room;
  }

  // Declared before the spawner, whose callback writes into it, so it outlives the spawner.
  std::vector<SpawnData> handed;
  HotelCustomerSpawner spawner{[this](const SpawnData& entry) { handed.push_back(entry); }};
};

TEST_F(HotelScheduleTest, ADoubleBedAtFullChanceRentsBothPlacesAMomentApart) {
  const RoomData room = RoomWith(kDoubleBed, 7, 1);
  // Draws run from 0.00 to 0.99 and a place is rented when the chance is at least the draw, so a
  // chance of 1 rents both places every night.
  ASSERT_EQ(TavernModel::I()->GetChanceForBedToBeOccupied(room, room.PropsInside[0]), 1.0f);
  for (int night = 0; night < 20; ++night) {
    spawner.CalculateSpawnTimes();
    // From the second night on, the schedule still holds the last night's two guests, so this also
    // shows that a new calculation replaces the old entries.
    ASSERT_TRUE(spawner.Schedule().empty()) << "the room is not in the room list";
    TemporaryModel::I()->AllRoomData = {room};
    spawner.CalculateSpawnTimes();
    TemporaryModel::I()->AllRoomData.clear();
    const std::vector<SpawnData>& s = spawner.Schedule();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].IndividualSeatId, 0);
    EXPECT_EQ(s[1].IndividualSeatId, 1);
    EXPECT_NEAR(s[1].NormalizedDayTime - s[0].NormalizedDayTime, 0.0025f, 1e-6f);
    // The arrival is 0.8 + 0.19 * draw: a draw of 0 gives 0.8, less 0.0025 for the first place,
    // and a draw of 0.99 gives 0.9881 for the second.
    EXPECT_GE(s[0].NormalizedDayTime, 0.7975f - 1e-6f);
    EXPECT_LE(s[1].NormalizedDayTime, 0.9881f + 1e-6f);
    for (const SpawnData& entry : s) {
      EXPECT_EQ(entry.BedId, 7);
      EXPECT_EQ(entry.Price, 1);
    }
  }
}

// The draws in the order written: the arrival first, then one draw per place (double), or the rent
// draw, the side and the arrival (single).
TEST_F(HotelScheduleTest, DrawsAreTakenInTheWrittenOrder) {
  struct Case {
    int prefab;
    int price;
  };
  for (const Case& c :
       {Case{kSingleBed, 1}, Case{kDoubleBed, 1}, Case{kSingleBed, 100000}, Case{kDoubleBed, 100000}}) {
    // Each case reuses bed id 3, so the price of the case before must go.
    TavernModel::I()->BedPrices.clear();
    const RoomData room = RoomWith(c.prefab, 3, c.price);
    const float chance = TavernModel::I()->GetChanceForBedToBeOccupied(room, room.PropsInside[0]);
    for (int night = 0; night < 50; ++night) {
      // A copy of the generator, taken before the spawner draws, foretells the same numbers
      // without using them up.
      engine::SystemRandom replica = TavernModel::I()->RandomGenerator();
      const auto draw = [&replica] { return static_cast<float>(replica.Next(0, 100)) / 100.0f; };
      std::vector<SpawnData> expected;
      if (c.prefab == kSingleBed) {
        // When the rent draw fails, neither the side nor the arrival is drawn.
        if (chance >= draw()) {
          const int side = draw() < 0.5f ? 0 : 1;
          // The side has its own statement above so that it is drawn before the arrival.
          expected.push_back(SpawnData{0.8f + 0.19f * draw(), 3, side, c.price});
        }
      } else {
        // Drawn even if neither place ends up rented, so a double bed takes three draws each
        // night.
        const float t = 0.8f + 0.19f * draw();
        if (chance >= draw()) expected.push_back(SpawnData{t - 0.0025f, 3, 0, c.price});
        if (chance >= draw()) expected.push_back(SpawnData{t, 3, 1, c.price});
      }
      TemporaryModel::I()->AllRoomData = {room};
      spawner.CalculateSpawnTimes();
      ASSERT_EQ(spawner.Schedule().size(), expected.size()) << c.prefab << " night " << night;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        // Exact equality holds because the expected time is computed from the same draws with the
        // same arithmetic.
        EXPECT_EQ(spawner.Schedule()[i].NormalizedDayTime, expected[i].NormalizedDayTime);
        EXPECT_EQ(spawner.Schedule()[i].IndividualSeatId, expected[i].IndividualSeatId);
      }
    }
  }
}

TEST_F(HotelScheduleTest, APriceFarAboveTheRoomRentsOnlyOnADrawOfZero) {
  const RoomData room = RoomWith(kSingleBed, 4, 100000);
  ASSERT_EQ(TavernModel::I()->GetChanceForBedToBeOccupied(room, room.PropsInside[0]), 0.0f);
  TemporaryModel::I()->AllRoomData = {room};
  int rented = 0;
  for (int night = 0; night < 2000; ++night) {
    spawner.CalculateSpawnTimes();
    rented += static_cast<int>(spawner.Schedule().size());
  }
  // The chance is 0 but the comparison includes equality, so one draw in a hundred rents: about 20
  // of 2000 nights, with a standard deviation near 4.5. The bounds leave wide room on both sides.
  EXPECT_GT(rented, 5);
  EXPECT_LT(rented, 45);
}

TEST_F(HotelScheduleTest, ARoomWithAnErrorGetsNoGuests) {
  RoomData room = RoomWith(kDoubleBed, 5, 1);
  // The wardrobe stays among the props and the price would give full chance, so the flag alone
  // keeps the guests away.
  room.HasWardrobe = false;
  TemporaryModel::I()->AllRoomData = {room};
  spawner.CalculateSpawnTimes();
  EXPECT_TRUE(spawner.Schedule().empty());
}

TEST_F(HotelScheduleTest, GuestsAreHandedOverInOrderOnceTheirTimeHasCome) {
  const RoomData room = RoomWith(kDoubleBed, 6, 1);
  // Schedules this one bed directly, without the room list.
  spawner.CalculateSingleSpawnTime(room.PropsInside[0], room);
  ASSERT_EQ(spawner.Schedule().size(), 2u);
  // Copied out, since the schedule changes as guests are handed over.
  const float first = spawner.Schedule()[0].NormalizedDayTime;
  TimeModel& time = *TimeModel::I();
  time.DayTimer = first * TimeModel::DayDuration - 0.5f;
  spawner.Tick();
  EXPECT_TRUE(handed.empty());
  // Just past the first guest's time but still before the second's, which is 0.0025 of a day
  // later.
  time.DayTimer = first * TimeModel::DayDuration + 0.1f;
  spawner.Tick();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].IndividualSeatId, 0);
  // A bed bought late: both of its guests are due at once.
  spawner.CalculateSingleSpawnTime(room.PropsInside[0], room);
  time.DayTimer = TimeModel::DayDuration;
  spawner.Tick();
  ASSERT_EQ(handed.size(), 4u);
  // The guest left over comes first, then the new pair, whatever their drawn times: handing over
  // follows the order of the schedule.
  EXPECT_EQ(handed[1].IndividualSeatId, 1);
  EXPECT_EQ(handed[2].IndividualSeatId, 0);
  EXPECT_EQ(handed[3].IndividualSeatId, 1);
  EXPECT_TRUE(spawner.Schedule().empty());
}

}  // namespace
