/*
 * Drives the quest board and the reward track through a new game and checks which tasks are
 * offered, when a row is replaced, what a claim unlocks and what survives saving. The fixture's
 * game supplies the research, staff, drinks, day and statistics that task generation reads, so a
 * test changes those models first and only then draws a task. Two switches decide what a draw
 * gives: NumberOfQuestsEver, which selects fixed tasks up to the fifth and candidates after it,
 * and the unclaimed tasks on the board, which block their own kind. Generation is random, so those
 * tests draw hundreds of times and compare sets or ranges.
 */
#include "game/core/FoodsModel.h"
#include "game/core/QuestsModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/core/DrinksModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/core/ProgressionFixture.h"

namespace {

using progression_test::NewGameTest;
using QuestsData::QuestRewardId;
using QuestsData::QuestRewardType;
using Food = FoodsModel::FoodType;
using Research = TechTreeModel::TechTreeResearchType;
using T = QuestTaskType;

// Expected values of one fixed task. A variableNeeded of 0 belongs to tasks without a count to
// reach, such as changing the tavern's name.
struct Fixed {
  T type;
  int points;
  int variableNeeded;
};
// The order matters: entry i is compared with board row i, and the same sequence is expected in
// QuestTypesAlreadySeen.
constexpr Fixed kFixedFirstFour[] = {
    {T::TablesOwned, 3, 4}, {T::SeatsOwned, 2, 8}, {T::ChangeTavernName, 2, 0}, {T::FinishResearch, 2, 0}};

// The references below are bound from root, which the base fixture owns. Base classes are
// constructed before the members of a derived class, so root is ready by then.
class QuestsModelTest : public NewGameTest {
 protected:
  // Sets the two flags directly instead of going through a claim, so no quest points are added.
  // OnNewDayStart looks for rows in this state when it replaces tasks.
  void ClaimRow(std::size_t row) {
    quests.Quests()[row]->IsCompleted = true;
    quests.Quests()[row]->IsClaimed = true;
  }
  // The kinds that come out of many generations on an empty board.
  std::map<T, int> Sample(int draws = 400) {
    std::map<T, int> kinds;
    // Five counts all fixed tasks as given out; with a lower number the draws would return those
    // instead of candidates.
    quests.NumberOfQuestsEver = 5;
    for (int i = 0; i < draws; ++i) {
      // An unclaimed task would block its kind, so the board is emptied before each draw. The
      // drawn task is counted and dropped, which leaves the board empty afterwards.
      quests.Quests().clear();
      ++kinds[quests.GetNextQuest(&props)->Type];
    }
    return kinds;
  }
  std::unique_ptr<QuestTaskData> NextOnEmptyBoard() {
    quests.Quests().clear();
    // Raises the counter but never lowers it: the 4 of a new game becomes 5, while a later value
    // such as 6 stays.
    quests.NumberOfQuestsEver = std::max(quests.NumberOfQuestsEver, 5);
    return quests.GetNextQuest(&props);
  }

