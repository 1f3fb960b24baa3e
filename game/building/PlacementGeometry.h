#pragma once

// The geometric questions of placement that TavernController answers: the box a prop occupies,
// whether props overlap walls, floor tiles or each other, the obstacle boxes of a floor for path
// finding, and where and how a wall decoration, curtain or pillar decoration snaps to the nearest
// wall or pillar. TavernController owns one and forwards these operations under the same names.
//
// Coordinates: world units, y up; storey L lies at height 4L. Walls are the records of
// StructureModel (rotation 0: the wall runs along x, otherwise along z) and, for the pointer and the
// snapping, the wall editor's scene nodes (forward axis = the wall's normal, right axis = along it).

#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/core/TavernData.h"

class ITavernScene;

class PlacementGeometry {
 public:
  struct ClosestPillar {
    std::optional<engine::Vec3> point;  // where the pointer hit it
    engine::Object* pillar = nullptr;
  };
  struct ClosestWall {
    std::optional<engine::Vec3> point;  // the snap point
    engine::Object* wall = nullptr;
  };

  explicit PlacementGeometry(ITavernScene& scene);

  // Centred on the prop's world position (raised by 2.5 for stairs), (WorldWidth - 0.1, 5 for stairs
  // else 1, WorldHeight - 0.1): the 0.1 keeps neighbouring props from touching.
  engine::Bounds GetPropBounds(const PropState& state) const;
  // Centred between the points at the floor's height, at least 1.1 wide on x and z, 1 high.
  static engine::Bounds CreateCustomBounds(const engine::Vec3& pos1, const engine::Vec3& pos2, int level);
  // The box contains one of the wall's four sample points (-1.5, -0.5, 0.5, 1.5 along it), faces
  // included.
  static bool IsPropOverlappingWithSpecificWall(const engine::Bounds& box, const engine::Vec3& wallPosition,
                                                int wallRotation);
  // Against every wall record of every floor; false for an id without a saved state.
  bool IsPropOverlappingWithAnyWall(int propId) const;
  // Against the walls of the box's floor within 2 of its centre.
  static bool IsCustomBoundsOverlappingWithAnyWall(const engine::Bounds& box);
  // Any spawned prop of the viewed floor, or any stairs, covers the wall.
  bool IsAnyPropOverlappingWithSpecificWall(const engine::Vec3& wallPosition, int wallRotation) const;
  // Any spawned prop of the floor touches the 4 x 4 floor tile.
  bool IsAnyPropOverlappingWithSpecificTile(const engine::Vec3& floorTileCentre, int level) const;
  // A high prop overlaps another high prop of its floor (pillar decorations only when their centres
  // nearly coincide).
  bool IsPropOverlappingWithAnyHighProps(int propId) const;
  // The stairs of the floor, in list order, without the preview prop; empty for a negative floor.
  static std::vector<PropState> GetStairsAtLevel(int level);
  // The floor's obstacles for the path finder: customers (padding 0), props that stand on the floor
  // (stairs of any floor too; not carpets, wall or pillar props) with their padding, walls (padding 1).
  std::vector<PathfindingObstacle> GetAllBounds(int level) const;
  // The same for floors 0 to lastLevel at once, one list per floor, each prop looked at once.
  std::vector<std::vector<PathfindingObstacle>> GetAllBoundsUpTo(int lastLevel) const;

  ClosestPillar GetClosestPillar(const engine::Vec3& propPosition) const;
  // 0, 90, 180, 270, or -1 when no pillar side is free.
  int GetPropRotationTowardsPillar(const engine::Vec3& propPosition) const;
  std::optional<engine::Vec3> GetPropPositionTowardsPillar(const engine::Vec3& propPosition) const;
  ClosestWall GetClosestWallPosition(const engine::Vec3& propPosition, bool isCurtain) const;
  // 0, 90, 180, 270, or -1 without a wall to snap to.
  int GetPropRotationTowardsWall(const engine::Vec3& propPosition, bool isCurtain) const;
  std::optional<engine::Vec3> GetPropPositionTowardsWall(const engine::Vec3& propPosition,
                                                         bool isCurtain) const;

 private:
  // Appends the obstacles of floors firstLevel to lastLevel to floors[0 .. lastLevel - firstLevel].
  void CollectBounds(int firstLevel, int lastLevel,
                     std::vector<std::vector<PathfindingObstacle>>& floors) const;

  struct Snap {
    int rotation = -1;
    std::optional<engine::Vec3> position;
  };
  Snap SnapTowardsPillar(const engine::Vec3& propPosition) const;
  Snap SnapTowardsWall(const engine::Vec3& propPosition, bool isCurtain) const;
  bool IsFreeOfWalls(const engine::Vec3& point) const;

  ITavernScene* scene_;
};
