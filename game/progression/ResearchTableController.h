#pragma once

// The research desk: a placed prop with a chair where a scientist sits to read, the desk with the book
// lying on it while someone reads, and the scientist's dock point beside the chair. The dock point's
// first child is the dock figurine (a marker disc), whose first child is the desk's effect object.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"
#include "game/characters/service/IStaffDock.h"

class ResearchTableController : public PropController, public IStaffDock {
 public:
  // Set with the template; made by EnsureParts when the template has none.
  engine::Handle<engine::Object> chair;
  engine::Handle<engine::Object> desk;
  engine::Handle<engine::Object> bookOnDesk;
  std::vector<engine::Handle<engine::Object>> scientistDocks;
  // The camera the figurine turns to; none: the scene's main camera.
  engine::Handle<engine::Object> mainCamera;

  // The chair's position + 0.5 x its forward axis.
  engine::Vec3 SittingPos() const;
  void EnsureParts();

  std::vector<engine::Handle<engine::Object>> GetBartenderDockFields() const override { return {}; }
  std::vector<engine::Handle<engine::Object>> GetWaitressDockFields() const override { return {}; }
  std::vector<engine::Handle<engine::Object>> GetChefDockFields() const override { return {}; }
  std::vector<engine::Handle<engine::Object>> GetScientistDockFields() const override {
    return scientistDocks;
  }
  void ShowAll() override;
  void HideAll() override;
  void RotateAllTowardsCamera() override;
  void TurnOnVfx(TavernData::StaffType staffType) override;
  void TurnOffVfx() override;

 protected:
  void Awake() override { EnsureParts(); }
};
