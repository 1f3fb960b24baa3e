#pragma once

// The block of 16 placement tiles that the building area spawns on each buildable tile. The tiles are
// children of the block at -1.5, -0.5, 0.5 and 1.5 on each axis; all are hidden at creation.
//
// A storey's grid needs the tiles' places from the start but their objects only once it is shown,
// so the block makes its tile objects on the first MakeTiles; until then SmallTiles is empty.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "engine/render/MeshRenderer.h"

class PropGridTileController final : public engine::Component {
 public:
  static constexpr int TilesPerBlock = 16;

  // In the block's own order, once made.
  std::vector<engine::Handle<engine::Object>> smallTiles;
  // Their renderers, in the same order; a grid takes them from here instead of searching each tile.
  std::vector<engine::Handle<engine::MeshRenderer>> smallTileRenderers;

  const std::vector<engine::Handle<engine::Object>>& SmallTiles() const { return smallTiles; }
  bool TilesMade() const { return tilesMade_; }
  // Makes the 16 tile objects, hidden, unless they were made already.
  void MakeTiles();
  // Where tile i of the block lies in the block's frame.
  static engine::Vec3 TileOffset(int i) {
    constexpr float kOffsets[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    return engine::Vec3(kOffsets[i % 4], 0.0f, kOffsets[(i / 4) % 4]);
  }

  // The block's template: 16 tile objects named "Tile", row by row along z, each row along x, each
  // showing the grid's tile square in the empty tile's material.
  static engine::Prefab Template();

 protected:
  void Awake() override;

 private:
  bool tilesMade_ = false;
};
