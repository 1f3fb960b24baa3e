#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/io/DataFolders.h"

namespace engine {
class Random;
class Prefs;
class Runtime;
class AudioClipLibrary;
class AudioMixer;
class UiContext;
class ModelLibrary;
}  // namespace engine

// The engine services that the game's models reach as the game's engine offered them to any code: the
// global random source, the preferences, the data folders and the device clock (models have no scene
// object to ask). The app installs one set at start; tests install their own (tests/support).
struct GameServices {
  engine::Random* random = nullptr;
  engine::Prefs* prefs = nullptr;
  engine::DataFolders folders;
  // The device's wall clock; the local date of a new game comes from it.
  std::function<std::chrono::system_clock::time_point()> clock = [] {
    return std::chrono::system_clock::now();
  };
  // The running engine, when there is one (scene code); models must not need it.
  engine::Runtime* runtime = nullptr;
  // The device's language as the platform names it ("English", "French", "ChineseTraditional"...);
  // empty when unknown. The first settings take their language and keyboard layout from it.
  std::string systemLanguage;
  // Applies one of the engine's numbered graphics quality levels (with the expensive changes); none
  // when the platform has no quality levels.
  std::function<void(int level)> applyQualityLevel;
  // The game's sounds by name and the mixer groups the settings' volumes apply to; none headless in
  // tests that make no sound.
  engine::AudioClipLibrary* clips = nullptr;
  engine::AudioMixer* mixer = nullptr;
  // The fonts, sprites and atlas the scenes' interfaces are built with; none where no scene is built.
  engine::UiContext* ui = nullptr;
  // The models of the tavern's props and structure, read once for the run; none: each tavern scene
  // reads its own.
  engine::ModelLibrary* models = nullptr;

  // The installed services; throws std::logic_error when none are installed.
  static GameServices& Current();
  static bool Installed();
  // Not owned; the installer keeps it alive while installed. nullptr uninstalls.
  static void Install(GameServices* services);

  // Shortcuts for the services above.
  static engine::Random& Random();
  static engine::Prefs& Prefs();
  static std::string PersistentDataPath() { return Current().folders.persistentDataPath(); }
  static std::string StreamingAssetsPath() { return Current().folders.streamingAssetsPath(); }
  static std::chrono::system_clock::time_point Now() { return Current().clock(); }
  // The running engine's game time since start and this frame's game-time step; 0 without a running
  // engine (or without services).
  static float GameTime();
  static float DeltaTime();
};
