/*
 * Pins down the scalar maths helpers and easing curves with tables of inputs and expected outputs,
 * most of them at edges: ties, signs, wrap-around, equal ends and values no int can hold. Exact
 * comparison is used where a result must land on a value, and a tolerance where rounding is
 * expected. The tests share no state, except that one changes the thread's rounding mode and has
 * to put it back.
 */
#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(Mathf, RoundingSendsHalvesToTheEvenNeighbour) {
  struct Case {
    float in;
    int out;
  };
  const Case cases[] = {
      {2.5f, 2},
      {3.5f, 4},
      {-2.5f, -2},
      {-3.5f, -4},
      {0.49999997f, 0},
      {0.5f, 0},
      {1.5f, 2},
      {-0.5f, 0},
      {-1.5f, -2},
      {2.4f, 2},
      {2.6f, 3},
      {-2.6f, -3},
      {8388609.0f, 8388609},
      {-8388607.5f, -8388608},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
  }
}

TEST(Mathf, RoundingIgnoresTheFloatingPointRoundingMode) {
  // Volatile keeps the compiler from working out the conversions at build time, when the rounding
  // mode set below would have no effect.
  volatile float half = 2.5f;
  volatile float negativeHalf = -3.5f;
  const int original = std::fegetround();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    int up = Mathf::RoundToInt(half);
    int down = Mathf::RoundToInt(negativeHalf);
    // The mode goes back before the checks, so that gtest and later tests run under the usual
    // rounding. A conversion that followed the mode would give 3 for 2.5 under FE_UPWARD.
    std::fesetround(original);
    EXPECT_EQ(up, 2) << "mode " << mode;
    EXPECT_EQ(down, -4) << "mode " << mode;
  }
}

TEST(Mathf, FloatToIntConversions) {
  struct Case {
    float in;
    int floor, ceil;
  };
  // Negative fractions tell floor and ceil from plain truncation: -1.2 must give -2 and -1, where
  // a cast gives -1 for both.
  const Case cases[] = {{1.0f, 1, 1}, {1.2f, 1, 2}, {-1.2f, -2, -1}, {-0.5f, -1, 0}, {0.0f, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
  // Out of range and NaN give INT_MIN instead of undefined behaviour.
  for (float f : {1e10f, -1e10f, std::numeric_limits<float>::quiet_NaN(), Mathf::Infinity}) {
    EXPECT_EQ(Mathf::RoundToInt(f), INT_MIN) << f;
    EXPECT_EQ(Mathf::FloorToInt(f), INT_MIN) << f;
    EXPECT_EQ(Mathf::CeilToInt(f), INT_MIN) << f;
  }
}

TEST(Mathf, ApproximatelyUsesARelativeToleranceWithATinyFloor) {
  struct Case {
    float a, b;
    bool equal;
  };
  // The cases bracket the tolerance. At 1e6 a gap of 0.5 passes and 2 fails, so it grows with the
  // operands; next to zero only the floor is left, which admits Epsilon but not 1e-43.
  const Case cases[] = {
      {1.0f, 1.0000001f, true},     {1.0f, 1.00001f, false},    {0.0f, 0.0f, true},
      {0.0f, Mathf::Epsilon, true}, {0.0f, 1e-43f, false},      {1e6f, 1000000.5f, true},
      {1e6f, 1000002.0f, false},    {-5.0f, -5.0000005f, true}, {0.0f, 1e-7f, false},
  };
  // Both argument orders are tried, because a tolerance taken from just one operand would make the
  // result depend on the order.
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(Mathf, WrappingAndAngles) {
  // Repeat stays in [0, length) for negative input too: -0.5 gives 1.5, where std::fmod would give
  // -0.5.
  EXPECT_FLOAT_EQ(Mathf::Repeat(5.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(4.0f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-4.0f, 2.0f), 0.0f);

  struct PingPongCase {
    float t, out;
  };
  // Length 2 makes a triangle wave of period 4, so 3 and 5 both give 1, and negative t mirrors.
  // Only the first element names its type; the loop deduces the list type from it and the others
  // can be plain braces.
  for (const PingPongCase& c : {PingPongCase{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}})
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, 2.0f), c.out) << c.t;

  struct DeltaCase {
    float from, to, delta;
  };
  // Differences are brought into (-180, 180]: 10 to 350 is 340 - 360 = -20, and a half turn comes
  // out as +180 even when given as 540.
  for (const DeltaCase& c :
       {DeltaCase{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {0, -190, 170}, {720, 30, 30}})
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;

  // The short way round through 0, landing exactly on the target as given (10, not 370).
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
  // Half of the 20 degree way from 350 gives 360, not 0: the result isn't wrapped.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
}

TEST(Mathf, InterpolationAndStepping) {
  EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);

  // Equal ends would divide by zero, so the answer is fixed at 0. Reversed ends work as usual:
  // (2.5 - 10) / (0 - 10) = 0.75.
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
  EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 5.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f);

  // The curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625 of the range. Times outside
  // 0 to 1 are clamped to the ends.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 0.0f, 0.25f), 8.4375f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);

  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);
  // A negative step moves away from the target instead of being ignored.
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -3.0f), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(5.0f, -5.0f, 3.0f), 2.0f);

  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  EXPECT_EQ(Mathf::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
}

