#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/CallList.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Random;
class Input;
class InputBackend;
class PhysicsWorld;
class Screen;
class RenderBackend;
class RenderScene;
class AudioBackend;

// A template for Instantiate: builds a fresh object tree (components, children) on the root it is
// given. Every component of the tree wakes up only once the whole tree is built.
struct Prefab {
  std::string name;
  std::function<void(Object&)> build;
};

// One engine instance: the scene objects, the frame clock, the routines, the scenes and the services
// (random source, input, physics, screen, rendering, audio). Nothing in the engine is global except
// the log; everything reaches its runtime through the objects it works on.
class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SceneManager& scenes() { return scenes_; }
  RoutineScheduler& routines() { return routines_; }
  // Where this runtime's components live.
  ComponentPool& componentPool() { return componentPool_; }

  Random& random() { return *random_; }
  void SetRandom(std::unique_ptr<Random> random);
  Input& input() { return *input_; }
  void SetInputBackend(std::unique_ptr<InputBackend> backend);
  InputBackend& inputBackend() { return *inputBackend_; }
  PhysicsWorld& physics() { return *physics_; }
  Screen& screen() { return *screen_; }
  RenderBackend& renderer() { return *renderer_; }
  // What the renderer draws: cameras, meshes, lights and the interface's layers.
  RenderScene& renderScene() { return *renderScene_; }
  void SetRenderBackend(std::unique_ptr<RenderBackend> backend);
  AudioBackend& audio() { return *audio_; }
  void SetAudioBackend(std::unique_ptr<AudioBackend> backend);

  // Objects
  Object& CreateObject(std::string name, Object* parent = nullptr);
  Object& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                      Object* parent = nullptr);
  // Under parent, keeping the template's local pose.
  Object& Instantiate(const Prefab& prefab, Object* parent = nullptr);
  template <class T>
  T& InstantiateAs(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                   Object* parent = nullptr) {
    return RequireComponent<T>(Instantiate(prefab, position, rotation, parent), prefab);
  }
  template <class T>
  T& InstantiateAs(const Prefab& prefab, Object* parent = nullptr) {
    return RequireComponent<T>(Instantiate(prefab, parent), prefab);
  }

  // Destroy takes effect at the end of the frame; DestroyImmediate at once (the memory is released at
  // the end of the frame, so a component may destroy its own object). Children go with their parent.
  void Destroy(Object& object);
  void Destroy(Component& component);
  void DestroyImmediate(Object& object);
  void DestroyImmediate(Component& component);
  void DestroyAllChildren(Object& parent);
  // Keeps a root object (or the root of the given object) alive across scene loads.
  void DontDestroyOnLoad(Object& object);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (!o || o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (!o || o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* t : o->GetComponents<T>())
        out.push_back(t);
    }
    return out;
  }
  // An active object by name, or by a path from a root ("Canvas/Panel").
  Object* Find(std::string_view nameOrPath) const;
  std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
  std::size_t objectCount() const;

  // Frame loop. Frame runs: time, input, Start of new components, Update, routines, LateUpdate,
  // rendering, end-of-frame routines, deferred destruction, a pending scene load.
  void Frame(double realDeltaSeconds);
  // Loads a scene right now (start-up, tests); during a frame use scenes().LoadScene.
  bool LoadSceneNow(int buildIndex);
  bool LoadSceneNow(std::string_view name);

  // Asks the loop to stop after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // OnApplicationQuit for every component, then every object is destroyed. Idempotent.
  void Shutdown();

  // Runs f and logs what it throws, with where it came from; the caller goes on.
  template <class F>
  void Guard(const Component* where, const char* callback, F&& f) noexcept {
    try {
      f();
    } catch (const std::exception& e) {
      ReportException(where, callback, e.what());
    } catch (...) {
      ReportException(where, callback, "unknown exception");
    }
  }

 private:
  friend class Object;
  friend class Component;

  template <class T>
  static T& RequireComponent(Object& object, const Prefab& prefab) {
    if (T* t = object.GetComponent<T>()) return *t;
    throw std::logic_error("Template '" + prefab.name + "' has no component of the requested type");
  }
  Object& NewObject(std::string name, Object* parent);
  Object& Build(const Prefab& prefab, Object* parent, const std::function<void(Object&)>& place);
  void Register(Component& component, unsigned callbacks);
  // Lists a component to start; a listed one stays where it is.
  void ListPendingStart(Component& component);
  // Takes a destroyed component out of the registry and the callback lists.
  void Unlist(Component& component);
  void Awaken(Component& component);  // Awake then OnEnable, as the object's state allows
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void BeginDeferAwake() { ++deferAwake_; }
  void EndDeferAwake();
  void DestroyNow(Object& object);
  void ForgetPendingStart(Component& component);
  void CollectSubtree(Object& object, std::vector<Object*>& out);
  void ProcessDestroyQueue();
  void Compact();
  void DoLoad(int registration);
  void ReportException(const Component* where, const char* callback, const char* message);

  ComponentPool componentPool_;  // first: it outlives every component
  Time time_;
  RoutineScheduler routines_{time_};
  SceneManager scenes_{*this};
  std::unique_ptr<Random> random_;
  std::unique_ptr<InputBackend> inputBackend_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<RenderScene> renderScene_;
  std::unique_ptr<RenderBackend> renderer_;
  std::unique_ptr<AudioBackend> audio_;

  std::vector<std::unique_ptr<Object>> objects_;  // creation order; null where destroyed
  std::vector<Component*> behaviours_;            // creation order; null where destroyed
  // The components whose type overrides Update (LateUpdate), creation order; null where destroyed.
  CallList updates_;
  CallList lateUpdates_;
  std::vector<Component*> pendingAwake_;
  // Not started yet and taking part when listed; null where destroyed. One that stops taking part
  // before it starts leaves the list until it takes part again, so inactive objects cost no frame.
  std::vector<Component*> pendingStart_;
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::uint64_t nextObjectId_ = 1;
  int deferAwake_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool needsCompact_ = false;
  bool inFrame_ = false;
};

}  // namespace engine
