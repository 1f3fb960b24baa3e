// The thief night in the tavern scene with the real path finding, started by the new-day key on the
// thief date: the outcome rules against a seeded random, a lost night, a defended one, skipping, a bar
// gone at the set-up and the scene leaving mid-night.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Format.h"
#include "engine/math/Random.h"
#include "engine/ui/Text.h"
#include "game/building/StairsController.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/BarController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestTaskData.h"
#include "game/core/QuestsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/EnvironmentReferences.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "game/progression/GuardController.h"
#include "game/progression/NightFigureAnimator.h"
#include "game/progression/ThiefController.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/UiController.h"
#include "tests/game/core/tavern/TavernClickFixture.h"
#include "tests/support/StoreysBuilder.h"

namespace {

using Threat = ThiefSpawner::ThreatLevel;

// ---- The outcome rules -----------------------------------------------------------------------------

struct OutcomeCase {
  const char* name;
  Threat threat;
  bool hasGuard;
  // Given as 0 in the rows without a guard.
  int power;
  // The thieves' share of the draws 0.00 .. 0.99 that they win.
  int winsOutOf100;
};

TEST(ThiefNightOutcome, EachDrawIsWonByTheThievesExactlyBelowTheirShareOfThePowerGap) {
  // The rows with a guard fit a share of (3 - power) / 3 for medium and (27 - power) / 24 for
  // high, held between 0 and 1. High with power 15 gives 12 / 24, so 50 draws. Medium with power 2
  // gives 0.333, so the draws 0.00 to 0.33 win, which makes 34 and not 33.
  const OutcomeCase cases[] = {
      {"no guard, low", Threat::Low, false, 0, 100},
      {"no guard, medium", Threat::Medium, false, 0, 100},
      {"no guard, high", Threat::High, false, 0, 100},
      {"bare guard, low", Threat::Low, true, 0, 0},
      {"bare guard, medium", Threat::Medium, true, 0, 100},
      {"bare guard, high", Threat::High, true, 0, 100},
      {"power 2, medium", Threat::Medium, true, 2, 34},
      {"power 3, medium", Threat::Medium, true, 3, 0},
      {"power 3, high", Threat::High, true, 3, 100},
      {"power 15, high", Threat::High, true, 15, 50},
      {"power 27, high", Threat::High, true, 27, 0},
      {"power 27, low", Threat::Low, true, 27, 0},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TavernModel tavern;
    // The same generator beside it shows which draw each night takes.
    engine::SystemRandom mirror(0);
    std::vector<bool> wonAt(100, false);
    std::vector<bool> seen(100, false);
    // 2000 nights over 100 possible draws give about 20 of each, enough for every draw to come up
    // with this fixed seed; the count after the loop checks it.
    for (int night = 0; night < 2000; ++night) {
      // The mirror has to advance once for each draw the model makes. If one of them drew more
      // often than the other, results would be booked under the wrong draw and the rows with a
      // share of 34 or 50 would fail.
      const int draw = c.threat == Threat::Low ? -1 : mirror.Next(0, 100);
      const bool won = ThiefSpawner::DoThievesWin(tavern, c.threat, c.hasGuard, c.power);
      if (draw < 0) {
        EXPECT_EQ(won, !c.hasGuard) << "a low threat draws nothing";
        continue;
      }
      seen[static_cast<std::size_t>(draw)] = true;
      wonAt[static_cast<std::size_t>(draw)] = won;
    }
    if (c.threat == Threat::Low) continue;
    for (int d = 0; d < 100; ++d) {
      // A draw that never came up has no result to compare; its false in wonAt would otherwise
      // read as a lost night. The count below reports the gap.
      if (!seen[static_cast<std::size_t>(d)]) continue;
      EXPECT_EQ(wonAt[static_cast<std::size_t>(d)], d < c.winsOutOf100) << "draw 0." << d;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 100) << "every draw came up";
  }
}

TEST(ThiefNightOutcome, AHighThreatNeedsTwoStealableBarrelsAndEachRollDrawsInOrder) {
  struct Case {
    const char* name;
    float high, medium;
    int stealable;
    Threat expected;
  };
  // Chances of 0 and 1 make the result independent of the draw. With one barrel a certain high is
  // turned down and the medium chance decides, so the same high chance ends as Low or as Medium.
  const Case cases[] = {
      {"certain high", 1.0f, 0.0f, 2, Threat::High},
      {"high wanted, one barrel", 1.0f, 0.0f, 1, Threat::Low},
      {"high wanted, one barrel, medium certain", 1.0f, 1.0f, 1, Threat::Medium},
      {"medium", 0.0f, 1.0f, 3, Threat::Medium},
      {"neither", 0.0f, 0.0f, 3, Threat::Low},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavernModel tavern;
    EXPECT_EQ(ThiefSpawner::RollThreat(tavern, c.high, c.medium, c.stealable), c.expected);
  }
  // A high roll that fails draws a second time for medium.
  TavernModel tavern;
  // Repeats the first two draws of the new model above, whose generator starts from the same seed.
  engine::SystemRandom mirror(0);
  const float first = static_cast<float>(mirror.Next(0, 100)) / 100.0f;
  const float second = static_cast<float>(mirror.Next(0, 100)) / 100.0f;
  // A roll succeeds only when the draw lies below the chance. A high chance equal to the first
  // draw therefore just fails, and a medium chance 0.005 above the second draw, half a step of
  // 0.01, just succeeds. A different order or number of draws would upset this.
  EXPECT_EQ(ThiefSpawner::RollThreat(tavern, first, second + 0.005f, 2), Threat::Medium);
}

// ---- The night in the scene ------------------------------------------------------------------------

class ThiefNightTest : public clicks::TavernClickTest {
 protected:
  void SetUp() override {
    TavernClickTest::SetUp();
    // The lambda makes a virtual call, so a derived fixture's PrepareTavern runs here, before the
    // scene is built from the model.
    StartClickableTavern([this] { PrepareTavern(); });
    ASSERT_FALSE(tavern->InstantiatedBars.empty()) << "a new game has a bar";
    bar = tavern->InstantiatedBars.front();
    ASSERT_NE(DrinksModel::I()->GetBarInfo(bar->Id), nullptr);
    // Two stealable barrels beside the one a new game starts with.
    const DrinkType ale[] = {DrinkType::Ale};
    // A different drink from the first barrel, so that a message can show which of the two was
    // stolen.
    const DrinkType mead[] = {DrinkType::Mead};
    ASSERT_TRUE(DrinksModel::I()->InstallBarrel(bar->Id, 1, ale, 60));
    ASSERT_TRUE(DrinksModel::I()->InstallBarrel(bar->Id, 2, mead, 60));
    // Called after both barrels are in the model, so that the tavern takes up the new stock.
    tavern->ActivateBarrels();
    // Exactly 2: the barrel a new game starts with does not count as stealable. A high threat
    // needs this number.
    ASSERT_EQ(StealableBarrels(), 2);
    ASSERT_NE(tavern->CurrentEnvironment(), nullptr);
    TavernModel::I()->ChangeMoney(100000, TavernData::SummaryItem::Bonuses);
  }

