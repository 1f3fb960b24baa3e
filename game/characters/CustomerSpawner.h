#pragma once

// Brings customers and hotel guests into the tavern. Only the calls the scene's controller makes are
// here; the spawning itself is filled in by the customers feature later.

#include "engine/core/Component.h"

class CustomerController;
class CustomerWalkPath;

class CustomerSpawner : public engine::Component {
 public:
  virtual void Init(CustomerWalkPath* customerPath) { static_cast<void>(customerPath); }
  virtual void Tick() {}
  virtual void CalculateHotelGuestSpawnTimes() {}
  // The customers sitting at a seat now, for the occupancy statistics.
  virtual int SeatedCustomersCount() const { return 0; }
  // The customer in the tavern with that id, or nullptr.
  virtual CustomerController* GetCustomerWithId(int customerId) const {
    static_cast<void>(customerId);
    return nullptr;
  }
};
