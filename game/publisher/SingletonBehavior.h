#pragma once

#include <stdexcept>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "game/core/GameServices.h"

// The base of every ad-network manager: a component made on first request, on a scene object named
// after the class, and kept across scene loads. The first made becomes the class's single instance;
// a later copy lives on, unregistered.
template <class T>
class SingletonBehavior : public engine::Component {
 public:
  static T& Instance() { return GetInstance(); }
  // The single instance, made when there is none (never made, or its object destroyed). Throws
  // std::logic_error when no engine is running.
  static T& GetInstance() {
    if (T* existing = _instance.get()) return *existing;
    engine::Runtime* runtime = GameServices::Installed() ? GameServices::Current().runtime : nullptr;
    if (!runtime) throw std::logic_error(std::string("No running engine to make ") + T::kClassName + " in");
    engine::Object& object = runtime->CreateObject(T::kClassName);
    T& made = object.template AddComponent<T>();
    if (!_instance) _instance = &made;
    return *_instance;
  }
  // The single instance, or none; never makes one.
  static T* ExistingInstance() { return _instance.get(); }

 protected:
  // The creation callback.
  void Awake() override {
    if (!_instance) _instance = static_cast<T*>(this);
    runtime().DontDestroyOnLoad(object());
  }

  static inline engine::Handle<T> _instance;
};
