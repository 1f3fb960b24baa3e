/*
 * Runs the kitchen model inside a complete new game and checks dish locks, crate contents, refill
 * prices, star progress and the clean-up of loaded data. The fixture creates the services first,
 * then the game, and tests build a kitchen by placing props. Ownership of a prop lives in the
 * tavern, while ingredient amounts live in a separate crate record of the food model, so both have
 * to be kept in step. Several functions are static and take a crate or tavern as argument, yet
 * still charge the current tavern or read the current star levels, so values set through the
 * fixture's accessors reach them.
 */
#include "game/core/FoodsModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/core/AllSavableModels.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using Food = FoodsModel::FoodType;
using Ingredient = FoodsModel::IngredientType;
using Kit = KitchenPropType;

// The order matters, because the set-up test compares this list with FoodSelected position by
// position. These twelve are also the dishes that count as unlocked once all six kinds of kitchen
// prop stand and no quest reward has been claimed.
const std::vector<Food> kRegularMenu = {
    Food::Fish1,      Food::FishAlt,       Food::DrumstickBucket, Food::Steak, Food::FruitBowl, Food::Cake,
    Food::TomatoSoup, Food::VegetableSoup, Food::LeekSoup,        Food::Bread, Food::Rolls,     Food::Pie};

// A new game whose kitchen props the tests choose.
class FoodsModelTest : public ::testing::Test {
 protected:
  // The game is owned by AllSavableModels; the fixture keeps a reference and does not delete it.
  FoodsModelTest() : root(AllSavableModels::NewGame(false)) {}

  // These accessors ask the root on each call instead of storing pointers, so they follow whatever
  // models the root currently holds.
  FoodsModel& foods() { return *root.FoodsModel(); }
  TavernModel& tavern() { return *root.TavernModel(); }
  QuestsModel& quests() { return *root.QuestsModel(); }
  EventsModel& events() { return *root.EventsModel(); }

  // Puts a one by one kitchen prop into the tavern and returns its id. Taking the id from
  // HighestPropId and advancing the counter keeps ids distinct, so two crates can be told apart.
  // No position is set, so the placed props share the default one.
  int Place(Kit type) {
    PropState prop;
    prop.Id = tavern().HighestPropId++;
    prop.PrefabId = VisualSettings::I()->GetKitchenPropInfo(type).PrefabId;
    prop.PropType = PropType::KitchenProp;
    prop.Width = 1;
    prop.Height = 1;
    EXPECT_TRUE(tavern().AddNewPropState(prop));
    // The lock checks look at the prop, the cooking and buying code at the record. Without this
    // line a crate would count as owned but would have no slots to fill.
    if (type == Kit::Crate) foods().AddNewCrateInfo(prop.Id);
    return prop.Id;
  }
  // Repeating a type places it again, so {Crate, Crate} gives two crates with separate records.
  void Own(std::initializer_list<Kit> types) {
    for (Kit type : types)
      Place(type);
  }
  // The index is the position in CrateInfos, which follows the order of placing; it is not the
  // prop id that DecreaseIngredients and RefillCrate expect. The slot is returned by reference so
  // that tests can assign to its Amount and Max.
  FoodsModel::IngredientInfo& Slot(int crateIndex, Ingredient type) {
    return foods().CrateInfos[static_cast<std::size_t>(crateIndex)].GetIngredientInfo(type);
  }
  // Sets amounts to zero but leaves the slots and their capacity, so a test can stock exactly what
  // it needs instead of starting from the 30 units of a new crate.
  void EmptyCrates() {
    for (auto& crate : foods().CrateInfos)
      for (auto& slot : crate.Ingredients)
        slot.Amount = 0;
  }

  // Must stay declared before root: members are initialised in this order, so the test services
  // are installed by the time NewGame runs, and they are taken down last.
  testsupport::GameTestServices services;
  AllSavableModels& root;
};

// ---- Set-up -----------------------------------------------------------------------------------------

TEST_F(FoodsModelTest, ANewGameHasEveryDishAtZeroAndTheRegularMenu) {
  // Static calls such as GetIngredientRefillPrice1 have no model argument, so the tests depend on
  // the shared instance being the model they change through foods().
  ASSERT_EQ(FoodsModel::I(), &foods());
  EXPECT_EQ(foods().LevelKeys.size(), 21u);
  EXPECT_EQ(std::vector<Food>(foods().LevelKeys.begin(), foods().LevelKeys.end()),
            std::vector<Food>(FoodsModel::AllFoodTypes.begin(), FoodsModel::AllFoodTypes.end()));
  // Values run parallel to LevelKeys, so the star count of a dish sits at the index where its key
  // is found. Later tests write to LevelValues through that index.
  EXPECT_EQ(foods().LevelValues, std::vector<int>(21, 0));
  EXPECT_EQ(foods().XpValues, std::vector<int>(21, 0));
  EXPECT_EQ(foods().FoodSelected, kRegularMenu);
  EXPECT_TRUE(foods().CrateInfos.empty());
  EXPECT_EQ(foods().UnlockedFoodCount, 0);
  // Twelve dishes are on the menu, but without kitchen props none is unlocked, and a locked dish
  // does not count as selected. For the same reason the random pick has no candidates and answers
  // None instead of failing.
  EXPECT_FALSE(foods().IsAnyFoodSelectedInMenu());
  EXPECT_EQ(foods().GetRandomUnlockedFood(), Food::None);
}

