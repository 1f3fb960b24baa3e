#pragma once

// Helpers shared by the benchmarks that measure ours and a peer in the same run.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

inline double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The counters ours_ms and peer_ms (the medians of the two series) and ratio (ours / peer).
inline void ReportMedians(benchmark::State& state, const std::vector<double>& ours,
                          const std::vector<double>& peer) {
  const double o = Median(ours), p = Median(peer);
  state.counters["ours_ms"] = o;
  state.counters["peer_ms"] = p;
  state.counters["ratio"] = p > 0.0 ? o / p : 0.0;
}

}  // namespace bench
