#pragma once

// The hover and selection glow of a prop, an employee or a marker. Switching it on gives the glowing
// parts glow materials and fades their "_GlowColor" in; switching it off fades it out and then gives
// the parts their normal materials back. The fade runs in real time, so it also works while the game
// is paused. The glow materials are this object's own copies, so one prop's fade never lights another
// that shares its materials.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

namespace engine {
class Material;
class MeshRenderer;
class Object;
}  // namespace engine

class GlowObject : public engine::Component {
 public:
  // The colour of a lit glow; set with the template.
  engine::Color GlowColor = engine::Color(1.0f, 0.82f, 0.35f, 1.0f);
  // The share of the way to the target colour the fade goes per second of real time. Zero or less
  // does not move the colour.
  float LerpFactor = 10.0f;
  // Switching off puts back the materials taken at start; when false, the material given to TurnOff.
  bool automaticallyUseNormalMats = true;
  // The parts that glow.
  std::vector<engine::Handle<engine::MeshRenderer>> renderers;
  // A glow material per part (may be shorter than renderers); the rest glow in a copy of their own.
  std::vector<std::shared_ptr<engine::Material>> glowMaterials;
  // The parts' materials, taken when the object starts.
  std::vector<std::shared_ptr<engine::Material>> normalMaterials;

  // The shader colour the glow drives on its materials.
  static constexpr const char* kGlowColorProperty = "_GlowColor";

  // A glow on the object for every mesh under `parts` (the object itself when none), idle.
  static GlowObject& AddTo(engine::Object& object, engine::Object* parts = nullptr);

  // Nothing when already glowing; else the glow fades in and every part without a glow material of
  // its own shows this object's copy of its material, named newMat.
  void TurnOn(const std::string& newMat);
  // Nothing when already dark; else the glow fades out. oldMat (when given) is remembered as the
  // material put back once it has, when automaticallyUseNormalMats is false.
  void TurnOff(std::shared_ptr<engine::Material> oldMat);

  const engine::Color& TargetColor() const { return targetColor_; }
  // The colour the parts show now.
  const engine::Color& CurrentColor() const { return currentColor_; }
  // A fade runs.
  bool IsGlowEnabled() const { return enabled(); }
  // The name of the material shown while lit, and the one remembered for the end of a fade-out.
  const std::string& GlowMaterial() const { return glowMaterialName_; }
  const std::shared_ptr<engine::Material>& RestoreMaterial() const { return oldMat_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void CaptureNormalMaterials();
  // The material part i glows in: its template glow material or its own material, copied once.
  const std::shared_ptr<engine::Material>& GlowCopyFor(std::size_t i);
  void PutBack();

  engine::Color currentColor_ = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
  engine::Color targetColor_ = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
  std::shared_ptr<engine::Material> oldMat_;
  std::string glowMaterialName_;
  bool captured_ = false;
  // Per part: the material it glows in, made on the first switch-on and kept for the next ones.
  std::vector<std::shared_ptr<engine::Material>> glowCopies_;
};