TEST_F(FoodsModelTest, TheFirstCrateHoldsThirtyOfEachBasicIngredient) {
  Place(Kit::Crate);
  ASSERT_EQ(foods().CrateInfos.size(), 1u);
  // The slot order is not the numeric order of the enum: Meat has the value 1 in the loading test
  // below, yet it comes fourth here.
  const std::vector<Ingredient> order = {Ingredient::Wheat,    Ingredient::Fruit,     Ingredient::Vegetable,
                                         Ingredient::Meat,     Ingredient::Cheese,    Ingredient::Strawberry,
                                         Ingredient::Mushroom, Ingredient::GreenPeas, Ingredient::Ham,
                                         Ingredient::Walnut,   Ingredient::Trout,     Ingredient::Coconut,
                                         Ingredient::Turkey};
  const auto& slots = foods().CrateInfos[0].Ingredients;
  ASSERT_EQ(slots.size(), order.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].Type, order[i]);
    // The first four slots are the basic ingredients. They start with 30 of 50, which leaves the
    // 20 free units that the buying tests calculate with; the special ingredients start empty but
    // have the same capacity.
    EXPECT_EQ(slots[i].Amount, i < 4 ? 30 : 0);
    EXPECT_EQ(slots[i].Max, 50);
  }
  // The exception is caught by hand because its text is compared too, including the id.
  // ADD_FAILURE is reached if the call returns normally, so a missing exception cannot pass
  // unnoticed.
  try {
    foods().GetCrateInfo(12345);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No crate for crate id 12345");
  }
  // A record made without AddNewCrateInfo has no slots at all, so looking one up throws rather
  // than creating it.
  FoodsModel::CrateInfo bare;
  try {
    bare.GetIngredientInfo(Ingredient::Ham);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Ingredient info for type Ham doesn't exist");
  }
}

TEST_F(FoodsModelTest, CrateRecordsAreRebuiltOnlyWhenTheFirstIsBroken) {
  const int a = Place(Kit::Crate);
  const int b = Place(Kit::Crate);
  // A first record without slots makes RecreateCrateInfos replace the whole list, healthy records
  // included. That is why the 3 Meat set in the second crate on the next line are lost and read 30
  // again afterwards.
  foods().CrateInfos[0].Ingredients.clear();
  foods().CrateInfos[1].GetIngredientInfo(Ingredient::Meat).Amount = 3;
  foods().RecreateCrateInfos(tavern());
  ASSERT_EQ(foods().CrateInfos.size(), 2u);
  // The rebuilt records carry the ids of the crate props, in the order of placing, so ids stored
  // elsewhere still find their crate.
  EXPECT_EQ(foods().CrateInfos[0].Id, a);
  EXPECT_EQ(foods().CrateInfos[1].Id, b);
  EXPECT_EQ(Slot(1, Ingredient::Meat).Amount, 30);  // rebuilt with the new-crate contents

  // A list in good order stays as loaded, even with a crate that has no record.
  foods().CrateInfos.pop_back();
  // 7 differs from the 30 of a new crate, so a rebuild would show up in the amount as well as in
  // the number of records.
  Slot(0, Ingredient::Wheat).Amount = 7;
  foods().RecreateCrateInfos(tavern());
  ASSERT_EQ(foods().CrateInfos.size(), 1u);
  EXPECT_EQ(Slot(0, Ingredient::Wheat).Amount, 7);
}

// ---- Locks ------------------------------------------------------------------------------------------

