#pragma once

// The base of every placed prop. The tavern scene makes one per saved PropState from the catalogue
// entry's template and fills in the identity fields; the grid, prop movement, pointer picking, path
// finding and customers then work with it. No operation is virtual: the kinds of prop add data, not
// behaviour that overrides this.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/building/InlineList.h"
#include "game/building/PropPart.h"
#include "game/core/TavernData.h"

namespace engine {
class ModelLibrary;
struct ModelDefinition;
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
  InlineList<PropPart<engine::MeshRenderer>, 1> coloredMeshes;
  bool usesAlphaMat = false;
  // For a prop drawn from a composed model: the colour goes into the chosen-colour parts of
  // colorModel, whose meshes come from colorModels, instead of onto the renderers' material. The
  // library owns the model (and keeps it at its address when it is replaced).
  engine::ModelLibrary* colorModels = nullptr;
  const engine::ModelDefinition* colorModel = nullptr;
  engine::Handle<::WiggleAddon> WiggleAddon;
  // The node under the prop that holds what is drawn of it (the wiggle node of most props).
  static constexpr const char* BodyNodeName = "WiggleParent";
  // The drawn body of a prop made from a model; none otherwise.
  engine::MeshRenderer* BodyRenderer() const;
  // For a prop drawn from a composed model, which brings no colliders: the boxes, in the prop's own
  // space, by which it stands in the way of walkers (see ObstaclesOfModel).
  std::vector<engine::Bounds> modelObstacles;

  // ---- Set by the scene from the saved state and the catalogue ---------------------------------
  int Id = 0;
  int PrefabId = 0;
  bool ShouldBeNearPillar = false;
  bool ShouldBeNearWall = false;
  bool ShouldRiseWhenMoved = false;
  bool IsHighProp = false;
  TavernData::PropType PropType = TavernData::PropType::Seat;
  bool IsFlipped = false;

  // The class the tavern scene spawned the prop as, so that its typed lists are sorted without casts;
  // Unknown for a prop made some other way, which is then sorted by its class as before.
  enum class SpawnedKind : std::uint8_t {
    Unknown,
    Plain,
    Bar,
    KitchenCounter,
    Kitchen,
    ResearchDesk,
    MusiciansPodium,
    AdventurerTable,
    Seat,
    Table,
    Light,
    Heating,
    Carpet,
    Stairs,
    Bed,
  };
  SpawnedKind spawnedKind = SpawnedKind::Unknown;

  // Only bars and spiral stairs can be mirrored.
  bool IsFlippable() const;
  bool CanChangeColor() const { return !coloredMeshes.empty(); }

  // The world box of every collider of `colliders` (or of the object, when that is empty), in order.
  std::vector<engine::Bounds> GetAllColliderBounds() const;
  // The same boxes appended to `boxes`, for callers that reuse one list over many props.
  void AppendColliderBounds(std::vector<engine::Bounds>& boxes) const;
  // The boxes walkers go round: the collider boxes, or, for a prop without colliders, its model's
  // obstacle boxes in world space. Appended to `boxes`.
  void AppendObstacleBounds(std::vector<engine::Bounds>& boxes) const;
  // The margin, in walkability cells, that path finding keeps around the prop's boxes: seats 0,
  // tables 2, everything else 1.
  int GetBoundPadding() const;

  // A walker runs into every part of a model that comes lower than a head: each such part's box,
  // reaching down to the floor, so that a table top blocks the floor under it and the space behind
  // a bar's counter stays free. Higher parts (shelves, signs, lamp shades) are walked under.
  static std::vector<engine::Bounds> ObstaclesOfModel(const engine::ModelDefinition& model);
  static constexpr float HeadHeight = 2.0f;

  void ActivateOutline();
  void DeactivateOutline();
  // The catalogue material of the colour (BuildingMaterials::GetColoredMaterial) on every coloured
  // part, or for a composed model its meshes built in that colour. Throws "Couldn't find material for color
  // {0}" for a value that has no material (None included: callers skip it).
  void RefreshColor(FurnitureColor newColor);
  // What RefreshColor(color) leaves on a prop drawn from a composed model that was built in that colour
  // already, without building or looking its meshes up again. Only for a colour RefreshColor accepts.
  void ShowBuiltColor(FurnitureColor color) { coloredMaterial_ = ColoredMaterial{color, usesAlphaMat}; }
  // The colour the coloured parts show; none until RefreshColor ran.
  const std::optional<ColoredMaterial>& CurrentColoredMaterial() const { return coloredMaterial_; }

 private:
  std::optional<ColoredMaterial> coloredMaterial_;
};
