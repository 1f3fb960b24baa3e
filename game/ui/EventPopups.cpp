/*
 * Fills the party popups from the game's models and builds their templates. An opener has
 * PopupOpener open a template, then calls the popup's Setup. In the calendar, a banner reports a
 * party and a date, WeeklyEventsPopup passes them to EventsModel, and the model's update event
 * redraws the days. In the picker, a click runs the checks of RefusalText, and a party that passes
 * goes to the callback the popup was opened with. Banner and model callbacks hold a handle to
 * their popup, so a call that comes after it is gone does nothing.
 */
#include "game/ui/EventPopups.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/ui/EventBannerRenderer.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/UiBuild.h"

namespace L = ScreenLayout;
using engine::Vec2;
using TavernData::PartyType;

// ---- WeeklyEventsPopup ---------------------------------------------------------------------------

void WeeklyEventsPopup::Setup() {
  // The subscription covers later changes only, so the first fill has to be done here.
  Refresh();
  if (EventsModel* events = EventsModel::I()) {
    engine::Handle<WeeklyEventsPopup> self(this);
    eventsUpdated_ = events->OnEventsUpdated.Subscribe([self] {
      if (auto* popup = self.get()) popup->Refresh();
    });
  }
}

void WeeklyEventsPopup::Refresh() {
  const EventsModel* events = EventsModel::I();
  const TimeModel* time = TimeModel::I();
  if (!events || !time) return;
  engine::Handle<WeeklyEventsPopup> self(this);
  for (std::size_t i = 0; i < eventBanners.size(); ++i) {
    EventBannerRenderer* banner = eventBanners[i].get();
    if (!banner) continue;
    // The index in eventBanners is the distance from today: with CurrentDateId 12, banner 0 shows
    // day 12 and banner 6 shows day 18.
    const int dateId = time->CurrentDateId + static_cast<int>(i);
    PartyData day;
    if (const PartyData* booked = events->GetPartyDataForDateId(dateId)) {
      day = *booked;
    } else {
      // A free day is a copy of the default party with its type set to None, which is what
      // IsPartyBanner tests.
      day = EventsModel::DefaultParty;
      day.PartyType = PartyType::None;
    }
    // Set after both branches, because a free day's copy of the default party has not been given
    // this date.
    day.DateId = dateId;
    banner->Setup(day, {}, [self](PartyType type, int date) {
      if (auto* popup = self.get()) popup->OnEventScheduled(type, date);
    });
  }
}

void WeeklyEventsPopup::OnEventScheduled(PartyType partyType, int dateId) {
  // The banners are not touched here; redrawing is left to the OnEventsUpdated subscription made
  // in Setup.
  if (EventsModel* events = EventsModel::I()) events->ScheduleParty(partyType, dateId);
}

void WeeklyEventsPopup::OnDestroy() {
  eventsUpdated_.Reset();
  Popup::OnDestroy();
}

// ---- PickEventPopup ------------------------------------------------------------------------------

void PickEventPopup::Setup(std::function<void(PartyType)> onChosen) {
  onPartyTypeChosen = std::move(onChosen);
  engine::RectTransform* parent = eventsParent.get();
  const EventsModel* events = EventsModel::I();
  if (!parent || !events) return;
  // With 12 available parties the first 10 get a banner and the error is logged; with 8, all of
  // them do and nothing is logged.
  const std::size_t shown = std::min<std::size_t>(events->AvailableParties.size(), MaxBanners);
  if (shown < events->AvailableParties.size())
    engine::Log::Error("PickEventPopup: room for " + std::to_string(MaxBanners) + " parties, not " +
                       std::to_string(events->AvailableParties.size()));
  engine::Handle<PickEventPopup> self(this);
  for (std::size_t i = 0; i < shown; ++i) {
    auto& banner =
        runtime().InstantiateAs<EventBannerRenderer>(EventBannerRenderer::Template(), &parent->object());
    // The parent carries the picker's scale, so a local scale of 1 shows the banner at that size;
    // the grid then sets its position.
    banner.transform().set_localPosition(engine::Vec3(0, 0, 0));
    banner.transform().set_localScale(engine::Vec3(1, 1, 1));
    banner.Setup(events->AvailableParties[i],
                 [self](PartyType type) {
                   if (auto* popup = self.get()) popup->OnEventChosen(type);
                 },
                 {});
  }
  // Runs once all banners are children of the grid, so they are in place before Setup returns.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
}

std::string PickEventPopup::JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only the last name is joined with "and": of three names, i = 1 adds a comma and i = 2, where
    // i + 1 equals the size, adds " and ".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// The first failed check decides the message, so the order matters when several needs are unmet. A
