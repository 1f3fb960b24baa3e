#pragma once

namespace engine {
class Runtime;
}  // namespace engine

namespace testsupport {

// Waits for every path search the walking agents of the runtime have started (at most 20 s), so that
// each frame sees the routes the frame before asked for, the same in every run.
void SettleSearches(engine::Runtime& runtime);

}  // namespace testsupport
