/*
 * Keeps the list of registered colliders and answers ray and box queries against it. Changes to a
 * collider's shape or pose wait in a queue until Flush, which refreshes the collider and its leaf
 * in the tree. Ray queries pass through Prepare, which checks and packs the input, then Cast,
 * which flushes, filters candidates and hands exact hits to a visitor that differs per query. Box
 * queries share Overlap, which walks the sorted list and does not use the tree. Ties and overlaps
 * follow creation order, so results do not depend on how the tree is laid out.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

namespace engine {

namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool ByOrder(const Collider* c, std::uint64_t order) {
  return c->creationOrder() < order;
}

// Margin of the broad phase's box around a collider that has moved: it may then move that far again
// before its leaf must change. Colliders that never moved get none.
constexpr float kMovingMargin = 0.25f;

bool HasNaN(const shapes::Aabb& box) {
  return glm::any(glm::isnan(box.min)) || glm::any(glm::isnan(box.max));
}

// Inclusive on all sides, so boxes that share just a face still touch. A NaN bound fails its
// comparison, so such a box touches nothing.
bool Touch(const shapes::Aabb& a, const shapes::Aabb& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
         a.min.z <= b.max.z && a.max.z >= b.min.z;
}

}  // namespace

PhysicsWorld::~PhysicsWorld() {
  // Colliders normally leave before the world; any left over must not reach back into it.
  for (Collider* c : colliders_)
    c->registered_ = false;
}

void PhysicsWorld::Add(Collider& collider) {
  if (collider.registered_) return;
  // A collider with the highest order so far goes at the back. One that joins after younger
  // colliders is inserted in its place, because the binary searches here and in Remove need the
  // list sorted.
  if (colliders_.empty() || colliders_.back()->creationOrder() < collider.creationOrder()) {
    colliders_.push_back(&collider);
  } else {
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), collider.creationOrder(), ByOrder);
    colliders_.insert(at, &collider);
  }
  collider.registered_ = true;
  collider.transform().AddWatcher(&collider);
  tree_.Reserve(colliders_.size());  // queries do not allocate
  Queue(collider);                   // its leaf is made at the next flush, from its shape as it is then
}

void PhysicsWorld::Remove(Collider& collider) {
  if (!collider.registered_) return;
  auto at = std::lower_bound(colliders_.begin(), colliders_.end(), collider.creationOrder(), ByOrder);
  if (at != colliders_.end() && *at == &collider) colliders_.erase(at);
  collider.registered_ = false;
  collider.transform().RemoveWatcher(&collider);
  if (collider.queued_) {
    // The slot is nulled rather than erased, since erasing would shift the entries behind it and
    // make their colliders' changedIndex_ wrong. Flush skips the nulls.
    changed_[collider.changedIndex_] = nullptr;
    collider.queued_ = false;
  }
  // There is no leaf yet if the collider leaves before its first flush, and none if its box held a
  // NaN at the last one.
  if (collider.leaf_ != AabbTree::kNone) {
    tree_.Remove(collider.leaf_);
    collider.leaf_ = AabbTree::kNone;
  }
}

// Does not look for an earlier entry, so a collider must not be queued already. Add meets this
// because Remove clears queued_; with two entries, Remove would null just the later one.
void PhysicsWorld::Queue(Collider& collider) {
  collider.queued_ = true;
  collider.changedIndex_ = changed_.size();
  changed_.push_back(&collider);
}

// Const so that the const queries can call it; the tree and the queue are mutable for this reason.
void PhysicsWorld::Flush() const {
  for (Collider* c : changed_) {
    if (!c) continue;
    c->queued_ = false;
    c->Refresh();
    // A shape at a NaN pose is hit by no ray; in the tree its box would spread NaN to the boxes above
    // it and hide its neighbours.
    if (HasNaN(c->broad_)) {
      if (c->leaf_ != AabbTree::kNone) tree_.Remove(c->leaf_);
      // The collider stays registered and gets a new leaf at a later flush, once it is queued
      // again with a box free of NaN.
      c->leaf_ = AabbTree::kNone;
      continue;
    }
    if (c->leaf_ == AabbTree::kNone) {
      c->leaf_ = tree_.Insert(c, c->broad_, 0.0f);
    } else {
      tree_.Update(c->leaf_, c->broad_, kMovingMargin);
    }
  }
  // Clearing keeps the vector's capacity, so later changes can be queued without allocating until
  // there are more of them than before.
  changed_.clear();
}

void PhysicsWorld::SyncTransforms() {
  Flush();
}

bool PhysicsWorld::Prepare(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                           RayQuery& query) const {
  const Vec3& d = ray.direction();
  // The distance test is negated so that a NaN maxDistance is refused too, while infinity passes.
  if (d == Vector3::zero || !(maxDistance >= 0.0f) || !Finite(ray.origin()) || !Finite(d)) return false;
  constexpr float kHuge = 1e30f;
  query.origin = ray.origin();
  query.direction = d;
  for (int axis = 0; axis < 3; ++axis) {
    // A zero component gets a huge finite inverse, because infinity times a zero offset, from an
    // origin lying exactly on a box plane, would be NaN. Direction (0.6, 0, -0.8) gives about
    // (1.67, 1e30, -1.25).
    query.inverse[axis] = d[axis] != 0.0f ? 1.0f / d[axis] : (std::signbit(d[axis]) ? -kHuge : kHuge);
  }
  query.maxDistance = maxDistance;
  query.layerMask = layerMask;
  query.triggers = HitsTriggers(triggers);
  return true;
}

template <class Visit>
void PhysicsWorld::Cast(const RayQuery& query, float& limit, Visit&& visit) const {
  // Must come before the search, or the tree would still hold the boxes from before the latest
  // moves.
  Flush();
  const LayerMask mask(query.layerMask);
  tree_.Raycast(query.origin, query.inverse, limit, [&](Collider* c) {
    if (!mask.Contains(c->object().layer()) || (c->isTrigger_ && !query.triggers)) return;
    // The collider's own box, grown so that the coarse test never drops an edge hit.
    float entry = 0.0f;
    // The leaf of a moved collider can be larger than broad_, so this turns away rays that cross
    // just the margin. It reads limit afresh for each candidate, so a limit lowered by an earlier
    // visit already counts here.
    if (!AabbTree::CrossesBox(c->broad_, query.origin, query.inverse, limit, entry)) return;
    shapes::ShapeHit hit;
    if (c->RaycastShape(query.origin, query.direction, limit, hit)) visit(*c, hit);
  });
}

namespace {

RaycastHit MakeHit(Collider& collider, const shapes::ShapeHit& found, const Vec3& origin,
                   const Vec3& direction) {
  RaycastHit hit;
  hit.collider = &collider;
  hit.distance = found.distance;
  hit.point = origin + direction * found.distance;
  hit.normal = found.normal;
  return hit;
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
  RayQuery query;
  if (!Prepare(ray, maxDistance, layerMask, triggers, query)) return false;
  Collider* nearest = nullptr;
  shapes::ShapeHit best;
  float limit = maxDistance;
  // Of equal distances the older collider wins, whatever order the broad phase visits them in.
  Cast(query, limit, [&](Collider& c, const shapes::ShapeHit& found) {
    if (nearest && (found.distance > best.distance ||
                    (found.distance == best.distance && c.creationOrder() > nearest->creationOrder())))
      return;
    nearest = &c;
    best = found;
    // Farther shapes can now be skipped. A shape at exactly this distance must still get through
    // for the tie rule above, which works because the tests in Shapes.cpp reject only distances
    // greater than the limit.
    limit = found.distance;
  });
  if (!nearest) return false;
  if (hit) *hit = MakeHit(*nearest, best, query.origin, query.direction);
  return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
  return Raycast(Ray(origin, direction), nullptr, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
  return Raycast(Ray(origin, direction), &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
  std::vector<RaycastHit> hits;
  RayQuery query;
  if (!Prepare(ray, maxDistance, layerMask, triggers, query)) return hits;
  float limit = maxDistance;
  // This visitor leaves limit alone, so hits are collected all the way to maxDistance, in the
  // tree's order until the sort below.
  Cast(query, limit, [&](Collider& c, const shapes::ShapeHit& found) {
    hits.push_back(MakeHit(c, found, query.origin, query.direction));
  });
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->creationOrder() < b.collider->creationOrder();
  });
  return hits;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) const {
  return RaycastAll(Ray(origin, direction), maxDistance, layerMask, triggers);
}

int PhysicsWorld::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> out, float maxDistance, int layerMask,
                                  QueryTriggerInteraction triggers) const {
  RayQuery query;
  // An empty span has to leave here, since capacity - 1 below would wrap around.
  if (out.empty() || !Prepare(ray, maxDistance, layerMask, triggers, query)) return 0;
  const std::size_t capacity = out.size();
  std::size_t count = 0;
  float limit = maxDistance;
  Cast(query, limit, [&](Collider& c, const shapes::ShapeHit& found) {
    // Kept sorted by distance, then creation, whatever order the broad phase visits them in.
    std::size_t at = count;
    while (at > 0 && (out[at - 1].distance > found.distance ||
                      (out[at - 1].distance == found.distance &&
                       out[at - 1].collider->creationOrder() > c.creationOrder())))
      --at;
    // The array is full and its hits all come before this one.
    if (at >= capacity) return;
    // Moves the later hits back one place, dropping the last when full. With capacity 3 and
    // distances 2, 5 and 9, a hit at 4 gets at = 1: 5 moves to the last slot, 9 is lost and limit
    // becomes 5.
    for (std::size_t i = std::min(count, capacity - 1); i > at; --i)
      out[i] = out[i - 1];
    out[at] = MakeHit(c, found, query.origin, query.direction);
    if (count < capacity) ++count;
    if (count == capacity) limit = out[capacity - 1].distance;  // farther hits could not get in
  });
  return static_cast<int>(count);
}

template <class Visit>
void PhysicsWorld::Overlap(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, int layerMask,
                           QueryTriggerInteraction triggers, Visit&& visit) const {
  if (!Finite(center) || !Finite(halfExtents)) return;
  shapes::OrientedBox box;
  box.center = center;
  // The overlap tests rely on unit, perpendicular axes, which a quaternion of another length would
  // not give.
  box.axes = glm::mat3_cast(Quaternion::Normalize(rotation));
  // Negative extents describe the same box as positive ones.
  box.halfExtents = glm::abs(halfExtents);
  const shapes::Aabb reach = shapes::BoundsOf(box);
  const LayerMask mask(layerMask);
  const bool hitTriggers = HitsTriggers(triggers);
  for (Collider* c : colliders_) {
    if (!mask.Contains(c->object().layer()) || (c->isTrigger_ && !hitTriggers)) continue;
    // Refreshes the collider directly instead of flushing. Its queue entry stays, so the next ray
    // query still updates its leaf.
    c->Refresh();
    if (!Touch(c->aabb_, reach) || !c->OverlapsShape(box)) continue;
    // A visitor returns false to end the walk early.
    if (!visit(*c)) return;
  }
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& rotation, int layerMask,
                                                QueryTriggerInteraction triggers) const {
  std::vector<Collider*> found;
  Overlap(center, halfExtents, rotation, layerMask, triggers, [&](Collider& c) {
    found.push_back(&c);
    return true;
  });
  return found;
}

int PhysicsWorld::OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, std::span<Collider*> out,
                                     const Quat& rotation, int layerMask,
                                     QueryTriggerInteraction triggers) const {
  std::size_t count = 0;
  if (out.empty()) return 0;
  Overlap(center, halfExtents, rotation, layerMask, triggers, [&](Collider& c) {
    // The slot is written before the count is checked, which is why an empty span returns above.
    // With two slots, the second collider makes count 2 and the walk stops.
    out[count++] = &c;
    return count < out.size();
  });
  return static_cast<int>(count);
}

bool PhysicsWorld::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, int layerMask,
                            QueryTriggerInteraction triggers) const {
  bool any = false;
  // One match settles the answer, so the visitor stops the walk at once.
  Overlap(center, halfExtents, rotation, layerMask, triggers, [&](Collider&) {
    any = true;
    return false;
  });
  return any;
}

}  // namespace engine
