#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderBatch.h"

namespace engine {

class LineRenderer;
class Material;
class Mesh;
class RenderScene;
class RenderTexture;
struct UiDrawList;

// One instanced draw: `count` instances from `first` on, taken from the batch's instances or, when
// batch is none, from the view's sorted transparent instances. An opaque run with `inView` set takes
// them from the view's opaqueInstances: those of its batch that lie in the view.
struct DrawRun {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  const RenderBatch* batch = nullptr;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  bool inView = false;
  // Some of the run's instances are mirrored, so their triangles' fronts are turned round on screen.
  // Set only where the quality level culls instances.
  bool mirrored = false;
};

struct PointLightData {
  glm::vec3 position{0.0f};
  float range = 0.0f;
  glm::vec3 color{0.0f};  // linear, times intensity
};

// What one camera draws this frame, in the order a backend draws it: shadow casters into the sun's
// shadow map, opaque runs, transparent runs from far to near, lines, world-space interface lists.
struct CameraView {
  Camera* camera = nullptr;
  RenderTexture* target = nullptr;  // none: the screen
  glm::vec4 pixelRect{0.0f};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  Frustum frustum;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color clearColor;
  float farClip = 1000.0f;

  std::vector<DrawRun> opaque;
  // Where the quality level leaves out instances outside the view (cullInstances): the opaque
  // instances that lie in it, for the runs of batches only partly in view.
  std::vector<InstanceData> opaqueInstances;
  std::vector<DrawRun> transparent;
  std::vector<InstanceData> transparentInstances;
  std::vector<PointLightData> pointLights;
  // With a per-tile light limit (tiledLights), each screen tile's pixels are lit only by the point
  // lights whose reach covers some of the tile, nearest first. Tile column + row * kLightTileColumns
  // keeps its indices into pointLights in two words, four of a byte each from the lowest, and
  // kNoTileLight past the last.
  static constexpr int kLightTileColumns = 16;
  static constexpr int kLightTileRows = 9;
  static constexpr int kLightTiles = kLightTileColumns * kLightTileRows;
  static constexpr int kMaxTileLights = 8;
  static constexpr std::uint32_t kNoTileLight = 0xFF;
  bool tiledLights = false;
  std::array<std::uint32_t, 2 * kLightTiles> tileLights{};
  // The k-th light of a tile, or kNoTileLight.
  std::uint32_t TileLight(int tile, int k) const {
    return (tileLights[static_cast<std::size_t>(2 * tile + k / 4)] >> (8 * (k % 4))) & 0xFF;
  }
  std::vector<const LineRenderer*> lines;
  std::vector<const UiDrawList*> worldUi;

  bool sunLit = false;
  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
  glm::vec3 sunColor{0.0f};                   // linear, times intensity
  bool shadows = false;
  bool softShadows = false;
  float shadowStrength = 1.0f;
  int shadowResolution = 0;
  glm::mat4 shadowViewProjection{1.0f};
  std::vector<DrawRun> shadowCasters;
};

// Turns the render scene into the views of one frame. Shared by every backend, so the null backend
// records exactly what the OpenGL backend draws. Reuses its memory from frame to frame.
class FrameBuilder {
 public:
  // Every enabled camera: those with a target texture first, then the screen's in depth order. Also
  // brings the batches up to date and collects the interface lists (PrepareUi must have run).
  void Build(RenderScene& scene);
  // One camera on demand, whether enabled or not.
  void BuildSingle(RenderScene& scene, Camera& camera);

  std::size_t viewCount() const { return viewCount_; }
  const CameraView& view(std::size_t index) const { return views_[index]; }
  // Screen-space interface lists in ascending sorting order (ties in submission order).
  const std::vector<const UiDrawList*>& screenUi() const { return screenUi_; }

 private:
  struct Sortable {
    float distance;
    const RenderBatch* batch;
    std::uint32_t index;
  };
  struct LightChoice {
    float score;
    PointLightData data;
  };
  CameraView& NextView();
  void BuildView(RenderScene& scene, Camera& camera, CameraView& out, bool onScreen);
  void FitShadow(const RenderScene& scene, const Camera& camera, CameraView& out) const;
  static void AssignTileLights(int limit, CameraView& out);

  std::vector<CameraView> views_;
  std::size_t viewCount_ = 0;
  std::vector<const UiDrawList*> screenUi_;
  std::vector<Sortable> sortScratch_;
  std::vector<LightChoice> lightScratch_;
};

}  // namespace engine
