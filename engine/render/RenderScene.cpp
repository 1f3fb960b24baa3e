/*
 * Registers cameras, lights, lines, interface sources and renderers, and groups the renderers into
 * batches by mesh, material, layer and shadow casting. A renderer is first pending, then joins a
 * batch through Join, and it is never in both places; rendererCount_ covers the two together.
 * UpdateBatches settles everything for a frame: it joins the pending ones, refreshes the values
 * and regroups renderers whose layer changed. The scene stores plain pointers to the components,
 * so each must be removed before it is destroyed.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>
#include <functional>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

RenderScene::RenderScene() = default;
RenderScene::~RenderScene() = default;

void RenderScene::AddUiSource(UiLayerSource& source) {
  if (std::find(uiSources_.begin(), uiSources_.end(), &source) == uiSources_.end())
    uiSources_.push_back(&source);
}

void RenderScene::RemoveUiSource(UiLayerSource& source) {
  std::erase(uiSources_, &source);
}

UiDrawQueue& RenderScene::PrepareUi() {
  uiQueue_.Clear();
  // Goes by index because a source may add another while building; that one is then asked in this
  // same pass, where an iterator could be left dangling.
  for (std::size_t i = 0; i < uiSources_.size(); ++i)
    uiSources_[i]->BuildDrawLists(uiQueue_);
  return uiQueue_;
}

// ---------------------------------------------------------------------------------------------
// Cameras and lights

void RenderScene::AddCamera(Camera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) != cameras_.end()) return;
  cameras_.push_back(&camera);
  camerasSorted_ = false;
}

void RenderScene::RemoveCamera(Camera& camera) {
  // Erasing keeps the order of the rest, so no new sort is needed.
  std::erase(cameras_, &camera);
}

const std::vector<Camera*>& RenderScene::cameras() {
  if (!camerasSorted_) {
    // Insertion sort: stable, no allocation, and there are only a few cameras.
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
      Camera* c = cameras_[i];
      std::size_t j = i;
      // Strictly greater keeps equal depths in place: depths 1, 0, 1 become 0, 1, 1 with the two
      // ones in their former order.
      for (; j > 0 && cameras_[j - 1]->depth() > c->depth(); --j)
        cameras_[j] = cameras_[j - 1];
      cameras_[j] = c;
    }
    camerasSorted_ = true;
  }
  return cameras_;
}

Camera* RenderScene::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->object().CompareTag("MainCamera")) return c;
  return nullptr;
}

void RenderScene::AddLight(Light& light) {
  if (std::find(lights_.begin(), lights_.end(), &light) == lights_.end()) lights_.push_back(&light);
}

void RenderScene::RemoveLight(Light& light) {
  std::erase(lights_, &light);
}

Light* RenderScene::sun() const {
  // A chosen light that is gone or not registered falls through to the search below.
  if (Light* chosen = settings_.sun.get(); chosen && chosen->registered()) return chosen;
  for (Light* l : lights_)
    if (l->type() == LightType::Directional) return l;
  return nullptr;
}

void RenderScene::AddLine(LineRenderer& line) {
  if (std::find(lines_.begin(), lines_.end(), &line) == lines_.end()) lines_.push_back(&line);
}

void RenderScene::RemoveLine(LineRenderer& line) {
  std::erase(lines_, &line);
}

// ---------------------------------------------------------------------------------------------
// Renderers and batches

std::size_t RenderScene::KeyHash::operator()(const RenderBatch::Key& key) const {
  std::size_t h = std::hash<const void*>()(key.mesh);
  h ^= std::hash<const void*>()(key.material) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  // Doubling the layer leaves the low bit for the shadow flag, so layer 3 gives 6 without shadows
  // and 7 with them.
  h ^= static_cast<std::size_t>(key.layer) * 2 + (key.castShadows ? 1 : 0) + 0x9e3779b97f4a7c15ull +
       (h << 6) + (h >> 2);
  return h;
}

RenderBatch& RenderScene::BatchFor(const RenderBatch::Key& key) {
  auto it = batchByKey_.find(key);
  if (it != batchByKey_.end()) return *it->second;
  // Each batch is allocated on its own, so its address holds while the vector grows; the map and
  // the renderers' batch_ depend on that.
  batches_.push_back(std::make_unique<RenderBatch>(key));
  RenderBatch& batch = *batches_.back();
  batchByKey_.emplace(key, &batch);
  return batch;
}

void RenderScene::DropIfEmpty(RenderBatch& batch) {
  if (!batch.empty()) return;
  // Has to come before pop_back, which destroys the batch and the key that is read here.
  batchByKey_.erase(batch.key());
  auto it = std::find_if(batches_.begin(), batches_.end(), [&](const auto& b) { return b.get() == &batch; });
  if (it == batches_.end()) return;
  // Swap-remove: the order of batches carries no meaning.
  if (it != batches_.end() - 1) std::iter_swap(it, batches_.end() - 1);
  batches_.pop_back();
}

void RenderScene::AddRenderer(MeshRenderer& renderer) {
  // Adding twice, or without a mesh, does nothing, so the count cannot be raised twice for one
  // renderer.
  if (renderer.batch_ || renderer.pendingSlot_ != MeshRenderer::kNotPending || !renderer.mesh_) return;
  renderer.pendingSlot_ = static_cast<std::uint32_t>(pending_.size());
  pending_.push_back(&renderer);
  ++rendererCount_;
}

void RenderScene::Join(MeshRenderer& renderer) {
  // Done before the key is made, so renderers without a material share the cached white one.
  if (!renderer.material_) renderer.material_ = materials_.GetColored(Color::white);
  RenderBatch::Key key;
  key.mesh = renderer.mesh_.get();
  key.material = renderer.material_.get();
  key.layer = renderer.object().layer();
  key.castShadows = renderer.shadowCastingMode() != ShadowCastingMode::Off;
  renderer.layer_ = key.layer;
  BatchFor(key).Add(renderer);
}

void RenderScene::JoinPending() {
  for (MeshRenderer* renderer : pending_) {
    // Cleared before joining, since pendingSlot_ must not point into pending_ once the list is
    // emptied below.
    renderer->pendingSlot_ = MeshRenderer::kNotPending;
    Join(*renderer);
  }
  pending_.clear();
}

void RenderScene::RemoveRenderer(MeshRenderer& renderer) {
  if (const std::uint32_t slot = renderer.pendingSlot_; slot != MeshRenderer::kNotPending) {
    pending_[slot] = pending_.back();
    // When the renderer is itself the last entry this writes its own slot back, so the kNotPending
    // mark must be set after it.
    pending_[slot]->pendingSlot_ = slot;
    pending_.pop_back();
    renderer.pendingSlot_ = MeshRenderer::kNotPending;
    --rendererCount_;
    return;
  }
  RenderBatch* batch = renderer.batch_;
  // Neither pending nor in a batch: nothing to remove, and the count stays as it is.
  if (!batch) return;
  batch->Remove(renderer);
  --rendererCount_;
  DropIfEmpty(*batch);
}

void RenderScene::UpdateBatches() {
  JoinPending();
  moved_.clear();
  for (const auto& batch : batches_)
    batch->Refresh(moved_);
  for (MeshRenderer* r : moved_) {
    // Done after the refresh loop because removal can drop an empty batch and reorder batches_.
    // Adding the renderer again makes it pending, and its key is then built from the new layer.
    RemoveRenderer(*r);
    AddRenderer(*r);
  }
  // Without this second pass, renderers that changed layer would be in no batch when UpdateBatches
  // returns.
  JoinPending();
}

}  // namespace engine
