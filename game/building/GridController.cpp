/*
 * Holds the placement grid of one floor as parallel lists indexed by slot, and answers from them
 * what stands where, what may be placed or turned, and which seat places reach which tables.
 * Initialize flattens blocks of tiles into slots, derives coordinates, positions and a lookup
 * table, marks the tiles near pillars, then fills in occupancy and materials, each step reading
 * what the earlier ones wrote. Occupancy is rebuilt as a whole by UpdateIds, for the level given
 * to SetData and the current grid mode, so it must run again after prop states or the mode change.
 * Some queries change the shared mode or a saved state for a trial and put it back before they
 * return.
 */
#include "game/building/GridController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/mat4x4.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/PropController.h"
#include "game/building/PropGridTileController.h"
#include "game/building/SittingProp.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/core/VisualSettings.h"

namespace {

using engine::Vec3;

// Marks a slot that has no tile object and no block to derive a position from. BuildIndex leaves
// such slots out of the bounding box and the lookup table.
constexpr int kNoCoordinate = std::numeric_limits<int>::min();
constexpr float kPillarDistance = 1.5f;
constexpr float kFloorTileReach = 2.1f;
// Kinds of prop remembered per pass over the props; a tavern has few.
constexpr std::size_t kKindsKept = 64;

bool Contains(std::span<const int> list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Height is ignored and the result is squared, so limits must be squared too: a reach of 0.1 units
// is compared as 0.01.
float GroundSqrDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// A local offset (x, z) of the prop's own frame turned by a saved rotation; false for a rotation
// that is not a quarter turn.
bool Turn(int rotation, float x, float z, float& wx, float& wz) {
  // A rotation of 90 takes the front (0, 1) to (1, 0), so +z turns towards +x. Only these four
  // values are known: 360 or -90 ends in the default case with a zero offset.
  switch (rotation) {
    case 0:
      wx = x, wz = z;
      return true;
    case 90:
      wx = z, wz = -x;
      return true;
    case 180:
      wx = -x, wz = -z;
      return true;
    case 270:
      wx = -z, wz = x;
      return true;
    default:
      wx = 0.0f, wz = 0.0f;
      return false;
  }
}

// Needs a living TemporaryModel, as does SetGridMode: neither checks for one.
TemporaryModel::GridModeEnum CurrentGridMode() {
  return TemporaryModel::I()->GridMode;
}

void SetGridMode(TemporaryModel::GridModeEnum mode) {
  TemporaryModel::I()->GridMode = mode;
}

}  // namespace

// Room for a full floor is taken once. Initialize never fills more than MaxNumberOfTiles slots, so
// later floors are loaded without the slot lists growing.
GridController::GridController() {
  const auto n = static_cast<std::size_t>(MaxNumberOfTiles);
  tilesInUse.reserve(n);
  tileRenderers.reserve(n);
  blocks_.reserve(n / PropGridTileController::TilesPerBlock);
  tileBlock_.reserve(n);
  tileInBlock_.reserve(n);
  tilesInUsePositions.reserve(n);
  tileIdsList.reserve(n);
  tilesX.reserve(n);
  tilesY.reserve(n);
  tilesVisibility.reserve(n);
  tileMaterials.reserve(n);
  tilesCloseToPillars.reserve(n);
  closeToPillarFlags.reserve(n);
  index_.reserve(n);
  scratchCandidates_.reserve(n);
  scratchListed_.reserve(n);
}

// ---- Tiles ---------------------------------------------------------------------------------------

void GridController::Initialize(std::span<PropGridTileController* const> propGrids,
                                std::span<engine::Object* const> generatedPillars,
                                const std::vector<bool>& isVisiblePropGrids) {
  tilesInUse.clear();
  tileRenderers.clear();
  blocks_.clear();
  tileBlock_.clear();
  tileInBlock_.clear();
  tilesVisibility.clear();
  tilesInUseCounter = 0;
  tilesVisibilityCounter = 0;
  tileObjectsMade_ = false;
  bool full = false;
  // Slots follow the order of the blocks, and the tiles of one block take neighbouring slots.
  // MakeTileObjects and LoadTiles depend on this when they walk from a block's first slot to its
  // last.
  for (std::size_t i = 0; i < propGrids.size() && !full; ++i) {
    PropGridTileController* block = propGrids[i];
    if (!block) continue;
    // A block without an entry in the visibility list counts as hidden, and UpdateIds then marks
    // its tiles as not available.
    const bool visible = i < isVisiblePropGrids.size() ? isVisiblePropGrids[i] : false;
    // A block whose tile objects are not made yet stands for its 16 tiles; they are made when shown.
    const bool made = block->TilesMade() || !block->SmallTiles().empty();
    const auto& tiles = block->SmallTiles();
    const auto& renderers = block->smallTileRenderers;
    const bool knowsRenderers = renderers.size() == tiles.size();
    const std::size_t count =
        made ? tiles.size() : static_cast<std::size_t>(PropGridTileController::TilesPerBlock);
    const auto blockIndex = static_cast<std::uint16_t>(blocks_.size());
    // The index was read before this append, so it names the entry added here. A block without
    // tiles adds neither an entry nor a slot, which leaves the index free for the next block.
    if (count > 0) blocks_.emplace_back(block);
    if (!made) {
      // Placeholders for the 16 tiles, as many as there is room for.
      const std::size_t room = static_cast<std::size_t>(MaxNumberOfTiles - tilesInUseCounter);
      // With 10 slots left, a block of 16 gets 10 placeholders, the error is logged and no further
      // block is read.
      const std::size_t taken = std::min(count, room);
      const std::size_t at = tilesInUse.size();
      // The new entries are empty handles. An empty slot whose block has not made its tiles is how
      // LoadTiles and MakeTileObjects recognise a placeholder.
      tilesInUse.resize(at + taken);
      tileRenderers.resize(at + taken);
      tileBlock_.resize(at + taken, blockIndex);
      for (std::size_t t = 0; t < taken; ++t)
        tileInBlock_.push_back(static_cast<std::uint8_t>(t));
      tilesVisibility.resize(at + taken, visible);
      tilesInUseCounter += static_cast<int>(taken);
      tilesVisibilityCounter += static_cast<int>(taken);
      if (taken < count) {
        engine::Log::Error(engine::Format(
            "Floor {0} has more than {1} placement tiles; the rest are left out", level_, MaxNumberOfTiles));
        full = true;
      }
      continue;
    }
    for (std::size_t t = 0; t < count; ++t) {
      if (tilesInUseCounter >= MaxNumberOfTiles) {
        engine::Log::Error(engine::Format(
            "Floor {0} has more than {1} placement tiles; the rest are left out", level_, MaxNumberOfTiles));
        full = true;
        break;
      }
      const auto& tile = tiles[t];
      tilesInUse.push_back(tile);
      // The block's own renderer list is used only when it matches the tiles one to one; otherwise
      // each tile is asked for its component.
      if (knowsRenderers && tile)
        tileRenderers.push_back(renderers[t]);
      else
        tileRenderers.emplace_back(tile ? tile->GetComponent<engine::MeshRenderer>() : nullptr);
      tileBlock_.push_back(blockIndex);
      tileInBlock_.push_back(static_cast<std::uint8_t>(t));
      tilesVisibility.push_back(visible);
      ++tilesInUseCounter;
      ++tilesVisibilityCounter;
    }
  }
  // The order matters. LoadTiles sizes the id and material lists and sets the counters the
  // following loops run to, the pillar search needs the positions and the index, and UpdateColors
  // reads both the ids and the pillar flags.
  LoadTiles();
  FindTilesCloseToPillars(generatedPillars);
  UpdateIds(false);
  UpdateColors({}, nullptr, false, {});
  HideAll();
}

// Turns placeholders into real tile objects when something first needs them, and does nothing more
// until Initialize or DestroyAllTiles resets the flag. Coordinates, positions and ids stay
// untouched, because LoadTiles already worked them out from the block.
void GridController::MakeTileObjects() {
  if (tileObjectsMade_) return;
  tileObjectsMade_ = true;
  for (std::size_t s = 0; s < tilesInUse.size(); ++s) {
    if (tilesInUse[s]) continue;
    PropGridTileController* block = BlockOf(s);
    if (!block || block->TilesMade()) continue;
    block->MakeTiles();
    // Every slot of the block at once, each taking the material it has had so far.
    for (std::size_t t = s; t < tilesInUse.size() && BlockOf(t) == block; ++t) {
      const std::size_t k = tileInBlock_[t];
      if (k >= block->SmallTiles().size()) continue;
      tilesInUse[t] = block->SmallTiles()[k];
      tileRenderers[t] = block->smallTileRenderers[k];
      // While the slot had no renderer, its material was only recorded; this hands the recorded
      // one to the new renderer.
      if (t < tileMaterials.size()) SetTileMaterial(t, tileMaterials[t]);
    }
  }
}

// Const for the caller, yet the first call may create the tile objects of the whole floor. The
// slot must be within range, and the result is null for a slot that stays without an object.
engine::Object* GridController::TileObject(int slot) const {
  const_cast<GridController*>(this)->MakeTileObjects();
  return tilesInUse[static_cast<std::size_t>(slot)].get();
}

// Gives each slot its whole-number coordinates and world position and resets its id to 0.
// Placeholders are computed from their block, and existing tiles are read from their own
// transforms. It ends with BuildIndex, so the lookup always matches the coordinates just written.
void GridController::LoadTiles() {
  // Every tile gets its values in place: the lists are sized once, within the room kept for them.
  const std::size_t n = tilesInUse.size();
  tilesX.resize(n);
  tilesY.resize(n);
  tilesInUsePositions.resize(n);
  tileIdsList.assign(n, 0);
  tileMaterials.assign(n, GridMaterial::GridEmptyMaterial);
  tileIdsListCounter = tilesXCounter = tilesYCounter = tilesInUsePositionsCounter = static_cast<int>(n);
  // The remembered pillar result belongs to the former tiles; keeping it would let
  // FindTilesCloseToPillars return early with flags for other slots.
  pillarsFound_ = false;
  // The coordinates of a block's four columns and four rows, and its tiles' world positions, worked
  // out once for its 16 tiles.
  int columns[4] = {};
  int rows[4] = {};
  Vec3 placed[PropGridTileController::TilesPerBlock];
  for (std::size_t s = 0; s < n;) {
    const PropGridTileController* block = BlockOf(s);
    if (!tilesInUse[s] && block && !block->TilesMade()) {
      const Vec3 blockLocal = block->transform().localPosition();
      const glm::mat4 blockToWorld = block->transform().localToWorldMatrix();
      for (int i = 0; i < 4; ++i) {
        // Tile k of the block lies in column k % 4 and row k / 4.
        const Vec3 inArea = PropGridTileController::TileOffset(i) + blockLocal;
        const Vec3 inAreaRow = PropGridTileController::TileOffset(4 * i) + blockLocal;
        // Coordinates name the tile's lower edge, not its centre: a centre at 2.5 gives round(2.5
        // - 0.5) = 2. Tiles 0 to 3 supply the columns, and tiles 0, 4, 8 and 12 the rows.
        columns[i] = engine::Mathf::RoundToInt(inArea.x - 0.5f);
        rows[i] = engine::Mathf::RoundToInt(inAreaRow.z - 0.5f);
      }
      for (int k = 0; k < PropGridTileController::TilesPerBlock; ++k)
        placed[k] = Vec3(blockToWorld * glm::vec4(PropGridTileController::TileOffset(k), 1.0f));
      // Where each tile object of the block will stand once made.
      const std::uint16_t owner = tileBlock_[s];
      // This loop moves s itself and stops at the next block or at a slot that has an object. It
      // takes at least one slot, since the current one has just met the same conditions, so the
      // outer loop cannot stall.
      for (; s < n && s < tileBlock_.size() && tileBlock_[s] == owner && !tilesInUse[s]; ++s) {
        const int k = tileInBlock_[s] % PropGridTileController::TilesPerBlock;
        tilesX[s] = columns[k % 4];
        tilesY[s] = rows[k / 4];
        tilesInUsePositions[s] = placed[k];
      }
      continue;
    }
    int x = kNoCoordinate;
    int y = kNoCoordinate;
    Vec3 position(0.0f);
    if (const engine::Object* tile = tilesInUse[s].get()) {
      Vec3 inArea = tile->transform().localPosition();
      // Only the two local positions are added; the parent's rotation and scale do not enter the
      // coordinates, while the world position below includes them.
      if (const engine::Object* parent = tile->parent()) inArea += parent->transform().localPosition();
      x = engine::Mathf::RoundToInt(inArea.x - 0.5f);
      y = engine::Mathf::RoundToInt(inArea.z - 0.5f);
      position = tile->transform().position();
    }
    tilesX[s] = x;
    tilesY[s] = y;
    tilesInUsePositions[s] = position;
    ++s;
  }
  BuildIndex();
}

// Builds the table from coordinates to slots, laid out row by row over the bounding box. With a
// minimum of (2, 3) and a width of 10, the tile (5, 4) is found in cell (4 - 3) x 10 + (5 - 2) =
// 13. It also decides which shortcuts the position queries and the pillar search may take.
void GridController::BuildIndex() {
  // Kept in locals while the tiles are read: the lists' stores could otherwise change them.
  int minX = std::numeric_limits<int>::max(), minY = minX;
  int maxX = std::numeric_limits<int>::min(), maxY = maxX;
  int first = -1;
  // The bounding box and, in the same pass, whether every tile lies on the first one's lattice.
  bool onLattice = true;
  Vec3 origin(0.0f);
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int tx = tilesX[s];
    const int ty = tilesY[s];
    if (tx == kNoCoordinate) {
      onLattice = false;
      continue;
    }
    if (first < 0) {
      first = i;
      origin = tilesInUsePositions[s];
    } else if (onLattice) {
      const auto f = static_cast<std::size_t>(first);
      // On the lattice, one step in coordinates is one world unit. If the first tile has column 2
      // and x = 10.5, column 5 must lie at 13.5, give or take 0.001. A single tile off its point,
      // or one without coordinates, switches the shortcut off for the whole floor.
      const float ex = origin.x + static_cast<float>(tx - tilesX[f]);
      const float ez = origin.z + static_cast<float>(ty - tilesY[f]);
      if (std::abs(tilesInUsePositions[s].x - ex) > 1e-3f || std::abs(tilesInUsePositions[s].z - ez) > 1e-3f)
        onLattice = false;
    }
    minX = std::min(minX, tx);
    maxX = std::max(maxX, tx);
    minY = std::min(minY, ty);
    maxY = std::max(maxY, ty);
  }
  minX_ = minX;
  maxX_ = maxX;
  minY_ = minY;
  maxY_ = maxY;
  index_.clear();
  indexValid_ = false;
  positionsOnLattice_ = false;
  uniqueCoordinates_ = true;
  firstSlot_ = first;
  // Without tiles the box is left with its maximum below its minimum. ForEachFootprintTile
  // recognises this and walks nothing, and IsStateValid refuses every footprint that has a size.
  if (first < 0) {
    minX_ = minY_ = 0;
    maxX_ = maxY_ = -1;
    return;
  }
  // Worked out in 64 bits, because coordinates far apart could overflow an int. If the box has
  // more cells than MaxNumberOfTiles, no table is made and GetIndexWithCoordinates searches the
  // slots one by one.
  const std::int64_t width = std::int64_t{maxX_} - minX_ + 1;
  const std::int64_t height = std::int64_t{maxY_} - minY_ + 1;
  if (width * height <= MaxNumberOfTiles) {
    index_.assign(static_cast<std::size_t>(width * height), -1);
    for (int i = 0; i < tileIdsListCounter; ++i) {
      const auto s = static_cast<std::size_t>(i);
      if (tilesX[s] == kNoCoordinate) continue;
      int& cell = index_[static_cast<std::size_t>((tilesY[s] - minY_) * width + (tilesX[s] - minX_))];
      // With duplicate coordinates the lowest slot wins, the same answer the one-by-one search
      // gives. The flag then keeps the pillar search off the lattice route, which would miss the
      // other slots of that cell.
      if (cell < 0)
        cell = i;
      else
        uniqueCoordinates_ = false;
    }
    indexValid_ = true;
  }
  positionsOnLattice_ = onLattice;
}

