/*
 * Checks the rules of the staff roster: experience and levels, salary and mood, the change of day,
 * payday, hiring, queries and loading. A fixture installs simple salary curves in the shared
 * StaffSettings instance, fills a StaffModel through its Add helper and counts the OnStaffUpdated
 * events. A typical test adds records, adjusts them through the returned reference, calls the
 * model with an id and then looks the record up again by that id. Hiring gets its docks from a
 * fake search that also records which kinds of dock were asked for. The loading tests parse JSON
 * first and then call Init, after which they check the corrected records.
 */
#include "game/core/StaffModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/StaffUtil.h"
#include "tests/support/GameTestServices.h"

namespace {

// A roster on its own, with salary curves that make a day's work worth exactly its units (drinks),
// twice its units (food) and three times (light bulbs), up to 100 units.
class StaffModelTest : public ::testing::Test {
 protected:
  StaffModelTest() {
    auto settings =
        StaffSettings::LoadFile(services.services().folders.streamingAssetsPath() + "/staff_settings.json");
    settings->DrinksServedToSalary = engine::AnimationCurve::Linear(0, 0, 100, 100);
    settings->FoodServedToSalary = engine::AnimationCurve::Linear(0, 0, 100, 200);
    settings->LightBulbsToSalary = engine::AnimationCurve::Linear(0, 0, 100, 300);
    // The curves are changed before this move, since the local pointer must not be used after it.
    // The mood tests depend on this shared instance.
    StaffSettings::SetInstance(std::move(settings));
    // Add() hands out references into the roster; keep them valid.
    model.StaffInfos.reserve(256);
    subscription = model.OnStaffUpdated.Subscribe([this] { ++updates; });
  }

  // Adds a record whose id is the current PeopleHiredEver. AddNewStaff raises that counter, so the
  // next call gets a fresh id. The reference holds while the roster stays within its reserved 256
  // entries and nobody is removed.
  StaffInfo& Add(StaffType type, int salary, int mood = 100, std::vector<TraitEnum> traits = {}) {
    StaffInfo info;
    info.Type = type;
    info.Id = model.PeopleHiredEver;
    info.Name = "Employee " + std::to_string(info.Id);
    info.Salary = salary;
    // Equal to the salary, so a new record counts as neither raised nor cut today until a test
    // changes one of the two.
    info.SalaryAtStartOfDay = salary;
    info.Mood = mood;
    info.Traits = std::move(traits);
    // One stat is enough here; its maximum of 5 is the starting value for the carry trait test.
    info.Stats = {Stat(StatType::NumberOfDrinksToCarry, 3, 5)};
    model.AddNewStaff(info);
    return model.StaffInfos.back();
  }

