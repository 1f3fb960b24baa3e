/*
 * Fills adventure cards and adventurer portraits from model data and handles their clicks. An
 * adventure card keeps its own copy of the data it was given: a click on an offer opens the start
 * popup, and a click on a completed adventure goes through Claim. Claim pays out or reports
 * failure, then RemoveAdventure takes the entry out of the model by its Id and tells the owner
 * through onAdventureUpdated. Views and models are looked up at the moment of use and may be
 * absent, so most steps check for null first.
 */
#include "game/progression/AdventureRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Object.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TextPlaceholders.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"

namespace {

// Gives nullptr while the game services are not installed or have no interface context, so a card
// can be filled without its pictures.
const engine::Sprite* FindSprite(const std::string& name) {
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  return ui ? ui->sprite(name) : nullptr;
}

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->set_text(text);
}

void Warn(const char* key) {
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText(key), true);
}

// "{0}{1}": an amount and its ingredient's icon.
std::string AmountOf(const AdventureData& adventure) {
  return engine::Format("{0}{1}", adventure.Amount,
                        TextPlaceholders::IngredientToPlaceholderString(adventure.Ingredient));
}

}  // namespace

const AdventureType& GetAdventureType(const AdventureData& adventure) {
  const AdventuresModel* model = AdventuresModel::I();
  // Without a model the default catalogue answers, so kinds and portraits can be looked up before
  // a game is loaded.
  const AdventureCatalogue& catalogue = model ? model->Catalogue() : AdventureCatalogue::Default();
  const AdventureIconData& data = catalogue.GetAdventureIconData(adventure.Ingredient);
  // The index comes with the adventure's data, so it is checked before use: with three kinds, 0 to
  // 2 pass, and -1 or 3 throws.
  if (adventure.TypeIndex < 0 || adventure.TypeIndex >= static_cast<int>(data.Types.size()))
    throw std::out_of_range(engine::Format("No adventure type {0} for {1}", adventure.TypeIndex,
                                           engine::EnumName(adventure.Ingredient)));
  return data.Types[static_cast<std::size_t>(adventure.TypeIndex)];
}

std::string GetAdventurerIcon(int seed) {
  const AdventuresModel* model = AdventuresModel::I();
  const AdventureCatalogue& catalogue = model ? model->Catalogue() : AdventureCatalogue::Default();
  const AdventurerIconData* icon = catalogue.FindAdventurerIcon(seed);
  return icon ? icon->Icon : std::string();
}

// Can be called again on a card in use, so each branch sets up or undoes the pulse and rewrites
// the labels that depend on the state. The data and callback are stored first, because later
// clicks work from these members and not from the arguments.
void AdventureRenderer::Setup(const AdventureData& adventure, bool forceUnclickable,
                              std::function<void(bool)> onUpdated) {
  adventureData = adventure;
  onAdventureUpdated = std::move(onUpdated);
  const AdventureType& type = GetAdventureType(adventure);
  SetText(title, LocalizationModel::GetText(type.Key));
  if (engine::Image* image = icon.get()) image->set_sprite(FindSprite(type.Icon));
  SetText(ingredientLabel, AmountOf(adventure));
  const bool underWay = adventure.HasStarted && adventure.TimeRemaining > 0;
  // The click object is switched off while days remain, so a card under way takes no clicks. An
  // offer stays clickable unless the caller forbids it.
  if (engine::Button* button = clickButton.get()) button->object().SetActive(!underWay && !forceUnclickable);
  const VisualSettings* colors = VisualSettings::I();
  engine::Text* cost = costLabel.get();
  // Grey is set first for all three states; the completed branch overrides it below. A card reused
  // for a new offer thus loses the gold colour.
  if (cost && colors) cost->set_color(colors->BoboGray);
  if (adventure.IsCompleted()) {
    // A refill while the card already pulses keeps the running routine. A second one would write
    // brightness and scale in the same frames.
    if (!readyForClaimAnimation.running()) readyForClaimAnimation = StartRoutine(ReadyForClaimAnimation());
    SetText(difficultyLabel, TextFormat::Text("adventureRenderer_chance", adventure.ChanceInt()));
    SetText(costLabel, LocalizationModel::GetText("adventureRenderer_completed"));
    if (cost && colors) cost->set_color(colors->BuyGoldColor);
  } else if (adventure.HasStarted) {
    // The routine has to stop before the reset, or its next frame would overwrite the restored
    // brightness and scale.
    if (readyForClaimAnimation.running()) StopRoutine(readyForClaimAnimation);
    ResetAnimation();
    SetText(difficultyLabel, TextFormat::Text("adventureRenderer_chance", adventure.ChanceInt()));
    SetText(costLabel, TextFormat::Text("adventureRenderer_daysRemaining", adventure.TimeRemaining));
  } else {
    if (readyForClaimAnimation.running()) StopRoutine(readyForClaimAnimation);
    ResetAnimation();
    SetText(difficultyLabel, TextFormat::Text("adventureRenderer_difficulty", adventure.PowerNeededFor100,
                                              "<sprite index=23>"));
    SetText(costLabel, TextFormat::Text("adventureRenderer_cost", adventure.Cost, TextPlaceholders::Coin));
  }
}

