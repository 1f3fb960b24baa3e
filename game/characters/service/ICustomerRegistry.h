#pragma once

// What the staff and the kitchen's ready stations ask of the customers, by id: whether one is still in
// the tavern, where it is, and the customer itself for the staff that hand it what they bring. The
// customers' spawner implements it (a scene component, so holders keep it as a ComponentRef); a
// customer counts from its activation until it has left. Main thread only.

class CustomerController;

namespace engine {
class Object;
}

class ICustomerRegistry {
 public:
  // The customer with the id is in the tavern; false for -1 and for a customer who has left.
  virtual bool IsCustomerInTavern(int customerId) const = 0;
  // The customer's object, which staff walk to; none when it is not in the tavern.
  virtual engine::Object* GetCustomerPosition(int customerId) const = 0;
  // The customer, to hand it a drink, a dish or the taking of its order (CustomerController.h); none
  // when it is not in the tavern.
  virtual CustomerController* GetCustomerWithId(int id) const = 0;

 protected:
  ~ICustomerRegistry() = default;
};
