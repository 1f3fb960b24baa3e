#pragma once

// A shuffle that gives the same order all game day: the generator is seeded with the current date
// id + 1, so the hiring screens and the day's adventurers do not change when reopened.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Random.h"

namespace CollectionUtil {

// The current date id of the day clock, 0 without a save root.
int CurrentDateIdForShuffle();

// Reorders the list in place with a generator seeded with `seed`.
template <class T>
void ShuffleWithSeed(std::vector<T>& list, std::int32_t seed) {
  engine::SystemRandom random(seed);
  auto n = static_cast<std::int32_t>(list.size());
  while (n > 1) {
    const std::int32_t k = random.Next(n);
    --n;
    using std::swap;
    swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
  }
}

// Reorders the list in place, seeded with the day clock's CurrentDateId + 1.
template <class T>
void Shuffle(std::vector<T>& list) {
  ShuffleWithSeed(list, CurrentDateIdForShuffle() + 1);
}

}  // namespace CollectionUtil
