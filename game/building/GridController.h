#pragma once

// The placement grid of one floor: 1x1 tiles, 16 per 4x4 buildable tile, each with its integer
// coordinates, the world position of its centre, whether its buildable tile has floor, and its
// occupant id (0 free, a prop's id, -1 for two or more claimants, TavernModel::RemovableObjectId
// under a removable object, TavernModel::NotAvailableForGroundId where there is no floor). Tile
// (X, Y) covers the unit square from (X, Y) to (X + 1, Y + 1) of the building area's plane; a prop at
// X, Y covers X .. X + WorldWidth - 1 by Y .. Y + WorldHeight - 1.
//
// Which props the grid holds follows TemporaryModel::GridMode: furniture in Normal, carpets only in
// Carpets; props placed high on walls or pillars never. Stairs also claim the tiles with floor of the
// floor above them.
//
// The grid also runs the seat-to-table matching of its floor (through the master grid).
//
// Data from a save that does not fit (overlaps, props off the grid, a floor that was never built) is
// only marked: overlaps read -1, tiles that do not exist are skipped, and nothing is ever removed from
// the saved props. The per-tile arrays are allocated once with room for MaxNumberOfTiles and reused;
// lookups by coordinates and by position go through a coordinate index built with the tiles and give
// the same first slot a scan in slot order gives. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "engine/render/MeshRenderer.h"
#include "game/building/BuildingMaterials.h"
#include "game/building/PropMovementController.h"
#include "game/core/TavernData.h"

class PlacementGeometry;
class PropController;
class PropGridTileController;
class SittingProp;

// One individual seat of a seat-to-table matching and the table given to it, or -1.
struct SeatTableEntry {
  PropMovementController::SeatAccessibilityData Seat;
  int TableId = -1;
};

// The result of a seat-to-table matching, as the floor keeps it.
struct SeatTableMatching {
  // One entry per individual seat that was settled, in the order they were settled. A seat whose
  // options were all pruned away while no other seat had a single option left has no entry.
  const std::vector<SeatTableEntry>& availableSeats;
  // Parallel to the table ids passed in: the places of each table still free.
  const std::vector<int>& capacities;
};

class GridController final : public engine::Component {
 public:
  static constexpr int MaxNumberOfTiles = 2304;

  using TilePosition = glm::ivec2;
  using BoundsTest = std::function<bool(const engine::Bounds&)>;
  // (index of an individual seat, foundTable: the table found or none).
  using PostLoopCallback = std::function<void(int, std::optional<int>)>;

  GridController();

  // ---- Tiles -------------------------------------------------------------------------------------
  // Loads the floor from its blocks in the order given (16 tiles each, in the block's order), with
  // one has-floor flag per block and the pillars built on this floor; then ids, colours, all hidden.
  // Tiles beyond MaxNumberOfTiles are left out with a logged error.
  void Initialize(std::span<PropGridTileController* const> propGrids,
                  std::span<engine::Object* const> generatedPillars,
                  const std::vector<bool>& isVisiblePropGrids);
  // Recomputes coordinates and positions of the loaded tiles; all ids 0.
  void LoadTiles();
  // The tiles within 1.5 in x and z (1 in height) of a pillar not tagged "ShortPillar".
  void FindTilesCloseToPillars(std::span<engine::Object* const> generatedPillars);
  void UpdateIds(bool shouldSkipFakeProp);
  // Sets every tile's material (and its renderer's, when the tile has one); each list may be empty
  // and propBeingMoved none.
  void UpdateColors(std::span<const int> idsInUse, const PropController* propBeingMoved,
                    bool shouldHaveArrows, std::span<const int> secondaryMovementData);
  // Ids without the preview prop, then colours with nothing in use; the flag is not read.
  void OnGridModeUpdated(bool isCarpets);
  void ShowAll(std::span<const int> idsInUse);
  void HideAll();
  void DestroyAllTiles();
  void ResetCache();
  void SetData(int level);
  int level() const { return level_; }
  // TavernModel::PropStates; empty without a tavern.
  std::span<const PropState> PropStateList() const;

