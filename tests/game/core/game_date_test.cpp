// The run's shared flags object: one per run, the unlock preferences cleared at its creation.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/io/Prefs.h"
#include "game/core/GameDate.h"
#include "game/core/TechTreeModel.h"
#include "tests/game/core/CoreFixture.h"

namespace {

// Supplies a runtime of its own, since GameDate is a component and needs an object to sit on, and
// publishes it through the services for as long as the test lasts.
class GameDateTest : public CoreTest {
 protected:
  GameDateTest() { services.services().runtime = &runtime; }
  ~GameDateTest() override {
    // Shuts down while the services still point to the runtime, then clears the pointer. The
    // runtime is a member of this class and dies before the services in the base class, which
    // would otherwise be left with a dangling pointer.
    runtime.Shutdown();
    services.services().runtime = nullptr;
  }
  // The returned pointer is of use for the first GameDate only; a later one removes itself while
  // being added.
  GameDate* Create() { return &runtime.CreateObject("GameDate").AddComponent<GameDate>(); }
  std::map<std::string, int> Unlocks() {
    std::map<std::string, int> values;
    // The default of -1 tells a key that was never stored from one stored as 0, a difference the
    // clearing cases depend on.
    for (const char* key : GameDate::kUnlockPreferences)
      values[key] = services.prefs().GetInt(key, -1);
    return values;
  }

  engine::Runtime runtime;
};

struct ClearCase {
  // Becomes part of the test's name, so it may contain letters, digits and underscores but no
  // spaces.
  const char* name;
  std::map<std::string, int> before;  // absent keys stay absent
  // Lists all seven keys, since the two maps are compared as a whole.
  std::map<std::string, int> after;   // -1: absent
};

class GameDateClearing : public GameDateTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(GameDateClearing, TheUnlocksAreClearedOnlyWhenTheFirstWasStored) {
  for (const auto& [key, value] : GetParam().before)
    services.prefs().SetInt(key, value);
  // Adding the component is enough to trigger the clearing; no frame has to be run.
  Create();
  EXPECT_EQ(Unlocks(), GetParam().after);
}

// Hire1 decides by being present, not by its value: 7 works as well as 1, and all seven keys are
// then written, even those that were absent. Without Hire1, LockQuick and HireTime2 keep their
// values.
INSTANTIATE_TEST_SUITE_P(Starts, GameDateClearing,
                         testing::Values(ClearCase{"AllStored",
                                                   {{"Hire1", 1},
                                                    {"HireTime1", 3},
                                                    {"Hire2", 1},
                                                    {"HireTime2", 2},
                                                    {"Hire3", 0},
                                                    {"HireTime3", 1},
                                                    {"LockQuick", 1}},
                                                   {{"Hire1", 0},
                                                    {"HireTime1", 0},
                                                    {"Hire2", 0},
                                                    {"HireTime2", 0},
                                                    {"Hire3", 0},
                                                    {"HireTime3", 0},
                                                    {"LockQuick", 0}}},
                                         ClearCase{"OnlyTheFirstStoredWritesAllSeven",
                                                   {{"Hire1", 7}},
                                                   {{"Hire1", 0},
                                                    {"HireTime1", 0},
                                                    {"Hire2", 0},
                                                    {"HireTime2", 0},
                                                    {"Hire3", 0},
                                                    {"HireTime3", 0},
                                                    {"LockQuick", 0}}},
                                         ClearCase{"WithoutTheFirstNothingIsTouched",
                                                   {{"LockQuick", 1}, {"HireTime2", 2}},
                                                   {{"Hire1", -1},
                                                    {"HireTime1", -1},
                                                    {"Hire2", -1},
                                                    {"HireTime2", 2},
                                                    {"Hire3", -1},
                                                    {"HireTime3", -1},
                                                    {"LockQuick", 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameDateTest, TheFirstReadsTheBaseTreeAndASecondRemovesItselfAfterClearingAgain) {
  // The list of techs is static and may still be filled by an earlier test, so it is emptied to
  // make sure that what appears in it was read by this GameDate.
  TechTreeModel::SetAllTechs({});
  GameDate* first = Create();
  ASSERT_EQ(GameDate::instance(), first);
  const auto base = GameDate::ReadAllTechs(AllSavableModels::TavernType::Base);
  ASSERT_FALSE(base.empty());
  ASSERT_EQ(TechTreeModel::allTechs.size(), base.size());
  EXPECT_EQ(TechTreeModel::allTechs.front().Id, base.front().Id);

  // Emptied again so that a second reading of the tree would be noticed at the end.
  TechTreeModel::SetAllTechs({});
  // Hire1 has to be stored here, because otherwise the clearing would be skipped and LockQuick
  // would remain 1.
  services.prefs().SetInt("Hire1", 1);
  services.prefs().SetInt("LockQuick", 1);
  // Keeps the object instead of calling Create, whose component pointer would be invalid once the
  // newcomer has removed itself.
  engine::Object& again = runtime.CreateObject("GameDate");
  again.AddComponent<GameDate>();
  EXPECT_EQ(again.GetComponent<GameDate>(), nullptr) << "the newcomer removed itself";
  EXPECT_NE(runtime.Find("GameDate"), nullptr);
  EXPECT_EQ(GameDate::instance(), first);
  EXPECT_EQ(services.prefs().GetInt("LockQuick", -1), 0);
  EXPECT_TRUE(TechTreeModel::allTechs.empty()) << "no second tree read";
}

TEST(QualityLevelSettings, TheLevelStaysLowForTheWholeRun) {
  QualityLevelSettings::CheckAutoQualitySettings();
  // Asks for the highest level on purpose: the request must have no effect.
  QualityLevelSettings::ApplyQualitySettings(QualityLevelSettings::LevelUltimateInt);
  EXPECT_TRUE(QualityLevelSettings::IsLowLevel());
  EXPECT_FALSE(QualityLevelSettings::IsNotLowLevel());
  EXPECT_FALSE(QualityLevelSettings::IsUltimateLevel());
  EXPECT_EQ(QualityLevelSettings::level, QualityLevelSettings::Level::Low);
}

}  // namespace
