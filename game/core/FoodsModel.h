#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "game/core/FoodTypes.h"

class TavernModel;
class KitchenPropsOwned;
class QuestsModel;
class EventsModel;
struct AdventureData;

// The kitchen of one tavern: stars and experience of every dish, the menu and the ingredient crates,
// with the fixed food knowledge (recipes, listing order, plate scales). The types themselves live in
// game/core/FoodTypes.h.
class FoodsModel {
 public:
  using FoodType = ::FoodType;
  using IngredientType = ::IngredientType;
  using PlateType = ::PlateType;

  struct IngredientInfo {
    IngredientType Type = IngredientType::None;
    int Amount = 0;
    int Max = 0;

    IngredientInfo() = default;
    IngredientInfo(IngredientType type, int amount, int max) : Type(type), Amount(amount), Max(max) {}

    // Max - Amount, never below 0.
    int FreeSpace() const;

    BRIMWOLD_FIELDS(IngredientInfo, Type, Amount, Max)
  };

  struct CrateInfo {
    int Id = 0;
    std::vector<IngredientInfo> Ingredients;

    // Throws "Ingredient info for type {0} doesn't exist".
    IngredientInfo& GetIngredientInfo(IngredientType type);
    const IngredientInfo& GetIngredientInfo(IngredientType type) const;

    BRIMWOLD_FIELDS(CrateInfo, Id, Ingredients)
  };

  static constexpr int MaxFoodLevel = 5;
  static constexpr int PeoplePerMinuteBonusFromFoodSelected = 1;
  static constexpr int CrateSlotCapacity = 50;
  static constexpr int CrateBasicStartAmount = 30;

  // The 21 dishes in listing order: new-game lists and every scan over all dishes use it.
  static const std::array<FoodType, kDishCount> AllFoodTypes;
  // Each dish's recipe: one entry per unit, in order; ingredients may repeat.
  static const std::map<FoodType, std::vector<IngredientType>> Recipes;
  // The uniform scale of each dish's plate object.
  static const std::map<FoodType, float> FoodScales;
  // The recipe of a dish without a lookup; empty for None.
  static std::span<const IngredientType> Recipe(FoodType food);
  // The plate scale of a dish; 1 for None.
  static float FoodScale(FoodType food);

  std::vector<FoodType> LevelKeys;
  std::vector<int> LevelValues;
  std::vector<FoodType> XpKeys;
  std::vector<int> XpValues;
  std::vector<FoodType> FoodSelected;
  // Not saved: raised after every change of experience or stars.
  engine::Event<> OnFoodXpChanged;
  int MaximumMealsSeenInMenu = 0;
  int UnlockedFoodCount = 0;
  std::vector<CrateInfo> CrateInfos;

  FoodsModel() = default;
  FoodsModel(FoodsModel&&) noexcept = default;
  FoodsModel& operator=(FoodsModel&&) noexcept = default;

  // The model of the selected tavern type of the current save root, or nullptr.
  static FoodsModel* I();

  // Set-up and records.
  void Init(bool isFirstTime, TavernModel& tavernModel, QuestsModel& questsModel);
  void SetInitialState();
  void AddMissingFood();
  void RefreshNumberOfFoodUnlocked(TavernModel& tavernModel, QuestsModel& questsModel);
  void RecreateCrateInfos(TavernModel& tavernModel);
  void AddNewCrateInfo(int id);
  void RemoveCrateInfo(int id);
  // Throws "No crate for crate id {0}".
  CrateInfo& GetCrateInfo(int id);
  static CrateInfo NewCrateInfo(int id);

  // Stars and experience.
  int GetFoodLevel(FoodType food) const;
  int GetFoodXp(FoodType food) const;
  int XpNeededForNextStar(FoodType food) const;
  void AddXp(FoodType food, int amount);
  void AddLevel(FoodType food);
  float GetAverageStars() const;
  double GetChanceForRareGuest() const;
  double GetChanceForGoldGuest() const;
  double GetChanceForRoyalGuest() const;