// Marks the tiles near tall pillars twice: as a flag per slot for quick tests and as a list in
// rising slot order. Null pillars and those tagged "ShortPillar" do not count. The lattice route
// only narrows the candidates; StructureModel::AreClose decides in both routes.
void GridController::FindTilesCloseToPillars(std::span<engine::Object* const> generatedPillars) {
  // The pillars' positions once, not once per tile.
  scratchPillars_.clear();
  for (const engine::Object* pillar : generatedPillars) {
    if (pillar && !pillar->CompareTag("ShortPillar"))
      scratchPillars_.push_back(pillar->transform().position());
  }
  // The same tall pillars over the same tiles give the same answer; the start asks twice.
  if (pillarsFound_ && scratchPillars_ == foundPillars_) return;
  foundPillars_ = scratchPillars_;
  pillarsFound_ = true;
  tilesCloseToPillars.clear();
  closeToPillarFlags.assign(static_cast<std::size_t>(tileIdsListCounter), false);
  tilesCloseToPillarsCounter = 0;
  if (indexValid_ && positionsOnLattice_ && uniqueCoordinates_ && tileIdsListCounter > 0) {
    // On a lattice each pillar can only reach the few tiles around it; the list stays in slot order.
    const std::size_t f = static_cast<std::size_t>(firstSlot_);
    const Vec3 origin = tilesInUsePositions[f];
    for (const Vec3& pillar : scratchPillars_) {
      // An infinite or undefined position has no place on the lattice and would spoil the loop
      // bounds below.
      if (!std::isfinite(pillar.x) || !std::isfinite(pillar.z)) continue;
      // The pillar is expressed in grid coordinates. With the first tile in column 2 at x = 10.5,
      // a pillar at x = 12 gives 3.5; the reach of 2 then covers columns 1 to 6, cut to the
      // bounding box. A pillar far outside leaves the start above the end and the loops empty.
      const float cx = pillar.x - origin.x + static_cast<float>(tilesX[f]);
      const float cy = pillar.z - origin.z + static_cast<float>(tilesY[f]);
      // Rounding moves a tile off its lattice point by far less than the half cell kept beyond reach.
      const float reach = kPillarDistance + 0.5f;
      const float x0 = std::max(std::floor(cx - reach), static_cast<float>(minX_));
      const float x1 = std::min(std::ceil(cx + reach), static_cast<float>(maxX_));
      const float y0 = std::max(std::floor(cy - reach), static_cast<float>(minY_));
      const float y1 = std::min(std::ceil(cy + reach), static_cast<float>(maxY_));
      for (float x = x0; x <= x1; x += 1.0f) {
        for (float y = y0; y <= y1; y += 1.0f) {
          const int slot = GetIndexWithCoordinates(static_cast<int>(x), static_cast<int>(y));
          if (slot >= 0 && StructureModel::AreClose(tilesInUsePositions[static_cast<std::size_t>(slot)],
                                                    pillar, kPillarDistance))
            closeToPillarFlags[static_cast<std::size_t>(slot)] = true;
        }
      }
    }
    // Flags are set pillar by pillar, and one tile may be reached by several. Reading them
    // afterwards lists each tile once and in slot order.
    for (int i = 0; i < tileIdsListCounter; ++i) {
      if (!closeToPillarFlags[static_cast<std::size_t>(i)]) continue;
      tilesCloseToPillars.push_back(i);
      ++tilesCloseToPillarsCounter;
    }
    return;
  }
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const Vec3& centre = tilesInUsePositions[static_cast<std::size_t>(i)];
    for (const Vec3& pillar : scratchPillars_) {
      if (StructureModel::AreClose(centre, pillar, kPillarDistance)) {
        tilesCloseToPillars.push_back(i);
        closeToPillarFlags[static_cast<std::size_t>(i)] = true;
        ++tilesCloseToPillarsCounter;
        break;
      }
    }
  }
}

