/*
 * Builds a block's sixteen hidden tile objects on demand: the template attaches the component
 * alone, and MakeTiles later fills two parallel lists, so one index names a tile and its renderer.
 */
#include "game/building/PropGridTileController.h"

#include "engine/render/MeshRenderer.h"
#include "game/building/BuildingMaterials.h"

engine::Prefab PropGridTileController::Template() {
  return engine::Prefab{"PropGridTile",
                        [](engine::Object& root) { root.AddComponent<PropGridTileController>(); }};
}

void PropGridTileController::MakeTiles() {
  if (tilesMade_) return;
  // Set before the loop, so a repeated call adds nothing and the lists keep one entry per
  // TileOffset.
  tilesMade_ = true;
  smallTiles.reserve(TilesPerBlock);
  smallTileRenderers.reserve(TilesPerBlock);
  for (int i = 0; i < TilesPerBlock; ++i) {
    engine::Object& tile = runtime().CreateObject("Tile", &object());
    // Hidden before its parts are added, so they wake only when the grid is shown.
    tile.SetActive(false);
    // Tile 6 stands at x 0.5 and z -0.5, since 6 % 4 is 2 and 6 / 4 is 1.
    tile.transform().set_localPosition(TileOffset(i));
    tile.AddComponent<engine::MeshFilter>().set_sharedMesh(BuildingMaterials::GridTileMesh());
    auto& renderer = tile.AddComponent<engine::MeshRenderer>();
    renderer.set_sharedMaterial(BuildingMaterials::Grid(GridMaterial::GridEmptyMaterial));
    renderer.set_shadowCastingMode(engine::ShadowCastingMode::Off);
    smallTiles.emplace_back(&tile);
    smallTileRenderers.emplace_back(&renderer);
  }
}

void PropGridTileController::Awake() {
  for (auto& tile : smallTiles) {
    if (tile) tile->SetActive(false);
  }
}
