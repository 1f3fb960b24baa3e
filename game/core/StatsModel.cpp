/*
 * Keeps the tavern's figures as a sliding window of days and books events into the last one. Init
 * fills the window on a first start, OnNewDayStart moves it on by one day, and the event methods
 * reach the current record through Today(), which throws when the list is empty. Money is netted
 * per reason, occupancy is sampled on a timer and log entries are grouped by customer.
 */
#include "game/core/StatsModel.h"

#include <stdexcept>

#include "game/core/AllSavableModels.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/GameServices.h"
#include "game/core/StaffModel.h"
#include "game/core/TimeModel.h"
#include "game/core/UtilExtensionMethods.h"

bool IsAngryLogReason(LogReason reason) {
  const int value = static_cast<int>(reason);
  // A range test, so it relies on the angry reasons having consecutive values; a new one must be
  // numbered inside the range or the bounds moved.
  return value >= static_cast<int>(LogReason::CustomerLeftAngryWaitedTooLong) &&
         value <= static_cast<int>(LogReason::BedWasMessy);
}

namespace TavernData {
namespace {
float Average(float total, int count) {
  return count <= 0 ? 0.0f : total / static_cast<float>(count);
}
}  // namespace

std::string DayFinancialData::HumanReadableDate() const {
  return DateTimeUtil::DateIdToHumanReadable(DateId);
}

float DayFinancialData::AverageDrinkServeTime() const {
  return Average(TotalTimeForDrinksServeToday, TotalDrinksServedToday);
}

float DayFinancialData::AverageFoodServeTime() const {
  return Average(TotalTimeForFoodServeToday, TotalFoodServedToday);
}

float DayFinancialData::AverageFoodPrepareTime() const {
  return Average(TotalTimeForFoodPrepareToday, TotalFoodPreparedToday);
}

float DayFinancialData::AverageTakeFoodOrderTime() const {
  return Average(TotalTimeForTakeFoodOrderToday, TotalTakeFoodOrderToday);
}

// Works on the net value per reason, since OnChangeMoney merges bookings. A reason booked with +50
// and -20 is one item of 30: it adds 30 here and nothing to TotalOutcome.
int DayFinancialData::TotalIncome() const {
  int total = 0;
  for (const auto& item : FinancialItems) {
    if (item.Value > 0) total += item.Value;
  }
  return total;
}

int DayFinancialData::TotalOutcome() const {
  int total = 0;
  for (const auto& item : FinancialItems) {
    if (item.Value < 0) total -= item.Value;
  }
  return total;
}

}  // namespace TavernData

StatsModel* StatsModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->StatsModel() : nullptr;
}

void StatsModel::Init(bool isFirstTime) {
  // The two timers are not among the saved fields, so they restart on a load too, while the loaded
  // days are kept unless this is the first time.
  nextCheckpointTime_ = 0;
  timerForOccupancyDataPoint_ = 0;
  if (isFirstTime) SetInitialState();
}

void StatsModel::SetInitialState() {
  DayFinancialData.clear();
  const int today = TimeModel::StartingDateId();
  // With 8 days and a starting date of 100 this runs from 93 to 100, which puts today last, where
  // Today() looks for it.
  for (int dateId = today - (NumberOfDays - 1); dateId <= today; ++dateId) {
    TavernData::DayFinancialData day;
    day.DateId = dateId;
    DayFinancialData.push_back(std::move(day));
  }
}

void StatsModel::OnNewDayStart() {
  nextCheckpointTime_ = 0;
  timerForOccupancyDataPoint_ = 0;
  // Dropping one day for the one appended keeps the length of the list. References obtained from
  // Today() before this call are no longer valid after it.
  if (!DayFinancialData.empty()) DayFinancialData.erase(DayFinancialData.begin());
  TavernData::DayFinancialData day;
  const TimeModel* clock = TimeModel::I();
  day.DateId = clock ? clock->CurrentDateId : 0;
  DayFinancialData.push_back(std::move(day));
}

TavernData::DayFinancialData& StatsModel::Today() {
  if (DayFinancialData.empty()) throw std::logic_error("The statistics hold no day");
  return DayFinancialData.back();
}

const TavernData::DayFinancialData& StatsModel::Today() const {
  if (DayFinancialData.empty()) throw std::logic_error("The statistics hold no day");
  return DayFinancialData.back();
}

