#include "game/core/TimeModel.h"

#include <algorithm>

#include "engine/io/Culture.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/core/TutorialModel.h"

TimeModel* TimeModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->TimeModel.get() : nullptr;
}

int TimeModel::StartingDateId() {
  return engine::CivilDateTime::FromLocalTime(GameServices::Now()).DayOfYear();
}

void TimeModel::Init(bool isFirstTime, bool isTutorialFinished) {
  if (isFirstTime) {
    CurrentDateId = StartingDateId();
    DayTimer = FirstDayStartTime;
  } else if (isTutorialFinished) {
    // A load resumes the day where it was saved, so that its rest is played and its summary shown.
    // A clock at or past the end, or one already done with the day, is at the day's end.
    if (!(DayTimer >= 0.0f)) DayTimer = 0.0f;
    if (DayTimer >= DayDuration || IsDayEnded || IsWaitingForNewDay) {
      DayTimer = DayDuration;
      IsDayEnded = true;
    }
  }
}

void TimeModel::TickDayTimer(const std::function<void()>& onDayEndCallback, float deltaTime) {
  const TutorialModel* tutorial = TutorialModel::I();
  if (tutorial && tutorial->IsFinished) DayTimer += deltaTime;
  DayTimer = std::clamp(DayTimer, 0.0f, static_cast<float>(DayDuration));
  if (DayTimer >= DayDuration && !IsDayEnded) {
    IsDayEnded = true;
    if (onDayEndCallback) onDayEndCallback();
  }
}

void TimeModel::TickDayTimer(const std::function<void()>& onDayEndCallback) {
  TickDayTimer(onDayEndCallback, GameServices::DeltaTime());
}

float TimeModel::TimePassedInThisWeek() const {
  return DayTimer + static_cast<float>((DaysPassed % 7) * DayDuration);
}

float TimeModel::TimeRemainingInThisWeek() const {
  return DayDuration - DayTimer + static_cast<float>((6 - DaysPassed % 7) * DayDuration);
}
