/*
 * Polls the agents one after another, sleeping briefly between looks. One deadline covers them
 * all, and when it passes the function returns without reporting an error.
 */
#include "tests/support/SettleSearches.h"

#include <chrono>
#include <thread>

#include "engine/core/Runtime.h"
#include "game/characters/agents/AiAgentBase.h"

namespace testsupport {

void SettleSearches(engine::Runtime& runtime) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (AiAgentBase* agent : runtime.FindObjectsOfType<AiAgentBase>(true)) {
    while (agent->ai.SearchRunning() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

}  // namespace testsupport
