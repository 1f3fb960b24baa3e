/*
 * Keeps owned components in one contiguous array, which starts as inline_ and moves to the heap
 * when a fourth is added, growing from 3 to 6, then 12.
 */
#include "engine/core/ComponentList.h"

#include <utility>

#include "engine/core/Component.h"

namespace engine {

ComponentList::ComponentList() : data_(inline_) {}

ComponentList::~ComponentList() {
  // Destroys them first to last; delete[] alone would go in reverse.
  for (std::uint32_t i = 0; i < size_; ++i)
    data_[i].reset();
  if (data_ != inline_) delete[] data_;
}

void ComponentList::push_back(Owned component) {
  if (size_ == capacity_) Grow();
  data_[size_++] = std::move(component);
}

void ComponentList::erase(Owned* at) {
  // The first move destroys the erased component, unless it is the last, which reset() destroys.
  for (Owned* next = at + 1; next != end(); ++at, ++next)
    *at = std::move(*next);
  data_[--size_].reset();
}

void ComponentList::Grow() {
  const std::uint32_t capacity = capacity_ * 2;
  auto* grown = new Owned[capacity];
  for (std::uint32_t i = 0; i < size_; ++i)
    grown[i] = std::move(data_[i]);
  if (data_ != inline_) delete[] data_;
  data_ = grown;
  capacity_ = capacity;
}

}  // namespace engine
