// Rays search a tree of the colliders, updated as they move, resize, join and leave. These cases
// change the colliders between queries in the ways that can leave the tree behind, and compare every
// answer with a plain test of each collider.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace engine {
namespace {

using testutil::PhysicsTest;

// Starting at the origin along +z makes a hit distance equal to the z of the face it meets.
const Ray kAlongZ({0, 0, 0}, {0, 0, 1});

// What the world should answer: each collider on its own, nearest first, ties by creation.
std::vector<RaycastHit> Reference(PhysicsWorld& world, const Ray& ray, float maxDistance, int mask,
                                  bool triggers) {
  // Layer and trigger filtering is redone here and each collider is asked directly, so a fault in
  // the tree search can't also hide in the expected answer.
  std::vector<RaycastHit> hits;
  for (Collider* c : world.colliders()) {
    if (!LayerMask(mask).Contains(c->object().layer()) || (c->isTrigger() && !triggers)) continue;
    RaycastHit hit;
    if (c->Raycast(ray, maxDistance, hit)) hits.push_back(hit);
  }
  // Distances are compared exactly, with creation order deciding ties. That gives one definite
  // order, which the world must match hit for hit.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->creationOrder() < b.collider->creationOrder();
  });
  return hits;
}

// Pointers identify the very colliders that were hit, so twins at the same distance can't be
// mistaken for each other. The span takes both vectors and arrays.
std::vector<const Collider*> Colliders(std::span<const RaycastHit> hits) {
  std::vector<const Collider*> out;
  for (const RaycastHit& hit : hits)
    out.push_back(hit.collider);
  return out;
}

// The first query settles the world on the starting layout. The changes that follow then pile up
// with no query or frame in between, so the next query has to take them in together.
TEST_F(PhysicsTest, RaysAfterCollidersMoveResizeLeaveAndAreDestroyedInOneFrame) {
  BoxCollider& mover = Box("mover", {5, 0, 3});
  BoxCollider& grower = Box("grower", {2, 0, 8});
  BoxCollider& shrinker = Box("shrinker", {0, 0, 4}, {1, 1, 1});
  Box("disabled", {0, 0, 5});
  Object& deactivated = Box("deactivated", {0, 0, 6}).object();
  Box("destroyed now", {0, 0, 7});
  Box("destroyed at frame end", {0, 0, 9});
  Object& parent = Place("parent", {0, 0, 0});
  Object& child = Place("child", {3, 0, 10}, {0, 0, 0}, {1, 1, 1}, &parent);
  child.AddComponent<SphereCollider>();
  ASSERT_EQ(Names(world.RaycastAll(kAlongZ)),
            (std::vector<std::string>{"shrinker", "disabled", "deactivated", "destroyed now",
                                      "destroyed at frame end"}));

  mover.transform().set_position({0, 0, 2});  // onto the ray
  // Centred at x = 2 with half width 2.5, it spans -0.5 to 4.5.
  grower.set_size({5, 1, 1});                 // now reaches x = 0
  shrinker.set_size({0.1f, 1, 1});            // still on the ray, thinner
  // With half width 0.05 round x = 0.2 it spans 0.15 to 0.25, which misses the ray at x = 0.
  shrinker.set_center({0.2f, 0, 0});          // and now off it
  rt.Find("disabled")->GetComponent<BoxCollider>()->set_enabled(false);
  deactivated.SetActive(false);
  rt.DestroyImmediate(*rt.Find("destroyed now"));
  // Destroy waits for the end of the frame, so this box is still hit below, while the one removed
  // by DestroyImmediate is gone at once.
  rt.Destroy(*rt.Find("destroyed at frame end"));
  // Only the parent moves: -3 plus the child's local 3 puts the sphere at x = 0, so a parent's
  // move has to reach its children's colliders.
  parent.transform().set_position({-3, 0, 0});  // brings the child onto the ray
  Box("new", {0, 0, 11});

  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)),
            (std::vector<std::string>{"mover", "grower", "destroyed at frame end", "child", "new"}));
  EXPECT_EQ(NearestName(kAlongZ), "mover");
  std::array<RaycastHit, 2> two;
  // Five colliders are on the ray but the buffer holds two, and these must be the nearest two, not
  // the first two found.
  ASSERT_EQ(world.RaycastNonAlloc(kAlongZ, two), 2);
  EXPECT_EQ(Names(std::vector<RaycastHit>(two.begin(), two.end())),
            (std::vector<std::string>{"mover", "grower"}));

  // The frame carries out the delayed Destroy, so that box is missing from the next list.
  rt.Frame(0.016);
  mover.transform().set_position({0, 0, 30});  // and back behind everything
  deactivated.SetActive(true);
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)),
            (std::vector<std::string>{"deactivated", "grower", "child", "new", "mover"}));
  EXPECT_TRUE(world.broadPhase().Valid());
  // A leaf left behind by a removed collider, or one missing for a collider that rejoined, would
  // make these counts differ.
  EXPECT_EQ(world.broadPhase().leafCount(), static_cast<int>(world.colliders().size()));
}

