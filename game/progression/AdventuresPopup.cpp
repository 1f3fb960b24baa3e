/*
 * Fills the adventure screens from the model and carries out the start of an adventure. The start
 * screen moves an offer to the adventures under way, then calls the callback it was given with
 * true; RefreshCallback supplies such a callback, which refills the lists and tells the spawner to
 * let the chosen figures leave. The model therefore has to be changed before the callback runs.
 * Each screen reads the selection from its portrait views, not from a list of its own.
 */
#include "game/progression/AdventuresPopup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TextPlaceholders.h"
#include "game/core/TimeModel.h"
#include "game/progression/AdventureRenderer.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"

namespace {

template <class View>
void Show(const engine::Handle<View>& view, bool on) {
  // An empty handle is skipped, and a view already in the wanted state is left alone.
  if (View* v = view.get(); v && v->object().activeSelf() != on) v->object().SetActive(on);
}

// Shows view i for entry i, hides the rest; entries beyond the views are not shown.
template <std::size_t N>
void Fill(const std::array<engine::Handle<AdventureRenderer>, N>& views,
          const std::vector<AdventureData>& list, const std::function<void(bool)>& onUpdated) {
  for (std::size_t i = 0; i < N; ++i) {
    const bool shown = i < list.size();
    Show(views[i], shown);
    // With three offers and six views, views 0 to 2 are set up and 3 to 5 are only hidden, so the
    // list is never read past its end.
    if (AdventureRenderer* view = views[i].get(); view && shown) view->Setup(list[i], false, onUpdated);
  }
}

void Warn(const char* key) {
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText(key), true);
}

}  // namespace

void AdventuresPopup::Setup(AdventurerSpawner* spawner) {
  adventurerSpawner = spawner;
  PopulateAvailableAdventures();
  PopulateAdventuresInProgress();
  PopulateAdventurers();
  RefreshLevelProgress();
  if (Quillnote* tip = prestigeTooltip.get()) {
    const AdventuresModel* model = AdventuresModel::I();
    tip->infoLeft = TextFormat::Text("adventuresPopup_prestigeTooltip",
                                     model ? model->GetAdventurerPowerRange() : std::string());
  }
}

std::function<void(bool)> AdventuresPopup::RefreshCallback() {
  // The callback is kept by others and may run after this popup has gone, so it holds a handle
  // instead of a bare pointer and then does nothing.
  engine::Handle<AdventuresPopup> self(this);
  return [self](bool hasAdventureStarted) {
    if (AdventuresPopup* popup = self.get()) popup->Refresh(hasAdventureStarted);
  };
}

void AdventuresPopup::PopulateAvailableAdventures() {
  const AdventuresModel* model = AdventuresModel::I();
  Fill(adventuresAvailable, model ? model->AvailableAdventures : std::vector<AdventureData>{},
       RefreshCallback());
}

void AdventuresPopup::PopulateAdventuresInProgress() {
  const AdventuresModel* model = AdventuresModel::I();
  Fill(adventuresInProgress, model ? model->AdventuresInProgress : std::vector<AdventureData>{},
       RefreshCallback());
}

void AdventuresPopup::PopulateAdventurers() {
  const AdventuresModel* model = AdventuresModel::I();
  const TimeModel* clock = TimeModel::I();
  const bool dayEnded = clock && clock->IsDayEnded;
  // After the day's end the count is 0 and every portrait is hidden, even if the model still lists
  // adventurers. A count above 0 also proves that the model exists, which the loop relies on when
  // it reads from it.
  const std::size_t count = model && !dayEnded ? model->Adventurers.size() : 0;
  for (std::size_t i = 0; i < adventurerRenderers.size(); ++i) {
    const bool shown = i < count;
    Show(adventurerRenderers[i], shown);
    if (AdventurerRenderer* view = adventurerRenderers[i].get(); view && shown)
      view->Setup(model->Adventurers[i], false, {});
  }
}

void AdventuresPopup::RefreshLevelProgress() {
  const AdventuresModel* model = AdventuresModel::I();
  const TavernModel* tavern = TavernModel::I();
  if (!model) return;
  const int level = model->AdventureLevel();
  // The level counts from 0 in the model and from 1 on screen.
  if (engine::Text* label = currentLevel.get()) label->set_text(std::to_string(level + 1));
  const int next = model->NextPrestigeMilestone();
  const int prestige = tavern ? tavern->GetQuality() : 0;
  // A negative milestone means there is none left to reach: no numbers, and a full bar.
  if (next < 0) {
    if (engine::Text* label = levelProgress.get()) label->set_text("");
    SetFill(1.0f);
    return;
  }
  const int current = model->CurrentPrestigeMilestone();
  if (engine::Text* label = levelProgress.get()) label->set_text(engine::Format("{0}/{1}", prestige, next));
  const float span = static_cast<float>(next - current);
  // Progress is measured from the current milestone, not from 0: with milestones 100 and 250 and a
  // prestige of 160 the label reads 160/250 and the bar stands at 60 / 150 = 0.4. Prestige below
  // the current milestone gives an empty bar, and a span of 0 gives a full one without dividing.
  SetFill(span > 0.0f ? std::clamp(static_cast<float>(prestige - current) / span, 0.0f, 1.0f) : 1.0f);
}

void AdventuresPopup::SetFill(float amount) {
  engine::Image* bar = fillBar.get();
  if (!bar) return;
  bar->set_fillAmount(amount);
  engine::RectTransform& rect = bar->rectTransform();
  rect.set_anchorMax(engine::Vec2(amount, rect.anchorMax().y));
}

