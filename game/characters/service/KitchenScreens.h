/*
 * Declares the components behind the kitchen's windows and the templates they are built from. A
 * dish card reports a click through a callback that carries its food type, so a single handler can
 * serve a whole menu. The refill popup and its rows take a crate once in Init, then hold only its
 * id and look the crate up again through Crate(). Setup or Init supplies the data a screen shows,
 * so it has to run before the refresh methods have anything meaningful to draw.
 */
#pragma once

// The kitchen from the player's side: the menu popup with its dish cards, the explanation popup, the
// ingredient refill popup of one crate with its rows, and the crate tooltip.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/FoodsModel.h"
#include "game/ui/Popup.h"

namespace engine {
// Forward declarations are enough here because the header only names these types in handles,
// references and a unique_ptr. A source file that uses the objects themselves must include their
// headers.
class Button;
class Image;
class Object;
class RectTransform;
class Text;
struct Prefab;
}  // namespace engine
class Quillnote;
class RewardRequest;

// One dish card. Setup binds it to a food and a click handler.
class FoodPortrait : public engine::Component {
 public:
  engine::Handle<engine::Image> backgroundHighlighter;
  engine::Handle<engine::Image> portraitImage;
  engine::Handle<engine::Text> nameLabel;
  engine::Handle<engine::Image> xpFillBar;
  engine::Handle<engine::Image> xpFillBarBg;
  engine::Handle<engine::Text> price;
  engine::Handle<engine::Text> xpLabel;
  std::vector<engine::Handle<engine::Image>> stars;
  engine::Handle<engine::Object> starsPanel;
  engine::Handle<engine::Button> levelUpButton;
  engine::Handle<engine::Text> levelUpButtonLabel;
  engine::Handle<engine::Object> lockOverlay;
  engine::Handle<engine::Text> recipeLabel;
  // Receives the food type, so the same function can be given to many cards.
  // KitchenMenuPopup::OnSelectFood has a matching parameter.
  std::function<void(FoodType)> onClickCallback;
  bool isLocked = false;
  engine::RoutineHandle levelUpButtonAnimation;

  FoodType GetFoodType() const { return foodType_; }
  void Setup(FoodType food, std::function<void(FoodType)> callback);
  void OnFoodXpChanged();
  void RefreshSelectedState();
  void OnClick();
  void ShowErrorMessage();
  void OnLevelUpClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine LevelUpPulse();
  // Stays None until a food is assigned, so GetFoodType on a card that was not set up returns
  // None.
  FoodType foodType_ = FoodType::None;
  engine::Subscription xpChanged_;
};

class KitchenMenuPopup : public Popup {
 public:
  // The cards are kept in one list per column. Column() hands out a pointer to one of them, so
  // code such as SelectAll and SelectNone can work from a column number.
  std::vector<engine::Handle<FoodPortrait>> dessertPortraits;
  std::vector<engine::Handle<FoodPortrait>> mainCoursePortraits;
  std::vector<engine::Handle<FoodPortrait>> soupPortraits;
  engine::Handle<engine::Text> chanceForGuestsLabel;
  engine::Handle<Quillnote> customersTooltip;
  std::vector<engine::Handle<engine::Text>> tabLabels;
  engine::Handle<engine::Text> bonusFromFoodSelected;
  engine::Handle<engine::Text> onMenuList;
  // Regular and event dishes are listed apart, with the same split into three courses as the card
  // lists above.
  std::vector<FoodType> regularDesserts;
  std::vector<FoodType> regularMainCourses;
  std::vector<FoodType> regularSoups;
  std::vector<FoodType> eventDesserts;
  std::vector<FoodType> eventMainCourses;
  std::vector<FoodType> eventSoups;
  std::vector<FoodType> allFoodTypes;
  int currentTab = 0;
  bool IsOpenBulid = false;

  KitchenMenuPopup();

  void Setup();
  void RefreshTab();
  void RefreshTabButtons();
  void OnTabClick(int index);
  void OnXpChanged();
  void RefreshFoodSelectedList();
  void OnSelectFood(FoodType food);
  // 0 desserts, 1 main courses, 2 soups.
  void SelectAll(int column);
  void SelectNone(int column);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Returns a pointer into this popup's own lists: the caller must not free it or keep it beyond
  // the popup's life.
  std::vector<engine::Handle<FoodPortrait>>* Column(int column);
  engine::Subscription xpChanged_;
  engine::Subscription languageChanged_;
  float adTimer_ = 0;
};

