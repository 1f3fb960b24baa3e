#pragma once

#include <cstdint>

namespace engine {

class Runtime;

struct LoopOptions {
  // Above 0, every frame advances exactly this much real time and the loop never sleeps (tests,
  // headless runs). Otherwise frames take the measured wall time, paced to Time::targetFrameRate.
  double fixedDelta = 0;
  // Stop after this many frames; -1 runs until Runtime::Quit.
  std::int64_t maxFrames = -1;
};

// Runs frames until the runtime is asked to quit or the frame budget is used up, then shuts the
// runtime down (OnApplicationQuit, OnDestroy). Returns the number of frames run.
std::int64_t RunFrameLoop(Runtime& runtime, const LoopOptions& options);

}  // namespace engine
