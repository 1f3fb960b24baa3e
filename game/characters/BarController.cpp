/*
 * Works out where a bar's barrels stand, from the lists set on it or from default positions, and
 * adds a ready station and docks on waking if it has none.
 */
#include "game/characters/BarController.h"

#include "engine/core/Runtime.h"

engine::Vec3 BarController::GetBarrelLocalPosition(int index) const {
  // An empty handle or an index out of range falls through to the row below, where slot 0 gets x =
  // -1.25 and slot 5 gets 1.25.
  if (index >= 0 && index < static_cast<int>(barrels.size()) && barrels[static_cast<std::size_t>(index)]) {
    return barrels[static_cast<std::size_t>(index)]->transform().localPosition();
  }
  // Barrels stand in a row behind the counter.
  return engine::Vec3(-1.25f + 0.5f * static_cast<float>(index), 0.0f, -1.1f);
}

engine::Vec3 BarController::GetBarrelOffset(int index) const {
  if (index >= 0 && index < static_cast<int>(offsets.size())) return offsets[static_cast<std::size_t>(index)];
  return engine::Vec3(0.0f, 0.0f, 0.6f);
}

engine::Vec3 BarController::GetBarrelWorldPosition(int index) const {
  engine::Vec3 local = GetBarrelLocalPosition(index);
  // Mirrored before the matrix is applied, so the flip follows the bar's own x axis however the
  // bar is turned.
  if (IsFlipped) local.x = -local.x;
  return engine::Matrix4x4::MultiplyPoint(transform().localToWorldMatrix(), local);
}

void BarController::SetLiquid(bool isActive, DrinkType) {
  // Stays false without a cauldron, whatever is asked for.
  liquidShown_ = isActive && cauldron;
}

// Fills only what is missing, so a repeated call adds nothing.
void BarController::EnsureParts() {
  if (!drinksReadyStation) drinksReadyStation = &object().AddComponent<DrinksReadyStation>();
  if (bartenderDocks.empty()) {
    engine::Object& dock = runtime().CreateObject("StartPoint", &object());
    dock.transform().set_localPosition(engine::Vec3(0.0f, 0.0f, -0.5f));
    bartenderDocks.emplace_back(&dock);
  }
  if (waiterDockPoints.empty()) {
    for (int i = 0; i < 2; ++i) {
      engine::Object& dock = runtime().CreateObject("WaiterDockPoint", &object());
      // Gives x = -0.6, then 0.6; WaiterDockPoint() returns the first.
      dock.transform().set_localPosition(engine::Vec3(-0.6f + 1.2f * static_cast<float>(i), 0.0f, 1.0f));
      waiterDockPoints.emplace_back(&dock);
    }
  }
}