  QuestsModel& quests = *root.QuestsModel();
  TechTreeModel& research = *root.TechTreeModel();
};

TEST_F(QuestsModelTest, ANewGameShowsTheFirstFourFixedTasks) {
  // The size has to be asserted, not just expected, because the loop below indexes four rows.
  ASSERT_EQ(quests.Quests().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const QuestTaskData& task = *quests.Quests()[i];
    EXPECT_EQ(task.Type, kFixedFirstFour[i].type) << i;
    EXPECT_EQ(task.Points, kFixedFirstFour[i].points) << i;
    EXPECT_EQ(task.VariableNeeded, kFixedFirstFour[i].variableNeeded) << i;
    EXPECT_FALSE(task.IsNew) << "fixed tasks are not flagged new";
  }
  EXPECT_EQ(quests.Quests()[3]->VariableCurrent, 0) << "finish research from a baseline of 0";
  // The counter includes the tasks placed by the new game itself, so the next one drawn is the
  // fifth.
  EXPECT_EQ(quests.NumberOfQuestsEver, 4);
  EXPECT_EQ(quests.QuestPoints, 0);
  ASSERT_TRUE(quests.ClaimedRewards.has_value());
  EXPECT_TRUE(quests.ClaimedRewards->empty());
  EXPECT_EQ(quests.QuestTypesAlreadySeen,
            (std::vector<T>{T::TablesOwned, T::SeatsOwned, T::ChangeTavernName, T::FinishResearch}));
  EXPECT_EQ(quests.Quests()[0]->GetTaskText(), "Own 4 tables");
}

TEST_F(QuestsModelTest, ClaimedTasksAreReplacedAtTheNextDayStart) {
  // Row 1 is completed and claimed, row 2 only completed, so one day start shows both outcomes:
  // replacement for the first, no change for the second.
  ClaimRow(1);
  quests.Quests()[2]->IsCompleted = true;  // finished, not collected
  // UpdateTasks refreshes the tasks but must leave a claimed row in place; replacing it is left to
  // the day start.
  quests.UpdateTasks(&props);
  EXPECT_TRUE(quests.Quests()[1]->IsClaimed) << "shown as claimed until the day starts";
  quests.OnNewDayStart(&props);
  EXPECT_EQ(quests.Quests()[1]->Type, T::CustomersServed) << "the fifth fixed task";
  EXPECT_EQ(quests.Quests()[1]->Points, 3);
  EXPECT_EQ(quests.Quests()[1]->VariableNeeded, 20);
  EXPECT_FALSE(quests.Quests()[1]->IsNew);
  EXPECT_EQ(quests.Quests()[2]->Type, T::ChangeTavernName) << "an unclaimed finished task stays";
  EXPECT_EQ(quests.NumberOfQuestsEver, 5);

  // The counter stands at 5 here, so the replacement for row 0 is the sixth task and the first
  // that doesn't come from the fixed list.
  ClaimRow(0);
  quests.OnNewDayStart(&props);
  EXPECT_TRUE(quests.Quests()[0]->IsNew) << "from the sixth task on the candidates decide";
  EXPECT_EQ(quests.NumberOfQuestsEver, 6);
}

TEST_F(QuestsModelTest, TheBoardNeverHoldsTwoUnclaimedTasksOfOneKind) {
  // With every technology researched and 30 days passed, many kinds are candidates, which gives
  // duplicates the best chance to appear.
  research.ResearchedTechs = TechTreeModel::GetAllTechTypesInUse();
  root.TimeModel->DaysPassed = 30;
  for (int day = 0; day < 60; ++day) {
    // Leaves the rows where day + row is divisible by 3 unclaimed, so the kept rows shift daily:
    // rows 0 and 3 on day 0, row 2 on day 1, row 1 on day 2. New tasks therefore meet different
    // neighbours.
    for (std::size_t row = 0; row < 4; ++row)
      if ((day + row) % 3 != 0) ClaimRow(row);
    quests.OnNewDayStart(&props);
    // BuyProp tasks are counted per prefab, because two of them may stand side by side if they ask
    // for different props. For other kinds the second half of the key is 0.
    std::map<std::pair<T, int>, int> unclaimed;
    for (const auto& task : quests.Quests())
      if (!task->IsClaimed) ++unclaimed[{task->Type, task->Type == T::BuyProp ? task->PrefabIdNeeded : 0}];
    for (const auto& [kind, count] : unclaimed)
      EXPECT_EQ(count, 1) << "kind " << static_cast<int>(kind.first) << " on day " << day;
  }
}

TEST_F(QuestsModelTest, ASaveWithoutQuestDataGetsTheFixedTasks) {
  // The text has points but neither tasks nor claimed rewards. ClaimedRewards is optional so that
  // a save lacking the list can be told from one with an empty list; Init then turns the former
  // into the latter.
  QuestsModel loaded = engine::FromJson<QuestsModel>(R"({"QuestPoints":30})");
  EXPECT_FALSE(loaded.ClaimedRewards.has_value());
  loaded.Init(false, false);
  ASSERT_EQ(loaded.Quests().size(), 4u);
  EXPECT_EQ(loaded.Quests()[0]->Type, T::TablesOwned);
  ASSERT_TRUE(loaded.ClaimedRewards.has_value());
  EXPECT_TRUE(loaded.ClaimedRewards->empty());
}

TEST_F(QuestsModelTest, ASandboxGameHasAnEmptyBoardAndEveryRewardClaimed) {
  QuestsModel sandbox;
  // Nothing is claimed by hand: with both flags set, Init itself leaves the board empty and marks
  // the rewards.
  sandbox.Init(true, true);
  EXPECT_TRUE(sandbox.Quests().empty());
  ASSERT_EQ(sandbox.ClaimedRewards->size(), 42u);
  EXPECT_EQ(sandbox.MostQuestPropsSeen, 42);
  for (const auto& reward : sandbox.QuestRewards())
    EXPECT_TRUE(reward->IsClaimed);
  // Walks the enum by number, so a food added later is covered without touching the test.
  for (int v = 0; v < engine::EnumCount<FoodType>; ++v)
    EXPECT_FALSE(sandbox.IsFoodLocked(static_cast<Food>(v))) << v;
}

TEST_F(QuestsModelTest, OnlyTheNineTrackRecipesAreLocked) {
  const std::set<Food> trackFoods = {
      Food::CoconutPudding, Food::GreenPeas, Food::StrawberryCake, Food::WalnutCake, Food::Turkey,
      Food::MushroomSoup,   Food::Ham,       Food::Cheese,         Food::FishStew};
  // Checks both directions: foods in the set must be locked and the others must not, so a lock
  // added by mistake fails as well.
  for (int v = 0; v < engine::EnumCount<FoodType>; ++v) {
    const auto food = static_cast<Food>(v);
    EXPECT_EQ(quests.IsFoodLocked(food), trackFoods.contains(food)) << v;
  }
  // The reward and the food have different names, GreenPeasStew and GreenPeas. Claiming the one
  // opens the other and leaves the remaining recipes, such as Ham, locked.
  quests.MarkRewardAsClaimed(QuestRewardId::GreenPeasStew);
  EXPECT_FALSE(quests.IsFoodLocked(Food::GreenPeas));
  EXPECT_TRUE(quests.IsFoodLocked(Food::Ham));
  quests.MarkRewardAsClaimed(QuestRewardId::Money1);
  EXPECT_FALSE(quests.IsFoodLocked(Food::Bread));
}

TEST_F(QuestsModelTest, TheRewardTrack) {
  const auto& track = quests.QuestRewards();
  ASSERT_EQ(track.size(), 42u);
  std::set<QuestRewardId> ids;
  for (std::size_t i = 0; i < track.size(); ++i) {
    // Prices rise in steps of 10 from the position alone: entry 0 needs 10 points, entry 41 needs
    // 420.
    EXPECT_EQ(track[i]->QuestPointsNeeded, 10 * static_cast<int>(i + 1));
    EXPECT_EQ(track[i]->Type == QuestRewardType::Money, i % 2 == 0)
        << "money alternates with the rest, " << i;
    ids.insert(track[i]->Id);
  }
  // As many distinct ids as entries means that no reward occurs twice.
  EXPECT_EQ(ids.size(), 42u);
  EXPECT_FALSE(ids.contains(QuestRewardId::SeafoodStew));
  // The casts are unchecked and rely on the positions. Even indexes hold money, so index 40 is the
  // 21st money reward, 40 / 2 + 1.
  auto& money21 = static_cast<const QuestsData::QuestRewardMoney&>(*track[40]);
  EXPECT_EQ(money21.Id, QuestRewardId::Money21);
  EXPECT_EQ(money21.MoneyAmount, 1800);
  EXPECT_EQ(static_cast<const QuestsData::QuestRewardFloorTile&>(*track[1]).FloorType,
            TavernData::FloorType::Stone2);
  EXPECT_EQ(static_cast<const QuestsData::QuestRewardFood&>(*track[7]).FoodType, Food::StrawberryCake);
  EXPECT_EQ(track[41]->Id, QuestRewardId::Venus);
}

TEST_F(QuestsModelTest, TheEliteEmployeesAreTheSameOnEveryBuild) {
  // The id must belong to a staff reward, because the cast does not verify the type of what
  // FindReward returns.
  auto staffOf = [this](QuestRewardId id) -> const StaffInfo& {
    return static_cast<const QuestsData::QuestRewardStaff*>(quests.FindReward(id))->StaffInfo;
  };
  struct Case {
    QuestRewardId id;
    StaffType type;
    std::string name;
    int material;
    TraitEnum trait;
  };
  // The two chefs share name, type and level; only material and trait tell them apart, so these
  // columns show that each id yields its own record.
  const Case cases[] = {
      {QuestRewardId::EliteChef1, StaffType::Chef, "Henry", 5, TraitEnum::DoubleSoupPreparation},
      {QuestRewardId::EliteWaitress1, StaffType::Waitress, "Marione", 2, TraitEnum::WaitressCarryMoreDrinks},
      {QuestRewardId::EliteBartender1, StaffType::Bartender, "Hugo", 6, TraitEnum::BartenderCarryMoreDrinks},
      {QuestRewardId::EliteChef2, StaffType::Chef, "Henry", 1, TraitEnum::DessertsExtra},
  };
  // The record is kept as text, so comparing after the track is populated again does not depend on
  // a reference into the earlier entries.
  const std::string before = engine::ToJson(staffOf(QuestRewardId::EliteWaitress1));
  for (const Case& c : cases) {
    const StaffInfo& info = staffOf(c.id);
    EXPECT_EQ(info.Type, c.type);
    EXPECT_EQ(info.Name, c.name);
    EXPECT_EQ(info.Level, 9);
    EXPECT_TRUE(info.IsGold);
    EXPECT_EQ(info.BodyId, 0);
    EXPECT_EQ(info.MaterialId, c.material);
    EXPECT_EQ(info.Traits, std::vector<TraitEnum>{c.trait});
    for (const Stat& stat : info.Stats)
      EXPECT_EQ(stat.Points, stat.MaxPoints) << "gold records are full";
  }
  // Populating a second time must give the identical employee, which rules out fresh random picks
  // on each call.
  quests.PopulateQuestRewards();
  EXPECT_EQ(engine::ToJson(staffOf(QuestRewardId::EliteWaitress1)), before);
}

TEST_F(QuestsModelTest, ClaimsAreRememberedAndRebuildTheTrackFlags) {
  quests.MarkRewardAsClaimed(QuestRewardId::Money1);
  EXPECT_FALSE(quests.ShouldShowPropShopNotification);
  quests.MarkRewardAsClaimed(QuestRewardId::DutchShips);
  EXPECT_TRUE(quests.ShouldShowPropShopNotification) << "a quest prop is unlocked";
  EXPECT_FALSE(quests.FindReward(QuestRewardId::DutchShips)->IsClaimed) << "the row sets the entry";
  // A deliberate repeat: the list must still hold two ids, Money1 and DutchShips.
  quests.MarkRewardAsClaimed(QuestRewardId::DutchShips);
  EXPECT_EQ(quests.ClaimedRewards->size(), 2u) << "claimed once";
  // Of the two claims only DutchShips is a quest prop. The highest number seen does not follow by
  // itself; it stays 0 until RefreshMostQuestPropsSeen copies the progress.
  EXPECT_EQ(quests.ClaimedQuestPropCount(), 1);
  EXPECT_EQ(quests.MostQuestPropsSeen, 0);
  quests.RefreshMostQuestPropsSeen();
  EXPECT_EQ(quests.MostQuestPropsSeen, 1);

  // The entries' IsClaimed flags are derived from ClaimedRewards here, which is why the flag that
  // was false right after the claim is true now.
  quests.PopulateQuestRewards();
  EXPECT_TRUE(quests.FindReward(QuestRewardId::DutchShips)->IsClaimed);
  EXPECT_TRUE(quests.FindReward(QuestRewardId::Money1)->IsClaimed);
  EXPECT_FALSE(quests.FindReward(QuestRewardId::Money2)->IsClaimed);
}

TEST_F(QuestsModelTest, TheQuestsNotification) {
  // Marks the current tasks as seen; otherwise they could raise the notification and hide the
  // effect of points and completed tasks.
  quests.HighestQuestNumberSeen = quests.NumberOfQuestsEver;
  EXPECT_FALSE(quests.ShouldShowQuestsNotification());
  // Ten points are exactly the price of the first track entry.
  quests.AddQuestPoints(10);
  EXPECT_TRUE(quests.ShouldShowQuestsNotification()) << "Money1 can be claimed";
  quests.MarkRewardAsClaimed(QuestRewardId::Money1);
  // Needed after the claim, since MarkRewardAsClaimed only records the id and the notification
  // should see the entry's flag.
  quests.PopulateQuestRewards();
  EXPECT_FALSE(quests.ShouldShowQuestsNotification());
  quests.Quests()[0]->IsCompleted = true;
  EXPECT_TRUE(quests.ShouldShowQuestsNotification());
}

TEST_F(QuestsModelTest, TheBoardSurvivesSavingWithItsKinds) {
  // Puts the fifth fixed task, serving 20 customers, into row 1. With the progress set below it
  // later reads "12/20".
  ClaimRow(1);
  quests.OnNewDayStart(&props);
  quests.Quests()[1]->VariableCurrent = 12;
  quests.Quests()[0]->IsClaimed = true;
  auto generated =
      std::make_unique<QuestTaskDataPrepareXFoodYTimes>("quest_task_PrepareXFoodYTimes", 4, Food::Ham, 9);
  // Set to true so that the check after loading proves the flag is reset rather than merely unset
  // all along.
  generated->IsNew = true;
  quests.Quests()[2] = std::move(generated);
  const std::string json = engine::ToJson(quests);

  QuestsModel loaded = engine::FromJson<QuestsModel>(json);
  loaded.Quests()[3] = std::make_unique<QuestTaskData>();  // kind None: never written by the game
  // The capture has to exist before Init, which logs one error while it drops the entry without a
  // kind.
  engine::LogCapture log;
  loaded.Init(false, false);
  ASSERT_EQ(loaded.Quests().size(), 3u) << "the entry of kind None is dropped";
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  for (std::size_t i = 0; i < 3; ++i) {
    const QuestTaskData& a = *quests.Quests()[i];
    const QuestTaskData& b = *loaded.Quests()[i];
    EXPECT_EQ(b.Type, a.Type);
    EXPECT_EQ(b.Points, a.Points);
    EXPECT_EQ(b.TextKey, a.TextKey);
    EXPECT_EQ(b.VariableNeeded, a.VariableNeeded);
    EXPECT_EQ(b.VariableCurrent, a.VariableCurrent);
    EXPECT_EQ(b.IsClaimed, a.IsClaimed);
    EXPECT_FALSE(b.IsNew) << "not carried over";
  }
  EXPECT_EQ(loaded.Quests()[2]->FoodType, Food::Ham);
  // Equal field values are not enough: the loaded task must be an object of the derived class
  // again, or its own behaviour would be lost.
  EXPECT_NE(dynamic_cast<QuestTaskDataPrepareXFoodYTimes*>(loaded.Quests()[2].get()), nullptr);
  EXPECT_EQ(loaded.Quests()[1]->GetProgressText(), "12/20");
}

// ---- Generation --------------------------------------------------------------------------------------

TEST_F(QuestsModelTest, GenerationIsGatedByResearch) {
  // These sets name kinds that must stay away until their research is done. A single kind found in
  // a sample is enough for the lambda below to return true.
  const std::set<T> kitchenKinds = {T::PrepareXFoodYTimes,
                                    T::HaveAverageStars,
                                    T::HaveStarMeal,
                                    T::ServeOnlyDessertsWholeDay,
                                    T::ServeOnlyMainCoursesWholeDay,
                                    T::ServeOnlySoupsWholeDay,
                                    T::BuyIngredients,
                                    T::BuyProp,
                                    T::HireChef};
  const std::set<T> partyKinds = {T::OrganizeEvent, T::ServeRareCustomers, T::ServeGoldCustomers,
                                  T::ServeRoyalCustomers};
  const std::set<T> hotelKinds = {T::HaveHotelRooms, T::HaveStarHotelRoom};
  auto any = [](const std::map<T, int>& sample, const std::set<T>& kinds) {
    for (T kind : kinds)
      if (sample.contains(kind)) return true;
    return false;
  };
  // Sampled before any research is set, as the baseline: ordinary kinds appear, gated ones don't.
  const auto nothing = Sample();
  EXPECT_FALSE(any(nothing, kitchenKinds));
  EXPECT_FALSE(any(nothing, partyKinds));
  EXPECT_FALSE(any(nothing, hotelKinds));
  EXPECT_TRUE(nothing.contains(T::CustomersServed));
  EXPECT_TRUE(nothing.contains(T::FinishResearch));

  // Assigning replaces the whole list, so the kitchen stays unresearched in this sample.
  research.ResearchedTechs = {Research::Events, Research::Hotel};
  const auto partiesAndHotel = Sample();
  EXPECT_TRUE(partiesAndHotel.contains(T::OrganizeEvent));
  EXPECT_TRUE(partiesAndHotel.contains(T::ServeRareCustomers));
  EXPECT_FALSE(partiesAndHotel.contains(T::ServeGoldCustomers))
      << "the battle party's prestige is not reached";
  EXPECT_TRUE(partiesAndHotel.contains(T::HaveHotelRooms));
  EXPECT_TRUE(partiesAndHotel.contains(T::HaveStarHotelRoom));
  EXPECT_FALSE(any(partiesAndHotel, kitchenKinds));

  // With the kitchen's must-have props placed and a chef hired the kitchen kinds come by chance.
  research.ResearchedTechs = {Research::Kitchen};
  using KT = TavernData::KitchenPropType;
  // A missing one of these props would be asked for ahead of the random kinds, and the sample
  // would then show little else.
  for (KT kind : {KT::Crate, KT::Counter, KT::PlateShelf})
    props.kitchen[kind] = 1;
  StaffInfo chef;
  chef.Type = StaffType::Chef;
  chef.Mood = 100;
  root.StaffModel()->StaffInfos.push_back(chef);
  const auto kitchen = Sample();
  EXPECT_TRUE(kitchen.contains(T::BuyIngredients));
  EXPECT_TRUE(kitchen.contains(T::HaveStarMeal));
  EXPECT_TRUE(kitchen.contains(T::HaveAverageStars));
  EXPECT_FALSE(kitchen.contains(T::HireChef));
}

TEST_F(QuestsModelTest, MustDoTasksComeFirstInTableOrder) {
  using KT = TavernData::KitchenPropType;
  research.ResearchedTechs = {Research::Kitchen, Research::Fireplace, Research::Musicians,
                              Research::Lemonade};
  // The changes add up: each step keeps what earlier ones placed, so the table must be read from
  // top to bottom and can't be reordered.
  struct Step {
    std::function<void()> change;
    T type;
    // Holds a prefab id for BuyProp and a drink's enum value for BuyBarrel. For the hiring steps
    // it is 0 and not compared.
    int prefabOrDrink;
  };
  const Step steps[] = {
      {[] {}, T::BuyProp, 1000},
      {[&] { props.kitchen[KT::Crate] = 1; }, T::BuyProp, 1007},
      {[&] { props.kitchen[KT::Counter] = 1; }, T::BuyProp, 1006},
      {[&] { props.kitchen[KT::PlateShelf] = 1; }, T::BuyProp, 1001},
      {[&] { props.kitchen[KT::Stove] = 1; }, T::HireChef, 0},
      {[&] {
         StaffInfo chef;
         chef.Type = StaffType::Chef;
         root.StaffModel()->StaffInfos.push_back(chef);
       },
       T::BuyProp, 54},
      {[&] { props.byType[TavernData::PropType::MusiciansPodium] = 1; }, T::BuyBarrel,
       static_cast<int>(DrinksModel::DrinkType::Lemonade)},
      {[&] {
         // Once lemonade is in the bar, the barrel task has no reason left and the musicians are
         // next.
         root.DrinksModel()->BarInfos.front().DrinkInfos.push_back(
             {DrinksModel::DrinkType::Lemonade, 0, 9, 1});
       },
       T::HireMusicians, 0},
  };
  for (const Step& step : steps) {
    step.change();
    auto task = NextOnEmptyBoard();
    EXPECT_EQ(task->Type, step.type);
    EXPECT_TRUE(task->IsNew);
    if (step.type == T::BuyProp) {
      EXPECT_EQ(task->PrefabIdNeeded, step.prefabOrDrink);
      EXPECT_EQ(task->TextKey, "quest_task_BuyProp_" + std::to_string(step.prefabOrDrink));
      EXPECT_EQ(task->Points, 5);
    }
    if (step.type == T::BuyBarrel) {
      // A barrel task stores which drink to buy in VariableNeeded, where other kinds keep a target
      // amount.
      EXPECT_EQ(task->VariableNeeded, step.prefabOrDrink);
    }
  }
}

TEST_F(QuestsModelTest, TheAdventurersTableAndTheBandAreAskedForOnce) {
  research.ResearchedTechs = {Research::Adventures};
  quests.NumberOfQuestsEver = 5;
  quests.Quests().clear();
  quests.RefillQuests(&props);
  EXPECT_EQ(quests.Quests()[0]->Type, T::BuyAdventurerTable);
  // Claiming the whole board makes the day start redraw each row. The table has still not been
  // placed, so only the memory of the earlier offer can keep the task away.
  for (const auto& task : quests.Quests())
    task->IsClaimed = true;
  quests.OnNewDayStart(&props);
  for (const auto& task : quests.Quests())
    EXPECT_NE(task->Type, T::BuyAdventurerTable) << "offered at most once per game";
}

TEST_F(QuestsModelTest, AnUnclaimedBarrelTaskBlocksEveryBarrelTask) {
  // Two drinks are researched, so one still lacks a barrel after the first task is drawn. Only the
  // unclaimed task on the board can hold back a second.
  research.ResearchedTechs = {Research::Lemonade, Research::Wine};
  auto first = NextOnEmptyBoard();
  ASSERT_EQ(first->Type, T::BuyBarrel);
  // The board takes ownership here; first is null afterwards, so its type is checked before the
  // move.
  quests.Quests().push_back(std::move(first));
  auto second = quests.GetNextQuest(&props);
  EXPECT_NE(second->Type, T::BuyBarrel);
}

TEST_F(QuestsModelTest, TargetsWithoutAnyServedCustomers) {
  root.TimeModel->DaysPassed = 21;
  std::set<int> servedTargets;
  for (int i = 0; i < 300; ++i) {
    auto task = NextOnEmptyBoard();
    switch (task->Type) {
      case T::CustomersServed:
        servedTargets.insert(task->VariableNeeded);
        break;
      case T::ServeMoreThanXCustomersInDay:
        EXPECT_EQ(task->VariableNeeded, 10);
        break;
      case T::EarnMoreThanXInDay:
        EXPECT_EQ(task->VariableNeeded, 100);
        break;
      case T::SpendMoneyInDay:
        EXPECT_EQ(task->VariableNeeded, 100);
        break;
      case T::RefillLitersOfDrinks:
        EXPECT_EQ(task->VariableNeeded, 50) << "one barrel of water";
        break;
      case T::TablesOwned:
        EXPECT_GE(task->Points, 2);
        break;
      default:
        break;
    }
  }
  // Must stop the test when empty, because begin() and rbegin() are dereferenced next.
  ASSERT_FALSE(servedTargets.empty());
  EXPECT_GE(*servedTargets.begin(), 15);
  EXPECT_LE(*servedTargets.rbegin(), 20);
}

TEST_F(QuestsModelTest, TargetsFollowTheRecentDays) {
  auto& days = root.StatsModel()->DayFinancialData;
  // The last entry is left alone and the two before it are filled: (31 + 40) / 2 = 35.5, taken as
  // 36. The bounds 54 and 72 below are 1.5 and 2 times that.
  days[days.size() - 2].CustomersServedCommon = 31;
  days[days.size() - 3].CustomersServedCommon = 40;  // the average of 35.5 goes to 36
  for (int i = 0; i < 200; ++i) {
    auto task = NextOnEmptyBoard();
    if (task->Type == T::ServeMoreThanXCustomersInDay) {
      EXPECT_EQ(task->VariableNeeded, 40);
    }
    if (task->Type == T::CustomersServed) {
      EXPECT_GE(task->VariableNeeded, 54);
      EXPECT_LE(task->VariableNeeded, 72);
    }
  }
}

TEST_F(QuestsModelTest, WithoutAnyBarrelTheRefillTaskIsDoneAtOnce) {
  root.DrinksModel()->BarInfos.clear();
  for (int i = 0; i < 200; ++i) {
    auto task = NextOnEmptyBoard();
    // Kinds come at random, so other tasks are skipped until a refill task turns up; the return
    // further down ends the test at the first one.
    if (task->Type != T::RefillLitersOfDrinks) continue;
    EXPECT_EQ(task->VariableNeeded, 0);
    // With a target of 0 the progress is already sufficient, so a single update completes the
    // task.
    task->Update(&props);
    EXPECT_TRUE(task->IsCompleted);
    return;
  }
  ADD_FAILURE() << "no refill task was drawn";
}

}  // namespace
