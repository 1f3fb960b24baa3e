#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Tangents are slopes (value per unit of time).
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out)
      : time(t), value(v), inTangent(in), outTangent(out) {}
  bool operator==(const Keyframe&) const = default;
};

// Cubic Hermite curve through keys sorted by time, held at the first and last value outside them.
// An infinite tangent on either side of a segment makes it a step holding the left key's value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // Flat tangents at both ends: a smooth step from start to end.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // 0 with no keys, the single key's value with one.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  // Sorted by time (stable, so keys at equal times keep their order).
  void set_keys(std::vector<Keyframe> keys);
  std::size_t length() const { return keys_.size(); }
  const Keyframe& operator[](std::size_t index) const { return keys_[index]; }

  // Index of the inserted key, or -1 when a key already sits at that time.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Replaces the key at index (re-sorting); returns its new index, or -1 when another key sits at
  // that time or the index is out of range.
  int MoveKey(std::size_t index, const Keyframe& key);
  void RemoveKey(std::size_t index);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
