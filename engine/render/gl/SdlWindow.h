#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Event.h"

struct SDL_Window;
struct SDL_Cursor;

namespace engine {

class Cursor;
class Screen;

struct WindowOptions {
  std::string title = "Brimwold";
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  bool resizable = true;
  // The smallest the window can be made, by the player or by a size asked of the Screen (0: no limit).
  int minimumWidth = 0;
  int minimumHeight = 0;
  bool hidden = false;  // for tests: draw without showing a window
  bool vsync = true;
};

// The window cannot be opened: no display, or no OpenGL 3.3 context.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game's window and its OpenGL 3.3 core context, made current on the calling thread. It applies
// the sizes the Screen is asked for and tells the Screen the real size of what it draws. It pumps no
// events: the input backend does, and hands window-size changes to OnResized.
class SdlWindow {
 public:
  // Throws WindowError with the reason when there is no display (SDL's offscreen and dummy drivers
  // count as none unless SDL_VIDEODRIVER asks for them) or no OpenGL 3.3 core context.
  SdlWindow(Screen& screen, const WindowOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  void* glContext() const { return context_; }
  // Pixels drawn into (may exceed the window's size on high-density displays).
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // The driver's GL_RENDERER string, and whether it names a software rasteriser.
  const std::string& rendererName() const { return renderer_; }
  bool softwareRenderer() const;

  // Reads the size drawn into and reports a change to the screen. Called at the start of every frame
  // drawn, and by the input backend's window-size callback.
  void OnResized();
  // Shows the pointer as the cursor asks, when it changed.
  void ApplyCursor(const Cursor& cursor);
  void Swap();

 private:
  void ApplyMode();

  Screen& screen_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  std::uint64_t cursorVersion_ = ~std::uint64_t{0};
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  std::string renderer_;
  Subscription modeRequested_;
};

}  // namespace engine
