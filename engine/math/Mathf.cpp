/*
 * Implements the scalar maths and easing curves as pure functions without shared state. The
 * integer roundings go through one checked conversion, and the angle functions reduce to
 * DeltaAngle, which itself rests on Repeat. Easing curves do not clamp t, so apart from
 * OutElastic, which pins both ends, they extrapolate when t leaves [0, 1].
 */
#include "engine/math/Mathf.h"

#include <climits>

namespace engine {
namespace Mathf {

namespace {

// Integral float to int; out of range and NaN give INT_MIN rather than undefined behaviour.
int ToInt(float integral) {
  // The upper bound is strict because 2^31 is a float but INT_MAX is not. NaN fails both
  // comparisons and so takes this exit.
  if (!(integral >= -2147483648.0f && integral < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(integral);
}

}  // namespace

float Round(float f) {
  // Infinity minus its own floor would be NaN, so non-finite input leaves early.
  if (!std::isfinite(f)) return f;
  // f - floor(f) is exact in float, so the comparison with 0.5 decides halves exactly.
  float lower = std::floor(f);
  float fraction = f - lower;
  if (fraction > 0.5f) return lower + 1.0f;
  if (fraction < 0.5f) return lower;
  // Exact half: pick whichever neighbour is even. For -2.5, lower is -3, which is odd, so the
  // result is -2.
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int RoundToInt(float f) {
  return ToInt(Round(f));
}
int FloorToInt(float f) {
  return ToInt(std::floor(f));
}
int CeilToInt(float f) {
  return ToInt(std::ceil(f));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // A negative maxDelta makes this window empty, so the call falls through and moves away from
  // target.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return from + (to - from) * t;
}

bool Approximately(float a, float b) {
  // The comparison is strict, so without the absolute floor two zeros would not count as equal.
  return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Repeat(float t, float length) {
  // The clamp absorbs rounding in the subtraction. A tiny negative t can round up to length
  // itself, which is why that end is included.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  // With length 3, t = 4 stays 4 within the period of 6 and folds back to 3 - |4 - 3| = 2.
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}

bool IsPowerOfTwo(int value) {
  return value > 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value) {
  if (value <= 1) return 1;
  if (value > (1 << 30)) return 1 << 30;
  // Subtracting one first lets an exact power map to itself. The shifts then copy the top bit into
  // every lower one: 5 becomes 4, smears to 7, and the final increment gives 8.
  unsigned v = static_cast<unsigned>(value) - 1u;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1u);
}

int ClosestPowerOfTwo(int value) {
  if (value <= 0) return 0;
  if (value >= (1 << 30)) return 1 << 30;
  int next = NextPowerOfTwo(value);
  int previous = next >> 1;
  // The strict comparison sends ties upward: 6 is 2 away from both 4 and 8 and gives 8.
  return value - previous < next - value ? previous : next;
}

}  // namespace Mathf

namespace Easing {

namespace {
constexpr float kBackC3 = BackOvershoot + 1.0f;
constexpr float kElasticC4 = 2.0f * Mathf::PI / 3.0f;
}  // namespace

float Linear(float t) {
  return t;
}
float InQuad(float t) {
  return t * t;
}
float OutQuad(float t) {
  return 1.0f - (1.0f - t) * (1.0f - t);
}
float InOutQuad(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  float u = -2.0f * t + 2.0f;
  return 1.0f - u * u / 2.0f;
}
float InSine(float t) {
  return 1.0f - std::cos(t * Mathf::PI / 2.0f);
}
float OutSine(float t) {
  return std::sin(t * Mathf::PI / 2.0f);
}
float InOutSine(float t) {
  return -(std::cos(Mathf::PI * t) - 1.0f) / 2.0f;
}
float InBack(float t) {
  return kBackC3 * t * t * t - BackOvershoot * t * t;
}
float OutBack(float t) {
  float u = t - 1.0f;
  // InBack mirrored through the centre: 1 - InBack(1 - t).
  return 1.0f + kBackC3 * u * u * u + BackOvershoot * u * u;
}
float OutElastic(float t) {
  // The formula misses 0 and 1 by a hair; the ends are pinned so animations settle exactly.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticC4) + 1.0f;
}
float OutBounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  // Four parabolas of equal curvature, each shifted so that neighbours meet at height 1. The
  // second dips to 0.75 at t = 1.5 / d1.
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

}  // namespace Easing

}  // namespace engine
