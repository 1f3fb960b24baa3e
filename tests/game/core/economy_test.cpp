/*
 * Pins the game's price list: drinks, dishes, walls, beds, guard equipment and special
 * ingredients, with the formulas behind them. Most tests call Economy's static functions on tables
 * of expected values and need no game. The last two run in a new game, where the price of a drink
 * also depends on the tavern's raise and on the party of the day. For a type without a price, the
 * exact error text is compared through ErrorOf.
 */
#include "game/core/Economy.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/AllSavableModels.h"
#include "game/core/EventsModel.h"
#include "game/core/HotelSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "tests/support/GameTestServices.h"

namespace {

using Drink = DrinksModel::DrinkType;
using Food = FoodsModel::FoodType;

// Runs f and returns the text of the runtime_error it throws. A call that doesn't throw yields "no
// error", so it shows up as a text mismatch; exceptions of other types pass through and fail the
// test.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(Economy, DrinkPricesAndRefillCosts) {
  struct Row {
    Drink type;
    int refill, price;
  };
  // The columns are refill cost, then price. The price is 2 to 4 above the refill cost in every
  // row, and refilling Water is free.
  const Row rows[] = {
      {Drink::Beer, 1, 4},     {Drink::Wine, 2, 6},      {Drink::Cider, 2, 5},       {Drink::Mead, 4, 8},
      {Drink::Lemonade, 1, 3}, {Drink::Water, 0, 2},     {Drink::Ale, 2, 5},         {Drink::Milk, 1, 3},
      {Drink::BlackTea, 2, 5}, {Drink::FruitTea, 1, 3},  {Drink::MulledWine, 2, 6},  {Drink::Coffee, 4, 8},
      {Drink::WarmMilk, 1, 4}, {Drink::Rum, 2, 5},       {Drink::OrangeJuice, 1, 3}, {Drink::Grog, 1, 4},
      {Drink::Gin, 3, 7},      {Drink::WhiteWine, 2, 6}, {Drink::Peanuts, 4, 8}};
  for (const Row& r : rows) {
    EXPECT_EQ(Economy::GetRefillCost(r.type), r.refill) << engine::EnumName(r.type);
    EXPECT_EQ(Economy::GetDrinkPriceBase(r.type), r.price) << engine::EnumName(r.type);
  }
  // The message names a value the enum knows, such as None, and falls back to the number for one
  // it doesn't, such as 20.
  EXPECT_EQ(ErrorOf([] { Economy::GetDrinkPriceBase(Drink::None); }),
            "Drink type None doesn't have the price");
  EXPECT_EQ(ErrorOf([] { Economy::GetRefillCost(static_cast<Drink>(20)); }),
            "Drink type 20 doesn't have the refill cost");
}

TEST(Economy, DishPricesGrowFifteenAStarOrTwentyForEventDishes) {
  struct Row {
    Food type;
    int base, step;
  };
  const Row rows[] = {
      {Food::Fish1, 42, 15},
      {Food::FishAlt, 40, 15},
      {Food::DrumstickBucket, 40, 15},
      {Food::Steak, 45, 15},
      {Food::FruitBowl, 19, 15},
      {Food::Cake, 20, 15},
      {Food::TomatoSoup, 37, 15},
      {Food::VegetableSoup, 35, 15},
      {Food::LeekSoup, 36, 15},
      {Food::Bread, 22, 15},
      {Food::Rolls, 24, 15},
      {Food::Pie, 21, 15},
      {Food::CoconutPudding, 40, 20},
      {Food::GreenPeas, 72, 20},
      {Food::StrawberryCake, 45, 20},
      {Food::WalnutCake, 50, 20},
      {Food::Turkey, 80, 20},
      {Food::MushroomSoup, 75, 20},
      {Food::Ham, 75, 20},
      {Food::Cheese, 35, 20},
      {Food::FishStew, 70, 20},
  };
  for (const Row& r : rows) {
    // The price is linear in the stars, and 0 stars is valid and gives the bare base price.
    for (int stars = 0; stars <= 5; ++stars)
      EXPECT_EQ(Economy::GetFoodPriceAtStars(r.type, stars), r.base + stars * r.step);
  }
  // Worked out by hand: 35 + 3 x 20 = 95 for Cheese and 21 + 5 x 15 = 96 for Pie.
  EXPECT_EQ(Economy::GetFoodPriceAtStars(Food::Cheese, 3), 95);
  EXPECT_EQ(Economy::GetFoodPriceAtStars(Food::Pie, 5), 96);
  EXPECT_EQ(ErrorOf([] { Economy::GetFoodBasePrice(Food::None); }), "No price for food type None");
  EXPECT_EQ(ErrorOf([] { Economy::GetFoodBasePrice(static_cast<Food>(22)); }), "No price for food type 22");
}

TEST(Economy, WallCosts) {
  using S = TavernData::StructureType;
  struct Row {
    S type;
    int cost;
  };
  const Row rows[] = {
      {S::Wall, 50}, {S::Door, 50},      {S::Window, 50}, {S::ShortWall, 25},   {S::ShortWallShortPillar, 35},
      {S::Arch, 30}, {S::ArchFence, 70}, {S::Mesh, 35},   {S::FenceWooden, 20}, {S::FenceNice, 40}};
  for (const Row& r : rows)
    EXPECT_EQ(Economy::GetWallCost(r.type), r.cost) << static_cast<int>(r.type);
  EXPECT_EQ(ErrorOf([] { Economy::GetWallCost(S::None); }), "No cost for structure type None");
}

