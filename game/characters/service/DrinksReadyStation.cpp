/*
 * Keeps the bar counter in three parallel arrays: one index names the same place in the drink
 * objects, the drink types and the customer ids. A place is free when its type is None, while -1
 * on a taken place marks an abandoned drink. The objects are made at Awake and afterwards only
 * switched on and off as drinks come and go. AddDrink, GetDrink and ReclaimDrink work from index 0
 * upwards and stop at the first match, so each call moves one drink.
 */
#include "game/characters/service/DrinksReadyStation.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

// The ids need an explicit -1, because the header's empty braces would leave them at 0, which is
// not the mark for nobody.
DrinksReadyStation::DrinksReadyStation() {
  drinkTypesArray.fill(DrinkType::None);
  drinkCustomerIds.fill(-1);
}

void DrinksReadyStation::Awake() {
  MakeDrinks();
}

void DrinksReadyStation::MakeDrinks() {
  // The counter's places: the bar model's "cup" anchors, in order, when the station sits on the bar.
  std::vector<engine::Object*> anchors;
  if (engine::Object* bar = object().parent()) {
    for (engine::Transform* child : bar->transform().children()) {
      if (child->object().name() == "cup") anchors.push_back(&child->object());
    }
  }
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // A place that already has its drink object keeps it; only the gaps are filled.
    if (drinks[index]) continue;
    engine::Object* parent = index < anchors.size() ? anchors[index] : &object();
    engine::Object& o = runtime().CreateObject("Drink " + std::to_string(i), parent);
    // Places beyond the anchors line up on the station itself, spaced by their own index: with 12
    // anchors, place 12 sits at z = 3.0, not at 0.
    if (index >= anchors.size())
      o.transform().set_localPosition(engine::Vec3(0.0f, 0.0f, 0.25f * static_cast<float>(i)));
    drinks[index] = &o.AddComponent<DrinkController>();
    o.SetActive(false);
  }
}

int DrinksReadyStation::SpaceAvailable() const {
  int taken = 0;
  for (DrinkType type : drinkTypesArray)
    taken += type != DrinkType::None ? 1 : 0;
  return NumberOfDrinks - taken;
}

void DrinksReadyStation::AddDrink(DrinkType drinkType, int customerId) {
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (drinkTypesArray[index] != DrinkType::None) continue;
    drinkTypesArray[index] = drinkType;
    drinkCustomerIds[index] = customerId;
    // The records above are written even if the object is gone, so the place counts as taken
    // either way.
    if (DrinkController* drink = drinks[index].get()) {
      drink->object().SetActive(true);
      drink->SetData(drinkType, true, false);
    }
    return;
  }
}

void DrinksReadyStation::GetDrink(int customerId) {
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Both tests are needed: free places also carry -1, so without the type test a call with -1
    // could stop at an empty place instead of an abandoned drink.
    if (drinkTypesArray[index] == DrinkType::None || drinkCustomerIds[index] != customerId) continue;
    drinkTypesArray[index] = DrinkType::None;
    drinkCustomerIds[index] = -1;
    if (DrinkController* drink = drinks[index].get()) drink->object().SetActive(false);
    return;
  }
}

void DrinksReadyStation::Clear() {
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    drinkTypesArray[index] = DrinkType::None;
    drinkCustomerIds[index] = -1;
    if (DrinkController* drink = drinks[index].get()) drink->object().SetActive(false);
  }
}

void DrinksReadyStation::AbandonDrinks(int customerId) {
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Only the id changes, for each of the customer's drinks. They stay visible and keep their
    // places, so SpaceAvailable does not rise.
    if (drinkTypesArray[index] != DrinkType::None && drinkCustomerIds[index] == customerId)
      drinkCustomerIds[index] = -1;
  }
}

bool DrinksReadyStation::HasAbandonedDrink(DrinkType drinkType) const {
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Meant for a real drink type: None would match any free place, since those carry -1 too.
    if (drinkTypesArray[index] == drinkType && drinkCustomerIds[index] == -1) return true;
  }
  return false;
}

void DrinksReadyStation::ReclaimDrink(DrinkType drinkType, int customerId) {
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (drinkTypesArray[index] == drinkType && drinkCustomerIds[index] == -1) {
      drinkCustomerIds[index] = customerId;
      return;
    }
  }
  // HasAbandonedDrink applies the same test, so a true answer from it just before the call rules
  // this out.
  throw std::runtime_error("Couldn't reclaim the drink!");
}

int DrinksReadyStation::DrinksFor(int customerId) const {
  int n = 0;
  for (int i = 0; i < NumberOfDrinks; ++i) {
    const auto index = static_cast<std::size_t>(i);
    n += drinkTypesArray[index] != DrinkType::None && drinkCustomerIds[index] == customerId ? 1 : 0;
  }
  return n;
}
