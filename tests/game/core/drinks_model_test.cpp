/*
 * Checks how bars hold, pour, refill, gain and lose barrels of drink. The first tests build
 * DrinksModel records by hand, often through Bar, and read them back after each call. The later
 * ones start a new game, because choosing what a thief takes also needs the tavern's props, its
 * random generator and the barrel catalogue. In a game a bar exists twice, as a prop and as a
 * drinks record, and the shared id joins the two.
 */
#include "game/core/DrinksModel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/math/Mathf.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using Drink = DrinksModel::DrinkType;

// Derives UnlockedBarrels from the barrel ids in contents, in the same order, so the record's two
// lists agree. The ids must be copied before contents is moved into the bar, since the vector
// can't be relied on afterwards.
DrinksModel::BarInfo Bar(int id, std::vector<DrinksModel::DrinkInfo> contents) {
  DrinksModel::BarInfo bar;
  bar.Id = id;
  for (const auto& c : contents)
    bar.UnlockedBarrels.push_back(c.BarrelId);
  bar.DrinkInfos = std::move(contents);
  return bar;
}

// ---- The model on its own ---------------------------------------------------------------------------

TEST(DrinksModel, TheStartingBarHasAFullWaterBarrel) {
  DrinksModel model;
  model.SetInitialState();
  EXPECT_EQ(
      engine::ToJson(model),
      R"({"BarInfos":[{"Id":4,"UnlockedBarrels":[0],"DrinkInfos":[{"DrinkType":6,"Amount":150,"Capacity":150,)"
      R"("BarrelId":0}]}]})");
  EXPECT_EQ(model.GetPeoplePerMinuteBonus(), 1.0f);
  EXPECT_FLOAT_EQ(model.BarInfos[0].DrinkInfos[0].AmountNormalized(), 1.0f);
}

TEST(DrinksModel, NewBarsStartWithWaterAndOnTheBeachWithPeanuts) {
  DrinksModel model;
  model.AddNewBarInfo(11, false);
  model.AddNewBarInfo(12, true);
  ASSERT_EQ(model.BarInfos.size(), 2u);
  EXPECT_EQ(model.BarInfos[0].UnlockedBarrels, std::vector<int>{0});
  EXPECT_EQ(model.BarInfos[1].UnlockedBarrels, (std::vector<int>{0, 1}));
  EXPECT_EQ(model.BarInfos[1].DrinkInfos[1].DrinkType, Drink::Peanuts);
  EXPECT_EQ(model.BarInfos[1].DrinkInfos[1].Amount, 150);
  EXPECT_EQ(model.GetPeoplePerMinuteBonus(), 3.0f);
  model.RemoveBarInfo(11);
  model.RemoveBarInfo(999);
  ASSERT_EQ(model.BarInfos.size(), 1u);
  // The lookup returns a pointer into BarInfos, not a copy, so it must not be kept across calls
  // that add or remove bars.
  EXPECT_EQ(model.GetBarInfo(12), &model.BarInfos[0]);
  EXPECT_EQ(model.GetBarInfo(11), nullptr);
}

TEST(DrinksModel, StockQueriesLookAtAmountsOrOnlyAtTypes) {
  DrinksModel model;
  model.BarInfos = {Bar(1, {{Drink::Beer, 0, 100, 1}, {Drink::Water, 30, 150, 0}}),
                    Bar(2, {{Drink::Wine, 5, 100, 1}, {Drink::Water, 1, 150, 0}, {Drink::Wine, 9, 100, 2}})};
  EXPECT_FALSE(model.HasAvailable(Drink::Beer, 1));
  // An empty barrel still counts as unlocked, although the line above finds no Beer to serve.
  EXPECT_TRUE(model.IsBarrelUnlocked(Drink::Beer));
  EXPECT_TRUE(model.HasAvailable(Drink::Water, 1));
  // The second argument isn't an amount: bar 1 holds 30 Water, yet asking with 3 gives false.
  EXPECT_FALSE(model.HasAvailable(Drink::Water, 3));
  EXPECT_FALSE(model.IsBarrelUnlocked(Drink::Gin));
  // Beer is left out at 0, Water and Wine appear once though two barrels hold each, and the order
  // is that of the first stocked barrel met.
  EXPECT_EQ(model.GetAvailableDrinks(), (std::vector<Drink>{Drink::Water, Drink::Wine}));
  // The answer holds barrel ids, not positions: bar 2 keeps its Wine at positions 0 and 2 of
  // DrinkInfos, under the ids 1 and 2.
  EXPECT_EQ(model.GetBarrelIndexWithEnoughDrink(Drink::Wine, 2), (std::vector<int>{1, 2}));
  EXPECT_TRUE(model.GetBarrelIndexWithEnoughDrink(Drink::Beer, 1).empty());
}

