// The party screens as the player reaches them: the HUD's events button opens the weekly calendar,
// a day's plus button the party picker, a party's banner books it or says why not, a booking's cancel
// button frees its day. Every press goes through the input backend, the event system and the
// interface's ray cast.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/Card3DEffect.h"
#include "game/ui/EventBannerRenderer.h"
#include "game/ui/EventPopups.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

using TavernData::PartyType;
using Research = TechTreeModel::TechTreeResearchType;

// Plays the booking of parties through the calendar and the picker, with the model singletons set
// up directly so that a chosen need is met or missing. SetUp unlocks parties and leaves no popup
// open; OpenCalendar and OpenPicker then build the popup stack afresh, and a click on a banner
// either adds to ScheduledParties or raises a message. The helpers return references into live
// popups and models, so a popup reference is good only until the next helper call closes that
// popup. Expected texts are built from the same localization keys the screens use.
class PartyScreensTest : public testsupport::TavernUiTest {
 protected:
  void SetUp() override {
    OpenTavern();
    // The research is recorded before its event is sent, so a listener that looks it up in the
    // model finds it done.
    TechTreeModel::I()->ResearchedTechs.push_back(Research::Events);
    TechTreeModel::I()->OnResearchDone.Invoke(Research::Events, false, true);
    Settle();
    // The text is copied now because CloseAll takes the popup away. If another popup is on top,
    // the string stays empty and the test of the explanation fails.
    if (auto* explanation = dynamic_cast<EventsExplainPopup*>(Top()))
      explanationAfterResearch = explanation->topLabel->text();
    CloseAll();
  }

  // The top line of the explanation that the research of parties opened.
  std::string explanationAfterResearch;

  int Today() const { return TimeModel::I()->CurrentDateId; }

  // Starts from an empty stack, so popup counts and the top popup are predictable. It throws
  // instead of using ASSERT because a GoogleTest ASSERT can only return from a void function.
  WeeklyEventsPopup& OpenCalendar() {
    CloseAll();
    PressIn(Hud(), "EventButton");
    auto* calendar = dynamic_cast<WeeklyEventsPopup*>(PopupOf("WeeklyEventsPopup").GetComponent<Popup>());
    if (!calendar) throw std::runtime_error("no calendar");
    return *calendar;
  }

  // The index counts days from today: 0 is today and 3 is Today() + 3. An index past the last
  // banner throws.
  EventBannerRenderer& Day(WeeklyEventsPopup& calendar, int day) {
    return *calendar.eventBanners.at(static_cast<std::size_t>(day)).get();
  }

  // An empty handle counts as hidden, and so does a part whose parent is switched off.
  static bool Shows(const engine::Handle<engine::Object>& part) {
    return part.get() && part->activeInHierarchy();
  }

  // The picker opened from the plus button of that day of the calendar.
  PickEventPopup& OpenPicker(int day) {
    // The day must be offering its plus button, so a booking within two days of it would block
    // this path. The calendar stays open beneath the picker.
    WeeklyEventsPopup& calendar = OpenCalendar();
    Press(*Day(calendar, day).addNewButton.get());
    auto* picker = dynamic_cast<PickEventPopup*>(PopupOf("PickEventPopup").GetComponent<Popup>());
    if (!picker) throw std::runtime_error("no picker");
    return *picker;
  }

  // Keeps the order of the children and skips those without a banner renderer; the clamping test
  // compares this order with the catalogue.
  static std::vector<EventBannerRenderer*> Banners(PickEventPopup& picker) {
    std::vector<EventBannerRenderer*> out;
    for (engine::Transform* child : picker.eventsParent->transform().children())
      if (auto* banner = child->object().GetComponent<EventBannerRenderer>()) out.push_back(banner);
    return out;
  }

  static EventBannerRenderer& BannerOf(PickEventPopup& picker, PartyType type) {
    for (EventBannerRenderer* banner : Banners(picker))
      if (banner->partyData.PartyType == type) return *banner;
    throw std::runtime_error("no banner for the party");
  }

  // Returns the live catalogue entry, not a copy: changing its RequiredQuality changes what the
  // picker demands.
  static PartyData& Catalogue(PartyType type) {
    for (PartyData& party : EventsModel::I()->AvailableParties)
      if (party.PartyType == type) return party;
    throw std::runtime_error("no such party");
  }

