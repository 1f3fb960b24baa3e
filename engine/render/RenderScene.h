#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Cursor.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBatch.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;

// What a backend draws, gathered by the render components themselves as they are enabled and
// disabled, so that a frame never searches the object tree. Also holds the scene-wide render state:
// lighting and fog settings, the quality levels, the cursor and the coloured-material cache.
class RenderScene {
 public:
  RenderScene();
  ~RenderScene();
  RenderScene(const RenderScene&) = delete;
  RenderScene& operator=(const RenderScene&) = delete;

  // 2D layers drawn over (or, for world-space lists, inside) the 3D scene, asked in the order added.
  void AddUiSource(UiLayerSource& source);
  void RemoveUiSource(UiLayerSource& source);
  // Clears the queue and lets every source submit its lists. Backends call it at the start of Render.
  UiDrawQueue& PrepareUi();
  const UiDrawQueue& uiQueue() const { return uiQueue_; }

  // Enabled cameras in ascending depth (ties in the order they were enabled).
  const std::vector<Camera*>& cameras();
  // The first enabled camera tagged "MainCamera", or none.
  Camera* mainCamera() const;
  const std::vector<Light*>& lights() const { return lights_; }
  // RenderSettings::sun when set and enabled, else the first enabled directional light, else none.
  Light* sun() const;
  const std::vector<LineRenderer*>& lines() const { return lines_; }

  // The renderers, grouped for instanced drawing. Empty batches are dropped at once.
  const std::vector<std::unique_ptr<RenderBatch>>& batches() {
    JoinPending();
    return batches_;
  }
  std::size_t rendererCount() const { return rendererCount_; }
  // Brings every batch's instance values up to the renderers' current poses and layers. Backends call
  // it once per frame before drawing.
  void UpdateBatches();

  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }
  QualitySettings& quality() { return quality_; }
  const QualitySettings& quality() const { return quality_; }
  Cursor& cursor() { return cursor_; }
  MaterialCache& materials() { return materials_; }

  // For the components.
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  void CamerasReordered() { camerasSorted_ = false; }
  void AddLight(Light& light);
  void RemoveLight(Light& light);
  void AddLine(LineRenderer& line);
  void RemoveLine(LineRenderer& line);
  void AddRenderer(MeshRenderer& renderer);
  void RemoveRenderer(MeshRenderer& renderer);

 private:
  struct KeyHash {
    std::size_t operator()(const RenderBatch::Key& key) const;
  };
  RenderBatch& BatchFor(const RenderBatch::Key& key);
  // A renderer joins its batch when the batches are next read, not when added: one that is made and
  // then moved, coloured or given another mesh or layer (as a scene being built does) joins once.
  void JoinPending();
  void Join(MeshRenderer& renderer);
  void DropIfEmpty(RenderBatch& batch);

  std::vector<UiLayerSource*> uiSources_;
  UiDrawQueue uiQueue_;
  std::vector<Camera*> cameras_;
  bool camerasSorted_ = true;
  std::vector<Light*> lights_;
  std::vector<LineRenderer*> lines_;
  std::vector<std::unique_ptr<RenderBatch>> batches_;
  std::unordered_map<RenderBatch::Key, RenderBatch*, KeyHash> batchByKey_;
  std::vector<MeshRenderer*> moved_;
  std::vector<MeshRenderer*> pending_;
  std::size_t rendererCount_ = 0;
  RenderSettings settings_;
  QualitySettings quality_;
  Cursor cursor_;
  MaterialCache materials_;
};

}  // namespace engine