  // Locks and menu. The forms without models use the current save root's.
  static bool IsFoodTypeLocked(FoodType food, TavernModel& tavernModel, QuestsModel& questsModel);
  // The same with the kitchen props owned taken once for a pass over several foods.
  static bool IsFoodTypeLocked(FoodType food, KitchenPropsOwned& owned, QuestsModel& questsModel);
  FoodType GetRandomUnlockedFood() const;
  bool IsAnyDessertUnlocked() const;
  bool IsAnyMainCourseUnlocked() const;
  bool IsAnySoupUnlocked() const;
  bool IsAnyFoodSelectedInMenu() const;
  int GetSelectedUnlockedFoodCount() const;
  float GetBonusGuestsPerDayFromSelectedFood() const;
  std::string GetBonusGuestsFromSelectedFoodString() const;

  // Cooking.
  std::vector<FoodType> GetFoodSelectedInMenuWithEnoughIngredients() const;
  bool AreIngredientsAvailable(FoodType food) const;
  bool AreIngredientsAvailable(FoodType food, const EventsModel* eventsModel) const;
  static bool DoesCrateHaveIngredients(const CrateInfo& crate, FoodType food);
  void DecreaseIngredients(FoodType food, int crateId);
  int GetTotalIngredients(IngredientType ingredient) const;
  bool IsIngredientNeeded(IngredientType ingredient) const;

  // Buying and filling.
  // Throws "No price for ingredient {0}".
  static int GetIngredientRefillPrice1(IngredientType ingredient);
  static int GetIngredientRemaining(IngredientType ingredient, const CrateInfo& crate);
  static int GetIngredientRefillMaxAmount(IngredientType ingredient, const CrateInfo& crate);
  // Buys at most the free space of the slot; returns the amount bought.
  static int BuyIngredient(IngredientType ingredient, CrateInfo& crate, int amount);
  static int GetTotalIngredientsPrice(const CrateInfo& crate);
  static void BuyAllIngredients(CrateInfo& crate);
  void RefillCrate(int crateId);
  // Free space for an adventure's ingredient over all crates minus its amount: negative when the
  // reward does not fit.
  int CanClaimAdventureIngredients(const AdventureData& adventure) const;
  int CanClaimAdventureIngredients(IngredientType ingredient, int amount) const;
  // Spreads an adventure's ingredients over the crates; returns what did not fit (and is lost).
  void ClaimAdventureIngredients(const AdventureData& adventure);
  int ClaimAdventureIngredients(IngredientType ingredient, int amount);
  // Free ingredients of a rewarded video, up to the slot's free space; returns the amount added.
  static int AddRewardIngredients(IngredientType ingredient, CrateInfo& crate, int amount);

  // Names and keys.
  static std::string_view FoodTypeToKey(FoodType food);
  static std::string_view IngredientToKey(IngredientType ingredient);
  // "#B0B0B0" forced grey, else "#77FF77" soups, "#FF7777" main courses, "#FFFF77" the rest.
  static std::string_view GetFoodNameColor(FoodType food, bool shouldForceGray);
  // The name in the interface language, lower case when asked (except in German). Throws
  // "Food type {0} doesn't have a name" for None, values without a key and empty texts.
  static std::string FoodTypeToName(FoodType food, bool shouldBeLowercase);
  static std::string GetColoredFoodName(FoodType food, bool shouldForceGray);
  // Throws "Name for ingredient {0} doesn't exist".
  static std::string GetIngredientName(IngredientType ingredient);
  // Each distinct ingredient once, in order: its count, its icon tag and a blank; trimmed.
  static std::string GetRecipeString(FoodType food);

  BRIMWOLD_FIELDS(FoodsModel, LevelKeys, LevelValues, XpKeys, XpValues, FoodSelected, MaximumMealsSeenInMenu,
                  UnlockedFoodCount, CrateInfos)

 private:
  int IndexOfLevel(FoodType food) const;
  int IndexOfXp(FoodType food) const;
  // Not locked in the given tavern and quests; false without either.
  static bool IsUnlockedNow(FoodType food, TavernModel* tavernModel, QuestsModel* questsModel);
  static bool IsUnlockedNow(FoodType food, KitchenPropsOwned& owned, QuestsModel& questsModel);
  // Whether any food of the list passes the test, the kitchen props owned taken once; false without
  // a tavern or quests.
  template <class Foods, class Test>
  static bool AnyUnlocked(const Foods& foods, Test test);
  void AppendDish(FoodType food);
  void ValidateLoaded();
};
