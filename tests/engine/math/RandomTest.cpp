/*
 * Checks three sources of random numbers: SystemRandom against known draws, Random by its ranges,
 * shapes and repeatable state, and ScriptedRandom by the order in which it hands out prepared
 * values. Seeds are fixed, so a failure repeats on each run. Several tests step two generators
 * side by side, which works only while both have made the same number of draws.
 */
#include <array>
#include <climits>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"

namespace engine {
namespace {

// --- SystemRandom: must reproduce the reference generator draw for draw ---

TEST(SystemRandom, KnownSequences) {
  // One generator gives all five values in turn, so a wrong first draw shifts or spoils the rest.
  SystemRandom zero(0);
  for (std::int32_t expected : {1559595546, 1755192844, 1649316166, 1198642031, 442452829})
    EXPECT_EQ(zero.Next(), expected);

  SystemRandom one(1);
  EXPECT_NEAR(one.NextDouble(), 0.248668584157093, 1e-15);

  // Next(max) scales the same sample: 1559595546 / int32 max * 100 = 72.6.
  EXPECT_EQ(SystemRandom(0).Next(100), 72);
  // A fresh generator repeats the first draw: the width 100 gives 72 as above, plus the minimum 10
  // makes 82.
  EXPECT_EQ(SystemRandom(0).Next(10, 110), 82);
}

TEST(SystemRandom, SeedsMapThroughTheirMagnitude) {
  struct Case {
    std::int32_t a, b;
  };
  // The seed's sign is dropped; int32 min, which has no magnitude, stands for int32 max.
  for (const Case& c : {Case{-5, 5}, {-123456, 123456}, {INT32_MIN, INT32_MAX}}) {
    SystemRandom x(c.a), y(c.b);
    for (int i = 0; i < 20; ++i)
      ASSERT_EQ(x.Next(), y.Next()) << c.a << " vs " << c.b << " at draw " << i;
  }
  // Neighbouring seeds must differ, or a generator that ignored its seed would pass the loop
  // above.
  SystemRandom x(5), y(6);
  EXPECT_NE(x.Next(), y.Next());
}

TEST(SystemRandom, DrawsStayInTheirRanges) {
  struct Case {
    std::int32_t min, max;
  };
  const Case cases[] = {{0, 1},
                        {-5, 5},
                        {7, 7},
                        {0, INT32_MAX},
                        {INT32_MIN, 0},
                        {INT32_MIN, INT32_MAX},  // wider than int32: the two-draw path
                        {-2000000000, 2000000000}};
  // The maximum is exclusive, except that an empty range such as 7 to 7 gives the minimum. Seeding
  // from the bounds keeps each case repeatable.
  for (const Case& c : cases) {
    SystemRandom random(c.min ^ c.max);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 2000; ++i) {
      std::int32_t v = random.Next(c.min, c.max);
      if (c.min == c.max) {
        ASSERT_EQ(v, c.min);
      } else {
        ASSERT_GE(v, c.min);
        ASSERT_LT(v, c.max);
      }
      sawNegative |= v < 0;
      sawPositive |= v > 0;
    }
    // The wide ranges must cover both halves, not fold into one.
    if (c.min < -1000 && c.max > 1000) {
      EXPECT_TRUE(sawNegative && sawPositive) << c.min << ".." << c.max;
    }
  }

  SystemRandom random(99);
  for (int i = 0; i < 2000; ++i) {
    double d = random.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    ASSERT_LT(random.Next(3), 3);
  }
  // A maximum of 0 is allowed and gives 0; a negative maximum, or a minimum above the maximum,
  // throws.
  EXPECT_EQ(random.Next(0), 0);
  EXPECT_THROW(random.Next(-1), std::out_of_range);
  EXPECT_THROW(random.Next(5, 3), std::out_of_range);
}

TEST(SystemRandom, BytesAreTheLowBitsOfEachDraw) {
  SystemRandom bytes(17), draws(17);
  std::array<std::uint8_t, 16> buffer{};
  bytes.NextBytes(buffer);
  for (std::uint8_t b : buffer)
    EXPECT_EQ(b, draws.Next() % 256);
  // Equal next draws show that 16 bytes used up exactly 16 draws.
  EXPECT_EQ(bytes.Next(), draws.Next());
}

// --- Random ---

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> fromA, fromB, fromC;
  for (int i = 0; i < 50; ++i) {
    fromA.push_back(a.Range(0, 1000));
    fromB.push_back(b.Range(0, 1000));
    fromC.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);

