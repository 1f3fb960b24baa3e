#pragma once

// Two camera components that prepare the hover glow's picture. GlowPrePass keeps a screen-sized
// texture with depth (PrePass) and a half-sized one without (Blurred), made again whenever the screen
// size changes, and makes PrePass its camera's target. GlowComposite holds the material that would
// combine them with the picture; the glow itself is drawn by the glowing materials, so the picture
// stays as it is.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
}  // namespace engine

class GlowPrePass : public engine::Component {
 public:
  // The camera that draws the glowing objects (none: the textures are kept without one).
  engine::Handle<engine::Camera> cameraRef;

  // The names the textures are known by to the shaders.
  static constexpr const char* kPrePassTextureName = "_GlowPrePassTex";
  static constexpr const char* kBlurredTextureName = "_GlowBlurredTex";
  // The shader and tag the camera's pass draws with.
  static constexpr const char* kReplaceShader = "Hidden/GlowReplace";
  static constexpr const char* kGlowableTag = "Glowable";

  const std::shared_ptr<engine::RenderTexture>& PrePass() const { return prePass_; }
  const std::shared_ptr<engine::RenderTexture>& Blurred() const { return blurred_; }
  // How often the textures were made.
  int rebuilds() const { return rebuilds_; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Rebuild();

  std::shared_ptr<engine::RenderTexture> prePass_;
  std::shared_ptr<engine::RenderTexture> blurred_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  int rebuilds_ = 0;
  engine::Subscription resolutionChanged_;
};

class GlowComposite : public engine::Component {
 public:
  float Intensity = 2.0f;
  static constexpr const char* kCompositeShader = "Hidden/GlowComposite";

  const std::shared_ptr<engine::Material>& compositeMaterial() const { return material_; }

 protected:
  void OnEnable() override;

 private:
  std::shared_ptr<engine::Material> material_;
};
