/*
 * Keeps the party schedule and turns one booking into the party being held. ScheduleParty copies a
 * template from AvailableParties into ScheduledParties, and SetOngoingParty copies the booking of
 * the day into OngoingParty and fills the three guest counters from it. ReduceCustomerRemaining
 * then counts those down and pays the reward when the last one reaches zero. Because both steps
 * copy, later changes to the catalogue or the bookings leave the running party as it is. Init has
 * to run before parties are booked, since it builds the catalogue that GetPartyData searches.
 */
#include "game/core/EventsModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/io/LoadRepairs.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"

using Drink = DrinkType;
using Ingredient = IngredientType;
using Food = FoodType;
using TavernData::PartyType;

namespace {

PartyData MakeDefaultParty() {
  return PartyData(PartyType::None, 0, 0, 0, {}, 0, 0, 0, {}, 0.0f, Food::None, -1);
}

// The food orders of a party day, spread over the first 80 % of the business day, the first at its start.
std::vector<float> FoodTimes(int orders) {
  // Times count from the start of the day. With 4 orders the step is a fifth of DayDuration, so
  // the orders fall at 0, 0.2, 0.4 and 0.6 of the day. Zero or negative orders give an empty list,
  // which also keeps the division below from dividing by zero.
  std::vector<float> times;
  if (orders <= 0) return times;
  times.reserve(static_cast<std::size_t>(orders));
  const float step = static_cast<float>(TimeModel::DayDuration) / static_cast<float>(orders) * 0.8f;
  for (int i = 0; i < orders; ++i)
    times.push_back(step * static_cast<float>(i));
  return times;
}

// Drops values outside the enumerations and non-finite times.
void ValidateParty(PartyData& party, engine::LoadRepairs& repairs) {
  // None counts as invalid inside these lists, while FoodNeeded may be None, as in the default
  // party.
  repairs.DropIf(party.DrinksNeeded, [](Drink d) { return d == Drink::None || !engine::IsValidEnum(d); });
  repairs.DropIf(party.IngredientsRequired, [](Ingredient i) { return !IsIngredient(i); });
  repairs.DropIf(party.TimesWhenToOrderFood, [](float t) { return !std::isfinite(t); });
  repairs.Correct(party.FoodNeeded, Food::None);
  // This test comes before the clamp because a NaN compares false with everything and would pass
  // through a range check.
  if (!std::isfinite(party.IngredientToCustomerRatio)) {
    party.IngredientToCustomerRatio = 0;
    repairs.Corrected();
  }
  // The upper bound is the value itself or 0, so the clamp changes negative values and leaves
  // positive ones alone. The counts below use the same pattern.
  repairs.Clamp(party.IngredientToCustomerRatio, 0.0f, std::max(party.IngredientToCustomerRatio, 0.0f));
  for (int* count : {&party.reward, &party.numberOfRareGuests, &party.numberOfGoldGuests,
                     &party.numberOfRoyalGuests, &party.pricePerDrink})
    repairs.Clamp(*count, 0, std::max(*count, 0));
}

}  // namespace

const PartyData EventsModel::DefaultParty = MakeDefaultParty();

// Builds its own default party instead of copying DefaultParty, so a model constructed during
// static initialisation does not depend on DefaultParty being ready.
EventsModel::EventsModel() : OngoingParty(MakeDefaultParty()) {}

EventsModel* EventsModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->EventsModel() : nullptr;
}

void EventsModel::Init(bool isFirstTime, int latestSaveFileVersion) {
  // A first start derives the party from the date, which also resets the guest counters. A loaded
  // game keeps the saved OngoingParty and counters, so a party interrupted by saving continues
  // where it stopped.
  if (isFirstTime) {
    SetOngoingParty(TimeModel::StartingDateId());
  } else {
    ValidateLoaded();
  }
  if (latestSaveFileVersion <= LastVersionWithoutBookings) ScheduledParties.clear();
  SetAvailableParties();
}

