#pragma once

// The fill gauge of one barrel: a bar in the drink's colour that glows red when empty, the drink's
// name and, when clickable, a button to the barrel's refill popup.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/DrinksModel.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
struct Prefab;
}  // namespace engine

class DrinkFillBar : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Object> redGlow;
  engine::Handle<engine::Image> fill;
  engine::Handle<engine::Text> drinkName;  // may be none
  engine::Handle<engine::Button> button;
  DrinksModel::DrinkInfo drinkInfo;
  DrinksModel::BarInfo barInfo;

  engine::RectTransform* RectTransform() const { return rectTransform.get(); }
  void SetData(const DrinksModel::DrinkInfo& drinkInfo, const DrinksModel::BarInfo& barInfo, bool isClickable,
               bool showPrices);
  void SetFill(float amount);
  void SetNameAndColor(DrinksModel::DrinkType drinkType, bool showPrices);
  // Bound to the button.
  void OpenRefillPopup();

  // Builds a gauge of that width on `root`, with or without the name label above it.
  static void Build(engine::Object& root, float width, float barHeight, bool withName);
  // Gauges 200 wide, with and without the name.
  static const engine::Prefab& Template();
  static const engine::Prefab& SmallTemplate();
};
