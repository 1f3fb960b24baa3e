/*
 * Gives physics tests a runtime with its own world, helpers that place objects and colliders in
 * it, and helpers that turn query results into object names. Comparing names keeps expectations
 * readable, so a test should give its objects distinct names where it must tell them apart.
 */
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "tests/support/VecNear.h"

namespace engine::testutil {

// Physics results carry float error from the pose matrices.
inline ::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  return testsupport::VecNear(actual, expected, tolerance);
}

// A runtime and shorthands to put colliders into its world.
class PhysicsTest : public ::testing::Test {
 protected:
  // The pose is local: with a parent given, position, angles and scale are relative to it.
  Object& Place(const std::string& name, const Vec3& position, const Vec3& euler = Vec3(0.0f),
                const Vec3& scale = Vec3(1.0f), Object* parent = nullptr) {
    Object& o = rt.CreateObject(name, parent);
    o.transform().set_localPosition(position);
    o.transform().set_localEulerAngles(euler);
    o.transform().set_localScale(scale);
    return o;
  }
  BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f)) {
    BoxCollider& box = Place(name, position).AddComponent<BoxCollider>();
    box.set_size(size);
    return box;
  }

  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits)
      names.push_back(hit.object()->name());
    return names;
  }
  static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (const Collider* c : colliders)
      names.push_back(c->object().name());
    return names;
  }
  // A miss gives "none", so hits and misses compare as strings; no object should have that name.
  std::string NearestName(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity,
                          int mask = kDefaultRaycastLayers) {
    RaycastHit hit;
    return world.Raycast(ray, &hit, maxDistance, mask) ? hit.object()->name() : "none";
  }

  Runtime rt;
  // Members are built in declaration order, so this must stay below rt, which it refers into.
  PhysicsWorld& world = rt.physics();
};

}  // namespace engine::testutil
