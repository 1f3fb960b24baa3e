/*
 * Answers what things cost and sell for, from constant tables plus the current state of the party,
 * tavern and food models. Drink and food prices are built in layers: a base price from a table,
 * then the tavern's adjustment or the dish's level on top. The ingredient costs are derived from
 * the finished food price and so move with it. A type without a table entry throws instead of
 * yielding a made-up price.
 */
#include "game/characters/Economy.h"

#include <stdexcept>
#include <string>

#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "game/core/HotelSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/progression/EventsModel.h"

namespace {

using Drink = DrinksModel::DrinkType;
using Food = FoodsModel::FoodType;

// The rows of the table below are filled by position, so refill has to stay ahead of price.
struct DrinkPrices {
  int refill;
  int price;
};

// By DrinkType; None has no prices.
constexpr DrinkPrices kDrinkPrices[DrinksModel::DrinkTypeCount] = {
    {-1, -1},
    {Economy::BeerRefillCost, Economy::BeerPrice},
    {Economy::WineRefillCost, Economy::WinePrice},
    {Economy::CiderRefillCost, Economy::CiderPrice},
    {Economy::MeadRefillCost, Economy::MeadPrice},
    {Economy::LemonadeRefillCost, Economy::LemonadePrice},
    {Economy::WaterRefillCost, Economy::WaterPrice},
    {Economy::AleRefillCost, Economy::AlePrice},
    {Economy::MilkRefillCost, Economy::MilkPrice},
    {Economy::BlackTeaRefillCost, Economy::BlackTeaPrice},
    {Economy::FruitTeaRefillCost, Economy::FruitTeaPrice},
    {Economy::MulledWineRefillCost, Economy::MulledWinePrice},
    {Economy::CoffeeRefillCost, Economy::CoffeePrice},
    {Economy::WarmMilkRefillCost, Economy::WarmMilkPrice},
    {Economy::RumRefillCost, Economy::RumPrice},
    {Economy::OrangeJuiceRefillCost, Economy::OrangeJuicePrice},
    {Economy::GrogRefillCost, Economy::GrogPrice},
    {Economy::GinRefillCost, Economy::GinPrice},
    {Economy::WhiteWineRefillCost, Economy::WhiteWinePrice},
    {Economy::PeanutsRefillCost, Economy::PeanutsPrice},
};

// By FoodType - 1.
constexpr int kFoodBasePrices[FoodsModel::FoodTypeCount] = {42, 40, 40, 45, 19, 20, 37, 35, 36, 22, 24,
                                                            21, 40, 72, 45, 50, 80, 75, 75, 35, 70};

// Default bed prices by stars 1..5, for one and for two sleepers.
constexpr int kSingleBedPrices[5] = {25, 45, 75, 110, 220};
constexpr int kDoubleBedPrices[5] = {30, 50, 90, 130, 250};

// Null for None and for values outside the table, which keeps the -1 entries of None from being
// used as prices. The callers turn null into an exception with their own message.
const DrinkPrices* FindDrink(Drink drink) {
  const int i = static_cast<int>(drink);
  return i >= 1 && i < DrinksModel::DrinkTypeCount ? &kDrinkPrices[i] : nullptr;
}

// The food table has no entry for None, so the index is the type minus 1. This check has to come
// first, or None would read index -1.
bool IsDish(Food food) {
  const int i = static_cast<int>(food);
  return i >= 1 && i <= FoodsModel::FoodTypeCount;
}

std::string StructureTypeName(TavernData::StructureType type) {
  static const char* const names[] = {
      "None", "Wall",      "Door", "Window",      "ShortWall", "ShortWallShortPillar",
      "Arch", "ArchFence", "Mesh", "FenceWooden", "FenceNice"};
  // The names are looked up by enum value and have to stay in the enum's order. A value outside
  // the range is given as its number, so building an error message can't fail on it.
  const int i = static_cast<int>(type);
  return i >= 0 && i < TavernData::kStructureTypeCount ? names[i] : std::to_string(i);
}

}  // namespace

int Economy::GetDrinkPriceBase(DrinksModel::DrinkType drinkType) {
  if (const DrinkPrices* p = FindDrink(drinkType)) return p->price;
  throw std::runtime_error(
      engine::Format("Drink type {0} doesn't have the price", DrinksModel::DrinkTypeEnumName(drinkType)));
}

int Economy::GetRefillCost(DrinksModel::DrinkType drinkType) {
  if (const DrinkPrices* p = FindDrink(drinkType)) return p->refill;
  throw std::runtime_error(engine::Format("Drink type {0} doesn't have the refill cost",
                                          DrinksModel::DrinkTypeEnumName(drinkType)));
}

