#include "engine/math/Random.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

// --- Random ---

void Random::InitState(std::uint32_t seed) {
  // Spread the seed over the four words; the +1 keeps the state away from all zeros.
  state_.s0 = seed;
  state_.s1 = state_.s0 * 1812433253u + 1u;
  state_.s2 = state_.s1 * 1812433253u + 1u;
  state_.s3 = state_.s2 * 1812433253u + 1u;
}

void Random::set_state(const State& state) {
  state_ = state;
  // All zeros is xorshift's fixed point.
  if (state_.s0 == 0 && state_.s1 == 0 && state_.s2 == 0 && state_.s3 == 0) InitState(0);
}

std::uint32_t Random::NextUInt() {
  // The four words act as a shift register: the oldest is mixed into the new word, which is both
  // stored as s3 and returned.
  std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
  state_.s0 = state_.s1;
  state_.s1 = state_.s2;
  state_.s2 = state_.s3;
  state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
  return state_.s3;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // No draw is consumed here, so an empty range leaves the sequence where it was.
  if (minInclusive == maxExclusive) return minInclusive;
  bool reversed = maxExclusive < minInclusive;
  // The difference is taken in 64 bits because it can reach 2^32 - 1, which overflows int but fits
  // the unsigned span.
  auto span = static_cast<std::uint32_t>(reversed ? static_cast<std::int64_t>(minInclusive) - maxExclusive
                                                  : static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: unbiased for every span.
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
  // The high half of the product is the offset in [0, span); the low half decides whether the draw
  // must be rejected.
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span, computed in 32 bits. For span 6 it is 4, so low halves 0 to 3 are
    // redrawn. It is always below span, so the outer test skips the division for most small spans.
    std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  auto offset = static_cast<std::int64_t>(m >> 32);
  // Range(5, 2) has span 3 and offsets 0 to 2, giving 5, 4 or 3.
  return static_cast<int>(reversed ? minInclusive - offset : minInclusive + offset);
}

float Random::Range(float min, float max) {
  float t = value();
  // (1 - t) * min + t * max hits both ends exactly; the clamp absorbs rounding in between.
  float result = (1.0f - t) * min + t * max;
  return min <= max ? Mathf::Clamp(result, min, max) : Mathf::Clamp(result, max, min);
}

float Random::value() {
  // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

Vec2 Random::insideUnitCircle() {
  // Area grows with the square of the radius, so the root keeps points from crowding the centre.
  float radius = std::sqrt(value());
  float angle = value() * 2.0f * Mathf::PI;
  return Vec2(radius * std::cos(angle), radius * std::sin(angle));
}

Vec3 Random::onUnitSphere() {
  // Slices of equal height on a sphere have equal area, so a uniform z gives a uniform direction.
  float z = 2.0f * value() - 1.0f;
  float angle = value() * 2.0f * Mathf::PI;
  // A scripted value outside [0, 1] can push z * z above 1; the Max keeps the root real.
  float radius = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return Vec3(radius * std::cos(angle), radius * std::sin(angle), z);
}

Vec3 Random::insideUnitSphere() {
  Vec3 direction = onUnitSphere();
  // Volume grows with the cube of the radius, hence the cube root. A float queue is read as
  // height, angle, radius.
  return direction * std::cbrt(value());
}

Quat Random::rotation() {
  float u1 = value(), u2 = value(), u3 = value();
  // The squares of a and b sum to 1, so the quaternion built from them has unit length before
  // rounding.
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  float twoPi = 2.0f * Mathf::PI;
  return Quaternion::Normalize(Quat(b * std::cos(twoPi * u3), a * std::sin(twoPi * u2),
                                    a * std::cos(twoPi * u2), b * std::sin(twoPi * u3)));
}

// --- ScriptedRandom ---

ScriptedRandom::ScriptedRandom(std::vector<int> ints, std::vector<float> floats, std::uint32_t fallbackSeed)
    : Random(fallbackSeed), ints_(ints.begin(), ints.end()), floats_(floats.begin(), floats.end()) {}

int ScriptedRandom::Range(int minInclusive, int maxExclusive) {
  if (ints_.empty()) return Random::Range(minInclusive, maxExclusive);
  int v = ints_.front();
  ints_.pop_front();
  return v;
}

float ScriptedRandom::Range(float min, float max) {
  // The base version calls the virtual value(), which finds the same empty queue and uses the
  // seeded generator.
  if (floats_.empty()) return Random::Range(min, max);
  float v = floats_.front();
  floats_.pop_front();
  return v;
}

float ScriptedRandom::value() {
  if (floats_.empty()) return Random::value();
  float v = floats_.front();
  floats_.pop_front();
  return v;
}

// --- SystemRandom ---

namespace {

// The published algorithm wraps on int32 overflow during seeding; do the same without undefined
// behaviour.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

SystemRandom::SystemRandom(std::int32_t seed) {
  // INT32_MIN has no positive counterpart, so it is mapped to INT32_MAX. Seeds 5 and -5 give the
  // same sequence.
  std::int32_t subtraction = seed == INT32_MIN ? INT32_MAX : (seed < 0 ? -seed : seed);
  std::int32_t mj = kMSeed - subtraction;
  seedArray_[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps visit slots 1 to 54 once each. Slot 55 is already
    // set and slot 0 stays unused.
    int ii = (21 * i) % 55;
    seedArray_[ii] = mk;
    mk = WrapSub(mj, mk);
    if (mk < 0) mk = WrapSub(mk, -kMBig);
    mj = seedArray_[ii];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < 56; ++i) {
      // Each slot is reduced by the one 31 places ahead, wrapping within 1 to 55; slot 1 uses slot
      // 32.
      seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
      if (seedArray_[i] < 0) seedArray_[i] = WrapSub(seedArray_[i], -kMBig);
    }
  }
  inext_ = 0;
  inextp_ = 21;
}

std::int32_t SystemRandom::InternalSample() {
  int next = inext_ + 1;
  int nextp = inextp_ + 1;
  if (next >= 56) next = 1;
  if (nextp >= 56) nextp = 1;
  std::int32_t result = WrapSub(seedArray_[next], seedArray_[nextp]);
  // A result of kMBig would make Sample return 1, which its callers treat as excluded.
  if (result == kMBig) --result;
  if (result < 0) result = WrapSub(result, -kMBig);
  seedArray_[next] = result;
  inext_ = next;
  inextp_ = nextp;
  return result;
}

double SystemRandom::SampleForLargeRange() {
  // Two draws make a sample fine enough for spans wider than int32: the second one picks the sign.
  std::int32_t result = InternalSample();
  bool negative = InternalSample() % 2 == 0;
  if (negative) result = -result;
  double d = result;
  // The signed sample spans plus or minus INT32_MAX - 1; shifting it to start at 0 and dividing by
  // one more than its new maximum keeps it below 1.
  d += INT32_MAX - 1;
  d /= 2.0 * INT32_MAX - 1.0;
  return d;
}

std::int32_t SystemRandom::Next() {
  return InternalSample();
}

std::int32_t SystemRandom::Next(std::int32_t maxExclusive) {
  if (maxExclusive < 0) throw std::out_of_range("'maxValue' must be greater than zero.");
  // A bound of 0 gives 0 but still consumes a draw.
  return static_cast<std::int32_t>(Sample() * maxExclusive);
}

std::int32_t SystemRandom::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
  if (minInclusive > maxExclusive) throw std::out_of_range("'minValue' cannot be greater than maxValue.");
  std::int64_t range = static_cast<std::int64_t>(maxExclusive) - minInclusive;
  if (range <= INT32_MAX)
    return static_cast<std::int32_t>(Sample() * static_cast<double>(range)) + minInclusive;
  // The sum stays in 64 bits until it is back in range: from INT32_MIN to INT32_MAX the offset
  // alone can exceed int32. This path consumes two draws, not one.
  return static_cast<std::int32_t>(
      static_cast<std::int64_t>(SampleForLargeRange() * static_cast<double>(range)) + minInclusive);
}

double SystemRandom::NextDouble() {
  return Sample();
}

void SystemRandom::NextBytes(std::span<std::uint8_t> buffer) {
  for (std::uint8_t& byte : buffer)
    byte = static_cast<std::uint8_t>(InternalSample() % 256);
}

}  // namespace engine
