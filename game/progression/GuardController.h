#pragma once

// The tavern's guard on scene during a thief night. It plays the outcome already decided: against
// thieves that win it drops its weapon when stabbed, cowers and runs off along the road; against
// thieves that lose it swings its sword when the thief cowers before it, and stays until the night ends.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/characters/agents/AiAgentSeams.h"
#include "game/core/TavernData.h"

namespace engine {
class Runtime;
}

class ThiefController;

class GuardController : public engine::Component {
 public:
  static constexpr float RunSpeed = 6.0f;

  // The figure in its look; the weapon object of the equipped level is in `weapons`.
  engine::ComponentRef<ICharacterAnimator> animator;
  engine::Handle<engine::Object> body;
  std::vector<engine::Handle<engine::Object>> weapons;
  TavernData::GuardInfo guardInfo;
  engine::Handle<ThiefController> thief;
  engine::Handle<engine::Object> runTargetPosition;
  // The weapon that fell to the floor, once dropped.
  engine::Handle<engine::Object> droppedWeapon;

  // The guard's figure at a point, in the look and equipment of the record.
  static GuardController& Create(engine::Runtime& runtime, const TavernData::GuardInfo& guardInfo,
                                 const engine::Vec3& position, const engine::Quat& rotation);

  void Init(const TavernData::GuardInfo& guardInfo, ThiefController* thief, bool shouldGetScared,
            engine::Object* runTargetPosition);
  engine::Routine GetScared();
  engine::Routine Scare();
  // Destroys every weapon object (a dropped one too) and the guard.
  void Destroy();

 private:
  // The weapon leaves the hand and falls to the guard's floor.
  engine::Routine DropWeapon(engine::Handle<engine::Object> weapon);

  engine::RoutineHandle behaviour_;
  engine::RoutineHandle fall_;
};