TEST(DrinksModel, PouringAndRefillingStayWithinTheBarrel) {
  // Each row pours from a barrel and then refills the same one, so afterPour is the stock the
  // refill starts from. In the second row 90 - 1 = 89, and of the 40 offered only 100 - 89 = 11
  // fit.
  struct Case {
    int amount, capacity;
    int pour, afterPour;
    int refill, added, afterRefill;
  };
  const Case cases[] = {
      {3, 100, 5, 0, 40, 40, 40},     // pouring 5 from 3 leaves 0
      {90, 100, 1, 89, 40, 11, 100},  // a refill stops at the capacity
      {50, 100, -20, 70, -5, 0, 70},  // negative amounts never add
      {100, 100, 0, 100, 1, 0, 100},
  };
  for (const Case& c : cases) {
    DrinksModel model;
    model.BarInfos = {Bar(1, {{Drink::Ale, c.amount, c.capacity, 3}})};
    model.EmptyBarrel(3, c.pour, 1);
    DrinksModel::DrinkInfo& ale = model.BarInfos[0].DrinkInfos[0];
    EXPECT_EQ(ale.Amount, c.afterPour) << c.amount << " - " << c.pour;
    // RefillDrink changes the record it is given and returns what really went in, which can be
    // less than was asked.
    EXPECT_EQ(model.RefillDrink(ale, c.refill), c.added);
    EXPECT_EQ(ale.Amount, c.afterRefill);
  }
  DrinksModel model;
  model.BarInfos = {Bar(1, {{Drink::Ale, 7, 10, 3}})};
  model.EmptyBarrel(4, 5, 1);  // no such barrel
  model.EmptyBarrel(3, 5, 2);  // no such bar
  EXPECT_EQ(model.BarInfos[0].DrinkInfos[0].Amount, 7);
}

TEST(DrinksModel, ATripleBarrelTakesThreeConsecutiveIds) {
  DrinksModel model;
  model.AddNewBarInfo(4, false);
  int bought = 0;
  auto sub = model.OnBarrelBought.Subscribe([&] { ++bought; });
  const Drink teas[] = {Drink::BlackTea, Drink::FruitTea, Drink::Coffee};
  // The number of drinks decides how many ids are taken, counting up from the first: three teas
  // from 5 take 5, 6 and 7. The event is still raised once for the whole purchase.
  ASSERT_TRUE(model.InstallBarrel(4, 5, teas, 60));
  const auto& bar = model.BarInfos[0];
  EXPECT_EQ(bar.UnlockedBarrels, (std::vector<int>{0, 5, 6, 7}));
  ASSERT_EQ(bar.DrinkInfos.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bar.DrinkInfos[1 + i].DrinkType, teas[i]);
    EXPECT_EQ(bar.DrinkInfos[1 + i].Amount, 0);
    EXPECT_EQ(bar.DrinkInfos[1 + i].Capacity, 60);
    EXPECT_EQ(bar.DrinkInfos[1 + i].BarrelId, 5 + i);
  }
  EXPECT_EQ(bought, 1);
  // Past the eighth place, or on a bar without a record, nothing is installed.
  EXPECT_FALSE(model.InstallBarrel(4, 6, teas, 60));
  EXPECT_FALSE(model.InstallBarrel(9, 1, teas, 60));
  EXPECT_EQ(bought, 1);
}

