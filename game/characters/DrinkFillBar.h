#pragma once

// The fill gauge of one barrel, for the bar screen and the bar tooltip: the filled share in the drink's
// colour, a red glow when empty, and the drink's name with its selling price. A click opens the refill
// screen for this content (the popup layer's, handed over as OpenDrinkRefillPopup).

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/characters/DrinksModel.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class DrinkFillBar : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Object> redGlow;
  engine::Handle<engine::Image> fill;
  // May be none.
  engine::Handle<engine::Text> drinkName;
  engine::Handle<engine::Button> button;
  DrinksModel::DrinkInfo drinkInfo;
  int barInfo = 0;  // the bar's id (its BarInfo)

  std::function<void(const DrinksModel::DrinkInfo&, int barId)> OpenDrinkRefillPopup;
  // Whether the tutorial forbids refilling this content now (its step RefillBeer allows only beer).
  std::function<bool(DrinkType)> isRefillLockedByTutorial;

  engine::RectTransform* RectTransform() const { return rectTransform.get(); }
  void SetData(const DrinksModel::DrinkInfo& info, const DrinksModel::BarInfo& bar, bool isClickable,
               bool showPrices);
  // The red glow shows at |amount| < 0.0001.
  void SetFill(float amount);
  void SetNameAndColor(DrinkType drinkType, bool showPrices);
  void OpenRefillPopup();
  // The label's text for the drink.
  static std::string NameText(DrinkType drinkType, bool showPrices);
  bool IsGlowing() const { return glowing_; }

 private:
  bool glowing_ = false;
};