  // Replaces all bars with a single one, so drinks missing from the list are no longer served. An
  // empty list leaves a bar without drinks. Each drink gets its own barrel index, from 0 up.
  static void UnlockDrinks(const std::vector<DrinkType>& drinks) {
    DrinksModel::BarInfo bar;
    bar.Id = 9001;
    int barrel = 0;
    for (DrinkType drink : drinks)
      bar.DrinkInfos.emplace_back(drink, 100, 100, barrel++);
    DrinksModel::I()->BarInfos = {bar};
  }

  // Replaces all crates, so the amount given is the tavern's whole stock of ingredients, not an
  // addition to it.
  static void StockIngredient(IngredientType ingredient, int amount) {
    FoodsModel::CrateInfo crate;
    crate.Id = 9001;
    crate.Ingredients = {{ingredient, amount, 1000}};
    FoodsModel::I()->CrateInfos = {crate};
  }

  // A work anniversary that the tavern can hold now: everything it needs is there.
  static void MeetWorkAnniversary() {
    PartyData& party = Catalogue(PartyType::WorkAnniversary);
    // Set to exactly the current quality, the lowest that still meets the need, so the limit
    // itself is tested as enough.
    party.RequiredQuality = TavernModel::I()->GetQuality();
    StockIngredient(IngredientType::Strawberry, party.IngredientsRequirementAmount());
    QuestsModel& quests = *QuestsModel::I();
    // Claimed only while the recipe is locked, so repeated calls in a loop do not claim the reward
    // twice.
    if (quests.IsFoodLocked(FoodType::StrawberryCake))
      quests.MarkRewardAsClaimed(QuestsModel::RewardThatUnlocks(FoodType::StrawberryCake));
    UnlockDrinks({DrinkType::Water, DrinkType::Beer, DrinkType::Ale});
    // Drops bookings left by an earlier case, which could otherwise refuse the party or hide the
    // plus button.
    EventsModel::I()->ScheduledParties.clear();
  }

  // Gives an empty string when the top popup is no message, so a missing warning shows up as a
  // text mismatch instead of a crash.
  std::string TopMessage() {
    auto* message = dynamic_cast<MessagePopup*>(Top());
    return message && message->messageLabel ? message->messageLabel->text() : std::string();
  }
};

// Plus buttons stand only where no booking lies within two days; today has neither plus nor cancel.
struct DayShows {
  bool plus;
  bool cancel;
};

void ExpectDays(WeeklyEventsPopup& calendar, const std::vector<DayShows>& days) {
  // Guards the indexing below. A failure here leaves only this helper; the calling test carries
  // on.
  ASSERT_EQ(calendar.eventBanners.size(), days.size());
  for (std::size_t i = 0; i < days.size(); ++i) {
    EventBannerRenderer& banner = *calendar.eventBanners[i].get();
    EXPECT_EQ(banner.addNewButton->activeInHierarchy(), days[i].plus) << "day " << i;
    EXPECT_EQ(banner.cancelButton->activeInHierarchy(), days[i].cancel) << "day " << i;
  }
}

