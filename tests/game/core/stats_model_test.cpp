/*
 * Feeds StatsModel money changes, served guests, finished orders, occupancy samples and guest log
 * entries, and checks what they leave in the current day's record. The fixture starts a new game
 * and hooks its own Runtime into the services; Advance moves that clock, against which order ages
 * and log times are read. The model keeps a window of eight days with today last, and
 * TimeModel::StartNewDay moves it on. The day figures and the angry reasons need no game, so their
 * tests run without the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/core/CoreFixture.h"

namespace {

using Drink = DrinksModel::DrinkType;
using Food = FoodsModel::FoodType;

class Statistics : public CoreTest {
 protected:
  Statistics() : root(AllSavableModels::NewGame(false)), stats(*root.StatsModelBase) {
    services.services().runtime = &runtime;
  }
  // The pointer must be cleared here: runtime is a member of this class and is destroyed before
  // the inherited services.
  ~Statistics() override { services.services().runtime = nullptr; }
  void Advance(float seconds) { runtime.time().BeginFrame(seconds); }

  engine::Runtime runtime;
  // Declared before stats because stats is bound through it, and members are initialised in
  // declaration order.
  AllSavableModels& root;
  StatsModel& stats;
};

TEST_F(Statistics, ANewGameHasSevenEmptyPastDaysAndToday) {
  ASSERT_EQ(stats.DayFinancialData.size(), 8u);
  const int today = TimeModel::StartingDateId();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(stats.DayFinancialData[i].DateId, today - 7 + i);
    EXPECT_TRUE(stats.DayFinancialData[i].FinancialItems.empty());
    EXPECT_TRUE(stats.DayFinancialData[i].Logs.empty());
  }
}

TEST_F(Statistics, TheWindowStaysEightDaysLong) {
  for (int day = 0; day < 20; ++day)
    root.TimeModel->StartNewDay();
  const int today = root.TimeModel->CurrentDateId;
  ASSERT_EQ(stats.DayFinancialData.size(), 8u);
  EXPECT_EQ(stats.DayFinancialData.front().DateId, today - 7);
  EXPECT_EQ(stats.Today().DateId, today);
}

TEST_F(Statistics, BookingsMergeByReasonInFirstBookedOrder) {
  stats.OnChangeMoney(10, SummaryItem::DrinksSold);
  stats.OnChangeMoney(-4, SummaryItem::Purchases);
  // The reason returns after another was booked, and must add to its first entry, 10 + 6 = 16, not
  // open a third.
  stats.OnChangeMoney(6, SummaryItem::DrinksSold);
  const auto& items = stats.Today().FinancialItems;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].ItemType, SummaryItem::DrinksSold);
  EXPECT_EQ(items[0].Value, 16);
  EXPECT_EQ(items[1].ItemType, SummaryItem::Purchases);
  EXPECT_EQ(items[1].Value, -4);
}

TEST(DayFigures, IncomeOutcomeAndAverages) {
  DayFinancialData day;
  EXPECT_EQ(day.TotalIncome(), 0);
  EXPECT_EQ(day.TotalOutcome(), 0);
  EXPECT_EQ(day.AverageDrinkServeTime(), 0.0f);
  day.FinancialItems = {
      {SummaryItem::DrinksSold, 50}, {SummaryItem::Purchases, -20}, {SummaryItem::Salaries, -5}};
  EXPECT_EQ(day.TotalIncome(), 50);
  // Outcome is reported as a positive sum of the negative items: 20 + 5 = 25.
  EXPECT_EQ(day.TotalOutcome(), 25);
  day.TotalDrinksServedToday = 4;
  day.TotalTimeForDrinksServeToday = 10;
  // A count of zero or below gives an average of 0; dividing would give -10 here.
  day.TotalFoodServedToday = -1;
  day.TotalTimeForFoodServeToday = 10;
  EXPECT_FLOAT_EQ(day.AverageDrinkServeTime(), 2.5f);
  EXPECT_EQ(day.AverageFoodServeTime(), 0.0f);
  EXPECT_EQ(day.AverageFoodPrepareTime(), 0.0f);
  EXPECT_EQ(day.AverageTakeFoodOrderTime(), 0.0f);
}

TEST_F(Statistics, CustomersAndMealsAreCountedByClass) {
  using Class = StatsModel::CustomerClass;
  for (auto c : {Class::Common, Class::Common, Class::Rare, Class::Gold, Class::Royal, Class::None})
    stats.OnCustomerServed(c);
  for (auto food : {Food::TomatoSoup, Food::Bread, Food::Steak, Food::Cake, Food::FishStew})
    stats.OnMealServed(food);
  const auto& today = stats.Today();
  EXPECT_EQ(today.CustomersServedCommon, 2);
  EXPECT_EQ(today.CustomersServedRare, 1);
  EXPECT_EQ(today.CustomersServedGold, 1);
  EXPECT_EQ(today.CustomersServedRoyal, 1);
  EXPECT_EQ(today.SoupsServed, 2);
  EXPECT_EQ(today.MainCoursesServed, 2);
  EXPECT_EQ(today.DessertsServed, 1);
}

// The shape of the order queue's orders that the statistics read.
struct FakeOrder {
  // FakeOrder is local to this test, so OnOrderCompleted has to be a template that reads OrderType
  // and Time by name.
  enum class Kind { FillDrink, Serve, GetFoodOrder, MakeFood, ServeFood, Clean, CleanFood, CleanRoom };
  Kind OrderType;
  float Time;
};

TEST_F(Statistics, CompletedOrdersAddTheirAge) {
  Advance(0.3f);
  Advance(0.2f);  // running game time 0.5
  using K = FakeOrder::Kind;
  // An order's age is the clock minus its Time. At 0.5 the two Serve orders are 0.25 and 0.5 old,
  // together 0.75.
  stats.OnOrderCompleted(FakeOrder{K::Serve, 0.25f});
  stats.OnOrderCompleted(FakeOrder{K::Serve, 0.0f});
  stats.OnOrderCompleted(FakeOrder{K::GetFoodOrder, 0.5f});
  stats.OnOrderCompleted(FakeOrder{K::ServeFood, 0.0f});
  stats.OnOrderCompleted(FakeOrder{K::MakeFood, 0.25f});
  const auto before = engine::ToJson(stats);
  for (auto kind : {K::FillDrink, K::Clean, K::CleanFood, K::CleanRoom})
    stats.OnOrderCompleted(FakeOrder{kind, 0.0f});
  EXPECT_EQ(engine::ToJson(stats), before) << "other orders change no statistics";

  const auto& today = stats.Today();
  EXPECT_EQ(today.TotalDrinksServedToday, 2);
  EXPECT_FLOAT_EQ(today.TotalTimeForDrinksServeToday, 0.75f);
  EXPECT_EQ(today.TotalTakeFoodOrderToday, 1);
  EXPECT_FLOAT_EQ(today.TotalTimeForTakeFoodOrderToday, 0.0f);
  EXPECT_EQ(today.TotalFoodServedToday, 1);
  EXPECT_FLOAT_EQ(today.TotalTimeForFoodServeToday, 0.5f);
  EXPECT_EQ(today.TotalFoodPreparedToday, 1);
  EXPECT_FLOAT_EQ(today.TotalTimeForFoodPrepareToday, 0.25f);
}

TEST_F(Statistics, OccupancyKeepsTheHighestSampleEveryTenSeconds) {
  int seated = 3;
  int seats = 10;
  int asked = 0;
  auto customers = [&] {
    // Counts how often the guests are asked for, which shows when a sample is taken.
    ++asked;
    return seated;
  };
  auto totalSeats = [&] { return seats; };

  stats.UpdateOccupancy(0.016f, customers, totalSeats);
  EXPECT_FLOAT_EQ(stats.Today().AverageOccupancy, 0.3f) << "the first frame of the day samples";
  seated = 6;
  stats.UpdateOccupancy(5.0f, customers, totalSeats);
  EXPECT_EQ(asked, 1) << "the next sample is due ten seconds later";
  // Ten seconds have now passed since the first sample, so 6 / 10 is taken.
  stats.UpdateOccupancy(5.0f, customers, totalSeats);
  EXPECT_FLOAT_EQ(stats.Today().AverageOccupancy, 0.6f);
  seated = 1;
  // AverageOccupancy holds the day's maximum, not a mean: 1 / 10 is sampled but doesn't lower 0.6.
  stats.UpdateOccupancy(10.0f, customers, totalSeats);
  EXPECT_FLOAT_EQ(stats.Today().AverageOccupancy, 0.6f) << "the highest sample stays";
  EXPECT_EQ(stats.Today().TotalSeats, 10);

  // With no seats there is nothing to divide by, so the ratio stays while TotalSeats still
  // follows.
  seats = 0;
  stats.UpdateOccupancy(10.0f, customers, totalSeats);
  EXPECT_FLOAT_EQ(stats.Today().AverageOccupancy, 0.6f);
  EXPECT_EQ(stats.Today().TotalSeats, 0);

  root.TimeModel->StartNewDay();
  // With both back at 0, the new day's first frame samples at once.
  EXPECT_EQ(stats.nextCheckpointTime(), 0.0f);
  EXPECT_EQ(stats.timerForOccupancyDataPoint(), 0.0f);
}

TEST_F(Statistics, TheCustomerLogStopsAfterAnAngryEntry) {
  StaffInfo bartender;
  bartender.Type = StaffType::Bartender;
  bartender.Id = 5;
  bartender.Name = "Bram";
  // AddLog takes a staff id and stores the name, so the bartender has to be in the roster first;
  // id -1 leaves the name empty.
  root.StaffModelBase->StaffInfos.push_back(bartender);
  Advance(0.25f);

  stats.AddLog(40, 1, LogReason::OrderedDrink, -1, 0, false, Drink::Beer, Food::None);
  stats.AddLog(40, 1, LogReason::BartenderStart, 5, 0, false, Drink::Beer, Food::None);
  stats.AddLog(41, 0, LogReason::OrderedFood, -1, 0, false, Drink::None, Food::Bread);
  stats.AddLog(40, 1, LogReason::CustomerLeftAngryWaitedTooLong, -1, 0, false, Drink::None, Food::None);
  // Even with the history flag set, a call after the angry entry changes nothing: the three
  // entries remain.
  stats.AddLog(40, 1, LogReason::WaitressTookDrink, 5, 0, true, Drink::Beer, Food::None);

  const auto& logs = stats.Today().Logs;
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].CustomerId, 40);
  EXPECT_EQ(logs[0].CustomerFloor, 1);
  EXPECT_TRUE(logs[0].HasCustomerLeftAngry);
  ASSERT_EQ(logs[0].Entries.size(), 3u) << "nothing is added after the angry entry";
  EXPECT_EQ(logs[0].Entries[1].StaffName, "Bram");
  EXPECT_EQ(logs[0].Entries[0].StaffName, "");
  EXPECT_FLOAT_EQ(logs[0].Entries[0].Time, 0.25f);
  EXPECT_FALSE(logs[1].HasCustomerLeftAngry);
}

TEST_F(Statistics, DeletingHistoryReplacesTheEarlierEntries) {
  stats.AddLog(7, 0, LogReason::OrderedDrink, -1, 0, false, Drink::Ale, Food::None);
  stats.AddLog(7, 0, LogReason::BartenderStart, -1, 0, false, Drink::Ale, Food::None);
  // The true flag drops the two earlier entries and then adds this one, leaving one.
  stats.AddLog(7, 0, LogReason::OrderedFood, -1, 0, true, Drink::None, Food::Pie);
  const auto& entries = stats.Today().Logs[0].Entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Reason, LogReason::OrderedFood);
  EXPECT_EQ(entries[0].FoodType, Food::Pie);

  stats.AddLog(8, 2, LogReason::BedWasMessy, -1, 0, false, Drink::None, Food::None);
  EXPECT_TRUE(stats.Today().Logs[1].HasCustomerLeftAngry) << "a first entry can already be angry";
}

TEST(LogReasons, ElevenToFifteenAreAngry) {
  // Anger is tied to the numeric value, so inserting a reason before the end of the range would
  // shift it. The loop also takes the values to run from 0 without gaps.
  for (int r = 0; r < engine::EnumCount<LogReason>; ++r)
    EXPECT_EQ(IsAngryLogReason(static_cast<LogReason>(r)), r >= 11 && r <= 15) << r;
}

}  // namespace