  // What the new game holds beyond its own room, before the scene starts.
  virtual void PrepareTavern() {}

  // Asks the model afresh on each call, so tests keep the count of before the night in a variable
  // to compare with.
  int StealableBarrels() const { return DrinksModel::I()->GetStealableBarrelsFromBarId(bar->Id); }

  // The business day is over and the thief date has come; the new-day key starts the night.
  void StartNight() {
    TimeModel& time = *TimeModel::I();
    time.DayTimer = 420.0f;
    time.IsDayEnded = true;
    time.IsWaitingForNewDay = true;
    // Making today the thief date is what turns the next new-day key into a thief night.
    TavernModel::I()->DateIdWhenThiefAppears = time.CurrentDateId;
    // Date and day count are noted before the key is pressed; NightOver and the checks for a
    // single new day measure from them.
    date = time.CurrentDateId;
    days = time.DaysPassed;
    // Comes last, since the key has to find the day ended and the thief date set.
    TapKey(engine::KeyCode::Return);
  }

  bool NightOver() const {
    // The date must have moved by exactly one: a night that advanced it twice would not count as
    // over. The other two conditions keep a test from going on while a thief is still about or the
    // finish is still running. Needs StartNight to have set `date`.
    return TimeModel::I()->CurrentDateId == date + 1 && !tavern->IsThiefInTavern() &&
           !spawner().startedFinishSequence;
  }