// Puts back the values at which the pulse begins, since a stopped routine leaves the card at
// whatever size and brightness it had reached.
void AdventureRenderer::ResetAnimation() {
  if (engine::Image* bg = bgImage.get()) bg->set_brightness(1.0f);
  if (engine::RectTransform* rect = container.get()) rect->transform().set_localScale(engine::Vec3(1.0f));
}

void AdventureRenderer::OnDisable() {
  // A hidden view stops pulsing; the next Setup starts it again when it must.
  if (readyForClaimAnimation.running()) StopRoutine(readyForClaimAnimation);
  ResetAnimation();
}

engine::Routine AdventureRenderer::ReadyForClaimAnimation() {
  // Setup may have switched the click area off for this card, but claiming needs the click.
  if (engine::Button* button = clickButton.get()) button->object().SetActive(true);
  for (bool rising = true;; rising = !rising) {
    // One half of the pulse. Progress grows by 2 per unscaled second, so a half takes about 0.5
    // seconds and a full pulse about one. The clamp to 1 makes each half end exactly on its final
    // value.
    for (float progress = 0.0f; progress < 1.0f;) {
      progress = std::min(1.0f, progress + 2.0f * time().unscaledDeltaTime());
      const float t = rising ? engine::Easing::OutSine(progress) : engine::Easing::InSine(progress);
      // The halves meet without a jump: rising takes brightness from 1 to 2 and scale from 1 to
      // 1.1, and falling starts at 2 - 0 and 1.1 - 0 and ends at 1 and 1. Halfway up, with t at
      // 0.5, the values are 1.5 and 1.05.
      const float value = rising ? 1.0f + t : 2.0f - t;
      const float scale = rising ? 1.0f + 0.1f * t : 1.1f - 0.1f * t;
      if (engine::Image* bg = bgImage.get()) bg->set_brightness(value);
      if (engine::RectTransform* rect = container.get())
        rect->transform().set_localScale(engine::Vec3(scale, scale, 1.0f));
      // Waiting inside the inner loop gives control back at least once per half, without which the
      // endless outer loop would hang the game.
      co_await engine::NextFrame{};
    }
  }
}

void AdventureRenderer::OnRendererClicked() {
  const AdventureData& adventure = adventureData;
  if (!adventure.HasStarted) {
    const TimeModel* clock = TimeModel::I();
    const AdventuresModel* model = AdventuresModel::I();
    // The end of the day is tested first, so its message wins when there are no adventurers
    // either. Without a clock the day counts as not ended.
    if (clock && clock->IsDayEnded) {
      Warn("messagePopup_allAdventurersLeft");
    } else if (!model || model->Adventurers.empty()) {
      Warn("messagePopup_noAdventurersAvailable");
    } else {
      PopupUtility::OpenAdventureStartPopup(adventure, onAdventureUpdated);
    }
    SoundManager::PlayButtonClick();
    return;
  }
  // A click on an adventure that is still under way does nothing.
  if (!adventure.IsCompleted()) return;
  Claim();
  SoundManager::PlayQuestReward();
}

