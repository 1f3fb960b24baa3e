/*
 * Follows a party from booking to reward. ScheduleParty stores a booking under a date, the start
 * of a day turns the matching booking into OngoingParty and fills the guest counters, and
 * ReduceCustomerRemaining counts the guests down until the reward is paid. The fixture works on
 * the models of one new game and records the events raised, so tests can check both state and
 * notifications. The last tests cover loading, with older, sparse and damaged saves.
 */
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/core/ProgressionFixture.h"

namespace {

using progression_test::NewGameTest;
using TavernData::PartyType;
using Kind = TechTreeModel::TechTreeResearchType;
using Class = StatsModel::CustomerClass;

class EventsModelTest : public NewGameTest {
 protected:
  EventsModelTest() {
    // The members below, including the references and counters, are initialised before this body
    // runs, so the callbacks can use them at once.
    updates = events.OnEventsUpdated.Subscribe([this] { ++eventsUpdated; });
    rewards = events.OnPartyRewardPaid.Subscribe([this](int reward) { paid.push_back(reward); });
  }

  // Replaces the whole list of researched techs, so anything else researched is lost. floors must
  // be 0 to 5, the length of the array; 3 gives Floor2, Floor3 and Floor4.
  void SetFloors(int floors) {
    const Kind all[] = {Kind::Floor2, Kind::Floor3, Kind::Floor4, Kind::Floor5, Kind::Floor6};
    research.ResearchedTechs.assign(all, all + floors);
  }
  void NextDay() {
    // The date has to move first, because the model is then told the new day, not the one that
    // ended.
    time.CurrentDateId += 1;
    events.OnNewDayStart(time.CurrentDateId);
  }

