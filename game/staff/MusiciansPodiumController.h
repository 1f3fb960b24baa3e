#pragma once

// A band podium: a placed prop with a turning stage and the four places where the players of a band
// stand, each with the rotation it ends in. The stage faces the middle of the tables on its floor.

#include <span>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"
#include "game/core/MusicianSchedule.h"

class MusiciansPodiumController : public PropController {
 public:
  // Set with the template; made by EnsurePlaces when the template has none.
  engine::Handle<engine::Object> disk;
  engine::Handle<engine::Object> lutePosition;
  engine::Handle<engine::Object> violinPosition;
  engine::Handle<engine::Object> recorderPosition;
  engine::Handle<engine::Object> drumPosition;

  // Throws std::out_of_range "type" for a type without a place.
  engine::Object& GetTargetPosition(MusicianType type) const;
  // Turns the stage towards the mean of the tables on the podium's floor.
  void Tick(std::span<PropController* const> props);
  // The stage and the four places on the podium, for a podium spawned without them.
  void EnsurePlaces();

 protected:
  void Awake() override { EnsurePlaces(); }
};
