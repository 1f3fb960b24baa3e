#pragma once

#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Object;
class Transform;

// Whether a query sees trigger colliders; UseGlobal follows PhysicsWorld::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // unit, pointing out of the surface that was hit
  float distance = 0.0f;

  Transform* transform() const;  // of the hit collider's object; null without a hit
  Object* object() const;
};

}  // namespace engine