TEST(DrinksModel, StealingRemovesTheBarrelAndAlwaysTellsTheScene) {
  DrinksModel model;
  model.BarInfos = {Bar(1, {{Drink::Water, 9, 150, 0}, {Drink::Mead, 20, 50, 2}, {Drink::Beer, 20, 50, 4}})};
  int stolen = 0;
  auto sub = model.OnBarrelStolen.Subscribe([&] { ++stolen; });
  EXPECT_EQ(model.GetStealableBarrelsFromBarId(1), 2);
  EXPECT_EQ(model.GetStealableBarrelsFromBarId(2), -1);
  EXPECT_EQ(model.StealBarrel(1, 2), Drink::Mead);
  // The id has to leave UnlockedBarrels together with its record in DrinkInfos, or the two lists
  // would disagree.
  EXPECT_EQ(model.BarInfos[0].UnlockedBarrels, (std::vector<int>{0, 4}));
  EXPECT_EQ(model.BarInfos[0].DrinkInfos.size(), 2u);
  EXPECT_EQ(model.StealBarrel(1, 2), Drink::None);
  EXPECT_EQ(model.StealBarrel(7, 4), Drink::None);
  // Three calls give three events: the two that found no barrel and returned None count as well.
  EXPECT_EQ(stolen, 3);
  EXPECT_EQ(model.GetStealableBarrelsFromBarId(1), 1);
}

TEST(DrinksModel, DrinkColoursAndKeys) {
  // Every drink's text key is "drink_" and its name with a small first letter; None has none.
  EXPECT_EQ(DrinksModel::DrinkTypeToKey(Drink::None), "");
  for (Drink type : engine::EnumValues<Drink>()) {
    const engine::Color color = DrinksModel::GetColorFromDrinkType(type);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", engine::Mathf::RoundToInt(color.r * 255.0f),
                  engine::Mathf::RoundToInt(color.g * 255.0f), engine::Mathf::RoundToInt(color.b * 255.0f));
    EXPECT_EQ(DrinksModel::GetColorHex(type), hex) << "the hex text and the colour agree";
    EXPECT_EQ(color.a, 1.0f);
    if (type == Drink::None) continue;
    std::string name = engine::EnumName(type);
    // tolower is undefined for a negative char, hence the step through unsigned char. Only the
    // first letter changes, so BlackTea gives drink_blackTea.
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    EXPECT_EQ(DrinksModel::DrinkTypeToKey(type), "drink_" + name);
  }
  // The game's colours where they matter to the eye.
  EXPECT_EQ(DrinksModel::GetColorHex(Drink::None), "00FF00");
  EXPECT_EQ(DrinksModel::GetColorHex(Drink::Beer), "C58800");
  EXPECT_EQ(DrinksModel::GetColorHex(Drink::Water), "3EA5CF");
  EXPECT_EQ(DrinksModel::GetColorHex(Drink::Milk), "FFFFFF");
  EXPECT_EQ(DrinksModel::GetColorHex(Drink::WarmMilk), "FFFFFF");
  EXPECT_EQ(DrinksModel::GetColorHex(Drink::Rum), DrinksModel::GetColorHex(Drink::Ale));
  EXPECT_FLOAT_EQ(DrinksModel::GetColorFromDrinkType(Drink::Water).b, 207.0f / 255.0f);
  EXPECT_EQ(DrinksModel::GetColorFromDrinkType(Drink::MulledWine).r, DrinksModel::WineColor.r);
  // The message is checked as well as the type, which EXPECT_THROW can't do. If nothing is thrown,
  // ADD_FAILURE reports it.
  try {
    DrinksModel::GetColorFromDrinkType(static_cast<Drink>(20));
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Drink type 20 doesn't have a color!");
  }
  EXPECT_THROW(DrinksModel::DrinkTypeToKey(static_cast<Drink>(-1)), std::runtime_error);
}

