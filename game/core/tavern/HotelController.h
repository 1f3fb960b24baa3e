#pragma once

// Stand-in: the hotel's rooms and beds (every operation a no-op); replaced by the hotel.
// A plain object the scene's controller makes at start.

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "game/core/RoomData.h"

class CustomerController;
class HotelMarkerController;
class TavernController;

class HotelController {
 public:
  explicit HotelController(TavernController& tavernController) : tavernController_(&tavernController) {}
  virtual ~HotelController() = default;

  virtual void Tick() { TickRoomMarkers(); }
  virtual void Scan() {}
  virtual void OnEnterHotelMode() {
    isInHotelMode = true;
    Scan();
    ShowRoomMarkers();
  }
  virtual void OnExitHotelMode() {
    isInHotelMode = false;
    HideRoomMarkers();
  }
  // One marker per room of the last scan, taken from the pool (made when the pool is empty).
  void ShowRoomMarkers();
  void HideRoomMarkers();
  // The markers of the viewed floor are shown and refreshed; the others hide.
  void TickRoomMarkers();
  // The night's income of the rented beds.
  virtual void CollectMoneyFromHotel(std::span<CustomerController* const> customers) {
    static_cast<void>(customers);
  }
  // The closed room that holds the bed, if any.
  virtual std::optional<RoomData> GetRoomWhichContainsBed(int bedId) const {
    static_cast<void>(bedId);
    return std::nullopt;
  }

  // The ids of the beds that lie in no closed room.
  std::vector<int> BedsOutsideOfRooms;
  std::vector<engine::Handle<HotelMarkerController>> roomMarkersPool;
  std::vector<engine::Handle<HotelMarkerController>> roomMarkersInUse;
  bool isInHotelMode = false;

 protected:
  TavernController* tavernController_;
};
