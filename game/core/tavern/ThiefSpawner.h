#pragma once

// The thief night: when the next day starts on the thief date, a thief comes from the road for a
// barrel of a bar while the camera follows it. The threat is rolled from the days played, the
// tavern's guard (at most one) is weighed against it and the outcome is fixed before anyone moves;
// the characters then play it out, and the new day starts with a message of what happened. A plain
// object the scene's controller makes at start and drives.

#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/core/DrinkTypes.h"

class BarController;
class GuardController;
class TavernController;
class TavernModel;
class ThiefController;

namespace engine {
class Object;
}

class ThiefSpawner {
 public:
  enum class ThreatLevel { Low = 0, Medium = 1, High = 2 };
  // The guard power at which each threat is fully defended.
  static constexpr int LowThreatPower = 0;
  static constexpr int MediumThreatPower = 3;
  static constexpr int HighThreatPower = 27;
  // A lost night whose thief cannot find its way in or out ends after this much game time.
  static constexpr float LongestNightSeconds = 90.0f;
  // How near the entrance a thief with its barrel counts as gone.
  static constexpr float ExitDistance = 2.0f;

  explicit ThiefSpawner(TavernController& tavernController);
  virtual ~ThiefSpawner();

  virtual bool IsThiefInTavern() const { return isThiefInTavern_; }
  // The night at the bar with that id; it ends through FinishThiefSequence.
  virtual engine::Routine DoThiefRoutine(int barId);
  // Ends a night under way: at most once, and nothing when no night runs.
  virtual void FinishThiefSequence();

  ThiefController* SpawnThief(BarController& barToStealFrom, bool shouldScareGuard, ThreatLevel threatLevel,
                              const engine::Vec3& positionOffset, int exceptBarrelId);
  GuardController* SpawnGuard(ThiefController& thief);

  // The threat of a night: high needs more than one stealable barrel. Draws from the tavern's
  // random in the order the rules read.
  static ThreatLevel RollThreat(TavernModel& tavern, float chanceForHigh, float chanceForMedium,
                                int stealableBarrels);
  // Whether the thieves win against a guard of that power (none without a guard).
  static bool DoThievesWin(TavernModel& tavern, ThreatLevel threat, bool hasGuard, int guardPower);

  // The scene is going mid-night: the speed and time scale of before the night come back.
  void OnSceneDestroyed();

  engine::Handle<ThiefController> instantiatedThief;
  engine::Handle<ThiefController> instantiatedThief2;
  engine::Handle<GuardController> instantiatedGuard;
  int levelActiveOnBeginning = 0;
  int lastFrameLevel = 0;
  bool startedFinishSequence = false;
  bool doThievesWin = false;
  int gameSpeedOnStart = 1;
  ThreatLevel threatLevel = ThreatLevel::Low;

 private:
  void SetUpAtBlack();
  void EndAtBlack();
  void ShowMessages(bool firstNight, bool guardWon, std::optional<DrinkType> first,
                    std::optional<DrinkType> second, bool takenAtEnd, bool twoThieves);
  void SetSceneHidden(bool hidden);
  engine::Object* FollowCamera();
  void RestoreSpeed();

  TavernController* tavernController_;
  engine::Handle<engine::Object> followCamera_;
  bool isThiefInTavern_ = false;
  // From the start of a night until its end has run.
  bool nightActive_ = false;
  // Whether the thieves came (a night whose bar was gone at set-up had none).
  bool thievesCame_ = false;
  bool speedChanged_ = false;
  bool fadedToBlack_ = false;
};
