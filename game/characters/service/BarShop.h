#pragma once

// The bar panel of bar mode (the barrels to buy for the clicked bar, a fill bar over each installed
// barrel, the price and refill-all buttons) and the tooltip of a hovered bar.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/DrinksModel.h"
#include "game/core/VisualSettings.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
class VerticalLayoutGroup;
struct Prefab;
}  // namespace engine
class BarController;
class DrinkFillBar;
class RewardRequest;

class BarrelItemRenderer : public engine::Component {
 public:
  using BuyCallback = std::function<void(const VisualSettings::BarrelPropInfo&)>;

  engine::Handle<engine::Image> image;
  engine::Handle<engine::Image> drinkImage;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> priceText;
  engine::Handle<engine::Text> boughtText;
  engine::Handle<engine::Button> buyButton;
  engine::Handle<engine::Object> lockIcon;
  const VisualSettings::BarrelPropInfo* propInfo = nullptr;
  BuyCallback onBuyCallback;

  void Init(const VisualSettings::BarrelPropInfo& propInfo, BuyCallback onBuyCallback);
  void Refresh(const DrinksModel::BarInfo& barInfo);
  void OnBuyClick();
  engine::RectTransform* BuyButtonRectTransform() const;

  static const engine::Prefab& Template();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription languageChanged_;
};

class BarShopController : public engine::Component {
 public:
  static BarShopController* instance;

  engine::Handle<engine::RectTransform> canvas;
  std::vector<engine::Handle<DrinkFillBar>> fillBars;
  engine::Handle<engine::RectTransform> barrelScrollView;
  const engine::Prefab* barrelItemPrefab = nullptr;
  engine::Handle<engine::Button> changePriceButton;
  engine::Handle<engine::Text> refillAllLabel;
  engine::Handle<BarController> barClicked;
  std::vector<bool> shouldActivateFillBar;
  std::vector<engine::Handle<BarrelItemRenderer>> renderers;

  BarShopController();
  ~BarShopController() override;

  void Init();
  void OnOpenBarMode(BarController& barClicked);
  void Refresh();
  void OnBuy(const VisualSettings::BarrelPropInfo& propInfo);
  // Fills every barrel of the bar to its capacity, free of charge whatever the flags say.
  static void RefillAll(int barId, bool shouldShowErrorMessage, bool shouldPlaySound, bool shouldCheckMoney);
  void OnRefillAllClick();
  // The rewarded video was watched to its end.
  void WhatchOnclcik();
  // The refilling video's reward.
  void Instance_OnADComplete1() { WhatchOnclcik(); }
  engine::Button* FirstBarrelBuyButton() const;
  DrinkFillBar* SecondFillBar() const;

  // The panel on the interface canvas, with `canvasRect` the canvas's own rectangle.
  static BarShopController& Create(engine::Object& canvasObject);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void InstantiateBarrelItems();
  std::unique_ptr<RewardRequest> refillReward_;
};

class BarTooltipController : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> canvas;
  engine::Handle<engine::RectTransform> rect;
  engine::Handle<engine::VerticalLayoutGroup> verticalGroup;
  std::vector<engine::Handle<DrinkFillBar>> fillBars;
  bool showNow = false;

  void ShowTooltip(const DrinksModel::BarInfo& barInfo);
  void HideTooltip();
  void UpdateShow();
  void Resize(int n);

  static BarTooltipController& Create(engine::Object& canvasObject);

 protected:
  void Start() override;
  void Update() override;
};
