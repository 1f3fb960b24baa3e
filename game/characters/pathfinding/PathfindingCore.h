#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "game/characters/pathfinding/PathfindingLayers.h"

// An obstacle of a floor rebuild: a collider box and the margin, in cells, around it that costs more
// to walk through.
struct PathfindingObstacle {
  engine::Bounds box;
  int margin = 0;
};

// The walkability grid of one floor: 200 x 200 cells of 0.2 units from the grid origin, with a blocked
// layer, a higher-cost layer and the connected regions of the walkable cells.
//
// The main thread owns the layers: it rebuilds them, and its own queries read them directly. Searches
// on the workers read only the snapshots this core publishes (see PathfindingLayerChannel): a rebuild,
// the cleared layers of a new or first enabled floor, and single boxes marked with SetNonWalkable are
// published by the next UpdateColors, the next GetLayers (every search start) or the end of the frame,
// whichever comes first.
class PathfindingCore : public engine::Component {
 public:
  static constexpr int GridWidth = PathfindingGeometry::GridWidth;
  static constexpr int GridHeight = PathfindingGeometry::GridHeight;
  static constexpr float TileSize = PathfindingGeometry::TileSize;

  explicit PathfindingCore(int level = 0);

  int level() const { return level_; }
  // 4 x level, taken when first enabled.
  float height() const { return frame_.height; }
  // The grid origin: the object's position when first enabled.
  const engine::Vec3& rootPosition() const { return frame_.rootPosition; }
  const PathfindingFrame& frame() const { return frame_; }

  // Clears both layers, then marks every box that spans the floor's height: its cells blocked, and its
  // cells widened by the margin (clamped to the grid) higher-cost.
  void UpdateGrid(std::span<const PathfindingObstacle> obstacles);
  // Marks one box blocked when it spans the floor's height; the higher-cost layer stays as it is.
  void SetNonWalkable(const engine::Bounds& box);
  // Colours the 8-connected regions of walkable cells 1, 2, 3, ... in scan order; blocked cells get 0.
  void UpdateColors();

  int GetClampedRow(float z) const { return frame_.GetClampedRow(z); }
  int GetClampedColumn(float x) const { return frame_.GetClampedColumn(x); }
  PathfindingCell FindClosestNodeIndex(const engine::Vec3& p) const { return frame_.FindClosestNodeIndex(p); }
  engine::Vec3 NodeIndexToWorldPosition(int x, int y) const { return frame_.NodeIndexToWorldPosition(x, y); }
  PathfindingCell FindClosestWalkableNodeIndex(const engine::Vec3& p) const;
  engine::Vec3 FindClosestWalkableNodePosition(const engine::Vec3& p) const;
  bool IsWalkableAtPosition(const engine::Vec3& p) const;
  // Whether the nearest walkable cells of a and b lie in the same region.
  bool IsPathPossible(const engine::Vec3& a, const engine::Vec3& b) const;

  // Cells outside the grid read as blocked, not higher-cost, colour 0.
  bool IsNonWalkable(int x, int y) const { return Bits(x, y) & PathfindingGeometry::kBlocked; }
  bool IsHigherCost(int x, int y) const { return Bits(x, y) & PathfindingGeometry::kHigherCost; }
  int GetColor(int x, int y) const;
  int GetColor(PathfindingCell c) const { return GetColor(c.x, c.y); }
  // The region colour of a point's nearest walkable cell.
  int GetColorAt(const engine::Vec3& p) const { return GetColor(FindClosestWalkableNodeIndex(p)); }

  // What searches of this floor read; publishes any change not yet published first. Main thread.
  std::shared_ptr<PathfindingLayerChannel> GetLayers();

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::uint8_t Bits(int x, int y) const;
  bool SpansFloor(const engine::Bounds& box) const;
  void MarkBlocked(const engine::Bounds& box);
  // Sets the bits on rows x0 to x1, columns y0 to y1, all on the grid.
  void MarkCells(int x0, int x1, int y0, int y1, std::uint8_t bits);
  void Publish();
  int Root(int run);
  void Join(int a, int b);

  void Clear();

  int level_;
  bool everEnabled_ = false;
  bool dirty_ = false;
  // The layers are as Clear leaves them: nothing marked since.
  bool cleared_ = false;
  PathfindingFrame frame_;
  std::unique_ptr<PathfindingCells> cells_;
  // The regions are kept as the walkable runs of the last UpdateColors, not per cell: a row's runs
  // (x, columns y0 to y1, in column order) start at rowStarts_[x], with their union-find parents and
  // their colours. Every cell reads 0 before the first UpdateColors. A floor has at most 100 x 100
  // regions, as two of them never touch, not even at a corner.
  struct Run {
    int x, y0, y1, parent;
  };
  std::vector<Run> runs_;
  std::vector<std::uint16_t> runColors_;
  std::vector<int> rowStarts_;
  std::shared_ptr<PathfindingLayerChannel> channel_;
};
