/*
 * Adds up what the other models of the save contribute to the tavern: guests per minute, seconds
 * and guests from booked bands, and how many of a prop may be bought. Rates stay per minute
 * through all sums and become guests per day only when rounded or turned into text. Models that
 * may be absent are tested first and then add nothing, but the catalogue must exist before a buy
 * limit is asked for.
 */
#include "game/core/GuestRate.h"

#include <algorithm>

#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "game/core/DrinksModel.h"
#include "game/core/Economy.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"

namespace {

using Research = TechTreeModel::TechTreeResearchType;

constexpr float kGuestsPerDayCap = 750.0f;

// Without a research model nothing counts as researched, so the buy limits stay at their lowest
// values.
bool Researched(Research type) {
  const TechTreeModel* research = TechTreeModel::I();
  return research && research->IsResearchDone(type);
}

int TodayDateId() {
  const TimeModel* clock = TimeModel::I();
  // Without a clock the day is 0, so bookings that start on a later day bring nothing.
  return clock ? clock->CurrentDateId : 0;
}

}  // namespace

int GuestRate::RoundedGuestsPerDay(const TavernModel* tavern) {
  // A rate of 3.5 a minute is 24.5 a day and gives 24, since halves go to the even number.
  return tavern ? engine::Mathf::RoundToInt(GuestsPerDay(tavern->PeoplePerMinute())) : 0;
}

// ---- The guest rate --------------------------------------------------------------------------------

float TavernModel::PeoplePerMinute() const {
  float sum = 0;
  if (const TechTreeModel* research = TechTreeModel::I()) sum += research->GetBonusPeoplePerMinute();
  sum += peoplePerMinuteFromDecoration_;
  if (const ::DrinksModel* drinks = ::DrinksModel::I()) sum += drinks->GetPeoplePerMinuteBonus();
  sum += static_cast<float>(Economy::GetPeoplePerMinuteReductionFromDeltaPrice(DeltaDrinkPrice));
  sum += static_cast<float>(quality_) * PrestigeToGuestsPerMinuteMultiplier;
  if (const ::StaffModel* staff = ::StaffModel::I()) sum += staff->GetPeoplePerMinuteBonusFromStaff();
  sum += PeoplePerMinuteBonusFromMusicians();
  if (const ::FoodsModel* foods = ::FoodsModel::I()) sum += foods->GetBonusGuestsPerDayFromSelectedFood();
  // The floor applies to the finished sum, not to its parts, so a negative part first uses up the
  // others: 5 and -3 give 2, while 2 and -3 give 0.
  return std::max(0.0f, sum);
}

std::string TavernModel::PeoplePerMinuteStringFor(float peoplePerMinute) {
  return engine::ToStringF(GuestRate::GuestsPerDay(peoplePerMinute), 1);
}

std::string TavernModel::PeoplePerMinuteStringCappedFor(float peoplePerMinute) {
  const float perDay = GuestRate::GuestsPerDay(peoplePerMinute);
  // Only the text is capped; the rate itself is left alone. 108 a minute is 756 a day and shows a
  // red 750, while 107 gives 749 and is shown with one decimal. Exactly 750 is not yet over the
  // cap.
  if (perDay > kGuestsPerDayCap) {
    return engine::Format("<color={0}>{1}</color>", VisualSettings::RedTextCode,
                          static_cast<int>(kGuestsPerDayCap));
  }
  return engine::ToStringF(perDay, 1);
}

std::string TavernModel::PeoplePerMinuteString() const {
  return PeoplePerMinuteStringFor(PeoplePerMinute());
}

std::string TavernModel::PeoplePerMinuteStringCapped() const {
  return PeoplePerMinuteStringCappedFor(PeoplePerMinute());
}

// ---- What the bands add ----------------------------------------------------------------------------

float TavernModel::PeoplePerMinuteBonusFromMusicians() const {
  const int today = TodayDateId();
  float sum = 0;
  for (const auto& booking : ScheduledMusicians) {
    // The start day itself counts: a booking for day 5 adds its bonus from day 5 on.
    if (booking.StartDate <= today) sum += StaffSettings::GetBonusPeoplePerMinute(booking.BandType);
  }
  return sum;
}

int TavernModel::GetBonusSecondsFromMusicians(int floor) const {
  const int today = TodayDateId();
  int sum = 0;
  for (const auto& booking : ScheduledMusicians) {
    if (booking.StartDate > today) continue;
    // A booking whose podium is gone adds nothing rather than failing every frame.
    const PropState* podium = GetPropState(booking.PodiumId);
    // Only bands whose podium stands on the asked floor count, unlike the guest bonus above, which
    // takes started bookings from all floors.
    if (podium && podium->Level == floor) sum += StaffSettings::GetBonusSeconds(booking.BandType);
  }
  return sum;
}

// ---- Buy limits ------------------------------------------------------------------------------------

int TavernModel::GetMaximumQuantityForPrefabId(int prefabId) const {
  // The result is a count, or -1 for no limit; callers must test for -1 before comparing.
  const VisualSettings& catalogue = *VisualSettings::I();
  const VisualSettings::PropInfo& info = catalogue.GetPropInfo(prefabId);
  switch (info.PropType) {
    case PropType::KitchenProp: {
      // Tested before the kind of kitchen prop, so this research also lifts the fixed limit of one
      // oven or chopping table.
      if (Researched(Research::UnlimitedKitchen)) return -1;
      const auto* kitchen = dynamic_cast<const VisualSettings::KitchenPropInfo*>(&info);
      // A kitchen entry that is not a KitchenPropInfo has no kind to look up and is left
      // unlimited.
      if (!kitchen) return -1;
      switch (kitchen->KitchenPropType) {
        case KitchenPropType::Crate:
          return Researched(Research::Kitchen2) ? 4 : 2;
        case KitchenPropType::Cauldron:
        case KitchenPropType::Basin:
        case KitchenPropType::SpicesShelf:
          return Researched(Research::SoupProps2) ? 2 : 1;
        case KitchenPropType::Stove:
          return Researched(Research::Fireplace2) ? 2 : 1;
        case KitchenPropType::PlateShelf:
        case KitchenPropType::Counter:
          return Researched(Research::Kitchen2) ? 2 : 1;
        case KitchenPropType::Oven:
        case KitchenPropType::ChoppingTable:
          return 1;
      }
      return -1;
    }
    case PropType::Bar: {
      if (Researched(Research::UnlimitedBar)) return -1;
      int limit = 1;
      // Each finished research adds one, whatever the order: Bar2 and Bar4 without Bar3 give a
      // limit of 3.
      for (auto extra : {Research::Bar2, Research::Bar3, Research::Bar4, Research::Bar5}) {
        if (Researched(extra)) ++limit;
      }
      return limit;
    }
    default:
      // Kitchen and bar props have returned by now, so the quest rule applies to the remaining
      // types only.
      if (catalogue.IsQuestProp(prefabId) || info.PropType == PropType::AdventurersTable) return 1;
      if (info.PropType == PropType::MusiciansPodium) return 4;
      return -1;
  }
}

bool TavernModel::CanBuyMoreProps(int prefabId) const {
  const int limit = GetMaximumQuantityForPrefabId(prefabId);
  // The -1 test must come first, because no count is below -1 and unlimited props could otherwise
  // never be bought. With a limit of 2, one owned prop still allows another and two do not.
  return limit == -1 || GetCountForPrefabId(prefabId) < limit;
}
