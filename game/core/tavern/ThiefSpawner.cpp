/*
 * Runs the night on which thieves come for a bar's barrels, from the fade to black until the next
 * day has started. DoThiefRoutine prepares the scene under black, rolls the threat and the
 * outcome, spawns the thieves and perhaps a guard, and then watches them until the night is over.
 * The outcome is settled before anyone appears; the characters only act it out.
 * FinishThiefSequence is the single way to the end and may be called more than once, as
 * nightActive_ and startedFinishSequence let only the first call through. EndAtBlack then settles
 * the theft, restores the scene and starts the day.
 */
#include "game/core/tavern/ThiefSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/render/Camera.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/service/BarController.h"
#include "game/core/DrinksModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/EnvironmentReferences.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/progression/GuardController.h"
#include "game/progression/ThiefController.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/StaffBase.h"
#include "game/ui/MusicAndAmbience.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/UiController.h"

ThiefSpawner::ThiefSpawner(TavernController& tavernController) : tavernController_(&tavernController) {}

ThiefSpawner::~ThiefSpawner() = default;

// Draws for High first and then, if that fails, for Medium. With chances of 0.2 and 0.5 and even
// draws from 0 to 1, that makes High 0.2, Medium 0.8 * 0.5 = 0.4 and Low 0.4.
ThiefSpawner::ThreatLevel ThiefSpawner::RollThreat(TavernModel& tavern, float chanceForHigh,
                                                   float chanceForMedium, int stealableBarrels) {
  // High sends two thieves after different barrels, so it needs at least two. The draw comes
  // before the barrel test and is used up either way; with one barrel a hit falls through to the
  // Medium draw.
  if (tavern.GetRandomValue() < chanceForHigh && stealableBarrels > 1) return ThreatLevel::High;
  return tavern.GetRandomValue() < chanceForMedium ? ThreatLevel::Medium : ThreatLevel::Low;
}

// Against a Low threat the mere presence of a guard decides, without a draw. For the higher
// threats the thieves' chance falls in a straight line as the guard's power grows.
bool ThiefSpawner::DoThievesWin(TavernModel& tavern, ThreatLevel threat, bool hasGuard, int guardPower) {
  const int power = hasGuard ? guardPower : 0;
  switch (threat) {
    case ThreatLevel::Low:
      return !hasGuard;
    case ThreatLevel::Medium: {
      // The chance is 1 at LowThreatPower, 0.5 halfway and 0 from MediumThreatPower on, where max
      // keeps it from going negative. Weaker guards, or none, give more than 1, which also means a
      // sure win for the thieves. High works the same way, one step up.
      const float share = static_cast<float>(std::max(0, MediumThreatPower - power)) /
                          static_cast<float>(MediumThreatPower - LowThreatPower);
      return tavern.GetRandomValue() < share;
    }
    case ThreatLevel::High: {
      const float share = static_cast<float>(std::max(0, HighThreatPower - power)) /
                          static_cast<float>(HighThreatPower - MediumThreatPower);
      return tavern.GetRandomValue() < share;
    }
  }
  return true;
}

