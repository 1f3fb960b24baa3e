#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/physics/AabbTree.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;

// The colliders of one runtime and the queries against them. Queries look at every collider that is
// enabled on an active object, at its current pose, and never allocate (except the vectors that
// RaycastAll and OverlapBox return). Hits are ordered by distance, equal distances by the order the
// colliders were created; overlaps come in creation order.
//
// Rays: a ray that starts inside a collider does not hit that collider; a zero direction or a negative
// maxDistance hits nothing. Trigger colliders are skipped unless the query (or queriesHitTriggers,
// for UseGlobal) asks for them. Without a mask, rays skip the "Ignore Raycast" layer.
// An object passed to Runtime::Destroy is still hit until the end of the frame.
// Main thread only: a query refreshes the cached shapes of colliders that moved.
//
// Rays search a bounding-volume hierarchy of the colliders (AabbTree) rather than all of them. The
// colliders that moved, resized, joined or left since the last query are brought up to date in the
// tree when the next query (or SyncTransforms) begins, so a frame pays for its changes once.
class PhysicsWorld {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  PhysicsWorld() = default;
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }

  // What QueryTriggerInteraction::UseGlobal means; false until set.
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void set_queriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // The nearest hit.
  bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  std::vector<RaycastHit> RaycastAll(
      const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
      int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  // The out.size() nearest hits, nearest first; returns how many were written.
  int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> out, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // Colliders touching or inside the box of the given half extents, turned by rotation.
  std::vector<Collider*> OverlapBox(
      const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quaternion::Identity(),
      int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  // The first out.size() of them in creation order; returns how many were written.
  int OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, std::span<Collider*> out,
                         const Quat& rotation = Quaternion::Identity(), int layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quaternion::Identity(),
                int layerMask = kAllLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // Queries refresh moved colliders themselves; this does all of it now, so that the cost of moves
  // lands here rather than in the first query after them.
  void SyncTransforms();

  // Colliders taking part, in creation order.
  std::span<Collider* const> colliders() const { return colliders_; }
  // The ray casts' broad phase, as of the last query; for tests.
  const AabbTree& broadPhase() const { return tree_; }

 private:
  friend class Collider;

  struct RayQuery {
    Vec3 origin;
    Vec3 direction;
    Vec3 inverse;  // 1/direction, huge for zero components
    float maxDistance;
    int layerMask;
    bool triggers;
  };

  std::uint64_t NextOrder() { return nextOrder_++; }
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // The collider's shape or pose changed: its leaf is brought up to date at the next Flush.
  void Queue(Collider& collider);
  // Refreshes the queued colliders and their leaves.
  void Flush() const;

  bool HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  }
  bool Prepare(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
               RayQuery& query) const;
  // Calls visit(collider, shapeHit) for each collider the ray hits within limit; visit may lower limit.
  template <class Visit>
  void Cast(const RayQuery& query, float& limit, Visit&& visit) const;
  template <class Visit>
  void Overlap(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, int layerMask,
               QueryTriggerInteraction triggers, Visit&& visit) const;

  LayerTable layers_;
  std::vector<Collider*> colliders_;  // sorted by creation order
  mutable AabbTree tree_;
  mutable std::vector<Collider*> changed_;  // null where a collider left before the flush
  std::uint64_t nextOrder_ = 0;
  bool queriesHitTriggers_ = false;
};

}  // namespace engine
