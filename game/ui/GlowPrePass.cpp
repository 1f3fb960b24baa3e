/*
 * Keeps a screen-sized texture that the camera draws into and a second one of half that size.
 * Update, run each frame and on a resolution change, calls Rebuild when the screen size differs
 * from the last one used or a texture is missing. GlowComposite creates its material on first
 * enabling and keeps it afterwards.
 */
#include "game/ui/GlowPrePass.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "game/core/SettingsModel.h"

void GlowPrePass::Start() {
  if (SettingsModel* settings = SettingsModel::I())
    resolutionChanged_ = settings->OnScreenResolutionChanged.Subscribe([this] { Update(); });
}

void GlowPrePass::OnDestroy() {
  // The callback holds a bare this, so it must be unsubscribed before the component goes.
  resolutionChanged_.Reset();
}

void GlowPrePass::Update() {
  const engine::Screen& screen = runtime().screen();
  if (screen.width() != lastWidth_ || screen.height() != lastHeight_ || !prePass_ || !blurred_) Rebuild();
}

void GlowPrePass::Rebuild() {
  engine::Camera* camera = cameraRef.get();
  if (camera && camera->targetTexture() == prePass_) camera->set_targetTexture(nullptr);
  // The settings announce a new resolution before or after the screen takes it; taking the size here
  // lets either way rebuild once.
  const engine::Screen& screen = runtime().screen();
  lastWidth_ = screen.width();
  lastHeight_ = screen.height();
  prePass_ = std::make_shared<engine::RenderTexture>(screen.width(), screen.height(), 24);
  prePass_->set_name(kPrePassTextureName);
  // A quality level with antialiasing 0 still asks for one sample.
  prePass_->set_antiAliasing(std::max(1, runtime().renderScene().quality().current().antiAliasing));
  // Integer halves: 1921 by 1081 gives 960 by 540.
  blurred_ = std::make_shared<engine::RenderTexture>(screen.width() / 2, screen.height() / 2, 0);
  blurred_->set_name(kBlurredTextureName);
  if (camera) camera->set_targetTexture(prePass_);
  ++rebuilds_;
}

void GlowComposite::OnEnable() {
  if (!material_) material_ = std::make_shared<engine::Material>(kCompositeShader);
}
