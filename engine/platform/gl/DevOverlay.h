#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

class GlRenderBackend;
class Runtime;
class SdlWindow;

// The developer overlay (--dev), drawn with Dear ImGui over the game: frame time, the renderer's
// draw calls, and the latest log records. Later developer tools add panels of their own. It reads
// the pointer from the runtime's Input, so it needs no events of its own.
class DevOverlay {
 public:
  // Hooks itself into the backend's overlay slot; the window's context must be current.
  DevOverlay(Runtime& runtime, GlRenderBackend& backend, SdlWindow& window);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  // A section of the overlay's window, drawn with ImGui calls every frame.
  void AddPanel(std::string title, std::function<void()> draw);
  // Unfolds the overlay's window and its log at the next frame, if they were folded.
  void ShowLog() { showLog_ = true; }
  // True while the pointer is over the overlay (the game should then ignore it).
  bool wantsPointer() const { return wantsPointer_; }

 private:
  void Draw();

  struct Panel {
    std::string title;
    std::function<void()> draw;
  };
  static constexpr std::size_t kHistory = 120;
  static constexpr std::size_t kKeptRecords = 200;

  Runtime& runtime_;
  GlRenderBackend& backend_;
  SdlWindow& window_;
  std::vector<Panel> panels_;
  std::array<float, kHistory> frameTimes_{};
  std::size_t frameIndex_ = 0;
  mutable std::mutex logMutex_;
  std::deque<LogRecord> records_;
  int logListener_ = 0;
  bool wantsPointer_ = false;
  bool showLog_ = false;
};

}  // namespace engine