TEST(DrinksModel, ColouredNamesAreLowerCaseExceptInGerman) {
  testsupport::GameTestServices services;
  EXPECT_EQ(DrinksModel::GetColoredDrinkName(Drink::Water, true), "<color=#3EA5CF>water</color>");
  EXPECT_EQ(DrinksModel::GetColoredDrinkName(Drink::Water, false), "<color=#3EA5CF>Water</color>");
  EXPECT_EQ(DrinksModel::DrinkTypeToName(Drink::None), "");
  // The language is switched on the shared model, so the names below are German. The expected word
  // is read without lower-casing, and the flag must leave it unchanged.
  LocalizationModel::I()->Language = LanguageType::German;
  const std::string name = DrinksModel::DrinkTypeToName(Drink::Water);
  EXPECT_EQ(DrinksModel::GetColoredDrinkName(Drink::Water, true), "<color=#3EA5CF>" + name + "</color>");
  EXPECT_THROW(DrinksModel::DrinkTypeToName(static_cast<Drink>(21)), std::runtime_error);
}

// ---- In a game ---------------------------------------------------------------------------------------

class DrinksInGameTest : public ::testing::Test {
 protected:
  DrinksInGameTest() : root(AllSavableModels::NewGame(false)) {}

  // Creates both halves of a bar under one id. ASSERT_TRUE returns from this helper only, so after
  // a failed placement the drinks record is skipped but the calling test goes on.
  void PlaceBar(int id, int floor) {
    PropState bar;
    bar.Id = id;
    bar.PrefabId = 25;
    bar.PropType = PropType::Bar;
    bar.Level = floor;
    bar.Width = 4;
    bar.Height = 11;
    ASSERT_TRUE(tavern().AddNewPropState(bar));
    drinks().AddNewBarInfo(id);
  }
  // InstallBarrel adds the barrel empty, so the thief tests also show that a barrel without stock
  // can be a target.
  void GiveStealableBarrel(int barId, int barrelId) {
    const Drink beer[] = {Drink::Beer};
    ASSERT_TRUE(drinks().InstallBarrel(barId, barrelId, beer, 50));
  }

  DrinksModel& drinks() { return *root.DrinksModel(); }
  TavernModel& tavern() { return *root.TavernModel(); }

  // Must stay declared before root: members are initialised in this order, so the services exist
  // when the constructor calls NewGame.
  testsupport::GameTestServices services;
  AllSavableModels& root;
};

TEST_F(DrinksInGameTest, ANewGameHasOnlyTheStartingBar) {
  ASSERT_EQ(DrinksModel::I(), &drinks());
  ASSERT_EQ(drinks().BarInfos.size(), 1u);
  EXPECT_EQ(drinks().BarInfos[0].Id, 4);
  EXPECT_EQ(drinks().GetPeoplePerMinuteBonus(), 1.0f);
  EXPECT_EQ(drinks().GetBarWithStealableBarrels(), -1);
}

TEST_F(DrinksInGameTest, TheThiefGoesForTheLowestFloor) {
  // The lowest bar is placed between the other two, so a choice that simply took the first or the
  // last one would fail.
  PlaceBar(40, 1);
  PlaceBar(41, 0);
  PlaceBar(42, 2);
  for (int id : {40, 41, 42})
    GiveStealableBarrel(id, 2);
  for (int seed = 0; seed < 200; ++seed) {
    // A fresh generator per seed gives 200 different sequences that must all lead to bar 41:
    // chance plays no part while the floors differ.
    tavern().RandomGenerator() = engine::SystemRandom(seed);
    EXPECT_EQ(drinks().GetBarWithStealableBarrels(), 41) << seed;
  }
}

