/*
 * Checks how colliders enter and leave the physics world, and how their shapes follow the values
 * and transforms they depend on. A typical test places objects through the fixture, queries the
 * shared world, changes one thing and queries again, so the first result is the baseline for the
 * second. Table-driven tests pair a name with lambdas and destroy their objects at the end of each
 * pass, because a leftover collider would be found by the next case. Removal through Destroy only
 * shows after rt.Frame, while DestroyImmediate shows at once.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

using testutil::Near;
using testutil::PhysicsTest;

const Ray kAlongZ({0, 0, 0}, {0, 0, 1});

// One way for a collider to drop out of queries, with the step that undoes it. Both functions get
// the parent, the object and the box, so a case can act on any level of the hierarchy and ignore
// the rest.
struct TakePart {
  const char* name;
  std::function<void(Runtime&, Object&parent, Object&object, BoxCollider&)> leave, rejoin;
};

// Lookups by a final type, by the collider family and by a base outside any family must all find
// exactly what a cast would.
TEST_F(PhysicsTest, ComponentLookupsFindEveryColliderKindAndNothingElse) {
  Object& o = rt.CreateObject("o");
  auto& renderer = o.AddComponent<MeshRenderer>();
  auto& box = o.AddComponent<BoxCollider>();
  auto& sphere = o.AddComponent<SphereCollider>();
  auto& capsule = o.AddComponent<CapsuleCollider>();
  // The colliders come back in the order they were added, and the renderer that was added before
  // them is left out.
  EXPECT_EQ(o.GetComponents<Collider>(), (std::vector<Collider*>{&box, &sphere, &capsule}));
  EXPECT_EQ(o.GetComponent<SphereCollider>(), &sphere);
  EXPECT_EQ(o.GetComponent<BoxCollider>(), &box);
  EXPECT_EQ(o.GetComponent<MeshRenderer>(), &renderer);
  // Components are stored in the order they were added, so index 0 is the renderer and index 3 is
  // the capsule.
  EXPECT_EQ(Object::As<const Collider>(o.components()[0].get()), nullptr);
  EXPECT_EQ(Object::As<const Collider>(o.components()[3].get()), &capsule);
  EXPECT_EQ(o.GetComponents<Component>().size(), 4u);

  Object& plain = rt.CreateObject("plain");
  plain.AddComponent<MeshRenderer>();
  EXPECT_EQ(plain.GetComponent<Collider>(), nullptr);
  EXPECT_EQ(plain.GetComponent<BoxCollider>(), nullptr);
}

// Each way of leaving the queries, and of coming back.
TEST_F(PhysicsTest, CollidersLeaveQueriesWhenDisabledOrDeactivated) {
  const TakePart cases[] = {
      {"collider disabled", [](Runtime&, Object&, Object&, BoxCollider& c) { c.set_enabled(false); },
       [](Runtime&, Object&, Object&, BoxCollider& c) { c.set_enabled(true); }},
      {"object inactive", [](Runtime&, Object&, Object& o, BoxCollider&) { o.SetActive(false); },
       [](Runtime&, Object&, Object& o, BoxCollider&) { o.SetActive(true); }},
      {"parent inactive", [](Runtime&, Object& p, Object&, BoxCollider&) { p.SetActive(false); },
       [](Runtime&, Object& p, Object&, BoxCollider&) { p.SetActive(true); }},
  };
  // Only the child carries a collider. The parent is there so that its active state can be
  // switched while the child's own flag stays untouched.
  for (const TakePart& c : cases) {
    Object& parent = Place("parent", {0, 0, 0});
    Object& object = Place("object", {0, 0, 3}, {0, 0, 0}, {1, 1, 1}, &parent);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    // This has to be fatal: if the box were not visible to begin with, the "none" below would
    // prove nothing.
    ASSERT_EQ(NearestName(kAlongZ), "object") << c.name;
    c.leave(rt, parent, object, box);
    EXPECT_EQ(NearestName(kAlongZ), "none") << c.name;
    EXPECT_TRUE(world.RaycastAll(kAlongZ).empty()) << c.name;
    EXPECT_FALSE(world.CheckBox({0, 0, 3}, {1, 1, 1})) << c.name;
    RaycastHit hit;
    // Asking the collider directly must miss as well, so leaving the world affects more than the
    // world's own searches.
    EXPECT_FALSE(box.Raycast(kAlongZ, 100, hit)) << c.name;
    EXPECT_FALSE(box.registered()) << c.name;
    c.rejoin(rt, parent, object, box);
    EXPECT_EQ(NearestName(kAlongZ), "object") << c.name;
    // Destroying the parent takes the child and its box along, which empties the collider list
    // before the next case places objects with the same names.
    rt.DestroyImmediate(parent);
    EXPECT_TRUE(world.colliders().empty()) << c.name;
  }
}

TEST_F(PhysicsTest, CollidersAddedToInactiveObjectsWaitForActivation) {
  Object& object = Place("object", {0, 0, 3});
  // Deactivation comes before AddComponent here, so the collider is created on an object that is
  // already inactive and must not register until the object wakes.
  object.SetActive(false);
  object.AddComponent<BoxCollider>();
  EXPECT_EQ(NearestName(kAlongZ), "none");
  object.SetActive(true);
  EXPECT_EQ(NearestName(kAlongZ), "object");
}

TEST_F(PhysicsTest, DestroyedCollidersGoAtTheEndOfTheFrame) {
  Box("doomed", {0, 0, 2});
  Box("parent of doomed child", {10, 0, 0});
  Object& child = Place("child", {0, 0, 4}, {0, 0, 0}, {1, 1, 1}, rt.Find("parent of doomed child"));
  // Place reads the position relative to the parent, which stands at x = 10, so the child first
  // lands at (10, 0, 4). Setting the world position brings it onto the ray.
  child.transform().set_position({0, 0, 4});
  child.AddComponent<BoxCollider>();
  Box("survivor", {0, 0, 6});

  rt.Destroy(*rt.Find("doomed"));
  rt.Destroy(*rt.Find("parent of doomed child"));
  // The parent's own box at x = 10 is never on the ray; only its child shows up here.
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)), (std::vector<std::string>{"doomed", "child", "survivor"}))
      << "Destroy waits for the end of the frame";
  rt.Frame(0.016);
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)), std::vector<std::string>{"survivor"});
  // The ray cannot tell whether the parent's box at x = 10 has gone, so the world's list is
  // counted too.
  EXPECT_EQ(world.colliders().size(), 1u);

  // Removing just the component, at once: the agent who is fired loses its body collider.
  rt.DestroyImmediate(*rt.Find("survivor")->GetComponent<BoxCollider>());
  EXPECT_TRUE(world.RaycastAll(kAlongZ).empty());
}

TEST_F(PhysicsTest, ShapeValuesChangedAtRunTimeApplyToTheNextQuery) {
  BoxCollider& box = Box("wall", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit));
  // A unit box centred at z = 5 has its front face at 5 - 0.5 = 4.5. The distances below follow
  // the same sum: depth 3 gives 5 - 1.5 = 3.5, and a centre offset of -1 then gives 4 - 1.5 = 2.5.
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);

  box.set_size({1, 1, 3});
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit));
  EXPECT_FLOAT_EQ(hit.distance, 3.5f);
  box.set_center({0, 0, -1});
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit));
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
  // This replaces the earlier offset as a whole, so z goes back to 5 while the box covers x from
  // 2.5 to 3.5. Moving the object to x = -3 cancels the offset, and the front face is at 3.5
  // again.
  box.set_center({3, 0, 0});
  EXPECT_FALSE(world.Raycast(kAlongZ, &hit)) << "moved off the ray";
  box.transform().set_position({-3, 0, 5});
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit)) << "and the object moved back under it";
  EXPECT_FLOAT_EQ(hit.distance, 3.5f);

  SphereCollider& ball = Place("ball", {0, 0, 20}).AddComponent<SphereCollider>();
  // The box would otherwise block the ray at 3.5. With it gone the ball is hit at 20 - 1 - 2 = 17.
  box.set_enabled(false);
  ball.set_radius(2);
  ball.set_center({0, 0, -1});
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit));
  EXPECT_FLOAT_EQ(hit.distance, 17.0f);

  CapsuleCollider& pill = Place("pill", {0, 0, 10}).AddComponent<CapsuleCollider>();
  // Direction 2 lays the capsule along z. Height counts the caps, so the near tip is at 10 - 4 / 2
  // = 8, in front of the ball.
  pill.set_direction(2);
  pill.set_height(4);
  pill.set_radius(0.25f);
  ASSERT_TRUE(world.Raycast(kAlongZ, &hit));
  EXPECT_FLOAT_EQ(hit.distance, 8.0f);
  // The log is shared, so it is emptied first to make the count cover just the refused call, and
  // emptied again afterwards so that the expected error does not linger.
  Log::Clear();
  pill.set_direction(3);
  EXPECT_EQ(pill.direction(), 2);
  EXPECT_EQ(Log::ErrorCount(), 1u);
  Log::Clear();
}

// A shape and pose with the world-space box expected around it. The extents are half sizes, and
// make returns the base type so one loop can serve the three kinds of collider.
struct BoundsCase {
  const char* name;
  std::function<Collider&(Object&)> make;
  Vec3 euler, scale;
  Vec3 center, extents;
};

TEST_F(PhysicsTest, BoundsEncloseTheShapeAtItsPose) {
  const float r = 0.70710678f;
  // Turned by 45 degrees, half sizes 1 and 0.5 both project onto x and z, giving (1 + 0.5) * r. A
  // centre offset scales with the object, so y = 2 + 1 * 2 = 4. The sphere takes its largest
  // scale: 0.5 * 4 = 2 on every axis.
  const BoundsCase cases[] = {
      {"box turned 45 degrees",
       [](Object& o) -> Collider& {
         auto& box = o.AddComponent<BoxCollider>();
         box.set_size({2, 1, 1});
         return box;
       },
       {0, 45, 0},
       {1, 1, 1},
       {1, 2, 3},
       {1.5f * r, 0.5f, 1.5f * r}},
      {"box with a centre, scaled",
       [](Object& o) -> Collider& {
         auto& box = o.AddComponent<BoxCollider>();
         box.set_center({0, 1, 0});
         return box;
       },
       {0, 0, 0},
       {2, 2, 2},
       {1, 4, 3},
       {1, 1, 1}},
      {"capsule on its side",
       [](Object& o) -> Collider& { return o.AddComponent<CapsuleCollider>(); },
       {0, 0, 90},
       {1, 1, 1},
       {1, 2, 3},
       {1, 0.5f, 0.5f}},
      {"sphere, uneven scale",
       [](Object& o) -> Collider& { return o.AddComponent<SphereCollider>(); },
       {0, 0, 0},
       {1, 4, 2},
       {1, 2, 3},
       {2, 2, 2}},
  };
  for (const BoundsCase& c : cases) {
    Object& o = Place(c.name, {1, 2, 3}, c.euler, c.scale);
    Collider& collider = c.make(o);
    Bounds b = collider.bounds();
    EXPECT_TRUE(Near(b.center(), c.center)) << c.name;
    EXPECT_TRUE(Near(b.extents(), c.extents)) << c.name;
    // Moving in world space keeps the expected shift the same for the turned cases.
    o.transform().Translate({0, 10, 0}, Space::World);
    EXPECT_TRUE(Near(collider.bounds().center(), c.center + Vec3(0, 10, 0))) << c.name << " after a move";
    // Bounds must still be answered for a collider that is out of the world, without shrinking to
    // nothing.
    collider.set_enabled(false);
    EXPECT_TRUE(Near(collider.bounds().extents(), c.extents)) << c.name << " while disabled";
    rt.DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, AnUnmovedColliderKeepsItsCachedShape) {
  BoxCollider& box = Box("box", {0, 0, 3});
  // The pointer is kept on purpose. Reading through it after the second sync, without calling
  // worldBox() again, shows that the sync itself rewrote the stored shape in place.
  const shapes::OrientedBox* cached = &box.worldBox();
  Vec3 before = cached->center;
  world.SyncTransforms();
  EXPECT_EQ(box.worldBox().center, before);
  box.transform().set_localPosition({0, 0, 4});
  world.SyncTransforms();
  EXPECT_TRUE(Near(cached->center, {0, 0, 4})) << "SyncTransforms refreshes the cache eagerly";
}

}  // namespace
}  // namespace engine
