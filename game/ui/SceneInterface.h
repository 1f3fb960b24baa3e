#pragma once

#include <string_view>

namespace engine {
class Canvas;
class EventSystem;
class Object;
class Runtime;
class UiContext;
}  // namespace engine
class PopupOpener;
class TransitionController;

// What every scene with an interface has: a canvas with the event system, the popup layer with the
// scene's PopupOpener above it, and the full-screen fade on top of everything.
struct SceneInterface {
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* eventSystem = nullptr;
  PopupOpener* popupOpener = nullptr;
  TransitionController* transition = nullptr;

  // With the installed interface context (GameServices::ui); throws when there is none.
  static SceneInterface Create(engine::Runtime& runtime, std::string_view loadingTextKey = "loadingText");
};

// A camera that clears to the given colour (what is drawn behind the interface).
void CreateBackdropCamera(engine::Runtime& runtime, float r, float g, float b);
