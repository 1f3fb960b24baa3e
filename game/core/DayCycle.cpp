/*
 * Moves the clock first and then the models, so the events model already gets the new date id.
 * Salaries and bands are charged after the statistics have opened the new day, and so count
 * towards it.
 */
#include "game/core/DayCycle.h"

#include <algorithm>
#include <limits>

#include "game/core/EventsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/StatsModel.h"

void TimeModel::StartNewDay() {
  IsWaitingForNewDay = false;
  IsDayEnded = false;
  DaysPassed += 1;
  CurrentDateId += 1;
  // Subtracting keeps the overrun: a timer at 61 with a duration of 60 starts the day at 1.
  DayTimer -= DayDuration;
  if (::EventsModel* events = ::EventsModel::I()) events->OnNewDayStart(CurrentDateId);
  if (::TavernModel* tavern = ::TavernModel::I()) tavern->StartNewDay();
}

void TavernModel::StartNewDay() {
  ::StaffModel* staff = ::StaffModel::I();
  if (staff) staff->StartNewDay();
  if (::StatsModel* stats = ::StatsModel::I()) stats->OnNewDayStart();
  if ((IsSandbox || money > 0) && staff) staff->PaySalaries();
  // Must come before the loop below, or replaced bands would be paid too.
  std::erase_if(ScheduledMusicians, [](const MusicianSchedule& booking) { return booking.ShouldBeDeleted; });
  for (const auto& booking : ScheduledMusicians) {
    ChangeMoney(-StaffSettings::GetBandCost(booking.BandType), SummaryItem::Salaries);
  }
}

void TavernModel::ChangeMoney(int value, SummaryItem reason) {
  // Booked with the full value, even in a sandbox, where money stays unchanged.
  if (::StatsModel* stats = ::StatsModel::I()) stats->OnChangeMoney(value, reason);
  if (!IsSandbox) {
    // Money may go negative; it saturates instead of wrapping.
    const long long sum = static_cast<long long>(money) + value;
    money = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  OnMoneyChanged.Invoke();
}
