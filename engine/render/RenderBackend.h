#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/render/FrameBuilder.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderTexture;
class Runtime;

// What a frame drew, counted the same way by every backend.
struct RenderStats {
  int views = 0;  // cameras drawn
  int drawCalls = 0;
  int shadowDrawCalls = 0;
  int opaqueDrawCalls = 0;
  int transparentDrawCalls = 0;
  int lineDrawCalls = 0;
  int uiDrawCalls = 0;      // world- and screen-space interface commands
  int postDrawCalls = 0;    // one per view: the resolve into the screen or target texture
  int handOvers = 0;        // times the frame went to the driver before its end
  long long instances = 0;  // objects drawn by the opaque and transparent calls
  int pointLights = 0;      // the most any view lit with
  bool sun = false;
  bool shadows = false;

  void Add(const RenderStats& other);
};

enum class RenderPass { Shadow, Opaque, Transparent, Lines, WorldUi, ScreenUi, Post };

// One draw call as a backend issued it.
struct DrawRecord {
  RenderPass pass = RenderPass::Opaque;
  const Camera* camera = nullptr;  // none for screen-space interface
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t instances = 0;
};

// Draws the render scene of a runtime once per frame, after every LateUpdate. Every backend calls
// RenderScene::PrepareUi at the start of Render.
class RenderBackend {
 public:
  using Capture = std::function<void(const Image2D&)>;

  virtual ~RenderBackend() = default;
  virtual void Render(Runtime& runtime) = 0;
  // Draws one camera now, into its target texture or the screen (Camera::Render).
  virtual void RenderCamera(Runtime& runtime, Camera& camera) = 0;
  // The picture a render texture holds, rows bottom to top. False when it has none yet.
  virtual bool ReadPixels(const RenderTexture& texture, Image2D& out) = 0;
  // Calls `done` once with the next frame's picture (rows bottom to top), after it is drawn.
  void CaptureNextFrame(Capture done) { captures_.push_back(std::move(done)); }
  // The last Render (Camera::Render calls since then add to it).
  const RenderStats& stats() const { return stats_; }

  // Counts what a view draws, as the backends issue it.
  static RenderStats Count(const CameraView& view);
  static int CountUi(const UiDrawList& list);

 protected:
  // Hands the picture to every waiting capture.
  void DeliverCaptures(const Image2D& picture);
  bool capturesWaiting() const { return !captures_.empty(); }

  RenderStats stats_;

 private:
  std::vector<Capture> captures_;
};

// Draws nothing: tests and headless runs. Builds every frame as the OpenGL backend would and records
// the draw calls it would issue; calls a hook where drawing would happen (for tests that look at the
// scene exactly as it would be drawn).
class NullRenderBackend : public RenderBackend {
 public:
  using Hook = std::function<void(Runtime&)>;

  void Render(Runtime& runtime) override;
  void RenderCamera(Runtime& runtime, Camera& camera) override;
  // A transparent picture of the texture's size.
  bool ReadPixels(const RenderTexture& texture, Image2D& out) override;

  long frames() const { return frames_; }
  void SetOnRender(Hook hook) { onRender_ = std::move(hook); }
  // The draw calls of the last Render and the Camera::Render calls after it.
  const std::vector<DrawRecord>& draws() const { return draws_; }
  const FrameBuilder& frame() const { return builder_; }

 private:
  void Record(const CameraView& view);

  long frames_ = 0;
  Hook onRender_;
  FrameBuilder builder_;
  std::vector<DrawRecord> draws_;
  Image2D capture_;
};

}  // namespace engine
