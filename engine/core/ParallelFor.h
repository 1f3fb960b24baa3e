#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace engine {

// Calls work(i) once for every i below count, on this thread and on up to `helpers` more, and returns
// when all are done. For start-up work made of independent pieces that each write only their own
// results; the caller puts the results together in its own order, so the outcome does not depend on
// which thread ran what.
template <class Work>
void ParallelFor(std::size_t count, std::size_t helpers, Work&& work) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  helpers = std::min({helpers, cores - 1, count > 0 ? count - 1 : 0});
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;)
      work(i);
  };
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t t = 0; t < helpers; ++t)
    threads.emplace_back(run);
  run();
  for (std::thread& t : threads)
    t.join();
}

}  // namespace engine
