#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Runtime;
class Time;

// Behaviour attached to an Object. The runtime calls the callbacks below:
//   Awake once, when the object is first active (at AddComponent, or after Instantiate has built the
//   whole template); OnEnable / OnDisable when the component starts or stops taking part;
//   Start once, before its first Update; Update every frame; LateUpdate after every Update and the
//   routines; OnDestroy when destroyed (only if it was awake); OnApplicationQuit before the runtime
//   shuts down.
// A constructor may already use object(): AddComponent sets it before the constructor runs.
class Component : public Tracked {
 public:
  Component();
  ~Component() override;
  // From the runtime's component pool (see ComponentPool), found through the object being built.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Types aligned beyond the pool's 16 bytes come from the heap.
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* p, std::size_t size, std::align_val_t alignment) noexcept;

  Object& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Runtime& runtime() const { return object_->runtime(); }
  const std::string& name() const { return object_->name(); }
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

  template <class T>
  T* GetComponent() const {
    return object_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return object_->GetComponentInParent<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return object_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return object_->GetComponentsInChildren<T>(includeInactive);
  }

  // Routines belong to this component: they stop when it is destroyed or its object is deactivated.
  // Starting one on an inactive object logs an error and returns a handle to none.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  Handle<Component> handle() { return Handle<Component>(this); }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Object;
  friend class Runtime;
  friend class RoutineScheduler;

  // Whether the component takes part: enabled, on an object active in the hierarchy, not destroyed.
  // Kept up to date by every change of those, so that the frame loop need not visit the object.
  // One that comes to take part before it has started is listed to start in the next frame.
  void RefreshTakesPart();
  void MarkStarted() {
    started_ = true;
    ticks_ = takesPart_;
  }

  // Packed so that a component's own fields start within the cache line of its vtable pointer,
  // which the frame loop reads anyway: a component with a word or two of its own, from a line-aligned
  // slot of the pool, is one cache line in all. The flags sit in the tail of Tracked.
  static constexpr std::uint32_t kNotListed = UINT32_MAX;
  bool ticks_ : 1 = false;  // takes part and has started: read by the frame loop every frame
  bool takesPart_ : 1 = false;
  bool started_ : 1 = false;
  bool enabled_ : 1 = true;
  bool awake_ : 1 = false;
  bool onEnableCalled_ : 1 = false;  // between OnEnable and OnDisable
  bool destroyRequested_ : 1 = false;
  bool destroyed_ : 1 = false;
  int routineCount_ = 0;  // started by this component and not yet cleaned up
  Object* object_;
  const detail::ComponentType* type_ = nullptr;  // the type it was made as (see Object::As)
  std::uint32_t registryIndex_ = 0;
  std::uint32_t updateIndex_ = kNotListed;        // in the runtime's Update list, when it overrides Update
  std::uint32_t lateUpdateIndex_ = kNotListed;    // likewise for LateUpdate
  std::uint32_t pendingStartIndex_ = kNotListed;  // in the runtime's list of components yet to start
};

}  // namespace engine
