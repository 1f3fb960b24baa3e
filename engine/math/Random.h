#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// The engine's random source (xorshift128). The runtime owns one and hands it to whoever needs it;
// tests substitute ScriptedRandom, which is why the draws are virtual.
class Random {
 public:
  struct State {
    std::uint32_t s0, s1, s2, s3;
    bool operator==(const State&) const = default;
  };

  explicit Random(std::uint32_t seed) { InitState(seed); }
  virtual ~Random() = default;
  Random(const Random&) = default;
  Random& operator=(const Random&) = default;

  void InitState(std::uint32_t seed);
  State state() const { return state_; }
  void set_state(const State& state);

  // Uniform in [minInclusive, maxExclusive). An empty range gives minInclusive; a reversed one
  // (max < min) gives a value in [max + 1, min], as the game's draws with swapped bounds expect.
  virtual int Range(int minInclusive, int maxExclusive);
  // Uniform between min and max, both ends included (either order).
  virtual float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  virtual float value();

  // Built on value(), so a scripted source scripts these through its float queue.
  virtual Vec2 insideUnitCircle();
  virtual Vec3 insideUnitSphere();
  virtual Vec3 onUnitSphere();
  // A uniformly distributed rotation.
  virtual Quat rotation();

 protected:
  std::uint32_t NextUInt();

 private:
  State state_{};
};

// Test double: hands out the queued ints (for Range(int, int)) and floats (for Range(float, float) and
// value(), and so for the shapes built on value()) in order, exactly as queued, without checking them
// against the asked range. An empty queue falls back to the seeded generator.
class ScriptedRandom : public Random {
 public:
  explicit ScriptedRandom(std::vector<int> ints = {}, std::vector<float> floats = {},
                          std::uint32_t fallbackSeed = 0);

  void PushInt(int v) { ints_.push_back(v); }
  void PushFloat(float v) { floats_.push_back(v); }
  std::size_t intsLeft() const { return ints_.size(); }
  std::size_t floatsLeft() const { return floats_.size(); }

  int Range(int minInclusive, int maxExclusive) override;
  float Range(float min, float max) override;
  float value() override;

 private:
  std::deque<int> ints_;
  std::deque<float> floats_;
};

// The .NET Framework's seeded System.Random (Knuth's subtractive generator), draw for draw, for game
// code whose outcomes depend on that exact sequence (date-seeded shuffles and candidates).
class SystemRandom {
 public:
  explicit SystemRandom(std::int32_t seed);

  // [0, int32 max).
  std::int32_t Next();
  // [0, maxExclusive); throws std::out_of_range for a negative bound.
  std::int32_t Next(std::int32_t maxExclusive);
  // [minInclusive, maxExclusive), minInclusive when they are equal; throws std::out_of_range when
  // min > max.
  std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive);
  // [0, 1).
  double NextDouble();
  void NextBytes(std::span<std::uint8_t> buffer);

 private:
  std::int32_t InternalSample();
  double Sample() { return InternalSample() * (1.0 / kMBig); }
  double SampleForLargeRange();

  static constexpr std::int32_t kMBig = 2147483647;
  static constexpr std::int32_t kMSeed = 161803398;

  std::int32_t seedArray_[56]{};
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace engine
