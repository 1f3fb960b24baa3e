#pragma once

// Hides the props of the storeys below the viewed one that the camera cannot see past the floor
// tiles in between, and answers the same question for a walking character. It keeps a grid of the
// full floor tiles of every storey, rebuilt whenever the building changes. A plain object of the
// scene's controller; the single instance while it lives.

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

class PropController;
class WallEditorController;

class DynamicOcclusion {
 public:
  // Cells of 1 unit: 100 x 100 per storey, storey after storey.
  static constexpr int IsTileLength = 500000;
  static constexpr int CellsPerRow = 100;
  static constexpr int CellsPerStorey = 40000;
  static constexpr int StoreyCount = 6;
  static constexpr float StoreyHeight = 4.0f;
  // The camera must move this far before the props are looked at again.
  static constexpr float MoveThreshold = 0.1f;

  static DynamicOcclusion* I;

  // Subscribes the rebuild to the current structure model's updates.
  explicit DynamicOcclusion(WallEditorController* wallEditorController);
  ~DynamicOcclusion();
  DynamicOcclusion(const DynamicOcclusion&) = delete;
  DynamicOcclusion& operator=(const DynamicOcclusion&) = delete;

  // The camera whose position decides what is seen; nothing is evaluated without one.
  engine::Handle<engine::Object> mainCamera;

  void FillIsTile();
  // Shows or hides every placed prop below the viewed floor; without `isForced` only when the camera
  // moved at least MoveThreshold since the previous call.
  void Update(std::span<PropController* const> instantiatedProps, bool isForced);
  // The point sees the camera past every floor above its own storey up to heightLimit.
  bool IsVisible(float x, float y, float z, float heightLimit) const;
  bool IsPersonVisibleFromFloorTiles(float x, float y, float z) const;
  bool IsPersonVisibleFromFloorTiles(const engine::Vec3& position) const {
    return IsPersonVisibleFromFloorTiles(position.x, position.y, position.z);
  }
  // Drops the rebuild's subscription; the scene calls it as it ends.
  void Unsubscribe() { structureUpdated_.Reset(); }

  // Whether the storey has a full floor tile whose centre is (x, z) in world units; false outside the
  // grid.
  bool HasFullTileAt(int storey, float x, float z) const;
  // How often the props were looked at since the start.
  int Evaluations() const { return evaluations_; }

  float cameraX = 0.0f, cameraY = 0.0f, cameraZ = 0.0f;
  engine::Vec3 lastFrameCameraPosition{0.0f};

 private:
  // The line from a height to the camera: the storeys whose floors it crosses up to the height limit.
  struct Sight {
    float y = 0.0f, inverseRise = 0.0f;
    int firstStorey = 0, endStorey = 0;
    bool crosses = false;
  };
  Sight SightFrom(float y, float heightLimit) const;
  bool SeesCamera(const Sight& sight, float x, float z) const;
  bool AnyCornerSeesCamera(const Sight& sight, float x0, float x1, float z0, float z1) const;
  // The cell of the tile grid at the storey and the whole-unit offsets from the area's minimum corner;
  // -1 outside the grid.
  static int CellIndex(int storey, long x, long z);
  bool IsTileAt(int storey, float offsetX, float offsetZ) const;
  bool IsPropVisible(const engine::Vec3& position, const PropState& state, float heightLimit);
  // The lines from a storey's floor and from just under its ceiling, worked out once per update.
  const Sight& CachedSight(int storey, int top, float heightLimit);
  void ReportWithoutState(int propId);

  std::unique_ptr<bool[]> isTile;
  // The cells of isTile that sight lines snap to (every fourth cell along x and z), packed so that
  // the lookups of one update stay in the first-level cache.
  static constexpr int TilesPerRow = (CellsPerRow + 3) / 4;
  std::unique_ptr<bool[]> tileCorners_;
  Sight sights_[StoreyCount][2];
  unsigned sightsValid_ = 0;
  WallEditorController* wallEditorController_;
  // The building area's minimum corner as of the last rebuild.
  float minX_ = 0.0f, minZ_ = 0.0f;
  engine::Subscription structureUpdated_;
  bool hasEvaluated_ = false;
  int evaluations_ = 0;
  // Props already reported as having no saved state, so that each is reported once.
  std::vector<int> reportedWithoutState_;
};
