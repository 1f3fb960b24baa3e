/*
 * Checks which colliders a box-shaped query touches. The fixture builds one scene of walls, a ball
 * and two capsules before each test, and the tests probe it with boxes of given centre, half size
 * and rotation. OverlapBox lists the touched colliders oldest first, CheckBox answers yes or no
 * for the same question, and OverlapBoxNonAlloc fills a caller's buffer. Many probes come in pairs
 * that differ slightly, one touching and one just short, to pin down where the contact begins.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace engine {
namespace {

using testutil::PhysicsTest;

// Two wall segments 0.5 thick meeting near (4, 0), a ball, an upright pill and a long pill lying along x.
class Overlaps : public PhysicsTest {
 protected:
  // Creation order matters, since the expected lists follow it. wallA covers x from -2 to 2 and z
  // from -0.25 to 0.25; wallB, turned by 90 degrees, covers x from 3.75 to 4.25 and z from -2 to
  // 2. Only wallA is on the Obstacle layer.
  void SetUp() override {
    world.layers().Define(8, "Obstacle");
    Box("wallA", {0, 1, 0}, {4, 2, 0.5f}).object().set_layer(8);
    BoxCollider& b = Place("wallB", {4, 1, 0}, {0, 90, 0}).AddComponent<BoxCollider>();
    b.set_size({4, 2, 0.5f});
    Place("ball", {0, 0, 5}).AddComponent<SphereCollider>();
    Place("pill", {-5, 1, 0}).AddComponent<CapsuleCollider>();
    auto& beam = Place("beam", {0, 10, 0}).AddComponent<CapsuleCollider>();
    beam.set_direction(0);
    beam.set_height(10);
  }
};

// A probe box and the names it should report, in creation order. An empty list means that CheckBox
// must be false too.
struct OverlapCase {
  const char* name;
  Vec3 center, halfExtents, euler;
  std::vector<std::string> expected;
};

TEST_F(Overlaps, OverlapBoxFindsTheShapesTheBoxTouches) {
  // Touching counts: at z = 0.75 the probe's face lies at 0.25, exactly on wallA. Turned by 45
  // degrees, half size 0.55 reaches 0.55 * 1.414 = 0.78, so x = 5 - 0.78 = 4.22 is inside wallB,
  // while 0.5 stops at 4.29. Near the ball, the probe's corner is 0.42 from the centre, under the
  // radius of 0.5; the next case leaves it at 0.57.
  const OverlapCase cases[] = {
      {"inside one wall", {0, 1, 0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {"wallA"}},
      {"face to face counts", {0, 1, 0.75f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {"wallA"}},
      {"a hair away", {0, 1, 0.7501f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {}},
      {"both walls at the corner", {3, 1, 0}, {1.2f, 0.5f, 0.5f}, {0, 0, 0}, {"wallA", "wallB"}},
      {"corner of a turned box pokes in", {5, 1, 0}, {0.55f, 0.5f, 0.55f}, {0, 45, 0}, {"wallB"}},
      {"turned box stops short", {5, 1, 0}, {0.5f, 0.5f, 0.5f}, {0, 45, 0}, {}},
      {"thin turned box whose bounds reach the wall", {5, 1, 2.9f}, {1.2f, 0.5f, 0.1f}, {0, 45, 0}, {}},
      {"negative extents count as their size", {0, 1, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0, 0, 0}, {"wallA"}},
      {"near the ball", {0.8f, 0, 5.8f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {"ball"}},
      {"past the ball", {0.9f, 0, 5.9f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {}},
      {"beside the pill", {-5.7f, 1, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {"pill"}},
      {"over the pill's cap", {-5.9f, 2.2f, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {}},
      {"on the middle of the beam", {0, 10.7f, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {"beam"}},
      {"above the beam", {0, 10.9f, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {}},
  };
  for (const OverlapCase& c : cases) {
    Quat rotation = Quaternion::Euler(c.euler);
    EXPECT_EQ(Names(world.OverlapBox(c.center, c.halfExtents, rotation)), c.expected) << c.name;
    EXPECT_EQ(world.CheckBox(c.center, c.halfExtents, rotation), !c.expected.empty()) << c.name;
  }
}

// Turned so that the two boxes are kept apart only by an axis across an edge of each.
TEST_F(Overlaps, TurnedBoxesApartOnlyAlongAnEdgeDoNotOverlap) {
  // The block stands far from the fixture's shapes, so they cannot answer for it.
  const Vec3 block(20, 0, 20);
  Box("block", block, {2, 2, 2});
  const Quat turn = Quaternion::Euler(15, 0, 30);
  const Vec3 apart(-1.76f, 2.38f, -1.63f);
  EXPECT_FALSE(world.CheckBox(block + apart, {1, 1, 1}, turn));
  // Pulled in to 80 percent of the offset with the same turn, the boxes do meet, so the miss above
  // comes from the gap and not from the rotation.
  EXPECT_EQ(Names(world.OverlapBox(block + apart * 0.8f, {1, 1, 1}, turn)),
            std::vector<std::string>{"block"});
}

TEST_F(Overlaps, MasksTriggersAndCapacityLimitTheResults) {
  // This probe covers x from 1.8 to 4.2 and so touches both walls, which lets each filter below
  // show what it removes.
  const Vec3 corner(3, 1, 0), half(1.2f, 0.5f, 0.5f);
  const int obstacle = world.layers().GetMask({"Obstacle"});
  EXPECT_EQ(Names(world.OverlapBox(corner, half, Quaternion::Identity(), obstacle)),
            std::vector<std::string>{"wallA"});
  // The probe sits inside wallB, which is on the default layer, so the mask alone makes the
  // difference between these two answers.
  EXPECT_FALSE(world.CheckBox({4, 1, 1}, {0.2f, 0.2f, 0.2f}, Quaternion::Identity(), obstacle));
  EXPECT_TRUE(world.CheckBox({4, 1, 1}, {0.2f, 0.2f, 0.2f}));

  std::array<Collider*, 1> one{};
  // The result is the number of entries written, capped by the buffer, even though two walls
  // touch.
  ASSERT_EQ(world.OverlapBoxNonAlloc(corner, half, one), 1);
  EXPECT_EQ(one[0]->object().name(), "wallA") << "the oldest first";

  rt.Find("wallA")->GetComponent<BoxCollider>()->set_isTrigger(true);
  EXPECT_EQ(Names(world.OverlapBox(corner, half)), std::vector<std::string>{"wallB"});
  EXPECT_EQ(Names(world.OverlapBox(corner, half, Quaternion::Identity(), kAllLayers,
                                   QueryTriggerInteraction::Collide)),
            (std::vector<std::string>{"wallA", "wallB"}));
}

TEST_F(Overlaps, OverlapsSeeTheCurrentPose) {
  const Vec3 spot(10, 1, 0), half(0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(world.CheckBox(spot, half));
  // Still turned by 90 degrees, the wall's 4 units run along z from -0.5 to 3.5 and cross the
  // probe. Turned back, it covers just 1.25 to 1.75.
  rt.Find("wallB")->transform().set_position({10, 1, 1.5f});
  EXPECT_EQ(Names(world.OverlapBox(spot, half)), std::vector<std::string>{"wallB"});
  rt.Find("wallB")->transform().set_eulerAngles({0, 0, 0});
  EXPECT_FALSE(world.CheckBox(spot, half)) << "turned back along x it no longer reaches z = 0.5";
}

}  // namespace
}  // namespace engine
