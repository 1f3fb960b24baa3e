/*
 * Checks what rays hit, where, and in what order. Tests place boxes, spheres and capsules, cast
 * through the world or straight at one collider, and compare point, normal and distance with
 * values worked out by hand. The tables destroy each object before the next case, since several
 * share the same spot. Two rules run through the tests: a distance equal to the limit still
 * counts, and a ray that starts inside a shape does not hit it.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace engine {
namespace {

using testutil::Near;
using testutil::PhysicsTest;

const Ray kAlongZ({0, 0, 0}, {0, 0, 1});

// Boxes along +z, made out of distance order, and two that tie at z = 5.5 with different depths.
class HitOrder : public PhysicsTest {
 protected:
  // Front faces are at 2.5 (near), 4.5 (mid), 5.5 (both ties) and 8.5 (far). The ties differ in
  // centre and depth, 6 - 0.5 and 7 - 1.5, so sorting by centre would not show that they are
  // level.
  void SetUp() override {
    Box("far", {0, 0, 9});
    Box("near", {0, 0, 3});
    Box("tieOlder", {0, 0, 6}, {1, 1, 1});
    Box("mid", {0, 0, 5});
    Box("tieYounger", {0, 0, 7}, {1, 1, 3});
  }
  // Distance decides first; between the two at 5.5 the one created earlier leads.
  const std::vector<std::string> expected{"near", "mid", "tieOlder", "tieYounger", "far"};
};

TEST_F(HitOrder, RaycastAllSortsByDistanceThenCreation) {
  std::vector<RaycastHit> hits = world.RaycastAll(kAlongZ);
  EXPECT_EQ(Names(hits), expected);
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_FLOAT_EQ(hits[0].distance, 2.5f);
  // The two hits really are level, so their order in the list comes from creation alone.
  EXPECT_FLOAT_EQ(hits[2].distance, 5.5f);
  EXPECT_FLOAT_EQ(hits[3].distance, 5.5f);
  EXPECT_TRUE(Near(hits[1].point, {0, 0, 4.5f}));
  EXPECT_TRUE(Near(hits[1].normal, {0, 0, -1}));
  EXPECT_EQ(hits[4].transform(), &hits[4].object()->transform());

  EXPECT_EQ(Names(world.RaycastAll(kAlongZ, 5.5f)),
            (std::vector<std::string>{"near", "mid", "tieOlder", "tieYounger"}))
      << "a hit exactly at maxDistance counts";
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ, 5.4f)), (std::vector<std::string>{"near", "mid"}));
}

TEST_F(HitOrder, TiesKeepCreationOrderWhenTheOlderColliderRejoins) {
  BoxCollider& older = *rt.Find("tieOlder")->GetComponent<BoxCollider>();
  // Leaving and rejoining must not make the older box count as newer. If ties followed the order
  // of registration, tieYounger would now come first.
  older.set_enabled(false);
  older.set_enabled(true);
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)), expected);
  // From the side, both boxes have their face at x = -0.5 and both cover z = 6, so this is a tie
  // at 9.5 for the single-hit query as well.
  EXPECT_EQ(NearestName(Ray({-10, 0, 6}, {1, 0, 0})), "tieOlder")
      << "the nearest of a tie is the older collider";
}

TEST_F(HitOrder, NonAllocKeepsTheNearestHitsInOrder) {
  // With room to spare, just the first five entries are written, so only those are compared.
  std::array<RaycastHit, 8> roomy;
  ASSERT_EQ(world.RaycastNonAlloc(kAlongZ, roomy), 5);
  std::vector<RaycastHit> got(roomy.begin(), roomy.begin() + 5);
  EXPECT_EQ(Names(got), expected);

  // The farthest box was created first, so filling the buffer with the first three hits found
  // would wrongly keep it. The nearest three must win whatever order they are met in.
  std::array<RaycastHit, 3> tight;
  ASSERT_EQ(world.RaycastNonAlloc(kAlongZ, tight), 3);
  EXPECT_EQ(Names(std::vector<RaycastHit>(tight.begin(), tight.end())),
            (std::vector<std::string>{"near", "mid", "tieOlder"}));
  EXPECT_EQ(world.RaycastNonAlloc(kAlongZ, std::span<RaycastHit>()), 0);

  RaycastHit nearest;
  ASSERT_TRUE(world.Raycast(kAlongZ, &nearest));
  EXPECT_EQ(nearest.object()->name(), "near");
  // The nearest face is at exactly 2.5, so this limit just reaches it and 2.4 falls short.
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 2.5f));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 2.4f));
}

// A lamp inside its own box casts towards a seat behind a wall.
TEST_F(PhysicsTest, ARayFromInsideAColliderDoesNotHitIt) {
  BoxCollider& lamp = Box("lamp", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  Box("wall", {0, 1, 3}, {4, 2, 0.2f});
  const Ray fromLamp({0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(Names(world.RaycastAll(fromLamp)), std::vector<std::string>{"wall"});
  EXPECT_EQ(NearestName(fromLamp), "wall");
  RaycastHit hit;
  EXPECT_FALSE(lamp.Raycast(fromLamp, 100, hit));
  // The origin is inside the lamp, 0.1 past its centre and heading back through it. The wall lies
  // behind, so the far side of the lamp is the one thing that could be reported.
  EXPECT_FALSE(world.Raycast(Ray({0, 1, 0.1f}, {0, 0, -1}), &hit, 100)) << "nor on the way out";

  // On the surface: heading in hits at 0, heading out misses.
  EXPECT_TRUE(lamp.Raycast(Ray({0, 1, -0.25f}, {0, 0, 1}), 100, hit));
  EXPECT_FLOAT_EQ(hit.distance, 0.0f);
  EXPECT_FALSE(lamp.Raycast(Ray({0, 1, -0.25f}, {0, 0, -1}), 100, hit));
}

// A box's pose and shape, one ray, and the hit it should give in world space. The scale belongs to
// the object, while size and centre belong to the collider and are scaled with it.
struct BoxCase {
  const char* name;
  Vec3 euler, scale, size, center;
  Ray ray;
  Vec3 point, normal;
  float distance;
};

TEST_F(PhysicsTest, BoxesFollowRotationScaleSizeAndCentre) {
  const float r = 0.70710678f;
  // Mirrored: the centre offset 1 * -2 puts the box at x = -2 with half size 1, so its near side
  // is at -3 and the distance is 10 - 3 = 7. Tilted: a quarter turn about x stands the side of
  // length 3 upright, giving 10 - 1.5 = 8.5. The flat box has no height, yet it must give a hit
  // with a proper normal.
  const BoxCase cases[] = {
      {"plain",
       {0, 0, 0},
       {1, 1, 1},
       {1, 1, 1},
       {0, 0, 0},
       Ray({0, 0, -10}, {0, 0, 1}),
       {0, 0, -0.5f},
       {0, 0, -1},
       9.5f},
      // Local x (the long side) turns to (r, 0, -r); the ray along x meets the local -z face.
      {"turned and stretched",
       {0, 45, 0},
       {2, 1, 1},
       {1, 1, 1},
       {0, 0, 0},
       Ray({-10, 0, 0}, {1, 0, 0}),
       {-r, 0, 0},
       {-r, 0, -r},
       10 - r},
      {"mirrored scale moves the centre",
       {0, 0, 0},
       {-2, 1, 1},
       {1, 1, 1},
       {1, 0, 0},
       Ray({-10, 0, 0}, {1, 0, 0}),
       {-3, 0, 0},
       {-1, 0, 0},
       7},
      {"size and centre",
       {0, 0, 0},
       {1, 1, 1},
       {1, 2, 1},
       {0, 1, 0},
       Ray({0, 10, 0}, {0, -1, 0}),
       {0, 2, 0},
       {0, 1, 0},
       8},
      {"tilted, hit from below",
       {90, 0, 0},
       {1, 1, 3},
       {1, 1, 1},
       {0, 0, 0},
       Ray({0, -10, 0}, {0, 1, 0}),
       {0, -1.5f, 0},
       {0, -1, 0},
       8.5f},
      {"flat box still hit",
       {0, 0, 0},
       {1, 1, 1},
       {4, 0, 4},
       {0, 0, 0},
       Ray({1, 5, 1}, {0, -1, 0}),
       {1, 0, 1},
       {0, 1, 0},
       5},
  };
  for (const BoxCase& c : cases) {
    Object& o = Place(c.name, {0, 0, 0}, c.euler, c.scale);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.set_size(c.size);
    box.set_center(c.center);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(c.ray, &hit)) << c.name;
    // The exact collider is compared, so a hit left over from another case could not pass.
    EXPECT_EQ(hit.collider, &box) << c.name;
    EXPECT_TRUE(Near(hit.point, c.point)) << c.name;
    EXPECT_TRUE(Near(hit.normal, c.normal)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    rt.DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, ChildBoxesFollowTheirParentsPoseWhenItMoves) {
  Object& parent = Place("parent", {10, 0, 0}, {0, 90, 0}, {2, 2, 2});
  Object& child = Place("child", {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, &parent);
  child.AddComponent<BoxCollider>();
  // The child's local +z is the parent's world +x, at twice the distance: centre (12, 0, 0), half size 1.
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Ray({0, 0, 0}, {1, 0, 0}), &hit));
  // The near face is at 12 - 1 = 11. Moving the parent to x = 20 gives 22 - 1 = 21. At scale 1
  // both the offset and the box shrink, giving 21 - 0.5 = 20.5.
  EXPECT_FLOAT_EQ(hit.distance, 11.0f);

  parent.transform().set_position({20, 0, 0});
  ASSERT_TRUE(world.Raycast(Ray({0, 0, 0}, {1, 0, 0}), &hit)) << "queries see moves without SyncTransforms";
  EXPECT_FLOAT_EQ(hit.distance, 21.0f);
  parent.transform().set_localScale({1, 1, 1});
  world.SyncTransforms();
  ASSERT_TRUE(world.Raycast(Ray({0, 0, 0}, {1, 0, 0}), &hit));
  EXPECT_FLOAT_EQ(hit.distance, 20.5f);
}

TEST_F(PhysicsTest, BoxesUnderAMirroredParentLieAlongTheMirroredAxes) {
  Object& mirror = Place("mirror", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1});
  Object& plank = Place("plank", {0, 0, 0}, {0, 30, 0}, {1, 1, 1}, &mirror);
  plank.AddComponent<BoxCollider>().set_size({4, 1, 0.2f});
  // Local x turns to (cos 30, 0, -sin 30) and the mirror flips its x: the plank runs along (-0.87, 0, -0.5).
  RaycastHit hit;
  // The point is 1.5 along the plank from its middle: 1.5 * (-0.866, -0.5) = (-1.299, -0.75),
  // inside the half length of 2. The plank is just 0.2 thick, so a wrong angle would miss.
  ASSERT_TRUE(world.Raycast(Ray({-1.299f, 10, -0.75f}, {0, -1, 0}), &hit));
  EXPECT_TRUE(Near(hit.point, {-1.299f, 0.5f, -0.75f}));
  EXPECT_TRUE(Near(hit.normal, {0, 1, 0}));
  // This is where the plank would lie if the mirror were ignored, so a hit here would mean the
  // flip had been lost.
  EXPECT_FALSE(world.Raycast(Ray({1.299f, 10, -0.75f}, {0, -1, 0}), &hit));
}

// Serves spheres and capsules alike. Direction and height are not used when capsule is false, and
// the distance is left out because it follows from the ray's origin and the point.
struct RoundCase {
  const char* name;
  bool capsule;
  Vec3 euler, scale;
  int direction;  // capsules
  float height;   // capsules
  Ray ray;
  Vec3 point, normal;
};

TEST_F(PhysicsTest, CapsulesAndSpheresAreHitOnTheirSurface) {
  // Off centre, a ray at height 0.3 meets radius 0.5 at depth 0.4, since 0.3² + 0.4² = 0.5², and
  // the normal is that offset divided by 0.5. For the long capsule the cap's centre is at z = -(2
  // - 0.5) = -1.5, so the hit is at -1.9. A height of 0.5 is less than twice the radius, so the
  // caps merge into a ball and the top is at 0.5, not at 0.25.
  const RoundCase cases[] = {
      {"sphere", false, {0, 0, 0}, {1, 1, 1}, 1, 2, Ray({0, 0, -10}, {0, 0, 1}), {0, 0, -0.5f}, {0, 0, -1}},
      {"sphere grows with its largest scale",
       false,
       {0, 0, 0},
       {1, 3, 1},
       1,
       2,
       Ray({0, 0, -10}, {0, 0, 1}),
       {0, 0, -1.5f},
       {0, 0, -1}},
      {"sphere off centre",
       false,
       {0, 0, 0},
       {1, 1, 1},
       1,
       2,
       Ray({0, 0.3f, -10}, {0, 0, 1}),
       {0, 0.3f, -0.4f},
       {0, 0.6f, -0.8f}},
      {"capsule side",
       true,
       {0, 0, 0},
       {1, 1, 1},
       1,
       2,
       Ray({0, 0.4f, -10}, {0, 0, 1}),
       {0, 0.4f, -0.5f},
       {0, 0, -1}},
      {"capsule top cap",
       true,
       {0, 0, 0},
       {1, 1, 1},
       1,
       2,
       Ray({0, 10, 0}, {0, -1, 0}),
       {0, 1, 0},
       {0, 1, 0}},
      {"capsule cap off axis",
       true,
       {0, 0, 0},
       {1, 1, 1},
       2,
       4,
       Ray({0, 0.3f, -10}, {0, 0, 1}),
       {0, 0.3f, -1.9f},
       {0, 0.6f, -0.8f}},
      {"capsule turned onto x",
       true,
       {0, 0, 90},
       {1, 1, 1},
       1,
       2,
       Ray({-10, 0, 0}, {1, 0, 0}),
       {-1, 0, 0},
       {-1, 0, 0}},
      {"capsule height scales along its axis",
       true,
       {0, 0, 0},
       {1, 3, 1},
       1,
       2,
       Ray({0, 10, 0}, {0, -1, 0}),
       {0, 3, 0},
       {0, 1, 0}},
      {"capsule radius scales across",
       true,
       {0, 0, 0},
       {2, 1, 1},
       1,
       2,
       Ray({0, 0, -10}, {0, 0, 1}),
       {0, 0, -1},
       {0, 0, -1}},
      {"short capsule is a ball",
       true,
       {0, 0, 0},
       {1, 1, 1},
       1,
       0.5f,
       Ray({0, 10, 0}, {0, -1, 0}),
       {0, 0.5f, 0},
       {0, 1, 0}},
  };
  for (const RoundCase& c : cases) {
    Object& o = Place(c.name, {0, 0, 0}, c.euler, c.scale);
    // The base pointer lets both kinds share the checks below, and is compared with the collider
    // reported in the hit.
    Collider* collider = nullptr;
    if (c.capsule) {
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.set_direction(c.direction);
      capsule.set_height(c.height);
      collider = &capsule;
    } else {
      collider = &o.AddComponent<SphereCollider>();
    }
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(c.ray, &hit)) << c.name;
    EXPECT_EQ(hit.collider, collider) << c.name;
    EXPECT_TRUE(Near(hit.point, c.point)) << c.name;
    EXPECT_TRUE(Near(hit.normal, c.normal)) << c.name;
    // The directions in the table have unit length, so the distance must equal the straight line
    // from the origin to the expected point.
    EXPECT_NEAR(hit.distance, glm::length(c.point - c.ray.origin()), 1e-4f) << c.name;
    rt.DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, RoundShapesMissRaysThatPassByOrStartInside) {
  Place("ball", {0, 0, 0}).AddComponent<SphereCollider>();
  Place("pill", {5, 0, 0}).AddComponent<CapsuleCollider>();
  // Both shapes stay in the scene for all the rays, so each ray has to miss the ball and the pill
  // alike. The pill's top cap is centred at (5, 0.5, 0) with radius 0.5: a start at y = 0.9 is 0.4
  // from that centre and so inside, while y = 1.1 clears the top at 1.
  const Ray misses[] = {
      Ray({0, 0.51f, -10}, {0, 0, 1}),  // just above the ball
      Ray({0, 0, 0}, {0, 0, 1}),        // inside the ball
      Ray({0, 0, 10}, {0, 0, 1}),       // ball behind the origin
      Ray({5, 0.9f, 0}, {1, 0, 0}),     // inside the pill's top cap
      Ray({5.51f, -10, 0}, {0, 1, 0}),  // beside the pill
      Ray({5, 1.1f, -10}, {0, 0, 1}),   // passes over the top cap's rim
  };
  for (const Ray& ray : misses) {
    EXPECT_EQ(NearestName(ray), "none") << ray.origin().x << " " << ray.origin().y << " " << ray.origin().z;
  }
}

TEST_F(PhysicsTest, DegenerateRaysHitNothing) {
  Box("box", {0, 0, 3});
  RaycastHit hit;
  // A direction of zero length cannot be normalised, so such a ray has to be turned away and not
  // produce NaN distances.
  EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 0}), &hit));
  EXPECT_TRUE(world.RaycastAll(Ray({0, 0, 0}, {0, 0, 0})).empty());
  EXPECT_FALSE(world.Raycast(kAlongZ, &hit, -1.0f));
  // Comparisons with NaN are false, so a test that only rejects hits beyond the limit would let
  // this one through.
  EXPECT_FALSE(world.Raycast(kAlongZ, &hit, std::nanf("")));
  EXPECT_FALSE(world.Raycast(Ray({std::nanf(""), 0, 0}, {0, 0, 1}), &hit));
  // The same box and ray do hit with a valid limit, so the misses above come from the bad input
  // and not from the scene.
  EXPECT_TRUE(world.Raycast(kAlongZ, &hit, 2.5f));
}

TEST_F(PhysicsTest, RaysParallelToFacesHitOnlyWithinTheSlab) {
  Box("box", {0, 0, 3});
  // The ray has no x component, so it never crosses the planes at x = 0.5 and -0.5; whether it can
  // hit depends on its origin lying between them. The planes themselves count as inside, and
  // 0.5001 is already out.
  EXPECT_EQ(NearestName(Ray({0.5f, 0, 0}, {0, 0, 1})), "box") << "along the face plane";
  EXPECT_EQ(NearestName(Ray({0.5001f, 0, 0}, {0, 0, 1})), "none");
  EXPECT_EQ(NearestName(Ray({0.5f, 0.5f, 0}, {0, 0, 1})), "box") << "along an edge";
}

TEST_F(PhysicsTest, TriggersAreSkippedUnlessAsked) {
  Box("trigger", {0, 0, 2}).set_isTrigger(true);
  Box("solid", {0, 0, 4});
  const float inf = PhysicsWorld::kInfinity;
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit));
  EXPECT_EQ(hit.object()->name(), "solid");
  // The mask is passed only to reach the last argument. Collide brings the trigger in for this one
  // call, though the world's setting still leaves triggers out.
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit, inf, kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.object()->name(), "trigger");

  // The world's setting is what a call falls back on when it does not say. An explicit Ignore
  // still wins over it.
  world.set_queriesHitTriggers(true);
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)), (std::vector<std::string>{"trigger", "solid"}));
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ, inf, kAllLayers, QueryTriggerInteraction::Ignore)),
            std::vector<std::string>{"solid"});
}

}  // namespace
}  // namespace engine
