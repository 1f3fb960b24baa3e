#include "engine/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/SdlWindow.h"

namespace engine {

namespace {

// GPU copies of resources unused this many frames are freed; gone resources are freed at the next sweep.
constexpr std::uint64_t kSweepEvery = 120;
// Counted in frames and checked only at a sweep: a copy last used in frame 100 counts as unused
// from frame 701 and is freed in frame 720.
constexpr std::uint64_t kKeepUnused = 600;

// While a buffer is bound, OpenGL reads these pointer arguments as byte offsets into that buffer.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

// Writes to the program in use, so the location must come from that one. glm stores matrices by
// column as OpenGL expects, hence no transpose.
void SetUniform(GLint location, const glm::mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Replaces the whole content and leaves the buffer bound to the target. Storage grows at least
// twofold and never shrinks: from 1000 bytes, a request for 1200 gives 2000 and one for 5000 gives
// 5000. For index data the right vertex array must be bound first, because it records the index
// buffer binding.
void GlRenderBackend::StreamBuffer::Upload(GLenum target, const void* data, std::size_t bytes) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

namespace {

void SetSamplers(GlProgram& lit) {
  lit.Use();
  glUniform1i(lit.Uniform("uTexture"), 0);
  glUniform1i(lit.Uniform("uShadowMap"), 1);
}

}  // namespace

GlProgram* GlRenderBackend::LitProgram(const CameraView& view, const QualitySettings::Level& quality) {
  if (view.shadows) return lit_.get();
  if (quality.faceNormals) {
    if (!litFaceNormals_) {
      const char* defines = "#define NO_SHADOWS\n#define FACE_NORMALS\n";
      const std::string vertex = gl_shaders::WithDefines(gl_shaders::kLitVertex, defines);
      const std::string fragment = gl_shaders::WithDefines(gl_shaders::kLitFragment, defines);
      litFaceNormals_ = std::make_unique<GlProgram>("lit", vertex.c_str(), fragment.c_str());
      SetSamplers(*litFaceNormals_);
    }
    return litFaceNormals_.get();
  }
  return quality.shadowlessProgram ? litShadowless_.get() : lit_.get();
}

GlRenderBackend::GlRenderBackend(SdlWindow& window) : window_(window) {
  lit_ = std::make_unique<GlProgram>("lit", gl_shaders::kLitVertex, gl_shaders::kLitFragment);
  shadow_ = std::make_unique<GlProgram>("shadow", gl_shaders::kShadowVertex, gl_shaders::kShadowFragment);
  flat_ = std::make_unique<GlProgram>("flat", gl_shaders::kFlatVertex, gl_shaders::kFlatFragment);
  post_ = std::make_unique<GlProgram>("post", gl_shaders::kPostVertex, gl_shaders::kPostFragment);

  const std::string shadowless = gl_shaders::WithDefines(gl_shaders::kLitFragment, "#define NO_SHADOWS\n");
  litShadowless_ = std::make_unique<GlProgram>("lit", gl_shaders::kLitVertex, shadowless.c_str());
  for (GlProgram* lit : {lit_.get(), litShadowless_.get()})
    SetSamplers(*lit);
  litNow_ = lit_.get();
  flat_->Use();
  glUniform1i(flat_->Uniform("uTexture"), 0);
  glUniform1f(flat_->Uniform("uBrightness"), 1.0f);
  post_->Use();
  glUniform1i(post_->Uniform("uScene"), 0);
  glUseProgram(0);

  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &flatVertices_.buffer);
  glGenBuffers(1, &flatIndices_.buffer);
  glGenBuffers(1, &transparentInstances_.buffer);
  glGenBuffers(1, &opaqueInstances_.buffer);
  glGenVertexArrays(1, &flatVao_);
  glBindVertexArray(flatVao_);
  glBindBuffer(GL_ARRAY_BUFFER, flatVertices_.buffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIndices_.buffer);
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGetIntegerv(GL_MAX_SAMPLES, &msaaLimit_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// OpenGL ignores the name 0 in these delete calls, so whatever was never created needs no test.
// The programs go afterwards, with their smart pointers, so the context must outlive this object.
GlRenderBackend::~GlRenderBackend() {
  for (auto& [mesh, gpu] : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
  for (auto& [batch, gpu] : instances_)
    glDeleteBuffers(1, &gpu.buffer);
  for (auto* cache : {&uiTextures_, &sceneTextures_})
    for (auto& [image, gpu] : *cache)
      glDeleteTextures(1, &gpu.texture);
  for (auto& [rt, gpu] : renderTextures_) {
    glDeleteFramebuffers(1, &gpu.framebuffer);
    glDeleteTextures(1, &gpu.texture);
  }
  for (SceneTarget& t : sceneTargets_) {
    glDeleteFramebuffers(1, &t.msaaFramebuffer);
    glDeleteRenderbuffers(1, &t.msaaColor);
    glDeleteRenderbuffers(1, &t.msaaDepth);
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &stillFramebuffer_);
  glDeleteTextures(1, &stillShadowMap_);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteBuffers(1, &flatVertices_.buffer);
  glDeleteBuffers(1, &flatIndices_.buffer);
  glDeleteBuffers(1, &transparentInstances_.buffer);
  glDeleteBuffers(1, &opaqueInstances_.buffer);
  glDeleteVertexArrays(1, &flatVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// ---------------------------------------------------------------------------------------------
// Frames

void GlRenderBackend::Render(Runtime& runtime) {
  // Counted up before any drawing, so that every copy used below is stamped with this frame's
  // number.
  ++frame_;
  waterTime_ = runtime.time().unscaledTime();
  RenderScene& scene = runtime.renderScene();
  window_.OnResized();
  window_.ApplyCursor(scene.cursor());
  settings_ = &scene.settings();
  // Counts start over with each frame; whatever RenderCamera added since the last one is dropped
  // here.
  stats_ = RenderStats();

  scene.PrepareUi();
  builder_.Build(scene);
  // What no camera covers stays black.
  const int w = window_.drawableWidth(), h = window_.drawableHeight();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  // Clearing obeys the scissor rectangle, so a leftover one would keep part of the window from
  // turning black.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  for (std::size_t i = 0; i < builder_.viewCount(); ++i)
    DrawView(scene, builder_.view(i));

  // The last view may have left its own rectangle as the viewport; the interface is laid out over
  // the whole window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  if (!builder_.screenUi().empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    flat_->Use();
    // One unit is one pixel and the origin is the lower left corner, with y upward, the same
    // convention as glScissor.
    const glm::mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
    for (const UiDrawList* list : builder_.screenUi())
      DrawUiList(*list, pixels, false, true);
    // The last command of a list may have left clipping on.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }
  // The overlay is drawn before the capture, so captured pictures include it. Both must precede
  // the swap, after which the back buffer's content is undefined.
  if (overlay_) overlay_();
  if (capturesWaiting()) Capture(w, h);
  window_.Swap();
  if (frame_ % kSweepEvery == 0) Sweep();
}

// Draws one camera without starting a frame: nothing is swapped, frame_ stays as it is and the
// statistics add up. It rebuilds the builder_ that Render walks through, so it must not be called
// from inside that loop.
void GlRenderBackend::RenderCamera(Runtime& runtime, Camera& camera) {
  RenderScene& scene = runtime.renderScene();
  settings_ = &scene.settings();
  builder_.BuildSingle(scene, camera);
  DrawView(scene, builder_.view(0));
}

// Keeps the total and the per-pass counts in step, so every draw must be reported here once.
void GlRenderBackend::Count(RenderPass pass, std::uint32_t instances) {
  ++stats_.drawCalls;
  stats_.instances += instances;
  switch (pass) {
    case RenderPass::Shadow:
      ++stats_.shadowDrawCalls;
      // Takes back what was added above: instances drawn into the shadow map would otherwise count
      // the same objects a second time.
      stats_.instances -= instances;
      break;
    case RenderPass::Opaque:
      ++stats_.opaqueDrawCalls;
      break;
    case RenderPass::Transparent:
      ++stats_.transparentDrawCalls;
      break;
    case RenderPass::Lines:
      ++stats_.lineDrawCalls;
      break;
    case RenderPass::WorldUi:
    case RenderPass::ScreenUi:
      ++stats_.uiDrawCalls;
      break;
    case RenderPass::Post:
      ++stats_.postDrawCalls;
      break;
  }
}

void GlRenderBackend::DrawView(RenderScene& scene, const CameraView& view) {
  ++stats_.views;
  handOverTriangles_ = static_cast<std::size_t>(std::max(scene.quality().current().handOverTriangles, 0));
  trianglesHeld_ = 0;
  stats_.pointLights = std::max(stats_.pointLights, static_cast<int>(view.pointLights.size()));
  stats_.sun = stats_.sun || view.sunLit;
  stats_.shadows = stats_.shadows || view.shadows;

  int width, height, samples;
  RenderTextureGpu* target = nullptr;
  if (view.target) {
    target = &RenderTextureFor(*view.target);
    width = target->width;
    height = target->height;
    samples = view.target->antiAliasing();
  } else {
    width = static_cast<int>(view.pixelRect.z);
    height = static_cast<int>(view.pixelRect.w);
    samples = scene.quality().current().antiAliasing;
  }
  samples = std::min(samples, msaaLimit_);
  if (samples < 2) samples = 0;
  SceneTarget& scratch = SceneTargetFor(width, height, samples);

  if (view.shadows) DrawShadows(view);

  glBindFramebuffer(GL_FRAMEBUFFER, samples ? scratch.msaaFramebuffer : scratch.framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  const bool solid =
      view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox;
  const glm::vec4 clear = solid ? ToLinear(view.clearColor) : glm::vec4(0.0f);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (!view.opaqueInstances.empty())
    opaqueInstances_.Upload(GL_ARRAY_BUFFER, view.opaqueInstances.data(),
                            view.opaqueInstances.size() * sizeof(InstanceData));
  const QualitySettings::Level& quality = scene.quality().current();
  litNow_ = LitProgram(view, quality);
  // Only a view that culls its instances knows which runs hold mirrored ones.
  cullBackFaces_ = quality.cullBackFaces && quality.cullInstances;
  litNow_->Use();
  SetLitUniforms(scene, view, static_cast<float>(width), static_cast<float>(height));
  DrawRuns(view.opaque, view, false);
  DrawWater(scene, view);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!view.transparent.empty()) {
    transparentInstances_.Upload(GL_ARRAY_BUFFER, view.transparentInstances.data(),
                                 view.transparentInstances.size() * sizeof(InstanceData));
    DrawRuns(view.transparent, view, true);
  }
  DrawLines(view);
  if (!view.worldUi.empty()) {
    flat_->Use();
    for (const UiDrawList* list : view.worldUi)
      DrawUiList(*list, view.viewProjection * list->transform, true, false);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);

  if (samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratch.msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratch.framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glViewport(0, 0, width, height);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(static_cast<int>(view.pixelRect.x), static_cast<int>(view.pixelRect.y), width, height);
  }
  // A camera that does not clear draws over what the earlier ones left.
  if (!solid && !target) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  post_->Use();
  glUniform1i(post_->Uniform("uOpaque"), target || !solid ? 0 : 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scratch.color);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  Count(RenderPass::Post);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// litNow_ must be the program in use, as glUniform writes to that one. Names that the shadowless
// variant lacks give location -1 and are ignored. Colours from the settings are made linear, since
// the shader adds light in that space.
void GlRenderBackend::SetLitUniforms(const RenderScene& scene, const CameraView& view, float width,
                                     float height) {
  const GlProgram& p = *litNow_;
  const RenderSettings& s = scene.settings();
  SetUniform(p.Uniform("uViewProjection"), view.viewProjection);
  glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(view.position));
  const glm::vec4 ambient = ToLinear(s.ambientLight);
  glUniform3f(p.Uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
  glUniform1i(p.Uniform("uSunOn"), view.sunLit ? 1 : 0);
  glUniform3fv(p.Uniform("uSunDirection"), 1, glm::value_ptr(view.sunDirection));
  glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(view.sunColor));
  glUniform1i(p.Uniform("uShadows"), view.shadows ? 1 : 0);
  // Valid only after DrawShadows has run for this view. With uShadows at 0 the shader returns
  // before reading any of these, so old values do no harm.
  if (view.shadows) {
    glUniform1i(p.Uniform("uSoftShadows"), view.softShadows ? 1 : 0);
    glUniform1f(p.Uniform("uShadowStrength"), view.shadowStrength);
    const float texel = 1.0f / static_cast<float>(shadowResolution_);
    glUniform2f(p.Uniform("uShadowTexel"), texel, texel);
    // The length of the matrix's first row is clip units per world unit, so 2 / scale is the width
    // of the map in the world and the bias is one and a half texels of it. A map 40 units wide at
    // 2048 texels has scale 0.05 and a bias of 3 / (0.05 * 2048), about 0.029.
    const glm::mat4& m = view.shadowViewProjection;
    const float scale = glm::length(glm::vec3(m[0][0], m[1][0], m[2][0]));
    glUniform1f(p.Uniform("uShadowNormalBias"),
                1.5f * 2.0f / (scale * static_cast<float>(shadowResolution_)));
    SetUniform(p.Uniform("uShadowViewProjection"), m);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sampledShadowMap_);
    // TextureFor binds to whichever unit is active when it uploads, so leaving unit 1 selected
    // would let it replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
  }
  // Position and range share one vector, as the shader unpacks them. Its arrays hold 32 lights, so
  // a view must not bring more than that.
  lightPositions_.clear();
  lightColors_.clear();
  for (const PointLightData& l : view.pointLights) {
    lightPositions_.emplace_back(l.position, l.range);
    lightColors_.push_back(l.color);
  }
  const GLsizei lights = static_cast<GLsizei>(lightPositions_.size());
  glUniform1i(p.Uniform("uLightCount"), lights);
  // Without lights there is no first element whose address could be taken.
  if (lights > 0) {
    glUniform4fv(p.Uniform("uLightPositionRange"), lights, glm::value_ptr(lightPositions_[0]));
    glUniform3fv(p.Uniform("uLightColor"), lights, glm::value_ptr(lightColors_[0]));
  }
  glUniform1i(p.Uniform("uTiledLights"), view.tiledLights ? 1 : 0);
  // The shader has the grid size written into it. At 1920 pixels wide the scale is 16 / 1920, so
  // pixel 1000 falls at 8.33, in column 8. A width or height of zero is treated as 1 to avoid a
  // division by zero. The list's length is divided by 4 because the uniform is counted in vectors
  // of four words.
  if (view.tiledLights) {
    static_assert(CameraView::kLightTileColumns == 16 && CameraView::kLightTileRows == 9,
                  "the lit program's tile grid");
    glUniform2f(p.Uniform("uTileScale"), CameraView::kLightTileColumns / std::max(1.0f, width),
                CameraView::kLightTileRows / std::max(1.0f, height));
    glUniform4uiv(p.Uniform("uTileLights"), static_cast<GLsizei>(view.tileLights.size() / 4),
                  view.tileLights.data());
  }
  // Zero means no fog, so the mode is shifted up by one. The enum's order must stay linear,
  // exponential, exponential squared for the shader to pick the right curve.
  glUniform1i(p.Uniform("uFogMode"), s.fog ? static_cast<int>(s.fogMode) + 1 : 0);
  if (s.fog) {
    const glm::vec4 fog = ToLinear(s.fogColor);
    glUniform3f(p.Uniform("uFogColor"), fog.x, fog.y, fog.z);
    glUniform3f(p.Uniform("uFogParams"), s.fogStartDistance, s.fogEndDistance, s.fogDensity);
  }
}

// Writes into litNow_, which must be in use; the values hold until the next material, so DrawRuns
// calls this only when the material changes.
void GlRenderBackend::SetMaterial(const Material& material) {
  const GlProgram& p = *litNow_;
  const glm::vec4 color = ToLinear(material.color());
  glUniform4fv(p.Uniform("uMaterialColor"), 1, glm::value_ptr(color));
  const glm::vec4 emission = ToLinear(material.emission());
  glUniform3f(p.Uniform("uEmission"), emission.x, emission.y, emission.z);
  const glm::vec4 glow = ToLinear(material.glow());
  glUniform3f(p.Uniform("uGlow"), glow.x, glow.y, glow.z);
  const int mode = material.renderMode() == RenderMode::Cutout        ? 1
                   : material.renderMode() == RenderMode::Transparent ? 2
                                                                      : 0;
  glUniform1i(p.Uniform("uMode"), mode);
  glUniform1f(p.Uniform("uCutoff"), material.alphaCutoff());
  glActiveTexture(GL_TEXTURE0);
  if (const Image2D* texture = material.mainTexture()) {
    // The sRGB copy is asked for, so that sampling already yields linear colour. TextureFor does
    // not bind a texture it finds up to date, so the binding is made here.
    glBindTexture(GL_TEXTURE_2D, TextureFor(*texture, true));
    glUniform1i(p.Uniform("uHasTexture"), 1);
  } else {
    // Replaces the previous material's picture, so the sampler still has a valid texture although
    // uHasTexture makes the shader skip it.
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glUniform1i(p.Uniform("uHasTexture"), 0);
  }
}

// Points attributes 4 to 7 of the bound vertex array at the wanted instance. OpenGL 3.3 cannot
// start an instanced draw at a later instance, so the start goes into the offsets. With an
// InstanceData of 64 bytes, instance 10 begins at byte 640 and its colour at 688. The three rows
// and the colour must stay the first four vectors of that struct.
void GlRenderBackend::BindInstances(GLuint buffer, std::size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const std::size_t base = firstInstance * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          Offset(base + i * sizeof(glm::vec4)));
}

void GlRenderBackend::DrawInstances(RenderPass pass, GLuint buffer, std::size_t first, std::uint32_t count,
                                    GLsizei indexCount) {
  if (!drawEachObject_) {
    BindInstances(buffer, first);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    Count(pass, count);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) {
      BindInstances(buffer, first + i);
      glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 1);
      Count(pass, 1);
    }
  }
  if (handOverTriangles_ == 0) return;
  trianglesHeld_ += static_cast<std::size_t>(indexCount / 3) * count;
  if (trianglesHeld_ >= handOverTriangles_) {
    glFlush();
    trianglesHeld_ = 0;
    ++stats_.handOvers;
  }
}

// Draws the runs in the given order and changes material and culling only where they differ from
// the run before. The instance data must already be uploaded, and culling must be off on entry,
// which is what the culling variable assumes.
void GlRenderBackend::DrawRuns(const std::vector<DrawRun>& runs, const CameraView& view, bool transparent) {
  (void)view;
  // Starts empty so that the first run sets its material: the uniforms may hold values from
  // another list or program.
  const Material* current = nullptr;
  bool culling = false;
  // A triangle's front is the side from which its corners run clockwise.
  glFrontFace(GL_CW);
  for (const DrawRun& run : runs) {
    if (run.count == 0) continue;
    if (!transparent && IsWater(*run.material)) continue;
    MeshGpu& mesh = MeshFor(*run.mesh);
    if (mesh.indexCount == 0) continue;
    // Mirroring reverses the order of a triangle's corners, so culling would remove the visible
    // side. Cutout and transparent surfaces are drawn from both sides.
    const bool cull =
        cullBackFaces_ && !transparent && !run.mirrored && run.material->renderMode() == RenderMode::Opaque;
    if (cull != culling) {
      if (cull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      culling = cull;
    }
    // Bound after MeshFor, which releases the vertex array when it uploads. Fetching the instance
    // buffer next is harmless, since the plain array buffer binding is not part of the vertex
    // array.
    glBindVertexArray(mesh.vao);
    std::size_t first = run.first;
    const GLuint buffer = transparent ? transparentInstances_.buffer : OpaqueInstances(run, first);
    if (run.material != current) {
      SetMaterial(*run.material);
      current = run.material;
    }
    DrawInstances(transparent ? RenderPass::Transparent : RenderPass::Opaque, buffer, first, run.count,
                  mesh.indexCount);
  }
  if (culling) glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// A run inside the view's culled list starts at its own offset in the shared buffer. Any other run
// draws its batch's whole buffer from the beginning, so first is reset to 0.
GLuint GlRenderBackend::OpaqueInstances(const DrawRun& run, std::size_t& first) {
  first = run.inView ? run.first : 0;
  return run.inView ? opaqueInstances_.buffer : InstancesFor(*run.batch);
}

// The address alone is not enough, because a new batch can be created where an old one was freed;
// the token tells them apart. The batch is only touched once both addresses match, so at least one
// side must name a batch that is alive.
bool GlRenderBackend::CachedCaster::operator==(const CachedCaster& o) const {
  return batch == o.batch && version == o.version && count == o.count && batch->token().IsSame(o.token);
}

// Keeps two depth maps: one with the casters that stay still, reused from call to call, and one
// that is a copy of it with the moving casters added. A scene at rest costs no shadow drawing at
// all.
void GlRenderBackend::DrawShadows(const CameraView& view) {
  // Goes first because it sets the resolution used below and marks the cached map invalid when the
  // size changes.
  EnsureShadowMap(view.shadowResolution);
  // Which casters kept still since the last frame (by their batch's version), and whether the cached
  // map still shows exactly those.
  casters_.clear();
  stillNow_.clear();
  moving_.clear();
  bool anyMoving = false;
  for (std::size_t i = 0; i < view.shadowCasters.size(); ++i) {
    const RenderBatch& batch = *view.shadowCasters[i].batch;
    const CachedCaster c{&batch, batch.token().Watch(), batch.version(), view.shadowCasters[i].count};
    casters_.push_back(c);
    bool still = false;
    // The same position is tried first, which settles an unchanged list with one comparison per
    // caster. Only when that fails is the whole previous list searched, so a caster that merely
    // changed its place still counts as still.
    if (i < lastCasters_.size() && lastCasters_[i] == c) {
      still = true;
    } else {
      for (const CachedCaster& last : lastCasters_)
        still = still || last == c;
    }
    moving_.push_back(!still);
    anyMoving = anyMoving || !still;
    if (still) stillNow_.push_back(c);
  }
  // Must wait until the loop has compared against the old list. The swap also keeps both vectors'
  // memory for the next call.
  lastCasters_.swap(casters_);

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Pushes stored depths slightly away from the light, more on steep surfaces, so that a surface
  // does not shadow itself through rounding.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  shadow_->Use();
  SetUniform(shadow_->Uniform("uViewProjection"), view.shadowViewProjection);
  glViewport(0, 0, shadowResolution_, shadowResolution_);

  // Say A and B are still and B starts moving: the still list shrinks to A and the map is redrawn
  // once. While B keeps moving the list stays the same and the map is reused. When B stops, the
  // list is A and B again and it is redrawn once more. On the first call nothing counts as still,
  // so the map is only cleared.
  if (!stillValid_ || stillNow_ != stillCasters_ || view.shadowViewProjection != stillViewProjection_) {
    glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer_);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < view.shadowCasters.size(); ++i) {
      if (moving_[i]) continue;
      const DrawRun& run = view.shadowCasters[i];
      if (run.count == 0) continue;
      MeshGpu& mesh = MeshFor(*run.mesh);
      if (mesh.indexCount == 0) continue;
      glBindVertexArray(mesh.vao);
      // The batch's whole buffer is used instead of the view's culled list, since an object
      // outside the picture can still throw a shadow into it.
      DrawInstances(RenderPass::Shadow, InstancesFor(*run.batch), 0, run.count, mesh.indexCount);
    }
    stillCasters_.swap(stillNow_);
    stillViewProjection_ = view.shadowViewProjection;
    stillValid_ = true;
  }
  // If nothing moves, the cached map is sampled directly and the copy is saved.
  sampledShadowMap_ = stillShadowMap_;
  if (anyMoving) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_);
    // Brings over the still casters' depths, so the moving ones are tested against them. Depth can
    // only be copied with the nearest filter and between equal formats, which EnsureShadowMap
    // provides. The copy is counted as one shadow draw call.
    glBlitFramebuffer(0, 0, shadowResolution_, shadowResolution_, 0, 0, shadowResolution_, shadowResolution_,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    Count(RenderPass::Shadow);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    for (std::size_t i = 0; i < view.shadowCasters.size(); ++i) {
      if (!moving_[i]) continue;
      const DrawRun& run = view.shadowCasters[i];
      if (run.count == 0) continue;
      MeshGpu& mesh = MeshFor(*run.mesh);
      if (mesh.indexCount == 0) continue;
      glBindVertexArray(mesh.vao);
      DrawInstances(RenderPass::Shadow, InstancesFor(*run.batch), 0, run.count, mesh.indexCount);
    }
    sampledShadowMap_ = shadowMap_;
  }
  glBindVertexArray(0);
  // Left on, the offset would also shift the scene's own depths.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Turns every segment into a flat strip of two triangles that faces the camera and gathers all
// lines of the view into a single draw call.
void GlRenderBackend::DrawLines(const CameraView& view) {
  if (view.lines.empty()) return;
  std::vector<UiVertex>& vertices = lineScratch_;
  vertices.clear();
  lineIndices_.clear();
  for (const LineRenderer* line : view.lines) {
    const int n = line->positionCount();
    // Four points make 3 segments, or 4 in a loop, where the modulo leads the last one back to
    // point 0. An open line with fewer than two points gives no pass through the loop.
    const int segments = line->loop() ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
      const Vec3 a = line->WorldPosition(i), b = line->WorldPosition((i + 1) % n);
      // Width and colour advance by segment number and not by length: with 3 segments the joints
      // lie at 0, 1/3, 2/3 and 1, however far apart the points are.
      const float ta = static_cast<float>(i) / static_cast<float>(segments);
      const float tb = static_cast<float>(i + 1) / static_cast<float>(segments);
      const Vec3 along = b - a;
      // Perpendicular to both the segment and the direction to the camera, so the strip shows its
      // full width. It vanishes when the two points coincide or the segment points straight at the
      // camera; such a segment is skipped, as dividing by its length would give no usable
      // direction.
      const Vec3 side = glm::cross(along, view.position - (a + b) * 0.5f);
      const float length = glm::length(side);
      if (length < 1e-8f) continue;
      const Vec3 unit = side / length;
      // Half the width goes to each side. With a multiplier of 2 and widths from 0.1 to 0.3, the
      // middle of the line gets 0.5 * 2 * 0.2 = 0.2 either way.
      const float wa = 0.5f * line->widthMultiplier() *
                       (line->startWidth() + (line->endWidth() - line->startWidth()) * ta);
      const float wb = 0.5f * line->widthMultiplier() *
                       (line->startWidth() + (line->endWidth() - line->startWidth()) * tb);
      const Color32 ca = Color32::FromColor(Color::Lerp(line->startColor(), line->endColor(), ta));
      const Color32 cb = Color32::FromColor(Color::Lerp(line->startColor(), line->endColor(), tb));
      const auto first = static_cast<std::uint32_t>(vertices.size());
      const glm::u8vec4 ua(ca.r, ca.g, ca.b, ca.a), ub(cb.r, cb.g, cb.b, cb.a);
      vertices.push_back({a - unit * wa, {0.0f, 0.0f}, ua});
      vertices.push_back({a + unit * wa, {0.0f, 1.0f}, ua});
      vertices.push_back({b + unit * wb, {1.0f, 1.0f}, ub});
      vertices.push_back({b - unit * wb, {1.0f, 0.0f}, ub});
      // The two triangles share the diagonal from corner 0 to corner 2. The second strip starts at
      // vertex 4 and so gets 4, 5, 6, 4, 6, 7.
      for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
        lineIndices_.push_back(first + k);
    }
  }
  if (lineIndices_.empty()) return;
  flat_->Use();
  SetUniform(flat_->Uniform("uMatrix"), view.viewProjection);
  // Lines land in the scene buffer, which holds linear light. The brightness is set again because
  // interface lists leave their last value in the program.
  glUniform1i(flat_->Uniform("uLinear"), 1);
  glUniform1f(flat_->Uniform("uBrightness"), 1.0f);
  // Must precede the index upload, whose binding is recorded in the bound vertex array.
  glBindVertexArray(flatVao_);
  flatVertices_.Upload(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(UiVertex));
  flatIndices_.Upload(GL_ELEMENT_ARRAY_BUFFER, lineIndices_.data(),
                      lineIndices_.size() * sizeof(std::uint32_t));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(lineIndices_.size()), GL_UNSIGNED_INT, nullptr);
  Count(RenderPass::Lines);
  glBindVertexArray(0);
  litNow_->Use();
}

// Uploads one list and draws its commands in order. The caller selects flat_ and the blend mode
// first. The linear flag marks a list inside the scene: it turns on the colour conversion and
// decides which statistic is counted.
void GlRenderBackend::DrawUiList(const UiDrawList& list, const glm::mat4& matrix, bool linear, bool scissor) {
  if (list.commands.empty() || list.indices.empty() || list.vertices.empty()) return;
  SetUniform(flat_->Uniform("uMatrix"), matrix);
  glUniform1i(flat_->Uniform("uLinear"), linear ? 1 : 0);
  glBindVertexArray(flatVao_);
  flatVertices_.Upload(GL_ARRAY_BUFFER, list.vertices.data(), list.vertices.size() * sizeof(UiVertex));
  flatIndices_.Upload(GL_ELEMENT_ARRAY_BUFFER, list.indices.data(),
                      list.indices.size() * sizeof(std::uint32_t));
  glActiveTexture(GL_TEXTURE0);
  const GLint brightness = flat_->Uniform("uBrightness");
  for (const UiDrawCommand& c : list.commands) {
    // Skips empty commands and those reaching past the list: with 600 indices, a start of 594 and
    // a count of 6 is drawn, while a count of 9 is not. The sum is taken in std::size_t so that
    // large values do not wrap round to a small one.
    if (c.indexCount == 0 || static_cast<std::size_t>(c.firstIndex) + c.indexCount > list.indices.size())
      continue;
    GLuint texture = whiteTexture_;
    // The texture is only looked up, never created here. One that no camera has drawn yet, or
    // whose address now belongs to another object, shows as white.
    if (c.renderTexture) {
      auto it = renderTextures_.find(c.renderTexture);
      if (it != renderTextures_.end() && c.renderTexture->token().IsSame(it->second.token))
        texture = it->second.texture;
    } else if (c.image) {
      texture = TextureFor(*c.image, false);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1f(brightness, c.brightness);
    // A negative width or height stands for no clipping; glScissor would reject it as an error.
    if (scissor && c.clip.z >= 0 && c.clip.w >= 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(c.clip.x, c.clip.y, c.clip.z, c.clip.w);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // The offset is in bytes, so a first index of 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   Offset(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
    Count(linear ? RenderPass::WorldUi : RenderPass::ScreenUi);
  }
  glBindVertexArray(0);
}

// ---------------------------------------------------------------------------------------------
// GPU copies

GlRenderBackend::MeshGpu& GlRenderBackend::MeshFor(const Mesh& mesh) {
  // A first request creates an empty entry. The token guards against a new mesh at a freed mesh's
  // address, and the version against edits; when both match, nothing is uploaded.
  MeshGpu& gpu = meshes_[&mesh];
  gpu.lastUsed = frame_;
  const bool same = mesh.token().IsSame(gpu.token);
  if (same && gpu.version == mesh.version()) return gpu;
  // The layout is recorded once. Later versions of the mesh only refill the same two buffers.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, uv)));
    // Locations 4 to 7 advance once per instance instead of once per vertex. Their pointers are
    // left to BindInstances, which has to run before each draw.
    for (GLuint i = 4; i < 8; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribDivisor(i, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBindVertexArray(0);
  }
  // The entry only watches the mesh and does not own it; Sweep drops the copy when the token has
  // expired.
  gpu.token = mesh.token().Watch();
  gpu.version = mesh.version();

  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& c = mesh.colors();
  const auto& uv = mesh.uv();
  // An array whose length differs from the vertex count is ignored as a whole, and the vertices
  // get an upward normal, white, or a zero texture coordinate instead.
  const bool hasNormals = n.size() == v.size(), hasColors = c.size() == v.size(),
             hasUv = uv.size() == v.size();
  meshScratch_.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    GpuVertex& g = meshScratch_[i];
    std::memcpy(g.position, &v[i], sizeof(g.position));
    const Vec3 normal = hasNormals ? n[i] : Vec3(0.0f, 1.0f, 0.0f);
    std::memcpy(g.normal, &normal, sizeof(g.normal));
    const glm::vec4 color = hasColors ? ToLinear(c[i]) : glm::vec4(1.0f);
    std::memcpy(g.color, &color, sizeof(g.color));
    const Vec2 t = hasUv ? uv[i] : Vec2(0.0f);
    std::memcpy(g.uv, &t, sizeof(g.uv));
  }
  const GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Welding hashes every vertex, a cost that dynamic meshes are spared on each change; their
  // indices are uploaded as they are.
  const std::vector<std::uint32_t>* indices = &mesh.triangles();
  if (!mesh.dynamic()) {
    WeldVertices(*indices);
    indices = &weldedIndices_;
  }
  // With a mesh's vertex array still bound, binding the index buffer below would replace the one
  // recorded in it. Callers must therefore bind their vertex array after this method.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch_.size() * sizeof(GpuVertex)),
               meshScratch_.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * sizeof(std::uint32_t)),
               indices->data(), usage);
  // May be 0 for an empty mesh; the drawing loops test for that and skip it.
  gpu.indexCount = static_cast<GLsizei>(indices->size());
  return gpu;
}

// Shrinks meshScratch_ and writes matching indices to weldedIndices_. Six vertices of a quad where
// 3 equals 0 and 4 equals 2 leave four: the remap is 0, 1, 2, 0, 2, 3, and indices 0 to 5 become
// just that. Equality is by bytes, so 0.0 and -0.0 stay apart.
void GlRenderBackend::WeldVertices(const std::vector<std::uint32_t>& triangles) {
  // Open addressing over the vertices' bytes: a vertex equal to an earlier one in every value is
  // dropped and its indices point at the earlier one.
  std::size_t size = 16;
  // A power of two lets a mask stand in for the modulo, and at most half the slots fill up, so
  // every probe meets an empty one in the end. For 100 vertices the size is 256.
  while (size < 2 * meshScratch_.size())
    size *= 2;
  constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
  weldTable_.assign(size, kEmpty);
  weldRemap_.resize(meshScratch_.size());
  std::uint32_t kept = 0;
  for (std::size_t i = 0; i < meshScratch_.size(); ++i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&meshScratch_[i]);
    // The hash only picks the slot where the search begins. Whether two vertices are equal is
    // decided by comparing their bytes, so a collision costs a few steps and nothing else.
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t b = 0; b < sizeof(GpuVertex); ++b)
      hash = (hash ^ bytes[b]) * 1099511628211ull;
    std::size_t slot = static_cast<std::size_t>(hash) & (size - 1);
    while (weldTable_[slot] != kEmpty &&
           std::memcmp(&meshScratch_[weldTable_[slot]], bytes, sizeof(GpuVertex)) != 0)
      slot = (slot + 1) & (size - 1);
    if (weldTable_[slot] == kEmpty) {
      // Kept vertices move down in place: slot indices always point at kept ones, below i.
      meshScratch_[kept] = meshScratch_[i];
      weldTable_[slot] = kept;
      weldRemap_[i] = kept++;
    } else {
      weldRemap_[i] = weldTable_[slot];
    }
  }
  meshScratch_.resize(kept);
  weldedIndices_.resize(triangles.size());
  // An index past the vertex list becomes 0, so the number of indices, and with it the grouping
  // into triangles, stays the same.
  for (std::size_t k = 0; k < triangles.size(); ++k)
    weldedIndices_[k] = triangles[k] < weldRemap_.size() ? weldRemap_[triangles[k]] : 0;
}