  ThiefSpawner& spawner() const { return *tavern->thiefSpawner; }
  // Null before the set-up and again after the night. Tests that play on while the thief may
  // vanish keep an engine::Handle instead, which turns null with it.
  ThiefController* Thief() const { return spawner().instantiatedThief.get(); }

  bool UntilSetUp() {
    // Waits for the thief object as well as the flag, because tests dereference Thief() straight
    // afterwards.
    return UntilWalked([&] { return tavern->IsThiefInTavern() && Thief() != nullptr; });
  }

  // Plays until the night is over and its closing fade has shown the message, if any.
  bool UntilOver() {
    // The result is taken before the extra 1.5 seconds, so it tells whether the night ended and
    // not what came later.
    const bool over = UntilWalked([&] { return NightOver(); });
    RunSeconds(1.5);
    return over;
  }

  std::string TopMessage() {
    // With no popup, another kind of popup on top or no label the result is an empty string, so a
    // missing message shows up as a failed comparison and not as a crash.
    auto* popup = PopupOpener::I ? dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
    return popup && popup->messageLabel ? popup->messageLabel->text() : std::string();
  }

  void HireGuard(int helmet, int armour, int weapon) {
    TavernData::GuardInfo guard;
    guard.Type = StaffType::Guard;
    guard.Name = "Wat";
    guard.BodyId = 1234;
    guard.Helmet = helmet;
    guard.BodyArmor = armour;
    guard.Weapon = weapon;
    // Marks all four entries of each kind of gear as bought, so whatever level is passed in counts
    // as owned.
    guard.IsHelmetBought = guard.IsBodyArmorBought = guard.IsWeaponBought = {true, true, true, true};
    // Replaces the whole list, leaving this guard as the only one.
    StaffModel::I()->GuardInfos = {guard};
  }

  static void SetCurves(float high, float medium) {
    // Changes the shared settings object in place, so call it before StartNight, ahead of the
    // threat roll. The flat curves give the same chance wherever they are read between 0 and 1000;
    // with 0 and 1 the threat level is certain.
    auto& settings = const_cast<VisualSettings&>(*VisualSettings::I());
    settings.ChanceForHighThreat = engine::AnimationCurve::Constant(0.0f, 1000.0f, high);
    settings.ChanceForMediumThreat = engine::AnimationCurve::Constant(0.0f, 1000.0f, medium);
  }

  // Belongs to the scene: after another scene load this pointer is stale and the bar has to be
  // fetched from the tavern again.
  BarController* bar = nullptr;
  int date = 0;
  int days = 0;
};

TEST_F(ThiefNightTest, ALostFirstNightTakesTheBarrelOutAndEndsWithTheHintOnTheNextDay) {
  // Both rolls fail, which leaves a low threat.
  SetCurves(0.0f, 0.0f);
  const int barrelsBefore = StealableBarrels();
  StartNight();
  ASSERT_TRUE(UntilSetUp());
  // The handle outlives the thief, so the waits below can test it before each use.
  engine::Handle<ThiefController> thief(Thief());
  EXPECT_EQ(spawner().threatLevel, Threat::Low);
  EXPECT_TRUE(spawner().doThievesWin) << "no guard loses every night";
  EXPECT_FALSE(thief->dagger->activeSelf()) << "a low threat comes without a dagger";
  EXPECT_FALSE(tavern->uiController->GameUi()->activeSelf()) << "the HUD is hidden";
  EXPECT_FALSE(tavern->uiController->SkipButton()->activeSelf()) << "the first night cannot be skipped";
  EXPECT_EQ(TemporaryModel::I()->GameSpeed, 1);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 1.0f);

