/*
 * Lets the player pay to have an object of the surroundings taken away, after a confirming popup.
 */
#include "game/building/RemovablePropController.h"

#include "engine/io/Format.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/SmallPopups.h"

void RemovablePropController::Awake() {
  PropType = TavernData::PropType::RemovableObject;
  // Taken once on waking, so RemovableId has to be set before the object becomes active.
  Id = RemovableId;
}

void RemovablePropController::OnClick() {
  TavernModel* tavern = TavernModel::I();
  if (!tavern || !PopupOpener::I) return;
  const int price = tavern->GetRemovePrice();
  auto* popup = dynamic_cast<AreYouSurePopup*>(PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()));
  if (!popup) return;
  // The callback holds copies instead of this object, so it does not depend on the object still
  // existing, and it charges the price that was shown even if GetRemovePrice has changed since.
  const int id = Id;
  popup->Setup(engine::Format(LocalizationModel::GetText("alertPopup_removeRemovableObject"), price,
                              "<sprite index=0>"),
               [id, price] {
                 TavernModel* model = TavernModel::I();
                 if (!model) return;
                 model->ChangeMoney(-price, SummaryItem::Purchases);
                 model->RemoveRemovableObject(id);
               });
}
