/*
 * Fills in what a kitchen prop's template left unset when the prop awakes: a food parent one unit
 * up and, for counters, a ready station and one dock on either side.
 */
#include "game/characters/KitchenProp.h"

#include "engine/core/Runtime.h"

void KitchenProp::SetLiquid(int, bool isActive, const engine::Color& color) {
  liquidShown_ = isActive;
  // Hiding the liquid keeps its last colour.
  if (isActive) liquidColor_ = color;
}

void KitchenProp::Awake() {
  if (!FoodParent) {
    engine::Object& parent = runtime().CreateObject("FoodParent", &object());
    parent.transform().set_localPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
    FoodParent = &parent;
  }
}

void KitchenCounterController::Awake() {
  // The base step runs first, so the counter has its FoodParent before its own parts are added.
  KitchenProp::Awake();
  Type = TavernData::KitchenPropType::Counter;
  if (!foodReadyStation) foodReadyStation = &object().AddComponent<FoodsReadyStation>();
  if (chefDocks.empty()) {
    engine::Object& dock = runtime().CreateObject("ChefDock", &object());
    dock.transform().set_localPosition(engine::Vec3(0.0f, 0.0f, -0.9f));
    chefDocks.emplace_back(&dock);
  }
  if (waitressDocks.empty()) {
    engine::Object& dock = runtime().CreateObject("WaitressDock", &object());
    dock.transform().set_localPosition(engine::Vec3(0.0f, 0.0f, 1.0f));
    waitressDocks.emplace_back(&dock);
  }
}