// Calls f with the slot of each tile that exists under a footprint whose lowest corner is (x, y);
// gaps in the floor are passed over. A footprint from x = -3 with width 5 ends at column 1, so on
// a grid starting at 0 only columns 0 and 1 are walked. A width or height of zero or less calls
// nothing. The sums use 64 bits so that extreme saved values cannot overflow.
template <class F>
void GridController::ForEachFootprintTile(int x, int y, int width, int height, F&& f) const {
  if (maxX_ < minX_) return;
  // Only the part of the footprint that can hold tiles is walked, so a footprint from a damaged save
  // costs no more than the grid itself.
  const std::int64_t x0 = std::max<std::int64_t>(x, minX_);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + width - 1, maxX_);
  const std::int64_t y0 = std::max<std::int64_t>(y, minY_);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + height - 1, maxY_);
  for (std::int64_t i = x0; i <= x1; ++i) {
    for (std::int64_t j = y0; j <= y1; ++j) {
      const int slot = GetIndexWithCoordinates(static_cast<int>(i), static_cast<int>(j));
      if (slot >= 0) f(slot);
    }
  }
}

// Rebuilds what each tile holds: 0 for empty, a prop's id, -1 for a tile claimed more than once,
// or one of the two special TavernModel ids. The layers build on each other: removable objects
// first, then hidden tiles over them, then props. A prop standing on a removable object or a
// hidden tile therefore yields -1, apart from the upper end of stairs. Materials are not touched,
// so UpdateColors has to follow where the change should be seen.
void GridController::UpdateIds(bool shouldSkipFakeProp) {
  std::fill(tileIdsList.begin(), tileIdsList.end(), 0);
  if (tileIdsListCounter == 0) return;
  const TavernModel* tavern = TavernModel::I();
  if (tavern) {
    for (const PropState& removable : tavern->RemovableObjects) {
      if (removable.Level != level_) continue;
      ForEachFootprintTile(
          removable.X, removable.Y, removable.WorldWidth(), removable.WorldHeight(),
          [&](int slot) { tileIdsList[static_cast<std::size_t>(slot)] = TavernModel::RemovableObjectId; });
    }
  }
  // Comes after the removable objects so that a hidden tile stays unavailable even where one of
  // them lies.
  for (int i = 0; i < tileIdsListCounter; ++i) {
    if (!tilesVisibility[static_cast<std::size_t>(i)])
      tileIdsList[static_cast<std::size_t>(i)] = TavernModel::NotAvailableForGroundId;
  }
  if (!tavern) return;

  const VisualSettings& catalogue = *VisualSettings::I();
  // Carpets and all other props are seen in separate passes: in the Carpets mode only carpets take
  // tiles, otherwise only the rest do. A carpet under a table is therefore no conflict.
  const bool carpets = CurrentGridMode() == TemporaryModel::GridModeEnum::Carpets;
  // Whether the grid leaves a kind of prop out, asked of the catalogue once per kind in this pass.
  scratchKinds_.clear();
  auto leftOut = [&](int prefabId) {
    for (const auto& [known, out] : scratchKinds_) {
      if (known == prefabId) return out;
    }
    const VisualSettings::PropInfo* info = catalogue.FindPropInfo(prefabId);
    // High props that belong at pillars or walls never take tiles in either mode, so ArePropsValid
    // cannot notice them; RotateObjectIfPossible tests high props separately. A kind unknown to
    // the catalogue is judged by the carpet rule alone.
    const bool out = (info && info->IsHighProp && (info->IsPlacedNearPillars || info->IsPlacedNearWalls)) ||
                     carpets != catalogue.IsCarpet(prefabId);
    // When the memory is full, further kinds are still answered correctly, only asked of the
    // catalogue again each time.
    if (scratchKinds_.size() < kKindsKept) scratchKinds_.emplace_back(prefabId, out);
    return out;
  };
  for (const PropState& state : tavern->PropStates) {
    if (shouldSkipFakeProp && state.Id == TavernModel::FakePropId) continue;
    // Stairs also stand on the floor above theirs.
    const bool onItsFloor = level_ == state.Level;
    // A prop of level 2 is looked at by the grids of levels 2 and 3, and the next test keeps it on
    // level 3 only if it is stairs. The sum uses 64 bits so that a damaged level cannot overflow.
    if (!onItsFloor && std::int64_t{level_} != std::int64_t{state.Level} + 1) continue;
    const bool isStairs = UtilExtensionMethods::IsStairs(state.PropType);
    if (!onItsFloor && !isStairs) continue;
    if (leftOut(state.PrefabId)) continue;
    const bool isTopOfStairs = isStairs && level_ != state.Level;
    ForEachFootprintTile(state.X, state.Y, state.WorldWidth(), state.WorldHeight(), [&](int slot) {
      int& id = tileIdsList[static_cast<std::size_t>(slot)];
      // Where stairs come up through a hidden tile, the tile stays unavailable instead of turning
      // into a conflict.
      if (isTopOfStairs && id == TavernModel::NotAvailableForGroundId) return;
      // The first prop on an empty tile writes its id, and a further one turns it into -1, which
      // no later prop can undo: props 7 and 9 on one tile leave 0, then 7, then -1.
      id = id == 0 ? state.Id : -1;
    });
  }
}

