#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/FrameBuilder.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class GlProgram;
class Material;
class Mesh;
class RenderScene;
class SdlWindow;
struct RenderSettings;

// Draws the render scene with OpenGL 3.3 into an SdlWindow: a forward renderer with the sun's shadow
// map, up to QualitySettings::kMaxPointLights point lights, fog, multisampling by quality level and
// output in sRGB. Every camera draws into an off-screen buffer in linear light (multisampled as the
// quality level says), which is then resolved into the screen or its target texture. Opaque batches
// are drawn instanced, one call per mesh and material; transparent ones far to near; world-space
// interface lists inside the scene; screen-space lists over it.
//
// GPU copies of meshes, textures, batches and render textures are kept by address and checked against
// the resource's token and version, so a resource is uploaded again only after it changed, and one that
// is gone has its copy freed a little later.
class GlRenderBackend : public RenderBackend {
 public:
  // The window's context must be current. Throws std::runtime_error when a program does not build.
  explicit GlRenderBackend(SdlWindow& window);
  ~GlRenderBackend() override;

  void Render(Runtime& runtime) override;
  void RenderCamera(Runtime& runtime, Camera& camera) override;
  bool ReadPixels(const RenderTexture& texture, Image2D& out) override;

  // Drawn last, over the interface, before the frame is shown (the developer overlay).
  void SetOverlay(std::function<void()> draw) { overlay_ = std::move(draw); }
  // Issues one draw call per object instead of one per batch: the peer the benchmark measures
  // instancing against. The picture is the same.
  void set_drawEachObject(bool each) { drawEachObject_ = each; }
  // The views of the last frame drawn.
  const FrameBuilder& frame() const { return builder_; }

 private:
  struct GpuVertex {
    float position[3];
    float normal[3];
    float color[4];  // linear
    float uv[2];
  };
  struct MeshGpu {
    std::weak_ptr<const void> token;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t lastUsed = 0;
  };
  struct TextureGpu {
    std::weak_ptr<const void> token;
    std::uint64_t version = 0;
    GLuint texture = 0;
    std::uint64_t lastUsed = 0;
  };
  struct InstancesGpu {
    std::weak_ptr<const void> token;
    std::uint64_t version = 0;
    GLuint buffer = 0;
    std::size_t capacity = 0;
    std::uint64_t lastUsed = 0;
  };
  struct RenderTextureGpu {
    std::weak_ptr<const void> token;
    std::uint64_t version = 0;
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };
  // The off-screen buffer a camera draws into, in linear light.
  struct SceneTarget {
    int width = 0, height = 0, samples = 0;
    GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
    GLuint framebuffer = 0, color = 0, depth = 0;  // resolved (or drawn into without multisampling)
    std::uint64_t lastUsed = 0;
  };
  struct StreamBuffer {
    GLuint buffer = 0;
    std::size_t capacity = 0;
    void Upload(GLenum target, const void* data, std::size_t bytes);
  };

  void DrawView(RenderScene& scene, const CameraView& view);
  void DrawShadows(const CameraView& view);
  void DrawRuns(const std::vector<DrawRun>& runs, const CameraView& view, bool transparent);
  // The buffer an opaque run's instances are in, and the first of them there.
  GLuint OpaqueInstances(const DrawRun& run, std::size_t& first);
  void DrawLines(const CameraView& view);
  void DrawUiList(const UiDrawList& list, const glm::mat4& matrix, bool linear, bool scissor);
  // The size drawn into, in pixels, places the light tiles.
  void SetLitUniforms(const RenderScene& scene, const CameraView& view, float width, float height);
  GlProgram* LitProgram(const CameraView& view, const QualitySettings::Level& quality);
  void SetMaterial(const Material& material);
  void BindInstances(GLuint buffer, std::size_t firstInstance);
  // One instanced call, or one call per instance when drawing each object on its own.
  void DrawInstances(RenderPass pass, GLuint buffer, std::size_t first, std::uint32_t count,
                     GLsizei indexCount);

