#pragma once

// Buying, dragging, turning and putting down props with the pointer. Only the records that the grids'
// seat matching and colours use, and the world position of a saved prop, are here so far; the frame,
// the grab, the drag and the put-down come with the prop movement.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

class MasterGridController;
class PropController;
class SittingProp;
class UiController;

class PropMovementController : public engine::Component {
 public:
  // One individual seat taking part in a seat-to-table matching.
  struct SeatAccessibilityData {
    engine::Handle<SittingProp> Seat;
    int IndividualSeatId = 0;
    // The tables this seat can use, in the order found.
    std::vector<int> TablesClose;
  };

  // One selected prop: where its state stood when it was selected.
  struct SecondaryMovementData {
    engine::Handle<PropController> Prop;
    engine::Vec2 OriginalPosition{0.0f};
    int OriginalRotation = 0;
    int OriginalLevel = 0;
  };

  // Keeps the master grid; the scene calls it at start and again when furnishing mode is entered.
  void Init(MasterGridController* masterGridController, UiController* uiController);

  // What the scene's controller drives and reads; the movement itself comes with the prop movement.
  void Tick(bool isInBuildMode) { static_cast<void>(isInBuildMode); }
  void LateTick() {}
  void HideButtons() {}
  void OnBackToNormalMode() { SecondaryPropsToMove.clear(); }
  void OnLevelChange() {}
  void StopMovingFakeProp() {
    PropBeingMoved = nullptr;
    IsMovingProp = false;
    HasMoved = false;
  }
  bool IsMovingProp = false;
  bool HasMoved = false;
  engine::Handle<PropController> MoveToStashProp;
  engine::Handle<PropController> PropBeingMoved;
  std::vector<SecondaryMovementData> SecondaryPropsToMove;

  // The centre of tile (X, Y) on floor Level (the zero vector when the tile does not exist), at
  // height Level x 4, moved by (WorldWidth / 2 - 0.5, 0, WorldHeight / 2 - 0.5): the centre of the
  // footprint on the floor's surface. Without a master grid, as for a missing tile.
  engine::Vec3 GetPropWorldPos(const PropState& propState) const;

 private:
  engine::Handle<MasterGridController> masterGridController_;
};
