#pragma once

// The hover and selection glow of a prop, an employee or a marker. Switching it on fades the glow
// colour in, switching it off fades it out, in real time so that it also works while the game is
// paused. The glowing parts show it by their instance colours, brightened toward the glow colour;
// once a fade-out has ended they get their own colours back. The materials asked for are kept as
// values for a renderer that has glow materials.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

namespace engine {
class MeshRenderer;
class Object;
}  // namespace engine

class GlowObject : public engine::Component {
 public:
  // The colour of a lit glow; set with the template.
  engine::Color GlowColor = engine::Color(1.0f, 0.85f, 0.3f, 1.0f);
  // The share of the way to the target colour the fade goes per second of real time.
  float LerpFactor = 10.0f;
  // How much a fully lit glow brightens its parts: each channel by this share of the glow colour's.
  float Intensity = 0.6f;
  // The parts that glow.
  std::vector<engine::Handle<engine::MeshRenderer>> renderers;

  // A glow on the object for every mesh under `parts` (the object itself when none), shown or hidden.
  static GlowObject& AddTo(engine::Object& object, engine::Object* parts = nullptr);

  // Nothing when already glowing; else the glow fades in and the meshes show newMat.
  void TurnOn(const std::string& newMat);
  // Nothing when already dark; else the glow fades out, and oldMat (when given) is the material put
  // back once it has.
  void TurnOff(const std::optional<std::string>& oldMat);

  const engine::Color& TargetColor() const { return targetColor_; }
  // The colour the parts show now.
  const engine::Color& CurrentColor() const { return currentColor_; }
  // A fade runs.
  bool IsGlowEnabled() const { return glowEnabled_; }
  // The material shown while lit, and the one to restore after the fade-out (none: leave as is).
  const std::string& GlowMaterial() const { return glowMaterial_; }
  const std::optional<std::string>& RestoreMaterial() const { return restoreMaterial_; }

 protected:
  void Update() override;

 private:
  void Show(const engine::Color& glow);
  engine::Color currentColor_ = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
  engine::Color targetColor_ = engine::Color::black;
  bool glowEnabled_ = false;
  std::string glowMaterial_;
  std::optional<std::string> restoreMaterial_;
  // The parts' own colours, taken when a glow starts from dark.
  std::vector<engine::Color> normalColors_;
};
