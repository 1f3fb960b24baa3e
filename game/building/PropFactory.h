#pragma once

// Makes a placed prop from its saved state and its catalogue entry, the same way for a saved prop, a
// bought one and the shop's preview: the object (the entry's model in the state's colour, or a box of
// its footprint without one) posed on its tile, the colliders a click picks it by, its layer, the
// component of its kind with the catalogue's facts and its colour, what building sets up of its kind
// (the places of a seat, the lit or heated area) and, on what a click opens, the hover glow. Bars,
// kitchen props, research desks and musicians' podiums belong to rooms above this one: the scene adds
// and sets up those kinds through IPropKinds.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/building/PropController.h"
#include "game/core/TavernData.h"
#include "game/core/VisualSettings.h"

namespace engine {
class ModelLibrary;
struct ModelDefinition;
struct ModelMeshes;
class Runtime;
}  // namespace engine

// A catalogue entry, its model (none without one) and the layer its props are picked on (found when
// the first of them is made), found once for every saved prop of the entry.
struct PropLook {
  const VisualSettings::PropInfo* info = nullptr;
  const engine::ModelDefinition* model = nullptr;
  std::optional<int> layer;
  // The model's meshes in each colour (by the colour's bits) the entry was made in so far.
  struct Built {
    std::array<std::uint32_t, 4> color;
    const engine::ModelMeshes* meshes;
  };
  std::vector<Built> built;
};

class PropFactory {
 public:
  // The kinds of prop the rooms above building make.
  class IPropKinds {
   public:
    // The component of the entry's kind, its spawnedKind set (see AddKind), or nullptr for a plain
    // prop. Asked only for the kinds building does not make.
    virtual PropController* AddKind(engine::Object& object, const VisualSettings::PropInfo& info) = 0;
    // Sets up a prop AddKind made, after its colour and before its glow; pickLayer is the layer of
    // its colliders.
    virtual void SetUpKind(PropController& prop, const PropState& state, int pickLayer) = 0;

   protected:
    ~IPropKinds() = default;
  };

  // Objects are made in runtime. modelLibrary holds the looks by the catalogue's template name;
  // without one every prop is a box of its footprint. Without kinds, those kinds are plain props.
  PropFactory(engine::Runtime& runtime, engine::ModelLibrary* modelLibrary, IPropKinds* kinds)
      : runtime_(&runtime), modelLibrary_(modelLibrary), kinds_(kinds) {}

  // The catalogue entry (none when the catalogue has no such entry) and its model.
  PropLook FindPropLook(int prefabId) const;
  // Makes the prop of the state under parent at position, turned by the state's rotation; look.info
  // must not be null. The prop joins `spawned` as soon as its component is filled in, before its kind
  // is set up. The shop's preview (TavernModel::FakePropId) gets no pick colliders and no glow.
  PropController& Make(const PropState& state, PropLook& look, engine::Object* parent,
                       const engine::Vec3& position, std::vector<PropController*>& spawned) const;

  // Adds the component of a kind and records the kind.
  template <class T>
  static PropController& AddKind(engine::Object& object, PropController::SpawnedKind kind) {
    PropController& prop = object.AddComponent<T>();
    prop.spawnedKind = kind;
    return prop;
  }
  // One box tagged `tag` per part of the model drawn on `object` (parts that sit on larger ones get
  // none), each on a child standing where its part stands. The pointer picking measures from the
  // position of the object it hits, so a click through the gap between a bar's counter and its back
  // shelves reaches the bartender standing there, and path finding, which reads only the colliders of
  // a prop's own object, is left as it was.
  static void AddPartBoxes(engine::Object& object, const engine::ModelDefinition& model,
                           std::string_view tag);
  // The layer pointer picking and prop movement look for, on the object and everything under it; a
  // negative layer changes nothing.
  static void SetLayerRecursively(engine::Object& object, int layer);

 private:
  engine::Runtime* runtime_;
  engine::ModelLibrary* modelLibrary_;
  IPropKinds* kinds_;
};
