#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace engine {

// Raised when code reaches through a handle whose object is gone.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
// Counted by hand rather than by a shared_ptr, so that it costs the thing one pointer: the frame loop
// reads every component, and the fewer bytes ahead of a component's own fields, the fewer cache lines.
struct Life {
  std::atomic<std::uint32_t> refs{1};
  bool alive = true;

  static Life* Acquire(Life* life) noexcept {
    if (life) life->refs.fetch_add(1, std::memory_order_relaxed);
    return life;
  }
  static void Release(Life* life) noexcept {
    if (life && life->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete life;
  }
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
    if (life_) {
      life_->alive = false;
      detail::Life::Release(life_);
    }
  }

  // Owned by this and by every handle to it.
  detail::Life* life() const {
    if (!life_) {
      life_ = new detail::Life;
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

  mutable detail::Life* life_ = nullptr;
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
      life_ = detail::Life::Acquire(static_cast<const Tracked*>(target)->life());
      ptr_ = target;
    }
  }
  Handle(T& target) : Handle(&target) {}
  Handle(const Handle& other) noexcept : life_(detail::Life::Acquire(other.life_)), ptr_(other.ptr_) {}
  Handle(Handle&& other) noexcept
      : life_(std::exchange(other.life_, nullptr)), ptr_(std::exchange(other.ptr_, nullptr)) {}
  Handle& operator=(Handle other) noexcept {
    std::swap(life_, other.life_);
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~Handle() { detail::Life::Release(life_); }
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
    detail::Life::Release(std::exchange(life_, nullptr));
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
  detail::Life* life_ = nullptr;
  T* ptr_ = nullptr;
};

}  // namespace engine
