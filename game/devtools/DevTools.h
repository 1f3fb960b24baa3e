#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "engine/core/Event.h"

namespace engine {
class Runtime;
struct Scene;
}  // namespace engine

// The developer tools, present only when the game runs with --dev: the app makes one of these, and
// it adds the tools to the scenes as they load (the cheat keys and the path-cell view in the tavern).
// Without one the delivered scenes carry none of them.
class DevTools {
 public:
  struct Hooks {
    // Shows the log viewer's console; none where there is no viewer (headless).
    std::function<void()> openLogViewer;
    // The command link to the tool server on this machine, kept across scenes.
    bool commandLink = true;
    std::uint16_t commandLinkPort = 9999;
    // Where the icon studio writes its icons at their size (the read-only data folder's sources when
    // the icons are made again); empty: only the screenshot tool's own captures. The studio ends the
    // run when it is done if quitAfterIcons.
    std::filesystem::path iconFolder{};
    bool quitAfterIcons = false;
  };

  DevTools(engine::Runtime& runtime, Hooks hooks);
  DevTools(const DevTools&) = delete;
  DevTools& operator=(const DevTools&) = delete;

 private:
  void OnSceneLoaded(const engine::Scene& scene);

  engine::Runtime& runtime_;
  Hooks hooks_;
  engine::Subscription sceneLoaded_;
};