TEST_F(FoodsModelTest, DishesUnlockByTheKitchenPropsOwned) {
  struct Case {
    // A set, because the lock rule asks which kinds are present and not how many of them.
    std::set<Kit> owned;
    Food food;
    bool locked;
  };
  // Neighbouring cases show which prop tips the result. TomatoSoup opens when the Cauldron joins
  // crate, basin and shelf, Fish1 when the Stove joins the crate, and Steak needs the
  // ChoppingTable on top. LeekSoup and DrumstickBucket show that cooking props without a crate are
  // not enough.
  const Case cases[] = {
      {{Kit::Crate, Kit::Basin, Kit::SpicesShelf}, Food::TomatoSoup, true},
      {{Kit::Crate, Kit::Basin, Kit::SpicesShelf, Kit::Cauldron}, Food::TomatoSoup, false},
      {{Kit::Basin, Kit::SpicesShelf, Kit::Cauldron}, Food::LeekSoup, true},
      {{Kit::Crate}, Food::Bread, false},
      {{Kit::Crate}, Food::Fish1, true},
      {{Kit::Crate, Kit::Stove}, Food::Fish1, false},
      {{Kit::Crate, Kit::Stove}, Food::Steak, true},
      {{Kit::Crate, Kit::Stove, Kit::ChoppingTable}, Food::Steak, false},
      {{Kit::Stove}, Food::DrumstickBucket, true},
      {{Kit::Crate, Kit::Stove}, Food::Turkey, false},
      {{Kit::Crate}, Food::Ham, false},
      {{Kit::Crate}, Food::Turkey, true},
  };
  // The event dishes come from the quest track; with their rewards claimed only the props count.
  quests().MarkRewardAsClaimed(QuestsData::QuestRewardId::Turkey);
  quests().MarkRewardAsClaimed(QuestsData::QuestRewardId::Ham);
  for (const Case& c : cases) {
    TavernModel& t = tavern();
    // Runs backwards because removal goes by index: taking out an entry shifts the later ones,
    // which have already been visited. The size is cast to int so that i can drop to -1 and end
    // the loop. Props that are not kitchen props stay.
    for (int i = static_cast<int>(t.PropStates.size()) - 1; i >= 0; --i) {
      if (t.PropStates[static_cast<std::size_t>(i)].PropType == PropType::KitchenProp) t.RemovePropState(i);
    }
    for (Kit k : c.owned)
      Place(k);
    EXPECT_EQ(FoodsModel::IsFoodTypeLocked(c.food, t, quests()), c.locked) << engine::EnumName(c.food);
  }
  try {
    // None is not a dish, so the question is refused with an exception instead of being answered
    // as locked.
    FoodsModel::IsFoodTypeLocked(Food::None, tavern(), quests());
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "You cannot check if food type None is unlocked");
  }
}

TEST_F(FoodsModelTest, EventDishesStayLockedUntilTheirRewardIsClaimed) {
  Own({Kit::Crate, Kit::Stove, Kit::ChoppingTable, Kit::Basin, Kit::SpicesShelf, Kit::Cauldron});
  // UnlockedFoodCount is a stored number, not one worked out on reading, so it is refreshed after
  // the props have been placed.
  foods().RefreshNumberOfFoodUnlocked(tavern(), quests());
  EXPECT_EQ(foods().UnlockedFoodCount, 12);
  EXPECT_TRUE(FoodsModel::IsFoodTypeLocked(Food::Cheese, tavern(), quests()));
  quests().MarkRewardAsClaimed(QuestsData::QuestRewardId::Cheese);
  EXPECT_FALSE(FoodsModel::IsFoodTypeLocked(Food::Cheese, tavern(), quests()));
  // No refresh is called between the claim and this check: claiming the reward brings the stored
  // count up to date, from 12 to 13.
  EXPECT_EQ(foods().UnlockedFoodCount, 13);
  // Locked dishes on the menu add nothing to the guest rate.
  foods().FoodSelected.push_back(Food::Ham);
  foods().FoodSelected.push_back(Food::Cheese);
  // The menu now lists 12 + 2 = 14 dishes. Ham's reward has not been claimed, so it is left out
  // and 13 remain.
  EXPECT_EQ(foods().GetSelectedUnlockedFoodCount(), 13);
  // The rate is one guest for each dish counted above, which is where the 13 in the text below
  // comes from.
  EXPECT_EQ(foods().GetBonusGuestsPerDayFromSelectedFood(), 13.0f);
  EXPECT_EQ(foods().GetBonusGuestsFromSelectedFoodString(), "13 x 7<sprite index=4> = 91<sprite index=4>");
  EXPECT_TRUE(foods().IsAnySoupUnlocked());
  EXPECT_TRUE(foods().IsAnyDessertUnlocked());
  EXPECT_TRUE(foods().IsAnyMainCourseUnlocked());
}

TEST_F(FoodsModelTest, ARandomUnlockedDishIsOneOfTheUnlocked) {
  Own({Kit::Crate});
  // These are the regular dishes that need nothing but a crate. Ham would need no other prop
  // either, but its reward is unclaimed here, so it must not turn up.
  const std::set<Food> crateFoods = {Food::FruitBowl, Food::Cake, Food::Bread, Food::Rolls, Food::Pie};
  std::set<Food> seen;
  // If the five dishes are equally likely, a given one is missed 200 times running with a chance
  // of 0.8 to the power of 200, about 4 in 10 to the power of 20, so comparing the full set below
  // does not make the test unreliable.
  for (int i = 0; i < 200; ++i) {
    const Food f = foods().GetRandomUnlockedFood();
    EXPECT_TRUE(crateFoods.count(f)) << engine::EnumName(f);
    seen.insert(f);
  }
  EXPECT_EQ(seen, crateFoods);
  EXPECT_FALSE(foods().IsAnySoupUnlocked());
}

// ---- Stars and experience --------------------------------------------------------------------------

