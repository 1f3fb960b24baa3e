#pragma once

#include <functional>

// The game's lazily made single instances (SettingsModel::I, TemporaryModel::I, ...) register here
// how to forget themselves, so that a new run of the game, or the next test, starts from nothing.
class SingleInstances {
 public:
  // Called by a single instance when it is first made.
  static void Register(const void* key, std::function<void()> reset);
  // Forgets every registered instance, newest first.
  static void ResetAll();
};
