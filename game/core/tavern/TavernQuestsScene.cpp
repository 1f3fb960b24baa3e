/*
 * Answers the quests screen's requests by passing them to the tavern hub or building on the hub's
 * object. Of attaches the adapter and sets its hub handle, which the other methods read on each
 * call.
 */
#include "game/core/tavern/TavernQuestsScene.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/StaffPortrait.h"
#include "game/staff/StaffScreenTemplates.h"
#include "game/ui/TutorialController.h"

TavernQuestsScene& TavernQuestsScene::Of(TavernController& hub) {
  // Looked up first, so repeated calls share one adapter.
  if (auto* scene = hub.object().GetComponent<TavernQuestsScene>()) return *scene;
  auto& scene = hub.object().AddComponent<TavernQuestsScene>();
  scene.tavern = &hub;
  return scene;
}

StaffDockSearch* TavernQuestsScene::DockSearch() const {
  return tavern.get();
}

void TavernQuestsScene::ShowStaffPortrait(engine::Object& slot, const TavernData::StaffInfo& staffInfo) {
  TavernController* hub = tavern.get();
  auto& card = slot.runtime().InstantiateAs<StaffPortrait>(StaffScreenTemplates::StaffCard(), &slot);
  // The roster's card, shrunk to the slot.
  auto* slotRect = slot.GetComponent<engine::RectTransform>();
  auto* cardRect = card.object().GetComponent<engine::RectTransform>();
  if (slotRect && cardRect) {
    const engine::Vec2 size = cardRect->sizeDelta();
    // The smaller ratio keeps the card's proportions and fits it inside the slot: a 300 by 400
    // card in a 150 by 100 slot gets min(0.5, 0.25) = 0.25 and shows as 75 by 100.
    const float scale = std::min(slotRect->sizeDelta().x / size.x, slotRect->sizeDelta().y / size.y);
    cardRect->SetAnchors(engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f));
    cardRect->set_pivot(engine::Vec2(0.5f, 0.5f));
    cardRect->set_anchoredPosition(engine::Vec2(0, 0));
    cardRect->transform().set_localScale(engine::Vec3(scale, scale, 1));
  }
  // Without a hub the card is still made, with a null staff scene.
  card.Setup(hub ? hub->staffScene : nullptr, &staffInfo, staffInfo.Type, true, false);
}

TutorialController* TavernQuestsScene::Tutorial() {
  TavernController* hub = tavern.get();
  if (!hub) return nullptr;
  // A controller already on the hub's object is adopted before a new one is added, and the handle
  // makes later calls return the same one.
  if (!hub->tutorialController) {
    auto* controller = hub->object().GetComponent<TutorialController>();
    hub->tutorialController = controller ? controller : &hub->object().AddComponent<TutorialController>();
  }
  return hub->tutorialController.get();
}