void EventsModel::SetAvailableParties() {
  // The catalogue is part of the saved fields, so it is emptied first; otherwise a loaded list
  // would hold every party twice. Rebuilding also invalidates references obtained from
  // GetPartyData.
  AvailableParties.clear();
  AvailableParties.reserve(10);
  AvailableParties.emplace_back(PartyType::Regular, 20, 0, 0,
                                std::vector<Drink>{Drink::Water, Drink::Lemonade}, 4, 200, 400,
                                std::vector<Ingredient>{}, 1.0f, Food::None, 0);
  AvailableParties.emplace_back(PartyType::WineTasting, 30, 0, 0, std::vector<Drink>{Drink::Wine}, 7, 300,
                                1000, std::vector<Ingredient>{Ingredient::Cheese}, 0.25f, Food::Cheese, 0);
  AvailableParties.emplace_back(
      PartyType::WorkAnniversary, 50, 0, 0, std::vector<Drink>{Drink::Water, Drink::Beer, Drink::Ale}, 6, 400,
      1500, std::vector<Ingredient>{Ingredient::Strawberry}, 0.5f, Food::StrawberryCake, 0);
  AvailableParties.emplace_back(PartyType::ExecutionersMeetup, 80, 0, 0,
                                std::vector<Drink>{Drink::Beer, Drink::Ale}, 7, 500, 2000,
                                std::vector<Ingredient>{Ingredient::Mushroom}, 0.5f, Food::MushroomSoup, 0);
  AvailableParties.emplace_back(
      PartyType::BattleVictory, 0, 40, 0, std::vector<Drink>{Drink::Beer, Drink::Ale}, 10, 1000, 2500,
      std::vector<Ingredient>{Ingredient::GreenPeas, Ingredient::Meat}, 0.25f, Food::GreenPeas, 0);
  AvailableParties.emplace_back(PartyType::Pirate, 0, 60, 0, std::vector<Drink>{Drink::Ale, Drink::Mead}, 10,
                                1200, 3000, std::vector<Ingredient>{Ingredient::Ham, Ingredient::Vegetable},
                                0.25f, Food::Ham, 0);
  AvailableParties.emplace_back(
      PartyType::Viking, 0, 80, 0, std::vector<Drink>{Drink::Wine, Drink::Ale, Drink::Mead}, 9, 1500, 5000,
      std::vector<Ingredient>{Ingredient::Walnut, Ingredient::Wheat}, 0.25f, Food::WalnutCake, 0);
  AvailableParties.emplace_back(PartyType::Wizard, 30, 0, 1, std::vector<Drink>{Drink::Mead}, 12, 3000, 10000,
                                std::vector<Ingredient>{Ingredient::Trout, Ingredient::Vegetable}, 0.25f,
                                Food::FishStew, 0);
  AvailableParties.emplace_back(PartyType::Prince, 0, 50, 1,
                                std::vector<Drink>{Drink::Beer, Drink::Ale, Drink::Wine}, 13, 3500, 15000,
                                std::vector<Ingredient>{Ingredient::Coconut}, 0.25f, Food::CoconutPudding, 0);
  AvailableParties.emplace_back(PartyType::KingAndQueen, 0, 100, 2,
                                std::vector<Drink>{Drink::Mead, Drink::Ale, Drink::Cider}, 15, 5000, 20000,
                                std::vector<Ingredient>{Ingredient::Turkey}, 0.25f, Food::Turkey, 0);
}

void EventsModel::SetOngoingParty(int dateId) {
  // If a date has several bookings, the earliest entry in the list wins, as in the other lookups
  // by date.
  auto booking = std::find_if(ScheduledParties.begin(), ScheduledParties.end(),
                              [dateId](const PartyData& p) { return p.DateId == dateId; });
  if (booking != ScheduledParties.end()) {
    OngoingParty = *booking;
    // The guests scale with the floors researched on the day itself, so the food orders follow them.
    OngoingParty.TimesWhenToOrderFood = FoodTimes(OngoingParty.IngredientsRequirementAmount());
  } else {
    OngoingParty = DefaultParty;
    // The default party is shared by all days without a booking, so the date is written into the
    // copy.
    OngoingParty.DateId = dateId;
  }
  // The flags and counters belong to one day. Calling this again for the same date starts that day
  // over, with all its guests still to come.
  HasSpawnedBlacksmithToday = false;
  HasSpawnedKingToday = false;
  HasSpawnedQueenToday = false;
  HasSpawnedWizardToday = false;
  HasSpawnedPrinceToday = false;
  RareCustomersRemainingToday = OngoingParty.NumberOfRareGuests();
  GoldCustomersRemainingToday = OngoingParty.NumberOfGoldGuests();
  RoyalCustomersRemainingToday = OngoingParty.NumberOfRoyalGuests();
}

void EventsModel::OnNewDayStart(int currentDateId) {
  // The new party is copied out before old bookings are erased. With 5 days kept, day 20 still
  // keeps a booking of day 15 and drops one of day 14.
  SetOngoingParty(currentDateId);
  std::erase_if(ScheduledParties, [currentDateId](const PartyData& p) {
    return p.DateId < currentDateId - DaysKeptAfterParty;
  });
}

void EventsModel::ScheduleParty(PartyType partyType, int dateId) {
  // Works on a copy, so the template keeps its own date. An unknown type or None throws here,
  // before the schedule changes.
  PartyData booking = GetPartyData(partyType);
  booking.DateId = dateId;
  booking.TimesWhenToOrderFood = FoodTimes(booking.IngredientsRequirementAmount());
  ScheduledParties.push_back(std::move(booking));
  OnEventsUpdated.Invoke();
}

void EventsModel::DeleteScheduledParty(int dateId) {
  auto booking = std::find_if(ScheduledParties.begin(), ScheduledParties.end(),
                              [dateId](const PartyData& p) { return p.DateId == dateId; });
  // Removes the first booking of the date, if there is one. A party already running is a separate
  // copy in OngoingParty and goes on.
  if (booking != ScheduledParties.end()) ScheduledParties.erase(booking);
  OnEventsUpdated.Invoke();
}

