#pragma once

// Counts what a loader drops or corrects in one loaded model and reports it as one error line, so that
// a damaged save says once what was wrong instead of failing at every frame:
//
//   engine::LoadRepairs repairs("The saved bar stock");
//   repairs.DropIf(bar.DrinkInfos, [](const DrinkInfo& d) { return !engine::IsValidEnum(d.DrinkType); });
//   repairs.Clamp(d.Amount, 0, d.Capacity);
//   repairs.Report();  // "The saved bar stock: dropped 1 and corrected 2 values the game cannot use"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumInfo.h"

namespace engine {

class LoadRepairs {
 public:
  explicit LoadRepairs(std::string_view subject) : subject_(subject) {}

  void Dropped(int count = 1) { dropped_ += count; }
  void Corrected(int count = 1) { corrected_ += count; }

  // Erases the elements for which drop(element) holds and counts them as dropped.
  template <class List, class Predicate>
  void DropIf(List& list, Predicate drop) {
    const std::size_t before = list.size();
    std::erase_if(list, drop);
    dropped_ += static_cast<int>(before - list.size());
  }
  // Erases the values the enum does not name.
  template <DescribedEnum E>
  void DropInvalid(std::vector<E>& list) {
    DropIf(list, [](E value) { return !IsValidEnum(value); });
  }
  // Sets a value the enum does not name to `fallback`; true when it did.
  template <DescribedEnum E>
  bool Correct(E& value, E fallback) {
    if (IsValidEnum(value)) return false;
    value = fallback;
    ++corrected_;
    return true;
  }
  // Brings a value into [low, high]; true when it had to. An empty range (high < low) gives low.
  template <class T>
  bool Clamp(T& value, T low, T high) {
    const T fixed = std::max(low, std::min(value, high));
    if (fixed == value) return false;
    value = fixed;
    ++corrected_;
    return true;
  }

  int dropped() const { return dropped_; }
  int corrected() const { return corrected_; }
  bool Any() const { return dropped_ > 0 || corrected_ > 0; }
  // Logs the one error line when anything was dropped or corrected.
  void Report() const;

 private:
  std::string subject_;
  int dropped_ = 0;
  int corrected_ = 0;
};

}  // namespace engine