void StatsModel::OnChangeMoney(int value, SummaryItem reason) {
  auto& items = Today().FinancialItems;
  for (auto& item : items) {
    if (item.ItemType == reason) {
      item.Value += value;
      return;
    }
  }
  items.emplace_back(reason, value);
}

void StatsModel::OnCustomerServed(CustomerClass customerClass) {
  auto& today = Today();
  switch (customerClass) {
    case CustomerClass::Common:
      today.CustomersServedCommon += 1;
      break;
    case CustomerClass::Rare:
      today.CustomersServedRare += 1;
      break;
    case CustomerClass::Gold:
      today.CustomersServedGold += 1;
      break;
    case CustomerClass::Royal:
      today.CustomersServedRoyal += 1;
      break;
    case CustomerClass::None:
      break;
  }
}

void StatsModel::OnMealServed(::FoodType foodType) {
  auto& today = Today();
  if (UtilExtensionMethods::IsSoup(foodType)) {
    today.SoupsServed += 1;
  } else if (UtilExtensionMethods::IsMainCourse(foodType)) {
    today.MainCoursesServed += 1;
  } else {
    today.DessertsServed += 1;
  }
}

void StatsModel::UpdateOccupancy(float deltaTime, const std::function<int()>& seatedCustomers,
                                 const std::function<int()>& getTotalSeats) {
  timerForOccupancyDataPoint_ += deltaTime;
  // The checkpoint starts at 0, so the first call with a positive deltaTime takes a sample, and
  // the next is due once the timer passes 10. A call takes one sample at most: after a single step
  // of 25 seconds, the following two calls sample as well.
  if (!(nextCheckpointTime_ < timerForOccupancyDataPoint_)) return;
  const int customers = seatedCustomers ? seatedCustomers() : 0;
  const int seats = getTotalSeats ? getTotalSeats() : 0;
  auto& today = Today();
  if (seats > 0) {
    const float ratio = static_cast<float>(customers) / static_cast<float>(seats);
    // Keeps the highest ratio sampled that day: 6 of 10 seats gives 0.6, and a later 3 of 10
    // leaves it there. Without seats the ratio is skipped, which avoids a division by zero.
    if (today.AverageOccupancy < ratio) today.AverageOccupancy = ratio;
  }
  today.TotalSeats = seats;
  nextCheckpointTime_ += OccupancyTimeStep;
}

void StatsModel::AddLog(int customerId, int customerFloor, LogReason reason, int staffId, int staffFloor,
                        bool shouldDeleteHistory, ::DrinkType drinkType, ::FoodType foodType) {
  std::string staffName;
  if (const ::StaffModel* staff = ::StaffModel::I()) {
    // The name is stored instead of the id, so the log can be read without the roster. An unknown
    // id leaves it empty.
    if (const StaffInfo* info = staff->GetStaffInfo(staffId)) staffName = info->Name;
  }
  AddLogWithStaffName(customerId, customerFloor, reason, std::move(staffName), staffFloor,
                      shouldDeleteHistory, drinkType, foodType);
}

void StatsModel::AddLogWithStaffName(int customerId, int customerFloor, LogReason reason,
                                     std::string staffName, int staffFloor, bool shouldDeleteHistory,
                                     ::DrinkType drinkType, ::FoodType foodType) {
  LogEntry entry(GameTimeNow(), reason, std::move(staffName), staffFloor, drinkType, foodType);
  auto& logs = Today().Logs;
  for (auto& log : logs) {
    if (log.CustomerId != customerId) continue;
    // An angry departure closes the customer's log for the day; later entries are dropped, even
    // those that ask to delete the history.
    if (log.HasCustomerLeftAngry) return;
    // Cleared before the new entry is added, so that entry remains as the only one.
    if (shouldDeleteHistory) log.Entries.clear();
    log.Entries.push_back(std::move(entry));
    if (IsAngryLogReason(reason)) log.HasCustomerLeftAngry = true;
    return;
  }
  LogData log(customerId, customerFloor);
  log.Entries.push_back(std::move(entry));
  if (IsAngryLogReason(reason)) log.HasCustomerLeftAngry = true;
  logs.push_back(std::move(log));
}

float StatsModel::GameTimeNow() {
  return GameServices::GameTime();
}
