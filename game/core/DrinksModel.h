#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "game/core/DrinkTypes.h"

class TavernModel;

// The bars of one tavern: which barrels each bar has and how much drink each holds. Also the drink
// texts and display colours; the type itself lives in game/core/DrinkTypes.h.
class DrinksModel {
 public:
  using DrinkType = ::DrinkType;
  // Barrel ids index the bar's barrel objects and fill bars.
  static constexpr int MaxBarrelsPerBar = 8;

  struct DrinkInfo {
    DrinksModel::DrinkType DrinkType = DrinksModel::DrinkType::None;
    int Amount = 0;
    int Capacity = 0;
    int BarrelId = 0;

    DrinkInfo() = default;
    DrinkInfo(DrinksModel::DrinkType type, int amount, int capacity, int barrelId)
        : DrinkType(type), Amount(amount), Capacity(capacity), BarrelId(barrelId) {}

    // Amount / Capacity; 0 for a barrel without capacity.
    float AmountNormalized() const;

    BRIMWOLD_FIELDS(DrinkInfo, DrinkType, Amount, Capacity, BarrelId)
  };

  struct BarInfo {
    int Id = 0;
    std::vector<int> UnlockedBarrels;
    std::vector<DrinkInfo> DrinkInfos;

    BRIMWOLD_FIELDS(BarInfo, Id, UnlockedBarrels, DrinkInfos)
  };

  std::vector<BarInfo> BarInfos;

  // Not saved. The hub re-shows the barrels of every bar when either fires.
  engine::Event<> OnBarrelBought;
  engine::Event<> OnBarrelStolen;

  // Height of a barrel's fill bar above the barrel, by barrel id, for a normal and a mirrored bar.
  static const std::array<engine::Vec3, MaxBarrelsPerBar> BarrelFillBarOffsets;
  static const std::array<engine::Vec3, MaxBarrelsPerBar> BarrelFillBarOffsetsFlipped;

  // Display colours of the drinks (opaque; a drink may share another's colour).
  static const engine::Color BeerColor;
  static const engine::Color WineColor;
  static const engine::Color CiderColor;
  static const engine::Color MeadColor;
  static const engine::Color LemonadeColor;
  static const engine::Color WaterColor;
  static const engine::Color AleColor;
  static const engine::Color MilkColor;
  static const engine::Color BlackTeaColor;
  static const engine::Color FruitTeaColor;
  static const engine::Color CoffeeColor;
  static const engine::Color RumColor;
  static const engine::Color OrangeJuiceColor;
  static const engine::Color GrogColor;
  static const engine::Color GinColor;
  static const engine::Color WhiteWineColor;
  static const engine::Color PeanutsColor;

  DrinksModel() = default;
  DrinksModel(DrinksModel&&) noexcept = default;
  DrinksModel& operator=(DrinksModel&&) noexcept = default;

  // The model of the selected tavern type of the current save root, or nullptr.
  static DrinksModel* I();

  // The last save file version whose bars may outlive their props: such bars are dropped at Init.
  // The root reads 0 until the last step of every load and new game, so today this is every Init.
  static constexpr int LastVersionWithStrayBars = 0;

  // isFirstTime: a new game; rootSaveFileVersion: the root's LatestSaveFileVersion at this point.
  // Loaded records are range-checked (barrel ids, drink types, amounts).
  void Init(bool isFirstTime, TavernModel& tavernModel, int rootSaveFileVersion);
  void SetInitialState();
  void AddNewBarInfo(int id);
  // As above for a given tavern type (the beach tavern's bars also start with peanuts).
  void AddNewBarInfo(int id, bool isBeachTavern);
  void RemoveBarInfo(int id);
  // Installs a bought barrel entry on a bar: ids firstBarrelId + i for each drink (a triple barrel
  // takes three consecutive ids), each empty with the entry's capacity, and raises OnBarrelBought.
  // Refused (false) for a bar without a record or ids past the bar's barrel places. No money moves.
  bool InstallBarrel(int barId, int firstBarrelId, std::span<const DrinkType> drinkTypes, int capacity);
  BarInfo* GetBarInfo(int barId);
  const BarInfo* GetBarInfo(int barId) const;

  bool HasAvailable(DrinkType drinkType, int barId) const;
  std::vector<int> GetBarrelIndexWithEnoughDrink(DrinkType drinkType, int barId) const;
  std::vector<DrinkType> GetAvailableDrinks() const;
  bool IsBarrelUnlocked(DrinkType drinkType) const;
  void EmptyBarrel(int barrelIndex, int amount, int barId);
  // Adds at most the free space of the barrel; returns the amount added, which the quests are told.
  int RefillDrink(DrinkInfo& drinkInfo, int amount);
  float GetPeoplePerMinuteBonus() const;

  // Theft. The random draws come from the tavern model's generator.
  int GetBarWithStealableBarrels();
  int GetBarWithStealableBarrels(TavernModel& tavernModel) const;
  int GetStealableBarrelsFromBarId(int barId) const;
  // -1 also when the bar has no barrel that may be stolen.
  int GetBarrelToStealId(int barId, int exceptBarrelId);
  int GetBarrelToStealId(int barId, int exceptBarrelId, TavernModel& tavernModel) const;
  DrinkType StealBarrel(int barId, int barrelToStealId);

  // Vocabulary.
  static std::string_view DrinkTypeToKey(DrinkType drinkType);
  // The name in the interface language; empty for None; throws for a value outside the table.
  static std::string DrinkTypeToName(DrinkType drinkType);
  // "<color=#RRGGBB>" + name + "</color>"; lower case when asked, except in German.
  static std::string GetColoredDrinkName(DrinkType drinkType, bool shouldBeLowercase);
  static engine::Color GetColorFromDrinkType(DrinkType drinkType);
  // "RRGGBB" in upper case.
  static std::string GetColorHex(DrinkType drinkType);

  BRIMWOLD_FIELDS(DrinksModel, BarInfos)

 private:
  // Drops or clamps values of a loaded save that the game cannot use.
  void ValidateLoaded();
};
