/*
 * Resolves a scene request to a position in the registration list and stores it as the pending
 * load; no builder runs here. Both lookups scan in order of registration, so with a duplicate
 * index or name the first one registered wins.
 */
#include "engine/core/Scene.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  registrations_.push_back({buildIndex, std::move(name), std::move(builder)});
}

int SceneManager::FindIndex(int buildIndex) const {
  for (std::size_t i = 0; i < registrations_.size(); ++i) {
    // Scenes reached only by name hold -1, so a negative request must match nothing.
    if (buildIndex >= 0 && registrations_[i].buildIndex == buildIndex) return static_cast<int>(i);
  }
  return -1;
}

int SceneManager::FindName(std::string_view name) const {
  for (std::size_t i = 0; i < registrations_.size(); ++i) {
    if (registrations_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool SceneManager::LoadScene(int buildIndex) {
  int index = FindIndex(buildIndex);
  if (index < 0) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded: it is not registered");
    return false;
  }
  // A later request replaces this one; a failed request leaves it pending.
  pending_ = index;
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  int index = FindName(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered");
    return false;
  }
  pending_ = index;
  return true;
}

int SceneManager::sceneCountInBuildSettings() const {
  int n = 0;
  for (auto& r : registrations_)
    n += r.buildIndex >= 0 ? 1 : 0;
  return n;
}

}  // namespace engine
