/*
 * Tests a keyframe curve by comparing it with values worked out by hand, between the keys, on them
 * and beyond both ends, and by adding, moving and removing keys. The evaluation cases share one
 * table and one loop, so a new case needs only a new row. The editing test relies on keys staying
 * sorted by time, with no two at the same time.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(AnimationCurve, Evaluate) {
  struct Sample {
    float t, value;
  };
  // Beyond the ends a curve holds its first or last value. An infinite tangent on either side of a
  // segment holds the left value until the next key. With flat tangents, t = 1.75 between (1, 10)
  // and (2, 0) gives 10 * (1 - 0.84375) = 1.5625.
  struct Case {
    const char* what;
    AnimationCurve curve;
    std::vector<Sample> samples;
  };
  // Hermite by hand for keys (0, 0, out 1) and (2, 4, in 3), dt = 2:
  //   s = 0.5:  0.125*2*1 + 0.5*4 - 0.125*2*3 = 1.5
  //   s = 0.25: 0.140625*2*1 + 0.15625*4 - 0.046875*2*3 = 0.625
  const Case cases[] = {
      {"hermite",
       AnimationCurve({Keyframe(0, 0, 0, 1), Keyframe(2, 4, 3, 0)}),
       {{0.5f, 0.625f}, {1.0f, 1.5f}, {0.0f, 0.0f}, {2.0f, 4.0f}, {-1.0f, 0.0f}, {3.0f, 4.0f}, {kNaN, 0.0f}}},
      {"picks the segment around t",
       AnimationCurve({Keyframe(0, 0), Keyframe(1, 10), Keyframe(2, 0)}),
       {{0.5f, 5.0f}, {1.0f, 10.0f}, {1.5f, 5.0f}, {1.75f, 1.5625f}}},
      {"infinite out tangent steps",
       AnimationCurve({Keyframe(0, 1, 0, kInf), Keyframe(1, 5, 0, 0)}),
       {{0.5f, 1.0f}, {0.999f, 1.0f}, {1.0f, 5.0f}}},
      {"infinite in tangent steps",
       AnimationCurve({Keyframe(0, 1, 0, 0), Keyframe(1, 5, -kInf, 0)}),
       {{0.5f, 1.0f}, {1.0f, 5.0f}}},
      {"single key", AnimationCurve({Keyframe(3, 7)}), {{-10.0f, 7.0f}, {3.0f, 7.0f}, {100.0f, 7.0f}}},
      {"no keys", AnimationCurve(), {{0.0f, 0.0f}, {5.0f, 0.0f}}},
      {"keys given out of order",
       AnimationCurve({Keyframe(2, 4), Keyframe(0, 0)}),
       {{-1.0f, 0.0f}, {5.0f, 4.0f}}},
      {"linear", AnimationCurve::Linear(0, 0, 2, 10), {{0.5f, 2.5f}, {1.5f, 7.5f}}},
      {"ease in-out is a smooth step",
       AnimationCurve::EaseInOut(0, 0, 1, 10),
       {{0.25f, 1.5625f}, {0.5f, 5.0f}}},
      {"constant", AnimationCurve::Constant(0, 1, 3), {{0.5f, 3.0f}, {2.0f, 3.0f}}},
      {"linear over no time", AnimationCurve::Linear(1, 2, 1, 8), {{0.0f, 2.0f}, {5.0f, 2.0f}}},
  };
  for (const Case& c : cases) {
    for (const Sample& s : c.samples)
      EXPECT_NEAR(c.curve.Evaluate(s.t), s.value, 1e-5f) << c.what << " at " << s.t;
  }
}

TEST(AnimationCurve, AddAndMoveKeysKeepOrder) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(1, 10), 0);
  EXPECT_EQ(curve.AddKey(0, 0), 0);
  EXPECT_EQ(curve.AddKey(2, 20), 2);
  EXPECT_EQ(curve.AddKey(1, 99), -1);  // a key already sits at t = 1
  ASSERT_EQ(curve.length(), 3u);
  EXPECT_EQ(curve[1].value, 10.0f);

  // The result is the key's new index: moved from time 0 to 3, it passes the keys at 1 and 2 and
  // goes from index 0 to 2.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);
  EXPECT_EQ(curve.keys().front().time, 1.0f);
  EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), -1);
  EXPECT_EQ(curve.length(), 3u);
  // Drops the key at time 3. The curve then ends at (2, 20), which also shows that the refused
  // move left that key alone.
  curve.RemoveKey(2);
  EXPECT_EQ(curve.Evaluate(10.0f), 20.0f);
}

}  // namespace
}  // namespace engine