// Bad arithmetic elsewhere can leave a NaN in a pose or a shape value: such a collider is hit by no
// ray, neither through the world nor on its own, and hides none of the others.
TEST_F(PhysicsTest, CollidersAtANaNPlaceAreHitByNoRay) {
  const float nan = std::nanf("");
  Box("near", {0, 0, 2});
  Object& box = Box("box", {0, 0, 4}).object();
  SphereCollider& ball = Place("ball", {0, 0, 6}).AddComponent<SphereCollider>();
  CapsuleCollider& pill = Place("pill", {0, 0, 8}).AddComponent<CapsuleCollider>();
  Box("far", {0, 0, 10});
  ASSERT_EQ(Names(world.RaycastAll(kAlongZ)),
            (std::vector<std::string>{"near", "box", "ball", "pill", "far"}));

  // NaN comes in through a pose on two axes and through a shape's centre, since each can reach the
  // bounds by a different way.
  box.transform().set_position({nan, 0, 4});
  ball.set_center({0, nan, 0});
  pill.transform().set_position({0, 0, nan});
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)), (std::vector<std::string>{"near", "far"}));
  RaycastHit hit;
  // Asking each collider directly shows that the shapes themselves reject NaN, not just the tree.
  for (Collider* c : world.colliders()) {
    if (c->object().name() != "near" && c->object().name() != "far") {
      EXPECT_FALSE(c->Raycast(kAlongZ, 100, hit)) << c->object().name();
    }
  }
  // A finite position must bring the box back, so a collider dropped for NaN can't be forgotten
  // for good.
  box.transform().set_position({0, 0, 4});
  EXPECT_EQ(Names(world.RaycastAll(kAlongZ)), (std::vector<std::string>{"near", "box", "far"}));
}

