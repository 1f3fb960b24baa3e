/*
 * Drives a runtime frame by frame on the calling thread, settling each step's length before
 * running it, and shuts the runtime down when the loop ends.
 */
#include "engine/core/FrameLoop.h"

#include <chrono>
#include <thread>

#include "engine/core/Runtime.h"

namespace engine {

std::int64_t RunFrameLoop(Runtime& runtime, const LoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  std::int64_t frames = 0;
  auto last = Clock::now();
  while (!runtime.quitRequested() && (options.maxFrames < 0 || frames < options.maxFrames)) {
    double delta;
    if (options.fixedDelta > 0) {
      delta = options.fixedDelta;
    } else {
      int fps = runtime.time().targetFrameRate();
      if (fps > 0) {
        // The deadline counts from the previous reading of the clock, so work eats into the sleep:
        // at 50 fps, 5 ms of work leaves about 15 ms.
        auto due =
            last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(due);
      }
      auto now = Clock::now();
      delta = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    runtime.Frame(delta);
    ++frames;
  }
  runtime.Shutdown();
  return frames;
}

}  // namespace engine
