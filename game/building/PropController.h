#pragma once

// The base of every placed prop. The tavern scene makes one per saved PropState from the catalogue
// entry's template and fills in the identity fields; the grid, prop movement, pointer picking, path
// finding and customers then work with it. No operation is virtual: the kinds of prop add data, not
// behaviour that overrides this.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/TavernData.h"

namespace engine {
class ModelLibrary;
}  // namespace engine
class GlowObject;
class WiggleAddon;

class PropController : public engine::Component {
 public:
  // A furniture-colour material of the catalogue: the colour and whether it is the transparent
  // variant.
  struct ColoredMaterial {
    FurnitureColor Color = FurnitureColor::None;
    bool IsAlpha = false;
    bool operator==(const ColoredMaterial&) const = default;
  };

  // ---- Set with the template -------------------------------------------------------------------
  // The prop's collision boxes; empty means every collider on the prop's object.
  std::vector<engine::Handle<engine::Collider>> colliders;
  // The hover and selection glow; may be none.
  engine::Handle<GlowObject> outline;
  // The renderers of the parts that take the furniture colour.
  std::vector<engine::Handle<engine::MeshRenderer>> coloredMeshes;
  bool usesAlphaMat = false;
  // For a prop drawn from a composed model: the colour goes into the model's chosen-colour parts,
  // whose meshes come from this library, instead of onto the renderers' material.
  engine::ModelLibrary* colorModels = nullptr;
  std::string colorModelName;
  engine::Handle<::WiggleAddon> WiggleAddon;

  // ---- Set by the scene from the saved state and the catalogue ---------------------------------
  int Id = 0;
  int PrefabId = 0;
  bool ShouldBeNearPillar = false;
  bool ShouldBeNearWall = false;
  bool ShouldRiseWhenMoved = false;
  bool IsHighProp = false;
  TavernData::PropType PropType = TavernData::PropType::Seat;
  bool IsFlipped = false;

  // Only bars and spiral stairs can be mirrored.
  bool IsFlippable() const;
  bool CanChangeColor() const { return !coloredMeshes.empty(); }

  // The world box of every collider of `colliders` (or of the object, when that is empty), in order.
  std::vector<engine::Bounds> GetAllColliderBounds() const;
  // The margin, in walkability cells, that path finding keeps around the prop's boxes: seats 0,
  // tables 2, everything else 1.
  int GetBoundPadding() const;

  void ActivateOutline();
  void DeactivateOutline();
  // The catalogue material of the colour (BuildingMaterials::GetColoredMaterial) on every coloured
  // part, or for a composed model its meshes built in that colour. Throws "Couldn't find material for color
  // {0}" for a value that has no material (None included: callers skip it).
  void RefreshColor(FurnitureColor newColor);
  // The colour the coloured parts show; none until RefreshColor ran.
  const std::optional<ColoredMaterial>& CurrentColoredMaterial() const { return coloredMaterial_; }

 private:
  std::optional<ColoredMaterial> coloredMaterial_;
};