const PartyData& EventsModel::GetPartyData(PartyType partyType) const {
  for (const PartyData& party : AvailableParties)
    if (party.PartyType == partyType) return party;
  throw std::out_of_range(
      engine::Format("No party available for party type {0}", engine::EnumName(partyType)));
}

const PartyData* EventsModel::GetPartyDataForDateId(int dateId) const {
  const TimeModel* time = TimeModel::I();
  // For today the result is non-null even without a party; callers then see the type None.
  // Pointers into ScheduledParties become invalid when a booking is added or removed.
  if (time && time->CurrentDateId == dateId) return &OngoingParty;
  for (const PartyData& party : ScheduledParties)
    if (party.DateId == dateId) return &party;
  return nullptr;
}

bool EventsModel::IsEventScheduledClose(int dateId) const {
  // Looks both ways and includes the limits: with CloseDays at 2, date 10 is close to bookings
  // from 8 to 12.
  return std::any_of(ScheduledParties.begin(), ScheduledParties.end(),
                     [dateId](const PartyData& p) { return std::abs(p.DateId - dateId) <= CloseDays; });
}

int EventsModel::CustomersRemainingToday() const {
  return RareCustomersRemainingToday + GoldCustomersRemainingToday + RoyalCustomersRemainingToday;
}

void EventsModel::ReduceCustomerRemaining(StatsModel::CustomerClass customerClass) {
  int* counter = nullptr;
  switch (customerClass) {
    case StatsModel::CustomerClass::Gold:
      counter = &GoldCustomersRemainingToday;
      break;
    case StatsModel::CustomerClass::Royal:
      counter = &RoyalCustomersRemainingToday;
      break;
    case StatsModel::CustomerClass::Rare:
      counter = &RareCustomersRemainingToday;
      break;
    case StatsModel::CustomerClass::Common:
    case StatsModel::CustomerClass::None:
      break;
  }
  // Common guests and None have no counter. The exception leaves all counters unchanged.
  if (!counter) {
    throw std::invalid_argument(
        engine::Format("No rarity for customer type {0}", engine::EnumName(customerClass)));
  }
  // The total before the step tells the completing guest from later ones. With one Gold guest
  // left, the total goes from 1 to 0 and the reward is paid; another Gold guest finds a total of 0
  // and pays nothing.
  const int before = CustomersRemainingToday();
  if (*counter > 0) --*counter;
  // Paid once, for the guest that completes today's party.
  if (!IsEventInProgress() || before == 0 || CustomersRemainingToday() > 0) return;
  const int reward = OngoingParty.Reward();
  // The money is booked before the event, so listeners run after the balance has changed.
  if (TavernModel* tavern = TavernModel::I()) tavern->ChangeMoney(reward, TavernData::SummaryItem::Bonuses);
  OnPartyRewardPaid.Invoke(reward);
}

std::string_view EventsModel::GetEventTitleKey(PartyType partyType) {
  // There is no default branch, so a value outside the enumeration leaves the switch and reaches
  // the exception, just as None does.
  switch (partyType) {
    case PartyType::BattleVictory:
      return "event_battleVictory";
    case PartyType::Regular:
      return "event_regularParty";
    case PartyType::WorkAnniversary:
      return "event_workAnniversary";
    case PartyType::ExecutionersMeetup:
      return "event_executioner";
    case PartyType::KingAndQueen:
      return "event_kingQueen";
    case PartyType::Prince:
      return "event_prince";
    case PartyType::Pirate:
      return "event_pirate";
    case PartyType::Viking:
      return "event_viking";
    case PartyType::WineTasting:
      return "event_wineTasting";
    case PartyType::Wizard:
      return "event_merlin";
    case PartyType::None:
      break;
  }
  throw std::invalid_argument(engine::Format("No name for party type {0}", engine::EnumName(partyType)));
}

std::string EventsModel::GetEventTitle(PartyType partyType) {
  return LocalizationModel::GetText(GetEventTitleKey(partyType));
}

void EventsModel::ValidateLoaded() {
  engine::LoadRepairs repairs("The parties of the save");
  // Bookings with an unusable type go first, because ValidateParty does not check the type. None
  // is dropped here but is valid for OngoingParty, where it means a day without a party.
  repairs.DropIf(ScheduledParties, [](const PartyData& p) {
    return !engine::IsValidEnum(p.PartyType) || p.PartyType == PartyType::None;
  });
  for (PartyData& booking : ScheduledParties)
    ValidateParty(booking, repairs);
  // Today has no party when its type is unknown.
  if (!engine::IsValidEnum(OngoingParty.PartyType)) {
    // The date is carried over, so the replacement still belongs to the saved day.
    const int dateId = OngoingParty.DateId;
    OngoingParty = DefaultParty;
    OngoingParty.DateId = dateId;
    repairs.Corrected();
  }
  ValidateParty(OngoingParty, repairs);
  for (int* count :
       {&RareCustomersRemainingToday, &GoldCustomersRemainingToday, &RoyalCustomersRemainingToday})
    repairs.Clamp(*count, 0, std::max(*count, 0));
  repairs.Report();
}
