#include "engine/render/gl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Cursor.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"

namespace engine {

namespace {

bool AskedFor(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && std::strcmp(asked, driver) == 0;
}

}  // namespace

SdlWindow::SdlWindow(Screen& screen, const WindowOptions& options) : screen_(screen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw WindowError(std::string("no display to open a window on (") + SDL_GetError() + ")");
  // SDL falls back to drivers that show nothing; a player asking for a window wants to see it.
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (driver && std::strcmp(driver, invisible) == 0 && !AskedFor(invisible)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw WindowError("no display to open a window on (only SDL's \"" + std::string(invisible) +
                        "\" video driver is available)");
    }
  }

  // SDL turns typed text on when video starts; an input field turns it on while it has the focus.
  // Left on, an input method would take the game's keys.
  SDL_StopTextInput();

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn off screen (with its own depth and multisampling); the window only shows it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN;
  int width = options.width, height = options.height;
  if (options.fullScreen) {
    // Made as large as the display mode it will show in (see ApplyMode).
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest)) {
      width = closest.w;
      height = closest.h;
    }
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (!window_) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowError("cannot open a window (" + why + ")");
  }
  if (options.minimumWidth > 0 || options.minimumHeight > 0)
    SDL_SetWindowMinimumSize(window_, std::max(1, options.minimumWidth), std::max(1, options.minimumHeight));
  context_ = SDL_GL_CreateContext(window_);
  if (!context_ || epoxy_gl_version() < 33) {
    const std::string why = context_ ? "the driver offers OpenGL " + std::to_string(epoxy_gl_version() / 10) +
                                           "." + std::to_string(epoxy_gl_version() % 10)
                                     : SDL_GetError();
    if (context_) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowError("cannot make an OpenGL 3.3 context (" + why + ")");
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  if (const GLubyte* name = glGetString(GL_RENDERER)) renderer_ = reinterpret_cast<const char*>(name);
  Log::Info(std::string("Window: ") + driver + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " + renderer_);

  std::vector<Screen::Resolution> modes;
  const int display = SDL_GetWindowDisplayIndex(window_);
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
  }
  if (!modes.empty()) screen_.SetAvailableResolutions(std::move(modes));
  if (float ddpi = 0; SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    screen_.set_dpi(ddpi);

  modeRequested_ = screen_.modeRequested().Subscribe([this] { ApplyMode(); });
  OnResized();
}

bool SdlWindow::softwareRenderer() const {
  return QualitySettings::IsSoftwareRenderer(renderer_);
}

SdlWindow::~SdlWindow() {
  modeRequested_.Reset();
  if (cursor_) SDL_FreeCursor(cursor_);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::ApplyMode() {
  if (screen_.fullScreen()) {
    SDL_DisplayMode mode{};
    mode.w = screen_.width();
    mode.h = screen_.height();
    mode.refresh_rate = screen_.currentResolution().refreshRate;
    SDL_DisplayMode closest{};
    if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode, &closest)) mode = closest;
    SDL_SetWindowDisplayMode(window_, &mode);
    // The display may not offer the asked size (a virtual display has one mode); without a window
    // manager nothing else makes the window as large as the mode, and SDL would report the mode's
    // size for a window that stayed smaller.
    SDL_SetWindowSize(window_, mode.w, mode.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, screen_.width(), screen_.height());
  }
  OnResized();
}

void SdlWindow::OnResized() {
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  screen_.OnWindowResized(drawableWidth_, drawableHeight_);
}

void SdlWindow::ApplyCursor(const Cursor& cursor) {
  if (cursor.version() == cursorVersion_) return;
  cursorVersion_ = cursor.version();
  SDL_ShowCursor(cursor.visible() ? SDL_ENABLE : SDL_DISABLE);
  SDL_SetRelativeMouseMode(cursor.lockState() == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowGrab(window_, cursor.lockState() == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
  SDL_Cursor* made = nullptr;
  if (const Image2D* image = cursor.texture();
      image && image->width > 0 && image->height > 0 &&
      image->rgba.size() >= static_cast<std::size_t>(image->width) * image->height * 4) {
    // SDL wants rows from the top; our pictures run from the bottom.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
      const std::size_t row = static_cast<std::size_t>(image->width) * 4;
      for (int y = 0; y < image->height; ++y)
        std::memcpy(
            static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
            image->rgba.data() + static_cast<std::size_t>(image->height - 1 - y) * row, row);
      made = SDL_CreateColorCursor(surface, static_cast<int>(cursor.hotspot().x),
                                   static_cast<int>(cursor.hotspot().y));
      SDL_FreeSurface(surface);
    }
  }
  SDL_SetCursor(made ? made : SDL_GetDefaultCursor());
  if (cursor_) SDL_FreeCursor(cursor_);
  cursor_ = made;
}

void SdlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine
