/*
 * Assembles the drag area, shop, build button and icon layer on one canvas, then switches the
 * tavern in and out of build mode. A click on the button reaches Toggle; entering hands the hub a
 * callback that opens the shop, while leaving closes the shop first and tells the hub afterwards.
 * The icons follow another path: LateUpdate compares the hub's ActiveMode with the mode seen last,
 * so they react to a mode change whoever caused it. Between such changes, a prop state event
 * refreshes them.
 */
#include "game/building/BuildModeStandIn.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/building/BuildModeIconsController.h"
#include "game/building/DragAreaButton.h"
#include "game/building/StructureShopController.h"
#include "game/building/WallEditorController.h"
#include "game/core/TavernController.h"
#include "game/core/TavernModel.h"
#include "game/ui/ClickBinding.h"

namespace {
using engine::Vec2;
}  // namespace

void BuildModeStandIn::EnterBuildMode() {
  if (isInBuildMode_ || !wallEditor) return;
  isInBuildMode_ = true;
  // The callback finds the component through a handle when it runs, and does nothing if the
  // component or its shop is gone by then.
  engine::Handle<BuildModeStandIn> self(this);
  auto showShop = [self] {
    BuildModeStandIn* standIn = self.get();
    StructureShopController* shop = standIn ? standIn->structureShop.get() : nullptr;
    if (!shop) return;
    // The panel is activated before Init and OnOpen run on it. Init runs on the first opening
    // only, OnOpen on every one.
    shop->object().SetActive(true);
    if (!standIn->shopInitialised_) shop->Init();
    standIn->shopInitialised_ = true;
    shop->OnOpen();
  };
  if (tavern) {
    tavern->GoToBuildMode(showShop);
  } else {
    // Without a hub nothing would call the callback, so the shop opens at once.
    showShop();
  }
}

