#pragma once

// Stand-in: the hotel's rooms and beds (every operation a no-op); replaced by the hotel.
// A plain object the scene's controller makes at start.

#include <optional>
#include <span>
#include <vector>

#include "game/core/RoomData.h"

class CustomerController;
class TavernController;

class HotelController {
 public:
  explicit HotelController(TavernController& tavernController) : tavernController_(&tavernController) {}
  virtual ~HotelController() = default;

  virtual void Tick() {}
  virtual void Scan() {}
  virtual void OnEnterHotelMode() {}
  virtual void OnExitHotelMode() {}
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

 protected:
  TavernController* tavernController_;
};
