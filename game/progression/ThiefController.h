#pragma once

// The night thief: a walking character that sneaks in from the road and plays out the outcome the
// thief night has already decided. Without a guard it walks to the bar, takes its barrel and walks
// out; against a guard it wins, it meets the guard, stabs and then steals; against a guard that wins,
// it meets the guard, cowers and runs off along the road.

#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/core/DrinkTypes.h"

namespace engine {
class Runtime;
}

class BarController;

class ThiefController : public AiAgentBase {
 public:
  // The places of the surroundings the thief goes to.
  struct ScenePoints {
    engine::Handle<engine::Object> scarePosition;
    engine::Handle<engine::Object> runTargetPosition;
  };

  static constexpr float RunSpeed = 6.0f;

  // ---- Set with the template ---------------------------------------------------------------------
  engine::Handle<engine::Object> body;
  engine::Handle<engine::Object> barrel;
  engine::Handle<engine::Object> dagger;

  engine::Handle<BarController> barToStealFrom;
  // Where to stand relative to the bar's position: the barrel's place.
  engine::Vec3 offset{0.0f, 0.0f, 0.0f};
  engine::Handle<engine::Object> startPoint;
  ScenePoints points;
  engine::Vec3 meetingPoint{0.0f, 0.0f, 0.0f};
  bool IsCarryingBarrel = false;
  bool ShouldScare = false;
  bool ReadyToBeScared = false;
  int BarrelToStealId = -1;
  // Off while the stab plays, so that the camera holds still.
  bool WantsCameraFollow = true;
  // The drink of the barrel taken, once taken.
  std::optional<DrinkType> StolenDrink;

  // The thief's figure at a point, dagger and barrel hidden, with its walking animator.
  static ThiefController& Create(engine::Runtime& runtime, const engine::Vec3& position,
                                 const engine::Quat& rotation);

  void Initialize(BarController* barToStealFrom, const engine::Vec3& offset, int barrelToStealId,
                  engine::Object* startPoint, bool shouldScareGuard, bool hasDagger,
                  const engine::Vec3& positionOffset, const ScenePoints& points);

  // The bar's barrel leaves the stock; the drink it held, or none when the bar or barrel is gone.
  std::optional<DrinkType> StealBarrelInstantly();
  void Destroy();

  engine::Routine StealBarrel(engine::Handle<BarController> bar, engine::Vec3 place);
  engine::Routine ScareGuard(engine::Vec3 targetPointToScare);
  engine::Routine GetScared(engine::Vec3 targetPointToScare);
  engine::Routine StabWait();

  float animationSpeed() const { return animationSpeed_; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  void SetAnimationSpeed(float speed);
  void FaceTowards(const engine::Vec3& point);
  // Walks to the meeting point; false when the bar is gone.
  bool WalkToMeetingPoint(const engine::Vec3& point);

  engine::RoutineHandle behaviour_;
  float animationSpeed_ = 1.0f;
};