  // ---- Queries -----------------------------------------------------------------------------------
  // The slot of tile (x, y), or -1.
  int GetIndexWithCoordinates(int x, int y) const;
  // The centre of tile (x, y); the zero vector when there is none.
  engine::Vec3 GetWorldPosition(int x, int y) const;
  bool IsTileCloseToPillar(int id) const;
  // Tile (x, y) shows mat while it is free; nothing for a tile that does not exist.
  void UpdateSpecificTileMaterial(int x, int y, GridMaterial mat);
  // The tile nearest the pointer's ground point within a ground distance below 1 (the lower slot on
  // ties), or -1.
  int GetTileIndexFromMousePos(const engine::Vec3& mouseWorldPos) const;
  int GetPropIdFromMousePos(const engine::Vec3& mouseWorldPos) const;
  std::optional<TilePosition> GetTilePosFromMousePos(const engine::Vec3& mouseWorldPos) const;
  // The first slot whose centre lies closer than 0.1 on the ground plane, or -1.
  int GetTileIndexAtWorldPosition(const engine::Vec3& worldPos) const;
  // A tile centre within a ground Manhattan distance of 1 (inclusive).
  bool DoesGridTileExist(const engine::Vec3& worldPos) const;
  // Every tile of the state's rotated footprint exists.
  bool IsStateValid(const PropState& state) const;
  // No tile holds -1, and every pillar-bound prop of this floor stands on tiles next to pillars.
  bool ArePropsValid() const;
  bool IsPossibleToPlaceProp(int width, int height, const engine::Vec3& startTilePosition, bool isRotated,
                             std::optional<int> idToIgnore, bool shouldLookNextToPillars) const;
  // Whether the prop fits turned by 90 degrees in place (or, with rotateByAnyMeans, anywhere on the
  // floor), and at which origin tile. The saved state is left as it was.
  bool RotateObjectIfPossible(int propId, int desiredWidth, int desiredHeight, int& x, int& y,
                              const PlacementGeometry& tavernController, bool rotateByAnyMeans);
  // Nothing but the top of stairs from the floor below stands on the 16 tiles of the buildable floor
  // tile centred there.
  bool CanDeleteFloorTile(const engine::Vec3& floorTilePosition);

  // ---- Seats and tables --------------------------------------------------------------------------
  // Probes the tiles next to each individual seat for a table of `tables`: from the place (its marker's
  // offset turned by the seat's rotation) one unit along each side the seat may face a table, in the
  // world order +z, +x, -z, -x; a place on a tile edge needs both tiles across the direction to hold
  // the same table. With checkMultipleTables every hit is reported; without, each place reports once,
  // its first hit or none. Without propState the seat's saved state is used.
  void GridIterator(const SittingProp& seat, std::span<const int> tables,
                    const PostLoopCallback& postLoopCallback, const PropState* propState = nullptr,
                    bool checkMultipleTables = true) const;
  // Per individual seat, the tables it can use (a table touched from two sides twice), without those
  // behind a wall by boundsToWallTest.
  std::vector<std::vector<int>> WouldSeatHaveTableAccess(const SittingProp& seat, std::span<const int> tables,
                                                         const BoundsTest& boundsToWallTest) const;
  // The matching of the floor's seats and tables. Kept until ResetCache or a call with other lists;
  // what it refers to stays valid until then.
  SeatTableMatching CalculateAvailableSeatsAndTables(std::span<const int> tableIds,
                                                     std::span<SittingProp* const> seats,
                                                     const BoundsTest& boundsToWallTest);
  // Sets the side flags of the seat's place towards its table.
  void FillTableData(TablePositionData& tableData, const SittingProp& seat) const;

  // ---- The tiles as loaded (tests, renderer) -----------------------------------------------------
  int TileCount() const { return tileIdsListCounter; }
  int TileId(int slot) const { return tileIdsList[static_cast<std::size_t>(slot)]; }
  TilePosition TileCoordinates(int slot) const;
  const engine::Vec3& TilePositionAt(int slot) const {
    return tilesInUsePositions[static_cast<std::size_t>(slot)];
  }
  bool TileHasFloor(int slot) const { return tilesVisibility[static_cast<std::size_t>(slot)]; }
  GridMaterial TileMaterial(int slot) const { return tileMaterials[static_cast<std::size_t>(slot)]; }
  // Makes the tile objects of the grid first when they are not made yet.
  engine::Object* TileObject(int slot) const;
  std::span<const int> TilesCloseToPillars() const {
    return std::span<const int>(tilesCloseToPillars.data(),
                                static_cast<std::size_t>(tilesCloseToPillarsCounter));
  }
  bool HasCachedMatching() const { return hasCached; }

