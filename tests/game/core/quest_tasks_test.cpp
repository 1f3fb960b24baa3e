/*
 * Checks how quest tasks measure progress, when they complete and what text they show. Progress
 * arrives by two paths: Update reads the placed props and the game's models, while the hooks on
 * QuestsModel pass events on to the tasks on its board. Tests of the first path often build a task
 * on its own, change a model or the fake prop counts and call Update again. Tests of the hooks
 * must put their tasks on the board first. Several tests also undo the condition after completion,
 * to show that a finished task stays finished.
 */
#include "game/core/QuestTaskData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/math/Mathf.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "tests/game/core/ProgressionFixture.h"

namespace {

using progression_test::NewGameTest;
using PT = TavernData::PropType;
using Class = StatsModel::CustomerClass;

// The reference members point at the models held by root, so a value changed through them is what
// a task sees at its next Update.
class QuestTasksTest : public NewGameTest {
 protected:
  // Puts the task on the board (so the hooks reach it) and returns it.
  template <class Task>
  Task& Board(std::unique_ptr<Task> task) {
    // Taken before the move, which leaves the pointer empty. The task itself stays where it is on
    // the heap, so the reference remains good when more tasks are added.
    Task& ref = *task;
    quests.Quests().push_back(std::move(task));
    return ref;
  }
  // Ids follow the size of the list, starting at 100 for an empty one, so they stay distinct as
  // long as nobody is removed between hires. Use the returned reference before the next hire,
  // which may move the elements.
  StaffInfo& Hire(StaffType type, int mood) {
    StaffInfo info;
    info.Type = type;
    info.Id = static_cast<int>(staff.StaffInfos.size()) + 100;
    info.Mood = mood;
    staff.StaffInfos.push_back(info);
    return staff.StaffInfos.back();
  }
  // The last entry stands for the current day. The list must not be empty.
  DayFinancialData& Today() { return stats.DayFinancialData.back(); }

