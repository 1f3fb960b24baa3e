#pragma once

// The guest rate and the other sums that add up several models of the current save root. The
// members of TavernModel that do so (PeoplePerMinute and its texts, the musicians' bonuses and the
// buy limits) are defined in GuestRate.cpp, so that the tavern's own file reads only its own
// records and the catalogue.
//
// The guest rate is kept per minute of game time; the interface shows it per day, which is the rate
// times TimeModel::PeoplePerMinuteMultiplier() (7).

#include "game/core/TimeModel.h"

class TavernModel;

namespace GuestRate {

// Guests a day for a rate per minute.
constexpr float GuestsPerDay(float peoplePerMinute) {
  return peoplePerMinute * static_cast<float>(TimeModel::PeoplePerMinuteMultiplier());
}

// The tavern's guests a day (TavernModel::PeoplePerMinute) to the nearest whole guest, halves to
// even; 0 without a tavern.
int RoundedGuestsPerDay(const TavernModel* tavern);

}  // namespace GuestRate
