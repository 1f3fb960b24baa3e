/*
 * Fixes the conventions that vectors, quaternions and matrices must share: forward is +z, right is
 * +x, up is +y, positive yaw turns forward to right and positive pitch turns it down. Rotations
 * are compared by the angle between them where two quaternions or angle triples can mean the same
 * turn. The other checks cover degenerate input, such as zero vectors, opposite directions and the
 * poles, and steps that must land exactly on their target.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testutil::SameRotation;
using testutil::VecNear;

TEST(Vector3, AnglesAndDirections) {
  struct AngleCase {
    Vec3 a, b;
    float degrees;
  };
  // Lengths don't matter, and a zero vector gives 0 degrees rather than NaN.
  const AngleCase angles[] = {
      {Vector3::forward, Vector3::right, 90.0f},
      {Vector3::forward, Vector3::back, 180.0f},
      {Vector3::forward, Vector3::forward * 2.0f, 0.0f},
      {Vector3::zero, Vector3::forward, 0.0f},
      {Vec3(1, 1, 0), Vector3::right, 45.0f},
  };
  for (const AngleCase& c : angles)
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-3f) << c.degrees;

  // Turning forward to right about up is the same positive turn Euler's yaw makes.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-3f);

  // A vector as short as 1e-6 counts as having no direction and becomes zero, instead of being
  // blown up to unit length.
  EXPECT_EQ(Vector3::Normalize(Vec3(1e-6f, 0, 0)), Vector3::zero);
  EXPECT_TRUE(VecNear(Vector3::Normalize(Vec3(3, 4, 0)), Vec3(0.6f, 0.8f, 0)));
  // The plane normal needn't be a unit vector: five times up removes just the y part. A zero
  // normal leaves the vector unchanged.
  EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane(Vec3(1, 2, 3), Vector3::up * 5.0f), Vec3(1, 0, 3)));
  EXPECT_EQ(Vector3::ProjectOnPlane(Vec3(1, 2, 3), Vector3::zero), Vec3(1, 2, 3));
  EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f), Vector3::one);
  EXPECT_FLOAT_EQ(Vector3::Distance(Vec3(1, 1, 1), Vec3(4, 5, 1)), 5.0f);
}

TEST(Vector3, MoveTowardsStepsAndLandsExactly) {
  const Vec3 target(3, 4, 0);
  // The target is 5 away, so a step of 2 covers two fifths of (3, 4, 0).
  EXPECT_TRUE(VecNear(Vector3::MoveTowards(Vector3::zero, target, 2.0f), Vec3(1.2f, 1.6f, 0)));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, target, 5.0f), target);
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, target, 50.0f), target);
  // Start and target coincide here, so dividing by the distance would give NaN.
  EXPECT_EQ(Vector3::MoveTowards(target, target, 0.0f), target);
}

// Euler(x, y, z): roll about z first, then pitch about x, then yaw about y. The cases with two
// angles tell the order apart.
TEST(Quaternion, EulerConvention) {
  struct Case {
    Vec3 euler, in, out;
  };
  const float c30 = std::cos(30.0f * Mathf::Deg2Rad), s30 = 0.5f;
  // For (30, 90, 0), forward first pitches to (0, -0.5, 0.866), then yaw carries z onto x: (0.866,
  // -0.5, 0). In the other order forward would become right, which pitch about x leaves alone,
  // giving (1, 0, 0).
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},      {{0, -90, 0}, Vector3::forward, Vector3::left},
      {{0, 180, 0}, Vector3::forward, Vector3::back},      {{90, 0, 0}, Vector3::forward, Vector3::down},
      {{-90, 0, 0}, Vector3::forward, Vector3::up},        {{0, 0, 90}, Vector3::right, Vector3::up},
      {{30, 90, 0}, Vector3::forward, Vec3(c30, -s30, 0)},  // pitched down, then turned right
      {{90, 0, 90}, Vector3::right, Vector3::forward},      // rolled up, then pitched forward
  };
  for (const Case& c : cases)
    EXPECT_TRUE(VecNear(Quaternion::Euler(c.euler) * c.in, c.out))
        << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
  // The axis is normalised, so its length of 3 doesn't change the turn.
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90.0f, Vector3::up * 3.0f), Quaternion::Euler(0, 90, 0)));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // Pitch in [0, 90) or (270, 360): the range EulerAngles gives back, so the angles come back as given.
  const Vec3 angles[] = {{0, 0, 0},      {10, 20, 30}, {45, 90, 0},     {350, 180, 270},   {80, 359, 1},
                         {300, 45, 135}, {0, 270, 0},  {89.9f, 10, 20}, {271, 300, 359.5f}};
  for (const Vec3& a : angles) {
    Vec3 back = Quaternion::EulerAngles(Quaternion::Euler(a));
    // DeltaAngle compares round the circle: 359.999 against 0 is a difference of 0.001, not 360.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(Mathf::DeltaAngle(back[i], a[i]), 0.0f, 2e-3f) << a[i];
  }
}

TEST(Quaternion, EulerAnglesGiveTheSameRotationInRange) {
  // Pitches past 90 and at the poles have other angle triples; the rotation must survive.
  std::vector<Quat> rotations = {Quaternion::Euler(120, 0, 0),  Quaternion::Euler(90, 30, 0),
                                 Quaternion::Euler(90, 30, 40), Quaternion::Euler(270, 10, 20),
                                 Quaternion::Euler(-90, 0, 0),  Quaternion::Euler(180, 0, 0)};
  Random random(7);
  // The fixed seed adds the same 200 rotations on each run to the chosen ones.
  for (int i = 0; i < 200; ++i)
    rotations.push_back(random.rotation());
  // The angles themselves may differ from those put in, since a pitch of 120 is the same as pitch
  // 60 with yaw and roll of 180. What is checked is that they lie in [0, 360) and rebuild the
  // rotation.
  for (const Quat& q : rotations) {
    Vec3 e = Quaternion::EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << e.x << ", " << e.y << ", " << e.z;
  }
  // At the pole the roll folds into the yaw.
  EXPECT_TRUE(VecNear(Quaternion::EulerAngles(Quaternion::Euler(90, 30, 0)), Vec3(90, 30, 0), 2e-3f));
}

TEST(Quaternion, LookRotation) {
  struct Case {
    Vec3 forward, euler;
  };
  const Case cases[] = {
      {Vector3::forward, {0, 0, 0}}, {Vector3::right, {0, 90, 0}}, {Vector3::back, {0, 180, 0}},
      {Vector3::left, {0, 270, 0}},  {Vec3(0, -1, 1), {45, 0, 0}}, {Vec3(2, 0, 2), {0, 45, 0}},
  };
  // Forward needn't be normalised. (0, -1, 1) looks down at 45 degrees, and down is positive
  // pitch, so the expected angle is +45.
  for (const Case& c : cases) {
    Quat q = Quaternion::LookRotation(c.forward);
    EXPECT_TRUE(VecNear(Quaternion::EulerAngles(q), c.euler, 2e-3f)) << c.euler.y;
    EXPECT_TRUE(VecNear(q * Vector3::forward, Vector3::Normalize(c.forward)));
  }
  // A custom up rolls the rotation: looking forward with right as up is a roll of -90.
  EXPECT_TRUE(
      VecNear(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up, Vector3::right));

  // A zero direction gives no way to face, so the result is the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::Identity());
  // Forward parallel to up has no defined roll but must still face the way asked.
  EXPECT_TRUE(VecNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
  EXPECT_TRUE(VecNear(Quaternion::LookRotation(Vector3::down) * Vector3::forward, Vector3::down));
}

// The angle is that of the shorter turn, so a yaw of 270 measures 90. An arc cosine of a float dot
// product couldn't pass the last check: for 0.01 degrees the dot is about 1 - 4e-9, which rounds
// to 1 and gives an angle of 0.
TEST(Quaternion, AngleBetweenRotations) {
  const Quat yaw90 = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), yaw90), 90.0f, 1e-3f);
  EXPECT_EQ(Quaternion::Angle(yaw90, yaw90), 0.0f);
  EXPECT_NEAR(Quaternion::Angle(yaw90, -yaw90), 0.0f, 1e-4f);  // same rotation
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
  // Small differences stay measurable.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 10.01f, 0)), 0.01f, 1e-4f);
}

TEST(Quaternion, BlendsTakeTheShortWay) {
  const Quat from = Quaternion::Identity();
  const Quat yaw90 = Quaternion::Euler(0, 90, 0);
  const Quat halfway = Quaternion::Euler(0, 45, 0);
  // -yaw90 is the same rotation stored the other way round; the blend must not swing through 270.
  for (const Quat& to : {yaw90, -yaw90}) {
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.5f), halfway));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, 0.5f), halfway));
    // Both blends clamp their fraction, so 3 stops at the target and -1 stays at the start.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 3.0f), yaw90));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, -1.0f), from));
  }
  // Blending the components alone would leave a length near 0.94 here, so this shows that Lerp
  // normalises.
  EXPECT_NEAR(glm::length(Quaternion::Lerp(from, yaw90, 0.3f)), 1.0f, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsAndLandsExactly) {
  const Quat target = Quaternion::Euler(0, 90, 0);
  Quat step = Quaternion::RotateTowards(Quaternion::Identity(), target, 30.0f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), step), 30.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(step, target), 60.0f, 1e-3f);
  // When the step exceeds the 90 degrees left, the target comes back bit for bit, which EXPECT_EQ
  // needs. A zero step at the target must work too, with no angle to divide by.
  EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), target, 120.0f), target);
  EXPECT_EQ(Quaternion::RotateTowards(target, target, 0.0f), target);
}

TEST(Quaternion, FromToRotation) {
  struct Case {
    Vec3 from, to;
  };
  // Opposite directions have a zero cross product and so no single axis: any perpendicular one
  // will do. The test therefore checks where the vector lands and the size of the turn, not the
  // quaternion.
  const Case cases[] = {{Vector3::forward, Vector3::right}, {Vector3::forward, Vector3::back},
                        {Vector3::up, Vector3::down},       {Vector3::right, Vector3::left},
                        {Vec3(1, 2, 3), Vec3(-3, 1, 0.5f)}, {Vec3(0, 0, 2), Vec3(0, 0, 5)}};
  for (const Case& c : cases) {
    Quat q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(VecNear(q * Vector3::Normalize(c.from), Vector3::Normalize(c.to)));
    // Equal angles mean the rotation is the shortest one, with no extra spin about the target
    // direction.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
  }
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(Quaternion::Euler(0, 90, 0)), Quaternion::Euler(0, -90, 0)));
}

TEST(Matrix4x4, TRSScalesThenRotatesThenMoves) {
  // Forward scales to (0, 0, 2), turns to (2, 0, 0) and moves to (3, 2, 3). MultiplyVector leaves
  // out the move, so it stops at (2, 0, 0).
  Mat4 m = Matrix4x4::TRS(Vec3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vec3(2, 2, 2));
  EXPECT_TRUE(VecNear(Matrix4x4::MultiplyPoint(m, Vector3::forward), Vec3(3, 2, 3)));
  EXPECT_TRUE(VecNear(Matrix4x4::MultiplyVector(m, Vector3::forward), Vec3(2, 0, 0)));
}

}  // namespace
}  // namespace engine
