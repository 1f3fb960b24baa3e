#include "game/ui/GlowObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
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

void GlowObject::TurnOn(const std::string& newMat) {
  if (SameColor(targetColor_, GlowColor)) return;
  // From dark the parts show their own colours, which the glow is laid over.
  if (Close(currentColor_, engine::Color::black) || Close(currentColor_, engine::Color(0, 0, 0, 0))) {
    normalColors_.clear();
    for (const auto& handle : renderers)
      normalColors_.push_back(handle ? handle->instanceColor() : engine::Color::white);
  }
  targetColor_ = GlowColor;
  glowEnabled_ = true;
  glowMaterial_ = newMat;
}

void GlowObject::TurnOff(const std::optional<std::string>& oldMat) {
  if (SameColor(targetColor_, engine::Color::black)) return;
  targetColor_ = engine::Color::black;
  glowEnabled_ = true;
  if (oldMat) restoreMaterial_ = oldMat;
}

void GlowObject::Update() {
  if (!glowEnabled_) return;
  const float t = std::min(1.0f, runtime().time().unscaledDeltaTime() * LerpFactor);
  currentColor_ = engine::Color::Lerp(currentColor_, targetColor_, t);
  if (Close(currentColor_, targetColor_)) {
    glowEnabled_ = false;
    currentColor_ = targetColor_;
  }
  Show(currentColor_);
}

void GlowObject::Show(const engine::Color& glow) {
  const std::size_t n = std::min(renderers.size(), normalColors_.size());
  for (std::size_t i = 0; i < n; ++i) {
    engine::MeshRenderer* renderer = renderers[i].get();
    if (!renderer) continue;
    const engine::Color& normal = normalColors_[i];
    renderer->set_instanceColor(engine::Color(normal.r * (1.0f + glow.r * Intensity),
                                              normal.g * (1.0f + glow.g * Intensity),
                                              normal.b * (1.0f + glow.b * Intensity), normal.a));
  }
}