TEST_F(FoodsModelTest, ExperienceStopsAtTheNeedAndTheLastStarEndsIt) {
  struct Case {
    Food food;
    int need;
  };
  // The needs at four stars fit (stars + 1) times a base: 5 x 10 = 50 for LeekSoup and Steak, 5 x
  // 15 = 75 for Pie. The same bases appear at zero stars after the loop, as 10 for Fish1 and 15
  // for Cake.
  for (const Case& c : {Case{Food::LeekSoup, 50}, Case{Food::Pie, 75}, Case{Food::Steak, 50}}) {
    // Turns the dish into its index in the parallel lists. The dish must be among the keys, which
    // a new game guarantees; otherwise the index would lie past the end.
    const auto i = static_cast<std::size_t>(
        std::find(foods().LevelKeys.begin(), foods().LevelKeys.end(), c.food) - foods().LevelKeys.begin());
    foods().LevelValues[i] = 4;
    EXPECT_EQ(foods().XpNeededForNextStar(c.food), c.need);
    // Offers 20 more than needed. The surplus is dropped, and the experience waits at the need
    // until AddLevel takes the star and sets it back to 0.
    foods().AddXp(c.food, c.need + 20);
    EXPECT_EQ(foods().GetFoodXp(c.food), c.need);
    int changes = 0;
    auto sub = foods().OnFoodXpChanged.Subscribe([&] { ++changes; });
    // Both calls leave the number unchanged at the cap, yet subscribers are still notified twice,
    // so a listener must not take a notification as proof of a new value.
    foods().AddXp(c.food, 1);
    foods().AddXp(c.food, 1);
    EXPECT_EQ(foods().GetFoodXp(c.food), c.need);
    EXPECT_EQ(changes, 2);
    foods().AddLevel(c.food);
    EXPECT_EQ(foods().GetFoodLevel(c.food), 5);
    EXPECT_EQ(foods().GetFoodXp(c.food), 0);
    // -1 means there is no further star, so callers have to test for it before using the need in a
    // calculation.
    EXPECT_EQ(foods().XpNeededForNextStar(c.food), -1);
    foods().AddXp(c.food, 5);
    EXPECT_EQ(foods().GetFoodXp(c.food), 0);
    // Since the previous count of 2, AddLevel and the AddXp at five stars have together produced
    // one notification, not two.
    EXPECT_EQ(changes, 3);
    foods().AddLevel(c.food);  // nothing past five stars
    EXPECT_EQ(foods().GetFoodLevel(c.food), 5);
  }
  EXPECT_EQ(foods().XpNeededForNextStar(Food::Fish1), 10);
  EXPECT_EQ(foods().XpNeededForNextStar(Food::Cake), 15);
  // A negative amount cannot push the experience below zero.
  foods().AddXp(Food::Cake, -3);
  EXPECT_EQ(foods().GetFoodXp(Food::Cake), 0);
}

TEST_F(FoodsModelTest, SpecialGuestChancesFollowTheAverageStars) {
  struct Case {
    int starsEach;
    double rare, gold, royal;
  };
  // The values fit the average stars times 0.04, 0.02 and 0.004, rounded to two decimals. For the
  // royal guest, 1 x 0.004 rounds to 0, 3 x 0.004 = 0.012 to 0.01, and 5 x 0.004 is exactly 0.02.
  for (const Case& c :
       {Case{0, 0, 0, 0}, Case{1, 0.04, 0.02, 0.0}, Case{5, 0.2, 0.1, 0.02}, Case{3, 0.12, 0.06, 0.01}}) {
    std::fill(foods().LevelValues.begin(), foods().LevelValues.end(), c.starsEach);
    EXPECT_FLOAT_EQ(foods().GetAverageStars(), static_cast<float>(c.starsEach));
    EXPECT_DOUBLE_EQ(foods().GetChanceForRareGuest(), c.rare);
    EXPECT_DOUBLE_EQ(foods().GetChanceForGoldGuest(), c.gold);
    EXPECT_DOUBLE_EQ(foods().GetChanceForRoyalGuest(), c.royal);
  }
  // 7 stars over 21 dishes: 1/3 x 0.04 = 0.01333 -> 0.01.
  std::fill(foods().LevelValues.begin(), foods().LevelValues.end(), 0);
  for (int i = 0; i < 7; ++i)
    foods().LevelValues[static_cast<std::size_t>(i)] = 1;
  EXPECT_DOUBLE_EQ(foods().GetChanceForRareGuest(), 0.01);
}

// ---- Cooking ------------------------------------------------------------------------------------------