// Collects the props of this level whose kind must stand near a pillar. The ids are returned
// sorted because the callers use a binary search on them. Stairs rising from the level below are
// not included, since only props saved on this level are compared.
void GridController::GatherPillarBoundIds(std::vector<int>& ids) const {
  ids.clear();
  const TavernModel* tavern = TavernModel::I();
  if (!tavern) return;
  const VisualSettings& catalogue = *VisualSettings::I();
  scratchPrefabs_.clear();
  for (const auto* list : {&catalogue.SittingPropInfos, &catalogue.TablePropInfos,
                           &catalogue.DecorationPropInfos, &catalogue.LightPropInfos}) {
    for (const auto& info : *list) {
      if (info.IsPlacedNearPillars) scratchPrefabs_.push_back(info.PrefabId);
    }
  }
  if (scratchPrefabs_.empty()) return;
  for (const PropState& state : tavern->PropStates) {
    if (state.Level == level_ && Contains(scratchPrefabs_, state.PrefabId)) ids.push_back(state.Id);
  }
  // Asked of every tile that holds a prop.
  std::sort(ids.begin(), ids.end());
}

// Chooses one material per tile from the ids of the last UpdateIds. The first matching case wins,
// so the order is a ranking: a prop listed in idsInUse is shown as in use even if it stands too
// far from a pillar, and the arrow comes only after both. Props that match no case get the free
// material.
void GridController::UpdateColors(std::span<const int> idsInUse, const PropController* propBeingMoved,
                                  bool shouldHaveArrows, std::span<const int> secondaryMovementData) {
  // The pillar-bound props are gathered when the first tile holding a prop asks.
  bool gathered = false;
  auto isPillarBound = [&](int id) {
    if (!gathered) {
      GatherPillarBoundIds(scratchIds_);
      gathered = true;
    }
    return std::binary_search(scratchIds_.begin(), scratchIds_.end(), id);
  };
  const int movedId = propBeingMoved ? propBeingMoved->Id : 0;
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int id = tileIdsList[s];
    GridMaterial material = GridMaterial::GridFreeMaterial;
    if (id == 0) {
      material = GridMaterial::GridEmptyMaterial;
    } else if (id == TavernModel::NotAvailableForGroundId) {
      material = GridMaterial::GridInvisibleMaterial;
    } else if (id == -1) {
      material = GridMaterial::GridTakenMaterial;
    } else if (id == TavernModel::RemovableObjectId || Contains(idsInUse, id)) {
      material = GridMaterial::GridInUseMaterial;
    } else if (isPillarBound(id) && !closeToPillarFlags[s]) {
      material = GridMaterial::GridFreeHalfMaterial;
    } else if (propBeingMoved && id == movedId && shouldHaveArrows) {
      material = GridMaterial::GridFreeArrowMaterial;
      // The arrow is turned on the tile object itself, so placeholders must be made first. Slots
      // keep their numbers, so the loop can go on. The other cases leave the tile's rotation as it
      // is.
      MakeTileObjects();
      if (engine::Object* tile = tilesInUse[s].get()) {
        tile->transform().set_eulerAngles(Vec3(90.0f, propBeingMoved->transform().eulerAngles().y, 0.0f));
      }
    } else if (Contains(secondaryMovementData, id)) {
      material = GridMaterial::GridSelectedMaterial;
    }
    SetTileMaterial(s, material);
  }
}

// The material is recorded even when the slot has no renderer yet, and MakeTileObjects applies it
// later. The comparison avoids assigning the same shared material again.
void GridController::SetTileMaterial(std::size_t slot, GridMaterial material) {
  tileMaterials[slot] = material;
  if (engine::MeshRenderer* renderer = tileRenderers[slot].get()) {
    const auto& shared = BuildingMaterials::Grid(material);
    if (renderer->sharedMaterial() != shared) renderer->set_sharedMaterial(shared);
  }
}

// The argument is not used: UpdateIds reads the mode from TemporaryModel, so the new mode must be
// set there before this is called.
void GridController::OnGridModeUpdated(bool /*isCarpets*/) {
  UpdateIds(true);
  UpdateColors({}, nullptr, false, {});
}

void GridController::ShowAll(std::span<const int> idsInUse) {
  // Has to come first, because placeholders have no object that could be switched on.
  MakeTileObjects();
  for (auto& tile : tilesInUse) {
    if (tile) tile->SetActive(true);
  }
  UpdateColors(idsInUse, nullptr, false, {});
}

void GridController::HideAll() {
  // Placeholders have nothing to hide, so a floor that is never shown does not create its tile
  // objects here.
  for (auto& tile : tilesInUse) {
    if (tile) tile->SetActive(false);
  }
}

