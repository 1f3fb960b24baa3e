#pragma once

namespace engine {
class Runtime;
}  // namespace engine

namespace testsupport {

// Waits until the workers have finished every path search the walking agents of the runtime have
// started (at most 20 s), so that each frame sees the routes asked for before it, the same in every
// run. Call it between frames.
void SettleSearches(engine::Runtime& runtime);

}  // namespace testsupport
