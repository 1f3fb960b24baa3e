#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Runtime;

namespace detail {
// Set while a component is being constructed, so that its constructor already knows its object.
Object*& ConstructingObject();
// One address per component type, recorded by AddComponent: a lookup of a type no other derives from
// compares addresses instead of walking the type's bases.
template <class T>
inline constexpr char kComponentKey = 0;
// A base that many component types derive from and that is looked up often (colliders) names
// itself: `using ComponentFamily = Collider;`. No type may belong to two families.
template <class T>
constexpr const void* FamilyOf() {
  if constexpr (requires { typename T::ComponentFamily; })
    return &kComponentKey<typename T::ComponentFamily>;
  else
    return nullptr;
}
// What a component records of its type: one pointer in the component for both.
struct ComponentType {
  const void* key;
  const void* family;
};
template <class T>
inline constexpr ComponentType kComponentType{&kComponentKey<T>, FamilyOf<T>()};
}  // namespace detail

// A node of the scene tree: name, tag, layer, activity, a Transform and components.
// Made by the Runtime (CreateObject, Instantiate) and owned by it; reach objects that may go away
// through Handle<Object>.
class Object final : public Tracked {
 public:
  ~Object() override;
  // From the runtime's pool, like components: a scene makes and drops thousands at once.
  static void* operator new(std::size_t size, ComponentPool& pool) { return pool.Allocate(size); }
  static void operator delete(void* p, ComponentPool&) noexcept { ComponentPool::Free(p, sizeof(Object)); }
  static void operator delete(void* p, std::size_t size) noexcept { ComponentPool::Free(p, size); }
  static void* operator new(std::size_t size) = delete;

  Runtime& runtime() const { return *runtime_; }
  std::uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Object* parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }

  // The scene the object belongs to; persistent objects report the runtime's persistent scene.
  int sceneHandle() const;
  bool destroyRequested() const { return destroyRequested_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    Object*& slot = detail::ConstructingObject();
    Object* previous = slot;
    slot = this;
    std::unique_ptr<T> component;
    try {
      component = std::make_unique<T>(std::forward<A>(args)...);
    } catch (...) {
      slot = previous;
      throw;
    }
    slot = previous;
    T& ref = *component;
    Attach(std::move(component), OverriddenCallbacks<T>(), &detail::kComponentType<T>);
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = As<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = As<T>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  // On this object or the nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Object* o = this; o; o = o->parent()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // Depth first, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }

  const ComponentList& components() const { return components_; }
  // The component as a T, or none. C is Component: named late so that it may be incomplete here.
  template <class T, class C = Component>
  static T* As(C* c) {
    using Made = std::remove_const_t<T>;
    if constexpr (std::is_base_of_v<C, T>) {
      if (c->type_ == &detail::kComponentType<Made>) return static_cast<T*>(c);
      if constexpr (std::is_final_v<T>) return nullptr;
      if constexpr (requires { typename Made::ComponentFamily; }) {
        if constexpr (std::is_same_v<Made, typename Made::ComponentFamily>)
          return c->type_ && c->type_->family == &detail::kComponentKey<Made> ? static_cast<T*>(c) : nullptr;
      }
    }
    return dynamic_cast<T*>(c);
  }
  Handle<Object> handle() { return Handle<Object>(this); }

 private:
  friend class Runtime;
  friend class Transform;
  friend class Component;
  Object(Runtime& runtime, std::uint64_t id, std::string name, int scene);

  // Per-frame callbacks (and Start) a component type overrides; the frame loop lists only those
  // components, and one with none of the three is started as it is made.
  static constexpr unsigned kUpdate = 1;
  static constexpr unsigned kLateUpdate = 2;
  static constexpr unsigned kStart = 4;
  // &T::Update names Component's own function exactly when no class from Component down to T
  // declares one. An override that is protected or private cannot be named here (Object is a friend
  // of Component only), which fails the requires-expression: such a type overrides too. Anything
  // unclear counts as overriding, which costs a wasted call at most.
  template <class T>
  static constexpr unsigned OverriddenCallbacks() {
    unsigned callbacks = 0;
    if constexpr (requires { &T::Update; }) {
      if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) callbacks |= kUpdate;
    } else {
      callbacks |= kUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
      if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        callbacks |= kLateUpdate;
    } else {
      callbacks |= kLateUpdate;
    }
    if constexpr (requires { &T::Start; }) {
      if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) callbacks |= kStart;
    } else {
      callbacks |= kStart;
    }
    return callbacks;
  }

  void Attach(std::unique_ptr<Component> component, unsigned callbacks, const detail::ComponentType* type);

  void OnParentChanged();
  // Recomputes activeInHierarchy down the subtree and tells the components that changed.
  void RefreshHierarchy();

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_) {
      if (auto* t = As<T>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_.children())
      child->object().CollectInChildren(out, includeInactive);
  }

  Runtime* runtime_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int scene_;
  std::size_t registryIndex_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  Transform transform_;
  ComponentList components_;
};

}  // namespace engine
