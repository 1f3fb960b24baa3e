#pragma once

// An object of the surroundings (a tree) that the player may remove for a price. It is no placed prop:
// its saved record lives in TavernModel::RemovableObjects, matched by RemovableId.

#include "game/building/PropController.h"

class RemovablePropController : public PropController {
 public:
  // Set in the scene.
  int RemovableId = 0;

  // Asks with the AreYouSurePopup whether to remove the object for TavernModel::GetRemovePrice; Yes pays
  // it (booked as a purchase) and removes the record, which removes the object; No does nothing.
  void OnClick();

 protected:
  void Awake() override;
};
