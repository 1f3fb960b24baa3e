#pragma once

// The hover and selection glow of a prop, as values the renderer reads: the colour the glow fades to
// and the material its meshes show. Only the part that props use is here; the fade itself belongs to
// the presentation layer.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

class GlowObject : public engine::Component {
 public:
  // The colour of a lit glow; set with the template.
  engine::Color GlowColor = engine::Color(1.0f, 0.85f, 0.3f, 1.0f);

  // Nothing when already glowing; else the glow fades in and the meshes show newMat.
  void TurnOn(const std::string& newMat);
  // Nothing when already dark; else the glow fades out, and oldMat (when given) is the material put
  // back once it has.
  void TurnOff(const std::optional<std::string>& oldMat);

  const engine::Color& TargetColor() const { return targetColor_; }
  bool IsGlowEnabled() const { return glowEnabled_; }
  // The material shown while lit, and the one to restore after the fade-out (none: leave as is).
  const std::string& GlowMaterial() const { return glowMaterial_; }
  const std::optional<std::string>& RestoreMaterial() const { return restoreMaterial_; }

 private:
  engine::Color targetColor_ = engine::Color::black;
  bool glowEnabled_ = false;
  std::string glowMaterial_;
  std::optional<std::string> restoreMaterial_;
};
