/*
 * Records which cooked dish lies on which counter spot and for whom, in vectors that share one
 * index with emptySpots. Init has to run once emptySpots is filled, because it sizes the other two
 * from it; before that the counter has no spot to offer. The dish objects are not stored:
 * PutFoodDown creates them under the spot, and GetFood and Clear find them again among its
 * children. Abandoning and reclaiming only rewrite the customer id and leave the dish where it is.
 */
#include "game/characters/service/FoodsReadyStation.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "game/characters/service/FoodPlateController.h"
#include "game/core/FoodsModel.h"

void FoodsReadyStation::Init(ICustomerRegistry* spawner) {
  customerSpawner = engine::ComponentRefOf(spawner);
  // Resets the records alone; dish objects already on the spots are removed by Clear, not here.
  spotTakenFlags.assign(emptySpots.size(), FoodType::None);
  spotCustomerIds.assign(emptySpots.size(), -1);
}

int FoodsReadyStation::FindEmptyIndex() const {
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i) {
    if (spotTakenFlags[i] == FoodType::None) return static_cast<int>(i);
  }
  return -1;
}

void FoodsReadyStation::PutFoodDown(FoodType food, int customerId) {
  const int index = FindEmptyIndex();
  if (index < 0) return;
  const auto spot = static_cast<std::size_t>(index);
  if (engine::Object* place = emptySpots[spot].get()) {
    FoodPlateController& dish = FoodPlateController::Create(*place, food);
    // The scale goes on the dish's root, so the plate and its pieces grow or shrink together.
    dish.transform().set_localScale(engine::Vec3(FoodsModel::FoodScale(food)));
    dish.transform().set_localPosition(engine::Vec3(0.0f));
    dish.Fill(1.0f);
  }
  spotTakenFlags[spot] = food;
  spotCustomerIds[spot] = customerId;
}

void FoodsReadyStation::DestroyDishAt(std::size_t spot) {
  engine::Object* place = spot < emptySpots.size() ? emptySpots[spot].get() : nullptr;
  if (!place) return;
  for (engine::Transform* child : place->transform().children()) {
    // A dish already marked for destruction may still be listed as a child. Skipping it matters
    // when a spot is emptied and refilled quickly: otherwise the old dish would be found again and
    // the new one would stay.
    if (child->object().GetComponent<FoodPlateController>() && !child->object().destroyRequested()) {
      runtime().Destroy(child->object());
      // Leaving at once also avoids walking the child list further after the Destroy call.
      return;
    }
  }
}

void FoodsReadyStation::GetFood(int customerId) {
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i) {
    if (spotTakenFlags[i] == FoodType::None || spotCustomerIds[i] != customerId) continue;
    DestroyDishAt(i);
    spotTakenFlags[i] = FoodType::None;
    spotCustomerIds[i] = -1;
    return;
  }
}

void FoodsReadyStation::AbandonFood(int customerId) {
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i) {
    // The spot stays taken, so an abandoned dish still blocks it until it is reclaimed, fetched or
    // cleared.
    if (spotTakenFlags[i] != FoodType::None && spotCustomerIds[i] == customerId) spotCustomerIds[i] = -1;
  }
}

bool FoodsReadyStation::HasAbandonedFood(FoodType food) const {
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i) {
    if (spotTakenFlags[i] == food && spotCustomerIds[i] == -1) return true;
  }
  return false;
}

void FoodsReadyStation::ReclaimFood(FoodType food, int customerId) {
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i) {
    if (spotTakenFlags[i] == food && spotCustomerIds[i] == -1) {
      spotCustomerIds[i] = customerId;
      return;
    }
  }
  throw std::runtime_error("Could not reclaim food!");
}

bool FoodsReadyStation::HasFoodReadyAndAbandoned(FoodType food) const {
  const ICustomerRegistry* spawner = customerSpawner.get();
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i) {
    if (spotTakenFlags[i] != food) continue;
    const int id = spotCustomerIds[i];
    // Wider than HasAbandonedFood: a dish still marked for customer 7 counts once 7 has left,
    // though ReclaimFood accepts only -1. A true answer here therefore does not promise that
    // ReclaimFood succeeds. Without a registry, any dish of the kind counts.
    if (id == -1 || !spawner || !spawner->IsCustomerInTavern(id)) return true;
  }
  return false;
}

void FoodsReadyStation::Clear() {
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i) {
    DestroyDishAt(i);
    spotTakenFlags[i] = FoodType::None;
    spotCustomerIds[i] = -1;
  }
}

int FoodsReadyStation::DishesFor(int customerId) const {
  int n = 0;
  for (std::size_t i = 0; i < spotTakenFlags.size(); ++i)
    n += spotTakenFlags[i] != FoodType::None && spotCustomerIds[i] == customerId ? 1 : 0;
  return n;
}
