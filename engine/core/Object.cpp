#include "engine/core/Object.h"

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

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent()) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

int Object::sceneHandle() const {
  const Object* root = this;
  while (root->parent())
    root = root->parent();
  return root->scene_;
}

void Object::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool parentActive = !parent() || parent()->activeInHierarchy();
  activeSelf_ = active;
  if (parentActive) PropagateActivation(active);
}

void Object::OnParentChanged(bool wasActiveInHierarchy) {
  bool now = activeInHierarchy();
  if (now != wasActiveInHierarchy) PropagateActivation(now);
}

void Object::PropagateActivation(bool nowActive) {
  // Children that are inactive themselves do not change.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (nowActive) {
      runtime_->Awaken(c);
    } else {
      runtime_->DisableComponent(c);
      runtime_->routines().StopAll(&c);
    }
    if (activeInHierarchy() != nowActive) return;  // a callback changed it again
  }
  std::vector<Transform*> children = transform_.children_;
  for (Transform* child : children) {
    Object& o = child->object();
    if (o.activeSelf_) o.PropagateActivation(nowActive);
  }
}

void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  components_.push_back(std::move(component));
  runtime_->Register(c);
}

}  // namespace engine
