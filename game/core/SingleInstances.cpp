/*
 * Keeps reset callbacks in one list, keyed by address. Registering a known key swaps its callback
 * but keeps its place, so an instance made again after ResetAll adds no second entry. ResetAll
 * leaves the list itself filled.
 */
#include "game/core/SingleInstances.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
struct Entry {
  const void* key;
  std::function<void()> reset;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

void SingleInstances::Register(const void* key, std::function<void()> reset) {
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.key == key; });
  if (it != entries.end()) {
    it->reset = std::move(reset);
  } else {
    entries.push_back({key, std::move(reset)});
  }
}

void SingleInstances::ResetAll() {
  auto& entries = Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->reset) it->reset();
  }
}