TEST_F(PartyScreensTest, ABookingThreeDaysAheadLeavesAPlusOnlySixDaysAhead) {
  PartyData& regular = Catalogue(PartyType::Regular);
  // Removes the prestige need, so the outcome does not depend on the quality of the tavern in the
  // fixture.
  regular.RequiredQuality = 0;
  UnlockDrinks({DrinkType::Water, DrinkType::Lemonade});

  WeeklyEventsPopup& empty = OpenCalendar();
  ExpectDays(empty, {{false, false},
                     {true, false},
                     {true, false},
                     {true, false},
                     {true, false},
                     {true, false},
                     {true, false}});
  for (int i = 0; i < WeeklyEventsPopup::DaysShown; ++i)
    EXPECT_EQ(Day(empty, i).partyData.DateId, Today() + i);

  PickEventPopup& picker = OpenPicker(3);
  Click(BannerOf(picker, PartyType::Regular).bgImage->object());
  Settle();
  ASSERT_EQ(EventsModel::I()->ScheduledParties.size(), 1u);
  EXPECT_EQ(EventsModel::I()->ScheduledParties[0].PartyType, PartyType::Regular);
  EXPECT_EQ(EventsModel::I()->ScheduledParties[0].DateId, Today() + 3);
  EXPECT_EQ(TopKind(), "WeeklyEventsPopup") << "the picker closes once the party is booked";

  // The calendar that booked it follows the booking at once.
  auto& calendar = *dynamic_cast<WeeklyEventsPopup*>(Top());
  // The booking on day 3 blocks days 1 to 5, two on either side, and has the only cancel button.
  // Day 6 is three days away and keeps its plus.
  ExpectDays(calendar, {{false, false},
                        {false, false},
                        {false, false},
                        {false, true},
                        {false, false},
                        {false, false},
                        {true, false}});
  EXPECT_EQ(Day(calendar, 3).partyData.PartyType, PartyType::Regular);
  EXPECT_EQ(Day(calendar, 3).titleLabel->text(), EventsModel::GetEventTitle(PartyType::Regular));
}

TEST_F(PartyScreensTest, ResearchingPartiesExplainsThemAndShowsTheEventsButton) {
  EXPECT_EQ(explanationAfterResearch, LocalizationModel::GetText("eventsExplainPopup_unlockedTopLabel"));
  EXPECT_TRUE(In(Hud(), "EventButton").activeInHierarchy());
  // The research is already recorded at this point, yet the other top line is expected: the text
  // follows the arguments, not the model.
  PopupUtility::OpenEventsExplainPopup(false, true);
  Settle();
  auto* explanation = dynamic_cast<EventsExplainPopup*>(Top());
  ASSERT_NE(explanation, nullptr);
  EXPECT_EQ(explanation->topLabel->text(),
            LocalizationModel::GetText("eventsExplainPopup_notUnlockedTopLabel"));
}

TEST_F(PartyScreensTest, CancellingABookingFreesItsDay) {
  // Booked straight in the model, which skips the picker and its checks.
  EventsModel::I()->ScheduleParty(PartyType::Regular, Today() + 3);
  WeeklyEventsPopup& calendar = OpenCalendar();
  ASSERT_TRUE(Shows(Day(calendar, 3).cancelButton));
  Press(*Day(calendar, 3).cancelButton.get());
  EXPECT_TRUE(EventsModel::I()->ScheduledParties.empty());
  // Read from the calendar that was already open, so cancelling must refresh its banners in place.
  EXPECT_EQ(Day(calendar, 3).partyData.PartyType, PartyType::None);
  // Starts at 1 because today has no plus button even when it is free.
  for (int i = 1; i < WeeklyEventsPopup::DaysShown; ++i)
    EXPECT_TRUE(Shows(Day(calendar, i).addNewButton)) << "day " << i;
}

TEST_F(PartyScreensTest, TodaysPartyShowsWithoutCancelAndOnlyTheCalendarOffersCancel) {
  EventsModel& events = *EventsModel::I();
  events.ScheduleParty(PartyType::Pirate, Today());
  events.SetOngoingParty(Today());
  WeeklyEventsPopup& calendar = OpenCalendar();
  EXPECT_EQ(Day(calendar, 0).partyData.PartyType, PartyType::Pirate);
  EXPECT_FALSE(Shows(Day(calendar, 0).cancelButton));
  EXPECT_FALSE(Shows(Day(calendar, 0).addNewButton));
  EXPECT_FALSE(Day(calendar, 0).bgImage->interactable()) << "a calendar's banner picks nothing";

  // Opening the picker closes the calendar used above. Day 6 is far enough from today's booking to
  // offer its plus.
  PickEventPopup& picker = OpenPicker(6);
  for (EventBannerRenderer* banner : Banners(picker)) {
    EXPECT_FALSE(Shows(banner->cancelButton));
    EXPECT_FALSE(Shows(banner->addNewButton));
    EXPECT_TRUE(banner->bgImage->interactable());
  }
}

