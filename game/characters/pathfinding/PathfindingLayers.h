#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/math/Vector.h"

// A cell of a floor grid: x is the row along world z, y the column along world x.
struct PathfindingCell {
  int x = 0;
  int y = 0;
  bool operator==(const PathfindingCell&) const = default;
};

// The geometry every floor grid shares, and the cell layout of the layers. Cells are stored with a
// blocked border one cell wide around the 200 x 200 grid, so that a search needs no bounds tests.
struct PathfindingGeometry {
  static constexpr int GridWidth = 200;
  static constexpr int GridHeight = 200;
  static constexpr float TileSize = 0.2f;
  static constexpr int Stride = GridWidth + 2;
  static constexpr int PaddedCells = Stride * (GridHeight + 2);
  static constexpr int Cells = GridWidth * GridHeight;

  // Bits of a layer cell.
  static constexpr std::uint8_t kBlocked = 1;
  static constexpr std::uint8_t kHigherCost = 2;

  static constexpr int Index(int x, int y) { return (x + 1) * Stride + (y + 1); }
  static constexpr int Index(PathfindingCell c) { return Index(c.x, c.y); }
  static constexpr PathfindingCell CellOf(int index) { return {index / Stride - 1, index % Stride - 1}; }
  static constexpr int Clamp(int v) { return v < 0 ? 0 : (v > GridWidth - 1 ? GridWidth - 1 : v); }
  // floor(offset / TileSize) clamped to 0..199; anything not finite gives 0.
  static int ClampedCellOf(float offset);
};

// The layers of one floor, padded as above: blocked and higher-cost bits per cell.
using PathfindingCells = std::array<std::uint8_t, PathfindingGeometry::PaddedCells>;

// Where a floor grid lies: its origin (the core's position when first enabled) and the floor height.
struct PathfindingFrame {
  engine::Vec3 rootPosition{0.0f, 0.0f, 0.0f};
  float height = 0.0f;

  int GetClampedRow(float z) const { return PathfindingGeometry::ClampedCellOf(z - rootPosition.z); }
  int GetClampedColumn(float x) const { return PathfindingGeometry::ClampedCellOf(x - rootPosition.x); }
  // The cell under a point; its height is ignored.
  PathfindingCell FindClosestNodeIndex(const engine::Vec3& p) const {
    return {GetClampedRow(p.z), GetClampedColumn(p.x)};
  }
  // The centre of a cell, on the floor.
  engine::Vec3 NodeIndexToWorldPosition(int x, int y) const {
    constexpr float t = PathfindingGeometry::TileSize;
    return {rootPosition.x + (static_cast<float>(y) * t + t * 0.5f), height,
            rootPosition.z + (static_cast<float>(x) * t + t * 0.5f)};
  }
};

// The walkable cell nearest to c: c itself, else the first walkable cell on square rings of radius 1 to
// 199 around it (row offsets from -r up, and within a row column offsets from -r up, clamped onto the
// grid), else cell (0, 0).
PathfindingCell FindClosestWalkableCell(const PathfindingCells& cells, PathfindingCell c);

// One published state of a floor's layers. Never changed once published.
struct PathfindingLayerSnapshot {
  PathfindingFrame frame;
  PathfindingCells cells;
};

// Hands a floor's layers from the main thread, which rebuilds them, to the searches on the workers.
// Each rebuild publishes a new immutable snapshot and then bumps the version; a search checks the
// version (one atomic load) before each expansion and takes the new snapshot only when it changed, so
// searches never wait on each other or on the rebuild, and each expansion sees one whole state.
class PathfindingLayerChannel {
 public:
  std::uint64_t Version() const { return version_.load(std::memory_order_acquire); }
  // At least as new as any Version() read before it.
  std::shared_ptr<const PathfindingLayerSnapshot> Load() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
  }
  // Main thread.
  void Publish(std::shared_ptr<const PathfindingLayerSnapshot> snapshot) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_.swap(snapshot);
    }
    version_.fetch_add(1, std::memory_order_release);
    // The previous snapshot goes here, outside the lock, unless a search still holds it.
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const PathfindingLayerSnapshot> current_;
  std::atomic<std::uint64_t> version_{0};
};