// A coroutine that plays one night for the given bar. It sets nightActive_ first, because
// FinishThiefSequence does nothing without it, and resets the results of the previous night.
engine::Routine ThiefSpawner::DoThiefRoutine(int barId) {
  TavernController& tavern = *tavernController_;
  nightActive_ = true;
  startedFinishSequence = false;
  thievesCame_ = false;
  doThievesWin = false;
  TemporaryModel& temp = *TemporaryModel::I();
  // Remembered before SetUpAtBlack switches to level 0; EndAtBlack returns the player to this
  // floor.
  levelActiveOnBeginning = temp.CurrentLevel;
  lastFrameLevel = temp.CurrentLevel;

  // Without a UI there is no transition to report black, so the flag starts as true; otherwise the
  // wait below would never end.
  fadedToBlack_ = tavern.uiController == nullptr;
  if (UiController* ui = tavern.uiController.get()) {
    // The callback may run after the scene is gone. It touches the spawner only while the tavern's
    // handle still resolves, which relies on the spawner living as long as the tavern.
    engine::Handle<TavernController> alive(&tavern);
    ThiefSpawner* self = this;
    ui->DoTransition(
        [alive, self] {
          if (alive.get()) self->fadedToBlack_ = true;
        },
        true, false);
  }
  // The staff vanish and the floor changes in SetUpAtBlack, so it has to wait until the screen is
  // covered.
  co_await engine::WaitUntil{[this] { return fadedToBlack_; }};

  SetUpAtBlack();
  BarController* bar = nullptr;
  for (BarController* b : tavern.InstantiatedBars)
    if (b && b->Id == barId) bar = b;
  DrinksModel& drinks = *DrinksModel::I();
  const int stealable = bar ? drinks.GetStealableBarrelsFromBarId(barId) : 0;
  if (!bar || stealable < 1) {
    // Nothing to steal any more: the night passes and the new day starts.
    FinishThiefSequence();
    co_return;
  }

  TavernModel& model = *TavernModel::I();
  const VisualSettings& settings = *VisualSettings::I();
  const float days = static_cast<float>(TimeModel::I()->DaysPassed);
  threatLevel = RollThreat(model, settings.ChanceForHighThreat.Evaluate(days),
                           settings.ChanceForMediumThreat.Evaluate(days), stealable);
  // Only the first guard counts, both for the power here and for the figure SpawnGuard creates.
  const std::vector<TavernData::GuardInfo>& guards = StaffModel::I()->GuardInfos;
  const int power = guards.empty() ? 0 : guards.front().GetPower();
  doThievesWin = DoThievesWin(model, threatLevel, !guards.empty(), power);

  ThiefController* thief = SpawnThief(*bar, doThievesWin, threatLevel, engine::Vec3(0.0f), -1);
  instantiatedThief = thief;
  // The second thief starts a little to the side and is told the first one's barrel so that he
  // picks another. If he cannot be spawned, the night goes on with one.
  if (thief && threatLevel == ThreatLevel::High)
    instantiatedThief2 = SpawnThief(*bar, doThievesWin, ThreatLevel::High, engine::Vec3(-1.0f, 0.0f, -2.0f),
                                    thief->BarrelToStealId);
  // No free barrel or no spawn point. thievesCame_ is still false, so EndAtBlack neither counts
  // this night as seen nor credits a defence.
  if (!thief) {
    FinishThiefSequence();
    co_return;
  }
  thievesCame_ = true;

  SetSceneHidden(true);
  if (engine::Object* camera = FollowCamera()) {
    camera->SetActive(true);
    if (auto* follow = camera->GetComponent<CameraFollow>()) follow->Initialize(&thief->object());
  }
  if (!guards.empty()) instantiatedGuard = SpawnGuard(*thief);
  // Fades back in only now that the thieves, the guard and the follow camera are in place.
  if (UiController* ui = tavern.uiController.get()) ui->DoTransition({}, false, false);

  float elapsed = 0.0f;
  if (!doThievesWin) {
    // The five seconds count from the meeting, so that the guard is seen to win however long the
    // walk from the road is.
    while (elapsed <= LongestNightSeconds) {
      const ThiefController* t = instantiatedThief.get();
      // A vanished thief also ends the wait, as when the night was finished from elsewhere. The
      // FinishThiefSequence call below then has no effect, because nightActive_ is already false.
      if (!t || t->ReadyToBeScared) break;
      co_await engine::NextFrame{};
      elapsed += tavern.time().deltaTime();
    }
    co_await engine::WaitForSeconds{5.0f};
    FinishThiefSequence();
    co_return;
  }
  // The same point is given to the thieves as their way out in SpawnThief. Without it the loop
  // below ends at once.
  const engine::Object* exit = tavern.SpawnPoint();
  while (true) {
    ThiefController* t = instantiatedThief.get();
    if (!t || !exit || elapsed > LongestNightSeconds) break;
    if (engine::Object* camera = followCamera_.get())
      if (auto* follow = camera->GetComponent<CameraFollow>()) follow->ShouldFollow = t->WantsCameraFollow;
    // Being near the exit ends the night only with a barrel in hand, so a thief passing the point
    // on his way in does not.
    if (t->IsCarryingBarrel &&
        engine::Vector3::Distance(t->transform().position(), exit->transform().position()) < ExitDistance)
      break;
    const int level = StructureModel::CalculateLevel(t->transform().position().y);
    // Visibility is refreshed only on a change of floor. A negative level is not shown but is
    // remembered, so going 1, -1, 1 refreshes again on the last step.
    if (level >= 0 && level != lastFrameLevel) {
      temp.CurrentLevel = level;
      tavern.RefreshFloorVisibility();
    }
    lastFrameLevel = level;
    co_await engine::NextFrame{};
    elapsed += tavern.time().deltaTime();
  }
  FinishThiefSequence();
}

