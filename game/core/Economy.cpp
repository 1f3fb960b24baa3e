/*
 * Answers what things cost or sell for, from fixed tables and constants adjusted by the current
 * game state. Drink prices depend on an ongoing party or the tavern's price change, and dish
 * prices on the dish's stars. Ingredient costs are fractions of the current dish price and so move
 * with it. Types without a price throw instead of returning a number that could be booked as
 * money.
 */
#include "game/core/Economy.h"

#include <stdexcept>
#include <string>

#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/HotelSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/UtilExtensionMethods.h"

namespace {

using Drink = DrinkType;
using Food = FoodType;

// Refill cost comes first, then the selling price. Both are int, so swapped values would compile
// unnoticed.
struct DrinkPrices {
  int refill;
  int price;
};

// One row per DrinkType; None has no prices.
constexpr DrinkPrices kDrinkPrices[] = {
    {-1, -1},                                                     // None
    {Economy::BeerRefillCost, Economy::BeerPrice},                // Beer
    {Economy::WineRefillCost, Economy::WinePrice},                // Wine
    {Economy::CiderRefillCost, Economy::CiderPrice},              // Cider
    {Economy::MeadRefillCost, Economy::MeadPrice},                // Mead
    {Economy::LemonadeRefillCost, Economy::LemonadePrice},        // Lemonade
    {Economy::WaterRefillCost, Economy::WaterPrice},              // Water
    {Economy::AleRefillCost, Economy::AlePrice},                  // Ale
    {Economy::MilkRefillCost, Economy::MilkPrice},                // Milk
    {Economy::BlackTeaRefillCost, Economy::BlackTeaPrice},        // BlackTea
    {Economy::FruitTeaRefillCost, Economy::FruitTeaPrice},        // FruitTea
    {Economy::MulledWineRefillCost, Economy::MulledWinePrice},    // MulledWine
    {Economy::CoffeeRefillCost, Economy::CoffeePrice},            // Coffee
    {Economy::WarmMilkRefillCost, Economy::WarmMilkPrice},        // WarmMilk
    {Economy::RumRefillCost, Economy::RumPrice},                  // Rum
    {Economy::OrangeJuiceRefillCost, Economy::OrangeJuicePrice},  // OrangeJuice
    {Economy::GrogRefillCost, Economy::GrogPrice},                // Grog
    {Economy::GinRefillCost, Economy::GinPrice},                  // Gin
    {Economy::WhiteWineRefillCost, Economy::WhiteWinePrice},      // WhiteWine
    {Economy::PeanutsRefillCost, Economy::PeanutsPrice},          // Peanuts
};

// The base price of each FoodType; None has none.
constexpr int kFoodBasePrices[] = {
    -1,  // None
    42,  // Fish1
    40,  // FishAlt
    40,  // DrumstickBucket
    45,  // Steak
    19,  // FruitBowl
    20,  // Cake
    37,  // TomatoSoup
    35,  // VegetableSoup
    36,  // LeekSoup
    22,  // Bread
    24,  // Rolls
    21,  // Pie
    40,  // CoconutPudding
    72,  // GreenPeas
    45,  // StrawberryCake
    50,  // WalnutCake
    80,  // Turkey
    75,  // MushroomSoup
    75,  // Ham
    35,  // Cheese
    70,  // FishStew
};

// Default bed prices by stars 1..5, for one and for two sleepers.
constexpr int kSingleBedPrices[5] = {25, 45, 75, 110, 220};
// Indexed by stars - 1, so a three-star bed for two costs 90.
constexpr int kDoubleBedPrices[5] = {30, 50, 90, 130, 250};

// None has a row only to keep the others in position. Returning null for it makes the callers
// throw, and its -1 is never used as a price.
const DrinkPrices* FindDrink(Drink drink) {
  return drink == Drink::None ? nullptr : engine::EnumRow(kDrinkPrices, drink);
}

}  // namespace

int Economy::GetDrinkPriceBase(DrinkType drinkType) {
  if (const DrinkPrices* p = FindDrink(drinkType)) return p->price;
  throw std::runtime_error(
      engine::Format("Drink type {0} doesn't have the price", engine::EnumName(drinkType)));
}

int Economy::GetRefillCost(DrinkType drinkType) {
  if (const DrinkPrices* p = FindDrink(drinkType)) return p->refill;
  throw std::runtime_error(
      engine::Format("Drink type {0} doesn't have the refill cost", engine::EnumName(drinkType)));
}

int Economy::GetDrinkPrice(DrinkType drinkType) {
  // A party's price replaces the usual one completely; the tavern's price change is not added to
  // it.
  if (const EventsModel* events = EventsModel::I()) {
    if (events->OngoingParty.PartyType != TavernData::PartyType::None)
      return events->OngoingParty.PricePerDrink();
  }
  const TavernModel* tavern = TavernModel::I();
  return GetDrinkPriceBase(drinkType) + (tavern ? tavern->DeltaDrinkPrice : 0);
}

