#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components one frame callback goes to, in the order added; null where removed. While a frame
// runs the list is held: it keeps its place in memory, so the loop over it reads no more than the
// next entry after each call. What is added meanwhile joins when the frame lets go (none of it has
// started, so none of it would be called before then anyway). An entry's index stays its own.
class CallList {
 public:
  // [begin, end) stay valid while the list is held.
  Component* const* begin() const { return entries_.data(); }
  Component* const* end() const { return entries_.data() + entries_.size(); }

  std::uint32_t Add(Component* component) {
    const auto index = static_cast<std::uint32_t>(entries_.size() + joining_.size());
    (held_ ? joining_ : entries_).push_back(component);
    return index;
  }
  void Remove(std::uint32_t index) {
    if (index < entries_.size()) {
      entries_[index] = nullptr;
    } else {
      joining_[index - entries_.size()] = nullptr;
    }
  }

  void Hold() { held_ = true; }
  void Release() {
    held_ = false;
    entries_.insert(entries_.end(), joining_.begin(), joining_.end());
    joining_.clear();
  }

  // Drops the removed entries; the rest move down and are told their new index. Not while held.
  template <class SetIndex>
  void Compact(SetIndex setIndex) {
    std::erase(entries_, nullptr);
    for (std::size_t i = 0; i < entries_.size(); ++i)
      setIndex(*entries_[i], static_cast<std::uint32_t>(i));
  }

 private:
  std::vector<Component*> entries_;
  std::vector<Component*> joining_;
  bool held_ = false;
};

}  // namespace engine
