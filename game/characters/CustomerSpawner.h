#pragma once

// Brings customers and hotel guests into the tavern. Only the calls the scene's controller makes are
// here; the spawning itself is filled in by the customers feature later.

#include <span>

#include "engine/core/Component.h"
#include "game/core/TavernData.h"

class CustomerController;
class CustomerWalkPath;
class HotelController;
class SittingProp;
struct RoomData;

class CustomerSpawner : public engine::Component {
 public:
  virtual void Init(CustomerWalkPath* customerPath) { static_cast<void>(customerPath); }
  virtual void Tick() {}
  virtual void CalculateHotelGuestSpawnTimes() {}
  virtual void CalculateSingleHotelGuestSpawnTime(const PropState& bed, const RoomData& room) {
    static_cast<void>(bed);
    static_cast<void>(room);
  }
  // The customers sitting at a seat now, for the occupancy statistics.
  virtual int SeatedCustomersCount() const { return 0; }
  // The live customers.
  virtual std::span<CustomerController* const> InstantiatedCustomers() const { return {}; }
  // An edit mode starts with these tables and seats; leaving it compares them with the new layout.
  virtual void OnEnterBuildMode(std::span<const int> tableIds, std::span<SittingProp* const> seats) {
    static_cast<void>(tableIds);
    static_cast<void>(seats);
  }
  virtual void OnExitBuildMode(HotelController* hotelController) { static_cast<void>(hotelController); }
  virtual void ResetState() {}
  virtual void OnNewDayStart() {}
  // The customer in the tavern with that id, or nullptr.
  virtual CustomerController* GetCustomerWithId(int customerId) const {
    static_cast<void>(customerId);
    return nullptr;
  }
};
