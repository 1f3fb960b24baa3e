#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class Component;

// The components an object owns, in the order added. Most objects have up to three: those are kept
// in the object itself, so that making one takes no allocation of its own for the list.
class ComponentList {
 public:
  using Owned = std::unique_ptr<Component>;

  ComponentList();
  ~ComponentList();
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  Owned* begin() { return data_; }
  Owned* end() { return data_ + size_; }
  const Owned* begin() const { return data_; }
  const Owned* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Owned& operator[](std::size_t i) { return data_[i]; }
  const Owned& operator[](std::size_t i) const { return data_[i]; }

  void push_back(Owned component);
  // Keeps the order of the rest.
  void erase(Owned* at);

 private:
  static constexpr std::uint32_t kInline = 3;

  void Grow();

  Owned inline_[kInline];
  Owned* data_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
};

}  // namespace engine