  ASSERT_TRUE(UntilWalked([&] { return thief && thief->IsCarryingBarrel; })) << "the thief walks to the bar";
  EXPECT_LT(engine::Vector3::Distance(thief->transform().position(), bar->transform().position()), 3.0f);
  // The stock drops from 2 to 1 when the thief picks the barrel up. The same count is checked
  // again after the end, because the closing step must not take a second one.
  EXPECT_EQ(StealableBarrels(), barrelsBefore - 1) << "the barrel leaves the stock at the bar";
  EXPECT_TRUE(thief->barrel->activeSelf());
  ASSERT_TRUE(UntilOver());
  EXPECT_EQ(TimeModel::I()->DaysPassed, days + 1) << "the new day starts once";
  EXPECT_EQ(Thief(), nullptr);
  EXPECT_EQ(StealableBarrels(), barrelsBefore - 1) << "the end takes nothing more";
  EXPECT_EQ(TopMessage(), LocalizationModel::GetText("messagePopup_thievesTutorial"));
  EXPECT_TRUE(TavernModel::I()->HasSeenOneFullThiefSequence);
  // Reads the autosave back in, since the live model alone would not show that the flag was set
  // before saving.
  auto saved = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(saved.root);
  EXPECT_TRUE(saved.root->TavernModel()->HasSeenOneFullThiefSequence) << "the autosave holds the seen night";
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 1.0f);
  EXPECT_TRUE(tavern->uiController->GameUi()->activeSelf());
}

TEST_F(ThiefNightTest, AFullyArmedGuardDefendsAHighThreatAndTheQuestCountsIt) {
  SetCurves(1.0f, 0.0f);
  // Stands for a player who knows the night already: the skip button shows and the closing message
  // tells the outcome instead of the hint.
  TavernModel::I()->HasSeenOneFullThiefSequence = true;
  HireGuard(3, 3, 3);
  ASSERT_GE(StealableBarrels(), 2) << "a high threat needs two stealable barrels";
  QuestsModel::I()->Quests().push_back(
      std::make_unique<QuestTaskDataDefendAgainstThieves>("quest_task_DefendAgainstThieves", 5));
  // The quest object is owned through a unique_ptr, so its address holds even if the list grows.
  QuestTaskData* quest = QuestsModel::I()->Quests().back().get();
  const int barrelsBefore = StealableBarrels();
  StartNight();
  ASSERT_TRUE(UntilSetUp());
  EXPECT_EQ(spawner().threatLevel, Threat::High);
  EXPECT_FALSE(spawner().doThievesWin);
  engine::Handle<ThiefController> thief(Thief());
  engine::Handle<ThiefController> second(spawner().instantiatedThief2.get());
  engine::Handle<GuardController> guard(spawner().instantiatedGuard.get());
  ASSERT_NE(second, nullptr) << "a high threat brings two thieves";
  ASSERT_NE(guard, nullptr);
  // Each thief needs a barrel of its own, or the second theft would find nothing to take.
  EXPECT_NE(second->BarrelToStealId, thief->BarrelToStealId);
  EXPECT_TRUE(thief->dagger->activeSelf());
  EXPECT_TRUE(tavern->uiController->SkipButton()->activeSelf());

  const engine::Vec3 meeting = tavern->CurrentEnvironment()->ThiefScarePosition->transform().position();
  ASSERT_TRUE(UntilWalked([&] { return thief && thief->ReadyToBeScared; })) << "the thief meets the guard";
  EXPECT_LT(engine::Vector3::Distance(thief->transform().position(), meeting), 1.0f);
  // One more frame lets the guard's animator take up the pose that the meeting calls for.
  Frame();
  auto* guardAnimator = guard->object().GetComponent<NightFigureAnimator>();
  EXPECT_EQ(guardAnimator->pose(), engine::FigurePose::SwordAttack);
  const engine::Vec3 run = tavern->CurrentEnvironment()->ThiefRunTargetPosition->transform().position();
  // Measured before the run, so that the distance covered in one second of running can be
  // compared: it must come to more than 4.
  const float fromMeeting = engine::Vector3::Distance(thief->transform().position(), run);
  auto* thiefAnimator = thief->object().GetComponent<NightFigureAnimator>();
  // The wait also ends when the thief is gone, which the next line then reports. Testing the
  // handle first matters, because thiefAnimator is a plain pointer into the same object.
  ASSERT_TRUE(UntilWalked([&] { return !thief || thiefAnimator->pose() == engine::FigurePose::Run; }));
  ASSERT_TRUE(thief) << "the thief runs before the night ends";
  RunSeconds(1.0);
  ASSERT_TRUE(thief);
  EXPECT_LT(engine::Vector3::Distance(thief->transform().position(), run), fromMeeting - 4.0f)
      << "it runs off towards its run target";
  ASSERT_TRUE(UntilOver());
  EXPECT_EQ(TimeModel::I()->DaysPassed, days + 1);
  EXPECT_EQ(StealableBarrels(), barrelsBefore) << "nothing is stolen";
  EXPECT_EQ(TopMessage(), LocalizationModel::GetText("messagePopup_thievesLose"));
  const auto& quests = QuestsModel::I()->Quests();
  // Only compares the address and never reads through `quest`, so it holds even if the finished
  // quest has been removed; in that case the check fails.
  const bool questDone = std::any_of(quests.begin(), quests.end(),
                                     [&](const auto& q) { return q.get() == quest && q->IsCompleted; });
  EXPECT_TRUE(questDone);
}

