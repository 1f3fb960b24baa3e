#pragma once

// The rectangle of 4 x 4 buildable tiles the tavern stands on. It decides which buildable tiles a
// storey has, shows them as markers while the player builds, makes each storey's placement grid on
// them, and marks the parts of upper storeys without floor as not walkable. The ground floor has the
// whole rectangle; an upper storey has the union of every row's and every column's span between the
// outermost supporting segments of the storey below (every kind supports but ShortWallShortPillar).
//
// The area's position P centres the rectangle; ground tiles stand 0.02 above it, tiles of storey
// L >= 1 at 4L + 0.02. The wall editor drives it.

#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"

class MasterGridController;
class PathfindingMaster;

class BuildableAreaController : public engine::Component {
 public:
  static constexpr float TileSize = 4.0f;
  static constexpr float LevelHeight = 4.0f;

  // WallEditorController::Size: X by Y buildable tiles.
  using AreaSize = glm::ivec2;
  // The segment objects of the storey below; none for the ground floor.
  using SegmentsBelow = std::optional<std::span<engine::Object* const>>;

  // Set in the scene; a plain marker and PropGridTileController::Template() when not given.
  engine::Prefab tileTemplate;
  engine::Prefab propGridTileTemplate;
  // The rotation new placement-grid blocks take.
  engine::Quat propGridTileRotation = engine::Quaternion::Identity();
  engine::Handle<MasterGridController> masterGridController;

  BuildableAreaController();

  void BuildTileMap(SegmentsBelow segments, AreaSize size, int level);
  std::vector<engine::Vec3> GetTilesToMake(SegmentsBelow segments, AreaSize size, int level) const;
  void MakeTile(const engine::Vec3& centre);
  void DestroyAll();
  // Rebuilds the storey's grid on the markers made last: ground tiles always have floor, upper ones
  // where a built floor tile of the storey stands. Then shows the viewed storey's grid, unless told not
  // to (the wall editor's start, after which the hub shows grids only in its edit modes).
  void MakePropGrid(int level, std::span<const int> propsInUse, std::span<engine::Object* const> pillars,
                    std::span<engine::Object* const> floorTiles, bool showViewedGrid = true);
  // The same on the tiles centred there, without markers (storeys that are not viewed).
  void MakePropGridOnTiles(int level, std::span<const engine::Vec3> tileCentres,
                           std::span<const int> propsInUse, std::span<engine::Object* const> pillars,
                           std::span<engine::Object* const> floorTiles, bool showViewedGrid = true);
  // For storeys 1 to TechTreeModel::MaxLevel, every 4 x 4 cell from one ring outside the outermost
  // tile centres inwards without a covered floor record is made not walkable.
  void HandleFloatingColliders(PathfindingMaster& pathfindingMaster, float minX, float maxX, float minZ,
                               float maxZ) const;
  void ShowAllTiles();
  void HideAllTiles();
  const std::vector<engine::Handle<engine::Object>>& CreatedTiles() const { return createdTiles_; }

 private:
  std::vector<engine::Handle<engine::Object>> createdTiles_;
};