TEST_F(FoodsModelTest, IngredientsForComingPartiesAreKeptBack) {
  // Two crates are needed to tell the total stock, which must cover booked parties, from the stock
  // of a single crate, which must cover the recipe.
  Own({Kit::Crate, Kit::Crate, Kit::Basin, Kit::SpicesShelf, Kit::Cauldron});
  EmptyCrates();
  Slot(0, Ingredient::Vegetable).Amount = 10;
  EXPECT_TRUE(foods().AreIngredientsAvailable(Food::VegetableSoup));

  // Ten rare guests at one ingredient each need 10 Vegetable.
  PartyData party(TavernData::PartyType::Regular, 10, 0, 0, {}, 5, 100, 0, {Ingredient::Vegetable}, 1.0f,
                  Food::None, root.TimeModel->CurrentDateId + 3);
  // Guards the hand-built party: the amounts below are chosen around a demand of exactly 10 and
  // would prove nothing if it changed.
  ASSERT_EQ(party.IngredientsRequirementAmount(), 10);
  events().ScheduledParties.push_back(party);
  // The 10 units in stock less the 10 kept for the party leave 0, while the soup takes 2.
  EXPECT_FALSE(foods().AreIngredientsAvailable(Food::VegetableSoup));
  EXPECT_TRUE(foods().GetFoodSelectedInMenuWithEnoughIngredients().empty());

  // 12 in all covers the party; then any crate with two will do.
  Slot(0, Ingredient::Vegetable).Amount = 1;
  // 1 + 11 = 12, less 10 for the party, leaves the 2 the soup needs. The large amount is in the
  // second crate first and in the first crate afterwards, so a search that looks at one fixed
  // crate would fail here.
  Slot(1, Ingredient::Vegetable).Amount = 11;
  EXPECT_TRUE(foods().AreIngredientsAvailable(Food::VegetableSoup));
  Slot(1, Ingredient::Vegetable).Amount = 1;
  Slot(0, Ingredient::Vegetable).Amount = 11;
  EXPECT_TRUE(foods().AreIngredientsAvailable(Food::VegetableSoup));
  // Enough in all, but no single crate holds two.
  Slot(0, Ingredient::Vegetable).Amount = 1;
  Slot(1, Ingredient::Vegetable).Amount = 1;
  // With no party booked nothing is kept back, so the total of 2 would do, and the refusal can
  // come only from the rule that one crate must hold the whole recipe.
  events().ScheduledParties.clear();
  EXPECT_FALSE(foods().AreIngredientsAvailable(Food::VegetableSoup));

  // During a party only the crates count.
  Slot(0, Ingredient::Vegetable).Amount = 10;
  // The crates now hold 10 + 1 = 11. With the party merely booked, 1 unit would be left over and
  // the soup refused; the ongoing party set on the next line lifts that reserve.
  events().ScheduledParties.push_back(party);
  events().OngoingParty.PartyType = TavernData::PartyType::Regular;
  EXPECT_TRUE(foods().AreIngredientsAvailable(Food::VegetableSoup));
  // The result keeps the order of the menu, and the other dishes drop out because the crates
  // contain nothing but Vegetable.
  EXPECT_EQ(foods().GetFoodSelectedInMenuWithEnoughIngredients(),
            (std::vector<Food>{Food::TomatoSoup, Food::VegetableSoup, Food::LeekSoup}));
}

TEST_F(FoodsModelTest, CookingTakesEachUnitOfTheRecipeFromTheCrate) {
  const int crate = Place(Kit::Crate);
  EmptyCrates();
  // The recipe takes 2 Meat, so 1 is not enough even though the ingredient itself is present; the
  // check has to count repeated entries.
  Slot(0, Ingredient::Meat).Amount = 1;
  EXPECT_FALSE(FoodsModel::DoesCrateHaveIngredients(foods().CrateInfos[0], Food::DrumstickBucket));
  Slot(0, Ingredient::Meat).Amount = 3;
  EXPECT_TRUE(FoodsModel::DoesCrateHaveIngredients(foods().CrateInfos[0], Food::DrumstickBucket));
  // Takes the prop id and not the index. The first cooking leaves 3 - 2 = 1. The second starts
  // with less than the recipe asks for and is not refused; the amount simply stops at 0 instead of
  // going to -1.
  foods().DecreaseIngredients(Food::DrumstickBucket, crate);
  EXPECT_EQ(Slot(0, Ingredient::Meat).Amount, 1);
  foods().DecreaseIngredients(Food::DrumstickBucket, crate);
  EXPECT_EQ(Slot(0, Ingredient::Meat).Amount, 0);
  EXPECT_EQ(foods().GetTotalIngredients(Ingredient::Meat), 0);
  // Meat and Ham are both at 0 here, so the different answers show that an empty slot alone does
  // not make an ingredient needed.
  EXPECT_TRUE(foods().IsIngredientNeeded(Ingredient::Meat));
  EXPECT_FALSE(foods().IsIngredientNeeded(Ingredient::Ham));
}

// ---- Buying and filling ----------------------------------------------------------------------------