  // Members are built in this order and destroyed in reverse. The services exist before the
  // constructor loads the settings, and the subscription ends before the model it listens to.
  testsupport::GameTestServices services;
  StaffModel model;
  engine::Subscription subscription;
  int updates = 0;
};

// ---- Experience and levels ------------------------------------------------------------------------

TEST_F(StaffModelTest, XpNeededFollowsTheTableAndRefusesOtherLevels) {
  // From 50 the steps are 75, 100, 125 and so on, each 25 more than the one before, up to 1350 at
  // level 8. Level 9 breaks the series with a huge value.
  const int expected[] = {50, 125, 225, 350, 500, 675, 875, 1100, 1350, 1000000};
  for (int level = 0; level <= 9; ++level)
    EXPECT_EQ(StaffModel::GetXpNeededForLevelUp(level), expected[level]) << level;
  // A negative level is refused with the same text as one that is too high.
  for (int level : {-1, 10, 42}) {
    try {
      StaffModel::GetXpNeededForLevelUp(level);
      // Reached only if the call did not throw. The try block is used because the exact message is
      // checked as well as the exception type.
      ADD_FAILURE() << level;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Level " + std::to_string(level) + " is too high for level up!");
    }
  }
}

TEST_F(StaffModelTest, ExperienceStopsAtTheThresholdAndDoublesWithTheTrait) {
  struct Case {
    int level, xp, gain;
    std::vector<TraitEnum> traits;
    int expected;
  };
  // The gain is doubled first and the sum is then cut to the threshold of the current level. At
  // level 0, 45 + 2 x 5 = 55 becomes 50; at level 3, 345 + 10 = 355 becomes 350.
  const Case cases[] = {
      {3, 345, 10, {}, 350},                          // the rest is lost
      {0, 10, 5, {}, 15},                             //
      {0, 10, 5, {TraitEnum::DoubleExperience}, 20},  //
      {0, 45, 5, {TraitEnum::DoubleExperience}, 50},  //
      {2, 5, -20, {}, 0},                             // never below 0
  };
  for (const Case& c : cases) {
    StaffInfo& info = Add(StaffType::Bartender, 20, 100, c.traits);
    info.Level = c.level;
    info.Xp = c.xp;
    const int id = info.Id;
    model.UpdateXp(id, c.gain);
    EXPECT_EQ(model.GetStaffInfo(id)->Xp, c.expected) << c.level << " " << c.xp << " " << c.gain;
  }
}

TEST_F(StaffModelTest, NoExperienceAndNoEventAtTheLastLevel) {
  StaffInfo& info = Add(StaffType::Waitress, 20);
  info.Level = StaffModel::MaxStaffLevel;
  info.Xp = 7;
  // Cleared after the setup so that only events from the calls under test are counted.
  updates = 0;
  model.UpdateXp(info.Id, 100);
  EXPECT_EQ(info.Xp, 7);
  EXPECT_EQ(updates, 0);
  // An id without a record changes nothing, but the screens still hear about it.
  model.UpdateXp(999, 5);
  EXPECT_EQ(updates, 1);
}

TEST_F(StaffModelTest, LevelUpSpendsExperienceRewardedLevelUpKeepsIt) {
  StaffInfo& a = Add(StaffType::Chef, 30, 50);
  // Exactly the price of leaving level 0, so LevelUpEmployee leaves 0. The other chef has only 20,
  // which NewLevelUpEmployee neither requires nor takes.
  a.Xp = 50;
  StaffInfo& b = Add(StaffType::Chef, 30, 50);
  b.Xp = 20;
  const int idA = a.Id, idB = b.Id;
  updates = 0;
  model.LevelUpEmployee(idA);
  model.NewLevelUpEmployee(idB);
  for (int id : {idA, idB}) {
    const StaffInfo& s = *model.GetStaffInfo(id);
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.FreePoints, 1);
    // The raise is 7 coins, and the mood rises by 5 for each of them: 50 + 7 x 5 = 85.
    EXPECT_EQ(s.Salary, 37);
    EXPECT_EQ(s.Mood, 85);  // no cap
  }
  EXPECT_EQ(model.GetStaffInfo(idA)->Xp, 0);
  EXPECT_EQ(model.GetStaffInfo(idB)->Xp, 20);
  EXPECT_EQ(updates, 2);
}

// Tries each trait of each pool as the one already held, so a draw that could repeat it would show
// up for at least some of the employees.
TEST_F(StaffModelTest, ReachingTheLastLevelAddsOneNewTraitThatIsNeverDoubleExperience) {
  for (StaffType type : {StaffType::Waitress, StaffType::Bartender, StaffType::Chef, StaffType::Scientist}) {
    const auto pool = StaffModel::TraitPool(type);
    for (TraitEnum first : pool) {
      StaffInfo& info = Add(type, 10, 100, {first});
      info.Level = 8;
      // 1350, the price of the step from level 8 to level 9.
      info.Xp = StaffModel::GetXpNeededForLevelUp(8);
      const int id = info.Id;
      model.LevelUpEmployee(id);
      const StaffInfo& s = *model.GetStaffInfo(id);
      ASSERT_EQ(s.Level, 9);
      // Stops before Traits[1] is read if no second trait was added.
      ASSERT_EQ(s.Traits.size(), 2u);
      EXPECT_NE(s.Traits[1], TraitEnum::DoubleExperience);
      EXPECT_NE(s.Traits[1], first);
      EXPECT_NE(s.Traits[1], TraitEnum::None);
      // A tenth level does not exist: the record stays as it is.
      model.LevelUpEmployee(id);
      EXPECT_EQ(model.GetStaffInfo(id)->Level, 9);
      EXPECT_EQ(model.GetStaffInfo(id)->Traits.size(), 2u);
    }
  }
}

