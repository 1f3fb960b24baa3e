#pragma once

#include <cstdint>

namespace engine {

// Frame clock of one runtime. Game time (`time`, `deltaTime`) is scaled by `timeScale` and stands still
// at 0; real time (`unscaledTime`, `unscaledDeltaTime`) always runs.
class Time {
 public:
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float time() const { return static_cast<float>(time_); }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double timeAsDouble() const { return time_; }
  double unscaledTimeAsDouble() const { return unscaledTime_; }
  // Frames begun since the runtime started; the first frame is 1.
  std::int64_t frameCount() const { return frameCount_; }

  float timeScale() const { return timeScale_; }
  void set_timeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

  // Frames per second the loop aims for; -1 means as fast as possible.
  int targetFrameRate() const { return targetFrameRate_; }
  void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }

  // A long stall (a breakpoint, a slow load) counts as at most this much game time.
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void set_maximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

  // Called by the frame loop at the start of each frame with the real time that passed.
  void BeginFrame(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realDelta);
    unscaledTime_ += realDelta;
    double clamped = realDelta > maximumDeltaTime_ ? maximumDeltaTime_ : realDelta;
    double scaled = clamped * timeScale_;
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
  }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  std::int64_t frameCount_ = 0;
  float timeScale_ = 1;
  int targetFrameRate_ = -1;
  float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace engine