int Economy::GetFoodBasePrice(FoodType foodType) {
  // Must come before the table lookup, whose result is dereferenced without a check. It also keeps
  // out None and its -1.
  if (!IsDish(foodType))
    throw std::runtime_error(engine::Format("No price for food type {0}", engine::EnumName(foodType)));
  return *engine::EnumRow(kFoodBasePrices, foodType);
}

int Economy::GetFoodPricePerStar(FoodType foodType) {
  return UtilExtensionMethods::IsEventFood(foodType) ? EventFoodPricePerStar : RegularFoodPricePerStar;
}

int Economy::GetFoodPriceAtStars(FoodType foodType, int stars) {
  // Steak starts at 45, so at two stars it costs 45 plus twice the step for its kind of food.
  return GetFoodBasePrice(foodType) + stars * GetFoodPricePerStar(foodType);
}

int Economy::GetFoodPrice(FoodType foodType) {
  const FoodsModel* foods = FoodsModel::I();
  // Without a foods model the dish counts as having no stars and keeps its base price.
  return foods ? GetFoodPrice(foodType, *foods) : GetFoodPriceAtStars(foodType, 0);
}

int Economy::GetFoodPrice(FoodType foodType, const FoodsModel& foods) {
  return GetFoodPriceAtStars(foodType, foods.GetFoodLevel(foodType));
}

// The ingredient costs below divide in integers and drop the remainder: cheese at its base price
// of 35 costs 17.
int Economy::CheeseCost() {
  return GetFoodPrice(Food::Cheese) / 2;
}
int Economy::CoconutCost() {
  return GetFoodPrice(Food::CoconutPudding) / 2;
}
int Economy::WalnutCost() {
  return GetFoodPrice(Food::WalnutCake) / 2;
}
// A quarter of the dish price, not half: 45 / 4 gives 11 at the base price.
int Economy::StrawberryCost() {
  return GetFoodPrice(Food::StrawberryCake) / 4;
}
int Economy::HamCost() {
  return GetFoodPrice(Food::Ham) / 2;
}
int Economy::TurkeyCost() {
  return GetFoodPrice(Food::Turkey) / 2;
}
// Also a quarter: 75 / 4 gives 18 at the base price.
int Economy::MushroomCost() {
  return GetFoodPrice(Food::MushroomSoup) / 4;
}
// Taken from the fish stew: 70 / 2 gives 35 at the base price.
int Economy::TroutCost() {
  return GetFoodPrice(Food::FishStew) / 2;
}
int Economy::GreenPeasCost() {
  return GetFoodPrice(Food::GreenPeas) / 2;
}

int Economy::GetWallCost(TavernData::StructureType structureType) {
  using S = TavernData::StructureType;
  switch (structureType) {
    // Doors and windows cost the same as a plain wall.
    case S::Wall:
    case S::Door:
    case S::Window:
      return WallCost;
    case S::ShortWall:
      return ShortWallCost;
    case S::ShortWallShortPillar:
      return ShortWallShortPillarCost;
    case S::Arch:
      return ArchWallCost;
    case S::ArchFence:
      return ArchWallWithFenceCost;
    case S::Mesh:
      return MeshWallCost;
    case S::FenceWooden:
      return FenceWoodenCost;
    case S::FenceNice:
      return FenceNiceCost;
    // A structure type without a case ends in the exception below, so a new buildable type needs
    // its own case here.
    default:
      break;
  }
  throw std::runtime_error(engine::Format("No cost for structure type {0}", engine::EnumName(structureType)));
}

// The share is a float and the product is taken in single precision before rounding.
int Economy::GetSellPrice(int price) {
  const float value = static_cast<float>(price) * SellPriceMultiplier;
  return engine::Mathf::RoundToInt(value);
}

int Economy::GetDefaultBedCost(const HotelPropInfo& bed) {
  return GetDefaultBedCost(bed.NumberOfPeople, bed.Stars, bed.PrefabId);
}

// The prefab id serves only the error text. Anything but one or two sleepers, or stars outside
// 1..5, throws, so the table index stays within 0..4.
int Economy::GetDefaultBedCost(int numberOfPeople, int stars, int prefabId) {
  if (stars >= 1 && stars <= 5) {
    if (numberOfPeople == 1) return kSingleBedPrices[stars - 1];
    if (numberOfPeople == 2) return kDoubleBedPrices[stars - 1];
  }
  throw std::runtime_error("No default price for bed with prefab id: " + std::to_string(prefabId));
}

int Economy::GetPeoplePerMinuteReductionFromDeltaPrice(int deltaDrinkPrice) {
  // Zero needs its own exit, as the formula would otherwise take the sign as -1 and return 2.
  if (deltaDrinkPrice == 0) return 0;
  const int sign = deltaDrinkPrice > 0 ? 1 : -1;
  // The effect grows with the square of the change and has the opposite sign: +1 gives -3, +3
  // gives -11, and -3 gives +11. The square is taken in int and fits for changes up to 46340
  // either way.
  return -(deltaDrinkPrice * deltaDrinkPrice + 2) * sign;
}