TEST_F(ThiefNightTest, AGuardWithoutGearIsStabbedDropsItsWeaponAndRunsWhileTheThiefSteals) {
  // High is impossible and medium certain. The outcome table gives the thieves all 100 draws
  // against power 0, so the seed does not matter.
  SetCurves(0.0f, 1.0f);
  TavernModel::I()->HasSeenOneFullThiefSequence = true;
  HireGuard(0, 0, 0);
  const int barrelsBefore = StealableBarrels();
  StartNight();
  ASSERT_TRUE(UntilSetUp());
  EXPECT_TRUE(spawner().doThievesWin) << "power 0 loses every medium threat";
  engine::Handle<ThiefController> thief(Thief());
  engine::Handle<GuardController> guard(spawner().instantiatedGuard.get());
  ASSERT_TRUE(guard);
  ASSERT_EQ(guard->weapons.size(), 1u);
  // Held separately from the guard, since the weapon leaves its hand and has to be followed on its
  // own.
  engine::Handle<engine::Object> weapon = guard->weapons.front();
  ASSERT_TRUE(UntilWalked([&] { return thief && thief->ShouldScare; })) << "the thief stabs at the meeting";
  EXPECT_FALSE(thief->WantsCameraFollow) << "the camera holds still during the stab";
  RunSeconds(1.0);
  ASSERT_TRUE(weapon) << "the weapon lies on the floor while the guard cowers";
  EXPECT_EQ(weapon->transform().parent(), nullptr) << "dropped from the hand";
  ASSERT_TRUE(guard);
  // The height is compared with the guard's own position, so the weapon must have come down to its
  // floor and not hang where the hand was.
  EXPECT_NEAR(weapon->transform().position().y, guard->transform().position().y, 0.1f);
  EXPECT_EQ(guard->object().GetComponent<NightFigureAnimator>()->pose(), engine::FigurePose::Cower);
  ASSERT_TRUE(UntilWalked([&] { return !guard; })) << "the guard runs off and is gone";
  // The weapon no longer hangs on the guard, so it would stay on the floor if it were not removed
  // as well.
  EXPECT_FALSE(weapon) << "with its weapon";
  ASSERT_TRUE(UntilWalked([&] { return thief && thief->IsCarryingBarrel; })) << "then the thief steals";
  ASSERT_TRUE(UntilOver());
  EXPECT_EQ(StealableBarrels(), barrelsBefore - 1);
  EXPECT_EQ(TimeModel::I()->DaysPassed, days + 1);
}

TEST_F(ThiefNightTest, ASkipBeforeTheTheftTakesTheBarrelAtTheEndAndNamesItsDrink) {
  // A medium threat without a guard: every draw is won by the thieves, so the skip must still cost
  // a barrel.
  SetCurves(0.0f, 1.0f);
  TavernModel::I()->HasSeenOneFullThiefSequence = true;
  const int barrelsBefore = StealableBarrels();
  StartNight();
  ASSERT_TRUE(UntilSetUp());
  engine::Handle<ThiefController> thief(Thief());
  EXPECT_EQ(spawner().threatLevel, Threat::Medium);
  EXPECT_TRUE(thief->dagger->activeSelf());
  RunSeconds(1.0);
  // The skip has to come before the pick-up; later the barrel would already be out of the stock
  // and the end would have nothing left to take.
  ASSERT_FALSE(thief->IsCarryingBarrel);
  // A copy, because the live entry changes when the barrel is taken and the drink could no longer
  // be looked up by its barrel.
  const DrinksModel::BarInfo before = *DrinksModel::I()->GetBarInfo(bar->Id);
  DrinkType drink = DrinkType::None;
  for (const DrinksModel::DrinkInfo& d : before.DrinkInfos)
    if (d.BarrelId == thief->BarrelToStealId) drink = d.DrinkType;
  // Skip and Escape in the same frame end the night once.
  // A button acts when it is let go, two frames after the pointer moves onto it.
  script->At(NextFrame() + 2).Tap(engine::KeyCode::Escape);
  Click(*tavern->uiController->SkipButton());
  ASSERT_TRUE(UntilOver());
  // Two skips that each ended the night would move the day count by 2.
  EXPECT_EQ(TimeModel::I()->DaysPassed, days + 1) << "the new day starts once";
  EXPECT_EQ(StealableBarrels(), barrelsBefore - 1);
  EXPECT_EQ(TopMessage(), engine::Format(LocalizationModel::GetText("messagePopup_oneThiefHasStolen"),
                                         DrinksModel::GetColoredDrinkName(drink, true)));
}