// Clears the stage while the screen is black. Employees are only deactivated and come back in
// SetSceneHidden(false), whereas adventurers, musicians, fired staff and the people on the road
// are removed for good.
void ThiefSpawner::SetUpAtBlack() {
  TavernController& tavern = *tavernController_;
  TemporaryModel& temp = *TemporaryModel::I();
  temp.CurrentLevel = 0;
  tavern.RefreshFloorVisibility();
  isThiefInTavern_ = true;
  // Has to be read before the speed is forced to 1; speedChanged_ tells RestoreSpeed that there is
  // a value to put back.
  gameSpeedOnStart = temp.GameSpeed;
  speedChanged_ = true;
  temp.GameSpeed = 1;
  tavern.runtime().time().set_timeScale(1.0f);
  for (StaffBase* agent : tavern.InstantiatedStaff)
    if (agent) agent->object().SetActive(false);
  if (AdventurerSpawner* adventurers = tavern.adventurerSpawner.get()) adventurers->DestroyAllAdventurers();
  if (MusicianSpawner* musicians = tavern.musicianSpawner.get()) musicians->DestroyAllMusicians();
  for (const engine::Handle<StaffBase>& fired : tavern.InstantiatedFiredStaff)
    if (StaffBase* a = fired.get()) tavern.runtime().Destroy(a->object());
  tavern.InstantiatedFiredStaff.clear();
  if (CustomerWalkPath* road = tavern.CurrentCustomerWalkPath()) road->DestroyAll();
}

// Returns null when the bar has no barrel left besides exceptBarrelId or the surroundings have no
// thief spawn point; nothing has been created by then.
ThiefController* ThiefSpawner::SpawnThief(BarController& bar, bool shouldScareGuard, ThreatLevel threat,
                                          const engine::Vec3& positionOffset, int exceptBarrelId) {
  TavernController& tavern = *tavernController_;
  const int barrelId = DrinksModel::I()->GetBarrelToStealId(bar.Id, exceptBarrelId);
  const EnvironmentReferences* environment = tavern.CurrentEnvironment();
  const engine::Object* spawn = environment ? environment->ThiefSpawnPoint.get() : nullptr;
  if (barrelId < 0 || !spawn) return nullptr;
  ThiefController& thief = ThiefController::Create(
      tavern.runtime(), spawn->transform().position() + positionOffset, spawn->transform().rotation());
  // The barrel's place in world space at the bar's height, relative to the bar.
  engine::Vec3 local = bar.GetBarrelLocalPosition(barrelId);
  // The upper bound protects the offset table; an id beyond it keeps its plain position.
  if (barrelId >= 0 && barrelId < BarController::BarrelCount)
    local += bar.BarrelOffsets()[static_cast<std::size_t>(barrelId)];
  // Mirrored after the offset is added, so that the offset flips too: 0.5 plus 0.1 becomes -0.6.
  if (bar.IsFlipped) local.x = -local.x;
  engine::Vec3 world = bar.transform().TransformPoint(local);
  // The height is replaced after the transform, so the place handed to the thief is a world-axis
  // offset from the bar with a y of 0.
  world.y = bar.transform().position().y;
  const engine::Vec3 place = world - bar.transform().position();
  ThiefController::ScenePoints points;
  if (environment) {
    points.scarePosition = environment->ThiefScarePosition;
    points.runTargetPosition = environment->ThiefRunTargetPosition;
  }
  thief.Initialize(&bar, place, barrelId, tavern.SpawnPoint(), shouldScareGuard,
                   threat == ThreatLevel::Medium || threat == ThreatLevel::High, positionOffset, points);
  return &thief;
}

