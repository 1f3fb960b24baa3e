/*
 * Works out which tiles a storey can have and turns them into markers, placement-grid blocks and
 * non-walkable cells. GetTilesToMake only computes centres; BuildTileMap replaces the markers with
 * one per centre. MakePropGrid reads the centres back from those markers, so it has to follow the
 * BuildTileMap call for the same storey, while MakePropGridOnTiles takes centres directly and does
 * the grid work for both. HandleFloatingColliders is independent of the markers and goes by the
 * floor records in StructureModel.
 */
#include "game/building/BuildableAreaController.h"

#include <algorithm>
#include <optional>

#include "engine/math/Mathf.h"
#include "game/building/MasterGridController.h"
#include "game/building/NearbyPoints.h"
#include "game/building/PropGridTileController.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/StructureModel.h"
#include "game/core/TechTreeModel.h"

namespace {

using engine::Vec3;

// Applied twice on the way to a grid block: a ground marker stands 0.02 above the area and its
// block another 0.02 above the marker, at 0.04.
constexpr float kRaise = 0.02f;

// The positions of the segments that carry a storey above: every kind but ShortWallShortPillar, with
// a record.
std::vector<Vec3> SupportingPositions(std::span<engine::Object* const> segments) {
  std::vector<Vec3> positions;
  StructureModel* structure = StructureModel::I();
  // Without the model no segment counts as supporting, so an upper storey gets no tiles.
  if (!structure) return positions;
  positions.reserve(segments.size());
  for (engine::Object* segment : segments) {
    if (!segment) continue;
    const Vec3 p = segment->transform().position();
    const WallData* record = structure->GetWallData(p);
    if (record && record->StructureType != TavernData::StructureType::ShortWallShortPillar)
      positions.push_back(p);
  }
  return positions;
}

bool SupportsAbove(std::span<const Vec3> supporting, float x, float z) {
  for (const Vec3& p : supporting) {
    // Height is left out of the comparison, because the segments belong to the storey below the
    // tiles being placed.
    if (StructureModel::AreCloseXZ(x, z, p, StructureModel::MatchDistance)) return true;
  }
  return false;
}

int TilesBetween(float from, float to) {
  // Rounding absorbs float error in the edges: from -6 to 2 is 8 / 4 = 2 tiles, and 7.9999 / 4
  // still gives 2 where truncation would give 1.
  return engine::Mathf::RoundToInt((to - from) / BuildableAreaController::TileSize);
}

}  // namespace

BuildableAreaController::BuildableAreaController() {
  tileTemplate = engine::Prefab{"BuildableTile", [](engine::Object&) {}};
  propGridTileTemplate = PropGridTileController::Template();
}