void AdventureRenderer::Claim() {
  // A copy, because the update callback may refill this card and overwrite adventureData, and
  // because the dialog's callback needs the data after this method has returned.
  const AdventureData adventure = adventureData;
  // A failed adventure brings nothing in, so it is removed without looking at the crates.
  if (!adventure.IsSuccessful) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_title_failure"),
                                   LocalizationModel::GetText("adventure_failureText"), true);
    RemoveAdventure();
    return;
  }
  FoodsModel* foods = FoodsModel::I();
  // Leaving here keeps the adventure in the list, so it can be claimed later.
  if (!foods || foods->CrateInfos.empty()) {
    Warn("messagePopup_noCrates");
    return;
  }
  const int room = foods->CanClaimAdventureIngredients(adventure);
  // A negative result is the shortfall. With an Amount of 10 and a result of -3, the question
  // names 10 - 3 = 7. Nothing is claimed or removed until the dialog calls back.
  if (room < 0) {
    auto* dialog = dynamic_cast<AreYouSurePopup*>(
        PopupOpener::I ? PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()) : nullptr);
    if (!dialog) return;
    const std::string message =
        TextFormat::Text("areYouSure_adventureIngredientsConfirm", adventure.Amount + room,
                         TextPlaceholders::IngredientToPlaceholderString(adventure.Ingredient));
    // The card may be gone by the time the player answers. A handle then yields null, where a
    // plain pointer would dangle.
    engine::Handle<AdventureRenderer> self(this);
    dialog->Setup(message, [self, adventure] {
      if (FoodsModel* f = FoodsModel::I()) f->ClaimAdventureIngredients(adventure);
      if (AdventureRenderer* view = self.get()) {
        view->RemoveAdventure();
      } else if (AdventuresModel* model = AdventuresModel::I()) {
        // With no view left, the entry is erased straight from the model, and there is no owner's
        // callback to run.
        auto& list = model->AdventuresInProgress;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const AdventureData& a) { return a.Id == adventure.Id; });
        if (it != list.end()) list.erase(it);
      }
    });
    return;
  }
  foods->ClaimAdventureIngredients(adventure);
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_title_success"),
                                 TextFormat::Text("adventure_successText", AmountOf(adventure)), true);
  RemoveAdventure();
}

// Erases by Id, since the card holds a copy and not a pointer into the list; an Id that is no
// longer listed changes nothing. The callback runs either way, and from a local copy, because a
// refill assigns onAdventureUpdated while the function is still executing.
void AdventureRenderer::RemoveAdventure() {
  if (AdventuresModel* model = AdventuresModel::I()) {
    auto& list = model->AdventuresInProgress;
    auto it = std::find_if(list.begin(), list.end(),
                           [this](const AdventureData& a) { return a.Id == adventureData.Id; });
    if (it != list.end()) list.erase(it);
  }
  // The callback may refill this very view.
  const std::function<void(bool)> callback = onAdventureUpdated;
  if (callback) callback(false);
}

// Clears the selection without calling onSelectionChange, so an owner that keeps a total of the
// picked adventurers has to refresh it itself after refilling.
void AdventurerRenderer::Setup(const ::Adventurer& who, bool isClickable, std::function<void()> onChange) {
  adventurer = who;
  onSelectionChange = std::move(onChange);
  IsSelected = false;
  if (engine::Image* image = portrait.get()) image->set_sprite(FindSprite(GetAdventurerIcon(who.Seed)));
  SetText(powerLabel, engine::Format("{0}{1}", who.Power, "<sprite index=23>"));
  if (engine::Button* button = portraitButton.get()) button->set_interactable(isClickable);
  if (engine::Image* mark = checkmark.get()) mark->object().SetActive(false);
  if (engine::Image* overlay = portraitOverlay.get()) overlay->object().SetActive(false);
}

void AdventurerRenderer::OnClick() {
  // The flag flips before the callback, so an owner that reads IsSelected or sums up Power there
  // sees the new state.
  IsSelected = !IsSelected;
  if (engine::Image* mark = checkmark.get()) mark->object().SetActive(IsSelected);
  if (engine::Image* overlay = portraitOverlay.get()) overlay->object().SetActive(IsSelected);
  if (onSelectionChange) onSelectionChange();
}
