#include "game/building/RemovablePropController.h"

#include "engine/io/Format.h"
#include "game/core/TavernModel.h"
#include "game/ui/LocalizationModel.h"

void RemovablePropController::Awake() {
  PropType = TavernData::PropType::RemovableObject;
  Id = RemovableId;
}

void RemovablePropController::OnClick() {
  TavernModel* tavern = TavernModel::I();
  if (!tavern || !OpenAreYouSurePopup) return;
  const int price = tavern->GetRemovePrice();
  const std::string message = engine::Format(LocalizationModel::GetText("alertPopup_removeRemovableObject"),
                                             price, "<sprite index=0>");
  const int id = Id;
  OpenAreYouSurePopup(message, [id, price] {
    TavernModel* model = TavernModel::I();
    if (!model) return;
    model->ChangeMoney(-price, SummaryItem::Purchases);
    model->RemoveRemovableObject(id);
  });
}
