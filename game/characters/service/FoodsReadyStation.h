#pragma once

// The spots on a kitchen counter where chefs put cooked dishes for a customer and from which waitresses
// take them. A dish whose customer id is -1 is abandoned and may be reclaimed for a new order.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/characters/service/ICustomerRegistry.h"
#include "game/core/FoodTypes.h"

class FoodsReadyStation : public engine::Component {
 public:
  // The spots in order; set with the template (the counter model's "plate" anchors).
  std::vector<engine::Handle<engine::Object>> emptySpots;
  std::vector<FoodType> spotTakenFlags;
  std::vector<int> spotCustomerIds;
  engine::ComponentRef<ICustomerRegistry> customerSpawner;

  void Init(ICustomerRegistry* spawner);
  int FindEmptyIndex() const;
  bool IsThereEmptySpace() const { return FindEmptyIndex() != -1; }
  // At the first free spot; the caller guarantees one (nothing happens on a full counter).
  void PutFoodDown(FoodType food, int customerId);
  void GetFood(int customerId);
  void AbandonFood(int customerId);
  bool HasAbandonedFood(FoodType food) const;
  // Throws std::runtime_error "Could not reclaim food!" without an abandoned dish of that kind.
  void ReclaimFood(FoodType food, int customerId);
  // A spot holds that dish for nobody present in the tavern (-1 or a customer that has gone).
  bool HasFoodReadyAndAbandoned(FoodType food) const;
  void Clear();
  int DishesFor(int customerId) const;

 private:
  void DestroyDishAt(std::size_t spot);
};
