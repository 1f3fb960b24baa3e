#pragma once

// The hotel's rooms: areas of buildable tiles on one floor, closed on every side by wall pieces, that
// hold a bed. Every scan finds them from scratch by filling the tile grid outwards from each bed, keeps
// one price per placed bed, and the night's guests pay through CollectMoneyFromHotel. A plain object
// the scene's controller makes at start.

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/core/RoomData.h"
#include "game/core/TavernData.h"

class CustomerController;
class HotelMarkerController;
class TavernController;

class HotelController {
 public:
  // One buildable tile's centre (height 4 x floor) and the index of its room, -1 for none.
  struct TileData {
    engine::Vec3 Position{0.0f};
    int RoomNumber = -1;
  };

  explicit HotelController(TavernController& tavernController);
  virtual ~HotelController();

  virtual void Tick();
  // Rebuilds the tile grid, the rooms (TemporaryModel::AllRoomData) and the bed price list.
  virtual void Scan();
  virtual void OnEnterHotelMode();
  virtual void OnExitHotelMode();
  // The night's income of the rented beds: each guest still holding its bed pays its remembered
  // price, booked once as room profit.
  virtual void CollectMoneyFromHotel(std::span<CustomerController* const> customers);
  // One marker per room of the last scan, taken from the pool (made when the pool is empty).
  void ShowRoomMarkers();
  void HideRoomMarkers();
  // The markers of the viewed floor are shown and refreshed; the others hide.
  void TickRoomMarkers();
  // A room without error holds the bed.
  bool IsBedInsideAnyProperRoom(int bedId) const;
  // The first room that holds the bed, with or without error.
  virtual std::optional<RoomData> GetRoomWhichContainsBed(int bedId) const;

  // The centres of the outermost buildable tiles, from the wall editor.
  float MinX() const;
  float MaxX() const;
  float MinZ() const;
  float MaxZ() const;
  bool IsInHotelMode() const { return isInHotelMode; }
  // Per floor 0 to 5, the buildable tiles row by row along z.
  const std::vector<std::vector<TileData>>& AllTileData() const { return allTileData; }

  // The ids of the beds that lie in no closed room.
  std::vector<int> BedsOutsideOfRooms;
  std::vector<engine::Handle<HotelMarkerController>> roomMarkersPool;
  std::vector<engine::Handle<HotelMarkerController>> roomMarkersInUse;

 protected:
  TavernController* tavernController_;

 private:
  void InitAllTileData();
  void FindDistinctRooms();
  void FillRoomData();
  // The tile of a prop's floor under its world position; nullptr outside the grid.
  TileData* TileOfProp(const PropState& state);
  TileData* FindTile(int level, const engine::Vec3& position);
  // Fills from the bed's tile; false when the fill reaches the edge of the building area.
  bool IsInsideRoom(const PropState& bedState, const engine::Vec3& bedTile);

  std::vector<engine::Vec3> tilesProcessed;
  bool foundDoor = false;
  int foundWindowCount = 0;
  std::vector<std::vector<TileData>> allTileData;
  bool isInHotelMode = false;
  std::vector<TavernData::WallData> wallDataArray;
  int wallDataArrayCounter = 0;

  // The grid's width and depth in tiles, and the fill's visited flags and work stack, kept between
  // scans so that a scan does not allocate once they have grown.
  int gridWidth_ = 0;
  int gridDepth_ = 0;
  std::vector<char> visited_;
  struct FillStep {
    engine::Vec3 tile;
    engine::Vec3 previous;
    bool hasPrevious;
  };
  std::vector<FillStep> fillStack_;
};