  // The saved state holds the position in the sequence, so restoring it replays the same value.
  // InitState goes back to the start, where the first Range result comes again.
  Random::State saved = a.state();
  float next = a.value();
  a.set_state(saved);
  EXPECT_EQ(a.value(), next);
  a.InitState(42);
  EXPECT_EQ(a.Range(0, 1000), fromA[0]);
}

TEST(Random, IntRanges) {
  struct Case {
    int min, max;
    int lowest, highest;  // inclusive bounds of the result
  };
  // Equal bounds give that bound, although the half-open range is empty. The last case is wider
  // than an int can count, so computing its width in int would overflow.
  const Case cases[] = {
      {-3, 3, -3, 2},
      {5, 6, 5, 5},
      {5, 5, 5, 5},
      {10, 5, 6, 10},  // reversed: (max, min]
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
  };
  Random random(1);
  for (const Case& c : cases) {
    std::set<int> seen;
    // A thousand draws over at most six values make it very unlikely that one is missed, and the
    // fixed seed keeps the outcome the same between runs.
    for (int i = 0; i < 1000; ++i) {
      int v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.lowest) << c.min << ", " << c.max;
      ASSERT_LE(v, c.highest) << c.min << ", " << c.max;
      seen.insert(v);
    }
    // Small ranges get every value.
    if (static_cast<long long>(c.highest) - c.lowest < 10) {
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.highest - c.lowest + 1)) << c.min << ", " << c.max;
    }
  }
}

TEST(Random, FloatsAndShapes) {
  Random random(5);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    float r = random.Range(2.0f, 5.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 5.0f);
    float reversed = random.Range(5.0f, 2.0f);
    ASSERT_GE(reversed, 2.0f);
    ASSERT_LE(reversed, 5.0f);
  }
  // The mean of 10000 uniform draws has a standard error near 0.003, so 0.02 leaves ample room and
  // still catches a skewed generator.
  EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
  EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);

  for (int i = 0; i < 1000; ++i) {
    // Rounding can push a point slightly past radius 1, hence the small allowance.
    ASSERT_LE(glm::length(random.insideUnitCircle()), 1.0f + 1e-6f);
    ASSERT_LE(glm::length(random.insideUnitSphere()), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(random.onUnitSphere()), 1.0f, 1e-5f);
    ASSERT_NEAR(glm::length(random.rotation()), 1.0f, 1e-5f);
  }
}

TEST(ScriptedRandom, HandsOutTheScriptThenFallsBack) {
  ScriptedRandom scripted({3, 7}, {0.25f, 2.5f, 1.0f, 0.0f}, 11);
  Random& source = scripted;  // as the code under test sees it
  // Scripted values come back as written: 0.25 isn't scaled to the range 0 to 5, and 2.5 isn't
  // clamped to 1. Ints and floats are separate queues, so 7 is still waiting after the floats run
  // out.
  EXPECT_EQ(source.Range(0, 10), 3);
  EXPECT_EQ(source.Range(0.0f, 5.0f), 0.25f);
  EXPECT_EQ(source.value(), 2.5f);
  // Shapes draw through value(): radius sqrt(1), angle 0.
  Vec2 point = source.insideUnitCircle();
  EXPECT_NEAR(point.x, 1.0f, 1e-6f);
  EXPECT_NEAR(point.y, 0.0f, 1e-6f);
  EXPECT_EQ(scripted.floatsLeft(), 0u);
  EXPECT_EQ(source.Range(0, 10), 7);
  EXPECT_EQ(scripted.intsLeft(), 0u);

  // Matching a new Random(11) from its first draw shows that scripted values leave the fallback
  // generator untouched.
  Random reference(11);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(source.Range(0, 1000), reference.Range(0, 1000));
  EXPECT_EQ(source.value(), reference.value());

  // A value pushed after the fallback began is served first again, even though -4 lies outside the
  // range asked for.
  scripted.PushInt(-4);
  EXPECT_EQ(source.Range(0, 10), -4);
}

}  // namespace
}  // namespace engine
