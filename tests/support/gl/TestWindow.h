#pragma once

// A real window (1280x720 unless asked otherwise) drawn by the OpenGL backend, for the window tests (Xvfb
// with Mesa's software OpenGL under scripts/test). Header only: only the test programs that link the backends
// include it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Png.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"

namespace testsupport {

// Where the window tests keep their pictures (scripts/test: build/test-artifacts).
inline std::filesystem::path ArtifactFolder() {
  const char* env = std::getenv("BRIMWOLD_TEST_ARTIFACTS");
  std::filesystem::path folder = env ? std::filesystem::path(env) : std::filesystem::path("test-artifacts");
  std::filesystem::create_directories(folder);
  return folder;
}

class TestWindow {
 public:
  // Opens the window and installs its backend on runtime. Returns why it could not (no display),
  // empty on success; the caller skips its test then.
  std::string Open(engine::Runtime& runtime, const char* title, int width = 1280, int height = 720) {
    runtime.screen().SetResolution(width, height, false);
    engine::WindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    options.resizable = false;
    options.vsync = false;
    try {
      window_ = std::make_unique<engine::SdlWindow>(runtime.screen(), options);
    } catch (const engine::WindowError& e) {
      return std::string(e.what()) + " (scripts/test runs this under Xvfb)";
    }
    auto owned = std::make_unique<engine::GlRenderBackend>(*window_);
    backend_ = owned.get();
    runtime.SetRenderBackend(std::move(owned));
    return {};
  }

  // Ends the scene while the GL context still exists, then closes the window.
  void Close(engine::Runtime& runtime) {
    runtime.Shutdown();
    runtime.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
    backend_ = nullptr;
    window_.reset();
  }

  engine::GlRenderBackend* backend() const { return backend_; }

  // Draws one frame of runtime and returns its picture; given a file name, also keeps it as a PNG in
  // the artifact folder and prints where.
  engine::Image2D Picture(engine::Runtime& runtime, const std::string& file = {}) {
    engine::Image2D picture;
    backend_->CaptureNextFrame([&](const engine::Image2D& frame) { picture = frame; });
    runtime.Frame(1.0 / 60.0);
    if (!file.empty()) {
      const auto png = ArtifactFolder() / file;
      EXPECT_TRUE(engine::WritePng(png, picture)) << png;
      std::printf("picture: %s\n", png.c_str());
    }
    return picture;
  }

 private:
  std::unique_ptr<engine::SdlWindow> window_;
  engine::GlRenderBackend* backend_ = nullptr;
};

}  // namespace testsupport