TEST_F(ThiefNightTest, TwoThievesSkippedBeforeTheirTheftAreNamedWithBothDrinks) {
  SetCurves(1.0f, 0.0f);
  TavernModel::I()->HasSeenOneFullThiefSequence = true;
  StartNight();
  ASSERT_TRUE(UntilSetUp());
  ASSERT_EQ(spawner().threatLevel, Threat::High);
  const ThiefController* second = spawner().instantiatedThief2.get();
  ASSERT_NE(second, nullptr);
  // Finds the drink by barrel number; an unknown barrel gives None.
  const auto drinkOf = [&](int barrelId) {
    for (const DrinksModel::DrinkInfo& d : DrinksModel::I()->GetBarInfo(bar->Id)->DrinkInfos)
      if (d.BarrelId == barrelId) return d.DrinkType;
    return DrinkType::None;
  };
  // Both drinks are looked up before the skip, while the barrels are still in the bar.
  const DrinkType first = drinkOf(Thief()->BarrelToStealId);
  const DrinkType other = drinkOf(second->BarrelToStealId);
  // With equal drinks the message could not show whether both barrels were named, or in which
  // order.
  ASSERT_NE(first, other);
  RunSeconds(1.0);  // the fade back from black is over
  ASSERT_FALSE(Thief()->IsCarryingBarrel);
  Click(*tavern->uiController->SkipButton());
  ASSERT_TRUE(UntilOver());
  EXPECT_EQ(StealableBarrels(), 0) << "both barrels go";
  EXPECT_EQ(TopMessage(), engine::Format(LocalizationModel::GetText("messagePopup_twoThievesHaveStolen"),
                                         DrinksModel::GetColoredDrinkName(first, true),
                                         DrinksModel::GetColoredDrinkName(other, true)));
}

TEST_F(ThiefNightTest, ASkipDuringTheOpeningFadeStillStartsTheNextDay) {
  TavernModel::I()->HasSeenOneFullThiefSequence = true;
  StartNight();
  // Called straight after the key, without waiting for the set-up, so no thief has to exist yet.
  tavern->SkipThiefSequence();
  ASSERT_TRUE(UntilOver());
  EXPECT_EQ(TimeModel::I()->DaysPassed, days + 1);
  EXPECT_EQ(runtime.FindObjectOfType<ThiefController>(true), nullptr);
  EXPECT_FALSE(tavern->IsThiefInTavern());
  // Further skips with no night under way start nothing.
  tavern->SkipThiefSequence();
  // Gives a night started by mistake time to show itself.
  RunSeconds(1.0);
  EXPECT_EQ(TimeModel::I()->DaysPassed, days + 1);
}

TEST_F(ThiefNightTest, ABarEmptiedBeforeTheSetUpEndsTheNightWithoutAThief) {
  StartNight();
  // Has to fall between the start of the night and its set-up: the night is already under way when
  // it finds nothing left to steal.
  DrinksModel::I()->GetBarInfo(bar->Id)->UnlockedBarrels.clear();
  ASSERT_TRUE(UntilOver());
  EXPECT_EQ(TimeModel::I()->DaysPassed, days + 1);
  EXPECT_EQ(runtime.FindObjectOfType<ThiefController>(true), nullptr);
  // The flag stays unset, so a later night still counts as the first.
  EXPECT_FALSE(TavernModel::I()->HasSeenOneFullThiefSequence) << "no thief was seen";
  EXPECT_TRUE(tavern->uiController->GameUi()->activeSelf());
}