 private:
  struct Direction {
    int dx, dz;
  };

  void SetTileMaterial(std::size_t slot, GridMaterial material);
  // The tile objects are made when the grid is first shown or asked for them.
  void MakeTileObjects();
  void BuildIndex();
  // Calls f(slot) for every existing tile of the footprint, row by row as the game walks it.
  template <class F>
  void ForEachFootprintTile(int x, int y, int width, int height, F&& f) const;
  void GatherPillarBoundIds(std::vector<int>& ids) const;
  // The table a probe of place P in direction d finds: a single tile, or a straddling pair; -1 when none.
  int ProbeTable(const engine::Vec3& p, Direction d, bool straddles) const;
  struct PlaceFrame {
    engine::Vec3 origin{0.0f};
    bool straddles = false;
    bool usable = false;
    // Allowed world directions in the order +z, +x, -z, -x, with their seat-local side codes.
    Direction directions[4];
    int sides[4];
    int directionCount = 0;
  };
  PlaceFrame PlaceOf(const SittingProp& seat, const PropState& state, int place) const;
  bool SameCacheKey(std::span<const int> tableIds, std::span<SittingProp* const> seats) const;

  // Parallel per-tile arrays, one slot per tile.
  std::vector<engine::Handle<engine::Object>> tilesInUse;
  std::vector<engine::Handle<engine::MeshRenderer>> tileRenderers;
  // The blocks loaded, in their order; the block of each tile (its place in blocks_) and the tile's
  // place in the block.
  std::vector<engine::Handle<PropGridTileController>> blocks_;
  std::vector<std::uint16_t> tileBlock_;
  std::vector<std::uint8_t> tileInBlock_;
  PropGridTileController* BlockOf(std::size_t slot) const {
    return slot < tileBlock_.size() ? blocks_[tileBlock_[slot]].get() : nullptr;
  }
  bool tileObjectsMade_ = false;
  std::vector<engine::Vec3> tilesInUsePositions;
  std::vector<int> tileIdsList;
  std::vector<int> tilesX;
  std::vector<int> tilesY;
  std::vector<bool> tilesVisibility;
  std::vector<GridMaterial> tileMaterials;
  std::vector<int> tilesCloseToPillars;
  std::vector<bool> closeToPillarFlags;
  int tilesXCounter = 0;
  int tilesYCounter = 0;
  int tilesInUseCounter = 0;
  int tilesInUsePositionsCounter = 0;
  int tileIdsListCounter = 0;
  int tilesVisibilityCounter = 0;
  int tilesCloseToPillarsCounter = 0;
  int level_ = 0;

  // Coordinate index: the first slot of each (x, y) of the tiles' bounding box; -1 for none.
  std::vector<int> index_;
  int minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;
  bool indexValid_ = false;
  // Tile centres lie on one unit lattice with their coordinates, so a position names its tile.
  bool positionsOnLattice_ = false;
  // No two tiles share coordinates, so the index names every tile; and the first tile with any.
  bool uniqueCoordinates_ = false;
  int firstSlot_ = -1;

  // Seat-to-table matching cache and its key.
  std::vector<SeatTableEntry> availableSeatsCached;
  std::vector<int> capacitiesCached;
  std::vector<int> cachedTableIds_;
  std::vector<int> cachedSeatIds_;
  bool hasCached = false;

  // Scratch lists, reused.
  mutable std::vector<int> scratchIds_;
  mutable std::vector<int> scratchPrefabs_;
  std::vector<std::pair<int, bool>> scratchKinds_;
  std::vector<int> scratchCandidates_;
  std::vector<engine::Vec3> scratchPillars_;
  // The tall pillars the tiles next to pillars were last found for, while the tiles stay loaded.
  std::vector<engine::Vec3> foundPillars_;
  bool pillarsFound_ = false;
  std::vector<bool> scratchListed_;
};
