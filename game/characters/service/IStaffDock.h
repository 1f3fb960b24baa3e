#pragma once

// A prop where employees stand: the bar, the kitchen counter, the research desk. The staff dock shows,
// hides, turns and highlights the dock markers; the employee agents take their start points from the
// dock arrays. Each dock placement has a marker child whose own first child is its highlight effect.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/core/TavernData.h"

class IStaffDock {
 public:
  using DockFields = std::vector<engine::Handle<engine::Object>>;

  // Empty when the prop has no docks for that staff type.
  virtual DockFields GetBartenderDockFields() const = 0;
  virtual DockFields GetWaitressDockFields() const = 0;
  virtual DockFields GetChefDockFields() const = 0;
  virtual DockFields GetScientistDockFields() const = 0;
  virtual void ShowAll() = 0;
  virtual void HideAll() = 0;
  virtual void RotateAllTowardsCamera() = 0;
  virtual void TurnOnVfx(TavernData::StaffType staffType) = 0;
  virtual void TurnOffVfx() = 0;

 protected:
  ~IStaffDock() = default;

  // The marker child of a dock placement and the marker's effect child; none when missing.
  static engine::Object* DockMarker(engine::Object* dock);
  static engine::Object* DockEffect(engine::Object* dock);
  static void SetDockEffect(engine::Object* dock, bool active);
  // The marker turns to look at the camera and then lies flat facing away from it: (90, yaw + 180, 0).
  static void RotateDockTowards(engine::Object* dock, const engine::Vec3& cameraPosition);
};
