/*
 * Evaluates one gradient, shared through a fixture, at chosen times and compares the four channels
 * within 1e-5. Check always reads the fixture's gradient, so a test that wants another mode must
 * set it before calling Check.
 */
#include <gtest/gtest.h>

#include "engine/math/Gradient.h"

namespace engine {
namespace {

// Red at 0.2 to blue at 0.8; opaque at 0 to transparent at 0.5.
class GradientTest : public ::testing::Test {
 protected:
  // Both colour keys are passed latest first, so the expected values hold only if Gradient orders
  // its keys by time.
  Gradient gradient{{GradientColorKey(Color::blue, 0.8f), GradientColorKey(Color::red, 0.2f)},
                    {GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(0.0f, 0.5f)}};

  struct Case {
    float t;
    Color expected;
  };
  void Check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      Color got = gradient.Evaluate(c.t);
      EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << "t = " << c.t;
      EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << "t = " << c.t;
      EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << "t = " << c.t;
      EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << "t = " << c.t;
    }
  }
};

// Each track finds its own pair of keys. At t = 0.35 colour is (0.35 - 0.2) / 0.6 = 0.25 of the
// way to blue, while alpha is 1 - 0.35 / 0.5 = 0.3.
TEST_F(GradientTest, BlendInterpolatesColourAndAlphaSeparately) {
  EXPECT_EQ(gradient.mode(), GradientMode::Blend);
  Check({
      {0.0f, {1, 0, 0, 1}},  // before the first colour key
      {0.2f, {1, 0, 0, 0.6f}},
      {0.35f, {0.75f, 0, 0.25f, 0.3f}},
      {0.5f, {0.5f, 0, 0.5f, 0}},
      {0.8f, {0, 0, 1, 0}},
      {1.0f, {0, 0, 1, 0}},  // after the last keys
  });
}

TEST_F(GradientTest, FixedTakesTheFirstKeyAtOrAfterT) {
  gradient.set_mode(GradientMode::Fixed);
  Check({
      {0.0f, {1, 0, 0, 1}},
      {0.1f, {1, 0, 0, 0}},
      {0.2f, {1, 0, 0, 0}},
      {0.21f, {0, 0, 1, 0}},
      {0.8f, {0, 0, 1, 0}},
      {0.95f, {0, 0, 1, 0}},
  });
}

TEST(Gradient, MissingKeysGiveOpaqueWhite) {
  EXPECT_EQ(Gradient().Evaluate(0.5f), Color::white);
  EXPECT_EQ(Gradient({GradientColorKey(Color::red, 0.0f)}, {}).Evaluate(0.5f), Color::red);
  EXPECT_EQ(Gradient({}, {GradientAlphaKey(0.25f, 0.0f)}).Evaluate(0.5f), Color(1, 1, 1, 0.25f));
}

}  // namespace
}  // namespace engine
