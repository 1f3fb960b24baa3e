#pragma once

// A list used as a std::vector is (size, indexing, iteration, adding at the end) that keeps its first
// N items in the object itself. A prop has one or two coloured parts and a seat a few places, while a
// big save spawns thousands of them: only a longer list takes memory from the heap.

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

template <class T, std::size_t N>
class InlineList {
  static_assert(N > 0);

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  InlineList() = default;
  InlineList(std::initializer_list<T> items) { assign(items); }
  InlineList(const InlineList&) = default;
  InlineList& operator=(const InlineList&) = default;
  // The list moved from is left empty.
  InlineList(InlineList&& other) noexcept
      : inline_(std::move(other.inline_)), size_(other.size_), spill_(std::move(other.spill_)) {
    other.Forget();
  }
  InlineList& operator=(InlineList&& other) noexcept {
    if (this != &other) {
      inline_ = std::move(other.inline_);
      size_ = other.size_;
      spill_ = std::move(other.spill_);
      other.Forget();
    }
    return *this;
  }
  InlineList& operator=(std::initializer_list<T> items) {
    assign(items);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return size_ <= N ? inline_.data() : spill_.data(); }
  const T* data() const { return size_ <= N ? inline_.data() : spill_.data(); }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  // Room for `count` items; only a count beyond what the object holds takes memory.
  void reserve(std::size_t count) {
    if (count > N) spill_.reserve(count);
  }
  void clear() {
    std::fill(inline_.begin(), inline_.end(), T());
    spill_.clear();
    size_ = 0;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    // Made first: the arguments may name an item of this list.
    T item(std::forward<Args>(args)...);
    if (size_ < N) {
      inline_[size_] = std::move(item);
      return inline_[size_++];
    }
    if (size_ == N) {
      spill_.reserve(std::max(2 * N, spill_.capacity()));
      for (T& kept : inline_) {
        spill_.push_back(std::move(kept));
        kept = T();
      }
    }
    spill_.push_back(std::move(item));
    ++size_;
    return spill_.back();
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }

 private:
  void Forget() {
    size_ = 0;
    spill_.clear();
  }
  void assign(std::initializer_list<T> items) {
    clear();
    reserve(items.size());
    for (const T& item : items)
      emplace_back(item);
  }

  // The items while there are at most N; afterwards all of them are in spill_.
  std::array<T, N> inline_{};
  std::size_t size_ = 0;
  std::vector<T> spill_;
};
