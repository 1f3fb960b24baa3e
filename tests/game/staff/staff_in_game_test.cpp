/*
 * Checks hiring, payday and level-up on the game's models alone, without a scene. The fixture
 * starts a new game and hires through a stub that offers a bar place; a test then sets the money,
 * starts a new day and compares the balance with the day's booked items. The money must be set
 * before StartNewDay, because that call pays the salaries.
 */
#include <gtest/gtest.h>

#include "game/core/AllSavableModels.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "tests/support/GameTestServices.h"

namespace {

// Keeps no count, so each hire gets place 0 at prop 4, however many came before. The pair of -1
// stands for no place.
class OneDock : public StaffDockSearch {
 public:
  std::pair<int, int> GetFirstEmptyAccessibleBar(StaffType) override { return {4, 0}; }
  std::pair<int, int> GetFirstEmptyAccessibleKitchenCounter(StaffType) override { return {-1, -1}; }
  std::pair<int, int> GetFirstEmptyAccessibleResearchDesk(StaffType) override { return {-1, -1}; }
};

class StaffInGameTest : public ::testing::Test {
 protected:
  StaffInGameTest() : root(AllSavableModels::NewGame(false)) {}

  StaffModel& staff() { return *root.StaffModel(); }
  TavernModel& tavern() { return *root.TavernModel(); }
  // Adds up today's items of one kind; expenses count as negative, so 66 and 100 in salaries give
  // -166.
  int BookedToday(SummaryItem reason) {
    int sum = 0;
    for (const auto& item : root.StatsModel()->Today().FinancialItems) {
      if (item.ItemType == reason) sum += item.Value;
    }
    return sum;
  }
  // Hires today's first bartender candidate at the given moment of the week.
  int Hire(float secondOfWeek) {
    // Each call takes the first candidate of the day's list and fixes the salary at 100, so the
    // expected sums don't depend on what was generated.
    StaffInfo candidate = StaffUtil::GenerateDayCandidates(StaffType::Bartender)[0];
    candidate.Salary = 100;
    candidate.TimeOfWeekPassedBeforeEmployment = secondOfWeek;
    OneDock docks;
    EXPECT_TRUE(staff().HirePerson(candidate, 0, docks));
    return candidate.Id;
  }

  // Declared before root because members are built in this order: the services must exist when
  // NewGame runs.
  testsupport::GameTestServices services;
  AllSavableModels& root;
};

TEST_F(StaffInGameTest, HiresCarryTheNextIdAndTheDayStartPaysThemProrated) {
  ASSERT_EQ(StaffModel::I(), &staff());
  const int first = Hire(1000);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(Hire(0), 1);
  // One slot index is noted for each hire, repeats included; the model does not refuse a slot used
  // twice.
  EXPECT_EQ(staff().BartendersHiredToday, (std::vector<int>{0, 0}));

  tavern().money = 1000;
  root.TimeModel->StartNewDay();
  // (1 - 1000/2940) x 100 = 65.99 -> 66, and a full 100 for the one hired at the week's start.
  EXPECT_EQ(tavern().GetMoney(), 1000 - 66 - 100);
  EXPECT_EQ(BookedToday(SummaryItem::Salaries), -166);
  EXPECT_TRUE(staff().BartendersHiredToday.empty());

  root.TimeModel->StartNewDay();
  EXPECT_EQ(tavern().GetMoney(), 1000 - 166 - 200);
  // The share for a late hire applies once: the second payday takes 100 for each of the two.
  EXPECT_EQ(BookedToday(SummaryItem::Salaries), -200);
}

TEST_F(StaffInGameTest, NoSalariesOnADayThatStartsWithoutMoneyAndTheOffsetWaits) {
  Hire(1000);
  tavern().money = 0;
  root.TimeModel->StartNewDay();
  EXPECT_EQ(tavern().GetMoney(), 0);
  EXPECT_EQ(BookedToday(SummaryItem::Salaries), 0);
  // The skipped payday leaves the offset at 1000, so the next paid one is still reduced to 66 and
  // then clears it.
  EXPECT_EQ(staff().StaffInfos[0].TimeOfWeekPassedBeforeEmployment, 1000.0f);

  tavern().money = 500;
  root.TimeModel->StartNewDay();
  EXPECT_EQ(tavern().GetMoney(), 500 - 66);
  EXPECT_EQ(staff().StaffInfos[0].TimeOfWeekPassedBeforeEmployment, 0.0f);
}

TEST_F(StaffInGameTest, SandboxGamesPayAndBookWhateverTheMoney) {
  AllSavableModels& sandbox = AllSavableModels::NewGame(true);
  StaffInfo candidate = StaffUtil::GenerateDayCandidates(StaffType::Bartender)[0];
  candidate.Salary = 40;
  OneDock docks;
  ASSERT_TRUE(sandbox.StaffModel()->HirePerson(candidate, -1, docks));
  sandbox.TavernModel()->money = 0;
  sandbox.TimeModel->StartNewDay();
  // With money at 0 a normal game books no salary; here the balance reads 100000 and the 40 is
  // booked.
  EXPECT_EQ(sandbox.TavernModel()->GetMoney(), 100000);
  int booked = 0;
  for (const auto& item : sandbox.StatsModel()->Today().FinancialItems) {
    if (item.ItemType == SummaryItem::Salaries) booked += item.Value;
  }
  EXPECT_EQ(booked, -40);
}

TEST_F(StaffInGameTest, TheLastLevelTraitIsDrawnFromTheTavernsGenerator) {
  const int id = Hire(0);
  StaffInfo& info = *staff().GetStaffInfo(id);
  info.Level = 8;
  info.Traits = {TraitEnum::Famous};
  const StaffInfo before = info;
  tavern().RandomGenerator() = engine::SystemRandom(31);
  staff().NewLevelUpEmployee(id);
  const TraitEnum drawn = staff().GetStaffInfo(id)->Traits.back();

  // The same draw again from the same state of the generator.
  *staff().GetStaffInfo(id) = before;
  tavern().RandomGenerator() = engine::SystemRandom(31);
  staff().NewLevelUpEmployee(id);
  EXPECT_EQ(staff().GetStaffInfo(id)->Traits.back(), drawn);
  engine::SystemRandom same(31);
  // The draw leaves out DoubleExperience and the trait already held. Seed 31 must give the same
  // trait here as in the level-up.
  const std::vector<TraitEnum> avoid{TraitEnum::DoubleExperience, TraitEnum::Famous};
  EXPECT_EQ(StaffModel::GetRandomTrait(same, StaffType::Bartender, &avoid), drawn);
}

}  // namespace
