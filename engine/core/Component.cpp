#include "engine/core/Component.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace engine {

Component::Component() : object_(detail::ConstructingObject()) {
  if (!object_) throw std::logic_error("Components are made with Object::AddComponent");
}

Component::~Component() = default;

const Time& Component::time() const {
  return object_->runtime().time();
}

void Component::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (destroyed_) return;
  if (enabled) {
    if (object_->activeInHierarchy()) runtime().Awaken(*this);
  } else {
    runtime().DisableComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!object_->activeInHierarchy() || destroyed_) {
    Log::Error("Routine couldn't be started because the object '" + object_->name() + "' is inactive");
    return {};
  }
  return runtime().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  runtime().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  runtime().routines().StopAll(this);
}

}  // namespace engine