TEST(Economy, SellingGivesBackSevenTenthsInSinglePrecisionWithHalvesToEven) {
  struct Row {
    int price, back;
  };
  // 45 x 0.7f is 31.5 exactly (it is 31.4999... in double precision) and goes to 32.
  const Row rows[] = {{100, 70}, {50, 35}, {45, 32}, {85, 60}, {15, 10},
                      {5, 4},    {25, 18}, {1, 1},   {0, 0},   {3, 2}};
  // The row for 15 shows the rounding to even: 10.5 goes down to 10, while 3.5 goes up to 4 and
  // 17.5 to 18. Rounding halves up would give 11 there.
  for (const Row& r : rows)
    EXPECT_EQ(Economy::GetSellPrice(r.price), r.back) << r.price;
  EXPECT_EQ(Economy::GetSellPrice(Economy::GetWallCost(TavernData::StructureType::Wall)), 35);
}

TEST(Economy, DefaultBedPrices) {
  const int single[] = {25, 45, 75, 110, 220};
  const int twin[] = {30, 50, 90, 130, 250};
  for (int stars = 1; stars <= 5; ++stars) {
    // The tables start at one star, hence stars - 1. The third argument is a prefab id that
    // doesn't affect a valid price; it appears in the error text when no price exists.
    EXPECT_EQ(Economy::GetDefaultBedCost(1, stars, 900), single[stars - 1]);
    EXPECT_EQ(Economy::GetDefaultBedCost(2, stars, 900), twin[stars - 1]);
  }
  HotelPropInfo bed;
  bed.NumberOfPeople = 2;
  bed.Stars = 4;
  // The overload for a bed record reads the same table: two people and four stars give 130.
  EXPECT_EQ(Economy::GetDefaultBedCost(bed), 130);
  EXPECT_EQ(ErrorOf([] { Economy::GetDefaultBedCost(3, 2, 1207); }),
            "No default price for bed with prefab id: 1207");
  EXPECT_EQ(ErrorOf([] { Economy::GetDefaultBedCost(1, 0, 1208); }),
            "No default price for bed with prefab id: 1208");
}

TEST(Economy, RaisedDrinkPricesCostGuests) {
  struct Row {
    int delta, change;
  };
  // The nonzero rows fit the square of the delta plus 2, with the opposite sign: 3 gives -(9 + 2)
  // = -11 and 10 gives -(100 + 2) = -102. A delta of 0 is a case of its own and changes nothing.
  const Row rows[] = {{0, 0}, {1, -3}, {2, -6}, {3, -11}, {-1, 3}, {-2, 6}, {10, -102}};
  for (const Row& r : rows)
    EXPECT_EQ(Economy::GetPeoplePerMinuteReductionFromDeltaPrice(r.delta), r.change) << r.delta;
}

TEST(Economy, GuardEquipment) {
  EXPECT_EQ(Economy::HelmetPrices, (std::array<int, 4>{0, 200, 500, 1400}));
  EXPECT_EQ(Economy::BodyArmorPrices, (std::array<int, 4>{0, 300, 600, 1600}));
  EXPECT_EQ(Economy::WeaponPrices, (std::array<int, 4>{0, 200, 600, 2000}));
}

class EconomyInGameTest : public ::testing::Test {
 protected:
  EconomyInGameTest() : root(AllSavableModels::NewGame(false)) {}
  // Comes before root so that the services are built before NewGame runs in the constructor.
  testsupport::GameTestServices services;
  AllSavableModels& root;
};

TEST_F(EconomyInGameTest, ADrinkCostsItsBasePricePlusTheRaiseOrThePartysPrice) {
  root.TavernModel()->DeltaDrinkPrice = 3;
  EXPECT_EQ(Economy::GetDrinkPrice(Drink::Beer), 7);
  EXPECT_EQ(Economy::GetDrinkPrice(Drink::Water), 5);
  PartyData& party = root.EventsModel()->OngoingParty;
  // The raise of 3 is still set here, but during this party it no longer counts: every drink costs
  // the party's price, whatever its base price.
  party.PartyType = TavernData::PartyType::WineTasting;
  party.pricePerDrink = 9;
  for (Drink d : {Drink::Beer, Drink::Water, Drink::Gin})
    EXPECT_EQ(Economy::GetDrinkPrice(d), party.PricePerDrink());
  EXPECT_EQ(party.PricePerDrink(), 9 + root.TechTreeModel()->MaxLevel());
}

TEST_F(EconomyInGameTest, SpecialIngredientCostsAtZeroStars) {
  // The costs fit half the dish's price at 0 stars, or a quarter for Strawberry and Mushroom, with
  // fractions cut off: Cheese 35 / 2 = 17.5 gives 17, and Mushroom 75 / 4 = 18.75 gives 18.
  EXPECT_EQ(Economy::CheeseCost(), 17);
  EXPECT_EQ(Economy::CoconutCost(), 20);
  EXPECT_EQ(Economy::WalnutCost(), 25);
  EXPECT_EQ(Economy::StrawberryCost(), 11);
  EXPECT_EQ(Economy::HamCost(), 37);
  EXPECT_EQ(Economy::TurkeyCost(), 40);
  EXPECT_EQ(Economy::MushroomCost(), 18);
  EXPECT_EQ(Economy::TroutCost(), 35);
  EXPECT_EQ(Economy::GreenPeasCost(), 36);
}

}  // namespace
