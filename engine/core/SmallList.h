#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace engine {

// A list of plain values (pointers) that keeps its first N in itself: most transforms have no child
// or one or two, and one watcher at most, so building a scene makes no allocation for their lists.
// Not copyable or movable: its owner lives at a fixed address.
template <class T, std::uint32_t N>
class SmallList {
  static_assert(std::is_trivially_copyable_v<T> && N > 0);

 public:
  SmallList() = default;
  SmallList(const SmallList&) = delete;
  SmallList& operator=(const SmallList&) = delete;
  ~SmallList() {
    if (data_ != inline_) delete[] data_;
  }

  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  std::span<const T> span() const { return {data_, size_}; }

  void push_back(T value) {
    if (size_ == capacity_) Grow();
    data_[size_++] = value;
  }
  // Keeps the order of the rest.
  void erase(T* at) {
    std::memmove(at, at + 1, static_cast<std::size_t>(end() - at - 1) * sizeof(T));
    --size_;
  }
  void insert(T* at, T value) {
    const std::ptrdiff_t index = at - data_;
    if (size_ == capacity_) Grow();
    T* place = data_ + index;
    std::memmove(place + 1, place, static_cast<std::size_t>(end() - place) * sizeof(T));
    *place = value;
    ++size_;
  }

 private:
  void Grow() {
    const std::uint32_t capacity = capacity_ * 2;
    T* grown = new T[capacity];
    std::copy(data_, data_ + size_, grown);
    if (data_ != inline_) delete[] data_;
    data_ = grown;
    capacity_ = capacity;
  }

  T inline_[N];
  T* data_ = inline_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
};

}  // namespace engine
