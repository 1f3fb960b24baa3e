#pragma once

// The block of 16 placement tiles that the building area spawns on each buildable tile. The tiles are
// children of the block at -1.5, -0.5, 0.5 and 1.5 on each axis; all are hidden at creation.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"

class PropGridTileController : public engine::Component {
 public:
  static constexpr int TilesPerBlock = 16;

  // Set with the template, in the block's own order.
  std::vector<engine::Handle<engine::Object>> smallTiles;

  const std::vector<engine::Handle<engine::Object>>& SmallTiles() const { return smallTiles; }

  // The block's template: 16 tile objects named "Tile", row by row along z, each row along x, each
  // showing the grid's tile square in the empty tile's material.
  static engine::Prefab Template();

 protected:
  void Awake() override;
};