void AdventuresPopup::Refresh(bool hasAdventureStarted) {
  PopulateAvailableAdventures();
  PopulateAdventuresInProgress();
  PopulateAdventurers();
  if (hasAdventureStarted) {
    // The spawner compares its figures with the model's list, so this works only once the chosen
    // adventurers have been removed from it.
    if (AdventurerSpawner* spawner = adventurerSpawner.get()) spawner->OnAdventureStarted();
  }
}

void AdventureStartPopup::Setup(const AdventureData& adventure, std::function<void(bool)> onStarted) {
  // Stored as a copy before anything else, because the chance below needs its required power and
  // the start later erases the offer from the model. The portraits also have to be filled before
  // RefreshPercentages, which reads them.
  adventureData = adventure;
  onAdventureStarted = std::move(onStarted);
  if (AdventureRenderer* view = adventureRenderer.get()) view->Setup(adventure, true, {});
  PopulateAdventurers();
  if (engine::Text* label = costText.get())
    label->set_text(engine::Format("{0}{1}", adventure.Cost, TextPlaceholders::Coin));
  RefreshPercentages();
}

void AdventureStartPopup::PopulateAdventurers() {
  const AdventuresModel* model = AdventuresModel::I();
  const std::size_t count = model ? model->Adventurers.size() : 0;
  engine::Handle<AdventureStartPopup> self(this);
  for (std::size_t i = 0; i < adventurerRenderers.size(); ++i) {
    const bool shown = i < count;
    Show(adventurerRenderers[i], shown);
    if (AdventurerRenderer* view = adventurerRenderers[i].get(); view && shown) {
      view->Setup(model->Adventurers[i], true, [self] {
        if (AdventureStartPopup* popup = self.get()) popup->OnAdventurerSelectionChanged();
      });
    }
  }
}

bool AdventureStartPopup::AnySelected() const {
  for (const auto& view : adventurerRenderers) {
    const AdventurerRenderer* v = view.get();
    // Hidden views are passed over, since one may still carry a selection from an earlier filling.
    if (v && v->object().activeSelf() && v->IsSelected) return true;
  }
  return false;
}

float AdventureStartPopup::GetSuccessChance() const {
  std::vector<::Adventurer> chosen;
  for (const auto& view : adventurerRenderers) {
    const AdventurerRenderer* v = view.get();
    if (v && v->object().activeSelf() && v->IsSelected) chosen.push_back(v->adventurer);
  }
  return AdventuresModel::GetChance(chosen, adventureData.PowerNeededFor100);
}

void AdventureStartPopup::RefreshPercentages() {
  engine::Text* label = chanceText.get();
  if (!label) return;
  if (AnySelected()) {
    // The chance is a fraction, so 0.734 appears as 73%.
    label->set_text(engine::Format("{0}%", engine::Mathf::RoundToInt(GetSuccessChance() * 100.0f)));
  } else {
    label->set_text(LocalizationModel::GetText("adventuresPopup_noAdventurersChosen"));
  }
}

void AdventureStartPopup::OnAdventurerSelectionChanged() {
  RefreshPercentages();
}

void AdventureStartPopup::OnAdventureStart() {
  TavernModel* tavern = TavernModel::I();
  AdventuresModel* model = AdventuresModel::I();
  // A second press while the popup is closing is turned away, or the cost would be paid twice.
  if (!tavern || !model || isClosing) return;
  if (tavern->GetMoney() < adventureData.Cost) {
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  // The limit matches the six views for adventures under way on the adventures screen.
  if (model->AdventuresInProgress.size() >= 6) {
    Warn("messagePopup_moreThan6Adventures");
    return;
  }
  // Worked out once here and stored with the started adventure.
  const float chance = GetSuccessChance();
  std::vector<::Adventurer> chosen;
  for (const auto& view : adventurerRenderers) {
    const AdventurerRenderer* v = view.get();
    if (v && v->object().activeSelf() && v->IsSelected) chosen.push_back(v->adventurer);
  }
  // Runs before the check for an empty party, yet a refusal there still changes nothing: with
  // nobody chosen this loop has no passes.
  for (const ::Adventurer& a : chosen) {
    auto& today = model->Adventurers;
    today.erase(
        std::remove_if(today.begin(), today.end(), [&](const ::Adventurer& t) { return t.Id == a.Id; }),
        today.end());
  }
  if (chosen.empty()) {
    Warn("messagePopup_adventure0adventurers");
    return;
  }
  // Every refusal lies above this line, so money is taken only for a start that goes through.
  tavern->ChangeMoney(-adventureData.Cost, TavernData::SummaryItem::Adventures);
  AdventureData started = adventureData;
  started.Chance = chance;
  started.HasStarted = true;
  started.TimeRemaining = AdventuresModel::AdventureDays;
  model->AdventuresInProgress.push_back(started);
  auto& offers = model->AvailableAdventures;
  offers.erase(std::remove_if(offers.begin(), offers.end(),
                              [&](const AdventureData& a) { return a.Id == started.Id; }),
               offers.end());
  // A local copy keeps the function alive while it runs, even if the call replaces or destroys the
  // member.
  const std::function<void(bool)> callback = onAdventureStarted;
  if (callback) callback(true);
  SoundManager::PlayBuyCoins();
  Close();
}
