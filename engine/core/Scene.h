#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Runtime;

struct Scene {
  int handle = 0;       // unique per load; the persistent scene is kPersistentScene
  int buildIndex = -1;  // -1 for scenes without one
  std::string name;
};

inline constexpr int kPersistentScene = -1;

// Scenes are built in code: a builder registered under a build index and a name creates the scene's
// objects. A load requested during a frame takes effect at its end: the old scene's objects are
// destroyed (OnDisable, OnDestroy), then the builder runs and every new object wakes up.
class SceneManager {
 public:
  using Builder = std::function<void(Runtime&)>;

  explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

  // buildIndex may be -1 for a scene reached only by name.
  void Register(int buildIndex, std::string name, Builder builder);

  // False (and an error in the log) when no scene is registered under that index or name.
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);

  const Scene& activeScene() const { return active_; }
  bool loadPending() const { return pending_ >= 0; }
  int sceneCountInBuildSettings() const;

  Event<const Scene&> sceneLoaded;
  Event<const Scene&> sceneUnloaded;

 private:
  friend class Runtime;
  struct Registration {
    int buildIndex;
    std::string name;
    Builder builder;
  };
  int FindIndex(int buildIndex) const;
  int FindName(std::string_view name) const;

  Runtime& runtime_;
  std::vector<Registration> registrations_;
  Scene active_{0, -1, ""};
  int pending_ = -1;  // index into registrations_
  int nextHandle_ = 1;
};

}  // namespace engine
