#pragma once

// Brings customers and hotel guests into the tavern. Only the calls the scene's controller and the
// staff make are here; the spawning itself is filled in by the customers feature.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class CustomerController;
class CustomerWalkPath;

class CustomerSpawner : public engine::Component {
 public:
  virtual void Init(CustomerWalkPath* customerPath) { static_cast<void>(customerPath); }
  virtual void Tick() {}
  virtual void CalculateHotelGuestSpawnTimes() {}
  // The customers sitting at a seat now, for the occupancy statistics.
  virtual int SeatedCustomersCount() const { return 0; }

  // The customers using the tavern.
  std::vector<CustomerController*> InstantiatedCustomers;
  // The customer's transform, none when no customer with that id uses the tavern.
  virtual engine::Transform* GetCustomerPosition(int customerId) const;
  virtual CustomerController* GetCustomerWithId(int customerId) const;
  bool IsCustomerInTavern(int customerId) const { return GetCustomerWithId(customerId) != nullptr; }
};