void GridController::DestroyAllTiles() {
  for (std::size_t s = 0; s < tilesInUse.size(); ++s) {
    // The block goes with its tiles, so rebuilt floors leave no empty blocks behind.
    if (PropGridTileController* owner = BlockOf(s)) {
      // All slots of a block lead to the same owner; the check keeps the destruction to one
      // request per block. The block list is still needed here and is cleared only after this
      // loop.
      if (!owner->object().destroyRequested()) runtime().Destroy(owner->object());
      continue;
    }
    engine::Object* object = tilesInUse[s].get();
    if (!object) continue;
    engine::Object* block = object->parent();
    if (block && block->GetComponent<PropGridTileController>()) {
      if (!block->destroyRequested()) runtime().Destroy(*block);
    } else {
      runtime().Destroy(*object);
    }
  }
  tilesInUse.clear();
  tileRenderers.clear();
  blocks_.clear();
  tileBlock_.clear();
  tileInBlock_.clear();
  tileObjectsMade_ = false;
  tilesInUsePositions.clear();
  tileIdsList.clear();
  tilesX.clear();
  tilesY.clear();
  tilesVisibility.clear();
  tileMaterials.clear();
  tilesCloseToPillars.clear();
  closeToPillarFlags.clear();
  pillarsFound_ = false;
  tilesInUseCounter = tilesInUsePositionsCounter = tileIdsListCounter = tilesXCounter = tilesYCounter = 0;
  tilesVisibilityCounter = tilesCloseToPillarsCounter = 0;
  // With the counters at 0 this leaves an empty box and no table, so lookups find nothing instead
  // of returning slots that are gone. The seat matching is dropped as well, since it described the
  // former floor.
  BuildIndex();
  ResetCache();
}

// Must be called whenever seats, tables or walls change without their ids changing: the cache key
// holds only ids, so a table that was moved would otherwise keep its old matching.
void GridController::ResetCache() {
  hasCached = false;
}

// Only stores the level. Set it before Initialize, or run UpdateIds afterwards, because the ids
// are filtered by it.
void GridController::SetData(int level) {
  level_ = level;
}

// A view into the model's own list: it copies nothing and becomes invalid when that list grows or
// is replaced.
std::span<const PropState> GridController::PropStateList() const {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? std::span<const PropState>(tavern->PropStates) : std::span<const PropState>();
}

// ---- Queries -------------------------------------------------------------------------------------

GridController::TilePosition GridController::TileCoordinates(int slot) const {
  const auto s = static_cast<std::size_t>(slot);
  return TilePosition(tilesX[s], tilesY[s]);
}

// Returns -1 where no tile lies. Both routes give the lowest slot for duplicate coordinates, so
// callers need not know which one was taken.
int GridController::GetIndexWithCoordinates(int x, int y) const {
  if (indexValid_) {
    if (x < minX_ || x > maxX_ || y < minY_ || y > maxY_) return -1;
    const std::int64_t width = std::int64_t{maxX_} - minX_ + 1;
    return index_[static_cast<std::size_t>((std::int64_t{y} - minY_) * width + (std::int64_t{x} - minX_))];
  }
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const auto s = static_cast<std::size_t>(i);
    if (tilesX[s] == x && tilesY[s] == y) return i;
  }
  return -1;
}

// A missing tile gives the zero vector, which is also a possible tile position. Where the
// difference matters, ask GetIndexWithCoordinates first.
Vec3 GridController::GetWorldPosition(int x, int y) const {
  const int slot = GetIndexWithCoordinates(x, y);
  return slot >= 0 ? tilesInUsePositions[static_cast<std::size_t>(slot)] : Vec3(0.0f);
}

// Despite its name, id is a slot and not a prop's id. Values outside the list answer false.
bool GridController::IsTileCloseToPillar(int id) const {
  return id >= 0 && id < static_cast<int>(closeToPillarFlags.size()) &&
         closeToPillarFlags[static_cast<std::size_t>(id)];
}

// Colours only empty tiles, so markers for props and conflicts stay visible. The id is unchanged,
// and the next UpdateColors replaces the material again.
void GridController::UpdateSpecificTileMaterial(int x, int y, GridMaterial mat) {
  const int slot = GetIndexWithCoordinates(x, y);
  if (slot < 0) return;
  const auto s = static_cast<std::size_t>(slot);
  if (tileIdsList[s] == 0) SetTileMaterial(s, mat);
}

// Finds the nearest tile centre less than 1 unit away on the ground, or -1. With equal distances
// the lower slot wins, because only a strictly smaller distance replaces the best.
int GridController::GetTileIndexFromMousePos(const Vec3& mouseWorldPos) const {
  int best = -1;
  float bestDistance = 1.0f;
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const float d = GroundSqrDistance(tilesInUsePositions[static_cast<std::size_t>(i)], mouseWorldPos);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// The answer -1 has two meanings: no tile near the pointer, or a tile claimed by more than one
// prop. An empty tile gives 0.
int GridController::GetPropIdFromMousePos(const Vec3& mouseWorldPos) const {
  const int slot = GetTileIndexFromMousePos(mouseWorldPos);
  return slot >= 0 ? tileIdsList[static_cast<std::size_t>(slot)] : -1;
}

std::optional<GridController::TilePosition> GridController::GetTilePosFromMousePos(
    const Vec3& mouseWorldPos) const {
  const int slot = GetTileIndexFromMousePos(mouseWorldPos);
  if (slot < 0) return std::nullopt;
  return TileCoordinates(slot);
}

// Unlike the pointer query, this accepts only a tile whose centre is within 0.1 units on the
// ground. On a lattice with column 2 at x = 10.5, an x of 13.52 rounds to 3 steps and so to column
// 5; the remaining 0.02 is within reach. An x of 13.7 rounds to the same column but is refused.
int GridController::GetTileIndexAtWorldPosition(const Vec3& worldPos) const {
  constexpr float kSqrReach = 0.01f;
  if (positionsOnLattice_ && indexValid_ && tileIdsListCounter > 0) {
    // Slot 0 lies on the lattice too; the nearest lattice point is the only candidate.
    const Vec3& origin = tilesInUsePositions[0];
    const float fx = worldPos.x - origin.x;
    const float fz = worldPos.z - origin.z;
    // Also refuses undefined values, for which both comparisons fail, and keeps the rounded steps
    // within the range of an int.
    if (!(std::abs(fx) < 1e6f && std::abs(fz) < 1e6f)) return -1;
    const int slot = GetIndexWithCoordinates(tilesX[0] + engine::Mathf::RoundToInt(fx),
                                             tilesY[0] + engine::Mathf::RoundToInt(fz));
    if (slot >= 0 &&
        GroundSqrDistance(tilesInUsePositions[static_cast<std::size_t>(slot)], worldPos) < kSqrReach)
      return slot;
    return -1;
  }
  for (int i = 0; i < tileIdsListCounter; ++i) {
    if (GroundSqrDistance(tilesInUsePositions[static_cast<std::size_t>(i)], worldPos) < kSqrReach) return i;
  }
  return -1;
}

// A looser test than GetTileIndexAtWorldPosition: the x and z distances together may be up to 1
// unit, heights are ignored, and hidden tiles count as existing.
bool GridController::DoesGridTileExist(const Vec3& worldPos) const {
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const Vec3& c = tilesInUsePositions[static_cast<std::size_t>(i)];
    if (StructureModel::GetManhattanDistance(c.x, 0.0f, c.z, worldPos.x, 0.0f, worldPos.z) <= 1.0f)
      return true;
  }
  return false;
}

