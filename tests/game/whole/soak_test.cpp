// Random play of whole days with the invariants checked after every action. The short runs here keep
// to fixed seeds; scripts/soak plays longer runs from a seed of its own.
#include <cstdlib>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/game/whole/SoakFixture.h"

namespace soak {
namespace {

TEST_F(SoakTest, TwoDaysOfRandomPlayKeepTheTavernConsistent) {
  Soak(2026, 2);
}

TEST_F(SoakTest, TwoDaysInATavernWithStoreysAKitchenAndAHotelKeepItConsistent) {
  Soak(41, 2, true);
}

// The goals a player pursues over days, taken often enough that each gets through within the run:
// a band booked, paid and playing, an adventure sent off, a bed priced on the hotel's screen, a
// research picked, stairs with a lit dining set upstairs that walkers climb to, and a thief's night.
TEST_F(SoakTest, ThreeDaysOnPurposeReachEveryGoalAndKeepTheTavernConsistent) {
  purposeShare_ = 30;
  Soak(7, 3, true);
  for (const char* goal :
       {"goal: band booked", "goal: band paid", "goal: band playing", "goal: adventure started",
        "goal: bed priced", "goal: research picked", "goal: stairs placed", "goal: table upstairs",
        "goal: bench upstairs", "goal: light upstairs", "goal: climbed stairs", "goal: thief came"})
    EXPECT_GT(done_[goal], 0) << goal << " was never reached";
}

// A soak that passes only means something if its checks fail on a broken tavern.
TEST_F(SoakTest, TheChecksCatchMoneyWithoutABookingAndAPropOnATakenCell) {
  StartClickableTavern();
  ASSERT_FALSE(HasFatalFailure());
  ResyncBooks();
  TavernModel::I()->money += 5;
  EXPECT_NONFATAL_FAILURE(ExpectMoneyOnlyWithBookings(), "money moved without a booking");
  TavernModel::I()->ChangeMoney(-20, TavernData::SummaryItem::None);
  ExpectMoneyOnlyWithBookings();

  PropState copy;
  for (const PropState& s : TavernModel::I()->PropStates)
    if (s.PropType == TavernData::PropType::Table) copy = s;
  ASSERT_EQ(copy.PropType, TavernData::PropType::Table);
  copy.Id = TavernModel::I()->HighestPropId + 1;
  TavernModel::I()->PropStates.push_back(copy);
  EXPECT_NONFATAL_FAILURE(ExpectPropsOnFreeCells(), "shares cell");
}

// Run by scripts/soak, which sets the days and the seed.
TEST_F(SoakTest, LongRunFromTheEnvironment) {
  const char* days = std::getenv("BRIMWOLD_SOAK_DAYS");
  const char* seed = std::getenv("BRIMWOLD_SOAK_SEED");
  if (!days || !seed) GTEST_SKIP() << "scripts/soak runs this with BRIMWOLD_SOAK_DAYS and BRIMWOLD_SOAK_SEED";
  const char* start = std::getenv("BRIMWOLD_SOAK_RESEARCHED");
  // Long runs pursue the goals more often, so that each is reached and taken further day after day.
  purposeShare_ = 15;
  Soak(static_cast<std::uint32_t>(std::stoul(seed)), std::stoi(days), start && std::string(start) == "1");
}

}  // namespace
}  // namespace soak