TEST_F(ThiefNightTest, LeavingTheSceneMidNightGivesBackTheSpeedOfBeforeTheNight) {
  StartNight();
  ASSERT_TRUE(UntilSetUp());
  // The speed is normal now, so fast speed after leaving can only have come from gameSpeedOnStart.
  ASSERT_EQ(TemporaryModel::I()->GameSpeed, 1);
  // As if the night had begun at fast speed (the wait for the new day holds normal speed).
  spawner().gameSpeedOnStart = TemporaryModel::FastGameSpeed;
  // Loading another scene takes the tavern away mid-night, so the normal finish never gets to run.
  runtime.LoadSceneNow(SceneIndices::MainMenu);
  Frames(2);
  EXPECT_EQ(TemporaryModel::I()->GameSpeed, TemporaryModel::FastGameSpeed);
}

// ---- A bar upstairs --------------------------------------------------------------------------------

// Three storeys walled and floored over x -34 .. -2, z -6 .. 6, the ground floor open on its far side;
// stairs up to floor 1 and the new game's bar moved up there, where it stood.
class ThiefUpstairsNightTest : public ThiefNightTest {
 protected:
  void PrepareTavern() override {
    // Changes the saved state, from which the scene is then built; done after the start it would
    // come too late.
    testsupport::WallAndFloorStoreys(3, 3);
    constexpr int kStairs = 26;
    testsupport::PlaceSavedProp(kStairs, -13, -8, 0);
    // Only the level changes; the bar keeps its place on the floor plan.
    for (PropState& state : TavernModel::I()->PropStates)
      if (state.PropType == TavernData::PropType::Bar) state.Level = 1;
  }

