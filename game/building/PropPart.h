#pragma once

// A prop's reference to a part of itself (a renderer of its model, a seat's place marker): the part
// lives in the prop's own object tree, so it is freed no earlier than the prop. It reads as none once
// the part is destroyed, as a Handle does, but needs no life token: thousands of props are spawned
// at once and each token is a heap allocation.

#include <cstddef>
#include <string>
#include <typeinfo>

#include "engine/core/Handle.h"

template <class T>
class PropPart {
 public:
  PropPart() = default;
  PropPart(std::nullptr_t) {}
  PropPart(T* part) : part_(part) {}
  PropPart(T& part) : part_(&part) {}

  T* get() const { return part_ && static_cast<const engine::Tracked*>(part_)->alive() ? part_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &operator*(); }
  T& operator*() const {
    T* p = get();
    if (!p)
      throw engine::MissingReferenceError("The object of type " + std::string(typeid(T).name()) +
                                          " has been destroyed but you are still trying to access it.");
    return *p;
  }

  friend bool operator==(const PropPart& a, const PropPart& b) { return a.get() == b.get(); }
  friend bool operator==(const PropPart& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const PropPart& a, const T* b) { return a.get() == b; }

 private:
  T* part_ = nullptr;
};
