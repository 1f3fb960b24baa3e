#pragma once

// The catalogue's materials that building code puts on tiles and props: the nine placement-grid
// materials (taken tiles red, free ones green, so the player reads a layout at a glance), the shared
// carpet materials, the furniture colours, and the flat quad every grid tile shows. They are made on
// first use and shared for the whole run; nothing changes them afterwards.

#include <memory>

#include "engine/core/EnumInfo.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/core/TavernData.h"

BRIMWOLD_ENUM(GridMaterial, GridInvisibleMaterial = 0, GridEmptyMaterial = 1, GridFreeMaterial = 2,
              GridFreeArrowMaterial = 3, GridFreeHalfMaterial = 4, GridCloseToPillarMaterial = 5,
              GridTakenMaterial = 6, GridInUseMaterial = 7, GridSelectedMaterial = 8)

struct GridMaterialLook {
  const char* name;
  // As picked (sRGB), with the tile's opacity in alpha.
  engine::Color color;
};

inline constexpr GridMaterialLook kGridMaterialLooks[] = {
    {"GridInvisibleMaterial", {0.0f, 0.0f, 0.0f, 0.0f}},      // GridInvisibleMaterial
    {"GridEmptyMaterial", {1.0f, 1.0f, 1.0f, 0.22f}},         // GridEmptyMaterial
    {"GridFreeMaterial", {0.36f, 0.84f, 0.36f, 0.6f}},        // GridFreeMaterial
    {"GridFreeArrowMaterial", {0.5f, 0.95f, 0.45f, 0.75f}},   // GridFreeArrowMaterial
    {"GridFreeHalfMaterial", {0.98f, 0.72f, 0.2f, 0.6f}},     // GridFreeHalfMaterial
    {"GridCloseToPillarMaterial", {0.4f, 0.7f, 1.0f, 0.5f}},  // GridCloseToPillarMaterial
    {"GridTakenMaterial", {0.9f, 0.16f, 0.14f, 0.7f}},        // GridTakenMaterial
    {"GridInUseMaterial", {0.55f, 0.55f, 0.62f, 0.6f}},       // GridInUseMaterial
    {"GridSelectedMaterial", {1.0f, 0.89f, 0.23f, 0.7f}},     // GridSelectedMaterial
};

// The look of a grid material; the empty tile's for a value the enum does not name.
inline const GridMaterialLook& GetGridMaterialLook(GridMaterial material) {
  const GridMaterialLook* row = engine::EnumRow(kGridMaterialLooks, material);
  return row ? *row : kGridMaterialLooks[1];
}

namespace BuildingMaterials {

// The name of a prop's glow materials while the pointer rests on it.
inline constexpr const char* AddonsMaterialOutline = "AddonsMaterialOutline";

// The transparent material of a grid material.
const std::shared_ptr<engine::Material>& Grid(GridMaterial material);
// The flat 0.92 x 0.92 square, facing up, that a grid tile shows.
const std::shared_ptr<engine::Mesh>& GridTileMesh();

const std::shared_ptr<engine::Material>& CarpetNormalMat();
const std::shared_ptr<engine::Material>& CarpetTransparentMat();

// The colour a furniture colour paints (sRGB).
engine::Color FurnitureColorValue(FurnitureColor color);
// VisualSettings::GetColoredMaterial: the opaque or transparent material of a furniture colour.
// Throws "Couldn't find material for color {0}" for None and for values that are no colour.
const std::shared_ptr<engine::Material>& GetColoredMaterial(FurnitureColor color, bool shouldGetAlphaMat);

}  // namespace BuildingMaterials