// Returns null without a guard or a spawn point. The outcome has been rolled by then and does not
// change if no figure appears.
GuardController* ThiefSpawner::SpawnGuard(ThiefController& thief) {
  TavernController& tavern = *tavernController_;
  const std::vector<TavernData::GuardInfo>& guards = StaffModel::I()->GuardInfos;
  const EnvironmentReferences* environment = tavern.CurrentEnvironment();
  const engine::Object* spawn = environment ? environment->GuardSpawnPoint.get() : nullptr;
  if (guards.empty() || !spawn) return nullptr;
  GuardController& guard = GuardController::Create(
      tavern.runtime(), guards.front(), spawn->transform().position(), spawn->transform().rotation());
  guard.Init(guards.front(), &thief, doThievesWin, environment->GuardRunTargetPosition.get());
  return &guard;
}

// The first call of a night starts the fade, and repeated calls during it are ignored. Without a
// UI the end follows at once.
void ThiefSpawner::FinishThiefSequence() {
  if (startedFinishSequence || !nightActive_) return;
  startedFinishSequence = true;
  TavernController& tavern = *tavernController_;
  if (UiController* ui = tavern.uiController.get()) {
    engine::Handle<TavernController> alive(&tavern);
    ThiefSpawner* self = this;
    ui->DoTransition(
        [alive, self] {
          if (alive.get()) self->EndAtBlack();
        },
        true, false);
  } else {
    EndAtBlack();
  }
}

// The order matters: thefts are settled and their drinks read before the thieves are destroyed,
// and all of this comes before the new day starts.
void ThiefSpawner::EndAtBlack() {
  TavernController& tavern = *tavernController_;
  // Barrels not carried out yet are taken now: a skipped night, or a second thief still inside.
  bool takenAtEnd = false;
  std::optional<DrinkType> drinks[2];
  // Taken before the handles are reset, for the choice of message later.
  const bool twoThieves = instantiatedThief2.get() != nullptr;
  ThiefController* thieves[2] = {instantiatedThief.get(), instantiatedThief2.get()};
  for (int i = 0; i < 2; ++i) {
    ThiefController* t = thieves[i];
    if (!t) continue;
    // Only a thief who is to win and has nothing yet gets a barrel here. One who already carries
    // his is left alone, so a night watched to its end with a single thief leaves takenAtEnd
    // false.
    if (doThievesWin && !t->IsCarryingBarrel && !t->StolenDrink) {
      if (t->StealBarrelInstantly()) takenAtEnd = true;
    }
    drinks[i] = t->StolenDrink;
  }
  for (ThiefController* t : thieves)
    if (t) t->Destroy();
  if (GuardController* guard = instantiatedGuard.get()) guard->Destroy();
  instantiatedThief.Reset();
  instantiatedThief2.Reset();
  instantiatedGuard.Reset();

  // Needed even on a night without thieves, since SetUpAtBlack has deactivated the staff.
  SetSceneHidden(false);
  if (engine::Object* camera = followCamera_.get()) camera->SetActive(false);

  TavernModel& model = *TavernModel::I();
  // Read before the flag is set below, otherwise no night would count as the first.
  const bool firstNight = thievesCame_ && !model.HasSeenOneFullThiefSequence;
  const bool guardWon = thievesCame_ && !doThievesWin;
  // Set before the new day's autosave so that the save holds it.
  if (thievesCame_) model.HasSeenOneFullThiefSequence = true;
  tavern.StartNextDay();
  RestoreSpeed();
  if (AudioListPlay::I) AudioListPlay::I->StopThiefMusic();
  isThiefInTavern_ = false;

  // Captures plain values because it may run later, when the thieves are gone. The first night's
  // tutorial text takes precedence over any report; barrels the player saw carried out get no
  // message.
  const auto messages = [firstNight, guardWon, first = drinks[0], second = drinks[1], takenAtEnd,
                         twoThieves] {
    if (firstNight) {
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                     LocalizationModel::GetText("messagePopup_thievesTutorial"), true);
    } else if (takenAtEnd && twoThieves) {
      const auto name = [](std::optional<DrinkType> d) {
        return d ? DrinksModel::GetColoredDrinkName(*d, true) : std::string();
      };
      PopupUtility::OpenMessagePopup(
          LocalizationModel::GetText("messagePopup_warningTitle"),
          engine::Format(LocalizationModel::GetText("messagePopup_twoThievesHaveStolen"), name(first),
                         name(second)),
          true);
    } else if (takenAtEnd) {
      // One thief can be left in either slot, so the second drink stands in when the first is
      // empty.
      const std::optional<DrinkType> d = first ? first : second;
      PopupUtility::OpenMessagePopup(
          LocalizationModel::GetText("messagePopup_warningTitle"),
          engine::Format(LocalizationModel::GetText("messagePopup_oneThiefHasStolen"),
                         d ? DrinksModel::GetColoredDrinkName(*d, true) : std::string()),
          true);
    } else if (guardWon) {
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                     LocalizationModel::GetText("messagePopup_thievesLose"), true);
    }
  };
  if (UiController* ui = tavern.uiController.get()) {
    ui->DoTransition(messages, false, false);
  } else {
    messages();
  }

  // Cleared only after the day has started, so a call to FinishThiefSequence in the meantime
  // cannot start a second ending.
  startedFinishSequence = false;
  nightActive_ = false;
  TemporaryModel::I()->CurrentLevel = levelActiveOnBeginning;
  tavern.RefreshFloorVisibility();
  // Counts only if thieves really came and lost.
  if (guardWon) QuestsModel::I()->OnDefendedAgainstThief();
}