TEST(Mathf, PowersOfTwo) {
  struct Case {
    int in, closest, next;
    bool isPower;
  };
  // Ties go up: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8. 90 is 26 above 64 but 38
  // below 128, so it goes down. Zero and negative input give 0 as closest and 1 as next.
  const Case cases[] = {{0, 0, 1, false},     {1, 1, 1, true},        {3, 4, 4, false},
                        {5, 4, 8, false},     {6, 8, 8, false},       {64, 64, 64, true},
                        {90, 64, 128, false}, {100, 128, 128, false}, {-8, 0, 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower) << c.in;
  }
}

TEST(Easing, EndpointsAndMidpoints) {
  struct Case {
    const char* name;
    float (*f)(float);
    float t, out;
  };
  // InOutQuad is sampled at a quarter and three quarters, as its two halves meet at 0.5. OutBounce
  // is made of several arcs: 0.2 is on the first, 7.5625 * 0.2² = 0.3025, and 0.5 is on a later
  // one.
  const Case cases[] = {
      {"Linear", Easing::Linear, 0.5f, 0.5f},
      {"InQuad", Easing::InQuad, 0.5f, 0.25f},
      {"OutQuad", Easing::OutQuad, 0.5f, 0.75f},
      {"InOutQuad", Easing::InOutQuad, 0.25f, 0.125f},
      {"InOutQuad", Easing::InOutQuad, 0.75f, 0.875f},
      {"InSine", Easing::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {"OutSine", Easing::OutSine, 0.5f, std::sqrt(0.5f)},
      {"InOutSine", Easing::InOutSine, 0.5f, 0.5f},
      {"InBack", Easing::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
      {"OutBack", Easing::OutBack, 0.5f, 1.0f - 2.70158f * 0.125f + 1.70158f * 0.25f},
      {"OutElastic", Easing::OutElastic, 0.5f, 1.015625f},
      {"OutBounce", Easing::OutBounce, 0.5f, 0.765625f},
      {"OutBounce", Easing::OutBounce, 0.2f, 7.5625f * 0.04f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.f(0.0f), 0.0f, 1e-6f) << c.name;
    EXPECT_NEAR(c.f(1.0f), 1.0f, 1e-6f) << c.name;
    EXPECT_NEAR(c.f(c.t), c.out, 1e-5f) << c.name << " at " << c.t;
  }
  // Back overshoots below 0 on the way in and above 1 on the way out.
  EXPECT_LT(Easing::InBack(0.3f), 0.0f);
  EXPECT_GT(Easing::OutBack(0.7f), 1.0f);
}

}  // namespace
}  // namespace engine
