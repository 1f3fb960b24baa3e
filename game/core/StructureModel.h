#pragma once

// The saved building of one tavern: every wall-like segment and every covered floor tile. Storeys
// stand 4 units apart; CalculateLevel maps a height to a storey for the whole game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

class StructureModel {
 public:
  static constexpr const char* PlayerPrefsKey = "StructureModel";
  // The tolerance of "the same wall, tile, node or pillar".
  static constexpr float MatchDistance = 0.01f;

  std::vector<TavernData::WallData> WallDataList;
  std::vector<TavernData::FloorData> FloorDataList;

  // Raised by the wall editor after the building was rebuilt, a floor tile changed or the viewed
  // storey changed.
  engine::Event<> OnStructureUpdated;

  // The model of the selected tavern type of the current save root, or nullptr.
  static StructureModel* I();

  // With true, the starting room of data/initialLayout.json (a model document; throws when it cannot
  // be read); with false, an empty model.
  static StructureModel CreateInitialModel(bool hasInitialLayout);
  // Does nothing; called after the model was created or loaded.
  void Init(bool isFirstTime);

  // Matching is AreClose with MatchDistance; the first record in list order wins.
  void AddWall(TavernData::StructureType structureType, const engine::Vec3& position, int rotation,
               TavernData::WallType back, TavernData::WallType front);
  void RemoveWall(const engine::Vec3& position);
  void ChangeWallStructure(const engine::Vec3& position, TavernData::StructureType structureType);
  void ChangeWallPaint(const engine::Vec3& position, std::optional<TavernData::WallType> wall0,
                       std::optional<TavernData::WallType> wall1);
  TavernData::WallData* GetWallData(const engine::Vec3& position);
  void AddFloor(const engine::Vec3& position, TavernData::FloorType floorType);
  void RemoveFloor(const engine::Vec3& position);
  TavernData::FloorData* GetFloorData(const engine::Vec3& position);

  // floor((h + 0.05) * 0.25); INT_MIN for heights beyond the storeys an int can count, and NaN.
  static int CalculateLevel(float height);
  // |dx| < d, |dy| < 1, |dz| < d, all strict: positions on different storeys never match.
  static bool AreClose(const engine::Vec3& a, const engine::Vec3& b, float distance);
  static bool AreCloseXZ(float x, float z, const engine::Vec3& b, float distance);
  static float GetManhattanDistance(const engine::Vec3& a, const engine::Vec3& b);
  static float GetManhattanDistance(float x1, float y1, float z1, float x2, float y2, float z2);

  // Range checks of a loaded save: records with unknown structure, paint or covering values are
  // dropped, storeys outside 0..5 are recomputed from the height.
  void ValidateLoaded();

  BRIMWOLD_FIELDS(StructureModel, WallDataList, FloorDataList)
};

// GetFloorData for many points against a floor list that does not change meanwhile: the records are
// sorted into 2 x 2 cells once, so that a point tries only the few records of the cells around it.
// The lists are edited in place, so make one per pass and drop it after.
class FloorLookup {
 public:
  explicit FloorLookup(const std::vector<TavernData::FloorData>& floors);
  // The record GetFloorData returns: the first in list order close to the point, or nullptr.
  const TavernData::FloorData* Find(const engine::Vec3& position) const;

 private:
  struct Entry {
    std::uint64_t cell;
    std::uint32_t index;
  };
  const TavernData::FloorData* Scan(const engine::Vec3& position) const;

  const std::vector<TavernData::FloorData>* floors_;
  std::vector<Entry> entries_;  // by cell, then list order
  // Records too far out (or not finite) to have a cell, in list order: tried by every point.
  std::vector<std::uint32_t> unsorted_;
};
