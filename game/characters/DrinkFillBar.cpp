/*
 * Puts one barrel's content on its gauge and passes a click on to the refill popup. SetData is the
 * entry point: it stores the drink and the bar id, which OpenRefillPopup hands over later, and
 * leaves the drawing to SetFill and SetNameAndColor. Each widget handle is tested before use, so a
 * bar lacking one still updates the rest.
 */
#include "game/characters/DrinkFillBar.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/characters/Economy.h"

void DrinkFillBar::SetData(const DrinksModel::DrinkInfo& info, const DrinksModel::BarInfo& bar,
                           bool isClickable, bool showPrices) {
  if (engine::Button* b = button.get()) b->set_interactable(isClickable);
  drinkInfo = info;
  barInfo = bar.Id;
  // The cast keeps the fraction, so 5 of 20 gives 0.25. A capacity of 0 counts as empty instead of
  // dividing by zero.
  SetFill(info.Capacity > 0 ? static_cast<float>(info.Amount) / static_cast<float>(info.Capacity) : 0.0f);
  SetNameAndColor(info.DrinkType, showPrices);
}

void DrinkFillBar::SetFill(float amount) {
  if (engine::Image* image = fill.get()) image->set_fillAmount(amount);
  // Kept outside the test for the glow object, so IsGlowing answers even when there is none.
  glowing_ = std::abs(amount) < 0.0001f;
  if (engine::Object* glow = redGlow.get()) glow->SetActive(glowing_);
}

std::string DrinkFillBar::NameText(DrinkType drinkType, bool showPrices) {
  std::string text = DrinksModel::DrinkTypeToName(drinkType);
  if (showPrices)
    text +=
        " <color=#FFFFFF>(" + std::to_string(Economy::GetDrinkPrice(drinkType)) + "<sprite index=0>)</color>";
  return text;
}

void DrinkFillBar::SetNameAndColor(DrinkType drinkType, bool showPrices) {
  const engine::Color colour = DrinksModel::GetColorFromDrinkType(drinkType);
  if (engine::Image* image = fill.get()) image->set_color(colour);
  if (engine::Text* label = drinkName.get()) {
    label->set_text(NameText(drinkType, showPrices));
    label->set_color(colour);
  }
}

void DrinkFillBar::OpenRefillPopup() {
  // An unset lock callback means the content is not locked.
  if (isRefillLockedByTutorial && isRefillLockedByTutorial(drinkInfo.DrinkType)) return;
  if (OpenDrinkRefillPopup) OpenDrinkRefillPopup(drinkInfo, barInfo);
}
