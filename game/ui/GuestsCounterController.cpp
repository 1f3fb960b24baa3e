/*
 * Turns the guest figures of the game's models into the texts of the header label and of the
 * breakdown popup. Both texts are built from scratch by static functions that keep nothing between
 * calls. LateTick writes the header anew each time it runs, while the popup's text is taken once
 * per Setup and stays until the next one. Rates are held per minute, and PerDay scales them for
 * the popup. Most models may be absent: their figure then counts as zero, or the text falls back
 * to a default.
 */
#include "game/ui/GuestsCounterController.h"

#include <string_view>

#include "engine/io/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DrinksModel.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/ui/TextFormat.h"

namespace {

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r'))
    s.pop_back();
  return s;
}

// A guests-per-minute figure as guests per day with one decimal.
std::string PerDay(float perMinute) {
  return engine::Format("{0:F1}", perMinute * static_cast<float>(TimeModel::PeoplePerMinuteMultiplier()));
}

// Inline sprite tag that the label's rich text draws as a picture; it follows the header's rate
// and is an argument of most popup lines.
constexpr const char* kGuestsIcon = "<sprite index=4>";

}  // namespace

// A running party replaces the rate by one "arrived/total" pair for each guest class it has. With
// 5 rare guests of whom 2 remain, the pair reads "3/5" before its icon.
std::string GuestsCounterController::HeaderText() {
  const EventsModel* events = EventsModel::I();
  const bool party = events && events->IsEventInProgress();
  std::string text = TextFormat::HeaderCaption(
      LocalizationModel::GetText(party ? "header_guestsToGo" : "header_guestsPerMinute"));
  if (party) {
    const auto& p = events->OngoingParty;
    std::string counts;
    const struct {
      int total;
      int remaining;
      const char* icon;
    } classes[] = {{p.NumberOfRareGuests(), events->RareCustomersRemainingToday, "<sprite index=5> "},
                   {p.NumberOfGoldGuests(), events->GoldCustomersRemainingToday, "<sprite index=2> "},
                   {p.NumberOfRoyalGuests(), events->RoyalCustomersRemainingToday, "<sprite index=3> "}};
    for (const auto& c : classes) {
      // A class the party does not have is left out instead of showing "0/0".
      if (c.total <= 0) continue;
      counts += std::to_string(c.total - c.remaining) + "/" + std::to_string(c.total) + c.icon;
    }
    // Each icon ends in a space that separates it from the next pair; the trim removes the one
    // after the last.
    return TrimEnd(text + counts);
  }
  const TavernModel* tavern = TavernModel::I();
  return text + (tavern ? tavern->PeoplePerMinuteStringCapped() : std::string("0.0")) + kGuestsIcon;
}

void GuestsCounterController::LateTick() {
  if (engine::Text* label = titleLabel.get()) label->set_text(HeaderText());
}

// The position is stored even when the panel is gone, so anchoredPosition() still gives the latest
// offset.
void GuestsCounterController::SetRightOffset(float value) {
  anchored_ = engine::Vec2(value, -23.0f);
  if (engine::RectTransform* rect = panel.get()) rect->set_anchoredPosition(anchored_);
}

// Each hook is tested first because calling an empty std::function throws. The click sound follows
// in both branches, even when no popup hook is set.
void GuestsCounterController::OpenPeoplePerMinuteExplanation() {
  const EventsModel* events = EventsModel::I();
  if (events && events->IsEventInProgress()) {
    if (OpenPartyExplanation) OpenPartyExplanation();
  } else {
    if (ShowADS) {
      ShowADS(27);
      ShowADS(28);
    }
    if (OpenGuestsPerDayInfoPopup) OpenGuestsPerDayInfoPopup();
  }
  if (PlayClick) PlayClick();
}

// Decorations, barrels and prestige have their line even at zero; the other sources appear only
// when they change the rate. Without a tavern the text is empty.
std::string GuestsPerDayInfoPopup::MessageText() {
  const TavernModel* tavern = TavernModel::I();
  if (!tavern) return {};
  const auto line = [](std::string_view key, const std::string& amount) {
    return engine::Format(LocalizationModel::GetText(key), amount, kGuestsIcon) + "\n";
  };
  std::string text = engine::Format(LocalizationModel::GetText("guestsPerDayInfoPopup_message"),
                                    tavern->PeoplePerMinuteString()) +
                     "\n<color=#FFFFFF>";
  text += line("guestsPerDayInfoPopup_reasonDecorations", PerDay(tavern->PeoplePerMinuteFromDecoration()));
  const DrinksModel* drinks = DrinksModel::I();
  text +=
      line("guestsPerDayInfoPopup_reasonBarrels", PerDay(drinks ? drinks->GetPeoplePerMinuteBonus() : 0.0f));
  const FoodsModel* foods = FoodsModel::I();
  if (const float food = foods ? foods->GetBonusGuestsPerDayFromSelectedFood() : 0.0f; food > 0.0f)
    text += line("guestsPerDayInfoPopup_reasonFoodSelected", PerDay(food));
  const int quality = tavern->GetQuality();
  // The factor gives 0.2 guests per minute for a quality of 40, before PerDay scales it. The
  // "0.035" is fixed text and does not follow a change of the factor.
  text += engine::Format(LocalizationModel::GetText("guestsPerDayInfoPopup_reasonPrestige"),
                         PerDay(static_cast<float>(quality) * 0.005f), kGuestsIcon, quality,
                         "<sprite index=6>", "0.035") +
          "\n";
  const TechTreeModel* tech = TechTreeModel::I();
  if (const float research = tech ? tech->GetBonusPeoplePerMinute() : 0.0f; research > 0.0f)
    text += line("guestsPerDayInfoPopup_reasonTechTree", PerDay(research));
  const StaffModel* staff = StaffModel::I();
  if (const float bonus = staff ? staff->GetPeoplePerMinuteBonusFromStaff() : 0.0f; bonus > 0.0f)
    text += line("guestsPerDayInfoPopup_reasonStaff", PerDay(bonus));
  // The price effect is listed only as a loss, so the test is for a negative value and the line
  // keeps its minus sign.
  if (const int price = Economy::GetPeoplePerMinuteReductionFromDeltaPrice(tavern->DeltaDrinkPrice);
      price < 0)
    text += line("guestsPerDayInfoPopup_reasonHighDrinkPrice", PerDay(static_cast<float>(price)));
  if (const float bands = tavern->PeoplePerMinuteBonusFromMusicians(); bands > 0.0f)
    text += line("guestsPerDayInfoPopup_reasonMusicians", PerDay(bands));
  // The last line's break is trimmed before the colour tag closes, so the maximum note below
  // starts after exactly one break.
  text = TrimEnd(text) + "</color>";
  // The comparison is made in guests per day and is strict: a rate of exactly 750 adds no note.
  if (tavern->PeoplePerMinute() * static_cast<float>(TimeModel::PeoplePerMinuteMultiplier()) >
      static_cast<float>(GuestsCounterController::MaxGuestsPerDay)) {
    text += "\n" + engine::Format(LocalizationModel::GetText("guestsPerDayInfoPopup_maximumGuests"),
                                  "#FF1111", GuestsCounterController::MaxGuestsPerDay);
  }
  return text;
}

void GuestsPerDayInfoPopup::Setup() {
  if (engine::Text* label = messageLabel.get()) label->set_text(MessageText());
}
