#pragma once

#include <cmath>
#include <limits>

namespace engine {

// Scalar helpers with the semantics the game logic was written against: clamped lerps, rounding of
// halves to the even neighbour, angles in degrees.
namespace Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 57.29578f;
// The smallest positive float (a denormal), used as the absolute floor of Approximately.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Independent of the FPU rounding mode.
float Round(float f);
// Results that do not fit an int (and NaN) give INT_MIN, as the float-to-int conversion of x86 does.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);
inline float Floor(float f) {
  return std::floor(f);
}
inline float Ceil(float f) {
  return std::ceil(f);
}

inline constexpr int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
inline constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
inline constexpr float Clamp01(float value) {
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

inline constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline constexpr float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

inline constexpr float Abs(float f) {
  return f < 0.0f ? -f : f;
}
inline constexpr int Abs(int i) {
  return i < 0 ? -i : i;
}
inline constexpr float Min(float a, float b) {
  return a < b ? a : b;
}
inline constexpr float Max(float a, float b) {
  return a > b ? a : b;
}
inline constexpr int Min(int a, int b) {
  return a < b ? a : b;
}
inline constexpr int Max(int a, int b) {
  return a > b ? a : b;
}
// 1 for zero and positive values, -1 for negative ones.
inline constexpr float Sign(float f) {
  return f >= 0.0f ? 1.0f : -1.0f;
}

inline float Sqrt(float f) {
  return std::sqrt(f);
}
inline float Pow(float f, float p) {
  return std::pow(f, p);
}
inline float Exp(float p) {
  return std::exp(p);
}
inline float Log(float f) {
  return std::log(f);
}
inline float Log(float f, float base) {
  return std::log(f) / std::log(base);
}
inline float Log10(float f) {
  return std::log10(f);
}
inline float Sin(float radians) {
  return std::sin(radians);
}
inline float Cos(float radians) {
  return std::cos(radians);
}
inline float Tan(float radians) {
  return std::tan(radians);
}
inline float Asin(float f) {
  return std::asin(f);
}
inline float Acos(float f) {
  return std::acos(f);
}
inline float Atan(float f) {
  return std::atan(f);
}
inline float Atan2(float y, float x) {
  return std::atan2(y, x);
}

// Moves current toward target by at most maxDelta; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
// MoveTowards for angles in degrees: takes the short way round and lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Lerp for angles in degrees along the short way round.
float LerpAngle(float a, float b, float t);
// Hermite smoothing between from and to; t is clamped to [0, 1].
float SmoothStep(float from, float to, float t);
// Relative tolerance of 1e-6 with an absolute floor of 8 * Epsilon.
bool Approximately(float a, float b);
// Wraps t into [0, length].
float Repeat(float t, float length);
// Runs t back and forth between 0 and length.
float PingPong(float t, float length);

bool IsPowerOfTwo(int value);
// Nearest power of two (the higher one on ties). Values of 0 and below give 0; the largest int power of
// two, 2^30, caps both functions.
int ClosestPowerOfTwo(int value);
// Smallest power of two >= value.
int NextPowerOfTwo(int value);

}  // namespace Mathf

// Easing curves for t in [0, 1]; all map 0 to 0 and 1 to 1.
namespace Easing {

inline constexpr float BackOvershoot = 1.70158f;

float Linear(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InBack(float t);
float OutBack(float t);
float OutElastic(float t);
float OutBounce(float t);

}  // namespace Easing

}  // namespace engine