int Economy::GetDrinkPrice(DrinksModel::DrinkType drinkType) {
  if (const EventsModel* events = EventsModel::I()) {
    // A running party sets one price for all drinks: neither the drink's own price nor the
    // tavern's DeltaDrinkPrice counts while it lasts.
    if (events->OngoingParty.PartyType != TavernData::PartyType::None)
      return events->OngoingParty.PricePerDrink();
  }
  const TavernModel* tavern = TavernModel::I();
  // Without a tavern model the base price stands unadjusted.
  return GetDrinkPriceBase(drinkType) + (tavern ? tavern->DeltaDrinkPrice : 0);
}

int Economy::GetFoodBasePrice(FoodsModel::FoodType foodType) {
  if (!IsDish(foodType))
    throw std::runtime_error(
        engine::Format("No price for food type {0}", FoodsModel::FoodTypeEnumName(foodType)));
  return kFoodBasePrices[static_cast<int>(foodType) - 1];
}

int Economy::GetFoodPricePerStar(FoodsModel::FoodType foodType) {
  return UtilExtensionMethods::IsEventFood(foodType) ? EventFoodPricePerStar : RegularFoodPricePerStar;
}

int Economy::GetFoodPriceAtStars(FoodsModel::FoodType foodType, int stars) {
  // Linear in the stars: a dish with base price 40 costs 40 at 0 stars and 40 plus three times the
  // step at 3. The base price lookup throws for a type that is no dish.
  return GetFoodBasePrice(foodType) + stars * GetFoodPricePerStar(foodType);
}

int Economy::GetFoodPrice(FoodsModel::FoodType foodType) {
  const FoodsModel* foods = FoodsModel::I();
  // Without a foods model the level counts as 0, which gives the plain base price.
  return GetFoodPriceAtStars(foodType, foods ? foods->GetFoodLevel(foodType) : 0);
}

int Economy::CheeseCost() {
  // Integer division drops the remainder, so a price of 45 gives a cost of 22. As the price
  // includes the dish's level, the ingredient gets dearer when the dish is upgraded. The costs
  // below work the same way, some with a quarter instead of a half.
  return GetFoodPrice(Food::Cheese) / 2;
}
int Economy::CoconutCost() {
  return GetFoodPrice(Food::CoconutPudding) / 2;
}
int Economy::WalnutCost() {
  return GetFoodPrice(Food::WalnutCake) / 2;
}
int Economy::StrawberryCost() {
  return GetFoodPrice(Food::StrawberryCake) / 4;
}
int Economy::HamCost() {
  return GetFoodPrice(Food::Ham) / 2;
}
int Economy::TurkeyCost() {
  return GetFoodPrice(Food::Turkey) / 2;
}
int Economy::MushroomCost() {
  return GetFoodPrice(Food::MushroomSoup) / 4;
}
int Economy::TroutCost() {
  return GetFoodPrice(Food::FishStew) / 2;
}
int Economy::GreenPeasCost() {
  return GetFoodPrice(Food::GreenPeas) / 2;
}

int Economy::GetWallCost(TavernData::StructureType structureType) {
  using S = TavernData::StructureType;
  // Doors and windows cost the same as a plain wall. None and unknown values fall through to the
  // exception.
  switch (structureType) {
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
    default:
      break;
  }
  throw std::runtime_error(
      engine::Format("No cost for structure type {0}", StructureTypeName(structureType)));
}

// The share is a float and the product is taken in single precision before rounding.
int Economy::GetSellPrice(int price) {
  const float value = static_cast<float>(price) * SellPriceMultiplier;
  return engine::Mathf::RoundToInt(value);
}

int Economy::GetDefaultBedCost(const HotelPropInfo& bed) {
  return GetDefaultBedCost(bed.NumberOfPeople, bed.Stars, bed.PrefabId);
}

// The stars pick the entry and the number of sleepers picks the table: 3 stars cost 75 for one
// sleeper and 90 for two. Any other combination throws, and prefabId serves only to name the bed
// in that message.
int Economy::GetDefaultBedCost(int numberOfPeople, int stars, int prefabId) {
  if (stars >= 1 && stars <= 5) {
    if (numberOfPeople == 1) return kSingleBedPrices[stars - 1];
    if (numberOfPeople == 2) return kDoubleBedPrices[stars - 1];
  }
  throw std::runtime_error("No default price for bed with prefab id: " + std::to_string(prefabId));
}

int Economy::GetPeoplePerMinuteReductionFromDeltaPrice(int deltaDrinkPrice) {
  // Zero needs its own exit: the formula's constant 2 would otherwise give a change of 2 at an
  // unchanged price.
  if (deltaDrinkPrice == 0) return 0;
  const int sign = deltaDrinkPrice > 0 ? 1 : -1;
  // The result is signed against the price change and grows with its square: +1 gives -3, +3 gives
  // -11, and -3 gives +11. It is thus negative for dearer drinks and positive for cheaper ones.
  return -(deltaDrinkPrice * deltaDrinkPrice + 2) * sign;
}