std::vector<Vec3> BuildableAreaController::GetTilesToMake(SegmentsBelow segments, AreaSize size,
                                                          int level) const {
  std::vector<Vec3> tiles;
  const Vec3 p = transform().position();
  const int sx = size.x;
  const int sy = size.y;
  // No segment list means the ground floor; an empty list is different and yields no tiles.
  if (!segments) {
    for (int i = 0; i < sx; ++i) {
      for (int j = 0; j < sy; ++j) {
        // The offsets centre the rectangle on the area: for 3 tiles they are -4, 0 and 4, for 2
        // tiles -2 and 2.
        tiles.push_back(p + Vec3(static_cast<float>(1 - sx) * 2.0f + TileSize * static_cast<float>(i), kRaise,
                                 static_cast<float>(1 - sy) * 2.0f + TileSize * static_cast<float>(j)));
      }
    }
    return tiles;
  }
  // The storey's height is counted from world zero, not from the area's own y as on the ground
  // floor.
  const float height = LevelHeight * static_cast<float>(level) + kRaise;
  // Each segment's place and record once, not once per point of the outline searched.
  const std::vector<Vec3> supporting = SupportingPositions(*segments);
  const float fx = static_cast<float>(sx);
  const float fy = static_cast<float>(sy);

  // Each row runs through tile centres, while the supports are sought on tile edges, which is why
  // the searches try sx + 1 points. With sx = 3 and the area at x = 0 the edges are -6, -2, 2 and
  // 6. Supports at -6 and 2 give two tiles, centred at -4 and 0.
  for (int r = 0; r < sy; ++r) {
    const float z = p.z - 2.0f * (fy - 1.0f) + TileSize * static_cast<float>(r);
    std::optional<float> left, right;
    for (int i = 0; i <= sx && !left; ++i) {
      const float x = p.x - 2.0f * fx + TileSize * static_cast<float>(i);
      if (SupportsAbove(supporting, x, z)) left = x;
    }
    // Searches inwards from the far side, so a gap between the two outermost supports is still
    // covered by tiles.
    for (int i = 0; i <= sx && !right; ++i) {
      const float x = p.x + 2.0f * fx - TileSize * static_cast<float>(i);
      if (SupportsAbove(supporting, x, z)) right = x;
    }
    if (!left || !right) continue;
    // A row with a single supported edge has left equal to right, so the count is 0 and it makes
    // no tile.
    const int count = TilesBetween(*left, *right);
    for (int t = 0; t < count; ++t)
      tiles.push_back(Vec3(*left + 2.0f + TileSize * static_cast<float>(t), height, z));
  }

  // The tiles so far, for the columns to leave out the ones the rows made.
  NearbyPoints made;
  made.reserve(2 * tiles.size());
  for (const Vec3& tile : tiles)
    made.Add(tile);
  // The same search with the axes swapped. It adds tiles that lie between supports along z but
  // outside the span of their row.
  for (int c = 0; c < sx; ++c) {
    const float x = p.x - 2.0f * (fx - 1.0f) + TileSize * static_cast<float>(c);
    std::optional<float> bottom, top;
    for (int i = 0; i <= sy && !bottom; ++i) {
      const float z = p.z - 2.0f * fy + TileSize * static_cast<float>(i);
      if (SupportsAbove(supporting, x, z)) bottom = z;
    }
    for (int i = 0; i <= sy && !top; ++i) {
      const float z = p.z + 2.0f * fy - TileSize * static_cast<float>(i);
      if (SupportsAbove(supporting, x, z)) top = z;
    }
    if (!bottom || !top) continue;
    const int count = TilesBetween(*bottom, *top);
    for (int t = 0; t < count; ++t) {
      const Vec3 tile(x, height, *bottom + 2.0f + TileSize * static_cast<float>(t));
      if (made.AnyClose(tile, StructureModel::MatchDistance)) continue;
      tiles.push_back(tile);
      made.Add(tile);
    }
  }
  return tiles;
}

void BuildableAreaController::BuildTileMap(SegmentsBelow segments, AreaSize size, int level) {
  // Also empties the list, which keeps MakePropGrid from reading the previous storey's markers.
  DestroyAll();
  for (const Vec3& centre : GetTilesToMake(segments, size, level))
    MakeTile(centre);
}

void BuildableAreaController::MakeTile(const Vec3& centre) {
  engine::Object& marker = runtime().Instantiate(tileTemplate, &object());
  marker.transform().set_position(centre);
  createdTiles_.emplace_back(&marker);
}

void BuildableAreaController::DestroyAll() {
  for (auto& marker : createdTiles_) {
    // A marker may already have been destroyed elsewhere; its handle is then empty and skipped.
    if (marker) runtime().Destroy(*marker);
  }
  createdTiles_.clear();
}