void BuildModeStandIn::LeaveBuildMode() {
  if (!isInBuildMode_) return;
  isInBuildMode_ = false;
  if (StructureShopController* shop = structureShop.get()) {
    // The animation is stopped while the panel is still active, before it is hidden.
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

void BuildModeStandIn::LateUpdate() {
  BuildModeIconsController* icons = buildModeIcons.get();
  if (!icons || !tavern) return;
  // Kept as an int because the header only forward-declares TavernController and so cannot name
  // its nested CameraMode.
  const int mode = static_cast<int>(tavern->ActiveMode);
  if (mode != shownMode_) {
    shownMode_ = mode;
    // Runs on every change of mode, so leaving the furnishing mode also clears the icons; only
    // entering it spawns new ones.
    icons->ResetAll();
    if (tavern->ActiveMode == TavernController::CameraMode::DinningRoom) {
      icons->SpawnIcons();
      icons->UpdateAllIcons();
    }
  }
  // Comes after the respawn, so icons made in this frame are also positioned in it.
  icons->LateTick();
}

void BuildModeStandIn::OnDestroy() {
  subscriptions_.clear();
}

BuildModeStandIn& BuildModeStandIn::Create(engine::UiContext& ui, engine::Object& canvas,
                                           WallEditorController& editor, TavernController& tavern) {
  engine::Runtime& rt = canvas.runtime();
  // The play area, behind every other element of the canvas; one only, since a second one would count
  // as interface under the pointer.
  if (!rt.FindObjectOfType<DragAreaButton>(true)) {
    engine::Object& dragArea = rt.CreateObject("DragArea", &canvas);
    dragArea.set_tag("DragArea");
    auto& area = dragArea.AddComponent<engine::Image>();
    // Alpha 0 keeps the area invisible while its image still covers the canvas to take presses.
    area.set_color(engine::Color(1, 1, 1, 0));
    area.rectTransform().Stretch();
    dragArea.AddComponent<DragAreaButton>();
    dragArea.transform().SetAsFirstSibling();
  }

  StructureShopController& shop = StructureShopController::CreatePanel(ui, canvas, editor);

  engine::Button& button = engine::UiControls::CreateButton(ui, canvas, "", "BuildButton");
  engine::RectTransform& r = button.rectTransform();
  // Anchors and pivot share the lower right corner, so the offset (-24, 24) leaves a 24 unit
  // margin and the 110 wide button spans 134 to 24 units from the right edge.
  r.SetAnchors(Vec2(1, 0), Vec2(1, 0));
  r.set_pivot(Vec2(1, 0));
  r.set_sizeDelta(Vec2(110, 110));
  r.set_anchoredPosition(Vec2(-24, 24));
  engine::Image& icon = engine::UiControls::CreateImage(ui, button.object(), "icon/build", "Icon");
  icon.set_raycastTarget(false);
  icon.set_preserveAspect(true);
  // Insets of 18 on each side leave the icon 74 x 74 of the button's 110 x 110.
  icon.rectTransform().Stretch(Vec2(18, 18), Vec2(-18, -18));

  auto& standIn = canvas.AddComponent<BuildModeStandIn>();
  standIn.wallEditor = &editor;
  standIn.structureShop = &shop;
  // A plain pointer, unlike the handles above, so the hub has to outlive this component.
  standIn.tavern = &tavern;
  button.object().AddComponent<ClickBinding>(button, [&standIn] { standIn.Toggle(); });

  // The build-mode icons over the play area, under the shop and the buttons.
  engine::Object& container = rt.CreateObject("BuildModeIcons", &canvas);
  auto& containerRect = container.AddComponent<engine::RectTransform>();
  containerRect.Stretch();
  // Index 0 belongs to the drag area when it was made above.
  container.transform().SetSiblingIndex(1);
  auto& icons = container.AddComponent<BuildModeIconsController>();
  icons.uiContext = &ui;
  icons.canvasRect = canvas.GetComponent<engine::RectTransform>();
  icons.iconContainer = &containerRect;
  icons.masterGridController = tavern.masterGridController;
  icons.noLightSprite = ui.sprite("NoLightSprite");
  icons.noHeatingSprite = ui.sprite("NoHeatingSprite");
  icons.notInRoomSprite = ui.sprite("NotInRoomSprite");
  engine::UiContext* context = &ui;
  icons.iconTemplate.name = "SeatIcon";
  icons.iconTemplate.build = [context](engine::Object& root) {
    root.set_tag("SeatIcon");
    auto& image = root.AddComponent<engine::Image>();
    image.set_preserveAspect(true);
    engine::RectTransform& r = image.rectTransform();
    // Anchored to the lower left corner, so an icon's anchored position is measured from the same
    // origin as the canvas point computed below.
    r.SetAnchors(Vec2(0, 0), Vec2(0, 0));
    r.set_sizeDelta(Vec2(56, 56));
    static_cast<void>(context);
  };
  engine::Image& tooltip = engine::UiControls::CreateImage(ui, canvas, "ui/tooltip", "BuildModeTooltip");
  tooltip.set_type(engine::Image::Type::Sliced);
  // Neither the box nor its text takes the pointer, so a tooltip that appears does not itself
  // become the interface under it.
  tooltip.set_raycastTarget(false);
  tooltip.rectTransform().SetAnchors(Vec2(0, 0), Vec2(0, 0));
  tooltip.rectTransform().set_sizeDelta(Vec2(420, 96));
  engine::Text& tip = engine::UiControls::CreateText(ui, tooltip.object(), "", 24, "Text");
  tip.set_raycastTarget(false);
  tip.set_color(engine::UiControls::kInk);
  tip.set_alignment(engine::TextAnchor::MiddleCenter);
  tip.set_resizeTextForBestFit(true);
  tip.set_resizeTextMinSize(12);
  tip.rectTransform().Stretch(Vec2(14, 8), Vec2(-14, -8));
  tooltip.object().SetActive(false);
  icons.tooltipBox = &tooltip.rectTransform();
  icons.tooltipText = &tip;
  engine::Canvas* canvasComponent = canvas.GetComponent<engine::Canvas>();
  icons.Init(&tavern, canvas.runtime().renderScene().mainCamera(),
             [canvasComponent](const engine::Vec3& screen) {
               // Turns screen pixels into canvas units: at a scale factor of 2, pixel (960, 540)
               // becomes (480, 270).
               const float scale = canvasComponent ? canvasComponent->scaleFactor() : 1.0f;
               return Vec2(screen.x / scale, screen.y / scale);
             });
  standIn.buildModeIcons = &icons;
  // The current mode counts as already shown, so the first LateUpdate resets nothing unless the
  // mode has changed by then.
  standIn.shownMode_ = static_cast<int>(tavern.ActiveMode);
  engine::Handle<BuildModeIconsController> iconsHandle(&icons);
  // TavernModel must exist before Create is called, since the subscription is made directly on its
  // instance.
  standIn.subscriptions_.push_back(TavernModel::I()->PropStateChanged.Subscribe([iconsHandle, &tavern] {
    BuildModeIconsController* shown = iconsHandle.get();
    if (shown && tavern.ActiveMode == TavernController::CameraMode::DinningRoom) shown->UpdateAllIcons();
  }));
  return standIn;
}
