/*
 * Carries objects and components from creation through Awake, Start and the per-frame callbacks to
 * destruction. Register gives a component its places in the registry and callback lists, and Frame
 * calls through those lists. Destruction runs the last callbacks, leaves null in the lists and
 * moves the memory to a graveyard, which Frame empties near its end. Since lists get gaps instead
 * of shifting, the indices stored in objects and components hold until Compact renumbers them
 * outside the frame's loops. Component callbacks run through Guard, so one that throws is logged
 * and the rest go on.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"

namespace engine {

// Every service gets an instance here and the setters ignore null, so the accessors can
// dereference their pointers without a check.
Runtime::Runtime()
    : random_(std::make_unique<Random>(0x5EEDu)),
      inputBackend_(std::make_unique<NullInputBackend>()),
      input_(std::make_unique<Input>()),
      physics_(std::make_unique<PhysicsWorld>()),
      screen_(std::make_unique<Screen>()),
      renderScene_(std::make_unique<RenderScene>()),
      renderer_(std::make_unique<NullRenderBackend>()),
      audio_(std::make_unique<NullAudioBackend>()) {}

// Shutdown does nothing if it already ran, so the lines after it clear away routines and destroyed
// objects that have come since. They go while the other members still exist, because their
// destructors may reach back into the runtime.
Runtime::~Runtime() {
  Shutdown();
  routines_.StopEverything();
  graveyard_.clear();
  componentGraveyard_.clear();
}

void Runtime::SetRandom(std::unique_ptr<Random> random) {
  if (random) random_ = std::move(random);
}

void Runtime::SetInputBackend(std::unique_ptr<InputBackend> backend) {
  if (backend) inputBackend_ = std::move(backend);
}

void Runtime::SetRenderBackend(std::unique_ptr<RenderBackend> backend) {
  if (backend) renderer_ = std::move(backend);
}

void Runtime::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend) audio_ = std::move(backend);
}

// With a component the text reads "boom (in Update of 'Door')"; with only a callback name it reads
// "boom (in rendering)"; with neither, the message stands alone.
void Runtime::ReportException(const Component* where, const char* callback, const char* message) {
  std::string text = message;
  if (where) {
    text += " (in ";
    text += callback;
    text += " of '";
    text += where->object().name();
    text += "')";
  } else if (callback && *callback) {
    text += " (in ";
    text += callback;
    text += ")";
  }
  Log::Exception(text);
}

// ---------------------------------------------------------------------------------------------
// Objects

Object& Runtime::NewObject(std::string name, Object* parent) {
  // A child takes its root's scene when it leaves its parent (Transform::SetParent).
  int scene = parent ? parent->scene_ : scenes_.activeScene().handle;
  auto object =
      std::unique_ptr<Object>(new (componentPool_) Object(*this, nextObjectId_++, std::move(name), scene));
  Object& ref = *object;
  // Must equal the object's position in objects_, because DestroyNow uses it to take the owning
  // pointer out. The reference stays good when the vector grows: only the pointers move, not the
  // object.
  ref.registryIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  if (parent) ref.transform().SetParent(&parent->transform(), false);
  return ref;
}

Object& Runtime::CreateObject(std::string name, Object* parent) {
  return NewObject(std::move(name), parent);
}

Object& Runtime::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                             Object* parent) {
  return Build(prefab, parent,
               [&](Object& root) { root.transform().SetPositionAndRotation(position, rotation); });
}

Object& Runtime::Instantiate(const Prefab& prefab, Object* parent) {
  return Build(prefab, parent, [](Object&) {});
}

// Makes the root, places it, then lets the prefab fill it, with Awake held back throughout. The
// builder therefore already sees the root at its final position.
Object& Runtime::Build(const Prefab& prefab, Object* parent, const std::function<void(Object&)>& place) {
  BeginDeferAwake();
  Object* made = nullptr;
  try {
    Object& root = NewObject(prefab.name + "(Clone)", parent);
    made = &root;
    place(root);
    if (prefab.build) prefab.build(root);
  } catch (...) {
    // The half-built tree is destroyed before the deferral ends, so EndDeferAwake finds its
    // components marked destroyed and wakes none of them. Their memory is still in the graveyard
    // when it looks.
    if (made) DestroyNow(*made);
    EndDeferAwake();
    throw;
  }
  EndDeferAwake();
  return *made;
}

// Enters a new component in the registry, in the lists of the callbacks its type overrides, and
// among those waiting for Start. Each index stored here must match the slot taken, since Unlist
// later clears slots by index alone.
void Runtime::Register(Component& component, unsigned callbacks) {
  component.registryIndex_ = static_cast<std::uint32_t>(behaviours_.size());
  behaviours_.push_back(&component);
  if (callbacks & Object::kUpdate) {
    component.updateIndex_ = updates_.Add(&component);
  }
  if (callbacks & Object::kLateUpdate) {
    component.lateUpdateIndex_ = lateUpdates_.Add(&component);
  }
  if (component.takesPart_) ListPendingStart(component);
  if (deferAwake_ > 0) {
    pendingAwake_.push_back(&component);
  } else if (component.object().activeInHierarchy()) {
    Awaken(component);
  }
}

void Runtime::ListPendingStart(Component& component) {
  // Keeps a component from being listed twice when it stops and resumes taking part before its
  // Start.
  if (component.started_ || component.pendingStartIndex_ != Component::kNotListed) return;
  component.pendingStartIndex_ = static_cast<std::uint32_t>(pendingStart_.size());
  pendingStart_.push_back(&component);
}

void Runtime::EndDeferAwake() {
  // Deferrals nest and only the outermost end wakes anything. For an Instantiate inside a scene's
  // builder, deferAwake_ goes from 2 to 1 and returns here; the scene's own call takes it to 0 and
  // wakes both sets.
  if (--deferAwake_ > 0) return;
  std::vector<Component*> pending;
  // The loop walks a local list because an Awake may instantiate another prefab, which fills and
  // drains pendingAwake_ meanwhile.
  pending.swap(pendingAwake_);
  for (Component* c : pending) {
    // An inactive component leaves the list without its Awake. Its awake_ stays false, so a later
    // Awaken can still run it.
    if (!c->destroyed_ && c->object().activeInHierarchy()) Awaken(*c);
  }
  // Hand the storage back, so that the next prefab's components are listed without growing a list.
  pending.clear();
  if (pendingAwake_.empty() && pendingAwake_.capacity() < pending.capacity()) pendingAwake_.swap(pending);
}

// Can be called repeatedly: each flag is set before its callback, so a call made from within Awake
// or OnEnable does not run it again, and an Awake that throws is not retried. A disabled component
// on an active object gets Awake but no OnEnable.
void Runtime::Awaken(Component& c) {
  if (c.destroyed_ || deferAwake_ > 0) return;
  if (!c.awake_) {
    c.awake_ = true;
    Guard(&c, "Awake", [&] { c.Awake(); });
  }
  // Checked afresh because Awake may have disabled or destroyed the component, or deactivated its
  // object.
  if (c.enabled_ && !c.onEnableCalled_ && !c.destroyed_ && c.object().activeInHierarchy()) {
    c.onEnableCalled_ = true;
    Guard(&c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Runtime::EnableComponent(Component& c) {
  Awaken(c);
}

void Runtime::DisableComponent(Component& c) {
  // Pairs the callbacks: OnDisable runs only after an OnEnable, and once for each.
  if (!c.onEnableCalled_) return;
  c.onEnableCalled_ = false;
  Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

// Marks the whole subtree at once, so searches skip it from now on and a later Destroy of a child
// returns early. Only the top is queued, as DestroyNow collects the children again.
void Runtime::Destroy(Object& object) {
  if (object.destroyRequested_) return;
  std::vector<Object*> subtree;
  CollectSubtree(object, subtree);
  for (Object* o : subtree)
    o->destroyRequested_ = true;
  destroyQueue_.emplace_back(&object);
}

void Runtime::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  componentDestroyQueue_.emplace_back(&component);
}

void Runtime::DestroyImmediate(Object& object) {
  DestroyNow(object);
}

void Runtime::DestroyImmediate(Component& c) {
  if (c.destroyed_) return;
  DisableComponent(c);
  routines_.StopAll(&c);
  // Set before OnDestroy, so that destroying the component again from within that callback returns
  // at the top.
  c.destroyed_ = true;
  c.RefreshTakesPart();
  // A component that never had its Awake is not told of its end.
  if (c.awake_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
  c.MarkDead();
  auto& list = c.object().components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      // The component may be destroying itself from one of its own callbacks, so its memory must
      // outlast this call.
      componentGraveyard_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
  Unlist(c);
  ForgetPendingStart(c);
  needsCompact_ = true;
}

// Clears slots without closing the gaps: loops in progress keep their place and the other
// components' indices stay right.
void Runtime::Unlist(Component& c) {
  behaviours_[c.registryIndex_] = nullptr;
  if (c.updateIndex_ != Component::kNotListed) updates_.Remove(c.updateIndex_);
  if (c.lateUpdateIndex_ != Component::kNotListed) lateUpdates_.Remove(c.lateUpdateIndex_);
}

// By the component's own index: a scene's teardown forgets thousands of components never started.
void Runtime::ForgetPendingStart(Component& c) {
  // A started component keeps an outdated index, since Frame drops it from the list without
  // resetting it. For one that is not listed, the range or identity test below fails.
  if (c.started_) return;
  const std::size_t i = c.pendingStartIndex_;
  if (i < pendingStart_.size() && pendingStart_[i] == &c) pendingStart_[i] = nullptr;
  c.pendingStartIndex_ = Component::kNotListed;
}

void Runtime::DestroyAllChildren(Object& parent) {
  // The parent stays, and the children remain attached until the destroy queue is processed.
  const auto list = parent.transform().children();
  const std::vector<Transform*> children(list.begin(), list.end());
  for (Transform* child : children)
    Destroy(child->object());
}

// Appends parents before their children; DestroyNow relies on this when it walks the list
// backwards to retire children first.
void Runtime::CollectSubtree(Object& object, std::vector<Object*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().children())
    CollectSubtree(child->object(), out);
}

void Runtime::DestroyNow(Object& object) {
  if (!object.alive()) return;
  std::vector<Object*> subtree;
  CollectSubtree(object, subtree);
  for (Object* o : subtree)
    o->destroyRequested_ = true;
  // Everything stops taking part first, then everything hears it is destroyed.
  for (Object* o : subtree) {
    // Goes by index and reads the size each time, because an OnDisable may add a component and
    // move the vector's storage.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      DisableComponent(c);
      routines_.StopAll(&c);
    }
  }
  for (Object* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      c.destroyed_ = true;
      c.RefreshTakesPart();
      if (c.awake_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  object.transform().Detach();
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    Object* o = *it;
    for (auto& c : o->components_) {
      c->MarkDead();
      Unlist(*c);
      ForgetPendingStart(*c);
    }
    o->MarkDead();
    // The move leaves null in objects_, which is why loops over that list test each entry.
    graveyard_.push_back(std::move(objects_[o->registryIndex_]));
  }
  needsCompact_ = true;
}

void Runtime::DontDestroyOnLoad(Object& object) {
  Object* root = &object;
  while (root->parent())
    root = root->parent();
  // Marking the root is enough: DoLoad compares only the scene of roots, and children share their
  // root's fate.
  root->scene_ = kPersistentScene;
}

// A plain name matches an active object at any depth, the earliest created first. "Canvas/Panel"
// splits at index 6: a root named "Canvas" is sought, then "Panel" beneath it. If that root has no
// active match, the search goes on to the next root of the same name.
Object* Runtime::Find(std::string_view nameOrPath) const {
  std::size_t slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  for (auto& o : objects_) {
    if (!o || o->destroyRequested_ || !o->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) {
      if (o->name() == nameOrPath) return o.get();
    } else if (!o->parent() && o->name() == first) {
      if (Transform* t = o->transform().Find(nameOrPath.substr(slash + 1))) {
        if (t->object().activeInHierarchy()) return &t->object();
      }
    }
  }
  return nullptr;
}

std::vector<Object*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto& o : objects_) {
    if (o && !o->destroyRequested_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  }
  return out;
}

// An object queued by Destroy still counts until DestroyNow has dealt with it.
std::size_t Runtime::objectCount() const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o && o->alive(); }));
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Runtime::Frame(double realDeltaSeconds) {
  // While this is set, LoadSceneNow hands its request on instead of loading, and Compact leaves
  // the lists alone.
  inFrame_ = true;
  updates_.Hold();
  lateUpdates_.Hold();
  time_.BeginFrame(realDeltaSeconds);
  Guard(nullptr, "input", [this] { input_->BeginFrame(*inputBackend_); });

  // Components added during this frame wait for the next one (they have not started either).
  const std::size_t starting = pendingStart_.size();
  for (std::size_t i = 0; i < starting; ++i) {
    Component* c = pendingStart_[i];
    // Tested at the time of the call, because an earlier Start may have destroyed or disabled this
    // component.
    if (!c || c->started_ || !c->takesPart_) continue;
    // Marked first, so a Start that throws is not run again next frame.
    c->MarkStarted();
    Guard(c, "Start", [c] { c->Start(); });
  }
  // Closes the list over what no longer waits. From A started, B waiting, C not taking part and D
  // waiting, B moves to 0 and D to 1. C is marked unlisted so that ListPendingStart can take it
  // again.
  std::size_t kept = 0;
  for (Component* c : pendingStart_) {
    if (!c || c->started_) continue;
    if (!c->takesPart_) {
      c->pendingStartIndex_ = Component::kNotListed;
      continue;
    }
    c->pendingStartIndex_ = static_cast<std::uint32_t>(kept);
    pendingStart_[kept++] = c;
  }
  pendingStart_.resize(kept);
  // ticks_ follows enabled, activeInHierarchy, destruction and Start as they change, so these loops
  // touch only the components they call. Components made one after another lie one after another in
  // the pool, which the processor's own prefetching follows better than a prefetch of ours. The
  // lists are held through the frame: what a callback adds joins them at its end.
  for (Component* c : updates_) {
    if (!c || !c->ticks_) continue;
    Guard(c, "Update", [c] { c->Update(); });
  }
  routines_.Step();
  for (Component* c : lateUpdates_) {
    if (!c || !c->ticks_) continue;
    Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
  }

  Guard(nullptr, "rendering", [this] { renderer_->Render(*this); });
  Guard(nullptr, "audio", [this] { audio_->Update(*this); });
  routines_.StepEndOfFrame();

  ProcessDestroyQueue();
  updates_.Release();
  lateUpdates_.Release();
  // Cleared before the load, whose own calls to Compact would otherwise do nothing.
  inFrame_ = false;
  if (scenes_.pending_ >= 0) {
    int registration = scenes_.pending_;
    // Reset before DoLoad, so that a request written during the load is not wiped out.
    scenes_.pending_ = -1;
    DoLoad(registration);
  }
  // Comes after the load, which adds the old scene's objects, and after the frame's callbacks have
  // returned, so none of them is still running in a destroyed component.
  graveyard_.clear();
  componentGraveyard_.clear();
  componentPool_.Tidy();
  Compact();
}

void Runtime::ProcessDestroyQueue() {
  // An OnDestroy may queue more, so each round takes the queues into local lists and the loop
  // repeats until both are empty. A handle gives null for what an earlier step has already
  // destroyed.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Handle<Component>> components;
    components.swap(componentDestroyQueue_);
    for (auto& h : components) {
      if (Component* c = h.get()) DestroyImmediate(*c);
    }
    std::vector<Handle<Object>> objects;
    objects.swap(destroyQueue_);
    for (auto& h : objects) {
      if (Object* o = h.get()) DestroyNow(*o);
    }
  }
}

// Inside a frame it returns with needsCompact_ still set, leaving the work to a later call. Gaps
// are closed before renumbering: from A, null, C, the index of C goes from 2 to 1.
void Runtime::Compact() {
  if (!needsCompact_ || inFrame_) return;
  needsCompact_ = false;
  std::erase_if(objects_, [](const auto& o) { return !o; });
  std::erase(behaviours_, nullptr);
  updates_.Compact([](Component& c, std::uint32_t i) { c.updateIndex_ = i; });
  lateUpdates_.Compact([](Component& c, std::uint32_t i) { c.lateUpdateIndex_ = i; });
  for (std::size_t i = 0; i < objects_.size(); ++i)
    objects_[i]->registryIndex_ = i;
  for (std::size_t i = 0; i < behaviours_.size(); ++i)
    behaviours_[i]->registryIndex_ = static_cast<std::uint32_t>(i);
}

bool Runtime::LoadSceneNow(int buildIndex) {
  int index = scenes_.FindIndex(buildIndex);
  // Unknown scenes log their error there; inside a frame the load waits for its end.
  if (index < 0 || inFrame_) return scenes_.LoadScene(buildIndex);
  DoLoad(index);
  return true;
}

bool Runtime::LoadSceneNow(std::string_view name) {
  int index = scenes_.FindName(name);
  if (index < 0 || inFrame_) return scenes_.LoadScene(name);
  DoLoad(index);
  return true;
}

void Runtime::DoLoad(int registration) {
  // A copy, because active_ is replaced below while sceneUnloaded still needs the old values.
  const Scene old = scenes_.active_;
  // Roots are gathered first, since the callbacks run by DestroyNow may create objects and grow
  // objects_ during the walk.
  std::vector<Object*> roots;
  for (auto& o : objects_) {
    if (o && o->alive() && !o->parent() && o->scene_ == old.handle && old.handle != kPersistentScene) {
      roots.push_back(o.get());
    }
  }
  for (Object* root : roots)
    DestroyNow(*root);
  ProcessDestroyQueue();
  // Before the new scene is built, so that closing the gaps renumbers only what is left of the old.
  Compact();
  if (old.handle != 0) scenes_.sceneUnloaded.Invoke(old);

  auto& reg = scenes_.registrations_[static_cast<std::size_t>(registration)];
  // Set before building, because NewObject gives parentless objects the active scene's handle.
  scenes_.active_ = Scene{scenes_.nextHandle_++, reg.buildIndex, reg.name};
  BeginDeferAwake();
  // If the builder throws, the error is logged and the load goes on: what was built so far stays,
  // wakes up, and sceneLoaded still fires.
  Guard(nullptr, ("building scene " + reg.name).c_str(), [&] { reg.builder(*this); });
  EndDeferAwake();
  Compact();
  scenes_.sceneLoaded.Invoke(scenes_.active_);
}

void Runtime::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Fixed beforehand, so components added by an OnApplicationQuit are not asked to quit in this
  // pass.
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = behaviours_[i];
    if (!c || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    Guard(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
  }
  // Takes roots of every scene, including those kept by DontDestroyOnLoad.
  std::vector<Object*> roots;
  for (auto& o : objects_) {
    if (o && o->alive() && !o->parent()) roots.push_back(o.get());
  }
  for (Object* root : roots)
    DestroyNow(*root);
  // DestroyNow stops only routines owned by the destroyed components. The rest end here, before
  // the graveyards are emptied, because destructors in their frames may still use those objects.
  routines_.StopEverything();
  graveyard_.clear();
  componentGraveyard_.clear();
  Compact();
}

}  // namespace engine
