#pragma once

// The order of the world between business days, in one place. TimeModel::StartNewDay and
// TavernModel::StartNewDay keep their names and are defined in DayCycle.cpp; so is
// TavernModel::ChangeMoney, which books every money change in the day's statistics.
//
// A new day (TimeModel::StartNewDay), in this order:
//   1. the clock: the day ends, DaysPassed and CurrentDateId go up by one, the timer starts over;
//   2. EventsModel::OnNewDayStart(CurrentDateId): today's party begins or the calendar moves on;
//   3. TavernModel::StartNewDay:
//      a. StaffModel::StartNewDay: days off, quitting, the day's hire candidates;
//      b. StatsModel::OnNewDayStart: a fresh day of figures;
//      c. StaffModel::PaySalaries, when the tavern has money or is a sandbox;
//      d. bookings of replaced bands are dropped and every booked band is paid (Salaries).
// The scenes run their own parts of the new day (quests, adventures, the thief) around this.

#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