  EventsModel& events = *root.EventsModel();
  TechTreeModel& research = *root.TechTreeModel();
  TimeModel& time = *root.TimeModel;
  TavernModel& tavern = *root.TavernModel();
  engine::Subscription updates;
  engine::Subscription rewards;
  int eventsUpdated = 0;
  std::vector<int> paid;
};

TEST_F(EventsModelTest, ANewGameHasTheCatalogueAndNoPartyToday) {
  ASSERT_EQ(events.AvailableParties.size(), 10u);
  const PartyType order[] = {PartyType::Regular,         PartyType::WineTasting,
                             PartyType::WorkAnniversary, PartyType::ExecutionersMeetup,
                             PartyType::BattleVictory,   PartyType::Pirate,
                             PartyType::Viking,          PartyType::Wizard,
                             PartyType::Prince,          PartyType::KingAndQueen};
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(events.AvailableParties[i].PartyType, order[i]) << i;
  EXPECT_FALSE(events.IsEventInProgress());
  // OngoingParty exists even on a day without a party; it then carries the date and no party type.
  EXPECT_EQ(events.OngoingParty.DateId, TimeModel::StartingDateId());
  EXPECT_EQ(events.CustomersRemainingToday(), 0);
  EXPECT_TRUE(events.ScheduledParties.empty());
}

TEST_F(EventsModelTest, PartiesScaleWithTheFloorsResearched) {
  SetFloors(3);
  const PartyData& pirate = events.GetPartyData(PartyType::Pirate);
  EXPECT_EQ(pirate.NumberOfGoldGuests(), 240);
  EXPECT_EQ(pirate.Reward(), 4800);
  EXPECT_EQ(pirate.PricePerDrink(), 13);
  const PartyData& wizard = events.GetPartyData(PartyType::Wizard);
  EXPECT_EQ(wizard.NumberOfRoyalGuests(), 1);
  // The Wizard's party has 30 rare guests with no floor researched, so three floors give 30 x (1 +
  // 3) = 120. Its single royal guest doesn't scale.
  EXPECT_EQ(wizard.NumberOfRareGuests(), 120);
}

TEST_F(EventsModelTest, BookingsSpreadTheFoodOrdersOverTheDay) {
  events.ScheduleParty(PartyType::WorkAnniversary, time.CurrentDateId + 3);
  ASSERT_EQ(events.ScheduledParties.size(), 1u);
  const PartyData& booking = events.ScheduledParties[0];
  EXPECT_EQ(booking.DateId, time.CurrentDateId + 3);
  EXPECT_EQ(booking.IngredientsRequirementAmount(), 20) << "2.5 goes to 2";
  ASSERT_EQ(booking.TimesWhenToOrderFood.size(), 20u);
  // The orders are evenly spaced from 0: 20 orders at steps of 16.8 put the last one at 19 x 16.8
  // = 319.2.
  for (std::size_t i = 0; i < 20; ++i)
    EXPECT_NEAR(booking.TimesWhenToOrderFood[i], 16.8f * static_cast<float>(i), 1e-3f) << i;
  EXPECT_EQ(eventsUpdated, 1);
  EXPECT_TRUE(events.GetPartyData(PartyType::WorkAnniversary).TimesWhenToOrderFood.empty())
      << "the catalogue entry is not touched";

  // booking refers to an element of ScheduledParties, so it is read only before this call, which
  // may move the elements.
  events.ScheduleParty(PartyType::Regular, time.CurrentDateId + 6);
  EXPECT_EQ(events.ScheduledParties[1].TimesWhenToOrderFood.size(), 20u) << "built though never used";
  EXPECT_EQ(events.ScheduledParties[1].FoodNeeded, FoodsModel::FoodType::None);
}

TEST_F(EventsModelTest, TheCalendarOverTwoWeeks) {
  const int start = time.CurrentDateId;
  events.ScheduleParty(PartyType::Regular, start + 3);
  events.ScheduleParty(PartyType::Pirate, start + 6);
  events.ScheduleParty(PartyType::Wizard, start + 10);
  std::vector<PartyType> seen;
  for (int day = 1; day <= 14; ++day) {
    // Set again before each day, so the check below proves that every day start clears it and not
    // just the first.
    events.HasSpawnedWizardToday = true;
    NextDay();
    seen.push_back(events.OngoingParty.PartyType);
    EXPECT_EQ(events.OngoingParty.DateId, start + day);
    EXPECT_FALSE(events.HasSpawnedWizardToday) << "cleared every day";
    // On days without a party both sides are 0.
    EXPECT_EQ(events.CustomersRemainingToday(), events.OngoingParty.TotalGuests()) << day;
  }
  std::vector<PartyType> expected(14, PartyType::None);
  // Index 0 is day 1, so the party booked for day 3 is expected at index 2.
  expected[2] = PartyType::Regular;
  expected[5] = PartyType::Pirate;
  expected[9] = PartyType::Wizard;
  EXPECT_EQ(seen, expected);
  // Day 14: the Regular (day 3) and Pirate (day 6) bookings are more than 5 days old, the Wizard's is 4.
  ASSERT_EQ(events.ScheduledParties.size(), 1u);
  EXPECT_EQ(events.ScheduledParties[0].PartyType, PartyType::Wizard);
}

TEST_F(EventsModelTest, ABookingFiveDaysOldStaysAndSixDaysOldGoes) {
  const int today = time.CurrentDateId;
  // Booking in the past gives the ages directly. After one day the bookings are 4 and 5 days old
  // and both stay; after the second they are 5 and 6, and only the older one goes.
  events.ScheduleParty(PartyType::Regular, today - 3);
  events.ScheduleParty(PartyType::Pirate, today - 4);
  NextDay();
  ASSERT_EQ(events.ScheduledParties.size(), 2u);
  NextDay();
  ASSERT_EQ(events.ScheduledParties.size(), 1u);
  EXPECT_EQ(events.ScheduledParties[0].PartyType, PartyType::Regular);
}

TEST_F(EventsModelTest, TheRewardIsPaidOnceWhenTheLastGuestIsLetIn) {
  events.ScheduleParty(PartyType::Wizard, time.CurrentDateId + 1);
  NextDay();
  ASSERT_TRUE(events.IsEventInProgress());
  ASSERT_EQ(events.RareCustomersRemainingToday, 30);
  ASSERT_EQ(events.RoyalCustomersRemainingToday, 1);
  const int money = tavern.GetMoney();
  events.ReduceCustomerRemaining(Class::Royal);
  events.ReduceCustomerRemaining(Class::Royal);  // more royals than the party has
  EXPECT_EQ(events.RoyalCustomersRemainingToday, 0) << "never below 0";
  // 29 of the 30 rare guests leave one open, so nothing may be paid yet although the royal counter
  // is already 0.
  for (int i = 0; i < 29; ++i)
    events.ReduceCustomerRemaining(Class::Rare);
  EXPECT_TRUE(paid.empty());
  events.ReduceCustomerRemaining(Class::Gold);  // a class the party has none of
  EXPECT_TRUE(paid.empty());
  // The last open guest brings all counters to 0. That pays the money into the tavern and raises
  // the event with the same sum.
  events.ReduceCustomerRemaining(Class::Rare);
  ASSERT_EQ(paid, std::vector<int>{3000});
  EXPECT_EQ(tavern.GetMoney(), money + 3000);
  events.ReduceCustomerRemaining(Class::Rare);
  EXPECT_EQ(paid.size(), 1u) << "paid once";
  EXPECT_EQ(tavern.GetMoney(), money + 3000);
}

TEST_F(EventsModelTest, NoRewardOnADayWithoutAParty) {
  const int money = tavern.GetMoney();
  // The counters are already 0 here, so an empty count alone must not trigger a payment.
  events.ReduceCustomerRemaining(Class::Gold);
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(tavern.GetMoney(), money);
  EXPECT_EQ(events.GoldCustomersRemainingToday, 0);
}

TEST_F(EventsModelTest, CommonGuestsHaveNoPartyCounter) {
  try {
    events.ReduceCustomerRemaining(Class::Common);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "No rarity for customer type Common");
  }
}