// Checks that a tile exists under the whole footprint, not that the tiles are free or visible. A
// footprint without size is valid.
bool GridController::IsStateValid(const PropState& state) const {
  const int width = state.WorldWidth();
  const int height = state.WorldHeight();
  if (width <= 0 || height <= 0) return true;
  // Testing against the bounding box first bounds the loops below by the size of the grid, so a
  // huge saved footprint is refused at once and the int sums in the loops cannot overflow.
  if (state.X < minX_ || std::int64_t{state.X} + width - 1 > maxX_ || state.Y < minY_ ||
      std::int64_t{state.Y} + height - 1 > maxY_)
    return false;
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      if (GetIndexWithCoordinates(state.X + i, state.Y + j) < 0) return false;
    }
  }
  return true;
}

// Judges the ids as the last UpdateIds left them. A single tile with -1 makes the floor invalid,
// and so does a pillar-bound prop with even one tile away from the pillars.
bool GridController::ArePropsValid() const {
  GatherPillarBoundIds(scratchIds_);
  const std::span<const int> pillarBound(scratchIds_);
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int id = tileIdsList[s];
    if (id == -1) return false;
    if (!closeToPillarFlags[s] && std::binary_search(pillarBound.begin(), pillarBound.end(), id))
      return false;
  }
  return true;
}

// Tests each tile of a footprint that starts at the given tile centre. When rotated, width runs
// along z: a width of 2 and a height of 1 cover the start and the tile one unit further in z.
// Tiles holding idToIgnore count as free, so a prop does not block itself, while a missing tile or
// any other id refuses the place.
bool GridController::IsPossibleToPlaceProp(int width, int height, const Vec3& startTilePosition,
                                           bool isRotated, std::optional<int> idToIgnore,
                                           bool shouldLookNextToPillars) const {
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      const Vec3 offset = isRotated ? Vec3(static_cast<float>(j), 0.0f, static_cast<float>(i))
                                    : Vec3(static_cast<float>(i), 0.0f, static_cast<float>(j));
      const int slot = GetTileIndexAtWorldPosition(startTilePosition + offset);
      if (slot < 0) return false;
      const int id = tileIdsList[static_cast<std::size_t>(slot)];
      if (idToIgnore && id == *idToIgnore) continue;
      if (id != 0) return false;
      if (shouldLookNextToPillars && !IsTileCloseToPillar(slot)) return false;
    }
  }
  return true;
}

// Looks for a place where the prop fits after a further quarter turn. The saved state itself is
// changed during the trials so that UpdateIds and the overlap tests see the prop as turned;
// afterwards it is always put back. Nothing is applied: the caller receives only the tile in x and
// y, which are left alone when no place is found.
bool GridController::RotateObjectIfPossible(int propId, int desiredWidth, int desiredHeight, int& x, int& y,
                                            const PlacementGeometry& tavernController,
                                            bool rotateByAnyMeans) {
  TavernModel* tavern = TavernModel::I();
  if (!tavern) return false;
  PropState* state = tavern->GetPropState(propId);
  if (!state) return false;
  const PropState backup = *state;
  // The turn wraps at a full circle: 270 becomes 0, a value Turn knows.
  state->Rotation = (state->Rotation + 90) % 360;

  auto& candidates = scratchCandidates_;
  candidates.clear();
  scratchListed_.assign(static_cast<std::size_t>(tileIdsListCounter), false);
  auto list = [&](int slot) {
    if (slot < 0 || scratchListed_[static_cast<std::size_t>(slot)]) return;
    scratchListed_[static_cast<std::size_t>(slot)] = true;
    candidates.push_back(slot);
  };
  // The prop's own tiles and their four direct neighbours are tried first, so a turned prop stays
  // near where it stood. This reads the present ids, which must still show the prop; the
  // candidates are gathered in full before the trials rewrite them.
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const auto s = static_cast<std::size_t>(i);
    if (tileIdsList[s] != propId) continue;
    list(i);
    list(GetIndexWithCoordinates(tilesX[s], tilesY[s] - 1));
    list(GetIndexWithCoordinates(tilesX[s], tilesY[s] + 1));
    list(GetIndexWithCoordinates(tilesX[s] - 1, tilesY[s]));
    list(GetIndexWithCoordinates(tilesX[s] + 1, tilesY[s]));
  }

  auto wins = [&](int slot) {
    const auto s = static_cast<std::size_t>(slot);
    state->X = tilesX[s];
    state->Y = tilesY[s];
    // The tile test comes first because it is the cheapest. Only a place that passes it costs a
    // full UpdateIds and the tests against walls and high props, which need the trial position in
    // the saved state.
    if (!IsPossibleToPlaceProp(desiredWidth, desiredHeight, tilesInUsePositions[s], true, propId, false))
      return false;
    UpdateIds(true);
    return ArePropsValid() && !tavernController.IsPropOverlappingWithAnyWall(propId) &&
           !tavernController.IsPropOverlappingWithAnyHighProps(propId);
  };
  int winner = -1;
  for (int slot : candidates) {
    if (wins(slot)) {
      winner = slot;
      break;
    }
  }
  // The last resort walks all slots of the floor in slot order, so the prop may end up far from
  // its old place.
  if (winner < 0 && rotateByAnyMeans) {
    for (int slot = 0; slot < tileIdsListCounter; ++slot) {
      if (wins(slot)) {
        winner = slot;
        break;
      }
    }
  }
  if (winner >= 0) {
    x = tilesX[static_cast<std::size_t>(winner)];
    y = tilesY[static_cast<std::size_t>(winner)];
  }
  // Only these three values were changed. The ids are rebuilt afterwards, since they may still
  // show the last trial.
  state->X = backup.X;
  state->Y = backup.Y;
  state->Rotation = backup.Rotation;
  UpdateIds(true);
  return winner >= 0;
}

// Asks whether the area around a floor tile is free on this level. UpdateIds shows either carpets
// or the other props, so the test runs once in each mode. The caller's grid mode is restored on
// every way out, and the ids are rebuilt for it without the fake prop.
bool GridController::CanDeleteFloorTile(const Vec3& floorTilePosition) {
  const TemporaryModel::GridModeEnum remembered = CurrentGridMode();
  auto restore = [&] {
    SetGridMode(remembered);
    UpdateIds(true);
  };
  auto isNear = [&](std::size_t s) {
    return StructureModel::AreClose(tilesInUsePositions[s], floorTilePosition, kFloorTileReach);
  };
  SetGridMode(TemporaryModel::GridModeEnum::Normal);
  UpdateIds(true);
  const TavernModel* tavern = TavernModel::I();
  const VisualSettings& catalogue = *VisualSettings::I();
  for (int i = 0; i < tileIdsListCounter; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int id = tileIdsList[s];
    if (!tilesVisibility[s] || id == 0 || !isNear(s)) continue;
    const PropState* occupant = tavern ? tavern->GetPropState(id) : nullptr;
    // Stairs that start one level below also take tiles here, but do not keep this floor tile from
    // being deleted. Any other occupant does.
    const bool stairsFromBelow = occupant && catalogue.IsStairs(occupant->PrefabId) &&
                                 std::int64_t{occupant->Level} == std::int64_t{level_} - 1;
    if (!stairsFromBelow) {
      restore();
      return false;
    }
  }
  SetGridMode(TemporaryModel::GridModeEnum::Carpets);
  UpdateIds(true);
  bool answer = true;
  for (int i = 0; i < tileIdsListCounter && answer; ++i) {
    const auto s = static_cast<std::size_t>(i);
    if (tilesVisibility[s] && tileIdsList[s] != 0 && isNear(s)) answer = false;
  }
  restore();
  return answer;
}

