#pragma once

#include <array>

#include "game/core/DrinkTypes.h"
#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"

struct HotelPropInfo;

// Every fixed price of the game. No instance exists.
class Economy {
 public:
  Economy() = delete;

  static constexpr float SellPriceMultiplier = 0.7f;
  static constexpr int WallCost = 50;
  static constexpr int ShortWallCost = 25;
  static constexpr int ShortWallShortPillarCost = 35;
  static constexpr int FenceNiceCost = 40;
  static constexpr int FenceWoodenCost = 20;
  static constexpr int ArchWallCost = 30;
  static constexpr int ArchWallWithFenceCost = 70;
  static constexpr int MeshWallCost = 35;
  static constexpr int BeerRefillCost = 1, BeerPrice = 4;
  static constexpr int WineRefillCost = 2, WinePrice = 6;
  static constexpr int AleRefillCost = 2, AlePrice = 5;
  static constexpr int WaterRefillCost = 0, WaterPrice = 2;
  static constexpr int MeadRefillCost = 4, MeadPrice = 8;
  static constexpr int MilkRefillCost = 1, MilkPrice = 3;
  static constexpr int CiderRefillCost = 2, CiderPrice = 5;
  static constexpr int BlackTeaRefillCost = 2, BlackTeaPrice = 5;
  static constexpr int FruitTeaRefillCost = 1, FruitTeaPrice = 3;
  static constexpr int MulledWineRefillCost = 2, MulledWinePrice = 6;
  static constexpr int WarmMilkRefillCost = 1, WarmMilkPrice = 4;
  static constexpr int CoffeeRefillCost = 4, CoffeePrice = 8;
  static constexpr int LemonadeRefillCost = 1, LemonadePrice = 3;
  static constexpr int RumRefillCost = 2, RumPrice = 5;
  static constexpr int OrangeJuiceRefillCost = 1, OrangeJuicePrice = 3;
  static constexpr int PeanutsRefillCost = 4, PeanutsPrice = 8;
  static constexpr int GrogRefillCost = 1, GrogPrice = 4;
  static constexpr int GinRefillCost = 3, GinPrice = 7;
  static constexpr int WhiteWineRefillCost = 2, WhiteWinePrice = 6;
  static constexpr int WheatRefillCost = 3;
  static constexpr int FruitRefillCost = 2;
  static constexpr int VegetableRefillCost = 2;
  static constexpr int MeatRefillCost = 5;
  static constexpr std::array<int, 4> HelmetPrices{0, 200, 500, 1400};
  static constexpr std::array<int, 4> BodyArmorPrices{0, 300, 600, 1600};
  static constexpr std::array<int, 4> WeaponPrices{0, 200, 600, 2000};

  static constexpr int RegularFoodPricePerStar = 15;
  static constexpr int EventFoodPricePerStar = 20;

  // Throws "Drink type {0} doesn't have the price".
  static int GetDrinkPriceBase(DrinkType drinkType);
  // Throws "Drink type {0} doesn't have the refill cost".
  static int GetRefillCost(DrinkType drinkType);
  // The party's price for every drink while a party runs, else the base price plus the tavern's
  // price increase.
  static int GetDrinkPrice(DrinkType drinkType);

  // Base price of a dish at 0 stars; throws "No price for food type {0}".
  static int GetFoodBasePrice(FoodType foodType);
  static int GetFoodPricePerStar(FoodType foodType);
  // At the dish's current stars in the current kitchen.
  static int GetFoodPrice(FoodType foodType);
  // At the dish's stars in the given kitchen.
  static int GetFoodPrice(FoodType foodType, const FoodsModel& foods);
  static int GetFoodPriceAtStars(FoodType foodType, int stars);

  // Special ingredients cost a share of the current price of the dish that uses them.
  static int CheeseCost();
  static int CoconutCost();
  static int WalnutCost();
  static int StrawberryCost();
  static int HamCost();
  static int TurkeyCost();
  static int MushroomCost();
  static int TroutCost();
  static int GreenPeasCost();

  // Throws "No cost for structure type {0}".
  static int GetWallCost(TavernData::StructureType structureType);
  // What selling gives back for a price: price x 0.7 in single precision, halves to even.
  static int GetSellPrice(int price);

  // Throws "No default price for bed with prefab id: " + the id.
  static int GetDefaultBedCost(const HotelPropInfo& bed);
  static int GetDefaultBedCost(int numberOfPeople, int stars, int prefabId);

  static int GetPeoplePerMinuteReductionFromDeltaPrice(int deltaDrinkPrice);
};