// The checks run in order and the first unmet need speaks: each row breaks its own need and every
// need checked after it, so a check that ran too late would show the wrong text.
TEST_F(PartyScreensTest, APartyThatCannotBeHeldIsRefusedWithTheFirstUnmetNeed) {
  const PartyType type = PartyType::WorkAnniversary;
  const auto lockDrinks = [] { UnlockDrinks({DrinkType::Water}); };
  // Tomorrow is five days from day 6, so the picker can still be opened there and the refusal
  // comes from the party's own booking.
  const auto bookLater = [this] { EventsModel::I()->ScheduleParty(PartyType::WorkAnniversary, Today() + 1); };
  const auto shortOfStrawberries = [] {
    // One strawberry too few: with a need of 10, the crate would hold 9.
    StockIngredient(IngredientType::Strawberry,
                    Catalogue(PartyType::WorkAnniversary).IngredientsRequirementAmount() - 1);
  };
  const auto lockRecipe = [] {
    QuestsModel& quests = *QuestsModel::I();
    // Without a list of claimed rewards there is nothing to erase.
    if (auto& claimed = quests.ClaimedRewards)
      std::erase(*claimed, QuestsModel::RewardThatUnlocks(FoodType::StrawberryCake));
  };
  const auto colored = [](DrinkType d) { return DrinksModel::GetColoredDrinkName(d, true); };
  struct Case {
    const char* name;
    // Both members are functions because they must run inside the loop, after MeetWorkAnniversary
    // has restored all needs. They capture locals by reference, which is fine as long as the table
    // stays within this test.
    std::function<void()> breakNeeds;
    std::function<std::string()> warning;
  };
  const std::vector<Case> cases = {
      {"prestige",
       [&] {
         // The message names the shortfall, not the requirement: a quality of 20 would need 27,
         // and the text says 7.
         Catalogue(type).RequiredQuality = TavernModel::I()->GetQuality() + 7;
         lockRecipe();
         shortOfStrawberries();
         bookLater();
         lockDrinks();
       },
       [] { return TextFormat::Text("messagePopup_noPrestigeForEvent", "7<sprite index=6>"); }},
      {"recipe",
       [&] {
         lockRecipe();
         shortOfStrawberries();
         bookLater();
         lockDrinks();
       },
       [] {
         return TextFormat::Text("messagePopup_foodLockedForEvent",
                                 FoodsModel::FoodTypeToName(FoodType::StrawberryCake, true));
       }},
      {"ingredients",
       [&] {
         shortOfStrawberries();
         bookLater();
         lockDrinks();
       },
       [] { return LocalizationModel::GetText("messagePopup_noIngredientsForEvent"); }},
      {"booked for a later day",
       [&] {
         bookLater();
         lockDrinks();
       },
       [] { return LocalizationModel::GetText("messagePopup_eventAlreadyScheduled"); }},
      {"booked for today while the day runs",
       [this] {
         // The same booking stops blocking once the day has ended, which the next test covers.
         EventsModel::I()->ScheduleParty(PartyType::WorkAnniversary, Today());
         UnlockDrinks({DrinkType::Water});
       },
       [] { return LocalizationModel::GetText("messagePopup_eventAlreadyScheduled"); }},
      {"two drinks", lockDrinks,
       [&] {
         // Water is served, so only Beer and Ale are named, joined by "and".
         return TextFormat::Text("messagePopup_noDrinksForEvent",
                                 colored(DrinkType::Beer) + " and " + colored(DrinkType::Ale));
       }},
      {"three drinks", [] { UnlockDrinks({}); },
       [&] {
         // With nothing served all three are named: a comma between the first two, and "and"
         // without a comma before the last.
         return TextFormat::Text(
             "messagePopup_noDrinksForEvent",
             colored(DrinkType::Water) + ", " + colored(DrinkType::Beer) + " and " + colored(DrinkType::Ale));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeetWorkAnniversary();
    c.breakNeeds();
    // Counted after the needs are broken, because some rows add a booking of their own and others
    // leave none.
    const std::size_t bookings = EventsModel::I()->ScheduledParties.size();
    PickEventPopup& picker = OpenPicker(6);
    Click(BannerOf(picker, type).bgImage->object());
    Settle();
    EXPECT_EQ(TopMessage(), c.warning());
    EXPECT_EQ(EventsModel::I()->ScheduledParties.size(), bookings) << "nothing is booked";
    // The three are the calendar, the picker and the message.
    EXPECT_EQ(Popups(), 3) << "the warning stands over the picker, which stays open";
    CloseAll();
  }
}

TEST_F(PartyScreensTest, APartyWhoseNeedsAreMetIsBookedEvenIfTodaysOfTheSameKindHasEnded) {
  MeetWorkAnniversary();
  // Today's booking of the same kind is refused while the day runs; the flag set next is what
  // lifts that.
  EventsModel::I()->ScheduleParty(PartyType::WorkAnniversary, Today());
  TimeModel::I()->IsDayEnded = true;
  Settle();
  CloseAll();  // the day's summary
  PickEventPopup& picker = OpenPicker(6);
  // A click on a requirement icon, which has a tooltip of its own, picks the party all the same.
  Click(BannerOf(picker, PartyType::WorkAnniversary).requirementPanel->transform().GetChild(0).object());
  Settle();
  EXPECT_EQ(TopKind(), "WeeklyEventsPopup");
  // Today's booking is still in the list, so the new one is the second and stands at the back.
  ASSERT_EQ(EventsModel::I()->ScheduledParties.size(), 2u);
  EXPECT_EQ(EventsModel::I()->ScheduledParties.back().DateId, Today() + 6);
}

// The requirement icons of the picker: red while a need is unmet, grey once met.
TEST_F(PartyScreensTest, RequirementIconsTurnRedForEachUnmetNeed) {
  const VisualSettings& colours = *VisualSettings::I();
  // Sets the models first and opens the picker afterwards, so the icons are built from the
  // finished state. The pointers returned belong to that picker and go stale when the next call
  // closes it.
  const auto amounts = [this](bool met) {
    if (met) {
      MeetWorkAnniversary();
    } else {
      // One above the current quality, the smallest gap that counts as unmet.
      Catalogue(PartyType::WorkAnniversary).RequiredQuality = TavernModel::I()->GetQuality() + 1;
      StockIngredient(IngredientType::Strawberry, 0);
      if (auto& claimed = QuestsModel::I()->ClaimedRewards)
        std::erase(*claimed, QuestsModel::RewardThatUnlocks(FoodType::StrawberryCake));
    }
    PickEventPopup& picker = OpenPicker(6);
    std::vector<EventRequirementRenderer*> needs;
    for (engine::Transform* child :
         BannerOf(picker, PartyType::WorkAnniversary).requirementPanel->transform().children())
      needs.push_back(child->object().GetComponent<EventRequirementRenderer>());
    return needs;
  };
  // Unmet comes first; MeetWorkAnniversary then overwrites all three broken needs, so the second
  // pass starts clean.
  for (const bool met : {false, true}) {
    SCOPED_TRACE(met ? "met" : "unmet");
    const auto needs = amounts(met);
    ASSERT_EQ(needs.size(), 3u) << "prestige, strawberries, recipe";
    const PartyData& party = Catalogue(PartyType::WorkAnniversary);
    // The icons show the full requirement in both passes, so only the colour tells whether it is
    // met.
    EXPECT_EQ(needs[0]->amountLabel->text(), std::to_string(party.RequiredQuality));
    EXPECT_EQ(needs[1]->amountLabel->text(), std::to_string(party.IngredientsRequirementAmount()));
    EXPECT_EQ(needs[2]->amountLabel->text(), LocalizationModel::GetText("eventBigBanner_requirement_recipe"));
    for (EventRequirementRenderer* need : needs)
      EXPECT_EQ(need->amountLabel->color(), met ? colours.BoboGray : colours.Red);
    EXPECT_TRUE(needs[0]->tooltip->enabled());
    EXPECT_TRUE(needs[1]->tooltip->enabled());
    EXPECT_FALSE(needs[2]->tooltip->enabled()) << "the recipe has no tooltip";
  }
}

// The picker's banners glow under the pointer and tilt toward it; the calendar's do not glow.
TEST_F(PartyScreensTest, PickerBannersGlowAndTiltUnderThePointer) {
  // Three days before day 6, so that day keeps its plus and the picker can be opened below.
  EventsModel::I()->ScheduleParty(PartyType::Pirate, Today() + 3);
  WeeklyEventsPopup& calendar = OpenCalendar();
  EventBannerRenderer& booked = Day(calendar, 3);
  MoveTo(ScreenOf(booked.bgImage->object()));
  Frames(2);
  EXPECT_FALSE(booked.IsGlowing());

  PickEventPopup& picker = OpenPicker(6);
  EventBannerRenderer& banner = BannerOf(picker, PartyType::Pirate);
  EXPECT_FALSE(banner.IsGlowing());
  // The bottom-left corner of the banner's area: the card turns toward (-15, 15) at 90 degrees a second.
  const auto corners = banner.cardEffect->baseRectTransform->GetWorldCorners();
  // Half a unit inside the corner, so the ray cast still hits the banner. The tilt there is
  // almost, but not exactly, the full 15 degrees.
  MoveTo(engine::Vec2(corners[0].x + 0.5f, corners[0].y + 0.5f));
  EXPECT_TRUE(banner.IsGlowing());
  // MoveTo runs one frame, and 90 degrees a second at 60 frames a second makes 1.5 degrees.
  EXPECT_NEAR(banner.cardEffect->tilt().x, -1.5f, 0.01f) << "one frame at 90 degrees a second";
  EXPECT_NEAR(banner.cardEffect->tilt().y, 1.5f, 0.01f);
  Frames(8);
  // Nine frames so far: 9 × 1.5 = 13.5.
  EXPECT_NEAR(banner.cardEffect->tilt().x, -13.5f, 0.01f);
  Frames(1);
  // The tenth frame reaches the target. The tolerance is wider here because the pointer is
  // slightly inside the corner.
  EXPECT_NEAR(banner.cardEffect->tilt().x, -15.0f, 0.1f) << "a sixth of a second from rest";
  EXPECT_NEAR(banner.cardEffect->tilt().y, 15.0f, 0.1f);
  // Away from the banner: back flat at the same rate, and the glow goes.
  const float tiltY = banner.cardEffect->tilt().y;
  // Far from the banner. The drop is measured from the tilt just read, since that is not exactly
  // 15.
  MoveTo(engine::Vec2(2, 2));
  EXPECT_FALSE(banner.IsGlowing());
  EXPECT_NEAR(banner.cardEffect->tilt().y, tiltY - 1.5f, 0.01f);
  // Eleven frames back could cover 16.5 degrees, more than the tilt left, so the card must stop at
  // zero without swinging past it; hence the exact comparison.
  Frames(10);
  EXPECT_EQ(banner.cardEffect->tilt(), engine::Vec2(0, 0));
}

TEST_F(PartyScreensTest, EveryPartyHasAPictureAndADayWithoutOneHasNone) {
  engine::UiContext& ui = *GameServices::Current().ui;
  for (const PartyData& party : EventsModel::I()->AvailableParties)
    EXPECT_NE(ui.sprite(VisualSettings::GetEventSprite(party.PartyType)), nullptr)
        << engine::EnumName(party.PartyType);
  // Having no party is an error for the lookup, not an empty picture, and so is a value outside
  // the catalogue.
  EXPECT_THROW(VisualSettings::GetEventSprite(PartyType::None), std::out_of_range);
  EXPECT_THROW(VisualSettings::GetEventSprite(static_cast<PartyType>(99)), std::out_of_range);
}

// A catalogue of more parties than the picker has banners for: the first ones are offered.
TEST_F(PartyScreensTest, MorePartiesThanBannersAreClampedToTheBanners) {
  auto& parties = EventsModel::I()->AvailableParties;
  // Growing the catalogue may move its entries, so no reference from Catalogue is kept across
  // these lines.
  parties.push_back(Catalogue(PartyType::Regular));
  parties.push_back(Catalogue(PartyType::Pirate));
  PickEventPopup& picker = OpenPicker(6);
  const auto banners = Banners(picker);
  ASSERT_EQ(banners.size(), static_cast<std::size_t>(PickEventPopup::MaxBanners));
  // Banners follow catalogue order from the start, so the entries beyond MaxBanners are the ones
  // left out.
  for (std::size_t i = 0; i < banners.size(); ++i)
    EXPECT_EQ(banners[i]->partyData.PartyType, parties[i].PartyType);
}

}  // namespace
