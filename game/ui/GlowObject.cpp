#include "game/ui/GlowObject.h"

namespace {

bool SameColor(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void GlowObject::TurnOn(const std::string& newMat) {
  if (SameColor(targetColor_, GlowColor)) return;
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
