/*
 * Drives the adventures of a fresh base game through its days: offers appear, a placed table
 * brings adventurers, started adventures count down and are settled by a random draw, and a loaded
 * save is put in order. The fixture works on the model inside the game root, and a started
 * adventure is made by hand by moving an offer from the available list to the one in progress.
 * Where an exact draw matters, a scripted random source is installed just before the call, with
 * its values listed in the order the model takes them.
 */
#include "game/core/AdventuresModel.h"
#include "game/core/FoodsModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/core/EventsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "tests/game/core/ProgressionFixture.h"

namespace {

using progression_test::NewGameTest;
using Ingredient = FoodsModel::IngredientType;

class AdventuresModelTest : public NewGameTest {
 protected:
  // A failed assertion in here leaves only this helper, so the calling test still runs on without
  // a table.
  void PlaceTable() {
    PropState table;
    table.Id = 500;
    table.PrefabId = AdventuresModel::AdventurerTablePrefabId;
    table.PropType = TavernData::PropType::AdventurersTable;
    table.Width = 2;
    table.Height = 2;
    ASSERT_TRUE(tavern.AddNewPropState(table));
  }
  // Starts the first offer with every adventurer, as the start screen does after payment.
  AdventureData& StartFirstOffer(float chance) {
    // Copied before the erase, which destroys the element that front() refers to.
    AdventureData offer = adventures.AvailableAdventures.front();
    adventures.AvailableAdventures.erase(adventures.AvailableAdventures.begin());
    offer.HasStarted = true;
    offer.TimeRemaining = AdventuresModel::AdventureDays;
    offer.Chance = chance;
    adventures.AdventuresInProgress.push_back(offer);
    // The reference points into the list, and a later push_back may move the entries. Use it at
    // once, or copy what is needed before starting another offer.
    return adventures.AdventuresInProgress.back();
  }

  // Both references are bound after the base fixture has created its game, because base members
  // are initialised first.
  AdventuresModel& adventures = *root.AdventuresModel();
  TavernModel& tavern = *root.TavernModel();
};

TEST_F(AdventuresModelTest, LevelsFollowThePrestige) {
  struct Case {
    int prestige, level;
  };
  // The values sit on both sides of a threshold: 999 is still level 0 and 1000 is level 1, 3499 is
  // level 2 and 3500 is level 3. At 90000 the level is still 9, the same as at 23000.
  const Case cases[] = {{0, 0},    {999, 0},   {1000, 1},  {3499, 2},
                        {3500, 3}, {22999, 8}, {23000, 9}, {90000, 9}};
  for (const Case& c : cases)
    EXPECT_EQ(AdventuresModel::AdventureLevelFor(c.prestige), c.level) << c.prestige;
  ASSERT_LT(tavern.GetQuality(), 1000) << "a new tavern is at level 0";
  EXPECT_EQ(adventures.AdventureLevel(), 0);
  EXPECT_EQ(adventures.CurrentPrestigeMilestone(), 0);
  EXPECT_EQ(adventures.NextPrestigeMilestone(), 1000);
  EXPECT_EQ(adventures.GetAdventurerPowerRange(), "7-12");
}

TEST_F(AdventuresModelTest, ANewGameHasSixOffersAndNoAdventurersWithoutATable) {
  EXPECT_TRUE(adventures.Adventurers.empty());
  ASSERT_EQ(adventures.AvailableAdventures.size(), 6u);
  EXPECT_EQ(adventures.AdventuresCreatedEver, 6);
  // Ids run from 0 in list order, so six offers hold 0 to 5 and the creation counter of 6 is the
  // next free id.
  for (std::size_t i = 0; i < 6; ++i) {
    const AdventureData& offer = adventures.AvailableAdventures[i];
    EXPECT_EQ(offer.Id, static_cast<int>(i));
    EXPECT_FALSE(offer.HasStarted);
    EXPECT_EQ(offer.PowerNeededFor100, AdventuresModel::GetPowerNeededFor100PercentChance(offer.Ingredient));
    EXPECT_GT(offer.Amount, 0);
    EXPECT_GT(offer.Cost, 0);
  }
}

TEST_F(AdventuresModelTest, BelowLevelThreeTheFirstFourIngredientsAreAlwaysOffered) {
  // The last two offers can differ from day to day, so thirty days are tried; a single day could
  // pass by luck.
  for (int day = 0; day < 30; ++day) {
    adventures.OnNewDayStart();
    std::vector<Ingredient> offered;
    for (const AdventureData& offer : adventures.AvailableAdventures)
      offered.push_back(offer.Ingredient);
    ASSERT_EQ(offered.size(), 6u);
    EXPECT_TRUE(
        std::equal(offered.begin(), offered.begin() + 4, AdventuresModel::AdventureIngredients.begin()));
    // The rest keep the candidate order.
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(), [](Ingredient a, Ingredient b) {
      // Order means the position in the candidate list, not the numeric value of the ingredient.
      auto& order = AdventuresModel::AdventureIngredients;
      return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
    }));
  }
}