void BuildableAreaController::MakePropGrid(int level, std::span<const int> propsInUse,
                                           std::span<engine::Object* const> pillars,
                                           std::span<engine::Object* const> floorTiles, bool showViewedGrid) {
  if (!masterGridController) return;
  std::vector<Vec3> centres;
  centres.reserve(createdTiles_.size());
  for (const auto& marker : createdTiles_) {
    // Hidden markers count too, since HideAllTiles deactivates them without removing them from the
    // list.
    if (marker) centres.push_back(marker->transform().position());
  }
  MakePropGridOnTiles(level, centres, propsInUse, pillars, floorTiles, showViewedGrid);
}

void BuildableAreaController::MakePropGridOnTiles(int level, std::span<const Vec3> tileCentres,
                                                  std::span<const int> propsInUse,
                                                  std::span<engine::Object* const> pillars,
                                                  std::span<engine::Object* const> floorTiles,
                                                  bool showViewedGrid) {
  MasterGridController* master = masterGridController.get();
  if (!master) return;
  // The storey's old grid goes before new blocks are made, even when there are no centres.
  master->DestroyAllAtLevel(level);
  std::vector<PropGridTileController*> blocks;
  std::vector<bool> visible;
  blocks.reserve(tileCentres.size());
  visible.reserve(tileCentres.size());
  // The floor tiles' positions once, not once per buildable tile.
  NearbyPoints floors;
  // The ground floor skips the lookup because every tile there counts as having floor.
  if (level != 0) {
    floors.reserve(floorTiles.size());
    for (const engine::Object* floor : floorTiles) {
      if (floor) floors.Add(floor->transform().position());
    }
  }
  for (const Vec3& centre : tileCentres) {
    auto& block = runtime().InstantiateAs<PropGridTileController>(
        propGridTileTemplate, centre + Vec3(0.0f, kRaise, 0.0f), propGridTileRotation, &object());
    const bool hasFloor = level == 0 || floors.AnyClose(centre, StructureModel::MatchDistance);
    // A block is made even where no floor stands. Both lists grow together, so the flag at an
    // index belongs to the block at that index.
    blocks.push_back(&block);
    visible.push_back(hasFloor);
  }
  master->RefreshTiles(blocks, pillars, level, visible);
  if (showViewedGrid) master->ShowLevel(propsInUse);
}

void BuildableAreaController::HandleFloatingColliders(PathfindingMaster& pathfindingMaster, float minX,
                                                      float maxX, float minZ, float maxZ) const {
  const TechTreeModel* research = TechTreeModel::I();
  StructureModel* structure = StructureModel::I();
  const int maxLevel = research ? research->MaxLevel() : 0;
  // Without the research model the highest storey is 0, and nothing is marked.
  if (maxLevel < 1) return;
  // Every tile of every storey looks for its floor record: sorted once here, not scanned per tile.
  const std::optional<FloorLookup> floors =
      structure ? std::optional<FloorLookup>(std::in_place, structure->FloorDataList) : std::nullopt;
  for (int level = 1; level <= maxLevel; ++level) {
    const float height = LevelHeight * static_cast<float>(level);
    // The extra 0.1 lets the outer ring pass the strict comparison despite float error: for -4 to
    // 4 the centres are -8, -4, 0, 4 and 8, the last being below 8.1.
    for (float x = minX - TileSize; x < maxX + 4.1f; x += TileSize) {
      for (float z = minZ - TileSize; z < maxZ + 4.1f; z += TileSize) {
        const Vec3 centre(x, height, z);
        const FloorData* floor = floors ? floors->Find(centre) : nullptr;
        // A record of type None counts as no floor, the same as a missing record.
        if (!floor || floor->FloorType == TavernData::FloorType::None)
          pathfindingMaster.SetNonWalkable(level, engine::Bounds(centre, Vec3(TileSize, 1.0f, TileSize)));
      }
    }
  }
}

void BuildableAreaController::ShowAllTiles() {
  for (auto& marker : createdTiles_) {
    if (marker) marker->SetActive(true);
  }
}

void BuildableAreaController::HideAllTiles() {
  for (auto& marker : createdTiles_) {
    if (marker) marker->SetActive(false);
  }
}
