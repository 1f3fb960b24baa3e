#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

// The single-instance base of the hub and its event listener, which are placed in scenes: the first
// copy wins; a later copy destroys its whole scene object at once, before it can do anything.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  static T* Instance() { return instance.get(); }

 protected:
  // The creation callback. Derived classes call it first and stop when isDuplicate() is true.
  void Awake() override {
    if (instance) {
      duplicate_ = true;
      runtime().DestroyImmediate(object());
      return;
    }
    instance = static_cast<T*>(this);
  }
  // The destruction callback. Only the registered copy clears the instance.
  void OnDestroy() override {
    if (instance.get() == this) instance.Reset();
  }
  bool isDuplicate() const { return duplicate_; }

  static inline engine::Handle<T> instance;

 private:
  bool duplicate_ = false;
};
