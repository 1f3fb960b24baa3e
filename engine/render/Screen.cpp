/*
 * Tracks the screen's size and mode and tells listeners of changes through two events.
 * modeRequested_ asks for a mode the program chose, while sizeChanged_ reports a new size from
 * either side.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

Screen::Screen() : resolutions_{{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}} {}

void Screen::set_fullScreen(bool fullScreen) {
  if (fullScreen == fullScreen_) return;
  fullScreen_ = fullScreen;
  modeRequested_.Invoke();
}

void Screen::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
  if (width < 1 || height < 1) {
    Log::Warning("Screen.SetResolution: ignored the size " + std::to_string(width) + "x" +
                 std::to_string(height));
    return;
  }
  const bool resized = width != width_ || height != height_;
  // Zero or a negative rate keeps the present one.
  const int rate = refreshRate > 0 ? refreshRate : refreshRate_;
  if (!resized && fullScreen == fullScreen_ && rate == refreshRate_) return;
  width_ = width;
  height_ = height;
  fullScreen_ = fullScreen;
  refreshRate_ = rate;
  // All fields are stored first, so listeners of both events read the complete new mode.
  modeRequested_.Invoke();
  if (resized) sizeChanged_.Invoke();
}

void Screen::OnWindowResized(int width, int height) {
  // The window already has this size, so no mode is requested; an unchanged or empty size is
  // ignored.
  if (width < 1 || height < 1 || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  sizeChanged_.Invoke();
}

void Screen::SetAvailableResolutions(std::vector<Resolution> modes) {
  std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    return a.refreshRate < b.refreshRate;
  });
  // std::unique drops only neighbouring duplicates, hence the sort before it.
  modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
  resolutions_ = std::move(modes);
}

}  // namespace engine
