#pragma once

// A walled and floored block of storeys for scene tests: x from -34 to -2, z from -6 over `rows`
// tiles of 4, the ground floor left open on its west side where the customers and staff walk in.
// The upper storeys are researched so that the block can be viewed and climbed.

#include <functional>

#include "engine/math/Vector.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernData.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"

namespace testsupport {

// Tile (i, j) of a storey is left out when `isHole` says so.
inline void WallAndFloorStoreys(int storeys, int rows,
                                const std::function<bool(int level, int i, int j)>& isHole = {}) {
  using Research = TechTreeModel::TechTreeResearchType;
  TechTreeModel::I()->ResearchedTechs.push_back(Research::Floor2);
  TechTreeModel::I()->ResearchedTechs.push_back(Research::Floor3);
  StructureModel& structure = *StructureModel::I();
  structure.WallDataList.clear();
  structure.FloorDataList.clear();
  const float farZ = -6.0f + 4.0f * static_cast<float>(rows);
  for (int level = 0; level < storeys; ++level) {
    const float y = 4.0f * static_cast<float>(level);
    const auto wall = [&](float x, float z, int rotation) {
      TavernData::WallData w;
      w.StructureType = TavernData::StructureType::Wall;
      w.Position = engine::Vec3(x, y, z);
      w.Rotation = rotation;
      w.Level = level;
      structure.WallDataList.push_back(w);
    };
    for (int i = 0; i < 8; ++i) {
      wall(-32.0f + 4.0f * static_cast<float>(i), -6.0f, 0);
      wall(-32.0f + 4.0f * static_cast<float>(i), farZ, 0);
    }
    for (int j = 0; j < rows; ++j) {
      if (level > 0) wall(-34.0f, -4.0f + 4.0f * static_cast<float>(j), 90);
      wall(-2.0f, -4.0f + 4.0f * static_cast<float>(j), 90);
    }
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < rows; ++j) {
        if (isHole && isHole(level, i, j)) continue;
        TavernData::FloorData tile;
        tile.Position = engine::Vec3(-32.0f + 4.0f * static_cast<float>(i), y + 0.02f,
                                     -4.0f + 4.0f * static_cast<float>(j));
        tile.FloorType = TavernData::FloorType::Wood;
        structure.FloorDataList.push_back(tile);
      }
    }
  }
}

// A catalogue prop placed in the saved tavern, as the shop would place it.
inline void PlaceSavedProp(int prefabId, int x, int y, int level, int rotation = 0) {
  TavernModel& tavern = *TavernModel::I();
  const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(prefabId);
  PropState s;
  s.Id = tavern.HighestPropId++;
  s.PrefabId = prefabId;
  s.PropType = info.PropType;
  s.X = x, s.Y = y, s.Level = level, s.Rotation = rotation;
  s.Width = info.Width, s.Height = info.Height;
  tavern.AddNewPropState(s);
}

}  // namespace testsupport