TEST_F(DrinksInGameTest, BarsOnTheSameFloorReplaceEachOtherWithEvenOdds) {
  PlaceBar(40, 1);
  PlaceBar(41, 1);
  GiveStealableBarrel(40, 1);
  GiveStealableBarrel(41, 3);
  int later = 0;
  constexpr int kRuns = 2000;
  for (int seed = 0; seed < kRuns; ++seed) {
    tavern().RandomGenerator() = engine::SystemRandom(seed);
    const int bar = drinks().GetBarWithStealableBarrels();
    ASSERT_TRUE(bar == 40 || bar == 41);
    later += bar == 41;
  }
  // Accepts 900 to 1100 picks of bar 41. With even odds the share has a standard deviation of
  // about 0.011, so 0.05 leaves over four of them, and the fixed seeds make the result repeatable.
  EXPECT_NEAR(static_cast<double>(later) / kRuns, 0.5, 0.05);
}

TEST_F(DrinksInGameTest, OnlyStealableCatalogueBarrelsAreTaken) {
  PlaceBar(40, 0);
  const VisualSettings& catalogue = *VisualSettings::I();
  std::vector<int> stealable;
  for (const auto& entry : catalogue.BarrelInfos) {
    // Triple barrels are left out because GiveStealableBarrel installs a single drink under a
    // single id.
    if (entry.IsStealable && !entry.IsTripleBarrel) stealable.push_back(entry.Id);
  }
  ASSERT_GE(stealable.size(), 2u) << "the catalogue needs stealable barrels";
  for (int id : stealable)
    GiveStealableBarrel(40, id);
  for (int seed = 0; seed < 50; ++seed) {
    tavern().RandomGenerator() = engine::SystemRandom(seed);
    // The second argument is a barrel id that must not be picked. That is why at least two
    // stealable barrels are required above.
    const int taken = drinks().GetBarrelToStealId(40, stealable[0]);
    EXPECT_NE(taken, stealable[0]);
    EXPECT_NE(taken, 0);  // the water barrel stays
    EXPECT_NE(std::find(stealable.begin(), stealable.end(), taken), stealable.end());
  }
  EXPECT_EQ(drinks().GetBarrelToStealId(99, -1), -1);
  EXPECT_EQ(drinks().GetBarrelToStealId(4, -1), -1);  // water only: nothing to take
}

TEST_F(DrinksInGameTest, LoadingDropsBarsWhoseBarIsGoneAndCorrectsTheRest) {
  // Bar 4 stands in the new tavern and bar 77 doesn't, so only the first record may survive.
  DrinksModel loaded = engine::FromJson<DrinksModel>(
      R"({"BarInfos":[{"Id":4,"UnlockedBarrels":[0,1,9,1,-2],"DrinkInfos":[)"
      R"({"DrinkType":6,"Amount":500,"Capacity":150,"BarrelId":0},{"DrinkType":1,"Amount":-4,"Capacity":50,"BarrelId":1},)"
      R"({"DrinkType":1,"Amount":5,"Capacity":50,"BarrelId":9},{"DrinkType":33,"Amount":5,"Capacity":50,"BarrelId":2}]},)"
      R"({"Id":77,"UnlockedBarrels":[0],"DrinkInfos":[]}]})");
  engine::LogCapture log;
  loaded.Init(false, tavern(), 0);  // the root reads 0 during every load
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  ASSERT_EQ(loaded.BarInfos.size(), 1u);
  // Of 0, 1, 9, 1 and -2, the ids 9 and -2 are out of range and the second 1 is a duplicate.
  EXPECT_EQ(loaded.BarInfos[0].UnlockedBarrels, (std::vector<int>{0, 1}));
  // The records with barrel id 9 and with drink type 33 are dropped. The other two stay, with
  // their amounts pulled into the range from 0 to Capacity: 500 becomes 150 and -4 becomes 0.
  ASSERT_EQ(loaded.BarInfos[0].DrinkInfos.size(), 2u);
  EXPECT_EQ(loaded.BarInfos[0].DrinkInfos[0].Amount, 150);
  EXPECT_EQ(loaded.BarInfos[0].DrinkInfos[1].Amount, 0);
}

}  // namespace