  // root belongs to the base class, which is fully built before these members are initialised.
  QuestsModel& quests = *root.QuestsModel();
  StaffModel& staff = *root.StaffModel();
  StatsModel& stats = *root.StatsModel();
  TavernModel& tavern = *root.TavernModel();
  FoodsModel& foods = *root.FoodsModel();
};

TEST_F(QuestTasksTest, PlacedPropKindsCountUpToTheTargetAndStayDone) {
  // One kind of task: make builds a fresh one, and place writes a count into the entry of the fake
  // props that this kind reads.
  struct Case {
    std::function<std::unique_ptr<QuestTaskData>()> make;
    std::function<void(progression_test::FakeProps&, int)> place;
  };
  const Case cases[] = {
      {[] { return std::make_unique<QuestTaskDataTablesOwned>("quest_task_tablesOwned", 3, 5); },
       [](auto& p, int n) { p.byType[PT::Table] = n; }},
      {[] { return std::make_unique<QuestTaskDataSeatsOwned>("quest_task_seatsOwned", 2, 5); },
       [](auto& p, int n) { p.byType[PT::Seat] = n; }},
      {[] { return std::make_unique<QuestTaskDataOwnCarpets>("quest_task_OwnCarpets", 2, 5); },
       [](auto& p, int n) { p.byType[PT::Carpet] = n; }},
      {[] { return std::make_unique<QuestTaskDataOwnDecoration>("quest_task_OwnDecoration", 2, 5); },
       [](auto& p, int n) { p.byType[PT::Decoration] = n; }},
      {[] {
         // The prefab id 1100 given to the task has to match the key that place fills in below,
         // otherwise the task would see a count of 0.
         return std::make_unique<QuestTaskDataOwnDecorationsOfType>("quest_task_OwnDecorationsOfType_1100", 2,
                                                                    1100, 5);
       },
       [](auto& p, int n) { p.byPrefabId[1100] = n; }},
      // The catalogue's first table for 8 people is id 13.
      {[] { return std::make_unique<QuestTaskDataOwnTablesFor8>("quest_task_OwnTablesFor8", 2, 5); },
       [](auto& p, int n) { p.byPrefabId[13] = n; }},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so counts set for one kind cannot complete another.
    progression_test::FakeProps placed;
    auto task = c.make();
    c.place(placed, 3);
    task->Update(&placed);
    EXPECT_EQ(task->GetProgressText(), "3/5") << task->TextKey;
    EXPECT_FALSE(task->IsCompleted);
    // Seven placed against a target of five is stored as 5, unlike the event counters in the next
    // test, which keep the surplus.
    c.place(placed, 7);
    task->Update(&placed);
    EXPECT_EQ(task->VariableCurrent, 5) << "never past the target, " << task->TextKey;
    EXPECT_EQ(task->GetProgressText(), "5/5");
    EXPECT_TRUE(task->IsCompleted);
    c.place(placed, 0);  // sold again
    task->Update(&placed);
    EXPECT_TRUE(task->IsCompleted) << task->TextKey;
    EXPECT_EQ(task->GetProgressText(), "5/5");
    // A finished task must also accept an Update with no source of props.
    task->Update(nullptr);
    EXPECT_TRUE(task->IsCompleted);
  }
}

// For these kinds the stored count runs on past the target and only the displayed number is capped
// at it.
TEST_F(QuestTasksTest, CountingKindsKeepCountingPastTheTarget) {
  auto& served = Board(std::make_unique<QuestTaskDataCustomersServed>("quest_task_CustomersServed", 3, 20));
  auto& rare =
      Board(std::make_unique<QuestTaskDataServeRareCustomers>("quest_task_ServeRareCustomers", 4, 2));
  auto& gold =
      Board(std::make_unique<QuestTaskDataServeGoldCustomers>("quest_task_ServeGoldCustomers", 6, 2));
  auto& royal =
      Board(std::make_unique<QuestTaskDataServeRoyalCustomers>("quest_task_ServeRoyalCustomers", 8, 2));
  served.IsClaimed = true;  // hooks reach claimed tasks too
  for (int i = 0; i < 20; ++i)
    quests.OnCustomerServed(Class::Common);
  // All six count as served, None included, so the plain counter reaches 20 + 6 = 26. The class
  // counters take only their own: three rare, one gold and one royal.
  for (Class c : {Class::Rare, Class::Rare, Class::Gold, Class::Royal, Class::Rare, Class::None})
    quests.OnCustomerServed(c);
  quests.UpdateTasks(&props);
  EXPECT_EQ(served.VariableCurrent, 26);
  EXPECT_EQ(served.GetProgressText(), "20/20");
  EXPECT_TRUE(served.IsCompleted);
  EXPECT_EQ(rare.VariableCurrent, 3);
  // The stored count is 3, but the text is capped at the target of 2.
  EXPECT_EQ(rare.GetProgressText(), "2<sprite index=5>/2<sprite index=5>");
  EXPECT_TRUE(rare.IsCompleted);
  EXPECT_EQ(gold.VariableCurrent, 1);
  EXPECT_EQ(gold.GetProgressText(), "1<sprite index=2>/2<sprite index=2>");
  EXPECT_FALSE(gold.IsCompleted);
  EXPECT_EQ(royal.GetProgressText(), "1<sprite index=3>/2<sprite index=3>");
}

TEST_F(QuestTasksTest, FoodIngredientAndRefillHooks) {
  using Food = FoodsModel::FoodType;
  auto& cook = Board(std::make_unique<QuestTaskDataPrepareXFoodYTimes>("quest_task_PrepareXFoodYTimes", 3,
                                                                       Food::TomatoSoup, 2));
  auto& buy = Board(std::make_unique<QuestTaskDataBuyIngredients>("quest_task_BuyIngredients", 3, 50));
  auto& refill =
      Board(std::make_unique<QuestTaskDataRefillLitersOfDrinks>("quest_task_RefillLitersOfDrinks", 3, 100));
  quests.OnFoodPrepared(Food::Bread);
  // Only this call matches the task's dish, so the count is 1 after two foods were prepared.
  quests.OnFoodPrepared(Food::TomatoSoup);
  quests.OnIngredientsBought(30);
  // The amounts add up rather than the calls: 30 + 30 = 60 is kept as the count, while the text
  // stops at 50.
  quests.OnIngredientsBought(30);
  quests.OnRefillDrink(60);
  quests.UpdateTasks(&props);
  EXPECT_EQ(cook.VariableCurrent, 1);
  EXPECT_FALSE(cook.IsCompleted);
  EXPECT_EQ(buy.VariableCurrent, 60);
  EXPECT_TRUE(buy.IsCompleted);
  EXPECT_EQ(buy.GetProgressText(), "50/50");
  EXPECT_FALSE(refill.IsCompleted);
  quests.OnFoodPrepared(Food::TomatoSoup);
  // 60 + 40 lands exactly on 100, which is enough to complete the task.
  quests.OnRefillDrink(40);
  quests.UpdateTasks(&props);
  EXPECT_TRUE(cook.IsCompleted);
  EXPECT_TRUE(refill.IsCompleted);
  EXPECT_EQ(cook.GetTaskText(), "Prepare " + FoodsModel::FoodTypeToName(Food::TomatoSoup, true) + " 2 times");
}

TEST_F(QuestTasksTest, HookCompletedKinds) {
  auto& levelUp = Board(std::make_unique<QuestTaskDataLevelUpEmployee>("quest_task_LevelUpEmployee", 2));
  auto& thieves =
      Board(std::make_unique<QuestTaskDataDefendAgainstThieves>("quest_task_DefendAgainstThieves", 5));
  // An update alone must not complete either task, as both wait for their hook.
  quests.UpdateTasks(&props);
  EXPECT_FALSE(levelUp.IsCompleted);
  EXPECT_EQ(levelUp.VariableNeeded, 1);
  quests.OnEmployeeLevelUp();
  // Checked without another UpdateTasks, so the hook itself has to set the flag. The thief task
  // stays open because each hook completes only its own kind here.
  EXPECT_TRUE(levelUp.IsCompleted);
  EXPECT_FALSE(thieves.IsCompleted);
  quests.OnDefendedAgainstThief();
  EXPECT_TRUE(thieves.IsCompleted);
  EXPECT_EQ(thieves.GetProgressText(), "");
}

TEST_F(QuestTasksTest, OrganizeEventCompletesDuringAPartyAndStaysDone) {
  QuestTaskDataOrganizeEvent task("quest_task_OrganizeEvent", 3);
  task.Update(&props);
  EXPECT_EQ(task.GetProgressText(), "0/1");
  EventsModel& events = *root.EventsModel();
  events.ScheduleParty(TavernData::PartyType::Regular, root.TimeModel->CurrentDateId);
  // The party is scheduled for today first, and then made the ongoing one for the same date.
  events.SetOngoingParty(root.TimeModel->CurrentDateId);
  task.Update(&props);
  EXPECT_EQ(task.GetProgressText(), "1/1");
  // This test schedules nothing for the following day, so the party is no longer the ongoing one,
  // yet the task has to stay complete.
  events.SetOngoingParty(root.TimeModel->CurrentDateId + 1);
  task.Update(&props);
  EXPECT_TRUE(task.IsCompleted);
  EXPECT_EQ(task.GetTaskText(), LocalizationModel::GetText("quest_task_OrganizeEvent"));
}

TEST_F(QuestTasksTest, AllStaffHappyNeedsEveryMoodAbove80) {
  QuestTaskDataAllStaffHappy task("quest_task_AllStaffHappy", 5);
  Hire(StaffType::Waitress, 95);
  // This sits exactly on the limit, and one such employee is enough to hold the task back although
  // the other is at 95. The reference is taken from the last hire, so it is still valid when the
  // mood is raised.
  StaffInfo& unhappy = Hire(StaffType::Bartender, 80);
  task.Update(&props);
  EXPECT_FALSE(task.IsCompleted) << "80 is not above 80";
  unhappy.Mood = 81;
  task.Update(&props);
  EXPECT_TRUE(task.IsCompleted);

  // A new task is needed, because the first is already complete and would prove nothing about an
  // empty staff list.
  QuestTaskDataAllStaffHappy nobody("quest_task_AllStaffHappy", 5);
  staff.StaffInfos.clear();
  nobody.Update(&props);
  EXPECT_TRUE(nobody.IsCompleted) << "true with nobody hired";
}

TEST_F(QuestTasksTest, AverageStarsCompletesWhenBothReadTheSameWithTwoDecimals) {
  // 17 dishes at 3 stars and 4 at 4: 67 / 21 = 3.1905, which reads "3.19".
  foods.LevelValues.assign(21, 3);
  std::fill_n(foods.LevelValues.begin(), 4, 4);
  ASSERT_NEAR(foods.GetAverageStars(), 67.0f / 21.0f, 1e-6f);
  // The target is above the real average of 3.1905, but both round to 3.19, and the rounded
  // readings are what is compared.
  QuestTaskDataHaveAverageStars close("quest_task_HaveAverageStars", 8, 3.194f);
  close.Update(&props);
  EXPECT_TRUE(close.IsCompleted) << "3.19 and 3.19";
  // Only 0.002 higher than the other target, but 3.196 rounds to 3.20 and so no longer matches
  // 3.19.
  QuestTaskDataHaveAverageStars far("quest_task_HaveAverageStars", 8, 3.196f);
  far.Update(&props);
  EXPECT_FALSE(far.IsCompleted) << "3.19 and 3.20";
  EXPECT_EQ(far.GetProgressText(), "3.19<sprite index=7>/3.20<sprite index=7>");
  EXPECT_EQ(far.GetTaskText(), "Have an average 3.20<sprite index=7> for food");
}

TEST_F(QuestTasksTest, WholeDayKindsCompleteOnlyAfterTheDaysEnd) {
  // The numbers served that day, followed by which of the three tasks should complete.
  struct Case {
    int desserts, mains, soups;
    bool dessertsOnly, mainsOnly, soupsOnly;
  };
  // The first three rows serve a single kind of course. In the fourth, one dessert and one main
  // course rule out all three tasks, and in the last a day with nothing served completes none.
  const Case cases[] = {
      {3, 0, 0, true, false, false},  {0, 2, 0, false, true, false},  {0, 0, 4, false, false, true},
      {1, 1, 0, false, false, false}, {0, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    Today().DessertsServed = c.desserts;
    Today().MainCoursesServed = c.mains;
    Today().SoupsServed = c.soups;
    // Built again for each row, so a completion from an earlier row cannot carry over.
    QuestTaskDataServeOnlyDessertsWholeDay desserts("quest_task_ServeOnlyDessertsWholeDay", 4);
    QuestTaskDataServeOnlyMainCoursesWholeDay mains("quest_task_ServeOnlyMainCoursesWholeDay", 4);
    QuestTaskDataServeOnlySoupsWholeDay soups("quest_task_ServeOnlySoupsWholeDay", 4);
    // Has to be reset here, since the previous row left the day ended.
    root.TimeModel->IsDayEnded = false;
    // The list type is spelled out because the three addresses have different pointer types, and a
    // bare braced list could not be deduced from them.
    for (QuestTaskData* task : std::initializer_list<QuestTaskData*>{&desserts, &mains, &soups}) {
      task->Update(&props);
      EXPECT_FALSE(task->IsCompleted) << "the day is still on";
    }
    root.TimeModel->IsDayEnded = true;
    desserts.Update(&props);
    mains.Update(&props);
    soups.Update(&props);
    EXPECT_EQ(desserts.IsCompleted, c.dessertsOnly) << c.desserts << c.mains << c.soups;
    EXPECT_EQ(mains.IsCompleted, c.mainsOnly) << c.desserts << c.mains << c.soups;
    EXPECT_EQ(soups.IsCompleted, c.soupsOnly) << c.desserts << c.mains << c.soups;
  }
}

TEST_F(QuestTasksTest, TodaysFigures) {
  QuestTaskDataEarnMoreThanXInDay earn("quest_task_EarnMoreThanXInDay", 3, 500);
  QuestTaskDataSpendMoneyInDay spend("quest_task_SpendMoneyInDay", 3, 300);
  QuestTaskDataServeMoreThanXCustomersInDay serve("quest_task_ServeMoreThanXCustomersInDay", 3, 10);
  // Earnings and spending are read apart: the first task shows 420, not the net 70. The purchase
  // of -350 counts as 350 spent, which is capped at 300 in the text.
  Today().FinancialItems = {{SummaryItem::DrinksSold, 420}, {SummaryItem::Purchases, -350}};
  Today().CustomersServedCommon = 6;
  Today().CustomersServedRoyal = 3;
  for (QuestTaskData* task : std::initializer_list<QuestTaskData*>{&earn, &spend, &serve})
    task->Update(&props);
  EXPECT_EQ(earn.GetProgressText(), "420<sprite index=0>/500<sprite index=0>");
  EXPECT_FALSE(earn.IsCompleted);
  EXPECT_EQ(spend.GetProgressText(), "300<sprite index=0>/300<sprite index=0>");
  EXPECT_TRUE(spend.IsCompleted);
  EXPECT_EQ(serve.GetProgressText(), "9/10");
  // 6 common + 3 royal + 1 rare = 10. Reaching the target exactly completes the task, despite the
  // "more than" in its name.
  Today().CustomersServedRare = 1;
  serve.Update(&props);
  EXPECT_TRUE(serve.IsCompleted);
}

TEST_F(QuestTasksTest, GuestsPerDay) {
  // Worked out from the tavern's own rate, so the test does not depend on what that rate is in a
  // new game. The first target equals the rounded figure and is met, and the second is one guest
  // too high.
  const int perDay = engine::Mathf::RoundToInt(tavern.PeoplePerMinute() * 7.0f);
  QuestTaskDataReachCustomersPerDay reached("quest_task_ReachCustomersPerDay", 3, perDay);
  QuestTaskDataReachCustomersPerDay more("quest_task_ReachCustomersPerDay", 3, perDay + 1);
  reached.Update(&props);
  more.Update(&props);
  EXPECT_TRUE(reached.IsCompleted);
  EXPECT_FALSE(more.IsCompleted);
  EXPECT_EQ(more.VariableCurrent, perDay);
}

TEST_F(QuestTasksTest, FinishResearchCountsFromItsBaseline) {
  TechTreeModel& research = *root.TechTreeModel();
  research.ResearchedTechs = {TechTreeResearchType::Kitchen, TechTreeResearchType::Lemonade,
                              TechTreeResearchType::Wine,    TechTreeResearchType::Fireplace,
                              TechTreeResearchType::Ale,     TechTreeResearchType::Bar2,
                              TechTreeResearchType::Events};
  // The baseline of 7 equals the number of techs listed above, so the task stays open until an
  // eighth is added.
  QuestTaskDataFinishResearch task("quest_task_FinishResearch", 2, 7);
  // Not updated until the list has been cleared: with a baseline of 0, the seven techs above would
  // complete it at once.
  QuestTaskDataFinishResearch first("quest_task_FinishResearch", 2, 0);
  task.Update(&props);
  EXPECT_FALSE(task.IsCompleted);
  research.ResearchedTechs.push_back(TechTreeResearchType::Hotel);
  task.Update(&props);
  EXPECT_TRUE(task.IsCompleted);
  research.ResearchedTechs.clear();
  first.Update(&props);
  // Zero techs against a baseline of 0 is not enough, as the count has to go above the baseline.
  EXPECT_FALSE(first.IsCompleted);
  research.ResearchedTechs.push_back(TechTreeResearchType::Kitchen);
  first.Update(&props);
  EXPECT_TRUE(first.IsCompleted);
}

TEST_F(QuestTasksTest, OwnershipKindsShowOneOfOne) {
  QuestTaskDataBuyBarrel barrel("quest_task_BuyBarrel", 3,
                                static_cast<int>(DrinksModel::DrinkType::Lemonade));
  QuestTaskDataBuyProp crate("quest_task_BuyProp_1000", 5, 1000);
  QuestTaskDataBuyAdventurerTable table("quest_task_BuyAdventurerTable", 5);
  for (QuestTaskData* task : std::initializer_list<QuestTaskData*>{&barrel, &crate, &table}) {
    task->Update(&props);
    EXPECT_EQ(task->GetProgressText(), "0/1") << task->TextKey;
  }
  // The three tasks look in different places: the drinks of a bar, the count for a prefab id and
  // the count for a prop type. Each source is filled once before the second round. This line needs
  // the new game to have at least one bar.
  root.DrinksModel()->BarInfos.front().DrinkInfos.push_back({DrinksModel::DrinkType::Lemonade, 0, 100, 1});
  props.byPrefabId[1000] = 1;
  props.byType[PT::AdventurersTable] = 1;
  for (QuestTaskData* task : std::initializer_list<QuestTaskData*>{&barrel, &crate, &table}) {
    task->Update(&props);
    EXPECT_EQ(task->GetProgressText(), "1/1") << task->TextKey;
  }
  EXPECT_EQ(crate.GetTaskText(), "Buy a kitchen crate");
  // Only the start of a colour tag is looked for, so the shade used for the drink can change
  // without breaking the test.
  EXPECT_NE(barrel.GetTaskText().find("<color=#"), std::string::npos) << barrel.GetTaskText();
}

TEST_F(QuestTasksTest, RosterBandAndNameKinds) {
  QuestTaskDataHireChef chef("quest_task_HireChef", 5);
  QuestTaskDataHireMusicians band("quest_task_HireMusicians", 5);
  QuestTaskDataChangeTavernName name("quest_task_ChangeTavernName", 2);
  // The new game must satisfy none of the three, otherwise the second loop would not show that the
  // changes below complete them.
  for (QuestTaskData* task : std::initializer_list<QuestTaskData*>{&chef, &band, &name}) {
    task->Update(&props);
    EXPECT_FALSE(task->IsCompleted) << task->TextKey;
  }
  Hire(StaffType::Chef, 100);
  // An entry with default values is enough, as the task needs only a scheduled band.
  tavern.ScheduledMusicians.push_back(MusicianSchedule{});
  tavern.TavernName = "emberhorn";  // any other name
  for (QuestTaskData* task : std::initializer_list<QuestTaskData*>{&chef, &band, &name}) {
    task->Update(&props);
    EXPECT_TRUE(task->IsCompleted) << task->TextKey;
  }
  tavern.TavernName = TavernModel::DefaultTavernName;
  name.Update(&props);
  EXPECT_TRUE(name.IsCompleted) << "stays done";
}

TEST_F(QuestTasksTest, StarKindsShowProgressAgainstTheTarget) {
  foods.LevelValues.assign(21, 1);
  // One dish at 3 among dishes at 1 gives "3/4", so the best dish counts and not the average.
  foods.LevelValues[5] = 3;
  QuestTaskDataHaveStarMeal meal("quest_task_HaveStarMeal", 4, 4);
  meal.Update(&props);
  EXPECT_EQ(meal.GetProgressText(), "3/4");
  // The best dish is now at 5, which the text caps at the target of 4.
  foods.LevelValues[6] = 5;
  meal.Update(&props);
  EXPECT_EQ(meal.GetProgressText(), "4/4");
  EXPECT_TRUE(meal.IsCompleted);

  RoomData room;
  room.HasWardrobe = room.HasDoor = true;
  room.NumberOfWindows = room.NumberOfDecorations = 1;
  // Stops the test here if the rules for room stars change, since the "1/2" expected below rests
  // on this room having exactly one star.
  ASSERT_EQ(room.NumberOfStars(), 1);
  // The blank room still counts as a room, giving 2 of 3, while the star task takes the better of
  // the two rooms.
  TemporaryModel::I()->AllRoomData = {RoomData{}, room};
  QuestTaskDataHaveStarHotelRoom hotel("quest_task_HaveStarHotelRoom", 3, 2);
  QuestTaskDataHaveHotelRooms rooms("quest_task_HaveHotelRooms", 3, 3);
  hotel.Update(&props);
  rooms.Update(&props);
  EXPECT_EQ(hotel.GetProgressText(), "1/2");
  EXPECT_EQ(rooms.GetProgressText(), "2/3");
  EXPECT_EQ(hotel.GetTaskText(), "Have a 2 star hotel room");
}

TEST_F(QuestTasksTest, SavedPropsCanStandInForTheScene) {
  // A copy, so the props added here do not end up in the tavern's own save.
  std::vector<PropState> states = tavern.PropStates;  // the new game's bench, table, benches, bar, lights
  PropState crate;
  crate.Id = 40;
  crate.PrefabId = 1000;
  crate.PropType = PT::KitchenProp;
  states.push_back(crate);
  // Identical to the crate apart from its id, so the reserved id is the only thing that can keep
  // it out of the counts.
  PropState preview = crate;
  preview.Id = TavernModel::FakePropId;
  states.push_back(preview);
  const PropStatesView saved(states);
  EXPECT_EQ(saved.CountPlacedProps(PT::Table), 1);
  EXPECT_EQ(saved.CountPlacedProps(PT::Seat), 2);
  EXPECT_EQ(saved.CountPlacedProps(PT::KitchenProp), 1) << "the shop's preview prop is not counted";
  EXPECT_EQ(saved.CountPlacedPropsWithPrefabId(1000), 1);
  EXPECT_EQ(saved.CountPlacedKitchenProps(TavernData::KitchenPropType::Crate), 1);
  EXPECT_EQ(saved.CountPlacedKitchenProps(TavernData::KitchenPropType::Counter), 0);
}

// Walks the enum from 0 to its count, so a newly added kind fails here until CreateOfType can
// build it or it joins the two exceptions.
TEST_F(QuestTasksTest, EveryKindWithAClassCanBeMade) {
  for (int v = 0; v < engine::EnumCount<QuestTaskType>; ++v) {
    const auto type = static_cast<QuestTaskType>(v);
    auto task = QuestTaskData::CreateOfType(type);
    if (type == QuestTaskType::None || type == QuestTaskType::SendAdventurers) {
      EXPECT_EQ(task, nullptr) << v;
    } else {
      // An assertion rather than an expectation, because the lines after it dereference the task.
      ASSERT_NE(task, nullptr) << v;
      EXPECT_EQ(task->Type, type);
      // A task fresh from the factory, with no parameters set by the test, must get through an
      // Update without a source of props.
      task->Update(nullptr);
    }
  }
}

}  // namespace
