#pragma once

// The bar's drink price popup (the common price increase of every drink), the refill popup of one
// barrel, and the price-tag button.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Camera;
class Object;
class RectTransform;
class Text;
struct Prefab;
}  // namespace engine
class DrinkFillBar;

class DrinkPricePopup : public Popup {
 public:
  static constexpr int RowCount = 8;

  std::array<engine::Handle<engine::Text>, RowCount> drinkNames;
  std::array<engine::Handle<engine::Text>, RowCount> refillPrices;
  std::array<engine::Handle<engine::Text>, RowCount> sellPrices;
  engine::Handle<engine::Text> peoplePerMinuteLabel;
  engine::Handle<engine::Text> eventWarningMessage;

  // The drinks of the rows for a tavern type (None: a hidden row); all None for other types.
  static std::array<DrinkType, RowCount> RowsFor(AllSavableModels::TavernType tavernType);

  void Setup();
  void Refresh();
  void IncreaseDeltaPrice();
  void DecreaseDeltaPrice();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Refused while a party sets every price.
  bool RefusedDuringParty() const;
  engine::Subscription languageChanged_;
};

class DrinkRefillPopup : public Popup {
 public:
  engine::Handle<engine::Text> titleLabel;
  engine::Handle<DrinkFillBar> fillBar;
  engine::Handle<engine::Button> refill1Button;
  engine::Handle<engine::Button> refill10Button;
  engine::Handle<engine::Button> refillMaxButton;
  engine::Handle<engine::Text> refill1ButtonText;
  engine::Handle<engine::Text> refill10ButtonText;
  engine::Handle<engine::Text> refillMaxButtonText;
  engine::Handle<engine::Text> quantityText;
  engine::Handle<engine::Text> refill1Description;
  engine::Handle<engine::Text> refill10Description;
  engine::Handle<engine::Text> refillMaxDescription;
  engine::Handle<engine::RectTransform> refill10Panel;
  engine::Handle<engine::Text> drinkNameLabel;
  DrinksModel::DrinkInfo drinkInfo;
  DrinksModel::BarInfo barInfo;

  void Setup(const DrinksModel::DrinkInfo& drinkInfo, const DrinksModel::BarInfo& barInfo);
  int MaxDrinksToBuy() const;
  void Refresh();
  void UpdateButtons();
  // 1, 10, or -1 for as much as money and space allow.
  void OnRefillClick(int amount);
  engine::RectTransform* FullRefillButtonRectTransform() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The bar's record in the model, which the popup's copies mirror.
  DrinksModel::BarInfo* LiveBar() const;
  void ShowTexts();
  engine::Subscription languageChanged_;
};

class PriceButton : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Text> label;
  engine::Handle<engine::RectTransform> canvas;
  std::function<void(const std::string&)> onClickCallback;
  std::optional<engine::Vec3> worldPosFollowTarget;
  engine::Handle<engine::Camera> mainCamera;
  int price = 0;
  std::string data;

  void Setup(engine::RectTransform* canvas, int price, const std::string& data,
             std::function<void(const std::string&)> callback, std::optional<engine::Vec3> followTarget);
  void Refresh();
  void OnClick();

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Subscription moneyChanged_;
};

namespace DrinkPriceScreens {
const engine::Prefab& DrinkPricePopupTemplate();
const engine::Prefab& DrinkRefillPopupTemplate();
const engine::Prefab& PriceButtonTemplate();
}  // namespace DrinkPriceScreens
