#pragma once

// What the building classes read of the tavern scene and ask it to do. TavernController implements
// it: placement geometry and light and heating coverage are answered for it by PlacementGeometry,
// TavernLightsController and TavernHeatingController, which it owns and forwards to.

#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

class IWallEditorQueries;
class PropController;

class ITavernScene {
 public:
  // TavernController::InstantiatedProps: every spawned prop, the shop's preview included, in spawn
  // order. The span may change with any call that spawns or destroys a prop.
  virtual std::span<PropController* const> InstantiatedProps() const = 0;
  // The shop's preview prop while one exists.
  virtual PropController* FakePropBeingMoved() const = 0;
  // PropMovementController::GetPropWorldPos: the centre of the state's footprint on its floor.
  virtual engine::Vec3 GetPropWorldPos(const PropState& state) const = 0;
  // None until the wall editor has started.
  virtual IWallEditorQueries* WallEditor() const = 0;
  // Where the main camera stands; wall props face it.
  virtual engine::Vec3 MainCameraPosition() const = 0;
  // The boxes of the customers on a storey that have one (CustomerController::Bounds).
  virtual void CollectCustomerBounds(int level, std::vector<engine::Bounds>& boxes) const = 0;
  // TavernController::SellProp: destroys the prop and refunds its sell price, unless it is refused.
  virtual void SellProp(int propId) = 0;

 protected:
  ~ITavernScene() = default;
};
