/*
 * Implements vector, quaternion and matrix helpers on top of glm, with angles in degrees at the
 * interface. Degenerate input gets a defined result instead of a division by zero: normalising a
 * tiny vector gives zero, and the rotation builders test for exactly that zero and return the
 * identity. Euler and EulerAngles must agree on one order, roll about z first, then pitch about x,
 * then yaw about y. Quaternion interpolation ends in Normalize, so rounding does not build up
 * across repeated steps.
 */
#include "engine/math/Vector.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Mathf.h"

namespace engine {

namespace Vector2 {

Vec2 Normalize(Vec2 v) {
  float magnitude = glm::length(v);
  return magnitude > 1e-5f ? v / magnitude : zero;
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * Mathf::Clamp01(t);
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
  Vec2 toTarget = target - current;
  float sqrDistance = glm::dot(toTarget, toTarget);
  // The zero test protects the division below. The sign test is needed because squaring hides a
  // negative step: -5 would otherwise snap to any target within 5 instead of moving away.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

}  // namespace Vector2

namespace Vector3 {

Vec3 Normalize(const Vec3& v) {
  float magnitude = glm::length(v);
  return magnitude > 1e-5f ? v / magnitude : zero;
}

float Angle(const Vec3& from, const Vec3& to) {
  float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  float cosine = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float unsignedAngle = Angle(from, to);
  // The axis only chooses the sign. From (1, 0, 0) to (0, 1, 0) the cross product is (0, 0, 1), so
  // an axis along +z gives 90 and one along -z gives -90.
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * Mathf::Clamp01(t);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
  Vec3 toTarget = target - current;
  float sqrDistance = glm::dot(toTarget, toTarget);
  // Same rule as the 2D version: arrive when in reach, and let a negative step move away.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vec3 Project(const Vec3& v, const Vec3& onNormal) {
  float sqrMagnitude = glm::dot(onNormal, onNormal);
  if (sqrMagnitude < 1e-12f) return zero;
  // Dividing by the squared length means onNormal need not be unit length: (3, 4, 0) onto (2, 0,
  // 0) scales it by 6 / 4 and gives (3, 0, 0).
  return onNormal * (glm::dot(v, onNormal) / sqrMagnitude);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
  float sqrMagnitude = glm::dot(planeNormal, planeNormal);
  // A vanishing normal defines no plane, so there is nothing to remove from v.
  if (sqrMagnitude < 1e-12f) return v;
  return v - planeNormal * (glm::dot(v, planeNormal) / sqrMagnitude);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float sqrMagnitude = glm::dot(v, v);
  // A zero vector leaves here, so the division below has a non-zero length.
  if (sqrMagnitude <= maxLength * maxLength) return v;
  return v / std::sqrt(sqrMagnitude) * maxLength;
}

bool Approximately(const Vec3& a, const Vec3& b) {
  // Compares squared distance, so the tolerance is a distance of 1e-5 whatever the size of the
  // vectors.
  return SqrMagnitude(a - b) < 1e-10f;
}

}  // namespace Vector3

namespace Quaternion {

namespace {

// Below this cosine of the pitch (in double) yaw and roll can no longer be told apart; roll is then 0.
constexpr double kGimbalCosine = 1e-7;

float WrapDegrees(double radians) {
  double degrees = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
  if (degrees < 0.0) degrees += 360.0;
  float result = static_cast<float>(degrees);
  // A tiny negative angle becomes just under 360 in double and can round to 360 as a float;
  // returning 0 keeps the range [0, 360).
  return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quat Euler(float x, float y, float z) {
  // The product of the three half-angle rotations written out: figures set every bone this way each
  // frame, and three AngleAxis products cost three times the sines.
  const float hx = x * (0.5f * Mathf::Deg2Rad), hy = y * (0.5f * Mathf::Deg2Rad),
              hz = z * (0.5f * Mathf::Deg2Rad);
  const float cx = std::cos(hx), sx = std::sin(hx);
  const float cy = std::cos(hy), sy = std::sin(hy);
  const float cz = std::cos(hz), sz = std::sin(hz);
  // Quat takes w first. The terms expand qy * qx * qz, the order EulerAngles reads back.
  return Quat(cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
              cx * cy * sz - sx * sy * cz);
}

Vec3 EulerAngles(const Quat& q) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  double n = w * w + x * x + y * y + z * z;
  if (n == 0.0) return Vector3::zero;
  // Dividing by the squared length lets a quaternion that is not normalised yield the same angles.
  double s = 2.0 / n;
  // Elements of R = Ry * Rx * Rz (row, column) that the three angles can be read from.
  double m12 = s * (y * z - w * x);
  double m02 = s * (x * z + w * y);
  double m22 = 1.0 - s * (x * x + y * y);
  double m10 = s * (x * y + w * z);
  double m11 = 1.0 - s * (x * x + z * z);
  double m20 = s * (x * z - w * y);
  double m00 = 1.0 - s * (y * y + z * z);

  double sinPitch = -m12;
  // m10 and m11 are cos(pitch) times the sine and cosine of roll, so their hypotenuse is
  // cos(pitch). Using atan2 stays precise near 90 degrees, where asin would not. Pitch lies in
  // [-90, 90] until wrapping turns -30 into 330.
  double cosPitch = std::hypot(m10, m11);
  double pitch = std::atan2(sinPitch, cosPitch);
  double yaw, roll;
  if (cosPitch < kGimbalCosine) {
    // With roll fixed at 0 the matrix is Ry * Rx, whose first column holds cos(yaw) and -sin(yaw),
    // so the whole turn goes to yaw.
    yaw = std::atan2(-m20, m00);
    roll = 0.0;
  } else {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  }
  return Vec3(WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 unit = Vector3::Normalize(axis);
  if (unit == Vector3::zero) return Identity();
  return glm::angleAxis(degrees * Mathf::Deg2Rad, unit);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Vector3::Normalize(forward);
  if (f == Vector3::zero) return Identity();
  Vec3 r = glm::cross(up, f);
  // When up is parallel to forward, or zero, it cannot fix the roll, so the shortest turn from the
  // forward axis is used.
  if (glm::dot(r, r) < 1e-12f) return FromToRotation(Vector3::forward, f);
  r = glm::normalize(r);
  // Rebuilding up from f and r makes the basis orthogonal even when the given up is tilted. The
  // columns r, u, f are where the x, y and z axes end up.
  Vec3 u = glm::cross(f, r);
  return Normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float Angle(const Quat& a, const Quat& b) {
  // The quaternions are 2 * atan2(|a - b|, |a + b|) apart as 4-vectors, half the rotation between them.
  // Unlike acos of the dot product this stays exact for tiny angles.
  double sign = glm::dot(a, b) < 0.0f ? -1.0 : 1.0;
  double dw = a.w - sign * b.w, dx = a.x - sign * b.x, dy = a.y - sign * b.y, dz = a.z - sign * b.z;
  double sw = a.w + sign * b.w, sx = a.x + sign * b.x, sy = a.y + sign * b.y, sz = a.z + sign * b.z;
  double difference = std::sqrt(dw * dw + dx * dx + dy * dy + dz * dz);
  double sum = std::sqrt(sw * sw + sx * sx + sy * sy + sz * sz);
  return static_cast<float>(4.0 * std::atan2(difference, sum) * (180.0 / 3.14159265358979323846));
}

Quat Normalize(const Quat& q) {
  float length = std::sqrt(glm::dot(q, q));
  if (length < 1e-12f) return Identity();
  return q / length;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
  return Normalize(glm::slerp(a, b, t));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quat LerpUnclamped(const Quat& a, const Quat& b, float t) {
  // Blending toward the opposite sign would take the long way round and could pass through zero
  // length.
  Quat end = glm::dot(a, b) < 0.0f ? -b : b;
  return Normalize(a * (1.0f - t) + end * t);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Also keeps the division below from dividing by zero. A negative maxDegrees gives a negative t
  // and turns away from the target.
  if (angle == 0.0f) return to;
  float t = maxDegrees / angle;
  if (t >= 1.0f) return to;
  return SlerpUnclamped(from, to, t);
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Vector3::Normalize(from);
  Vec3 b = Vector3::Normalize(to);
  if (a == Vector3::zero || b == Vector3::zero) return Identity();
  float cosine = glm::dot(a, b);
  if (cosine > 1.0f - 1e-6f) return Identity();
  if (cosine < -1.0f + 1e-6f) {
    // For opposite vectors cross(a, b) vanishes, so a half turn about any perpendicular axis
    // serves. Crossing with right fails only when a lies along it, and then up is used.
    Vec3 axis = glm::cross(Vector3::right, a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vector3::up, a);
    return glm::angleAxis(Mathf::PI, glm::normalize(axis));
  }
  Vec3 axis = glm::cross(a, b);
  // For an angle d, 1 + cos(d) and sin(d) are cos(d/2) and sin(d/2) both scaled by 2cos(d/2), so
  // normalising gives the half-angle quaternion without trigonometry. At 90 degrees, w = 1 and an
  // axis of length 1 both become about 0.707.
  return Normalize(Quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

}  // namespace Quaternion

namespace Matrix4x4 {

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // Points are scaled first, then rotated, then moved, so scale acts along the object's own axes.
  Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

}  // namespace Matrix4x4

}  // namespace engine
