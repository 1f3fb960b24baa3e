#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

// Raised when code reaches through a handle whose object is gone.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
struct Life {
  bool alive = true;
};
}  // namespace detail

// Base of everything a Handle can point at (objects and components). The life token outlives the
// thing itself so that handles can tell it has gone. Most things are never pointed at by a handle,
// so the token is made only when the first handle asks for it.
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() {
    if (life_) life_->alive = false;
  }

  const std::shared_ptr<detail::Life>& life() const {
    if (!life_) {
      life_ = std::make_shared<detail::Life>();
      life_->alive = !dead_;
    }
    return life_;
  }
  bool alive() const { return !dead_; }

 private:
  friend class Runtime;
  // Handles read as none from here on, while the memory may live to the end of the frame.
  void MarkDead() {
    dead_ = true;
    if (life_) life_->alive = false;
  }

  mutable std::shared_ptr<detail::Life> life_;
  bool dead_ = false;
};

// Weak reference to an object or component: reads as none once its target has been destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {
    if (target) {
      life_ = static_cast<const Tracked*>(target)->life();
      ptr_ = target;
    }
  }
  Handle(T& target) : Handle(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &operator*(); }
  T& operator*() const {
    T* p = get();
    if (!p)
      throw MissingReferenceError("The object of type " + std::string(typeid(T).name()) +
                                  " has been destroyed but you are still trying to access it.");
    return *p;
  }
  void Reset() {
    life_.reset();
    ptr_ = nullptr;
  }

  // A dead handle equals none, as the target compares with null once destroyed.
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  // A handle of a related type, or none when the target is not a U.
  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

 private:
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
