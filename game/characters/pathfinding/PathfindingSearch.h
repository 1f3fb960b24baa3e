#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "game/characters/pathfinding/PathfindingLayers.h"

// The A* search over one floor's layers, with the arrays it works in. Each path-finding worker owns
// one and runs the walking agents' searches in it; benchmarks and tests may run one on their own
// thread.
//
// Characters must keep walking the routes they always took, so the search is kept exactly: steps cost
// 10 straight and 14 diagonal, 1000 more into a higher-cost cell, the heuristic is the Manhattan
// distance in cells without the step scale, neighbours are tried in a fixed order, ties in the heap go
// left and an improved open node keeps its heap place. The same grid and endpoints give the same path.
class PathfindingSearch {
 public:
  static constexpr int CostStraight = 10;
  static constexpr int CostDiagonal = 14;
  static constexpr int CostHigher = 1000;
  // Each walkable cell enters the open list at most once.
  static constexpr int MaxHeap = PathfindingGeometry::Cells;

  enum class Outcome { Found, NoPath, Stopped };

  // Allocates the arrays (about 0.7 MB, of which a search touches what its heap and its region need);
  // nothing is allocated per search afterwards, except the path list when it must grow beyond any
  // path before it.
  PathfindingSearch();
  PathfindingSearch(const PathfindingSearch&) = delete;
  PathfindingSearch& operator=(const PathfindingSearch&) = delete;

  // From the walkable cell nearest to `from` to the one nearest to `to`, on the floor of `layers`.
  // Found: `path` holds the cell centres from the start cell to the target cell. Otherwise `path` is
  // left empty. `stop` is read before the first expansion and after each one.
  Outcome GetPath(const PathfindingLayerChannel& layers, const engine::Vec3& from, const engine::Vec3& to,
                  const std::atomic<bool>& stop, std::vector<engine::Vec3>& path);

  // Of the last search: cells taken from the open list, and the cost of the path found (0 otherwise).
  int expanded() const { return expanded_; }
  float pathCost() const { return pathCost_; }
  // Bytes of the search arrays.
  static constexpr std::size_t ArrayBytes() {
    return static_cast<std::size_t>(PathfindingGeometry::PaddedCells) *
               (sizeof(float) + sizeof(std::uint8_t)) +
           static_cast<std::size_t>(HeapSlots) * sizeof(float) +
           static_cast<std::size_t>(MaxHeap) * sizeof(std::int32_t);
  }

 private:
  // F of the heap entries has room for the children's children of every entry, read a level ahead.
  static constexpr int HeapSlots = 2 * MaxHeap + 8;

  // Per cell (padded index): G, and the open and closed flags with the step the cell was reached by.
  // A cell's F is G + H, the same sum each time it is made.
  std::unique_ptr<float[]> g_;
  std::unique_ptr<std::uint8_t[]> state_;
  // The open list: a binary min-heap on F, as F and cell of each entry. Each entry's F is kept equal
  // to its cell's, so that the heap is ordered without reading the cells.
  std::unique_ptr<float[]> heapF_;
  std::unique_ptr<std::int32_t[]> heapCell_;
  // heapF_ is written up to here; a pop reads no further than twice the entries and a few slots.
  int heapFilled_ = 0;
  int expanded_ = 0;
  float pathCost_ = 0.0f;
};
