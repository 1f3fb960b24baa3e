#pragma once

// An object of the surroundings (a tree) that the player may remove for a price. It is no placed prop:
// its saved record lives in TavernModel::RemovableObjects, matched by RemovableId.

#include <functional>
#include <string>

#include "game/building/PropController.h"

class RemovablePropController : public PropController {
 public:
  // Opens the catalogue's AreYouSurePopup with a message and the Yes action (no action on No). Set by
  // the scene until the popup framework does it.
  using AreYouSurePopupOpener = std::function<void(const std::string& message, std::function<void()> onYes)>;

  // Set in the scene.
  int RemovableId = 0;
  AreYouSurePopupOpener OpenAreYouSurePopup;

  // Asks whether to remove the object for TavernModel::GetRemovePrice; on Yes pays it (booked as a
  // purchase) and removes the record, which removes the object.
  void OnClick();

 protected:
  void Awake() override;
};