TEST_F(AdventuresModelTest, TheTableBringsFiveToEightAdventurersWithTheirOwnPortraits) {
  PlaceTable();
  // Collects the party sizes seen over all forty days. The final comparison is exact, so it fails
  // for a size outside 5 to 8 and also for one that never came up.
  std::set<std::size_t> counts;
  for (int day = 0; day < 40; ++day) {
    // Each call replaces the previous adventurers, which is why the ids below start from 0 again.
    adventures.GenerateAdventurers();
    counts.insert(adventures.Adventurers.size());
    // A repeated seed is stored once, so two adventurers with the same portrait leave this set
    // smaller than the list.
    std::set<int> seeds;
    for (std::size_t j = 0; j < adventures.Adventurers.size(); ++j) {
      const Adventurer& a = adventures.Adventurers[j];
      EXPECT_EQ(a.Id, static_cast<int>(j));
      EXPECT_TRUE(a.IsAvailable);
      EXPECT_GE(a.Power, 7);
      EXPECT_LE(a.Power, 12);
      EXPECT_NE(adventures.Catalogue().FindAdventurerIcon(a.Seed), nullptr);
      seeds.insert(a.Seed);
    }
    EXPECT_EQ(seeds.size(), adventures.Adventurers.size()) << "no two share a portrait";
  }
  EXPECT_EQ(counts, (std::set<std::size_t>{5, 6, 7, 8}));
}

TEST_F(AdventuresModelTest, AnAdventureLastsTwoDaysAndItsOutcomeIsDrawnAtTheEnd) {
  AdventureData& sure = StartFirstOffer(1.0f);
  // The id is copied because the next start adds to the list that the reference points into. The
  // second offer then has the following id, sureId + 1.
  const int sureId = sure.Id;
  StartFirstOffer(0.0f);
  // Looks the adventure up again at every call and returns a copy, so each check sees the state
  // after the latest update. The id has to be in the list.
  auto find = [&](int id) {
    return *std::find_if(adventures.AdventuresInProgress.begin(), adventures.AdventuresInProgress.end(),
                         [id](const AdventureData& a) { return a.Id == id; });
  };
  EXPECT_EQ(find(sureId).TimeRemaining, 2);
  // Starting a day also advances the adventures in progress, here from 2 days left to 1.
  adventures.OnNewDayStart();
  EXPECT_EQ(find(sureId).TimeRemaining, 1);
  EXPECT_FALSE(find(sureId).IsCompleted());

  services.SetRandom(std::make_unique<engine::ScriptedRandom>(std::vector<int>{}, std::vector<float>{}, 7u));
  adventures.UpdateAdventuresInProgress();
  ASSERT_EQ(adventures.AdventuresInProgress.size(), 2u) << "kept until claimed";
  EXPECT_TRUE(find(sureId).IsCompleted());
  EXPECT_TRUE(find(sureId).IsSuccessful);
  EXPECT_FALSE(find(sureId + 1).IsSuccessful) << "a chance of 0 fails unless the draw is exactly 0";
  adventures.UpdateAdventuresInProgress();
  EXPECT_EQ(find(sureId).TimeRemaining, 0) << "no further countdown";
}

TEST_F(AdventuresModelTest, TheOutcomeIsTheDrawAgainstTheChance) {
  // With one day left, a single update settles both adventures. They draw in list order, so the
  // first gets 0.5 and the second 0.51 against the same chance of 0.5.
  StartFirstOffer(0.5f).TimeRemaining = 1;
  StartFirstOffer(0.5f).TimeRemaining = 1;
  services.SetRandom(
      std::make_unique<engine::ScriptedRandom>(std::vector<int>{}, std::vector<float>{0.5f, 0.51f}));
  adventures.UpdateAdventuresInProgress();
  EXPECT_TRUE(adventures.AdventuresInProgress[0].IsSuccessful) << "equal to the chance succeeds";
  EXPECT_FALSE(adventures.AdventuresInProgress[1].IsSuccessful);
}

TEST_F(AdventuresModelTest, OffersNotStartedAreNotCountedDown) {
  // The copied offer has not started and has 0 days left; counting it down anyway would take it to
  // -1.
  AdventureData stray = adventures.AvailableAdventures.front();
  adventures.AdventuresInProgress.push_back(stray);
  adventures.UpdateAdventuresInProgress();
  EXPECT_EQ(adventures.AdventuresInProgress[0].TimeRemaining, 0);
  EXPECT_FALSE(adventures.AdventuresInProgress[0].IsSuccessful);
}

TEST_F(AdventuresModelTest, IdsKeepGrowingAcrossDaysAndSaves) {
  // The new game used ids 0 to 5 and this day uses 6 to 11, so the save carries a counter of 12.
  // Generating once more after loading uses 12 to 17 and leaves 18.
  adventures.OnNewDayStart();
  EXPECT_EQ(adventures.AvailableAdventures.front().Id, 6);
  AdventuresModel loaded = engine::FromJson<AdventuresModel>(engine::ToJson(adventures));
  loaded.ValidateLoaded();
  EXPECT_EQ(loaded.AdventuresCreatedEver, 12);
  loaded.GenerateAdventures();
  EXPECT_EQ(loaded.AvailableAdventures.front().Id, 12);
  EXPECT_EQ(loaded.AdventuresCreatedEver, 18);
}