// Twelve boxes whose faces lie at one distance from the ray: whichever the tree visits first, the
// older wins, also after they have moved through the tree and come back.
TEST_F(PhysicsTest, TiesGoToTheOlderColliderWhateverTheTreeVisitsFirst) {
  std::vector<BoxCollider*> boxes;
  // As 7 and 12 share no factor, i * 7 % 12 takes each value from 0 to 11 once: 0, 7, 2, 9 and so
  // on. Boxes made one after the other thus start far apart.
  for (int i = 0; i < 12; ++i) {
    // Same front face at z = 4.5, different depths and widths, made far apart and then brought in,
    // so that they sit in different parts of the tree.
    BoxCollider& box = Box("tie" + std::to_string(i), {static_cast<float>(i * 7 % 12) * 10.0f, 0, 5});
    // Only the width along x grows, from 1.0 to 2.1, so the front face stays at 5 - 0.5 = 4.5 and
    // the distances tie exactly.
    box.set_size({1.0f + 0.1f * static_cast<float>(i), 1, 1});
    boxes.push_back(&box);
  }
  for (int i = 0; i < 12; ++i)
    Box("filler" + std::to_string(i), {static_cast<float>(i) * 10.0f + 5.0f, 0, 5});
  // Syncs the world with the spread-out layout before the moves. These then run from newest to
  // oldest, so the order of change is the reverse of the order that must win.
  world.SyncTransforms();
  for (int i = 11; i >= 0; --i)
    boxes[static_cast<std::size_t>(i)]->transform().set_position({0, 0, 4.5f + 0.5f});

  auto check = [&](const char* when) {
    RaycastHit nearest;
    ASSERT_TRUE(world.Raycast(kAlongZ, &nearest)) << when;
    EXPECT_EQ(nearest.collider, boxes[0]) << when;
    EXPECT_FLOAT_EQ(nearest.distance, 4.5f) << when;
    std::array<RaycastHit, 3> three;
    // With twelve equal distances and room for three, the buffer has to keep the three oldest;
    // keeping whichever came first would depend on the shape of the tree.
    ASSERT_EQ(world.RaycastNonAlloc(kAlongZ, three), 3) << when;
    EXPECT_EQ(Colliders(three), (std::vector<const Collider*>{boxes[0], boxes[1], boxes[2]})) << when;
    std::vector<RaycastHit> all = world.RaycastAll(kAlongZ);
    ASSERT_EQ(all.size(), 12u) << when;
    EXPECT_EQ(Colliders(all), std::vector<const Collider*>(boxes.begin(), boxes.end())) << when;
  };
  check("brought together");
  // Leaving and rejoining gives the box a new place in the tree but must not change its creation
  // order, so it still wins. The second box goes away and comes back with no query between.
  boxes[0]->set_enabled(false);
  boxes[1]->transform().set_position({0, 0, 60});
  boxes[1]->transform().set_position({0, 0, 5});
  boxes[0]->set_enabled(true);  // rejoins as the newest leaf
  check("after the oldest rejoined");
}

// A deterministic stream of small numbers.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed) {}
  int Roll(int sides) {
    // Unsigned arithmetic wraps modulo 2^32, so the stream is the same on each platform. The low
    // bits of such a generator repeat quickly, which is why Roll shifts eight of them away. The
    // number of sides must be above zero.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(sides));
  }
  // Roll(10001) gives 0 to 10000, so both ends can come up: from -20 to 20 the steps are 0.004.
  float Between(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Roll(10001)) / 10000.0f; }

 private:
  std::uint32_t state_;
};