// Returns the batch's buffer and refills it only when the version has changed. The buffer is not
// necessarily bound afterwards; BindInstances does that.
GLuint GlRenderBackend::InstancesFor(const RenderBatch& batch) {
  InstancesGpu& gpu = instances_[&batch];
  gpu.lastUsed = frame_;
  const bool same = batch.token().IsSame(gpu.token);
  if (!gpu.buffer) glGenBuffers(1, &gpu.buffer);
  if (same && gpu.version == batch.version()) return gpu.buffer;
  gpu.token = batch.token().Watch();
  gpu.version = batch.version();
  const std::size_t bytes = batch.instances().size() * sizeof(InstanceData);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffer);
  // Grows by at least half, so a batch that gains a few instances at a time is not given new
  // storage each time: from 1000 bytes, a need for 1100 gives 1500. A smaller or equal need
  // overwrites the old content in place.
  if (bytes > gpu.capacity || !same) {
    gpu.capacity = std::max(bytes, gpu.capacity + gpu.capacity / 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.instances().data());
  return gpu.buffer;
}

// Scene and interface keep separate copies of an image, because the scene needs sRGB decoding on
// sampling and the interface needs the stored values. An upload leaves the texture bound to the
// active unit, while a copy that is up to date is returned without binding, so callers bind it
// themselves.
GLuint GlRenderBackend::TextureFor(const Image2D& image, bool srgb) {
  auto& cache = srgb ? sceneTextures_ : uiTextures_;
  TextureGpu& gpu = cache[&image];
  gpu.lastUsed = frame_;
  if (image.token.IsSame(gpu.token) && gpu.version == image.version && gpu.texture) return gpu.texture;
  gpu.token = image.token.Watch();
  gpu.version = image.version;
  if (!gpu.texture) glGenTextures(1, &gpu.texture);
  glBindTexture(GL_TEXTURE_2D, gpu.texture);
  // The driver reads width * height * 4 bytes whatever the vector holds, so a short one must not
  // reach it: a 2 by 2 image needs 16.
  const bool complete = image.width > 0 && image.height > 0 &&
                        image.rgba.size() >= static_cast<std::size_t>(image.width) * image.height * 4;
  if (complete) {
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
  } else {
    const std::uint8_t magenta[4] = {255, 0, 255, 255};  // shows a picture without pixels
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
  }
  // Only one level is uploaded, so neither filter may ask for mipmaps.
  const GLint filter = image.smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return gpu.texture;
}

