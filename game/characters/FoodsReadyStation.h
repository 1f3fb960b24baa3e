#pragma once

// The ready station of a kitchen counter: spots holding plated dishes for customers (-1: for nobody,
// an abandoned dish that the next order of that dish gets).

#include <array>

#include "engine/core/Component.h"
#include "game/characters/FoodTypes.h"

class FoodsReadyStation : public engine::Component {
 public:
  static constexpr int SpotCount = 6;
  struct Spot {
    FoodType Food = FoodType::None;
    int CustomerId = -1;
  };

  bool IsThereEmptySpace() const;
  void PutFoodDown(FoodType foodType, int customerId);
  void GetFood(int customerId);
  bool HasFoodReadyAndAbandoned(FoodType foodType) const { return HasAbandonedFood(foodType); }
  bool HasAbandonedFood(FoodType foodType) const;
  // Throws "Could not reclaim food!" when there is no abandoned dish of that type.
  void ReclaimFood(FoodType foodType, int customerId);
  void AbandonFood(int customerId);
  void Clear();
  const std::array<Spot, SpotCount>& Spots() const { return spots_; }

 private:
  std::array<Spot, SpotCount> spots_{};
};