// ---- Seats and tables ----------------------------------------------------------------------------

GridController::PlaceFrame GridController::PlaceOf(const SittingProp& seat, const PropState& state,
                                                   int place) const {
  // Finds where one place of a seat lies in the world and in which directions a table may stand.
  // Position and rotation come from the saved state, not from the object's transform; only the
  // marker's local offset is taken from the object.
  PlaceFrame frame;
  // The state names the lowest tile by its centre, so half a unit back gives the footprint's
  // corner. A tile centred at (4.5, 6.5) and a footprint of 2 x 1 give the corner (4, 6) and the
  // centre (5, 6.5). A missing marker leaves the place at that centre.
  const Vec3 corner = GetWorldPosition(state.X, state.Y) - Vec3(0.5f, 0.0f, 0.5f);
  const Vec3 centre = corner + Vec3(static_cast<float>(state.WorldWidth()) / 2.0f, 0.0f,
                                    static_cast<float>(state.WorldHeight()) / 2.0f);
  float lx = 0.0f;
  float lz = 0.0f;
  const auto& markers = seat.IndividualSeats();
  if (place >= 0 && place < static_cast<int>(markers.size()) && markers[static_cast<std::size_t>(place)]) {
    const Vec3 local = markers[static_cast<std::size_t>(place)]->transform().localPosition();
    lx = local.x;
    lz = local.z;
  }
  float wx = 0.0f;
  float wz = 0.0f;
  frame.usable = Turn(state.Rotation, lx, lz, wx, wz);
  frame.origin = centre + Vec3(wx, 0.0f, wz);
  // Tells whether the place lies on the line between two tiles. With width 2 and offset 0 the sum
  // is 2, even, so it does; an offset of 0.5 gives 3, odd, and the place is over the middle of a
  // tile.
  frame.straddles = (state.Width + engine::Mathf::RoundToInt(2.0f * lx)) % 2 == 0;
  if (!frame.usable) return frame;

  // The prop's sides (front +z, back -z, left -x, right +x of its own frame) turned into the world.
  struct Side {
    bool allowed;
    float x, z;
    int code;
  };
  const Side sides[] = {{seat.CanSitFront(), 0.0f, 1.0f, 0},
                        {seat.CanSitBack(), 0.0f, -1.0f, 1},
                        {seat.CanSitLeft(), -1.0f, 0.0f, 2},
                        {seat.CanSitRight(), 1.0f, 0.0f, 3}};
  constexpr Direction kWorldOrder[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  // The world directions are walked in a fixed order whatever the rotation, so it is this order
  // that settles which table is found first. At a rotation of 90 the prop's front is met at the
  // second direction, +x. The side's code is kept next to it so that FillTableData can name the
  // side in the prop's own frame.
  for (const Direction d : kWorldOrder) {
    for (const Side& side : sides) {
      float sx = 0.0f;
      float sz = 0.0f;
      Turn(state.Rotation, side.x, side.z, sx, sz);
      if (engine::Mathf::RoundToInt(sx) == d.dx && engine::Mathf::RoundToInt(sz) == d.dz) {
        if (side.allowed) {
          frame.directions[frame.directionCount] = d;
          frame.sides[frame.directionCount] = side.code;
          ++frame.directionCount;
        }
        break;
      }
    }
  }
  return frame;
}

// Returns the id on the tile one unit from p, which may also be 0 or -1. The smallest int means
// there is no single answer: a tile is missing or the two tiles differ.
int GridController::ProbeTable(const Vec3& p, Direction d, bool straddles) const {
  const Vec3 step(static_cast<float>(d.dx), 0.0f, static_cast<float>(d.dz));
  if (!straddles) {
    const int slot = GetTileIndexAtWorldPosition(p + step);
    return slot >= 0 ? tileIdsList[static_cast<std::size_t>(slot)] : std::numeric_limits<int>::min();
  }
  // The pair lies one unit away, half a unit to either side across the probe direction.
  const Vec3 across = d.dx == 0 ? Vec3(0.5f, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, 0.5f);
  // For p = (5, 6.5) looking towards +z, the tiles centred at (4.5, 7.5) and (5.5, 7.5) are read.
  // Both must hold the same id, so a table that covers only half of the place's front does not
  // count.
  const int a = GetTileIndexAtWorldPosition(p + step - across);
  const int b = GetTileIndexAtWorldPosition(p + step + across);
  if (a < 0 || b < 0) return std::numeric_limits<int>::min();
  const int idA = tileIdsList[static_cast<std::size_t>(a)];
  const int idB = tileIdsList[static_cast<std::size_t>(b)];
  return idA == idB ? idA : std::numeric_limits<int>::min();
}

// Probes the tables around each place of a seat and reports in one of two ways. With
// checkMultipleTables the callback runs for each direction that finds a table, so the same table
// may come twice and places without one are not reported. Otherwise it runs once per place, with
// the first table or with nothing. The ids must be current and must include the tables.
void GridController::GridIterator(const SittingProp& seat, std::span<const int> tables,
                                  const PostLoopCallback& postLoopCallback, const PropState* propState,
                                  bool checkMultipleTables) const {
  if (!propState) {
    const TavernModel* tavern = TavernModel::I();
    propState = tavern ? tavern->GetPropState(seat.Id) : nullptr;
    if (!propState) return;
  }
  const int places = static_cast<int>(seat.IndividualSeats().size());
  for (int k = 0; k < places; ++k) {
    std::optional<int> foundTable;
    const PlaceFrame frame = PlaceOf(seat, *propState, k);
    for (int i = 0; i < frame.directionCount; ++i) {
      if (foundTable && !checkMultipleTables) break;
      const int occupant = ProbeTable(frame.origin, frame.directions[i], frame.straddles);
      if (occupant == std::numeric_limits<int>::min() || !Contains(tables, occupant)) continue;
      foundTable = occupant;
      if (postLoopCallback && checkMultipleTables) postLoopCallback(k, foundTable);
    }
    if (postLoopCallback && !checkMultipleTables) postLoopCallback(k, foundTable);
  }
}

// Returns one list per place, in the order of the seat's markers, with the tables it can reach in
// probing order. A table is left out when boundsToWallTest answers true for the box between place
// and table; without such a test walls are not considered. A seat without a saved state gets empty
// lists.
std::vector<std::vector<int>> GridController::WouldSeatHaveTableAccess(
    const SittingProp& seat, std::span<const int> tables, const BoundsTest& boundsToWallTest) const {
  const TavernModel* tavern = TavernModel::I();
  const PropState* state = tavern ? tavern->GetPropState(seat.Id) : nullptr;
  std::vector<std::vector<int>> access(seat.IndividualSeats().size());
  if (!state) return access;
  const int seatLevel = state->Level;
  GridIterator(
      seat, tables,
      [&](int k, std::optional<int> found) {
        if (!found) return;
        const PropState* table = tavern->GetPropState(*found);
        const auto& marker = seat.IndividualSeats()[static_cast<std::size_t>(k)];
        if (!table || !marker) return;
        const Vec3 placePosition = marker->transform().position();
        const Vec3 tablePosition = GetWorldPosition(table->X, table->Y);
        const engine::Bounds box =
            PlacementGeometry::CreateCustomBounds(placePosition, tablePosition, seatLevel);
        if (boundsToWallTest && boundsToWallTest(box)) return;
        access[static_cast<std::size_t>(k)].push_back(*found);
      },
      state, true);
  return access;
}

// Order counts as well as content, because the matching depends on it. A null seat is compared as
// the smallest int, the same value the cache stores for it.
bool GridController::SameCacheKey(std::span<const int> tableIds, std::span<SittingProp* const> seats) const {
  if (!std::equal(tableIds.begin(), tableIds.end(), cachedTableIds_.begin(), cachedTableIds_.end()))
    return false;
  if (seats.size() != cachedSeatIds_.size()) return false;
  for (std::size_t i = 0; i < seats.size(); ++i) {
    if ((seats[i] ? seats[i]->Id : std::numeric_limits<int>::min()) != cachedSeatIds_[i]) return false;
  }
  return true;
}

// Shares the capacity of the tables among the places of the seats and remembers the result. Places
// with only one table left are settled first, so that a place with a choice does not take their
// only chair; the remaining places then take the first table with room. Among equals, the order of
// the seats decides.
SeatTableMatching GridController::CalculateAvailableSeatsAndTables(std::span<const int> tableIds,
                                                                   std::span<SittingProp* const> seats,
                                                                   const BoundsTest& boundsToWallTest) {
  if (hasCached && SameCacheKey(tableIds, seats)) return {availableSeatsCached, capacitiesCached};

  const TemporaryModel::GridModeEnum remembered = CurrentGridMode();
  // Tables appear in the ids only outside the Carpets mode, so other modes are switched for the
  // search. In the Normal mode the ids are used as they stand and must be current.
  const bool switched = remembered != TemporaryModel::GridModeEnum::Normal;
  if (switched) {
    SetGridMode(TemporaryModel::GridModeEnum::Normal);
    UpdateIds(true);
  }

  auto& available = availableSeatsCached;
  auto& capacities = capacitiesCached;
  available.clear();
  capacities.clear();
  std::vector<PropMovementController::SeatAccessibilityData> records;
  records.reserve(300);
  for (SittingProp* seat : seats) {
    if (!seat) continue;
    auto access = WouldSeatHaveTableAccess(*seat, tableIds, boundsToWallTest);
    for (std::size_t j = 0; j < access.size(); ++j) {
      records.push_back({engine::Handle<SittingProp>(seat), static_cast<int>(j), std::move(access[j])});
    }
  }

  const VisualSettings& catalogue = *VisualSettings::I();
  const TavernModel* tavern = TavernModel::I();
  for (int id : tableIds) {
    const PropState* table = tavern ? tavern->GetPropState(id) : nullptr;
    const VisualSettings::PropInfo* info = table ? catalogue.FindPropInfo(table->PrefabId) : nullptr;
    // Capacities run parallel to tableIds, so an entry is added even for a table without a saved
    // state or a known kind, with room for nobody.
    capacities.push_back(info ? info->NumberOfPeople : 0);
  }
  auto positionOf = [&](int tableId) -> int {
    auto it = std::find(tableIds.begin(), tableIds.end(), tableId);
    return it == tableIds.end() ? -1 : static_cast<int>(it - tableIds.begin());
  };

  // The entry of each record in `available`, or -1.
  std::vector<int> entryOf(records.size(), -1);
  // Adds an entry for a place or changes the table of the one it has, so no place is entered
  // twice. The table -1 stands for no table.
  auto enter = [&](std::size_t record, int tableId) {
    if (entryOf[record] >= 0) {
      available[static_cast<std::size_t>(entryOf[record])].TableId = tableId;
      return;
    }
    entryOf[record] = static_cast<int>(available.size());
    available.push_back({records[record], tableId});
  };

  if (!records.empty()) {
    bool again = true;
    // Say table A has one chair, one place reaches only A and another reaches A and B. The first
    // round gives A to the first place, pruning removes A from the second, and the next round
    // gives it B. The loop ends because options only shrink and each round uses up the single
    // ones.
    while (again) {
      // Settling: seats with no or a single option first, in seat order.
      for (std::size_t r = 0; r < records.size(); ++r) {
        auto& options = records[r].TablesClose;
        if (options.empty()) {
          // A settled place has an empty list too. Without this check a later round would
          // overwrite its table with -1.
          if (entryOf[r] < 0) enter(r, -1);
        } else if (options.size() == 1) {
          const int t = options.front();
          const int i = positionOf(t);
          if (i < 0 || capacities[static_cast<std::size_t>(i)] < 1) {
            enter(r, -1);
          } else {
            --capacities[static_cast<std::size_t>(i)];
            enter(r, t);
          }
          options.clear();
        }
      }
      // Pruning: full tables are no option any more.
      for (auto& record : records) {
        std::erase_if(record.TablesClose, [&](int t) {
          const int i = positionOf(t);
          return i >= 0 && capacities[static_cast<std::size_t>(i)] == 0;
        });
      }
      again = std::any_of(records.begin(), records.end(),
                          [](const auto& r) { return r.TablesClose.size() == 1; });
    }
    // Sharing: seats with a real choice take the first of their tables with room, in seat order.
    for (std::size_t r = 0; r < records.size(); ++r) {
      const auto& options = records[r].TablesClose;
      if (options.size() < 2) continue;
      int chosen = -1;
      // Options keep the probing order, so the direction order of PlaceOf decides between tables
      // that both have room.
      for (int t : options) {
        const int i = positionOf(t);
        if (i >= 0 && capacities[static_cast<std::size_t>(i)] > 0) {
          --capacities[static_cast<std::size_t>(i)];
          chosen = t;
          break;
        }
      }
      enter(r, chosen);
    }
    // The entries keep the records as they end.
    for (std::size_t r = 0; r < records.size(); ++r) {
      // The entry copied its record before the options were cleared or pruned further, so the copy
      // is brought up to date here.
      if (entryOf[r] >= 0)
        available[static_cast<std::size_t>(entryOf[r])].Seat.TablesClose = records[r].TablesClose;
    }
  }

  // The key is stored with the result even when nothing matched, so the same question is not
  // worked out twice. It stays valid until ResetCache.
  cachedTableIds_.assign(tableIds.begin(), tableIds.end());
  cachedSeatIds_.clear();
  for (const SittingProp* seat : seats)
    cachedSeatIds_.push_back(seat ? seat->Id : std::numeric_limits<int>::min());
  hasCached = true;

  // Puts back the caller's mode and rebuilds the ids for it, since they still describe the Normal
  // mode.
  if (switched) {
    SetGridMode(remembered);
    UpdateIds(true);
  }
  return {availableSeatsCached, capacitiesCached};
}

// Notes on which side of the seat the table in tableData lies, by probing the directions in the
// same order as the matching. The sides belong to the seat's own frame and so do not depend on its
// rotation. Exactly one flag is set for the first direction that finds the table; if the state,
// the place or the table is not found, tableData stays unchanged.
void GridController::FillTableData(TablePositionData& tableData, const SittingProp& seat) const {
  const TavernModel* tavern = TavernModel::I();
  const PropState* state = tavern ? tavern->GetPropState(tableData.SeatId) : nullptr;
  if (!state) return;
  const int place = tableData.IndividualSeatId;
  if (place < 0 || place >= static_cast<int>(seat.IndividualSeats().size())) return;
  const PlaceFrame frame = PlaceOf(seat, *state, place);
  for (int i = 0; i < frame.directionCount; ++i) {
    if (ProbeTable(frame.origin, frame.directions[i], frame.straddles) != tableData.TableId) continue;
    const int side = frame.sides[i];
    tableData.IsFront = side == 0;
    tableData.IsBack = side == 1;
    tableData.IsLeft = side == 2;
    tableData.IsRight = side == 3;
    return;
  }
}
