#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiContext.h"

namespace uitest {

// The data folder of the source tree (the test runner says where; else found from here).
std::filesystem::path DataFolder();

// One interface context for the whole test program: fonts and the atlas are read once.
engine::UiContext& SharedContext();

// Writes straight-alpha RGBA rows (top first) as a PNG file.
bool WriteRgbaPng(const std::filesystem::path& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba);

// A runtime with a screen-space canvas at the reference size, an event system and scripted input.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture();

  // Runs one frame of 1/60 s (input, event system, updates, canvases).
  void Frame();
  // The canvas's draw list as the renderer would get it now.
  const engine::UiDrawList& Draw();
  engine::Object& Child(engine::Object& parent, const std::string& name);
  engine::Object& root() { return canvas->object(); }

  engine::UiContext& ctx;
  engine::Runtime runtime;
  engine::ScriptedInput* script = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;
};

// Draws UI draw lists on the CPU (bilinear texture sampling, straight-alpha blending, clip
// rectangles), so tests and people can look at the interface without a GPU.
class UiRasterizer {
 public:
  UiRasterizer(int width, int height, std::uint32_t background = 0x202020);

  void Draw(const engine::UiDrawList& list);
  // Rows top to bottom, RGB.
  const std::vector<std::uint8_t>& pixels() const { return rgb_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Screen pixel with the origin at the bottom left.
  std::array<std::uint8_t, 3> At(int x, int y) const;
  // Pixels in a screen rectangle (origin bottom left) that differ by more than `threshold` in some
  // channel from the background, or from the same pixel of a reference picture.
  int CountDifferent(const engine::Rect& rect, int threshold = 40,
                     const UiRasterizer* reference = nullptr) const;
  bool WritePng(const std::filesystem::path& path) const;

 private:
  int width_, height_;
  std::array<std::uint8_t, 3> background_;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace uitest
