/*
 * Keeps one tavern's walls and floor tiles as two flat lists and finds records in them by position
 * within a tolerance. Edits and lookups share the same first-match rule, so a change lands on the
 * record a lookup would return. A starting layout is parsed from JSON and passes the load checks
 * before it is handed out. FloorLookup answers the floor question for many points through record
 * indices sorted by cell. It keeps a pointer to the list it was built from, so that list must
 * outlive it and stay unchanged.
 */
#include "game/core/StructureModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Format.h"
#include "engine/io/LoadRepairs.h"
#include "engine/math/Mathf.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"

namespace {

constexpr const char* kInitialLayoutFile = "initialLayout.json";
constexpr int kHighestStorey = 5;

// The result points into the vector, so adding or removing records can leave it dangling; use it
// at once and do not store it.
template <class Record>
Record* FirstMatch(std::vector<Record>& list, const engine::Vec3& position) {
  for (auto& record : list) {
    if (StructureModel::AreClose(record.Position, position, StructureModel::MatchDistance)) return &record;
  }
  return nullptr;
}

// Erasing keeps the order of the remaining records, which first-match lookups depend on. If two
// records lie at the same place, the second survives and is the one found from then on.
template <class Record>
void RemoveFirstMatch(std::vector<Record>& list, const engine::Vec3& position) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (StructureModel::AreClose(it->Position, position, StructureModel::MatchDistance)) {
      list.erase(it);
      return;
    }
  }
}

bool IsFinite(const engine::Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// FloorLookup's cells: 2 units wide, for coordinates below kCellReach (not NaN).
constexpr float kCellReach = 1e9f;
// Far more than the match distance plus any rounding of the coordinates, so that a point looks in
// every cell a close record can lie in.
constexpr float kCellMargin = 0.1f;

// Comparisons with NaN are false, so NaN gets no cell either. This check must come before CellOf,
// whose cast needs a value that fits the integer.
bool HasCell(float x, float z) {
  return std::fabs(x) < kCellReach && std::fabs(z) < kCellReach;
}

// Rounds down instead of towards zero, so cells stay equally wide across the origin: 0.5 lies in
// cell 0 and -0.5 in cell -1, where a plain cast would put both in 0.
std::int64_t CellOf(float v) {
  return static_cast<std::int64_t>(std::floor(v * 0.5f));
}

// cz is cut to 32 unsigned bits first; otherwise the sign bits of a negative cz would flip the
// half that holds cx. Cell numbers below kCellReach fit 32 bits, so different cells get different
// keys.
std::uint64_t CellKey(std::int64_t cx, std::int64_t cz) {
  return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cz);
}

}  // namespace

StructureModel* StructureModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->StructureModel() : nullptr;
}

StructureModel StructureModel::CreateInitialModel(bool hasInitialLayout) {
  StructureModel model;
  if (!hasInitialLayout) return model;
  const std::string path = GameServices::StreamingAssetsPath() + "/" + kInitialLayoutFile;
  auto text = engine::Files::ReadAllText(path);
  if (!text) throw std::runtime_error("The starting layout " + path + " cannot be read");
  model = engine::FromJson<StructureModel>(*text);
  // A layout file gets the same checks as a save, so its bad records are dropped here too.
  model.ValidateLoaded();
  return model;
}

void StructureModel::Init(bool /*isFirstTime*/) {}

// Does not look for a wall already at this position: a second one is appended and stays hidden
// behind the first in lookups.
void StructureModel::AddWall(TavernData::StructureType structureType, const engine::Vec3& position,
                             int rotation, TavernData::WallType back, TavernData::WallType front) {
  TavernData::WallData wall;
  wall.StructureType = structureType;
  wall.Position = position;
  wall.WallType0 = back;
  wall.WallType1 = front;
  wall.Rotation = rotation;
  wall.Level = CalculateLevel(position.y);
  WallDataList.push_back(wall);
}

void StructureModel::RemoveWall(const engine::Vec3& position) {
  RemoveFirstMatch(WallDataList, position);
}

void StructureModel::ChangeWallStructure(const engine::Vec3& position,
                                         TavernData::StructureType structureType) {
  if (auto* wall = GetWallData(position)) wall->StructureType = structureType;
}

// An empty optional leaves that side's paint as it is, so one side can be repainted alone.
void StructureModel::ChangeWallPaint(const engine::Vec3& position, std::optional<TavernData::WallType> wall0,
                                     std::optional<TavernData::WallType> wall1) {
  auto* wall = GetWallData(position);
  if (!wall) return;
  if (wall0) wall->WallType0 = *wall0;
  if (wall1) wall->WallType1 = *wall1;
}

TavernData::WallData* StructureModel::GetWallData(const engine::Vec3& position) {
  return FirstMatch(WallDataList, position);
}

void StructureModel::AddFloor(const engine::Vec3& position, TavernData::FloorType floorType) {
  TavernData::FloorData floor;
  floor.Position = position;
  floor.FloorType = floorType;
  FloorDataList.push_back(floor);
}

void StructureModel::RemoveFloor(const engine::Vec3& position) {
  RemoveFirstMatch(FloorDataList, position);
}

TavernData::FloorData* StructureModel::GetFloorData(const engine::Vec3& position) {
  return FirstMatch(FloorDataList, position);
}

