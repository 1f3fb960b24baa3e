/*
 * Ties a component to the object under construction, takes its memory from that object's runtime,
 * and turns changes of state into flags and runtime calls. RefreshTakesPart derives the flags the
 * frame loop reads; set_enabled runs it first, then has the runtime awaken or disable the
 * component. Routine calls go on to the runtime's scheduler.
 */
#include "engine/core/Component.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
constexpr const char* kMadeElsewhere = "Components are made with Object::AddComponent";
}  // namespace

// A component with one word of its own then takes a 64-byte slot, a single cache line.
static_assert(sizeof(Component) <= 56);

void Component::RefreshTakesPart() {
  takesPart_ = enabled_ && !destroyed_ && object_->activeInHierarchy_;
  ticks_ = takesPart_ && started_;
  // A component that has already started isn't listed again: re-enabling it sets ticks_ directly.
  if (takesPart_ && !started_) object_->runtime().ListPendingStart(*this);
}

void* Component::operator new(std::size_t size) {
  Object* object = detail::ConstructingObject();
  if (!object) throw std::logic_error(kMadeElsewhere);
  return object->runtime().componentPool().Allocate(size);
}

// The virtual destructor makes size that of the most derived type, so a 40-byte component returns
// to the 48-byte slots it came from.
void Component::operator delete(void* p, std::size_t size) noexcept {
  ComponentPool::Free(p, size);
}

void* Component::operator new(std::size_t size, std::align_val_t alignment) {
  if (!detail::ConstructingObject()) throw std::logic_error(kMadeElsewhere);
  return ::operator new(size, alignment);
}

void Component::operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
  ::operator delete(p, alignment);
}

void* detail::AllocateFrame(const Component& owner, std::size_t size) {
  return owner.runtime().componentPool().Allocate(size);
}

void detail::FreeFrame(void* frame, std::size_t size) noexcept {
  ComponentPool::Free(frame, size);
}

Component::Component() : object_(detail::ConstructingObject()) {
  // Catches a component built without operator new, such as a local variable.
  if (!object_) throw std::logic_error(kMadeElsewhere);
}

Component::~Component() = default;

const Time& Component::time() const {
  return object_->runtime().time();
}

void Component::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  RefreshTakesPart();
  // A destroyed component keeps the new setting but gets no callbacks.
  if (destroyed_) return;
  if (enabled) {
    if (object_->activeInHierarchy()) runtime().Awaken(*this);
  } else {
    runtime().DisableComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // enabled_ isn't tested: a disabled component on an active object can still start routines.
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
