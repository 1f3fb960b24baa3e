#include "game/characters/CustomerSpawner.h"

#include "game/characters/CustomerController.h"

CustomerController* CustomerSpawner::GetCustomerWithId(int customerId) const {
  for (CustomerController* customer : InstantiatedCustomers) {
    if (customer && customer->Id == customerId) return customer;
  }
  return nullptr;
}

engine::Transform* CustomerSpawner::GetCustomerPosition(int customerId) const {
  CustomerController* customer = GetCustomerWithId(customerId);
  return customer ? &customer->transform() : nullptr;
}