// The 0.05 lifts heights just under a storey onto it: 3.96 gives 4.01 * 0.25 = 1.0025, storey 1,
// while 3.9 gives 0.9875, storey 0.
int StructureModel::CalculateLevel(float height) {
  // Heights come from save files: a plain cast of a huge one is undefined.
  return engine::Mathf::FloorToInt((height + 0.05f) * 0.25f);
}

bool StructureModel::AreClose(const engine::Vec3& a, const engine::Vec3& b, float distance) {
  return std::fabs(a.x - b.x) < distance && std::fabs(a.y - b.y) < 1.0f && std::fabs(a.z - b.z) < distance;
}

bool StructureModel::AreCloseXZ(float x, float z, const engine::Vec3& b, float distance) {
  return std::fabs(x - b.x) < distance && std::fabs(z - b.z) < distance;
}

float StructureModel::GetManhattanDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return GetManhattanDistance(a.x, a.y, a.z, b.x, b.y, b.z);
}

float StructureModel::GetManhattanDistance(float x1, float y1, float z1, float x2, float y2, float z2) {
  return std::fabs(x1 - x2) + std::fabs(y1 - y2) + std::fabs(z1 - z2);
}

// Survivors keep their list order, so first-match lookups still pick the same one among close
// records. Walls are copied to a new list because they can be corrected as well as dropped.
void StructureModel::ValidateLoaded() {
  engine::LoadRepairs repairs("The structure of the save");
  std::vector<TavernData::WallData> walls;
  walls.reserve(WallDataList.size());
  for (auto wall : WallDataList) {
    if (wall.StructureType == TavernData::StructureType::None || !engine::IsValidEnum(wall.StructureType) ||
        !engine::IsValidEnum(wall.WallType0) || !engine::IsValidEnum(wall.WallType1) ||
        !IsFinite(wall.Position)) {
      repairs.Dropped();
      continue;
    }
    // A storey in range is kept without comparing it with the height. A stored 9 at height 8
    // becomes 2 (8.05 * 0.25 = 2.01); at height 40 the result is 10 and the wall is dropped.
    if (wall.Level < 0 || wall.Level > kHighestStorey) {
      const int level = CalculateLevel(wall.Position.y);
      if (level < 0 || level > kHighestStorey) {
        repairs.Dropped();
        continue;
      }
      wall.Level = level;
      repairs.Corrected();
    }
    walls.push_back(wall);
  }
  WallDataList = std::move(walls);

  repairs.DropIf(FloorDataList, [](const TavernData::FloorData& floor) {
    const int level = floor.Level();
    return !engine::IsValidEnum(floor.FloorType) || !IsFinite(floor.Position) || level < 0 ||
           level > kHighestStorey;
  });
  repairs.Report();
}

FloorLookup::FloorLookup(const std::vector<TavernData::FloorData>& floors) : floors_(&floors) {
  entries_.reserve(floors.size());
  for (std::size_t i = 0; i < floors.size(); ++i) {
    const engine::Vec3& p = floors[i].Position;
    const auto index = static_cast<std::uint32_t>(i);
    if (HasCell(p.x, p.z))
      entries_.push_back({CellKey(CellOf(p.x), CellOf(p.z)), index});
    else
      unsorted_.push_back(index);
  }
  // Ties are ordered by index, so the first close record in a cell's run is also the earliest in
  // the list.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.cell != b.cell ? a.cell < b.cell : a.index < b.index;
  });
}

// Covers points without a cell of their own. Such a point may still be close to a record just
// inside the reach, so the whole list is tried.
const TavernData::FloorData* FloorLookup::Scan(const engine::Vec3& position) const {
  for (const auto& record : *floors_) {
    if (StructureModel::AreClose(record.Position, position, StructureModel::MatchDistance)) return &record;
  }
  return nullptr;
}

const TavernData::FloorData* FloorLookup::Find(const engine::Vec3& position) const {
  if (!HasCell(position.x, position.z)) return Scan(position);
  const auto& floors = *floors_;
  // Both the "nothing found" mark and the limit to beat: only a lower index may replace it, which
  // keeps the list-order rule across cells.
  std::uint32_t best = UINT32_MAX;
  const auto close = [&](std::uint32_t i) {
    return StructureModel::AreClose(floors[i].Position, position, StructureModel::MatchDistance);
  };
  // A point near a cell border looks on both sides: x = 2.05 spans 1.95 to 2.15 and tries cells 0
  // and 1, while x = 3 tries only cell 1.
  const std::int64_t x0 = CellOf(position.x - kCellMargin), x1 = CellOf(position.x + kCellMargin);
  const std::int64_t z0 = CellOf(position.z - kCellMargin), z1 = CellOf(position.z + kCellMargin);
  for (std::int64_t cx = x0; cx <= x1; ++cx) {
    for (std::int64_t cz = z0; cz <= z1; ++cz) {
      const std::uint64_t key = CellKey(cx, cz);
      auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                 [](const Entry& e, std::uint64_t k) { return e.cell < k; });
      for (; it != entries_.end() && it->cell == key && it->index < best; ++it) {
        if (close(it->index)) {
          best = it->index;
          break;
        }
      }
    }
  }
  // These indices are ascending, so the search can stop as soon as they reach the best one found
  // in the cells.
  for (const std::uint32_t i : unsorted_) {
    if (i >= best) break;
    if (close(i)) {
      best = i;
      break;
    }
  }
  return best == UINT32_MAX ? nullptr : &floors[best];
}