TEST_F(FoodsModelTest, BuyingPaysPerUnitAndNeverOverfillsTheSlot) {
  Place(Kit::Crate);
  auto& crate = foods().CrateInfos[0];
  // Well above the 240 a complete refill costs, so that space and not money limits the purchases
  // in this test.
  tavern().money = 1000;
  EXPECT_EQ(FoodsModel::GetIngredientRemaining(Ingredient::Meat, crate), 20);
  // 20 free units of each basic ingredient at their unit prices make 20 x 12 = 240. The free space
  // for special ingredients is not part of the total.
  EXPECT_EQ(FoodsModel::GetTotalIngredientsPrice(crate), 20 * (3 + 2 + 2 + 5));
  EXPECT_EQ(FoodsModel::BuyIngredient(Ingredient::Meat, crate, 5), 5);
  EXPECT_EQ(tavern().GetMoney(), 1000 - 25);
  // 99 are asked for, but after the first 5 the slot has room for 15. Just those are paid: 15 x 5
  // = 75, which together with the earlier 25 gives the 100 checked below.
  EXPECT_EQ(FoodsModel::BuyIngredient(Ingredient::Meat, crate, 99), 15);
  EXPECT_EQ(Slot(0, Ingredient::Meat).Amount, 50);
  EXPECT_EQ(tavern().GetMoney(), 1000 - 100);
  int booked = 0;
  // Sums the entries, so the check does not depend on whether the two purchases are booked as one
  // item or as two. Expenses are stored as negative values.
  for (const auto& item : root.StatsModel()->Today().FinancialItems) {
    if (item.ItemType == SummaryItem::Refills) booked += item.Value;
  }
  EXPECT_EQ(booked, -100);

  // Meat is already full and costs nothing more, so only the other three basic ingredients are
  // charged, 20 units each.
  FoodsModel::BuyAllIngredients(crate);
  for (Ingredient i : {Ingredient::Wheat, Ingredient::Fruit, Ingredient::Vegetable, Ingredient::Meat})
    EXPECT_EQ(Slot(0, i).Amount, 50);
  EXPECT_EQ(Slot(0, Ingredient::Ham).Amount, 0);  // special ingredients are never bought
  EXPECT_EQ(tavern().GetMoney(), 1000 - 100 - 20 * (3 + 2 + 2));
}

TEST_F(FoodsModelTest, TheMostThatCanBeBoughtDependsOnMoneyAndSpace) {
  Place(Kit::Crate);
  auto& crate = foods().CrateInfos[0];
  struct Case {
    int money;
    Ingredient type;
    int max;
  };
  // The limit is the smaller of free space and affordable whole units. 24 coins at 5 each give 4,
  // with the rest unused; 1000 at 37 give 27, although Ham has 50 units free.
  const Case cases[] = {
      {1000, Ingredient::Meat, 20},  // the space
      {24, Ingredient::Meat, 4},     // the money
      {4, Ingredient::Meat, 0},      // below one unit
      {-10, Ingredient::Fruit, 0},   // debts buy nothing
      {1000, Ingredient::Ham, 27},   // 37 a unit
  };
  for (const Case& c : cases) {
    tavern().money = c.money;
    EXPECT_EQ(FoodsModel::GetIngredientRefillMaxAmount(c.type, crate), c.max) << c.money;
  }
}

TEST_F(FoodsModelTest, TheRefillOfADayStartPaysWhateverTheMoney) {
  const int id = Place(Kit::Crate);
  tavern().money = 10;
  // Pays 20 x 12 = 240 out of 10 coins and leaves the tavern at -230: this path accepts debt,
  // unlike the limit worked out by GetIngredientRefillMaxAmount.
  foods().RefillCrate(id);
  EXPECT_EQ(Slot(0, Ingredient::Wheat).Amount, 50);
  EXPECT_EQ(tavern().GetMoney(), 10 - 20 * (3 + 2 + 2 + 5));
  foods().RefillCrate(999);  // no such crate: nothing
}

TEST_F(FoodsModelTest, SpecialIngredientsCostAShareOfTheirDish) {
  struct Case {
    Ingredient type;
    Food dish;
    int divisor;
  };
  const Case cases[] = {{Ingredient::Cheese, Food::Cheese, 2},
                        {Ingredient::Coconut, Food::CoconutPudding, 2},
                        {Ingredient::Walnut, Food::WalnutCake, 2},
                        {Ingredient::Strawberry, Food::StrawberryCake, 4},
                        {Ingredient::Ham, Food::Ham, 2},
                        {Ingredient::Turkey, Food::Turkey, 2},
                        {Ingredient::Mushroom, Food::MushroomSoup, 4},
                        {Ingredient::Trout, Food::FishStew, 2},
                        {Ingredient::GreenPeas, Food::GreenPeas, 2}};
  for (const Case& c : cases) {
    // Two star levels are tried because the price of a dish depends on its stars, and the
    // ingredient has to follow the current price rather than a fixed one.
    for (int stars : {0, 3}) {
      const auto i = static_cast<std::size_t>(
          std::find(foods().LevelKeys.begin(), foods().LevelKeys.end(), c.dish) - foods().LevelKeys.begin());
      foods().LevelValues[i] = stars;
      EXPECT_EQ(FoodsModel::GetIngredientRefillPrice1(c.type), Economy::GetFoodPrice(c.dish) / c.divisor);
    }
  }
  // Relies on the loop having left Cheese at 3 stars. The division drops the remainder, so 95 / 2
  // gives 47.
  EXPECT_EQ(FoodsModel::GetIngredientRefillPrice1(Ingredient::Cheese), 47);  // a 95-coin Cheese at 3 stars
  try {
    FoodsModel::GetIngredientRefillPrice1(Ingredient::None);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No price for ingredient None");
  }
}

