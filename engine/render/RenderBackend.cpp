/*
 * Counts what the views of a frame cost in draw calls and lets the null backend record those draws
 * as a list instead of drawing them. Render starts a fresh record, adds each view and then the
 * screen interface, and last calls the hook and serves waiting captures. Count and Record follow
 * the same rules, so draws_ gets one entry per counted draw call; a change to one needs the same
 * change in the other.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

// Counts add up, but pointLights keeps the largest of any view: views with 5 and 8 lights give 8,
// not 13. The sun and shadow flags are set once any view has them.
void RenderStats::Add(const RenderStats& o) {
  views += o.views;
  drawCalls += o.drawCalls;
  shadowDrawCalls += o.shadowDrawCalls;
  opaqueDrawCalls += o.opaqueDrawCalls;
  transparentDrawCalls += o.transparentDrawCalls;
  lineDrawCalls += o.lineDrawCalls;
  uiDrawCalls += o.uiDrawCalls;
  postDrawCalls += o.postDrawCalls;
  handOvers += o.handOvers;
  instances += o.instances;
  pointLights = std::max(pointLights, o.pointLights);
  sun = sun || o.sun;
  shadows = shadows || o.shadows;
}

int RenderBackend::CountUi(const UiDrawList& list) {
  int n = 0;
  for (const UiDrawCommand& c : list.commands)
    if (c.indexCount > 0) ++n;
  return n;
}

// All lines of a view count as one call, and each view adds one post call. Two shadow runs, three
// opaque, one transparent, some lines and no interface make 2 + 3 + 1 + 1 + 0 + 1 = 8. Instances
// leave out the shadow casters.
RenderStats RenderBackend::Count(const CameraView& view) {
  RenderStats s;
  s.views = 1;
  s.shadowDrawCalls = view.shadows ? static_cast<int>(view.shadowCasters.size()) : 0;
  s.opaqueDrawCalls = static_cast<int>(view.opaque.size());
  s.transparentDrawCalls = static_cast<int>(view.transparent.size());
  s.lineDrawCalls = view.lines.empty() ? 0 : 1;
  for (const UiDrawList* list : view.worldUi)
    s.uiDrawCalls += CountUi(*list);
  s.postDrawCalls = 1;
  for (const DrawRun& r : view.opaque)
    s.instances += r.count;
  for (const DrawRun& r : view.transparent)
    s.instances += r.count;
  s.pointLights = static_cast<int>(view.pointLights.size());
  s.sun = view.sunLit;
  s.shadows = view.shadows;
  s.drawCalls = s.shadowDrawCalls + s.opaqueDrawCalls + s.transparentDrawCalls + s.lineDrawCalls +
                s.uiDrawCalls + s.postDrawCalls;
  return s;
}

void RenderBackend::DeliverCaptures(const Image2D& picture) {
  std::vector<Capture> waiting;
  // Emptying captures_ before the calls means each request is served once, and one added by a
  // callback waits for the next delivery instead of disturbing this loop.
  waiting.swap(captures_);
  for (Capture& c : waiting)
    c(picture);
}

void NullRenderBackend::Record(const CameraView& view) {
  stats_.Add(Count(view));
  if (view.shadows)
    for (const DrawRun& r : view.shadowCasters)
      draws_.push_back({RenderPass::Shadow, view.camera, r.mesh, r.material, r.count});
  for (const DrawRun& r : view.opaque)
    draws_.push_back({RenderPass::Opaque, view.camera, r.mesh, r.material, r.count});
  for (const DrawRun& r : view.transparent)
    draws_.push_back({RenderPass::Transparent, view.camera, r.mesh, r.material, r.count});
  if (!view.lines.empty()) draws_.push_back({RenderPass::Lines, view.camera, nullptr, nullptr, 0});
  for (const UiDrawList* list : view.worldUi)
    for (int i = 0; i < CountUi(*list); ++i)
      draws_.push_back({RenderPass::WorldUi, view.camera, nullptr, nullptr, 0});
  draws_.push_back({RenderPass::Post, view.camera, nullptr, nullptr, 0});
}

void NullRenderBackend::Render(Runtime& runtime) {
  ++frames_;
  RenderScene& scene = runtime.renderScene();
  scene.PrepareUi();
  builder_.Build(scene);
  // Also drops what RenderCamera added since the last frame.
  stats_ = RenderStats();
  draws_.clear();
  for (std::size_t i = 0; i < builder_.viewCount(); ++i)
    Record(builder_.view(i));
  for (const UiDrawList* list : builder_.screenUi()) {
    const int n = CountUi(*list);
    stats_.uiDrawCalls += n;
    // These lists belong to no view, so Count has not put them into the total.
    stats_.drawCalls += n;
    for (int k = 0; k < n; ++k)
      draws_.push_back({RenderPass::ScreenUi, nullptr, nullptr, nullptr, 0});
  }
  // Runs once the frame's record is complete, and before the check for waiting captures.
  if (onRender_) onRender_(runtime);
  if (capturesWaiting()) {
    const Screen& screen = runtime.screen();
    capture_.width = screen.width();
    capture_.height = screen.height();
    // Nothing was drawn, so every byte is 0. Widening the first factor keeps the whole product in
    // std::size_t.
    capture_.rgba.assign(static_cast<std::size_t>(capture_.width) * capture_.height * 4, 0);
    ++capture_.version;
    DeliverCaptures(capture_);
  }
}

// Adds to the current record without clearing it or counting a frame. The views in builder_ are
// replaced.
void NullRenderBackend::RenderCamera(Runtime& runtime, Camera& camera) {
  builder_.BuildSingle(runtime.renderScene(), camera);
  Record(builder_.view(0));
}

bool NullRenderBackend::ReadPixels(const RenderTexture& texture, Image2D& out) {
  out.width = texture.width();
  out.height = texture.height();
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  ++out.version;
  return true;
}

}  // namespace engine
