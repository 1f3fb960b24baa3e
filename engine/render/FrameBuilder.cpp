/*
 * Turns the scene into the lists a renderer draws from: one CameraView per camera plus the sorted
 * screen canvases. Build and BuildSingle first refresh the scene's batches, then BuildView fills
 * each view in steps that feed one another: frustum, batches, point lights, tile lists, sun,
 * shadow fit. Views and scratch lists are reused from build to build, so every step has to clear
 * or reset what it fills. The views hold plain pointers into the scene, so they are good only
 * while its batches, cameras and interface lists stay as they were, and until the next build.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScene.h"
#include "engine/render/UiDrawList.h"

namespace engine {

namespace {

// The range check comes first because shifting by a negative amount or by 32 and more is
// undefined. A mask of 5 (bits 0 and 2) accepts layers 0 and 2; a mask of -1 accepts 0 to 31.
bool InMask(int mask, int layer) {
  return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}

// The mesh a batch is drawn with at this level; its instances are still culled by the batch's own.
const Mesh* Drawn(const RenderBatch& batch, const QualitySettings::Level& quality) {
  const Mesh* low = quality.lowDetailMeshes ? batch.mesh().lowDetail() : nullptr;
  return low ? low : &batch.mesh();
}

}  // namespace

// Hands out the next reusable view, adding one only when this build needs more than any before it.
// The view still holds its previous contents, which BuildView replaces. Callers here finish with
// one reference before asking for another, so they do not depend on where views_ keeps its
// elements as it grows.
CameraView& FrameBuilder::NextView() {
  if (viewCount_ == views_.size()) views_.emplace_back();
  return views_[viewCount_++];
}

void FrameBuilder::Build(RenderScene& scene) {
  scene.UpdateBatches();
  viewCount_ = 0;
  const std::vector<Camera*>& cameras = scene.cameras();
  // Cameras with a target texture come before those of the screen, so a renderer that follows this
  // order has the textures filled before a screen view shows them. Within each group the scene's
  // camera order is kept.
  for (Camera* camera : cameras)
    if (camera->targetTexture()) BuildView(scene, *camera, NextView(), false);
  for (Camera* camera : cameras)
    if (!camera->targetTexture()) BuildView(scene, *camera, NextView(), true);

  screenUi_.clear();
  for (const UiDrawList* list : scene.uiQueue().lists())
    if (!list->worldSpace) screenUi_.push_back(list);
  // Insertion sort: stable and without allocation; there are only a few canvases.
  for (std::size_t i = 1; i < screenUi_.size(); ++i) {
    const UiDrawList* list = screenUi_[i];
    std::size_t j = i;
    // The strict comparison stops at an equal order, so ties stay as queued: orders 5a, 1, 5b, 3
    // become 1, 3, 5a, 5b.
    for (; j > 0 && screenUi_[j - 1]->sortingOrder > list->sortingOrder; --j)
      screenUi_[j] = screenUi_[j - 1];
    screenUi_[j] = list;
  }
}

// Replaces the result of the last build with one view and no screen canvases, so a frame already
// built has to be used before this is called.
void FrameBuilder::BuildSingle(RenderScene& scene, Camera& camera) {
  scene.UpdateBatches();
  viewCount_ = 0;
  screenUi_.clear();
  BuildView(scene, camera, NextView(), camera.targetTexture() == nullptr);
}

// Overwrites a possibly reused view; clearing the lists rather than replacing them lets them keep
// their storage. onScreen decides whether the view may have shadows and world-space interface.
void FrameBuilder::BuildView(RenderScene& scene, Camera& camera, CameraView& out, bool onScreen) {
  out.camera = &camera;
  out.target = camera.targetTexture().get();
  out.pixelRect = camera.pixelRect();
  out.view = camera.worldToCameraMatrix();
  out.projection = camera.projectionMatrix();
  out.viewProjection = out.projection * out.view;
  out.position = camera.transform().position();
  out.frustum = Frustum(out.viewProjection);
  out.clearFlags = camera.clearFlags();
  out.clearColor = camera.backgroundColor();
  out.farClip = camera.farClipPlane();
  out.opaque.clear();
  out.transparent.clear();
  out.transparentInstances.clear();
  out.pointLights.clear();
  out.lines.clear();
  out.worldUi.clear();
  out.shadowCasters.clear();
  const int mask = camera.cullingMask();

  // Opaque batches are drawn whole: a GPU clips what lies outside, which is cheaper than testing every
  // instance on the CPU for a tavern that mostly fits the view. A software rasteriser shades every
  // vertex on the CPU anyway, so there (cullInstances) the instances outside the view are left out.
  const QualitySettings::Level& quality = scene.quality().current();
  out.opaqueInstances.clear();
  sortScratch_.clear();
  for (const auto& owned : scene.batches()) {
    const RenderBatch& batch = *owned;
    if (batch.empty() || !InMask(mask, batch.layer())) continue;
    const Material& material = batch.material();
    if (material.renderMode() == RenderMode::Transparent) {
      for (std::uint32_t i = 0; i < batch.size(); ++i) {
        const Bounds b = batch.InstanceBounds(i);
        if (!out.frustum.Intersects(b)) continue;
        // The squared distance sorts the same as the distance and saves a root: an offset of (3,
        // 4, 0) gives 25.
        const glm::vec3 d = b.center() - out.position;
        sortScratch_.push_back({glm::dot(d, d), &batch, i});
      }
      continue;
    }
    const auto size = static_cast<std::uint32_t>(batch.size());
    if (!quality.cullInstances) {
      out.opaque.push_back({Drawn(batch, quality), &material, &batch, 0, size});
      continue;
    }
    // An index, not a pointer, since the shared list may move as it grows. If 10 instances are
    // already stored and 3 of this batch's 8 are in view, its draw covers 3 instances from index
    // 10.
    const auto first = static_cast<std::uint32_t>(out.opaqueInstances.size());
    bool mirrored = false;
    for (std::uint32_t i = 0; i < size; ++i) {
      if (!out.frustum.Intersects(batch.InstanceBounds(i))) continue;
      const InstanceData& d = batch.instances()[i];
      out.opaqueInstances.push_back(d);
      // The rows' determinant is negative when an instance is mirrored, which reverses the winding
      // of its triangles. A scale of (-1, 1, 1) gives -1. One mirrored instance in view sets the
      // flag for the whole draw.
      mirrored =
          mirrored || glm::dot(glm::vec3(d.row0), glm::cross(glm::vec3(d.row1), glm::vec3(d.row2))) < 0.0f;
    }
    const auto seen = static_cast<std::uint32_t>(out.opaqueInstances.size()) - first;
    if (seen == size) {
      // All in view: the batch's own instances serve, unchanged since the last frame.
      out.opaqueInstances.resize(first);
      out.opaque.push_back({Drawn(batch, quality), &material, &batch, 0, size, false, mirrored});
    } else if (seen > 0) {
      out.opaque.push_back({Drawn(batch, quality), &material, &batch, first, seen, true, mirrored});
    }
  }
  // Farthest first, so that nearer surfaces blend over those behind them. Instances at equal
  // distance may come out in either order.
  std::sort(sortScratch_.begin(), sortScratch_.end(),
            [](const Sortable& a, const Sortable& b) { return a.distance > b.distance; });
  for (const Sortable& s : sortScratch_) {
    const Mesh* mesh = Drawn(*s.batch, quality);
    // Only neighbours in the sorted order share a draw; joining others would break the
    // back-to-front order. Meshes A, A, B, A with one material give three draws, with counts 2, 1,
    // 1 starting at 0, 2, 3. The batch is null because a run may mix instances of several batches.
    if (out.transparent.empty() || out.transparent.back().material != &s.batch->material() ||
        out.transparent.back().mesh != mesh) {
      out.transparent.push_back({mesh, &s.batch->material(), nullptr,
                                 static_cast<std::uint32_t>(out.transparentInstances.size()), 0});
    }
    out.transparentInstances.push_back(s.batch->instances()[s.index]);
    ++out.transparent.back().count;
  }

  // The nearest point lights whose reach touches the view.
  lightScratch_.clear();
  for (const Light* light : scene.lights()) {
    if (light->type() != LightType::Point || light->intensity() <= 0 || light->range() <= 0) continue;
    const glm::vec3 p = light->transform().position();
    if (!out.frustum.IntersectsSphere(p, light->range())) continue;
    const glm::vec4 c = ToLinear(light->color()) * light->intensity();
    // The score is the distance from the camera to the edge of the light's reach, negative inside
    // it. A light 10 away with range 8 scores 2 and goes before one 5 away with range 1, which
    // scores 4.
    lightScratch_.push_back(
        {glm::length(p - out.position) - light->range(), {p, light->range(), glm::vec3(c)}});
  }
  const std::size_t lightCount = std::min<std::size_t>(
      lightScratch_.size(),
      static_cast<std::size_t>(std::clamp(quality.pixelLightCount, 0, QualitySettings::kMaxPointLights)));
  // Orders just the lights that are kept; the rest stay unsorted and are dropped.
  std::partial_sort(lightScratch_.begin(), lightScratch_.begin() + static_cast<std::ptrdiff_t>(lightCount),
                    lightScratch_.end(),
                    [](const LightChoice& a, const LightChoice& b) { return a.score < b.score; });
  for (std::size_t i = 0; i < lightCount; ++i)
    out.pointLights.push_back(lightScratch_[i].data);
  out.tiledLights = quality.tileLightCount > 0;
  // Has to follow the selection above, as the tiles store indices into pointLights.
  if (out.tiledLights) AssignTileLights(std::min(quality.tileLightCount, CameraView::kMaxTileLights), out);

  // Reset because the view is reused. Without a sun the other sun fields keep old values, so they
  // mean something only while sunLit is true.
  out.sunLit = false;
  out.shadows = false;
  if (const Light* sun = scene.sun(); sun && sun->intensity() > 0) {
    out.sunLit = true;
    out.sunDirection = glm::normalize(sun->transform().forward());
    out.sunColor = glm::vec3(ToLinear(sun->color())) * sun->intensity();
    out.shadowStrength = std::clamp(sun->shadowStrength(), 0.0f, 1.0f);
    out.softShadows = sun->shadows() == LightShadows::Soft && quality.softShadows;
    out.shadowResolution = quality.shadowResolution;
    out.shadows = onScreen && sun->shadows() != LightShadows::None && quality.shadowResolution > 0;
  }
  if (out.shadows) {
    // Reads the sun direction and shadow resolution set just above.
    FitShadow(scene, camera, out);
    // Whole batches: casters outside the view still throw their shadows into it.
    for (const auto& owned : scene.batches()) {
      const RenderBatch& batch = *owned;
      if (batch.empty() || !InMask(mask, batch.layer()) || !batch.castShadows() ||
          batch.material().renderMode() == RenderMode::Transparent)
        continue;
      out.shadowCasters.push_back(
          {Drawn(batch, quality), &batch.material(), &batch, 0, static_cast<std::uint32_t>(batch.size())});
    }
  }

  for (const LineRenderer* line : scene.lines())
    if (line->positionCount() >= 2 && InMask(mask, line->object().layer())) out.lines.push_back(line);
  if (onScreen) {
    for (const UiDrawList* list : scene.uiQueue().lists())
      if (list->worldSpace) out.worldUi.push_back(list);
  }
}

// Lists for each screen tile the lights that may reach it, one byte per light, four to a word and
// two words to a tile, so limit must not exceed 8. Lights arrive in score order, so a full tile
// turns away those with the higher scores.
void FrameBuilder::AssignTileLights(int limit, CameraView& out) {
  constexpr int columns = CameraView::kLightTileColumns, rows = CameraView::kLightTileRows;
  // A byte of 0xFF marks an empty slot, so light indices have to stay below 255.
  out.tileLights.fill(~std::uint32_t{0});
  std::array<int, CameraView::kLightTiles> used{};
  for (std::size_t i = 0; i < out.pointLights.size(); ++i) {
    const PointLightData& light = out.pointLights[i];
    // The screen rectangle of the cube round the light's reach; a cube reaching behind the camera
    // may cover any of the screen.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool whole = false;
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner =
          light.position +
          light.range * glm::vec3(c & 1 ? 1.0f : -1.0f, c & 2 ? 1.0f : -1.0f, c & 4 ? 1.0f : -1.0f);
      const glm::vec4 clip = out.viewProjection * glm::vec4(corner, 1.0f);
      // At or behind the camera plane the division by w would flip the corner or blow it up, so
      // the rectangle cannot be trusted.
      if (clip.w <= 1e-4f) {
        whole = true;
        break;
      }
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      lo = glm::min(lo, ndc);
      hi = glm::max(hi, ndc);
    }
    if (whole) lo = glm::vec2(-1.0f), hi = glm::vec2(1.0f);
    // Without this, the clamping below would put a light that lies off screen into the tiles along
    // the edge.
    if (hi.x < -1.0f || hi.y < -1.0f || lo.x > 1.0f || lo.y > 1.0f) continue;
    // With 16 tiles, 0 falls in tile 8, while 1 gives 16 and is clamped to 15.
    auto tile = [](float ndc, int count) {
      return std::clamp(static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(count))), 0,
                        count - 1);
    };
    const int x0 = tile(lo.x, columns), x1 = tile(hi.x, columns);
    const int y0 = tile(lo.y, rows), y1 = tile(hi.y, rows);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const int t = x + y * columns;
        if (used[t] >= limit) continue;
        const int k = used[t]++;
        // For tile 3 and its sixth light (k = 5) this is word 7, shift 8. Storing light 9 there
        // turns 0xFFFFFF02 into 0xFFFF0902.
        std::uint32_t& word = out.tileLights[static_cast<std::size_t>(2 * t + k / 4)];
        const int shift = 8 * (k % 4);
        word = (word & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(i) << shift);
      }
    }
  }
}

void FrameBuilder::FitShadow(const RenderScene& scene, const Camera& camera, CameraView& out) const {
  // A sphere around the part of the view that gets shadows keeps the map's scale steady as the camera
  // turns; snapping its centre to whole texels keeps edges from crawling as it moves.
  const float nearD = camera.nearClipPlane();
  // Keeps the slice from being empty: with a near plane of 0.3 and a far plane of 1000, a shadow
  // distance of 50 gives 50, and a distance of 0 gives 0.31.
  const float farD =
      std::max(nearD + 0.01f, std::min(camera.farClipPlane(), scene.settings().shadowDistance));
  glm::vec3 corners[8];
  int n = 0;
  for (float d : {nearD, farD})
    for (float y : {0.0f, 1.0f})
      for (float x : {0.0f, 1.0f})
        corners[n++] = camera.ViewportToWorldPoint(Vec3(x, y, d));
  glm::vec3 center(0.0f);
  for (const glm::vec3& c : corners)
    center += c;
  center /= 8.0f;
  float radius = 0.0f;
  for (const glm::vec3& c : corners)
    radius = std::max(radius, glm::length(c - center));
  // Rounding up to sixteenths hides small float differences that would change the texel size from
  // frame to frame: 10.01 becomes 10.0625.
  radius = std::ceil(radius * 16.0f) / 16.0f;

  const glm::vec3 dir = out.sunDirection;
  // lookAt breaks down when up is parallel to the view direction, so a nearly vertical sun takes z
  // as up.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  // The eye stays at the world origin, so the texel grid does not travel with the camera;
  // otherwise the snapping below would have no fixed grid to snap to.
  const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
  glm::vec3 c = glm::vec3(lightView * glm::vec4(center, 1.0f));
  const float texel = 2.0f * radius / static_cast<float>(std::max(1, out.shadowResolution));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Casters up to this far behind the view's sphere (tall walls, roofs) still throw their shadow in.
  const float behind = 40.0f;
  // Light space looks down -z, so -c.z is the distance to the sphere's centre. With c.z = -5 and a
  // radius of 10 the depth runs from -45 to 15; a negative near plane is fine in an orthographic
  // projection.
  const glm::mat4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                          -c.z - radius - behind, -c.z + radius);
  out.shadowViewProjection = projection * lightView;
}

}  // namespace engine