// missing tavern counts as quality 0, missing foods as empty stocks and missing drinks as locked
// barrels, while without a quests model the recipe check is skipped.
std::string PickEventPopup::RefusalText(PartyType partyType) {
  const EventsModel* events = EventsModel::I();
  if (!events) return {};
  const PartyData& party = events->GetPartyData(partyType);
  const TavernModel* tavern = TavernModel::I();
  const int quality = tavern ? tavern->GetQuality() : 0;
  // The message names the shortfall, not the requirement: a party that needs 50 in a tavern with
  // 30 reports 20.
  if (quality < party.RequiredQuality)
    return TextFormat::Text("messagePopup_noPrestigeForEvent",
                            TextFormat::NumberWithIcon(party.RequiredQuality - quality, "<sprite index=6>"));
  const QuestsModel* quests = QuestsModel::I();
  if (party.FoodNeeded != ::FoodType::None && quests && quests->IsFoodLocked(party.FoodNeeded))
    return TextFormat::Text("messagePopup_foodLockedForEvent",
                            FoodsModel::FoodTypeToName(party.FoodNeeded, true));
  const FoodsModel* foods = FoodsModel::I();
  // One amount holds for each ingredient separately: with 3 needed and two ingredients listed, 3
  // of both must be in stock.
  const int needed = party.IngredientsRequirementAmount();
  for (::IngredientType ingredient : party.IngredientsRequired)
    if ((foods ? foods->GetTotalIngredients(ingredient) : 0) < needed)
      return LocalizationModel::GetText("messagePopup_noIngredientsForEvent");
  const TimeModel* time = TimeModel::I();
  const int today = time ? time->CurrentDateId : 0;
  const bool dayEnded = time && time->IsDayEnded;
  for (const PartyData& booking : events->ScheduledParties) {
    // A booking of the same party blocks it while still to come. If today is 12, one on day 13
    // blocks, one on day 11 does not, and one on day 12 blocks until the day has ended.
    if (booking.PartyType == partyType && (booking.DateId > today || (booking.DateId == today && !dayEnded)))
      return LocalizationModel::GetText("messagePopup_eventAlreadyScheduled");
  }
  const DrinksModel* drinks = DrinksModel::I();
  // Locked drinks are collected instead of returning at the first, so that one message names them
  // all.
  std::vector<std::string> locked;
  for (::DrinkType drink : party.DrinksNeeded)
    if (!drinks || !drinks->IsBarrelUnlocked(drink))
      locked.push_back(DrinksModel::GetColoredDrinkName(drink, true));
  if (!locked.empty()) return TextFormat::Text("messagePopup_noDrinksForEvent", JoinNames(locked));
  return {};
}

void PickEventPopup::OnEventChosen(PartyType partyType) {
  const std::string refusal = RefusalText(partyType);
  if (!refusal.empty()) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"), refusal, true);
    // The picker stays open after a refusal, so another party can be chosen.
    return;
  }
  SoundManager::PlayScheduleEvent();
  // Called before Close, while the popup that owns the callback is still open.
  if (onPartyTypeChosen) onPartyTypeChosen(partyType);
  Close();
}

// ---- EventsExplainPopup --------------------------------------------------------------------------

void EventsExplainPopup::Setup(bool isUnlocked) {
  if (engine::Text* label = topLabel.get())
    label->set_text(LocalizationModel::GetText(isUnlocked ? "eventsExplainPopup_unlockedTopLabel"
                                                          : "eventsExplainPopup_notUnlockedTopLabel"));
}

// ---- Openers -------------------------------------------------------------------------------------

Popup* PopupUtility::OpenWeeklyEventPopup() {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(EventScreens::WeeklyEventsPopupTemplate());
  // The cast gives null when nothing was opened or the popup is of another type; Setup is then
  // skipped, and the caller still gets what OpenPopup returned.
  if (auto* popup = dynamic_cast<WeeklyEventsPopup*>(opened)) popup->Setup();
  return opened;
}

Popup* PopupUtility::OpenPickEventPopup(std::function<void(PartyType)> onPartyChosen) {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(EventScreens::PickEventPopupTemplate());
  if (auto* popup = dynamic_cast<PickEventPopup*>(opened)) popup->Setup(std::move(onPartyChosen));
  return opened;
}

void PopupUtility::OpenEventsExplainPopup(bool isUnlocked, bool shouldOpenInstantly) {
  // The flag is captured by value and the opener is looked up again inside, because a scheduled
  // call can run after this function has returned.
  auto open = [isUnlocked] {
    if (!PopupOpener::I) return;
    if (auto* popup = dynamic_cast<EventsExplainPopup*>(
            PopupOpener::I->OpenPopup(EventScreens::EventsExplainPopupTemplate())))
      popup->Setup(isUnlocked);
  };
  if (shouldOpenInstantly) {
    open();
  } else if (PopupOpener::I) {
    PopupOpener::I->SchedulePopupOpen(open);
  }
}