TEST_F(FoodsModelTest, AdventureIngredientsFillTheCratesEvenlyThenInOrder) {
  Place(Kit::Crate);
  Place(Kit::Crate);
  Slot(0, Ingredient::Ham).Amount = 30;  // 20 free
  Slot(1, Ingredient::Ham).Amount = 45;  // 5 free
  // The answer is the free space less the amount offered: 20 + 5 - 25 = 0. A negative result is
  // the number of units that would not fit. Asking changes nothing, so the claim that follows
  // finds the same room.
  EXPECT_EQ(foods().CanClaimAdventureIngredients(Ingredient::Ham, 25), 0);
  // An even share of 25 over two crates is 12. The first crate takes 12 and goes to 42, the second
  // has room for just 5, and the remaining 8 go to the first. The return value is what could not
  // be stored.
  EXPECT_EQ(foods().ClaimAdventureIngredients(Ingredient::Ham, 25), 0);
  EXPECT_EQ(Slot(0, Ingredient::Ham).Amount, 50);  // 12, then 8 more
  EXPECT_EQ(Slot(1, Ingredient::Ham).Amount, 50);

  Slot(0, Ingredient::Ham).Amount = 42;  // 8 free
  Slot(1, Ingredient::Ham).Amount = 46;  // 4 free
  EXPECT_EQ(foods().CanClaimAdventureIngredients(Ingredient::Ham, 25), -13);
  EXPECT_EQ(foods().ClaimAdventureIngredients(Ingredient::Ham, 25), 13);
  EXPECT_EQ(Slot(0, Ingredient::Ham).Amount, 50);
  EXPECT_EQ(Slot(1, Ingredient::Ham).Amount, 50);

  // A slot above its capacity has no room, not negative room.
  Slot(0, Ingredient::Trout).Max = 10;
  Slot(0, Ingredient::Trout).Amount = 20;
  // The overfull slot counts as 0 and the second crate as 50. Counting 10 - 20 = -10 would give 40
  // and hide real space.
  EXPECT_EQ(foods().CanClaimAdventureIngredients(Ingredient::Trout, 0), 50);
  // The first crate can take nothing of its share, so all 4 units end up in the second, and the
  // overfull slot is not cut down to its capacity.
  EXPECT_EQ(foods().ClaimAdventureIngredients(Ingredient::Trout, 4), 0);
  EXPECT_EQ(Slot(0, Ingredient::Trout).Amount, 20);
  EXPECT_EQ(Slot(1, Ingredient::Trout).Amount, 4);
}

TEST_F(FoodsModelTest, AdventureIngredientsWithoutACrateAreLost) {
  EXPECT_EQ(foods().CanClaimAdventureIngredients(Ingredient::Walnut, 12), -12);
  // Having no crates is a normal case: nothing is stored, no exception is thrown, and the whole
  // amount comes back as left over.
  EXPECT_EQ(foods().ClaimAdventureIngredients(Ingredient::Walnut, 12), 12);
  EXPECT_EQ(foods().ClaimAdventureIngredients(Ingredient::Walnut, 0), 0);
}

TEST_F(FoodsModelTest, FreeIngredientsStopAtTheCapacity) {
  Place(Kit::Crate);
  Slot(0, Ingredient::Mushroom).Amount = 45;
  // 45 + 10 would be 55, so 5 units go in and 5 do not fit.
  EXPECT_EQ(FoodsModel::AddRewardIngredients(Ingredient::Mushroom, foods().CrateInfos[0], 10), 5);
  EXPECT_EQ(Slot(0, Ingredient::Mushroom).Amount, 50);
}

// ---- Loading ----------------------------------------------------------------------------------------

TEST_F(FoodsModelTest, ALoadedKitchenIsRangeCheckedAndGainsNewDishes) {
  Place(Kit::Crate);
  const int crateId = foods().CrateInfos[0].Id;
  // The lists hold one of each kind of damage. Dish 40 is unknown and 2 appears twice, where the
  // first entry counts: its -1 becomes 0 and the later 4 is ignored. 9 stars are cut to 5. The
  // menu loses 0 and 40, which moves dish 7 up to index 1. In the crate, 80 is cut to 50, -3 is
  // raised to 0, and type 99 is dropped.
  FoodsModel loaded = engine::FromJson<FoodsModel>(
      R"({"LevelKeys":[1,2,40,2],"LevelValues":[9,-1,3,4],"XpKeys":[1,2],"XpValues":[500,5],)"
      R"("FoodSelected":[1,0,40,7],"CrateInfos":[{"Id":)" +
      std::to_string(crateId) +
      R"(,"Ingredients":[{"Type":1,"Amount":80,"Max":50},{"Type":99,"Amount":1,"Max":50},{"Type":4,"Amount":-3,"Max":50}]}]})");
  engine::LogCapture log;
  // The crate record uses the id of a crate that stands in this tavern, and its slots are repaired
  // one by one instead of being replaced by the contents of a new crate.
  loaded.Init(false, tavern(), quests());
  // However many values had to be repaired, they are reported together as a single error.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_EQ(loaded.GetFoodLevel(Food::Fish1), 5);
  EXPECT_EQ(loaded.GetFoodLevel(Food::FishAlt), 0);
  EXPECT_EQ(loaded.GetFoodXp(Food::Fish1), 0);  // nothing to gain at five stars
  EXPECT_EQ(loaded.GetFoodXp(Food::FishAlt), 5);
  // Two known dishes remain from the file; the other 19 are added, so a save written with fewer
  // dishes still has an entry for each current one.
  EXPECT_EQ(loaded.LevelKeys.size(), 21u);
  EXPECT_EQ(loaded.XpKeys.size(), 21u);
  EXPECT_EQ(loaded.FoodSelected.front(), Food::Fish1);
  EXPECT_EQ(loaded.FoodSelected[1], Food::TomatoSoup);
  const auto& crate = loaded.CrateInfos[0];
  EXPECT_EQ(crate.GetIngredientInfo(Ingredient::Meat).Amount, 50);
  EXPECT_EQ(crate.GetIngredientInfo(Ingredient::Wheat).Amount, 0);
  EXPECT_EQ(crate.Ingredients.size(), 13u);  // the missing slots are added empty
}

