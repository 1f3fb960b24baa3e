#pragma once

#include <functional>
#include <utility>

namespace engine {

class Runtime;

// Draws the scene of a runtime once per frame, after every LateUpdate. The scene model it draws
// (cameras, meshes, lights) is read from the runtime's objects.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(Runtime& runtime) = 0;
};

// Draws nothing: tests and headless runs. Counts frames and, for tests, calls a hook where drawing
// would happen (to look at the scene exactly as it would be drawn).
class NullRenderBackend : public RenderBackend {
 public:
  using Hook = std::function<void(Runtime&)>;

  void Render(Runtime& runtime) override {
    ++frames_;
    if (onRender_) onRender_(runtime);
  }
  long frames() const { return frames_; }
  void SetOnRender(Hook hook) { onRender_ = std::move(hook); }

 private:
  long frames_ = 0;
  Hook onRender_;
};

}  // namespace engine
