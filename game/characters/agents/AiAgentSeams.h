#pragma once

// What a walking agent needs of things other rooms build: the character's animation controller and
// body renderer (the articulated figure), the scene hub's occlusion test, the stairs prop's climbing
// points and the employee agent's stop. Each is a small interface its owner implements; an agent reaches
// them through weak references, so none of them needs to outlive the agent.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"

enum class AnimatorCullingMode {
  AlwaysAnimate,
  // Off screen the pose is not updated.
  CullUpdateTransforms,
};

// A character's animation controller with named triggers, floats and booleans. The figure's animator
// implements it, mapping the names to its poses.
class ICharacterAnimator {
 public:
  virtual void SetTrigger(std::string_view name) = 0;
  virtual void SetFloat(std::string_view name, float value) = 0;
  virtual void SetBool(std::string_view name, bool value) = 0;
  virtual bool IsAnimatorEnabled() const = 0;
  virtual void SetAnimatorEnabled(bool enabled) = 0;
  virtual void SetCullingMode(AnimatorCullingMode mode) = 0;

 protected:
  ~ICharacterAnimator() = default;
};

// The renderer of a character's body, a component on the agent's bodyRoot.
class IBodyRenderer {
 public:
  // Whether some camera draws the body this frame.
  virtual bool IsDrawnByAnyCamera() const = 0;

 protected:
  ~IBodyRenderer() = default;
};

// What an agent asks of the tavern scene. The scene hub implements it (forwarding to its
// DynamicOcclusion) and hands itself to the agents it drives.
class IAgentScene {
 public:
  // True when the position lies above the viewed floor's height - 0.1, or when the camera sees it past
  // the floors above.
  virtual bool IsPersonVisibleFromFloorTiles(const engine::Vec3& position) const = 0;

 protected:
  ~IAgentScene() = default;
};

// One point of a spiral staircase's walk.
struct StairsWaypoint {
  engine::Vec3 position{0.0f, 0.0f, 0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// What a climb needs of a staircase beyond its end points (IRouteStairs): its saved record's id (the
// record gives the floor, rotation and kind) and, for spiral stairs, the waypoints. The stairs prop
// implements it.
class IClimbableStairs {
 public:
  virtual int GetStairsPropId() const = 0;
  // Bottom to top when going up, top to bottom when going down.
  virtual std::vector<StairsWaypoint> GetSpiralWaypoints(bool isUpstairs) const = 0;

 protected:
  ~IClimbableStairs() = default;
};

// An employee agent (StaffBase): stops its job at once.
class IEmployeeAgent {
 public:
  virtual void StopEverything(bool shouldDestroyFired) = 0;

 protected:
  ~IEmployeeAgent() = default;
};