// Switches between the normal view and the thief view. The staff are only ever switched on here,
// hiding them being SetUpAtBlack's job, and this comes before the UI test so that they return
// without a UI as well.
void ThiefSpawner::SetSceneHidden(bool hidden) {
  TavernController& tavern = *tavernController_;
  if (!hidden)
    for (StaffBase* agent : tavern.InstantiatedStaff)
      if (agent) agent->object().SetActive(true);
  UiController* ui = tavern.uiController.get();
  if (!ui) return;
  if (engine::Object* hud = ui->GameUi()) hud->SetActive(!hidden);
  // Skipping is offered only once a full night has been seen, and the button goes away whenever
  // the normal view returns.
  if (engine::Object* skip = ui->SkipButton())
    skip->SetActive(hidden && TavernModel::I()->HasSeenOneFullThiefSequence);
  if (engine::Camera* main = ui->MainCamera()) {
    // If the camera hangs on a parent, the whole parent is switched, otherwise the camera's own
    // object.
    engine::Transform* rig = main->transform().parent();
    (rig ? rig->object() : main->object()).SetActive(!hidden);
  }
}

// Creates the camera on first use and reuses it on later nights. The main camera's settings are
// copied only at creation. It starts inactive; DoThiefRoutine turns it on and EndAtBlack off.
engine::Object* ThiefSpawner::FollowCamera() {
  if (engine::Object* existing = followCamera_.get()) return existing;
  TavernController& tavern = *tavernController_;
  UiController* ui = tavern.uiController.get();
  engine::Camera* main = ui ? ui->MainCamera() : nullptr;
  engine::Object& o = tavern.runtime().CreateObject("FollowCamera");
  auto& camera = o.AddComponent<engine::Camera>();
  if (main) {
    camera.set_fieldOfView(main->fieldOfView());
    camera.set_nearClipPlane(main->nearClipPlane());
    camera.set_farClipPlane(main->farClipPlane());
    camera.set_clearFlags(main->clearFlags());
    camera.set_backgroundColor(main->backgroundColor());
    camera.set_depth(main->depth());
    camera.set_cullingMask(main->cullingMask());
  }
  o.AddComponent<CameraFollow>();
  o.SetActive(false);
  followCamera_ = &o;
  if (ui) ui->cameraFollow = &o;
  return &o;
}

// Acts once per change of speed, so that OnSceneDestroyed after a normal ending does not overwrite
// a speed chosen since. Without a UI the speed itself becomes the time scale, 2 giving 2.0.
void ThiefSpawner::RestoreSpeed() {
  if (!speedChanged_) return;
  speedChanged_ = false;
  if (TemporaryModel* temp = TemporaryModel::I()) temp->GameSpeed = gameSpeedOnStart;
  if (UiController* ui = tavernController_->uiController.get()) {
    ui->SetTimeScaleFromGameSpeed();
    ui->RefreshTimeButtons();
  } else {
    tavernController_->runtime().time().set_timeScale(static_cast<float>(gameSpeedOnStart));
  }
}

// Ends the night without a fade, message or new day. The speed is put back because SetUpAtBlack
// changed it outside the scene, in TemporaryModel.
void ThiefSpawner::OnSceneDestroyed() {
  RestoreSpeed();
  isThiefInTavern_ = false;
  nightActive_ = false;
}
