#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// World convention: left-handed, y up, +z forward, +x right; angles in degrees. glm supplies the
// arithmetic (`q * v` rotates a vector, `q1 * q2` applies q2 first).
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Vector2 {

inline constexpr Vec2 zero{0.0f, 0.0f};
inline constexpr Vec2 one{1.0f, 1.0f};
inline constexpr Vec2 up{0.0f, 1.0f};
inline constexpr Vec2 down{0.0f, -1.0f};
inline constexpr Vec2 right{1.0f, 0.0f};
inline constexpr Vec2 left{-1.0f, 0.0f};

inline float SqrMagnitude(Vec2 v) {
  return glm::dot(v, v);
}
inline float Magnitude(Vec2 v) {
  return glm::length(v);
}
inline float Distance(Vec2 a, Vec2 b) {
  return glm::length(b - a);
}
inline float Dot(Vec2 a, Vec2 b) {
  return glm::dot(a, b);
}
// Zero for vectors too short to have a direction.
Vec2 Normalize(Vec2 v);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
inline Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta);

}  // namespace Vector2

namespace Vector3 {

inline constexpr Vec3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 left{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 down{0.0f, -1.0f, 0.0f};

inline float SqrMagnitude(const Vec3& v) {
  return glm::dot(v, v);
}
inline float Magnitude(const Vec3& v) {
  return glm::length(v);
}
inline float Distance(const Vec3& a, const Vec3& b) {
  return glm::length(b - a);
}
inline float Dot(const Vec3& a, const Vec3& b) {
  return glm::dot(a, b);
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return glm::cross(a, b);
}
// Zero for vectors shorter than 1e-5, so callers need no special case for "no direction".
Vec3 Normalize(const Vec3& v);
// Unsigned angle in degrees, 0 when either vector is (near) zero.
float Angle(const Vec3& from, const Vec3& to);
// Angle in [-180, 180], positive for the turn AngleAxis(+angle, axis) makes: forward to right about
// up is +90.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to [0, 1]
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * t;
}
// Moves by at most maxDistanceDelta and lands exactly on target.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
// The tolerance the game's position comparisons assume: squared distance below 1e-10.
bool Approximately(const Vec3& a, const Vec3& b);

}  // namespace Vector3

namespace Quaternion {

inline constexpr Quat Identity() {
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation about z first, then x, then y: Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward). Euler(0, 90, 0) turns forward into right; positive x pitches forward down.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}
// Angles of Euler's convention, each in [0, 360). At pitch +-90 the roll is folded into the yaw.
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Columns right = normalize(cross(up, forward)), cross(forward, right), forward. Identity for a zero
// forward; a forward parallel to up gets the shortest rotation from +z.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vector3::up);
// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
inline float Dot(const Quat& a, const Quat& b) {
  return glm::dot(a, b);
}
Quat Normalize(const Quat& q);
// Spherical blend along the short way; t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
// Normalised linear blend along the short way; t clamped to [0, 1].
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat LerpUnclamped(const Quat& a, const Quat& b, float t);
// Turns from toward to by at most maxDegrees, landing exactly on to.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Shortest rotation taking direction from onto direction to (any half turn for opposite directions).
Quat FromToRotation(const Vec3& from, const Vec3& to);
inline Quat Inverse(const Quat& q) {
  return glm::inverse(q);
}
inline Vec3 Rotate(const Quat& q, const Vec3& v) {
  return q * v;
}

}  // namespace Quaternion

namespace Matrix4x4 {

// Translation * rotation * scale: scales first, then rotates, then moves.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
inline Vec3 MultiplyPoint(const Mat4& m, const Vec3& p) {
  return Vec3(m * Vec4(p, 1.0f));
}
inline Vec3 MultiplyVector(const Mat4& m, const Vec3& v) {
  return Vec3(m * Vec4(v, 0.0f));
}

}  // namespace Matrix4x4

}  // namespace engine