TEST_F(FoodsModelTest, NamesKeysAndColours) {
  EXPECT_EQ(FoodsModel::FoodTypeToKey(Food::Fish1), "food_roastedFish");
  EXPECT_EQ(FoodsModel::FoodTypeToKey(Food::FishStew), "food_fishStew");
  // Keys cannot be built from the enum names: Vegetable has a plural key, Fish1 is a roasted fish,
  // and the displayed name of Trout further down is Sea bass.
  EXPECT_EQ(FoodsModel::IngredientToKey(Ingredient::Vegetable), "ingredient_vegetables");
  EXPECT_EQ(FoodsModel::IngredientToKey(Ingredient::Trout), "ingredient_trout");
  try {
    FoodsModel::FoodTypeToKey(Food::None);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Food type None doesn't have a name");
  }
  EXPECT_THROW(FoodsModel::IngredientToKey(static_cast<Ingredient>(14)), std::runtime_error);
  EXPECT_EQ(FoodsModel::GetFoodNameColor(Food::MushroomSoup, false), "#77FF77");
  EXPECT_EQ(FoodsModel::GetFoodNameColor(Food::Bread, false), "#FF7777");
  EXPECT_EQ(FoodsModel::GetFoodNameColor(Food::Pie, false), "#FFFF77");
  // The second argument replaces the colour of the dish with grey, here for Pie and below for Ham.
  EXPECT_EQ(FoodsModel::GetFoodNameColor(Food::Pie, true), "#B0B0B0");
  EXPECT_EQ(FoodsModel::FoodTypeToName(Food::Ham, false), "Smoked ham");
  // The second argument asks for the form used inside a sentence, with a small first letter.
  EXPECT_EQ(FoodsModel::FoodTypeToName(Food::Ham, true), "smoked ham");
  EXPECT_EQ(FoodsModel::GetColoredFoodName(Food::Ham, false), "<color=#FF7777>Smoked ham</color>");
  EXPECT_EQ(FoodsModel::GetColoredFoodName(Food::Ham, true), "<color=#B0B0B0>Smoked ham</color>");
  EXPECT_EQ(FoodsModel::GetIngredientName(Ingredient::Trout), "Sea bass");
  EXPECT_EQ(FoodsModel::GetRecipeString(Food::Ham), "1<sprite index=17> 1<sprite index=10>");
  // A recipe lists an ingredient once per unit; the text merges equal entries into a number, so
  // two Meat entries become one icon with a 2.
  EXPECT_EQ(FoodsModel::GetRecipeString(Food::DrumstickBucket), "2<sprite index=11>");
  EXPECT_THROW(FoodsModel::FoodTypeToName(Food::None, false), std::runtime_error);
  // Has to come after the English names, because it changes the language for the later lookups. In
  // German the sentence form leaves the text as it is, since German nouns keep their capital
  // letter.
  LocalizationModel::I()->Language = LanguageType::German;
  EXPECT_EQ(FoodsModel::FoodTypeToName(Food::Ham, true), LocalizationModel::GetText("food_ham"));
  EXPECT_EQ(FoodsModel::Recipes.size(), 21u);
  EXPECT_EQ(FoodsModel::Recipes.at(Food::Ham),
            (std::vector<Ingredient>{Ingredient::Ham, Ingredient::Vegetable}));
  EXPECT_EQ(FoodsModel::FoodScales.at(Food::FruitBowl), 0.5f);
  EXPECT_EQ(FoodsModel::Recipe(Food::Ham).size(), 2u);
  EXPECT_EQ(FoodsModel::Recipe(Food::Cheese).size(), 1u);
  EXPECT_EQ(FoodsModel::FoodScale(Food::DrumstickBucket), 1.0f);
  EXPECT_EQ(FoodsModel::FoodScale(Food::FruitBowl), 0.5f);
}

}  // namespace
