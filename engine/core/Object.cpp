#include "engine/core/Object.h"

#include <algorithm>
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace detail {
Object*& ConstructingObject() {
  thread_local Object* object = nullptr;
  return object;
}
}  // namespace detail

Object::Object(Runtime& runtime, std::uint64_t id, std::string name, int scene)
    : runtime_(&runtime), id_(id), name_(std::move(name)), scene_(scene), transform_(*this) {}

Object::~Object() {
  // Children are owned by the runtime and released before their parents.
  transform_.Detach();
  for (Transform* child : transform_.children_)
    child->parent_ = nullptr;
}

int Object::sceneHandle() const {
  const Object* root = this;
  while (root->parent())
    root = root->parent();
  return root->scene_;
}

void Object::SetActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  RefreshHierarchy();
}

void Object::OnParentChanged() {
  RefreshHierarchy();
}

void Object::RefreshHierarchy() {
  const Object* p = parent();
  bool now = activeSelf_ && (!p || p->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // All first: a callback below may look at, or change, any component of this object.
  for (auto& c : components_)
    c->RefreshTakesPart();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (now) {
      runtime_->Awaken(c);  // skips OnEnable if a callback has deactivated us again
    } else {
      runtime_->DisableComponent(c);
      runtime_->routines().StopAll(&c);
    }
  }
  // A callback may move children: walk a copy, kept on the stack unless there are many.
  const std::size_t n = transform_.children_.size();
  std::array<Transform*, 16> few;
  std::vector<Transform*> many;
  Transform** children = few.data();
  if (n > few.size()) {
    many.assign(transform_.children_.begin(), transform_.children_.end());
    children = many.data();
  } else {
    std::copy(transform_.children_.begin(), transform_.children_.end(), few.begin());
  }
  for (std::size_t i = 0; i < n; ++i)
    children[i]->object().RefreshHierarchy();
}

void Object::Attach(std::unique_ptr<Component> component, unsigned callbacks,
                    const detail::ComponentType* type) {
  Component& c = *component;
  c.type_ = type;
  // Nothing can tell whether a component without Start, Update or LateUpdate has started: it need
  // not wait in the list of those to start.
  if (!(callbacks & (kUpdate | kLateUpdate | kStart))) c.started_ = true;
  components_.push_back(std::move(component));
  c.RefreshTakesPart();
  runtime_->Register(c, callbacks);
}

}  // namespace engine