// A row for one ingredient of one crate, used in a large and a small form that isSmallVersion
// tells apart.
class IngredientInfoRenderer : public engine::Component {
 public:
  bool isSmallVersion = false;
  engine::Handle<engine::Text> titleLabel;
  engine::Handle<engine::Text> quantityLabel;
  engine::Handle<engine::Image> icon;
  std::vector<engine::Handle<engine::Image>> points;
  engine::Handle<engine::Text> buy1Label;
  engine::Handle<engine::Text> buyMaxLabel;
  engine::Handle<engine::Text> buy1Price;
  engine::Handle<engine::Text> buyMaxPrice;
  engine::Handle<engine::Button> buy1Button;
  engine::Handle<engine::Button> buyMaxButton;
  engine::Handle<Quillnote> quillnote;
  IngredientType ingredientType = IngredientType::None;
  int crateId = 0;  // the crate shown, looked up in the kitchen state
  engine::Handle<engine::Button> AddFood;

  IngredientInfoRenderer();
  // Declared here and defined in the source file because reward_ points to a type that is
  // incomplete in this header. Deleting a RewardRequest needs its full definition, so an inline
  // default destructor would not compile for includers.
  ~IngredientInfoRenderer() override;

  // The crate is passed by const reference, while later changes need the modifiable crate that
  // Crate() returns.
  void Init(IngredientType type, const FoodsModel::CrateInfo& crate);
  void Refresh();
  void SetQuantityLabel();
  void SetPrices();
  void OnBuy1Click();
  void OnBuyMaxClick();
  void AddFoods();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Being const protects only the row: the returned crate can still be modified. As the result is
  // a pointer, test it before use, and look it up afresh rather than storing it.
  FoodsModel::CrateInfo* Crate() const;
  void ShowNames();
  // Owned by this row alone, so a request still held here is destroyed together with the row.
  std::unique_ptr<RewardRequest> reward_;
  engine::Subscription languageChanged_;
};

class RefillIngredientsPopup : public Popup {
 public:
  // The array sizes fix the layout at four large and nine small rows, 13 in all. Changing a size
  // means changing whatever fills the slots as well.
  std::array<engine::Handle<IngredientInfoRenderer>, 4> ingredientInfos;
  std::array<engine::Handle<IngredientInfoRenderer>, 9> ingredientSmallInfos;
  engine::Handle<engine::Button> totalBuyButton;
  engine::Handle<engine::Text> totalBuyButtonLabel;
  int crateId = 0;

  void Init(const FoodsModel::CrateInfo& crateInfo);
  void Refresh();
  void BuyAll();

 protected:
  void Update() override;

 private:
  FoodsModel::CrateInfo* Crate() const;
};

class KitchenExplainPopup : public Popup {
 public:
  engine::Handle<engine::Text> topLabel;

  void Setup(bool isUnlocked);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Remembers the argument of Setup, so the text can be chosen again after a language change
  // without the caller's help.
  bool isUnlocked_ = false;
  engine::Subscription languageChanged_;
};

class CrateTooltipController : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> canvas;
  engine::Handle<engine::RectTransform> rect;
  engine::Handle<engine::Text> textLeft;
  engine::Handle<engine::Text> textRight;
  bool showNow = false;

  void ShowTooltip(const FoodsModel::CrateInfo& crate);
  void HideTooltip();
  void Resize();

  // Returns a reference, so the caller gets no ownership and has no null result to test.
  static CrateTooltipController& Create(engine::Object& canvasObject);

 protected:
  void Start() override;
  void Update() override;
};

namespace KitchenScreens {
// The templates are returned as const references: callers build from them and must not alter them.
const engine::Prefab& KitchenMenuPopupTemplate();
const engine::Prefab& RefillIngredientsPopupTemplate();
const engine::Prefab& KitchenExplainPopupTemplate();
// The sprite names of a dish and an ingredient.
std::string FoodIcon(FoodType food);
std::string IngredientIcon(IngredientType ingredient);
}  // namespace KitchenScreens
