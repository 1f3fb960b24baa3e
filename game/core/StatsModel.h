#pragma once

// The saved statistics of a tavern: eight days of figures, the last of which is today, and a log per
// customer for the end-of-day summary.

#include <functional>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/core/DrinkTypes.h"
#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"

BRIMWOLD_ENUM(LogReason, None = 0, OrderedDrink = 1, OrderedFood = 2, BartenderStart = 3, BartenderFinish = 4,
              FoodOrderTaken = 5, OrderReportedToChef = 6, ChefStart = 7, ChefFinished = 8,
              WaitressTookDrink = 9, WaitressTookFood = 10, CustomerLeftAngryWaitedTooLong = 11,
              CustomerLeftAngryDeletedBench = 12, CustomerLeftAngryDeletedBed = 13,
              CustomerLeftAngryMovedTableOrBench = 14, BedWasMessy = 15)
// Reasons 11 to 15.
bool IsAngryLogReason(LogReason reason);

struct LogEntry {
  float Time = 0;
  LogReason Reason = LogReason::None;
  std::string StaffName;
  int StaffFloor = 0;
  ::DrinkType DrinkType = ::DrinkType::None;
  ::FoodType FoodType = ::FoodType::None;

  LogEntry() = default;
  LogEntry(float time, LogReason reason, std::string staffName, int staffFloor, ::DrinkType drinkType,
           ::FoodType foodType)
      : Time(time),
        Reason(reason),
        StaffName(std::move(staffName)),
        StaffFloor(staffFloor),
        DrinkType(drinkType),
        FoodType(foodType) {}

  BRIMWOLD_FIELDS(LogEntry, Time, Reason, StaffName, StaffFloor, DrinkType, FoodType)
};

struct LogData {
  int CustomerId = 0;
  int CustomerFloor = 0;
  bool HasCustomerLeftAngry = false;
  std::vector<LogEntry> Entries;

  LogData() = default;
  LogData(int customerId, int customerFloor) : CustomerId(customerId), CustomerFloor(customerFloor) {}

  BRIMWOLD_FIELDS(LogData, CustomerId, CustomerFloor, HasCustomerLeftAngry, Entries)
};

namespace TavernData {

struct FinancialItem {
  SummaryItem ItemType = SummaryItem::None;
  int Value = 0;

  FinancialItem() = default;
  FinancialItem(SummaryItem itemType, int value) : ItemType(itemType), Value(value) {}

  BRIMWOLD_FIELDS(FinancialItem, ItemType, Value)
};

// The figures of one day.
struct DayFinancialData {
  int DateId = 0;
  std::vector<FinancialItem> FinancialItems;
  int CustomersServedCommon = 0;
  int CustomersServedRare = 0;
  int CustomersServedGold = 0;
  int CustomersServedRoyal = 0;
  int TotalSeats = 0;
  float AverageOccupancy = 0;
  std::vector<LogData> Logs;
  int DessertsServed = 0;
  int MainCoursesServed = 0;
  int SoupsServed = 0;
  int TotalDrinksServedToday = 0;
  float TotalTimeForDrinksServeToday = 0;
  int TotalFoodServedToday = 0;
  float TotalTimeForFoodServeToday = 0;
  int TotalTakeFoodOrderToday = 0;
  float TotalTimeForTakeFoodOrderToday = 0;
  int TotalFoodPreparedToday = 0;
  float TotalTimeForFoodPrepareToday = 0;

  // The short date text of the day ("Jan 5").
  std::string HumanReadableDate() const;
  // Summed seconds over the count; 0 when the count is 0 or less.
  float AverageDrinkServeTime() const;
  float AverageFoodServeTime() const;
  float AverageFoodPrepareTime() const;
  float AverageTakeFoodOrderTime() const;
  // Sum of the positive bookings; sum of the negative ones as a positive number.
  int TotalIncome() const;
  int TotalOutcome() const;

