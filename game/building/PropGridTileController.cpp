#include "game/building/PropGridTileController.h"

#include "engine/render/MeshRenderer.h"
#include "game/building/BuildingMaterials.h"

namespace {

constexpr float kTileOffsets[] = {-1.5f, -0.5f, 0.5f, 1.5f};

}  // namespace

engine::Prefab PropGridTileController::Template() {
  return engine::Prefab{
      "PropGridTile", [](engine::Object& root) {
        auto& block = root.AddComponent<PropGridTileController>();
        for (float z : kTileOffsets) {
          for (float x : kTileOffsets) {
            engine::Object& tile = root.runtime().CreateObject("Tile", &root);
            tile.transform().set_localPosition(engine::Vec3(x, 0.0f, z));
            tile.AddComponent<engine::MeshFilter>().set_sharedMesh(BuildingMaterials::GridTileMesh());
            auto& renderer = tile.AddComponent<engine::MeshRenderer>();
            renderer.set_sharedMaterial(BuildingMaterials::Grid(GridMaterial::GridEmptyMaterial));
            renderer.set_shadowCastingMode(engine::ShadowCastingMode::Off);
            block.smallTiles.emplace_back(&tile);
          }
        }
      }};
}

void PropGridTileController::Awake() {
  for (auto& tile : smallTiles) {
    if (tile) tile->SetActive(false);
  }
}