// ---- Templates -----------------------------------------------------------------------------------

namespace EventScreens {

namespace {

// The calendar's banners are drawn larger than their own units.
constexpr float kCalendarScale = 1.4f;
constexpr float kPickerScale = 1.6f;
constexpr float kSlotGap = 6.0f;

}  // namespace

const engine::Prefab& WeeklyEventsPopupTemplate() {
  return PopupTemplates::Register<WeeklyEventsPopup>(
      PopupTemplates::WeeklyEventsPopup(), Vec2(1620, 580),
      [](engine::Object&, WeeklyEventsPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "weeklyEventsPopup_title", 44, 260, 28, 1100, 64);
        const Vec2 slot = EventBannerRenderer::EmptySize;
        // Seven slots of 155 and six gaps of 6 make 1121 units, about 1569 once scaled by 1.4,
        // which fits the popup's 1620.
        const float width =
            slot.x * WeeklyEventsPopup::DaysShown + kSlotGap * (WeeklyEventsPopup::DaysShown - 1);
        engine::Object& row = panel.runtime().CreateObject("Days", &panel);
        auto& rowRect = UiBuild::Rect(row);
        // The pivot is at the top centre, so scaling widens the row evenly to both sides and
        // lengthens it downwards, leaving its top edge where it is.
        rowRect.Place(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(width, slot.y), Vec2(0, -120));
        row.transform().set_localScale(engine::Vec3(kCalendarScale, kCalendarScale, 1));
        for (int i = 0; i < WeeklyEventsPopup::DaysShown; ++i) {
          engine::Object& day = panel.runtime().CreateObject("Day" + std::to_string(i), &row);
          EventBannerRenderer::Template().build(day);
          // Each day starts 161 units after the one before, so day 3 is at 483.
          UiBuild::PlaceTopLeft(UiBuild::Rect(day), static_cast<float>(i) * (slot.x + kSlotGap), 0, slot.x,
                                slot.y);
          // Must be added in day order, since Refresh takes the index as the number of days from
          // today.
          popup.eventBanners.emplace_back(day.GetComponent<EventBannerRenderer>());
        }
      });
}

const engine::Prefab& PickEventPopupTemplate() {
  return PopupTemplates::Register<PickEventPopup>(
      PopupTemplates::PickEventPopup(), Vec2(1500, 940),
      [](engine::Object&, PickEventPopup& popup, engine::Object& panel) {
        const Vec2 cell = EventBannerRenderer::PartySize;
        // Ten banners give five columns, and the size below allows for two rows. An odd MaxBanners
        // would round down here and need a third row.
        constexpr int columns = PickEventPopup::MaxBanners / 2;
        constexpr float gap = 16.0f;
        engine::Object& parties = panel.runtime().CreateObject("Parties", &panel);
        auto& rect = UiBuild::Rect(parties);
        // The grid measures 764 by 486 units, about 1222 by 778 after scaling, inside the popup's
        // 1500 by 940.
        rect.Place(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                   Vec2(cell.x * columns + gap * (columns - 1), cell.y * 2 + gap), Vec2(0, -10));
        parties.transform().set_localScale(engine::Vec3(kPickerScale, kPickerScale, 1));
        auto& grid = parties.AddComponent<engine::GridLayoutGroup>();
        grid.set_cellSize(cell);
        grid.set_spacing(Vec2(gap, gap));
        grid.set_childAlignment(engine::TextAnchor::MiddleCenter);
        grid.set_constraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
        grid.set_constraintCount(columns);
        // Setup adds the banners under this object and makes none when the handle is empty.
        popup.eventsParent = engine::Handle<engine::RectTransform>(&rect);
      });
}

const engine::Prefab& EventsExplainPopupTemplate() {
  return PopupTemplates::Register<EventsExplainPopup>(
      PopupTemplates::EventsExplainPopup(), Vec2(1200, 860),
      [](engine::Object&, EventsExplainPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "eventsExplainPopup_title", 46, 200, 24, 800, 64);
        popup.topLabel =
            engine::Handle<engine::Text>(&L::RichLabel(panel, "TopLabel", 30, 80, 110, 1040, 100));
        // The steps start at 230, 370, 510 and 650. Each is 120 high, which leaves 20 between them
        // and ends the last at 770 of 860.
        for (int i = 0; i < 4; ++i)
          L::Label(panel, "Step" + std::to_string(i + 1), "eventsExplainPopup_step" + std::to_string(i + 1),
                   28, 100, 230.0f + 140.0f * static_cast<float>(i), 1000, 120,
                   engine::TextAnchor::MiddleLeft);
      });
}

}  // namespace EventScreens
