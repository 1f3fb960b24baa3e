#include "game/ui/GlowObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

bool SameColor(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Every channel within 0.01.
bool Close(const engine::Color& a, const engine::Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
         std::abs(a.a - b.a) < 0.01f;
}

}  // namespace

GlowObject& GlowObject::AddTo(engine::Object& object, engine::Object* parts) {
  auto& glow = object.AddComponent<GlowObject>();
  for (engine::MeshRenderer* renderer :
       (parts ? *parts : object).GetComponentsInChildren<engine::MeshRenderer>(true))
    glow.renderers.emplace_back(renderer);
  return glow;
}

void GlowObject::Start() {
  if (!captured_) CaptureNormalMaterials();
  // Idle until switched, unless a switch came before the first frame.
  if (SameColor(targetColor_, engine::Color(0.0f, 0.0f, 0.0f, 0.0f))) set_enabled(false);
}

void GlowObject::CaptureNormalMaterials() {
  captured_ = true;
  normalMaterials.clear();
  for (const auto& handle : renderers)
    normalMaterials.push_back(handle ? handle->sharedMaterial() : nullptr);
  glowCopies_.assign(renderers.size(), nullptr);
}

const std::shared_ptr<engine::Material>& GlowObject::GlowCopyFor(std::size_t i) {
  std::shared_ptr<engine::Material>& copy = glowCopies_[i];
  if (copy) return copy;
  const std::shared_ptr<engine::Material>& source =
      i < glowMaterials.size() && glowMaterials[i] ? glowMaterials[i] : normalMaterials[i];
  // Parts that share a material share its copy, so that they still draw together.
  for (std::size_t j = 0; j < i; ++j) {
    const std::shared_ptr<engine::Material>& other =
        j < glowMaterials.size() && glowMaterials[j] ? glowMaterials[j] : normalMaterials[j];
    if (glowCopies_[j] && other == source) return copy = glowCopies_[j];
  }
  copy = source ? std::make_shared<engine::Material>(*source) : std::make_shared<engine::Material>();
  copy->SetColor(kGlowColorProperty, currentColor_);
  return copy;
}

void GlowObject::TurnOn(const std::string& newMat) {
  if (SameColor(targetColor_, GlowColor)) return;
  if (!captured_) CaptureNormalMaterials();
  targetColor_ = GlowColor;
  set_enabled(true);
  glowMaterialName_ = newMat;
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    engine::MeshRenderer* renderer = renderers[i].get();
    if (!renderer) continue;
    // A part given another material while dark (a new colour) keeps that one as its normal one.
    const std::shared_ptr<engine::Material>& shown = renderer->sharedMaterial();
    if (shown != normalMaterials[i] && (!glowCopies_[i] || shown != glowCopies_[i])) {
      normalMaterials[i] = shown;
      glowCopies_[i] = nullptr;
    }
    const std::shared_ptr<engine::Material>& glow = GlowCopyFor(i);
    if (!(i < glowMaterials.size() && glowMaterials[i])) glow->set_name(newMat);
    renderer->set_sharedMaterial(glow);
  }
}

void GlowObject::TurnOff(std::shared_ptr<engine::Material> oldMat) {
  if (SameColor(targetColor_, engine::Color::black)) return;
  targetColor_ = engine::Color::black;
  set_enabled(true);
  if (oldMat) oldMat_ = std::move(oldMat);
}

void GlowObject::Update() {
  // A speed of zero (or one that is no number) does not move the colour.
  const bool moves = LerpFactor > 0.0f;
  const float t = moves ? std::min(1.0f, time().unscaledDeltaTime() * LerpFactor) : 0.0f;
  currentColor_ = engine::Color::Lerp(currentColor_, targetColor_, t);
  for (std::size_t i = 0; i < renderers.size() && i < glowCopies_.size(); ++i) {
    engine::MeshRenderer* renderer = renderers[i].get();
    const std::shared_ptr<engine::Material>& glow = glowCopies_[i];
    if (renderer && glow && renderer->sharedMaterial() == glow)
      glow->SetColor(kGlowColorProperty, currentColor_);
  }
  if (Close(currentColor_, targetColor_)) {
    set_enabled(false);
    if (!Close(currentColor_, GlowColor)) PutBack();
  } else if (!moves) {
    // The colour will never arrive: stop, and end a switch-off at once.
    set_enabled(false);
    if (SameColor(targetColor_, engine::Color::black)) PutBack();
  }
}

void GlowObject::PutBack() {
  for (std::size_t i = 0; i < renderers.size() && i < normalMaterials.size(); ++i) {
    engine::MeshRenderer* renderer = renderers[i].get();
    if (!renderer) continue;
    // Without a remembered material the part keeps its own rather than showing none.
    renderer->set_sharedMaterial(!automaticallyUseNormalMats && oldMat_ ? oldMat_ : normalMaterials[i]);
  }
}
