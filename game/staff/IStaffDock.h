#pragma once

// A prop where employees stand when idle: bars, kitchen counters, research desks. Each offers one
// list of dock points per staff type and shows its dock markers in the furnishing mode. An employee's
// dock is the (DockPropId, DockIndex) of its record: that prop's list for its type, at that index.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/core/TavernData.h"

class IStaffDock {
 public:
  virtual std::vector<engine::Handle<engine::Object>> GetBartenderDockFields() const = 0;
  virtual std::vector<engine::Handle<engine::Object>> GetWaitressDockFields() const = 0;
  virtual std::vector<engine::Handle<engine::Object>> GetChefDockFields() const = 0;
  virtual std::vector<engine::Handle<engine::Object>> GetScientistDockFields() const = 0;
  virtual void ShowAll() = 0;
  virtual void HideAll() = 0;
  virtual void RotateAllTowardsCamera() = 0;
  virtual void TurnOnVfx(TavernData::StaffType staffType) = 0;
  virtual void TurnOffVfx() = 0;

  // The dock points of a staff type; none for a guard.
  std::vector<engine::Handle<engine::Object>> GetDockFields(TavernData::StaffType staffType) const {
    switch (staffType) {
      case TavernData::StaffType::Bartender:
        return GetBartenderDockFields();
      case TavernData::StaffType::Waitress:
        return GetWaitressDockFields();
      case TavernData::StaffType::Chef:
        return GetChefDockFields();
      case TavernData::StaffType::Scientist:
        return GetScientistDockFields();
      default:
        return {};
    }
  }

 protected:
  ~IStaffDock() = default;
};
