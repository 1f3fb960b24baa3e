// The thief night drawn through OpenGL (Xvfb with Mesa under scripts/test): the follow camera on a
// thief with a dagger sneaking in, and the guard in helmet and armour meeting it.
#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/math/AnimationCurve.h"
#include "game/characters/service/BarController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/EnvironmentReferences.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "game/progression/GuardController.h"
#include "game/progression/ThiefController.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/SettleSearches.h"

namespace {

// Plays one thief night in a real window, from the end of a day to the meeting with the guard, and
// saves a picture of the sneaking thief and one of the meeting. The threat curves, the guard, the
// barrel, the spawn point and the date are all set before the new day is started, as the thief
// appears from that state. After that the test only waits, with a limit of frames for each stage,
// so a stage that never comes fails instead of hanging.
class ThiefNightWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold thief night test"); !why.empty())
      GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }

  // The condition is tested before each frame, so one that already holds costs none, and once more
  // at the end, so one met by the last frame still counts. It is called many times and must not
  // change anything.
  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) {
      Frame();
      testsupport::SettleSearches(runtime);
    }
    return done();
  }

  testsupport::TestWindow gl;
};

TEST_F(ThiefNightWindowTest, TheCameraFollowsTheThiefAndTheGuardMeetsIt) {
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(3);
  TavernController* hub = TavernController::tavernController.get();
  ASSERT_NE(hub, nullptr);
  // A medium threat against a guard in full gear: the thief comes with a dagger and loses.
  auto& settings = const_cast<VisualSettings&>(*VisualSettings::I());
  // Two constant curves take chance out of the threat: high is 0 and medium is 1 over the whole
  // range.
  settings.ChanceForHighThreat = engine::AnimationCurve::Constant(0.0f, 1000.0f, 0.0f);
  settings.ChanceForMediumThreat = engine::AnimationCurve::Constant(0.0f, 1000.0f, 1.0f);
  TavernData::GuardInfo guard;
  guard.Type = TavernData::StaffType::Guard;
  guard.BodyId = 77;
  guard.Helmet = 3;
  guard.BodyArmor = 2;
  guard.Weapon = 3;
  guard.IsHelmetBought = guard.IsBodyArmorBought = guard.IsWeaponBought = {true, true, true, true};
  // Replaces the whole list, so this is the only guard who can meet the thief.
  StaffModel::I()->GuardInfos = {guard};
  ASSERT_FALSE(hub->InstantiatedBars.empty());
  const int barId = hub->InstantiatedBars.front()->Id;
  const DrinkType ale[] = {DrinkType::Ale};
  ASSERT_TRUE(DrinksModel::I()->InstallBarrel(barId, 1, ale, 60));
  hub->ActivateBarrels();
  // Software drawing is slow: the thief starts a few steps from where it meets the guard.
  EnvironmentReferences& places = *hub->CurrentEnvironment();
  // The offset of 3 and 1 puts the start about 3.2 units from the meeting place. It must be set
  // before the thief is spawned.
  places.ThiefSpawnPoint->transform().set_position(places.ThiefScarePosition->transform().position() +
                                                   engine::Vec3(-3.0f, 0.0f, -1.0f));
  TimeModel& time = *TimeModel::I();
  // The clock is put into its end-of-day state by hand, which saves playing through a day.
  time.DayTimer = 420.0f;
  time.IsDayEnded = true;
  time.IsWaitingForNewDay = true;
  TavernModel::I()->DateIdWhenThiefAppears = time.CurrentDateId;
  hub->OnStartNewDayClicked();
  ThiefSpawner& spawner = *hub->thiefSpawner;
  ASSERT_TRUE(Until([&] { return spawner.instantiatedThief.get() != nullptr; }, 120));
  // The waits below test the handle before reading through it, so a thief that has gone makes the
  // wait fail.
  engine::Handle<ThiefController> thief(spawner.instantiatedThief.get());
  ASSERT_TRUE(Until([&] { return thief && thief->speedModifier > 0.5f; }, 120));
  Frames(20);
  EXPECT_GT(gl.Picture(runtime, "thief-night.png").width, 0);
  ASSERT_TRUE(Until([&] { return thief && thief->ReadyToBeScared; }, 240));
  Frames(12);
  EXPECT_GT(gl.Picture(runtime, "thief-guard.png").width, 0);
}

}  // namespace
