#pragma once

// The banners of the party screens: one day of the weekly calendar (its party, or an empty day with
// a plus button) and one party of the picker; and the requirement icons under a party banner.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "game/core/FoodTypes.h"
#include "game/core/PartyData.h"
#include "game/core/TavernData.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
struct Sprite;
class Text;
}  // namespace engine

class Card3DEffect;
class Quillnote;

// One requirement of a party: the prestige, an ingredient or the recipe, with its amount in red while
// the tavern does not meet it.
class EventRequirementRenderer : public engine::Component {
 public:
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Text> amountLabel;
  std::string prestigeSprite = "Quality";
  engine::Handle<Quillnote> tooltip;

  void SetupAsPrestige(int amount);
  void SetupAsIngredient(::IngredientType ingredient, int amount);
  void SetupAsRecipe(::FoodType foodType);

 private:
  void Show(const std::string& sprite, engine::Vec2 position, const std::string& amount, bool isMet);
};

class EventBannerRenderer : public engine::Component {
 public:
  using ClickCallback = std::function<void(TavernData::PartyType)>;
  using ScheduleCallback = std::function<void(TavernData::PartyType, int dateId)>;

  // The background of a day without a party, and of a party banner.
  static constexpr engine::Vec2 EmptySize{155.0f, 267.0f};
  static constexpr engine::Vec2 PartySize{140.0f, 235.0f};
  static constexpr const char* TodayColor = "#FFCF00";
  static constexpr const char* OtherDayColor = "#B0B0B0";

  engine::Handle<Card3DEffect> cardEffect;
  engine::Handle<engine::Button> bgImage;
  engine::Handle<engine::Image> shadow;
  // The party's picture, on the background, and the dark band its title is written on.
  engine::Handle<engine::Image> picture;
  engine::Handle<engine::Object> titleBand;
  engine::Handle<engine::Text> titleLabel, guestsLabel, rewardLabel, drinksLabel;
  engine::Handle<engine::Object> guestsGroup, rewardGroup, requirementsGroup, drinksGroup;
  // An empty day is dark, so that its grey and gold read.
  std::string emptyBgSprite = "ui/rounded";
  engine::Color emptyBgColor{0.24f, 0.15f, 0.08f, 0.92f};
  std::string partyBgSprite = "ui/parchment";
  std::string dropShadowSprite = "ui/rounded";
  std::string outterGlowSprite = "ui/highlight";
  engine::Handle<engine::Object> addNewButton, cancelButton;
  engine::Handle<engine::RectTransform> requirementPanel;
  const engine::Prefab* eventRequirementRenderer = nullptr;
  engine::Handle<Quillnote> customersTooltip;

  PartyData partyData;
  ClickCallback onClickCallback;
  ScheduleCallback onScheduleCallback;

  // currentQuality is not read.
  void Setup(const PartyData& party, ClickCallback onClick, ScheduleCallback onSchedule,
             int currentQuality = 0);
  void OnAddNewClicked();
  void OnEventChosen(TavernData::PartyType partyType);
  void OnClick();
  void OnCancelClick();
  bool IsPartyBanner() const { return partyData.PartyType != TavernData::PartyType::None; }
  // Whether the glow lies behind the banner now.
  bool IsGlowing() const { return glowing_; }

  // The banner's texts.
  static std::string EmptyDayTitle(int dateId, bool isToday);
  static std::string GuestsText(const PartyData& party);
  static std::string RewardText(const PartyData& party);
  static std::string DrinksText(const PartyData& party);
  // The banner template (the catalogue's EventBannerRenderer).
  static const engine::Prefab& Template();

 protected:
  void Update() override;

 private:
  void ShowGlow(bool on);
  bool glowing_ = false;
  bool shadowShown_ = false;
};
