#pragma once

// A bench, chair or stool with one or more places. The sides flags say which sides of the prop a
// customer may face a table from; each place is a marker child whose local position is the place's
// offset in the prop's own frame (front +z, right +x).

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/InlineList.h"
#include "game/building/PropController.h"
#include "game/building/PropPart.h"
#include "game/building/SeatFlags.h"

class SittingProp : public PropController {
 public:
  // Set with the template.
  bool canSitFront = false;
  bool canSitBack = false;
  bool canSitLeft = false;
  bool canSitRight = false;
  InlineList<PropPart<engine::Object>, 3> individualSeats;
  // One per place: the side from which a customer walks onto it.
  SeatFlags individualSeatApproachFromRight;
  SeatFlags individualSeatApproachFromForward;

  // Every place free again; the scene calls it right after creating the prop.
  void Init();

  bool CanSitFront() const { return canSitFront; }
  bool CanSitBack() const { return canSitBack; }
  bool CanSitLeft() const { return canSitLeft; }
  bool CanSitRight() const { return canSitRight; }
  const InlineList<PropPart<engine::Object>, 3>& IndividualSeats() const { return individualSeats; }
  const SeatFlags& IndividualSeatApproachFromRight() const { return individualSeatApproachFromRight; }
  const SeatFlags& IndividualSeatApproachFromForward() const { return individualSeatApproachFromForward; }
  // The live list, one per place, that the customer side changes.
  SeatFlags& IsSeatFree() { return isSeatFree; }
  const SeatFlags& IsSeatFree() const { return isSeatFree; }

 private:
  SeatFlags isSeatFree;
};
