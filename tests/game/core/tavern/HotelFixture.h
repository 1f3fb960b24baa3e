#pragma once

// The tavern scene of a new game whose starting room (tiles x -24 to -12, z -4 to 4; its east wall at
// x -10, its long walls at z -6 and 6, its west side open to the edge of the building area) is
// partitioned into hotel rooms with the given wall pieces before the scene loads; the starting props
// (the bar and the tables and bench, which would stand in the rooms) are taken out unless asked to
// stay.
//
//   Piece{type, x, z, level}  a wall piece on the tile edge at (x, z) of that storey; an existing piece
//                         there is replaced
//   Put(prefab, tx, tz, cx, cz)  buys the catalogue entry with its first cell at cell (cx, cz) of the
//                         4x4 cells of the buildable tile centred at (tx, tz), as the shop places it

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "game/core/StructureModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/tavern/HotelController.h"
#include "tests/game/core/tavern/TavernClickFixture.h"

namespace hotel {

using engine::Vec3;
using Structure = TavernData::StructureType;

struct Piece {
  Structure type;
  float x, z;
  int level = 0;
};

class HotelTest : public clicks::TavernClickTest {
 protected:
  // With `clearWalls`, the starting room's walls go too.
  void StartWithPieces(const std::vector<Piece>& pieces, bool clearWalls = false, bool clearProps = true) {
    StartClickableTavern([&] {
      if (clearProps) TavernModel::I()->PropStates.clear();
      if (beforeLoad) beforeLoad();
      StructureModel& structure = *StructureModel::I();
      if (clearWalls) structure.WallDataList.clear();
      for (const Piece& p : pieces) {
        const Vec3 position(p.x, 4.0f * static_cast<float>(p.level), p.z);
        structure.RemoveWall(position);
        // A piece on an edge along z (x between two tile centres) stands turned.
        const bool alongZ = std::abs(std::fmod(std::abs(p.x), 4.0f) - 2.0f) < 0.01f;
        structure.AddWall(p.type, position, alongZ ? 90 : 0, TavernData::WallType::NormalStone,
                          TavernData::WallType::NormalStone);
      }
    });
    hotel = tavern->hotelController.get();
    ASSERT_NE(hotel, nullptr);
  }

  std::optional<glm::ivec2> CellAt(float worldX, float worldZ, int level = 0) const {
    const GridController* grid = tavern->masterGridController->GetGrid(level);
    if (!grid) return std::nullopt;
    for (int slot = 0; slot < grid->TileCount(); ++slot) {
      const glm::ivec2 c = grid->TileCoordinates(slot);
      const Vec3 p = grid->GetWorldPosition(c.x, c.y);
      if (std::abs(p.x - worldX) < 0.1f && std::abs(p.z - worldZ) < 0.1f) return c;
    }
    return std::nullopt;
  }

  // The new prop's id, or -1 when the cell is not on the grid.
  int Put(int prefabId, float tileX, float tileZ, int cellX = 0, int cellZ = 0) {
    const VisualSettings::PropInfo* info = VisualSettings::I()->FindPropInfo(prefabId);
    const std::optional<glm::ivec2> cell =
        CellAt(tileX - 1.5f + static_cast<float>(cellX), tileZ - 1.5f + static_cast<float>(cellZ),
               TemporaryModel::I()->CurrentLevel);
    if (!info || !cell) {
      ADD_FAILURE() << "cannot put " << prefabId << " on tile (" << tileX << ", " << tileZ << ")";
      return -1;
    }
    const int id = TavernModel::I()->HighestPropId;
    tavern->PlaceNewProp(*info, 0, cell->x, cell->y, 0);
    Frame();
    return id;
  }

  const std::vector<RoomData>& Rooms() const { return TemporaryModel::I()->AllRoomData; }
  std::optional<int> PriceOf(int bedId) const {
    for (const BedPriceData& entry : TavernModel::I()->BedPrices) {
      if (entry.BedId == bedId) return entry.Price;
    }
    return std::nullopt;
  }

  HotelController* hotel = nullptr;
  // Changes the new game before the scene loads (the language, say).
  std::function<void()> beforeLoad;
};

}  // namespace hotel
