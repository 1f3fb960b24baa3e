#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

// A weak reference to a component through an interface it implements: reads as none once the
// component is destroyed, or when the component given does not implement the interface.
template <class I>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(std::nullptr_t) {}
  ComponentRef(Component* component) : impl_(dynamic_cast<I*>(component)) {
    if (impl_) component_ = component;
  }
  ComponentRef(Component& component) : ComponentRef(&component) {}

  I* get() const { return component_ ? impl_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  I* operator->() const {
    I* p = get();
    if (!p) throw MissingReferenceError("The component has been destroyed or was never set.");
    return p;
  }
  Component* component() const { return component_.get(); }

 private:
  Handle<Component> component_;
  I* impl_ = nullptr;
};

// The weak reference to the component behind an interface pointer; none when the pointer is none or
// the interface is not implemented by a component.
template <class I>
ComponentRef<I> ComponentRefOf(I* impl) {
  return ComponentRef<I>(dynamic_cast<Component*>(impl));
}

}  // namespace engine