// Holds the finished, display-ready picture, so eight bits per channel are enough and no depth is
// attached; the depth lives in the scratch target. A new version gets fresh storage and loses its
// old picture. The call leaves the window's framebuffer bound, so it belongs before the view binds
// its own.
GlRenderBackend::RenderTextureGpu& GlRenderBackend::RenderTextureFor(const RenderTexture& texture) {
  RenderTextureGpu& gpu = renderTextures_[&texture];
  gpu.lastUsed = frame_;
  if (texture.token().IsSame(gpu.token) && gpu.version == texture.version() && gpu.framebuffer) return gpu;
  gpu.token = texture.token().Watch();
  gpu.version = texture.version();
  gpu.width = texture.width();
  gpu.height = texture.height();
  if (!gpu.texture) glGenTextures(1, &gpu.texture);
  if (!gpu.framebuffer) glGenFramebuffers(1, &gpu.framebuffer);
  glBindTexture(GL_TEXTURE_2D, gpu.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gpu.width, gpu.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
  // A refusal is only logged, and drawing goes on.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("RenderTexture '" + texture.name() + "': the driver refused its buffer");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return gpu;
}

// Finds or makes a scratch buffer of exactly this size and sample count. Its content matters only
// within one DrawView, so views of the same kind share it. The returned reference holds until the
// next call adds a target.
GlRenderBackend::SceneTarget& GlRenderBackend::SceneTargetFor(int width, int height, int samples) {
  for (SceneTarget& t : sceneTargets_) {
    if (t.width == width && t.height == height && t.samples == samples) {
      t.lastUsed = frame_;
      return t;
    }
  }
  SceneTarget t;
  t.width = width;
  t.height = height;
  t.samples = samples;
  t.lastUsed = frame_;
  if (samples) {
    glGenFramebuffers(1, &t.msaaFramebuffer);
    glGenRenderbuffers(1, &t.msaaColor);
    glGenRenderbuffers(1, &t.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColor);
    // Colour and depth must have the same number of samples or the framebuffer is incomplete. Half
    // floats keep light above 1 for the post pass to roll off.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("OpenGL: the multisampled scene buffer is incomplete");
  }
  glGenFramebuffers(1, &t.framebuffer);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
  // The post pass covers the destination pixel for pixel, so each one reads exactly one texel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  // With multisampling, depth testing happens in the other framebuffer and this one only receives
  // the resolved colour, so it needs no depth of its own.
  if (!samples) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("OpenGL: the scene buffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The struct holds plain OpenGL names and the list takes them over; Sweep and the destructor
  // delete them.
  sceneTargets_.push_back(t);
  return sceneTargets_.back();
}

// Does nothing while the resolution stays the same. Otherwise both maps are made anew with equal
// size and format, which the depth copy in DrawShadows relies on.
void GlRenderBackend::EnsureShadowMap(int resolution) {
  if (resolution == shadowResolution_ && shadowMap_) return;
  shadowResolution_ = resolution;
  // New storage has no defined content, so the still casters must be drawn again.
  stillValid_ = false;
  for (auto [map, framebuffer] :
       {std::pair{&shadowMap_, &shadowFramebuffer_}, std::pair{&stillShadowMap_, &stillFramebuffer_}}) {
    if (!*map) glGenTextures(1, map);
    if (!*framebuffer) glGenFramebuffers(1, framebuffer);
    glBindTexture(GL_TEXTURE_2D, *map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader's shadow sampler needs comparison mode: a lookup returns whether the given depth
    // is at most the stored one, so 1 means lit. With linear filtering, neighbouring results are
    // blended and the edge softens.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *map, 0);
    // There is no colour attachment to draw to or read from. The setting belongs to the
    // framebuffer, so it is made once for each.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("OpenGL: the shadow map is incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns false, with out untouched, when no camera has drawn the texture yet or the address
// belongs to a different object now. The size is that of the GPU copy. Rows come bottom first, and
// the call waits until the GPU has finished drawing.
bool GlRenderBackend::ReadPixels(const RenderTexture& texture, Image2D& out) {
  auto it = renderTextures_.find(&texture);
  if (it == renderTextures_.end() || !texture.token().IsSame(it->second.token)) return false;
  const RenderTextureGpu& gpu = it->second;
  out.width = gpu.width;
  out.height = gpu.height;
  out.rgba.resize(static_cast<std::size_t>(gpu.width) * gpu.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.framebuffer);
  glReadPixels(0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // A raised version makes TextureFor upload the new pixels if this image is drawn.
  ++out.version;
  return true;
}

// Reads the window's back buffer, so it must run after all drawing and before the swap. Rows start
// at the bottom, and capture_ keeps its memory for the next time.
void GlRenderBackend::Capture(int width, int height) {
  capture_.width = width;
  capture_.height = height;
  capture_.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, capture_.rgba.data());
  ++capture_.version;
  DeliverCaptures(capture_);
}

// Runs after the swap, when no reference into the caches is held any more. Each erase returns the
// next element, so the loops step forward only when they keep one.
void GlRenderBackend::Sweep() {
  const auto stale = [this](std::uint64_t lastUsed, const std::weak_ptr<const void>& token) {
    // Written as a sum because frame_ is unsigned: in frame 120, taking 600 away would wrap to a
    // huge number and make every copy look old.
    return token.expired() || lastUsed + kKeepUnused < frame_;
  };
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (stale(it->second.lastUsed, it->second.token)) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = instances_.begin(); it != instances_.end();) {
    if (stale(it->second.lastUsed, it->second.token)) {
      glDeleteBuffers(1, &it->second.buffer);
      it = instances_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto* cache : {&uiTextures_, &sceneTextures_}) {
    for (auto it = cache->begin(); it != cache->end();) {
      if (stale(it->second.lastUsed, it->second.token)) {
        glDeleteTextures(1, &it->second.texture);
        it = cache->erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto it = renderTextures_.begin(); it != renderTextures_.end();) {
    if (stale(it->second.lastUsed, it->second.token)) {
      glDeleteFramebuffers(1, &it->second.framebuffer);
      glDeleteTextures(1, &it->second.texture);
      it = renderTextures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = sceneTargets_.begin(); it != sceneTargets_.end();) {
    // Scratch targets belong to no object and have no token, so age alone decides. After the
    // window changes size, the old size's buffers linger until then.
    if (it->lastUsed + kKeepUnused < frame_) {
      glDeleteFramebuffers(1, &it->msaaFramebuffer);
      glDeleteRenderbuffers(1, &it->msaaColor);
      glDeleteRenderbuffers(1, &it->msaaDepth);
      glDeleteFramebuffers(1, &it->framebuffer);
      glDeleteTextures(1, &it->color);
      glDeleteRenderbuffers(1, &it->depth);
      it = sceneTargets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
