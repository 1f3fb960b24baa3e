#pragma once

// The kinds of placed prop that belong to the rooms above building, for the prop factory: bars,
// kitchen counters and other kitchen props, research desks, musicians' podiums and the adventurers' table.
// Any other kind is left to building. Made by the scene hub for each prop it spawns.

#include "game/building/PropFactory.h"

class CustomerSpawner;

class TavernPropKinds final : public PropFactory::IPropKinds {
 public:
  // Bars take their barrels' looks from modelLibrary (none draws none); kitchen props hand their
  // dishes to the customers of customerSpawner (none: to no one).
  TavernPropKinds(engine::ModelLibrary* modelLibrary, CustomerSpawner* customerSpawner)
      : modelLibrary_(modelLibrary), customerSpawner_(customerSpawner) {}

  PropController* AddKind(engine::Object& object, const VisualSettings::PropInfo& info) override;
  void SetUpKind(PropController& prop, const PropState& state, int pickLayer) override;

 private:
  engine::ModelLibrary* modelLibrary_;
  CustomerSpawner* customerSpawner_;
};
