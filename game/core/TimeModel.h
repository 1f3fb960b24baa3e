#pragma once

// The saved day clock: a business day lasts 420 seconds of game time; weeks have 7 days.

#include <functional>

#include "engine/io/Json.h"

class TimeModel {
 public:
  static constexpr int DayDuration = 420;
  static constexpr int TooLateToOrderDuration = 120;
  static constexpr int TooLateToComeInDuration = 60;
  // 126 + 2^-17: the float just above 126, 7.2 game hours into the first day.
  static constexpr float FirstDayStartTime = 126.00001f;

  float DayTimer = 0;
  int DaysPassed = 0;
  int CurrentDateId = 0;
  bool IsWaitingForNewDay = false;
  bool IsDayEnded = false;

  // The clock of the current save root, or nullptr.
  static TimeModel* I();
  // Today's day of the year (1 to 366) of the device's local date: a new game's first date id.
  static int StartingDateId();

  // A new game starts on today's date at FirstDayStartTime; a loaded one with the tutorial finished
  // goes on with the saved clock (a broken timer reads 0, one past the end or done with the day is at
  // the end).
  void Init(bool isFirstTime, bool isTutorialFinished);
  // Once per frame of play, with the frame's game-time step (already scaled by the game speed). The
  // timer advances only once the tutorial is finished; onDayEndCallback runs once per day, when the
  // timer reaches the end of the day.
  void TickDayTimer(const std::function<void()>& onDayEndCallback, float deltaTime);
  // As above, with the running engine's frame step.
  void TickDayTimer(const std::function<void()>& onDayEndCallback);
  // The next business day; the order of everything that follows is in DayCycle.h.
  void StartNewDay();

  float DayTimerNormalized() const { return DayTimer / DayDuration; }
  bool IsTooLateToOrder() const { return DayTimer > DayDuration - TooLateToOrderDuration; }
  bool IsTooLateToComeIn() const { return DayTimer > DayDuration - TooLateToComeInDuration; }
  float TimePassedInThisWeek() const;
  float TimeRemainingInThisWeek() const;
  static constexpr int WeekDuration() { return DayDuration * 7; }
  static constexpr int PeoplePerMinuteMultiplier() { return 7; }

  BRIMWOLD_FIELDS(TimeModel, DayTimer, DaysPassed, CurrentDateId, IsWaitingForNewDay, IsDayEnded)
};
