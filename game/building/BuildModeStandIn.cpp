#include "game/building/BuildModeStandIn.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/building/DragAreaButton.h"
#include "game/building/StructureShopController.h"
#include "game/building/WallEditorController.h"
#include "game/core/TavernController.h"
#include "game/ui/ClickBinding.h"

namespace {
using engine::Vec2;
}  // namespace

void BuildModeStandIn::EnterBuildMode() {
  if (isInBuildMode_ || !wallEditor) return;
  isInBuildMode_ = true;
  engine::Handle<BuildModeStandIn> self(this);
  auto showShop = [self] {
    BuildModeStandIn* standIn = self.get();
    StructureShopController* shop = standIn ? standIn->structureShop.get() : nullptr;
    if (!shop) return;
    shop->object().SetActive(true);
    if (!standIn->shopInitialised_) shop->Init();
    standIn->shopInitialised_ = true;
    shop->OnOpen();
  };
  if (tavern) {
    tavern->GoToBuildMode(showShop);
  } else {
    showShop();
  }
}

void BuildModeStandIn::LeaveBuildMode() {
  if (!isInBuildMode_) return;
  isInBuildMode_ = false;
  if (StructureShopController* shop = structureShop.get()) {
    shop->StopSelectedPropAnimation();
    shop->object().SetActive(false);
  }
  if (tavern) tavern->GoToNormalMode();
}

void BuildModeStandIn::Toggle() {
  if (isInBuildMode_) {
    LeaveBuildMode();
  } else {
    EnterBuildMode();
  }
}

BuildModeStandIn& BuildModeStandIn::Create(engine::UiContext& ui, engine::Object& canvas,
                                           WallEditorController& editor, TavernController& tavern) {
  engine::Runtime& rt = canvas.runtime();
  // The play area: behind every other element of the canvas.
  engine::Object& dragArea = rt.CreateObject("DragArea", &canvas);
  dragArea.set_tag("DragArea");
  auto& area = dragArea.AddComponent<engine::Image>();
  area.set_color(engine::Color(1, 1, 1, 0));
  area.rectTransform().Stretch();
  dragArea.AddComponent<DragAreaButton>();
  dragArea.transform().SetAsFirstSibling();

  StructureShopController& shop = StructureShopController::CreatePanel(ui, canvas, editor);

  engine::Button& button = engine::UiControls::CreateButton(ui, canvas, "", "BuildButton");
  engine::RectTransform& r = button.rectTransform();
  r.SetAnchors(Vec2(1, 0), Vec2(1, 0));
  r.set_pivot(Vec2(1, 0));
  r.set_sizeDelta(Vec2(110, 110));
  r.set_anchoredPosition(Vec2(-24, 24));
  engine::Image& icon = engine::UiControls::CreateImage(ui, button.object(), "icon/build", "Icon");
  icon.set_raycastTarget(false);
  icon.set_preserveAspect(true);
  icon.rectTransform().Stretch(Vec2(18, 18), Vec2(-18, -18));

  auto& standIn = canvas.AddComponent<BuildModeStandIn>();
  standIn.wallEditor = &editor;
  standIn.structureShop = &shop;
  standIn.tavern = &tavern;
  button.object().AddComponent<ClickBinding>(button, [&standIn] { standIn.Toggle(); });
  return standIn;
}