  BRIMWOLD_FIELDS(DayFinancialData, DateId, FinancialItems, CustomersServedCommon, CustomersServedRare,
                  CustomersServedGold, CustomersServedRoyal, TotalSeats, AverageOccupancy, Logs,
                  DessertsServed, MainCoursesServed, SoupsServed, TotalDrinksServedToday,
                  TotalTimeForDrinksServeToday, TotalFoodServedToday, TotalTimeForFoodServeToday,
                  TotalTakeFoodOrderToday, TotalTimeForTakeFoodOrderToday, TotalFoodPreparedToday,
                  TotalTimeForFoodPrepareToday)
};

}  // namespace TavernData

using FinancialItem = TavernData::FinancialItem;
using DayFinancialData = TavernData::DayFinancialData;

class StatsModel {
 public:
  static constexpr int NumberOfDays = 8;
  static constexpr float OccupancyTimeStep = 10;

  // Oldest first, today last.
  std::vector<TavernData::DayFinancialData> DayFinancialData;

  // The model of the selected tavern type of the current save root, or nullptr.
  static StatsModel* I();

  void Init(bool isFirstTime);
  // Eight empty days, StartingDateId - 7 to StartingDateId.
  void SetInitialState();
  // After the clock has advanced: drops the oldest day and appends today.
  void OnNewDayStart();

  // Today's record (the last one). The list is never empty once initialised.
  TavernData::DayFinancialData& Today();
  const TavernData::DayFinancialData& Today() const;

  void OnChangeMoney(int value, SummaryItem reason);
  // A customer finished: counted by class (common, rare, gold, royal); a type of no class counts
  // nowhere. The customer code maps its type to the class.
  BRIMWOLD_MEMBER_ENUM(CustomerClass, None, Common, Rare, Gold, Royal)
  void OnCustomerServed(CustomerClass customerClass);
  void OnMealServed(FoodType foodType);

  // An order of the queue was completed. The order has OrderType and Time (the running game time when
  // it was queued); only Serve, GetFoodOrder, ServeFood and MakeFood are counted.
  template <class Order>
  void OnOrderCompleted(const Order& order) {
    using Kind = decltype(order.OrderType);
    const float age = GameTimeNow() - order.Time;
    auto& today = Today();
    switch (order.OrderType) {
      case Kind::Serve:
        today.TotalDrinksServedToday += 1;
        today.TotalTimeForDrinksServeToday += age;
        break;
      case Kind::GetFoodOrder:
        today.TotalTakeFoodOrderToday += 1;
        today.TotalTimeForTakeFoodOrderToday += age;
        break;
      case Kind::ServeFood:
        today.TotalFoodServedToday += 1;
        today.TotalTimeForFoodServeToday += age;
        break;
      case Kind::MakeFood:
        today.TotalFoodPreparedToday += 1;
        today.TotalTimeForFoodPrepareToday += age;
        break;
      default:
        break;
    }
  }

  // Called every frame of play. seatedCustomers counts the customers in the scene that are seated and
  // not on their way to the hotel; it and getTotalSeats are asked only when a sample is due.
  void UpdateOccupancy(float deltaTime, const std::function<int()>& seatedCustomers,
                       const std::function<int()>& getTotalSeats);

  // staffName is the name of the employee involved (the roster's name for the id), empty for none.
  void AddLog(int customerId, int customerFloor, LogReason reason, int staffId, int staffFloor,
              bool shouldDeleteHistory, DrinkType drinkType, FoodType foodType);
  void AddLogWithStaffName(int customerId, int customerFloor, LogReason reason, std::string staffName,
                           int staffFloor, bool shouldDeleteHistory, DrinkType drinkType, FoodType foodType);

  float nextCheckpointTime() const { return nextCheckpointTime_; }
  float timerForOccupancyDataPoint() const { return timerForOccupancyDataPoint_; }

  // The engine's running game time, 0 without a running engine.
  static float GameTimeNow();

  BRIMWOLD_FIELDS(StatsModel, DayFinancialData)

 private:
  float nextCheckpointTime_ = 0;
  float timerForOccupancyDataPoint_ = 0;
};
