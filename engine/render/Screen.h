#pragma once

#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The game's window or display: its size in pixels and the modes it offers. The frame loop's window
// backend applies what is asked here (it subscribes to modeRequested) and reports the real size back
// with OnWindowResized. Without one, asked sizes take effect at once.
class Screen {
 public:
  struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz
    bool operator==(const Resolution&) const = default;
  };

  // 1920x1080 at 60 Hz, windowed, 96 dpi, landscape; the modes of a common desktop display.
  Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  float dpi() const { return dpi_; }
  bool fullScreen() const { return fullScreen_; }
  void set_fullScreen(bool fullScreen);
  // The current mode: the window's size and the refresh rate it runs at.
  Resolution currentResolution() const { return {width_, height_, refreshRate_}; }
  // The modes the display offers, smallest first.
  const std::vector<Resolution>& resolutions() const { return resolutions_; }

  // Records and applies the size. A size below 1 pixel is refused with a warning and changes nothing;
  // refreshRate 0 keeps the current rate.
  void SetResolution(int width, int height, bool fullScreen, int refreshRate = 0);

  ScreenOrientation orientation() const { return orientation_; }
  void set_orientation(ScreenOrientation orientation) { orientation_ = orientation; }

  // Raised after width or height changed, however that came about.
  Event<>& sizeChanged() { return sizeChanged_; }
  // Raised after SetResolution or set_fullScreen changed the mode; for the window backend.
  Event<>& modeRequested() { return modeRequested_; }

  // For backends: what the window system reports.
  void OnWindowResized(int width, int height);
  void SetAvailableResolutions(std::vector<Resolution> modes);
  void set_dpi(float dpi) { dpi_ = dpi; }

 private:
  int width_ = 1920;
  int height_ = 1080;
  int refreshRate_ = 60;
  float dpi_ = 96.0f;
  bool fullScreen_ = false;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  std::vector<Resolution> resolutions_;
  Event<> sizeChanged_;
  Event<> modeRequested_;
};

}  // namespace engine
