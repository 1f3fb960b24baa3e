#pragma once

// Adventures: every day five to eight adventurers sit at the adventurers' table and six adventures
// are offered; the player pays for one and sends adventurers on it, and two days later it has
// succeeded or failed by chance. Success brings a load of one rare ingredient.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/core/FoodTypes.h"

struct Adventurer {
  int Id = 0;
  int Seed = 0;
  int Power = 0;
  bool IsAvailable = false;

  BRIMWOLD_FIELDS(Adventurer, Id, Seed, Power, IsAvailable)
};

struct AdventureData {
  int Id = 0;
  ::IngredientType Ingredient = ::IngredientType::None;
  int TypeIndex = 0;
  int Amount = 0;
  int TimeRemaining = 0;
  bool HasStarted = false;
  int PowerNeededFor100 = 0;
  float Chance = 0;
  std::vector<::Adventurer> AdventurersActive;
  int Cost = 0;
  bool IsSuccessful = false;

  bool IsCompleted() const { return HasStarted && TimeRemaining <= 0; }
  // Chance x 100, halves to even.
  int ChanceInt() const;

  BRIMWOLD_FIELDS(AdventureData, Id, Ingredient, TypeIndex, Amount, TimeRemaining, HasStarted,
                  PowerNeededFor100, Chance, AdventurersActive, Cost, IsSuccessful)
};

// Catalogue data of the adventures: the titles and pictures of each ingredient's adventures and the
// adventurers' portraits with the seeds of their looks.
struct AdventureType {
  std::string Key;
  std::string Icon;
};

struct AdventureIconData {
  ::IngredientType Ingredient = ::IngredientType::None;
  std::vector<AdventureType> Types;
};

struct AdventurerIconData {
  int Seed = 0;
  std::string Icon;
};

struct AdventureCatalogue {
  std::vector<AdventurerIconData> AdventurerIcons;
  std::vector<AdventureIconData> AdventureIcons;

  // The game's own entries: ten portraits, one entry per adventure ingredient.
  static const AdventureCatalogue& Default();
  // Throws "No adventure icon data for {0}".
  const AdventureIconData& GetAdventureIconData(::IngredientType ingredient) const;
  const AdventurerIconData* FindAdventurerIcon(int seed) const;
};

class AdventuresModel {
 public:
  static constexpr int AdventurerTablePrefabId = 53;
  static constexpr std::array<int, 10> PrestigeNeededForLevels{0,    1000,  2000,  3500,  5500,
                                                               8000, 11000, 14500, 18500, 23000};
  static constexpr std::array<int, 10> PowerPerLevel{10, 14, 18, 22, 27, 32, 38, 50, 63, 80};
  static constexpr int AdventureDays = 2;
  static constexpr int OffersPerDay = 6;
  static constexpr int MaxAdventurersPerDay = 8;
  // The offer order of a day.
  static constexpr std::array<::IngredientType, 9> AdventureIngredients{
      ::IngredientType::Cheese,    ::IngredientType::Strawberry, ::IngredientType::Mushroom,
      ::IngredientType::GreenPeas, ::IngredientType::Ham,        ::IngredientType::Walnut,
      ::IngredientType::Trout,     ::IngredientType::Coconut,    ::IngredientType::Turkey};

  // ---- Saved -------------------------------------------------------------------------------------
  std::vector<::Adventurer> Adventurers;
  std::vector<AdventureData> AvailableAdventures;
  std::vector<AdventureData> AdventuresInProgress;
  int AdventuresCreatedEver = 0;

  AdventuresModel() = default;

  // The base tavern's model of the current save root, or nullptr.
  static AdventuresModel* I();

  // The catalogue the model draws from; the built-in one unless replaced (tests). Not owned.
  void SetCatalogue(const AdventureCatalogue* catalogue);
  const AdventureCatalogue& Catalogue() const;

  // ---- Levels ------------------------------------------------------------------------------------
  // 0 to 9 from the tavern's prestige.
  int AdventureLevel() const;
  static int AdventureLevelFor(int prestige);
  // -1 at level 9.
  int NextPrestigeMilestone() const;
  int CurrentPrestigeMilestone() const;
  // "{0}-{1}": the powers the day's adventurers are drawn from.
  std::string GetAdventurerPowerRange() const;

  // ---- The day -----------------------------------------------------------------------------------
  void OnNewDayStart();
  void GenerateAdventurers();
  void GenerateAdventures();
  void UpdateAdventuresInProgress();

  // ---- Parts of an offer -------------------------------------------------------------------------
  int GetIngredientAmount(::IngredientType ingredient) const;
  int GetAdventureCost(::IngredientType ingredient, int amount) const;
  // Throw "Unknown power needed for ingredient {0}" / "No multiplier for ingredient {0}".
  static int GetPowerNeededFor100PercentChance(::IngredientType ingredient);
  static float IngredientPercentageMultiplier(::IngredientType ingredient);
  // Throws "Cannot find type index for ingredient {0}".
  int GetTypeIndex(::IngredientType ingredient) const;
  static bool IsAdventureIngredient(::IngredientType ingredient);
  // clamp(sum of the adventurers' power / power for 100 %, 0, 1); 0 when the power needed is 0.
  static float GetChance(std::span<const ::Adventurer> adventurers, int powerNeededFor100);

  // Range checks of a loaded save.
  void ValidateLoaded();

  BRIMWOLD_FIELDS(AdventuresModel, Adventurers, AvailableAdventures, AdventuresInProgress,
                  AdventuresCreatedEver)

 private:
  const AdventureCatalogue* catalogue_ = nullptr;
};