TEST_F(StaffModelTest, ACarryTraitAtTheLastLevelRaisesTheDrinksMaximum) {
  // Without a tavern the draw is seeded by the employee id: find an employee that gets the trait.
  bool found = false;
  // Each attempt adds an employee with a new id and so gets a new draw. The limit of 200 also
  // stays below the 256 reserved entries, which keeps the references valid.
  for (int attempt = 0; attempt < 200 && !found; ++attempt) {
    StaffInfo& info = Add(StaffType::Waitress, 10, 100, {TraitEnum::TipDrink});
    info.Level = 8;
    const int id = info.Id;
    // This way of levelling up spends no experience, so none is set beforehand.
    model.NewLevelUpEmployee(id);
    const StaffInfo& s = *model.GetStaffInfo(id);
    if (s.Traits.back() == TraitEnum::WaitressCarryMoreDrinks) {
      found = true;
      // The trait adds 3 to the maximum, 5 + 3 = 8. Other traits must leave it at 5, which the
      // else branch checks.
      EXPECT_EQ(s.FindStat(StatType::NumberOfDrinksToCarry)->MaxPoints, 8);
    } else {
      EXPECT_EQ(s.FindStat(StatType::NumberOfDrinksToCarry)->MaxPoints, 5);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(StaffModelTest, RandomTraitsComeFromThePoolAndSkipTheAvoided) {
  // Without these two, Famous is the only trait left for a scientist, so the result must be the
  // same for each seed.
  const std::vector<TraitEnum> avoid{TraitEnum::DoubleExperience, TraitEnum::LowerMoodDrop};
  for (int seed = 0; seed < 300; ++seed) {
    engine::SystemRandom rnd(seed);
    const TraitEnum t = StaffModel::GetRandomTrait(rnd, StaffType::Scientist, &avoid);
    EXPECT_EQ(t, TraitEnum::Famous);
  }
  engine::SystemRandom rnd(1);
  // A guard gets None even with nothing to avoid; a null list means no trait is excluded.
  EXPECT_EQ(StaffModel::GetRandomTrait(rnd, StaffType::Guard, nullptr), TraitEnum::None);
  // Avoiding the whole pool gives None instead of drawing for ever.
  const std::vector<TraitEnum> all(StaffModel::ScientistTraits.begin(), StaffModel::ScientistTraits.end());
  EXPECT_EQ(StaffModel::GetRandomTrait(rnd, StaffType::Scientist, &all), TraitEnum::None);
}

// ---- Salary and mood ------------------------------------------------------------------------------

TEST_F(StaffModelTest, SalaryCutsStopAtZeroAndMoveTheMoodFivePerCoin) {
  struct Case {
    int salary, change, salaryAfter, moodAfter;
  };
  // The mood follows the coins really taken, not those asked for. A cut of 50 from 30 takes 30, so
  // the mood goes from 100 to 100 - 30 x 5 = -50. With a salary of 0 nothing can be taken and the
  // mood stays. A raise of 3 gives 115, because the limit of 100 is not applied here.
  const Case cases[] = {{30, -50, 0, -50}, {30, -10, 20, 50}, {30, 3, 33, 115}, {0, -1, 0, 100}};
  for (const Case& c : cases) {
    StaffInfo& info = Add(StaffType::Bartender, c.salary, 100);
    const int id = info.Id;
    model.ChangeSalary(id, c.change);
    EXPECT_EQ(model.GetStaffInfo(id)->Salary, c.salaryAfter) << c.salary << " " << c.change;
    EXPECT_EQ(model.GetStaffInfo(id)->Mood, c.moodAfter) << c.salary << " " << c.change;
  }
}

TEST_F(StaffModelTest, MoodChangeIsSalaryMinusWhatTheWorkIsWorth) {
  struct Case {
    StaffType type;
    int salary, work;
    std::vector<TraitEnum> traits;
    int diff;
  };
  // The work is turned into coins by the curve of the type and subtracted from the salary: a chef
  // with 20 units is worth 40, so 30 - 40 = -10. LowerMoodDrop takes a fifth off a loss, so -5
  // becomes -4. The 500 units count as 100, which gives 20 - 100 = -80.
  const Case cases[] = {
      {StaffType::Bartender, 30, 20, {}, 10},
      {StaffType::Waitress, 30, 35, {}, -5},
      {StaffType::Waitress, 30, 35, {TraitEnum::LowerMoodDrop}, -4},
      {StaffType::Bartender, 30, 33, {TraitEnum::LowerMoodDrop}, -2},  // -2.4
      {StaffType::Bartender, 0, 25, {TraitEnum::LowerMoodDrop}, -20},
      {StaffType::Bartender, 20, 500, {}, -80},  // work is capped at the second key
      {StaffType::Chef, 30, 20, {}, -10},
      {StaffType::Scientist, 30, 20, {}, -30},
      {StaffType::Guard, 30, 20, {}, 10},  // any other type uses the drinks curve
  };
  for (const Case& c : cases) {
    // CalculateMoodDiff is static, so a bare record is enough and no roster is needed.
    StaffInfo info;
    info.Type = c.type;
    info.Salary = c.salary;
    info.StuffServedToday = c.work;
    info.Traits = c.traits;
    EXPECT_EQ(StaffModel::CalculateMoodDiff(info), c.diff) << static_cast<int>(c.type) << " " << c.work;
  }
}

TEST_F(StaffModelTest, InDangerOfLeavingNeedsALossBiggerThanTheMoodAndNoRaiseToday) {
  struct Case {
    int mood, salary, salaryAtStart, work;
    bool danger;
  };
  // Danger means that the mood plus the day's change falls below 0 while the salary is not above
  // its value at the start of the day. In the first row 4 + (20 - 25) = -1; with a mood of 5 the
  // result is 0, which is still enough to stay.
  const Case cases[] = {
      {4, 20, 20, 25, true},    // loses 5 with 4 left
      {5, 20, 20, 25, false},   // exactly to 0
      {4, 20, 19, 25, false},   // raised today
      {4, 20, 25, 25, true},    // cut today
      {0, 20, 20, 20, false},   // no loss
      {-3, 20, 20, 19, false},  // a gain
  };
  for (const Case& c : cases) {
    StaffInfo& info = Add(StaffType::Bartender, c.salary, c.mood);
    info.SalaryAtStartOfDay = c.salaryAtStart;
    info.StuffServedToday = c.work;
    EXPECT_EQ(model.IsStaffInDangerOfLeaving(info.Id), c.danger)
        << c.mood << " " << c.salary << " " << c.work;
  }
  // The records of the loop are still in the roster, and two of them are in danger. An unknown id
  // gives false instead of an error.
  EXPECT_TRUE(model.IsAnyStaffInDangerOfLeaving());
  EXPECT_FALSE(model.IsStaffInDangerOfLeaving(12345));
}

// Covers the four outcomes of a day in one roster: a capped gain, two departures and an unhappy
// employee kept by a raise.
TEST_F(StaffModelTest, NewDayMakesTheUnhappyQuitOnceAndCapsTheMoodOfTheOthers) {
  StaffInfo& happy = Add(StaffType::Bartender, 50, 90);
  happy.StuffServedToday = 10;  // +40, capped at 100
  StaffInfo& sad1 = Add(StaffType::Bartender, 10, 3);
  sad1.StuffServedToday = 30;  // -20
  StaffInfo& raised = Add(StaffType::Bartender, 10, 3);
  raised.StuffServedToday = 30;
  raised.SalaryAtStartOfDay = 5;  // got a raise today: stays, mood goes below 0
  // A salary of 0 against work worth 2 takes the mood from 1 to -1, so this waitress leaves too.
  StaffInfo& sad2 = Add(StaffType::Waitress, 0, 1);
  sad2.StuffServedToday = 2;
  // The ids are copied because StartNewDay removes records and moves the later ones forward, after
  // which these references no longer name the same people.
  const int happyId = happy.Id, raisedId = raised.Id;
  model.WaitressesHiredToday = {0, 2};
  model.ChefsHiredToday = {1};

  std::vector<int> left;
  auto leaving = model.OnStaffLeft.Subscribe([&](int n) { left.push_back(n); });
  updates = 0;
  model.StartNewDay();

  ASSERT_EQ(model.StaffInfos.size(), 2u);
  EXPECT_EQ(model.StaffInfos[0].Id, happyId);
  EXPECT_EQ(model.StaffInfos[1].Id, raisedId);
  EXPECT_EQ(model.GetStaffInfo(happyId)->Mood, 100);
  // 3 + (10 - 30) = -17. Only the upper end of the mood is limited, so it stays negative.
  EXPECT_EQ(model.GetStaffInfo(raisedId)->Mood, -17);
  EXPECT_EQ(model.GetStaffInfo(happyId)->StuffServedToday, 0);
  // The new day starts from the present salary, so yesterday's raise no longer protects this
  // employee.
  EXPECT_EQ(model.GetStaffInfo(raisedId)->SalaryAtStartOfDay, 10);
  // One event carries the number of people who left, rather than one event for each. The update
  // event is also sent once for the whole day.
  EXPECT_EQ(left, std::vector<int>{2});
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(model.WaitressesHiredToday.empty());
  EXPECT_TRUE(model.ChefsHiredToday.empty());
}

TEST_F(StaffModelTest, FirstSalaryIsReducedByTheShareOfTheWeekBeforeHiring) {
  struct Case {
    float hiredAt;
    int salary, firstPay;
  };
  // (1 - t / 2940) x salary, halves to even.
  const Case cases[] = {{1000, 100, 66}, {0, 37, 37}, {1470, 21, 10}, {1470, 23, 12}, {2940, 50, 0}};
  int expectedTotal = 0;
  for (const Case& c : cases) {
    StaffInfo& info = Add(StaffType::Chef, c.salary);
    info.TimeOfWeekPassedBeforeEmployment = c.hiredAt;
    expectedTotal += c.firstPay;
  }
  // The first payday adds up to 66 + 37 + 10 + 12 + 0 = 125. It also clears the share of each
  // record, so the second one pays the full salaries.
  EXPECT_EQ(model.PaySalaries(), expectedTotal);
  for (const auto& info : model.StaffInfos)
    EXPECT_EQ(info.TimeOfWeekPassedBeforeEmployment, 0.0f);
  EXPECT_EQ(model.PaySalaries(), 100 + 37 + 21 + 23 + 50);
}

// ---- Hiring -----------------------------------------------------------------------------------------

class FakeDocks : public StaffDockSearch {
 public:
  // Each pair is a prop id and a dock index. The value -1 means that no dock of this kind is free,
  // which is the default for all three.
  std::pair<int, int> bar{-1, -1}, counter{-1, -1}, desk{-1, -1};
  // Keeps the order of the calls, so a test can also prove that a kind of dock was not asked for.
  std::vector<std::string> asked;
  std::pair<int, int> GetFirstEmptyAccessibleBar(StaffType) override {
    asked.push_back("bar");
    return bar;
  }
  std::pair<int, int> GetFirstEmptyAccessibleKitchenCounter(StaffType) override {
    asked.push_back("counter");
    return counter;
  }
  std::pair<int, int> GetFirstEmptyAccessibleResearchDesk(StaffType) override {
    asked.push_back("desk");
    return desk;
  }
};

TEST_F(StaffModelTest, HiringTakesTheFirstFreeDockOfTheType) {
  struct Case {
    StaffType type;
    std::pair<int, int> bar, counter, desk;
    bool hired;
    std::pair<int, int> dock;
    std::vector<std::string> asked;
    std::string failure;
  };
  // A waitress tries the bars first and the kitchen counters only when no bar is free. The other
  // types ask for a single kind: the bartender is refused although a counter is free. The failure
  // key names what was searched in vain.
  const Case cases[] = {
      {StaffType::Waitress, {4, 1}, {9, 0}, {-1, -1}, true, {4, 1}, {"bar"}, ""},
      {StaffType::Waitress, {-1, -1}, {9, 2}, {-1, -1}, true, {9, 2}, {"bar", "counter"}, ""},
      {StaffType::Waitress,
       {-1, -1},
       {-1, -1},
       {3, 0},
       false,
       {},
       {"bar", "counter"},
       "messagePopup_noAccessibleBarAndKitchenCounter"},
      {StaffType::Bartender, {-1, -1}, {9, 0}, {3, 0}, false, {}, {"bar"}, "messagePopup_noAccessibleBar"},
      {StaffType::Chef,
       {4, 0},
       {-1, -1},
       {3, 0},
       false,
       {},
       {"counter"},
       "messagePopup_noAccessibleKitchenCounter"},
      {StaffType::Scientist,
       {4, 0},
       {9, 0},
       {-1, -1},
       false,
       {},
       {"desk"},
       "messagePopup_noAccessibleResearchDesk"},
      {StaffType::Scientist, {-1, -1}, {-1, -1}, {12, 0}, true, {12, 0}, {"desk"}, ""},
  };
  for (const Case& c : cases) {
    // A new roster for each row, so the counters and the lists of today's hires start empty.
    StaffModel roster;
    FakeDocks docks;
    docks.bar = c.bar;
    docks.counter = c.counter;
    docks.desk = c.desk;
    std::string failure;
    // The key arrives as a view, so it is copied into a string that outlives the call.
    auto sub = roster.OnHireFailed.Subscribe([&](std::string_view key) { failure = std::string(key); });
    StaffInfo candidate;
    candidate.Type = c.type;
    EXPECT_EQ(roster.HirePerson(candidate, 1, docks), c.hired);
    EXPECT_EQ(docks.asked, c.asked);
    EXPECT_EQ(failure, c.failure);
    if (c.hired) {
      ASSERT_EQ(roster.StaffInfos.size(), 1u);
      EXPECT_EQ(roster.StaffInfos[0].DockPropId, c.dock.first);
      EXPECT_EQ(roster.StaffInfos[0].DockIndex, c.dock.second);
      EXPECT_EQ(roster.PeopleHiredEver, 1);
      // The slot number 1 passed to HirePerson is what the list of the type stores. A refused hire
      // leaves the roster, the counter and this list untouched.
      EXPECT_EQ(*roster.HiredTodayList(c.type), std::vector<int>{1});
    } else {
      EXPECT_TRUE(roster.StaffInfos.empty());
      EXPECT_EQ(roster.PeopleHiredEver, 0);
      EXPECT_TRUE(roster.HiredTodayList(c.type)->empty());
    }
  }
}

TEST_F(StaffModelTest, AHireFromTheQuestTrackDimsNoSlot) {
  FakeDocks docks;
  docks.bar = {4, 0};
  StaffInfo candidate;
  candidate.Type = StaffType::Bartender;
  updates = 0;
  // The slot -1 adds nothing to today's list, but the hire itself succeeds and is announced once.
  ASSERT_TRUE(model.HirePerson(candidate, -1, docks));
  EXPECT_TRUE(model.BartendersHiredToday.empty());
  EXPECT_EQ(updates, 1);
}

// ---- Queries --------------------------------------------------------------------------------------

TEST_F(StaffModelTest, CountsByTypeFloorAndDock) {
  Add(StaffType::Chef, 10).FloorToServe = FloorToServeEnum::First;
  // This chef must not be counted again under the single floors. Each of the queries for 0, 1 and
  // -1 below finds exactly one of the three chefs.
  Add(StaffType::Chef, 10).FloorToServe = FloorToServeEnum::AllFloors;
  Add(StaffType::Chef, 10).FloorToServe = FloorToServeEnum::Second;
  Add(StaffType::Waitress, 10, 100, {TraitEnum::Famous}).DockPropId = 7;
  Add(StaffType::Waitress, 10, 100, {TraitEnum::Famous}).DockPropId = 8;

  // The number is a minimum: three chefs satisfy 3 but not 4.
  EXPECT_TRUE(model.IsStaffHired(StaffType::Chef, 3));
  EXPECT_FALSE(model.IsStaffHired(StaffType::Chef, 4));
  EXPECT_FALSE(model.IsStaffHired(StaffType::Bartender, 1));
  EXPECT_EQ(model.NumberOfStaffHiredServingFloor(StaffType::Chef, 0), 1);
  EXPECT_EQ(model.NumberOfStaffHiredServingFloor(StaffType::Chef, 1), 1);
  EXPECT_EQ(model.NumberOfStaffHiredServingFloor(StaffType::Chef, -1), 1);
  EXPECT_EQ(model.NumberOfStaffHiredServingFloor(StaffType::Chef, 5), 0);
  EXPECT_EQ(model.NumberOfStaffAtProp(StaffType::Waitress, 7), 1);
  EXPECT_EQ(model.NumberOfStaffAtProp(StaffType::Chef, 7), 0);
  // Two employees have the Famous trait, and each adds 1 to the bonus.
  EXPECT_FLOAT_EQ(model.GetPeoplePerMinuteBonusFromStaff(), 2.0f);
  EXPECT_TRUE(model.HasTrait(model.StaffInfos[3].Id, TraitEnum::Famous));
  EXPECT_FALSE(model.HasTrait(999, TraitEnum::Famous));

  GuardInfo guard;
  guard.Salary = 100;
  model.AddNewStaff(guard);
  model.AddNewStaff(guard);
  // The guard's 100 enters the total once although the record was added twice. PeopleHiredEver
  // counts both calls, 5 + 2 = 7.
  EXPECT_EQ(model.TotalSalaries(), 5 * 10 + 100);
  EXPECT_EQ(model.PeopleHiredEver, 7);
}

TEST_F(StaffModelTest, ResponsibilityLookupNamesWhatIsMissing) {
  StaffInfo waitress;
  waitress.Type = StaffType::Waitress;
  // Food is listed twice on purpose. The lookup must return the first entry, Medium, and the later
  // change must touch only that one and leave High as it is.
  waitress.ResponsibilitiesNew = {{ResponsibilityEnum::Drinks, ResponsibilityPriority::Low},
                                  {ResponsibilityEnum::Food, ResponsibilityPriority::Medium},
                                  {ResponsibilityEnum::Food, ResponsibilityPriority::High}};
  EXPECT_EQ(StaffModel::GetResponsibilityPriority(waitress, ResponsibilityEnum::Food),
            ResponsibilityPriority::Medium);
  try {
    StaffModel::GetResponsibilityPriority(waitress, ResponsibilityEnum::CleanRoom);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Staff type Waitress doesn't have responsibility CleanRoom");
  }
  model.AddNewStaff(waitress);
  updates = 0;
  model.ChangeResponsibilityPriority(waitress.Id, ResponsibilityEnum::Food, ResponsibilityPriority::Low);
  EXPECT_EQ(model.StaffInfos[0].ResponsibilitiesNew[1].Priority, ResponsibilityPriority::Low);
  EXPECT_EQ(model.StaffInfos[0].ResponsibilitiesNew[2].Priority, ResponsibilityPriority::High);
  // A changed priority sends no update event, so listeners to OnStaffUpdated do not hear of it.
  EXPECT_EQ(updates, 0);
}

TEST_F(StaffModelTest, TheTraitsTextListsTheTraitsThatHaveALine) {
  EXPECT_EQ(StaffModel::GetTraitsString({}), LocalizationModel::GetText("staffTrait_noTraits"));
  // Loyal has no line of its own and is left out, so three traits give two lines below the
  // heading.
  EXPECT_EQ(StaffModel::GetTraitsString({TraitEnum::TipDrink, TraitEnum::Loyal, TraitEnum::Famous}),
            "<color=#FFFFFF>Traits:</color>\n"
            "-Gets 1<sprite index=0> tip for every drink served\n"
            "-Attracts +7<sprite index=4> more customers every day\n");
  // Every trait of a pool has its line.
  for (StaffType type : {StaffType::Waitress, StaffType::Bartender, StaffType::Chef, StaffType::Scientist}) {
    for (TraitEnum trait : StaffModel::TraitPool(type)) {
      const std::string text = StaffModel::GetTraitsString({trait});
      // One line break ends the heading and one ends the trait's line. A trait without text would
      // give fewer.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << static_cast<int>(trait);
      // A brace left in the text would mean that a placeholder was not filled in.
      EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
  }
}

// ---- Loading ------------------------------------------------------------------------------------

TEST_F(StaffModelTest, ANewGameStartsWithAnEmptyRoster) {
  Add(StaffType::Chef, 10);
  model.GuardInfos.emplace_back();
  // Init(true) must also clear a roster that was already in use, including the guards and the hire
  // counter.
  model.Init(true);
  EXPECT_TRUE(model.StaffInfos.empty());
  EXPECT_TRUE(model.GuardInfos.empty());
  EXPECT_EQ(model.PeopleHiredEver, 0);
}

TEST_F(StaffModelTest, RecordsSavedBeforeStatsGetAFullStatListAndKeepTheRest) {
  // Neither record has a Stats entry, which is what makes Init build the list. The values that are
  // present must come through unchanged, apart from the free points.
  const std::string save = R"({"StaffInfos":[
    {"Type":1,"Id":3,"Name":"Ada","Salary":40,"Level":4,"Xp":12,"Mood":70,"DockPropId":4,"DockIndex":1,
     "Traits":[2],"FreePoints":3},
    {"Type":4,"Id":5,"Name":"Isaac","Salary":50,"Level":9,"Xp":0,"Mood":90,"Traits":[12],"FreePoints":1}],
    "PeopleHiredEver":6})";
  StaffModel loaded = engine::FromJson<StaffModel>(save);
  loaded.Init(false);
  ASSERT_EQ(loaded.StaffInfos.size(), 2u);
  const StaffInfo& ada = loaded.StaffInfos[0];
  EXPECT_EQ(ada.Name, "Ada");
  EXPECT_EQ(ada.Level, 4);
  EXPECT_EQ(ada.Xp, 12);
  EXPECT_EQ(ada.Salary, 40);
  EXPECT_EQ(ada.Mood, 70);
  EXPECT_EQ(ada.DockPropId, 4);
  EXPECT_EQ(ada.Traits, std::vector<TraitEnum>{TraitEnum::TipFood});
  // The 3 free points of the save end at 0; the rebuilt stats are checked by their sum and by
  // their maximums below.
  EXPECT_EQ(ada.FreePoints, 0);
  ASSERT_EQ(ada.Stats.size(), 5u);
  EXPECT_EQ(ada.ResponsibilitiesNew.size(), 4u);
  int points = 0;
  for (const Stat& s : ada.Stats) {
    points += s.Points;
    EXPECT_LE(s.Points, s.MaxPoints);
  }
  EXPECT_EQ(points, 5 + 6 + 4);
  const StaffInfo& isaac = loaded.StaffInfos[1];
  ASSERT_EQ(isaac.Stats.size(), 2u);
  EXPECT_EQ(isaac.Stats[0].Points + isaac.Stats[1].Points, 14);  // level 9 fills both stats
  EXPECT_TRUE(isaac.ResponsibilitiesNew.empty());
}

TEST_F(StaffModelTest, OutOfRangeValuesFromASaveAreCorrectedWithOneError) {
  // Mixes values that are too high, too low and unknown. Numbers move to the nearest end of their
  // range, so level 42 becomes 9 and -5 experience becomes 0. The unknown trait 77 is dropped
  // while 6 stays, and the record with the unknown type 9 is removed completely.
  const std::string save = R"({"StaffInfos":[
    {"Type":0,"Id":1,"Name":"Bert","Salary":20,"Level":42,"Xp":-5,"BodyId":17,"MaterialId":-4,
     "PortraitSpriteId":99,"TimeOfWeekPassedBeforeEmployment":99999,"FloorToServe":12,"Traits":[6,77]},
    {"Type":9,"Id":2,"Name":"Nobody"}],
    "GuardInfos":[{"Type":3,"Id":4,"Level":-3,"Helmet":7,"BodyArmor":-1,"Weapon":2,
      "IsHelmetBought":[true,true],"IsBodyArmorBought":[false,false,true,true,true,true],
      "IsWeaponBought":[true,false,false,false]}],
    "WaitressesHiredToday":[0,4,-1,3]})";
  StaffModel loaded = engine::FromJson<StaffModel>(save);
  // Capturing starts after the parsing, so only messages from Init are counted. All corrections
  // together must give a single error.
  engine::LogCapture log;
  loaded.Init(false);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);

  ASSERT_EQ(loaded.StaffInfos.size(), 1u);
  const StaffInfo& bert = loaded.StaffInfos[0];
  EXPECT_EQ(bert.Level, 9);
  EXPECT_EQ(bert.Xp, 0);
  // The highest valid index is the size of the list minus one, taken from the settings so that the
  // test follows their content.
  EXPECT_EQ(bert.BodyId, static_cast<int>(StaffSettings::I()->BartenderBodies.size()) - 1);
  EXPECT_EQ(bert.MaterialId, 0);
  EXPECT_EQ(bert.PortraitSpriteId, static_cast<int>(StaffSettings::I()->BodyMaterials.size()) - 1);
  EXPECT_EQ(bert.TimeOfWeekPassedBeforeEmployment, 2940.0f);
  EXPECT_EQ(bert.FloorToServe, FloorToServeEnum::AllFloors);
  EXPECT_EQ(bert.Traits, std::vector<TraitEnum>{TraitEnum::BartenderCarryMoreDrinks});
  EXPECT_EQ(bert.Stats.size(), 4u);
  const GuardInfo& guard = loaded.GuardInfos[0];
  EXPECT_EQ(guard.Level, 0);
  EXPECT_EQ(guard.Helmet, 3);
  EXPECT_EQ(guard.BodyArmor, 0);
  EXPECT_EQ(guard.Weapon, 2);
  // Four owned flags each; the bare level and the worn one are owned.
  EXPECT_EQ(guard.IsHelmetBought, (std::vector<bool>{true, true, false, true}));
  // Six flags are cut to the first four, and level 0, which is both bare and worn here, becomes
  // owned.
  EXPECT_EQ(guard.IsBodyArmorBought, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(guard.IsWeaponBought, (std::vector<bool>{true, false, true, false}));
  // Slots run from 0 to 3, so 4 and -1 are dropped and the others keep their order.
  EXPECT_EQ(loaded.WaitressesHiredToday, (std::vector<int>{0, 3}));
}

TEST_F(StaffModelTest, TheSavedRosterKeepsItsKeyOrder) {
  Add(StaffType::Bartender, 20);
  model.BartendersHiredToday = {2};
  const std::string json = engine::ToJson(model);
  const char* keys[] = {"\"StaffInfos\"",      "\"PeopleHiredEver\"",      "\"LastSeenMaxStaffNumber\"",
                        "\"GuardInfos\"",      "\"WaitressesHiredToday\"", "\"BartendersHiredToday\"",
                        "\"ChefsHiredToday\"", "\"ScientistsHiredToday\""};
  // Each search starts where the last key was found, so a key that stands earlier than its place
  // in the list is not found and the test fails.
  std::size_t at = 0;
  for (const char* key : keys) {
    const std::size_t found = json.find(key, at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
  StaffModel back = engine::FromJson<StaffModel>(json);
  // Comparing the text after a round trip covers the values as well as the order of the keys.
  EXPECT_EQ(engine::ToJson(back), json);
}

}  // namespace