  // Materials with the water colours ("_Shallow" and the others) are drawn by the water program
  // after the other opaque objects (GlWater.cpp).
  static bool IsWater(const Material& material);
  void DrawWater(const RenderScene& scene, const CameraView& view);

  MeshGpu& MeshFor(const Mesh& mesh);
  // Merges the equal vertices of meshScratch_ and writes the triangles' indices into them to
  // weldedIndices_: a flat-shaded face's corners shared by its triangles are shaded once.
  void WeldVertices(const std::vector<std::uint32_t>& triangles);
  GLuint InstancesFor(const RenderBatch& batch);
  GLuint TextureFor(const Image2D& image, bool srgb);
  RenderTextureGpu& RenderTextureFor(const RenderTexture& texture);
  SceneTarget& SceneTargetFor(int width, int height, int samples);
  void EnsureShadowMap(int resolution);
  void Sweep();
  void Capture(int width, int height);
  void Count(RenderPass pass, std::uint32_t instances = 0);

  SdlWindow& window_;
  FrameBuilder builder_;
  std::unique_ptr<GlProgram> lit_;
  std::unique_ptr<GlProgram> litShadowless_;
  std::unique_ptr<GlProgram> litFaceNormals_;  // shadowless too; built when first needed
  GlProgram* litNow_ = nullptr;                // the lit program of the view being drawn
  bool cullBackFaces_ = false;                 // for the view being drawn
  std::size_t handOverTriangles_ = 0;          // for the view being drawn; 0: never
  std::size_t trianglesHeld_ = 0;              // drawn since the last hand-over
  std::unique_ptr<GlProgram> shadow_;
  std::unique_ptr<GlProgram> flat_;
  std::unique_ptr<GlProgram> post_;
  std::unique_ptr<GlProgram> water_;  // built when water is first drawn
  float waterTime_ = 0.0f;            // seconds, unscaled: the waves move on during a pause
  GLuint emptyVao_ = 0;
  GLuint flatVao_ = 0;
  GLuint whiteTexture_ = 0;
  StreamBuffer flatVertices_, flatIndices_, transparentInstances_, opaqueInstances_;
  // The sun's shadows: casters that kept still since the last frame are drawn once into the cached
  // map and drawn again only when that set, their poses or the sun's view changed; each frame copies
  // the cached map and adds the casters that moved (or, with none, samples the cached map as it is).
  struct CachedCaster {
    const RenderBatch* batch;
    std::weak_ptr<const void> token;
    std::uint64_t version;
    std::uint32_t count;
    bool operator==(const CachedCaster& o) const;
  };
  GLuint shadowFramebuffer_ = 0, shadowMap_ = 0;
  GLuint stillFramebuffer_ = 0, stillShadowMap_ = 0;
  GLuint sampledShadowMap_ = 0;  // the map the lit pass reads this view
  int shadowResolution_ = 0;
  glm::mat4 stillViewProjection_{0.0f};
  bool stillValid_ = false;
  std::vector<CachedCaster> lastCasters_, casters_, stillCasters_, stillNow_;
  std::vector<bool> moving_;
  int msaaLimit_ = 0;

  std::unordered_map<const Mesh*, MeshGpu> meshes_;
  std::unordered_map<const RenderBatch*, InstancesGpu> instances_;
  std::unordered_map<const Image2D*, TextureGpu> uiTextures_;
  std::unordered_map<const Image2D*, TextureGpu> sceneTextures_;
  std::unordered_map<const RenderTexture*, RenderTextureGpu> renderTextures_;
  std::vector<SceneTarget> sceneTargets_;

  std::vector<GpuVertex> meshScratch_;
  std::vector<std::uint32_t> weldTable_, weldRemap_, weldedIndices_;
  std::vector<UiVertex> lineScratch_;
  std::vector<std::uint32_t> lineIndices_;
  std::vector<glm::vec4> lightPositions_;
  std::vector<glm::vec3> lightColors_;
  Image2D capture_;
  std::function<void()> overlay_;
  std::uint64_t frame_ = 0;
  bool drawEachObject_ = false;
  const RenderSettings* settings_ = nullptr;
};

}  // namespace engine
