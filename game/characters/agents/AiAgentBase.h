#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/characters/agents/AiAgentSeams.h"
#include "game/characters/pathfinding/PathfindingAgent.h"
#include "game/characters/pathfinding/RouteStairs.h"
#include "game/core/TavernData.h"

namespace engine {
class PhysicsWorld;
}

// The base of every walking character (customers, employees, musicians, the thief, adventurers). It
// turns "go to that object" into movement: filters the target to a walkable spot, takes the chain of
// staircases from PathUtilityProxy, walks each floor's leg on a path its own PathfindingAgent
// searches, climbs the stairs between floors, turns toward the next path point, and hides the
// character when its floor is not shown. Main thread only.
//
// It has no frame callbacks of its own: a subclass calls UpdateImpl from its Update and
// LateUpdateImpl from its LateUpdate.
//
// root, bodyRoot and the shadows are children of the agent's object (hiding them must not stop the
// agent). Stairs on a route implement IClimbableStairs and have a saved record in TavernModel.
class AiAgentBase : public engine::Component {
 public:
  static constexpr float DefaultAgentSpeed = 3.0f;
  static constexpr float DefaultStairClimbingSpeed = 2.0f;

  // Set with the template.
  engine::ComponentRef<ICharacterAnimator> animator;
  engine::Handle<engine::Object> root;
  engine::Handle<engine::Object> bodyRoot;
  std::vector<engine::Handle<engine::Object>> shadow;

  // This agent's path searcher. Enabled is false while the agent climbs stairs.
  PathfindingAgent ai;
  // True during the climbing phase of a stair motion (not during the turn before it).
  bool isClimbingStairs = false;
  // This frame's walking-speed factor, 0 to 1.
  float speedModifier = 0.0f;
  bool hasFoundFirstPathEver = false;
  // Smoothed animation parameter of the subclasses.
  float animationParam = 0.0f;
  // The filtered target of the last SetAiDestination.
  engine::Vec3 filteredPosition{0.0f, 0.0f, 0.0f};

  // True once the last leg has been walked.
  bool ReachedEndOfPath = false;
  // The target object; none once arrived.
  engine::Handle<engine::Object> GlobalDestination;
  // The point of the leg being walked.
  engine::Vec3 LocalDestination{0.0f, 0.0f, 0.0f};

  AiAgentBase();
  ~AiAgentBase() override;

  // Units per second.
  virtual float AgentSpeed() const { return DefaultAgentSpeed; }
  // A straight climb lasts 5 / StairClimbingSpeed seconds.
  virtual float StairClimbingSpeed() const { return DefaultStairClimbingSpeed; }
  // The per-frame step: takes the searcher's fresh path, the arrival distance and the floor visibility.
  virtual void UpdateImpl(bool shouldSetVisibility);
  // The after-frame movement along the path.
  virtual void LateUpdateImpl();

  // Sends the agent to where the target stands now, plus the offset. A later move of the target does
  // not change the walk (RecalculatePath does). Given during a stair climb, it takes effect when the
  // climb ends.
  void SetAiDestination(engine::Object& target, std::optional<engine::Vec3> offset = std::nullopt);
  void SetAiDestination(engine::Transform& target, std::optional<engine::Vec3> offset = std::nullopt) {
    SetAiDestination(target.object(), offset);
  }
  // After the walkability was rebuilt: once any climb has ended, sends the agent again to its target
  // object; when that object is gone before arrival, an employee stops everything.
  void RecalculatePath();

  bool PathPending() { return ai.PathPending(); }
  // floor((y + 0.5) / 4).
  int CurrentLevel() const;
  // False when the viewed floor is below the agent's; otherwise the scene's occlusion test (true
  // without a scene).
  bool IsVisible() const;
  // Whether the walk of the current leg is over: false while a search is pending, true for an empty
  // path, else whether the agent is nearer than EndReachedDistance to the path's last point.
  bool ReachedEndOfPathLocal();
  // Whether turning to endRotation is a turn to the right (clockwise seen from above).
  bool IsRotationClockwise(const engine::Quat& endRotation);
  // A random body scale: (1.2, 1.4, 1.2), (1.5, 1.3, 1.5), or uniform s in [1.2, 1.4] on all axes.
  void RandomizeBodyType();
  void SetAnimatorEnabled(bool enabled);
  // Whether a camera draws the body this frame; true without a body renderer.
  bool IsVisibleFromCamera();

  // The scene hub whose occlusion test IsVisible asks; a component implementing IAgentScene, or none.
  void SetAgentScene(engine::Component* scene) { scene_ = scene; }

  // The ground step from a staircase's end to where the agent starts its climb: along the rotation
  // (0: -x, 90: +z, 180: +x, else -z), negative going down, 0.5 long for straight stairs and 0.25 for
  // spiral ones.
  static engine::Vec3 CalculateStairOffset(const TavernData::PropState& propState, bool isGoingUp);
  // Where an agent is really sent when asked to go to pos (see PathTargetFilter).
  static engine::Vec3 FilterTheTargetPosition(const engine::PhysicsWorld& physics, const engine::Vec3& pos);

  // The points still to walk.
  const std::vector<engine::Vec3>& remainingPath() const { return *remainingPath_; }
  bool IsDestinationRunning() const { return controlAiDestinationCoroutine.running(); }

 protected:
  void Awake() override;

 private:
  engine::Routine ControlAiDestination(engine::Vec3 target);
  engine::Routine DoClimbAnimation(engine::Vec3 from, engine::Vec3 to);
  engine::Routine DoSpiralClimbAnimation(std::vector<StairsWaypoint> points);
  engine::Routine WaitForRightTimeToRecalculate();
  engine::Routine DelayedCull();
  // Runs a climb to its end even when the destination that started it is replaced.
  void StartClimb(engine::Routine climb);
  // The searcher back on after a climb, also one stopped from outside.
  void EndClimb();
  // Moves toward the point by at most maxDistance; the length moved.
  double MoveAgentTowards(const engine::Vec3& point, double maxDistance);
  // The staircase's record, or none when the staircase or its record is gone.
  static const TavernData::PropState* StairsRecord(const RouteStairs& stairs);

  std::vector<engine::Vec3> ownPath_;
  std::vector<engine::Vec3>* remainingPath_;
  engine::RoutineHandle controlAiDestinationCoroutine;
  engine::RoutineHandle climbRoutine_;  // runs from the turn before a climb to its end
  bool climbLeftSearcherOff_ = false;
  std::optional<engine::Vec3> globalDestinationVector;
  std::optional<engine::Vec3> globalDestinationOffset;
  engine::ComponentRef<IAgentScene> scene_;
  engine::ComponentRef<IBodyRenderer> skinnedMeshRenderer;
  engine::Handle<engine::Object> rendererSource_;  // the bodyRoot skinnedMeshRenderer was taken from
};