  // The floor keys, as a player presses them, until the camera has reached the floor asked for.
  void ViewFloor(int level) {
    // Four presses at most, so a key that does nothing ends in the check below and not in an
    // endless loop. From floor 0 to floor 2 it takes two.
    for (int i = 0; i < 4 && TemporaryModel::I()->CurrentLevel != level; ++i) {
      TapKey(TemporaryModel::I()->CurrentLevel < level ? engine::KeyCode::PageUp : engine::KeyCode::PageDown);
      // Waits for the camera to arrive before the next press, for up to 240 frames.
      RunUntil([&] { return !tavern->tavernCameraController->levelChangeCameraAnim.running(); }, 240);
      Frames(2);
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(TemporaryModel::I()->CurrentLevel, level);
  }
};

TEST_F(ThiefUpstairsNightTest, TheStairsClimbOneStoreyBetweenTheirModelsEndsSoTheBarUpstairsIsReached) {
  ASSERT_EQ(tavern->InstantiatedStairs.size(), 1u);
  const StairsController& flight = *tavern->InstantiatedStairs.front();
  const engine::Vec3 bottom = flight.GetBottomPoint(), top = flight.GetTopPoint();
  EXPECT_NEAR(bottom.y, 0.0f, 1e-3f);
  // One storey is 4 units high, and the stairs must end exactly on the next floor.
  EXPECT_NEAR(top.y, 4.0f, 1e-3f);
  // Only x and z are measured: a flight whose two points lay above each other would give 0 and
  // fail.
  EXPECT_GT(glm::length(glm::vec2(top.x - bottom.x, top.z - bottom.z)), 4.0f) << "along the flight";
  const engine::Object* entrance = tavern->SpawnPoint();
  ASSERT_NE(entrance, nullptr);
  // The entrance is on the ground floor and the bar on floor 1, so a path exists only if the
  // stairs join the two.
  EXPECT_TRUE(
      PathUtilityProxy::IsPathPossible(entrance->transform().position(), bar->transform().position()));
}

// A load makes the next scene's hub before the last one goes: the stairs are still climbed after it.
TEST_F(ThiefUpstairsNightTest, AfterTheTavernIsLoadedAgainTheBarUpstairsIsStillReached) {
  // The second round starts from a scene that was itself loaded over another, which catches
  // leftovers that build up.
  for (int load = 1; load <= 2; ++load) {
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(80);  // the opening glide
    // The old controller went with its scene, so the pointer must be renewed. The fixture's `bar`
    // is stale too, hence the bar from the new tavern's list below.
    tavern = TavernController::tavernController.get();
    ASSERT_NE(tavern, nullptr);
    ASSERT_EQ(tavern->InstantiatedStairs.size(), 1u) << "load " << load;
    ASSERT_FALSE(tavern->InstantiatedBars.empty());
    const engine::Object* entrance = tavern->SpawnPoint();
    ASSERT_NE(entrance, nullptr);
    EXPECT_TRUE(PathUtilityProxy::IsPathPossible(entrance->transform().position(),
                                                 tavern->InstantiatedBars.front()->transform().position()))
        << "load " << load;
  }
}

TEST_F(ThiefUpstairsNightTest, TheFollowCameraClimbsWithTheThiefAndTheFloorAndSpeedComeBackAfterTheNight) {
  SetCurves(0.0f, 0.0f);
  ASSERT_EQ(StructureModel::CalculateLevel(bar->transform().position().y), 1);
  // Floor 2 is neither the thief's entrance nor the bar's floor, so finding it again after the
  // night proves that it was restored.
  ViewFloor(2);
  const int barrelsBefore = StealableBarrels();
  StartNight();
  ASSERT_TRUE(UntilSetUp());
  EXPECT_EQ(spawner().gameSpeedOnStart, 1) << "the wait for the new day holds normal speed";
  engine::Handle<ThiefController> thief(Thief());
  // A handle, so that the watch can tell when the camera object is gone.
  engine::Handle<engine::Object> camera(tavern->uiController->cameraFollow.get());
  ASSERT_TRUE(camera);

  // Each frame: the floor shown (it follows the thief's a frame later), and the camera above the thief.
  std::vector<int> floorsShown;
  int framesOnAnotherFloor = 0;
  int framesFollowed = 0, framesAway = 0;
  float highestCamera = -1.0f;
  bool carried = false;
  const auto watch = [&] {
    // Frames before or after the thief's life count for nothing.
    if (!thief) return;
    const int shown = TemporaryModel::I()->CurrentLevel;
    // Records a floor only when it changes, so hundreds of frames shrink to a short list such as
    // 0, 1, 0.
    if (floorsShown.empty() || floorsShown.back() != shown) floorsShown.push_back(shown);
    if (StructureModel::CalculateLevel(thief->transform().position().y) != shown) ++framesOnAnotherFloor;
    carried = carried || thief->IsCarryingBarrel;
    // Frames in which the follow camera is off or not following are left out of both counts.
    if (!camera || !camera->activeInHierarchy()) return;
    const CameraFollow* follow = camera->GetComponent<CameraFollow>();
    if (!follow || !follow->ShouldFollow) return;
    const engine::Vec3 expected = thief->transform().position() + CameraFollow::Offset();
    // The conditional picks one of the two counters and the increment applies to that one:
    // followed when the camera is within 0.01 of its place above the thief, away otherwise.
    ++(engine::Vector3::Distance(camera->transform().position(), expected) < 0.01f ? framesFollowed
                                                                                   : framesAway);
    highestCamera = std::max(highestCamera, camera->transform().position().y);
  };
  ASSERT_TRUE(UntilWalked([&] {
    // The watch rides along in the condition, so it runs each time the wait checks whether the
    // night is over.
    watch();
    return NightOver();
  }));
  EXPECT_TRUE(carried);
  EXPECT_EQ(StealableBarrels(), barrelsBefore - 1);
  EXPECT_EQ(floorsShown, (std::vector<int>{0, 1, 0})) << "up the stairs to the bar and down again";
  EXPECT_LE(framesOnAnotherFloor, 4) << "a frame late at each step off the stairs";
  EXPECT_GT(framesFollowed, 600) << "the camera kept above the thief";
  EXPECT_LE(framesAway, 1) << "but in the frame it was switched on";
  // The bar's floor lies at height 4, so the highest point is 4 plus the camera's own offset; a
  // camera left on the ground floor would stop 4 lower.
  EXPECT_NEAR(highestCamera, 4.0f + CameraFollow::Offset().y, 0.1f) << "the camera rose with the thief";
  RunSeconds(1.5);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 2) << "the player's floor of before the night";
  EXPECT_EQ(TemporaryModel::I()->GameSpeed, 1);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 1.0f);
  EXPECT_TRUE(tavern->uiController->GameUi()->activeSelf());
}

}  // namespace
