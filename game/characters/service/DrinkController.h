#pragma once

// One drink object: a mug, goblet or bowl with its content, on the bar's counter, in a hand or on a
// table. The vessel and content are two child renderers; the catalogue's vessel meshes and content
// materials are named by the enums below and drawn from the scene's ServiceLooks.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "game/core/DrinkTypes.h"

namespace engine {
class MeshRenderer;
}

class DrinkController : public engine::Component {
 public:
  enum class VesselMesh {
    None,
    MugFullMesh,
    MugEmptyMesh,
    MugDarkFullMesh,
    MugDarkEmptyMesh,
    MugMetalEmptyMesh,
    SilverGobletMesh,
    WoodenGobletMesh,
    BronzeGobletMesh,
    GoldGobletMesh,
    WoodenBowlMesh,
  };
  enum class VesselMaterial { None, MugMaterial, GobletMaterial, WoodenBowlMaterial };
  // The catalogue's content materials.
  enum class ContentMaterial {
    None,
    MeadLiquidMaterial,
    MilkLiquidMaterial,
    FruitTeaLiquidMaterial,
    GrogMaterial,
    CiderLiquidMaterial,
    LemonadeLiquidMaterial,
    WaterLiquidMaterial,
    BlackTeaLiquidMaterial,
    CoffeeLiquidMaterial,
    OrangeJuiceMaterial,
    GinMaterial,
    WhiteWineMaterial,
    WineLiquidMaterial,
    PeanutsMaterial,
  };

  // What SetData chooses for a drink (the table of the drinks' looks).
  struct Looks {
    VesselMesh vessel = VesselMesh::None;
    VesselMaterial material = VesselMaterial::None;
    ContentMaterial content = ContentMaterial::None;
    float vesselScale = 1.0f;
    engine::Vec3 vesselLocalPosition{0.0f};
    bool contentShown = false;
    engine::Vec3 contentScale{0.0f};
    engine::Vec3 contentLocalPosition{0.0f};
  };
  static Looks LooksFor(DrinkType drinkType, bool isFull, bool adjustToHandPosition);

  // Set with the template (made at Awake when missing).
  engine::Handle<engine::MeshRenderer> cupRenderer;
  // The vessel shown (the mesh the cup's holder takes).
  VesselMesh cupMesh = VesselMesh::None;
  engine::Handle<engine::MeshRenderer> liquid;

  DrinkType drinkType() const { return drinkType_; }
  const Looks& looks() const { return looks_; }
  bool IsFull() const { return isFull_; }

  // Types outside 1..19 only change the stored type.
  void SetData(DrinkType drinkType, bool isFull, bool adjustToHandPosition);
  // Drawn only while the viewed floor is at or above the drink's floor.
  void ApplyFloorVisibility();
  bool IsDrawn() const { return drawn_; }

 protected:
  void Awake() override;
  void Update() override { ApplyFloorVisibility(); }

 private:
  void MakeParts();

  DrinkType drinkType_ = DrinkType::None;
  bool isFull_ = false;
  bool drawn_ = true;
  Looks looks_;
};