// Many random changes, some of them several to one collider before a query, and rays of every kind
// after each batch; twins (same shape and pose) make exact ties.
TEST_F(PhysicsTest, RandomChangesGiveTheAnswersOfAPlainTestOfEveryCollider) {
  Dice dice(20240614u);
  // Handles are kept even after their objects are destroyed, when get() gives null. The list
  // therefore only grows, and its size gives new objects unique names.
  std::vector<Handle<Object>> objects;
  auto make = [&](Object* twinOf) {
    Object* parent = nullptr;
    // One object in four draws a parent from the list. If that handle is dead the parent is null
    // and the object becomes a root.
    if (!objects.empty() && dice.Roll(4) == 0)
      parent = objects[static_cast<std::size_t>(dice.Roll(static_cast<int>(objects.size())))].get();
    Object& o = rt.CreateObject("o" + std::to_string(objects.size()), parent);
    if (twinOf) {
      // The twin takes the same parent and then the same local pose, replacing any parent drawn
      // above. An original without a box gets a default box on top of it, which needn't tie.
      o.transform().SetParent(twinOf->transform().parent(), false);
      o.transform().set_localPosition(twinOf->transform().localPosition());
      o.transform().set_localRotation(twinOf->transform().localRotation());
      o.transform().set_localScale(twinOf->transform().localScale());
      BoxCollider& box = o.AddComponent<BoxCollider>();
      if (auto* original = twinOf->GetComponent<BoxCollider>()) {
        box.set_size(original->size());
        box.set_center(original->center());
      }
    } else {
      o.transform().set_localPosition({dice.Between(-20, 20), dice.Between(-3, 3), dice.Between(-20, 20)});
      o.transform().set_localEulerAngles(
          {0, dice.Between(0, 360), dice.Roll(5) == 0 ? dice.Between(0, 90) : 0});
      switch (dice.Roll(3)) {
        case 0:
          o.AddComponent<BoxCollider>().set_size(
              {dice.Between(0.2f, 4), dice.Between(0.2f, 3), dice.Between(0.2f, 4)});
          break;
        case 1:
          o.AddComponent<SphereCollider>().set_radius(dice.Between(0.1f, 2));
          break;
        default: {
          auto& capsule = o.AddComponent<CapsuleCollider>();
          capsule.set_radius(dice.Between(0.1f, 1));
          capsule.set_height(dice.Between(0.5f, 4));
          capsule.set_direction(dice.Roll(3));
        }
      }
    }
    objects.emplace_back(&o);
  };
  for (int i = 0; i < 120; ++i)
    make(nullptr);

  auto pick = [&]() -> Object* {
    // Dead handles pile up in the list, so the search gives up after eight tries and the caller
    // skips that change.
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (Object* o = objects[static_cast<std::size_t>(dice.Roll(static_cast<int>(objects.size())))].get())
        return o;
    }
    return nullptr;
  };

  int rays = 0;
  for (int batch = 0; batch < 300; ++batch) {
    // Up to twelve changes come before the next rays, so one collider may move, resize and be
    // disabled before the tree is used again.
    const int changes = 1 + dice.Roll(12);
    for (int k = 0; k < changes; ++k) {
      Object* o = pick();
      if (!o) continue;
      Transform& t = o->transform();
      switch (dice.Roll(15)) {
        case 0:
          // NaN plus an offset is still NaN, so a lost object first goes back to the origin;
          // otherwise small moves could never recover it.
          if (std::isnan(t.position().x)) t.set_position({});
          t.set_position(t.position() + Vec3(dice.Between(-0.3f, 0.3f), 0, dice.Between(-0.3f, 0.3f)));
          break;
        case 1:
          t.set_position({dice.Between(-20, 20), dice.Between(-3, 3), dice.Between(-20, 20)});
          break;
        case 2:
          t.Rotate({0, dice.Between(-90, 90), 0});
          break;
        case 3:
          t.set_localScale(Vec3(dice.Between(0.3f, 2.5f)));
          break;
        case 4:
          if (auto* box = o->GetComponent<BoxCollider>()) box->set_size(box->size() * dice.Between(0.2f, 3));
          if (auto* ball = o->GetComponent<SphereCollider>()) ball->set_radius(dice.Between(0.05f, 3));
          if (auto* capsule = o->GetComponent<CapsuleCollider>())
            capsule->set_center({0, dice.Between(-1, 1), 0});
          break;
        case 5:
          // Flipping instead of setting makes colliders leave and rejoin, sometimes both within
          // one batch.
          for (auto& c : o->components())
            c->set_enabled(!c->enabled());
          break;
        case 6:
          o->SetActive(!o->activeSelf());
          break;
        case 7:
          rt.DestroyImmediate(*o);
          break;
        case 8:
          rt.Destroy(*o);
          break;
        case 9: {
          Object* other = pick();
          // An object must not be put under itself or one of its own descendants, which would
          // close a loop in the hierarchy. The last argument is drawn too, so both ways of
          // reparenting get used.
          if (other && other != o && !other->transform().IsChildOf(t))
            t.SetParent(&other->transform(), dice.Roll(2) == 0);
          break;
        }
        case 10:
          t.SetParent(nullptr);
          break;
        case 11:
          o->set_layer(dice.Roll(4) == 0 ? kIgnoreRaycastLayer : dice.Roll(3));
          break;
        case 12:
          if (auto* c = o->GetComponent<Collider>()) c->set_isTrigger(!c->isTrigger());
          break;
        case 13:  // lost to bad arithmetic; the next move brings it back
          t.set_position({std::nanf(""), 0, 0});
          break;
        default:
          make(dice.Roll(2) == 0 ? o : nullptr);
      }
    }
    // A frame runs after about one batch in four. The other batches are queried with delayed
    // destroys still pending.
    if (dice.Roll(4) == 0) rt.Frame(0.016);

    for (int r = 0; r < 6; ++r, ++rays) {
      Vec3 origin(dice.Between(-25, 25), dice.Between(-1, 12), dice.Between(-25, 25));
      Vec3 target(dice.Between(-20, 20), dice.Between(-3, 3), dice.Between(-20, 20));
      Vec3 direction = target - origin;
      // With y and z exactly zero, a slab test that divides by the direction meets infinities on
      // two axes.
      if (r == 0) direction = {dice.Between(-1, 1), 0, 0};  // level, along two axes' slabs
      const Ray ray(origin, direction);
      const float maxDistance = dice.Roll(3) == 0 ? dice.Between(1, 30) : PhysicsWorld::kInfinity;
      // Single-layer masks pick from layers 0 to 2, the same ones that case 11 hands out.
      const int mask = dice.Roll(4) == 0 ? LayerMask::FromLayer(dice.Roll(3)).value : kDefaultRaycastLayers;
      const auto triggers =
          dice.Roll(3) == 0 ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::UseGlobal;
      // Triggers are expected only for Collide, so UseGlobal has to mean that they are ignored,
      // which relies on the world's default setting.
      const std::vector<RaycastHit> expected =
          Reference(world, ray, maxDistance, mask, triggers == QueryTriggerInteraction::Collide);

      const std::vector<RaycastHit> all = world.RaycastAll(ray, maxDistance, mask, triggers);
      ASSERT_EQ(Colliders(all), Colliders(expected)) << "batch " << batch << " ray " << r;
      // Distances must match bit for bit: the tree may choose which colliders to test, but not
      // change the result of a test.
      for (std::size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i].distance, expected[i].distance) << "batch " << batch << " ray " << r;

      RaycastHit nearest;
      const bool any = world.Raycast(ray, &nearest, maxDistance, mask, triggers);
      ASSERT_EQ(any, !expected.empty()) << "batch " << batch << " ray " << r;
      if (any) {
        ASSERT_EQ(nearest.collider, expected[0].collider) << "batch " << batch << " ray " << r;
      }

      std::array<RaycastHit, 3> few;
      // One to three slots make the buffer sometimes too small, so the world must fill it with the
      // front of the expected list and report min(capacity, hits).
      const std::size_t capacity = 1 + static_cast<std::size_t>(dice.Roll(3));
      const int count =
          world.RaycastNonAlloc(ray, std::span(few).first(capacity), maxDistance, mask, triggers);
      const std::size_t wanted = std::min(capacity, expected.size());
      ASSERT_EQ(static_cast<std::size_t>(count), wanted) << "batch " << batch << " ray " << r;
      ASSERT_EQ(Colliders(std::span(few).first(wanted)), Colliders(std::span(expected).first(wanted)))
          << "batch " << batch << " ray " << r;
    }
    ASSERT_TRUE(world.broadPhase().Valid()) << "batch " << batch;
    const auto leaves = static_cast<unsigned>(world.broadPhase().leafCount());
    // Keeps the tree balanced: 100 leaves have a bit width of 7, so the height may reach 15.
    // Without rebalancing, many moves could stretch it towards a list and still give right
    // answers.
    ASSERT_LE(world.broadPhase().height(), 2 * static_cast<int>(std::bit_width(leaves)) + 1)
        << "batch " << batch;
    // Colliders lost to NaN have no leaf but stay in the world's list, so only those with a real
    // centre are counted.
    const auto placed = std::count_if(world.colliders().begin(), world.colliders().end(),
                                      [](Collider* c) { return !std::isnan(c->bounds().center().x); });
    ASSERT_EQ(world.broadPhase().leafCount(), placed) << "batch " << batch;
  }
  // 300 batches of 6 rays, which shows that the loops ran in full.
  EXPECT_EQ(rays, 1800);
}

}  // namespace
}  // namespace engine
