/*
 * Turns world offsets into cell indices clamped to the grid, and moves a cell that is blocked to a
 * walkable one by searching outwards in rings.
 */
#include "game/characters/pathfinding/PathfindingLayers.h"

#include <cmath>
#include <cstdlib>

int PathfindingGeometry::ClampedCellOf(float offset) {
  const float cell = std::floor(offset / TileSize);
  if (!(cell > 0.0f)) return 0;  // also NaN
  // Compared as a float before the cast, since converting a value outside int's range is
  // undefined.
  if (cell > static_cast<float>(GridWidth - 1)) return GridWidth - 1;
  return static_cast<int>(cell);
}

PathfindingCell FindClosestWalkableCell(const PathfindingCells& cells, PathfindingCell c) {
  using G = PathfindingGeometry;
  auto walkable = [&](int x, int y) {
    // Ring cells past an edge test the edge cell again: row -3 reads row 0.
    return (cells[G::Index(G::Clamp(x), G::Clamp(y))] & G::kBlocked) == 0;
  };
  if (walkable(c.x, c.y)) return c;
  for (int r = 1; r < G::GridWidth; ++r) {
    for (int dx = -r; dx <= r; ++dx) {
      if (dx == -r || dx == r) {
        for (int dy = -r; dy <= r; ++dy) {
          if (walkable(c.x + dx, c.y + dy)) return {G::Clamp(c.x + dx), G::Clamp(c.y + dy)};
        }
      } else {
        // Inside the ring's rows only its two border columns, in the same order as a full scan.
        if (walkable(c.x + dx, c.y - r)) return {G::Clamp(c.x + dx), G::Clamp(c.y - r)};
        if (walkable(c.x + dx, c.y + r)) return {G::Clamp(c.x + dx), G::Clamp(c.y + r)};
      }
    }
  }
  // Radius 199 spans the grid from any of its cells, so this is reached only when all are blocked,
  // (0, 0) included.
  return {0, 0};
}