TEST_F(AdventuresModelTest, AmountsAndCostsComeFromTheParties) {
  // Read from the food prices, so the expected cost below follows a change of price.
  const int cheesePrice = FoodsModel::GetIngredientRefillPrice1(Ingredient::Cheese);
  // Amount r 1.0; cost r 0.5, the wine tasting's reward divided by 10; the type index 0.
  services.SetRandom(
      std::make_unique<engine::ScriptedRandom>(std::vector<int>{10, 0}, std::vector<float>{1.0f, 0.5f}));
  // The amount has to be asked for before the cost, since the first takes the scripted 1.0 and the
  // second the 0.5. With a price of 4 the cost would be 10 x 4 x 0.5 + 30 = 50.
  const int amount = adventures.GetIngredientAmount(Ingredient::Cheese);
  EXPECT_EQ(amount, 10) << "the wine tasting's 30 guests x 0.25, in tens";
  EXPECT_EQ(adventures.GetAdventureCost(Ingredient::Cheese, amount),
            engine::Mathf::RoundToInt(10.0f * static_cast<float>(cheesePrice) * 0.5f) + 300 / 10);

  // The trout of the wizard's party grows with the floors researched: 3 at L = 0, 6 at L = 1.
  services.SetRandom(
      std::make_unique<engine::ScriptedRandom>(std::vector<int>{}, std::vector<float>{1.0f, 1.0f}));
  EXPECT_EQ(adventures.GetIngredientAmount(Ingredient::Trout), 3);
  root.TechTreeModel()->ResearchedTechs = {TechTreeModel::TechTreeResearchType::Floor2};
  EXPECT_EQ(adventures.GetIngredientAmount(Ingredient::Trout), 6);
}

TEST_F(AdventuresModelTest, ChanceIsThePowerSentOverThePowerNeeded) {
  // The third value is the power, so the two together bring 10 + 12 = 22. Against 44 that is 0.5,
  // and against 11 it would be 2 but is capped at 1. Sending nobody, or needing a power of 0,
  // gives 0.
  const std::vector<Adventurer> sent = {{0, 11, 10, true}, {1, 23, 12, true}};
  EXPECT_FLOAT_EQ(AdventuresModel::GetChance(sent, 44), 0.5f);
  EXPECT_FLOAT_EQ(AdventuresModel::GetChance(sent, 11), 1.0f);
  EXPECT_FLOAT_EQ(AdventuresModel::GetChance({}, 40), 0.0f);
  EXPECT_FLOAT_EQ(AdventuresModel::GetChance(sent, 0), 0.0f);
  AdventureData data;
  data.Chance = 0.125f;
  EXPECT_EQ(data.ChanceInt(), 12) << "halves to even";
}

TEST_F(AdventuresModelTest, LookupsOutsideTheNineIngredientsThrow) {
  EXPECT_THROW(AdventuresModel::GetPowerNeededFor100PercentChance(Ingredient::Meat), std::out_of_range);
  EXPECT_THROW(AdventuresModel::IngredientPercentageMultiplier(Ingredient::Wheat), std::out_of_range);
  EXPECT_THROW(adventures.GetTypeIndex(Ingredient::Fruit), std::out_of_range);
}

TEST_F(AdventuresModelTest, ALoadedSaveIsChecked) {
  engine::LogCapture log;
  AdventuresModel loaded = engine::FromJson<AdventuresModel>(
      R"({"Adventurers":[{"Id":3,"Power":9},{"Id":12}],"AvailableAdventures":[{"Id":40,"Ingredient":1}],)"
      R"("AdventuresInProgress":[{"Id":41,"Ingredient":5,"TimeRemaining":9,"HasStarted":true,"Chance":3.5,"TypeIndex":7}],)"
      R"("AdventuresCreatedEver":2})");
  // Brings the values above into range: 9 days left become 2, a chance of 3.5 becomes 1 and type
  // index 7 becomes 0. The saved counter of 2 lies below the ids in use, so it moves past the
  // highest, 41, to 42.
  loaded.ValidateLoaded();
  EXPECT_EQ(loaded.Adventurers.size(), 1u);
  EXPECT_TRUE(loaded.AvailableAdventures.empty()) << "meat is no adventure ingredient";
  ASSERT_EQ(loaded.AdventuresInProgress.size(), 1u);
  EXPECT_EQ(loaded.AdventuresInProgress[0].TimeRemaining, 2);
  EXPECT_EQ(loaded.AdventuresInProgress[0].Chance, 1.0f);
  EXPECT_EQ(loaded.AdventuresInProgress[0].TypeIndex, 0);
  EXPECT_EQ(loaded.AdventuresCreatedEver, 42) << "ids are never reused";
}

}  // namespace
