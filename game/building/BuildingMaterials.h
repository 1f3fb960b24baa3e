#pragma once

// The catalogue's materials that building code puts on tiles and props, as values the renderer reads:
// the nine placement-grid materials with their colours, and the names of the shared prop materials.

#include "engine/core/EnumInfo.h"
#include "engine/math/Color.h"

BRIMWOLD_ENUM(GridMaterial, GridInvisibleMaterial = 0, GridEmptyMaterial = 1, GridFreeMaterial = 2,
              GridFreeArrowMaterial = 3, GridFreeHalfMaterial = 4, GridCloseToPillarMaterial = 5,
              GridTakenMaterial = 6, GridInUseMaterial = 7, GridSelectedMaterial = 8)

struct GridMaterialLook {
  const char* name;
  // As picked (sRGB), with the tile's opacity in alpha. Taken tiles are red and free ones green, so the
  // player reads a layout at a glance.
  engine::Color color;
  // The tile shows an arrow pointing along the tile's forward axis.
  bool hasArrow;
};

inline constexpr GridMaterialLook kGridMaterialLooks[] = {
    {"GridInvisibleMaterial", {0.0f, 0.0f, 0.0f, 0.0f}, false},      // GridInvisibleMaterial
    {"GridEmptyMaterial", {1.0f, 1.0f, 1.0f, 0.22f}, false},         // GridEmptyMaterial
    {"GridFreeMaterial", {0.36f, 0.84f, 0.36f, 0.6f}, false},        // GridFreeMaterial
    {"GridFreeArrowMaterial", {0.36f, 0.84f, 0.36f, 0.75f}, true},   // GridFreeArrowMaterial
    {"GridFreeHalfMaterial", {0.98f, 0.72f, 0.2f, 0.6f}, false},     // GridFreeHalfMaterial
    {"GridCloseToPillarMaterial", {0.4f, 0.7f, 1.0f, 0.5f}, false},  // GridCloseToPillarMaterial
    {"GridTakenMaterial", {0.9f, 0.16f, 0.14f, 0.7f}, false},        // GridTakenMaterial
    {"GridInUseMaterial", {0.55f, 0.55f, 0.62f, 0.6f}, false},       // GridInUseMaterial
    {"GridSelectedMaterial", {1.0f, 0.89f, 0.23f, 0.7f}, false},     // GridSelectedMaterial
};
// The look of a grid material; the empty tile's for a value the enum does not name.
inline const GridMaterialLook& GetGridMaterialLook(GridMaterial material) {
  const GridMaterialLook* row = engine::EnumRow(kGridMaterialLooks, material);
  return row ? *row : kGridMaterialLooks[1];
}

namespace BuildingMaterials {

// Shared prop materials of the catalogue, by name.
inline constexpr const char* AddonsMaterial = "AddonsMaterial";
inline constexpr const char* AddonsMaterialOutline = "AddonsMaterialOutline";
inline constexpr const char* CarpetNormalMat = "CarpetNormalMat";
inline constexpr const char* CarpetTransparentMat = "CarpetTransparentMat";

}  // namespace BuildingMaterials
