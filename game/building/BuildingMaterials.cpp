/*
 * Builds the shared grid, carpet and furniture materials and the grid quad, each kept in a
 * function-local static that is filled on the first call. Callers get references to the shared
 * pointers, so a change made through one would show wherever that material is used. The colour
 * tables are indexed by enum value, so their rows must stay in the enum's order.
 */
#include "game/building/BuildingMaterials.h"

#include <array>
#include <stdexcept>

#include "engine/io/Format.h"

namespace {

constexpr float kTileHalf = 0.46f;

// Warm, slightly dusty paints that sit with oak and walnut.
constexpr engine::Color kFurnitureColors[] = {
    {1.0f, 1.0f, 1.0f},     // None
    {0.16f, 0.14f, 0.13f},  // Black
    {0.24f, 0.37f, 0.62f},  // Blue
    {0.66f, 0.19f, 0.16f},  // Red
    {0.86f, 0.5f, 0.18f},   // Orange
    {0.29f, 0.52f, 0.28f},  // Green
    {0.86f, 0.52f, 0.62f},  // Pink
    {0.45f, 0.28f, 0.58f},  // Purple
    {0.93f, 0.91f, 0.86f},  // White
};

std::shared_ptr<engine::Material> Transparent(const char* name, const engine::Color& color) {
  return std::make_shared<engine::Material>(name, color, engine::RenderMode::Transparent);
}

}  // namespace

namespace BuildingMaterials {

const std::shared_ptr<engine::Material>& Grid(GridMaterial material) {
  // The first call builds the materials of all enum values together; later calls only index the
  // array.
  static const auto materials = [] {
    std::array<std::shared_ptr<engine::Material>, engine::EnumCount<GridMaterial>> all;
    for (GridMaterial value : engine::EnumValues<GridMaterial>()) {
      const GridMaterialLook& look = GetGridMaterialLook(value);
      all[static_cast<std::size_t>(value)] = Transparent(look.name, look.color);
    }
    return all;
  }();
  // An unnamed value falls back to the empty tile's material, as in GetGridMaterialLook, instead
  // of indexing past the array.
  return materials[static_cast<std::size_t>(engine::IsValidEnum(material) ? material
                                                                          : GridMaterial::GridEmptyMaterial)];
}

const std::shared_ptr<engine::Mesh>& GridTileMesh() {
  static const auto mesh = [] {
    auto quad = std::make_shared<engine::Mesh>("Grid tile");
    const engine::Vec3 corners[] = {{-kTileHalf, 0.0f, -kTileHalf},
                                    {kTileHalf, 0.0f, -kTileHalf},
                                    {kTileHalf, 0.0f, kTileHalf},
                                    {-kTileHalf, 0.0f, kTileHalf}};
    const engine::Vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The index order sets which side faces up: for 2, 1, 0 the cross product of the edges points
    // to +y, and RecalculateNormals derives the normals from it.
    const int triangles[] = {2, 1, 0, 0, 3, 2};
    quad->SetVertices(corners);
    quad->SetUVs(uv);
    quad->SetTriangles(triangles);
    quad->RecalculateNormals();
    return quad;
  }();
  return mesh;
}

const std::shared_ptr<engine::Material>& CarpetNormalMat() {
  static const auto material = std::make_shared<engine::Material>("CarpetNormalMat");
  return material;
}

const std::shared_ptr<engine::Material>& CarpetTransparentMat() {
  static const auto material = Transparent("CarpetTransparentMat", engine::Color(1.0f, 1.0f, 1.0f, 0.35f));
  return material;
}

engine::Color FurnitureColorValue(FurnitureColor color) {
  const engine::Color* row = engine::EnumRow(kFurnitureColors, color);
  // Unknown values get the white of the None row here, whereas GetColoredMaterial throws for them.
  return row ? *row : kFurnitureColors[0];
}

const std::shared_ptr<engine::Material>& GetColoredMaterial(FurnitureColor color, bool shouldGetAlphaMat) {
  // Checked before the lookup, since None would otherwise quietly yield a white material.
  if (color == FurnitureColor::None || !engine::IsValidEnum(color)) {
    throw std::runtime_error(engine::Format("Couldn't find material for color {0}", engine::EnumName(color)));
  }
  static engine::MaterialCache cache;
  return cache.GetColored(FurnitureColorValue(color), shouldGetAlphaMat);
}

}  // namespace BuildingMaterials