TEST_F(EventsModelTest, FoodOrdersFollowTheGuestsOfThePartyDay) {
  events.ScheduleParty(PartyType::WorkAnniversary, time.CurrentDateId + 1);
  SetFloors(1);  // a floor is researched between booking and the party
  NextDay();
  EXPECT_EQ(events.OngoingParty.NumberOfRareGuests(), 100);
  // A booking made with no floor researched holds 20 order times, as an earlier test shows. The
  // day start must build the list anew for the present guests, or 30 of the 50 orders would have
  // no time.
  EXPECT_EQ(events.OngoingParty.TimesWhenToOrderFood.size(),
            static_cast<std::size_t>(events.OngoingParty.IngredientsRequirementAmount()));
  EXPECT_EQ(events.OngoingParty.TimesWhenToOrderFood.size(), 50u);
}

TEST_F(EventsModelTest, CloseBookingsAndLookups) {
  const int today = time.CurrentDateId;
  events.ScheduleParty(PartyType::Viking, today + 5);
  // Close means up to two days before or after the booking: for day 5 that is day 3 to day 7, both
  // included.
  EXPECT_FALSE(events.IsEventScheduledClose(today + 2));
  EXPECT_TRUE(events.IsEventScheduledClose(today + 3));
  EXPECT_TRUE(events.IsEventScheduledClose(today + 7));
  EXPECT_FALSE(events.IsEventScheduledClose(today + 8));
  ASSERT_NE(events.GetPartyDataForDateId(today + 5), nullptr);
  EXPECT_EQ(events.GetPartyDataForDateId(today + 5)->PartyType, PartyType::Viking);
  EXPECT_EQ(events.GetPartyDataForDateId(today + 4), nullptr);
  // Today's date leads to OngoingParty itself, even though no party is on, so a result other than
  // null doesn't prove that there is one.
  EXPECT_EQ(events.GetPartyDataForDateId(today), &events.OngoingParty);

  // Reset because the booking above has already raised the event.
  eventsUpdated = 0;
  events.DeleteScheduledParty(today + 4);
  EXPECT_EQ(events.ScheduledParties.size(), 1u);
  EXPECT_EQ(eventsUpdated, 1) << "raised also when nothing was booked";
  events.DeleteScheduledParty(today + 5);
  EXPECT_TRUE(events.ScheduledParties.empty());

  EXPECT_EQ(EventsModel::GetEventTitleKey(PartyType::Wizard), "event_merlin");
  EXPECT_THROW(EventsModel::GetEventTitleKey(PartyType::None), std::invalid_argument);
  // Comes last because it empties the catalogue that lookups by party type rely on.
  events.AvailableParties.clear();
  EXPECT_THROW(events.GetPartyData(PartyType::Pirate), std::out_of_range);
}

TEST_F(EventsModelTest, LoadingKeepsTodaysPartyAndDropsBookingsOfOldVersions) {
  events.ScheduleParty(PartyType::Regular, time.CurrentDateId);
  events.ScheduleParty(PartyType::Pirate, time.CurrentDateId + 2);
  events.SetOngoingParty(time.CurrentDateId);
  // One guest is let in before saving, which leaves 19. A load that selected the party again would
  // put the counter back to 20.
  events.ReduceCustomerRemaining(Class::Rare);
  const std::string json = engine::ToJson(events);

  for (int version : {2, 3, 7}) {
    EventsModel loaded = engine::FromJson<EventsModel>(json);
    loaded.Init(false, version);
    EXPECT_EQ(loaded.OngoingParty.PartyType, PartyType::Regular) << version;
    EXPECT_EQ(loaded.RareCustomersRemainingToday, 19) << "today's party is not re-selected";
    // The limit lies between versions 2 and 3: a save of version 2 loses both bookings, while 3
    // and 7 keep them.
    EXPECT_EQ(loaded.ScheduledParties.size(), version <= 2 ? 0u : 2u) << version;
    EXPECT_EQ(loaded.AvailableParties.size(), 10u);
  }
}

TEST_F(EventsModelTest, ASaveWithoutPartyDataGetsAnEmptyCalendar) {
  EventsModel loaded = engine::FromJson<EventsModel>(R"({"RareCustomersRemainingToday":-3})");
  loaded.Init(false, 7);
  EXPECT_TRUE(loaded.ScheduledParties.empty());
  EXPECT_FALSE(loaded.IsEventInProgress());
  // The saved -3 is raised to 0.
  EXPECT_EQ(loaded.RareCustomersRemainingToday, 0);
  EXPECT_EQ(loaded.AvailableParties.size(), 10u);

  engine::LogCapture log;
  EventsModel bad = engine::FromJson<EventsModel>(
      R"({"OngoingParty":{"PartyType":42},"ScheduledParties":[{"PartyType":77,"DateId":3},{"PartyType":7,"DateId":4,"DrinksNeeded":[4,99]}]})");
  bad.Init(false, 7);
  // The unknown party type 42 is treated as no party.
  EXPECT_FALSE(bad.IsEventInProgress());
  ASSERT_EQ(bad.ScheduledParties.size(), 1u);
  // The booking of type 77 is dropped as a whole, while the other one loses only the unknown drink
  // 99 and keeps 4, which is Mead.
  EXPECT_EQ(bad.ScheduledParties[0].DrinksNeeded,
            std::vector<DrinksModel::DrinkType>{DrinksModel::DrinkType::Mead});
}

}  // namespace
