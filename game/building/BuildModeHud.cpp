/*
 * Builds the build-mode interface on a canvas and switches its sections as the tavern's edit mode
 * changes. Create lays down the drag area, the shop panel, the icon layer and the tooltip in an
 * order that settles which lies over which, then hands the icon controller its sprites, template
 * and camera. From then on LateUpdate compares the scene's mode with shownMode_ and opens or
 * closes sections on a change, while a subscription refreshes the icons when a prop's state
 * changes in furnishing mode.
 */
#include "game/building/BuildModeHud.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/building/BuildModeIconsController.h"
#include "game/building/DragAreaButton.h"
#include "game/building/MasterGridController.h"
#include "game/building/StructureShopController.h"
#include "game/building/WallEditorController.h"
#include "game/core/TavernModel.h"

namespace {
using engine::Vec2;
using EditMode = ITavernScene::EditMode;
}  // namespace

void BuildModeHud::LateUpdate() {
  if (!tavern) return;
  const EditMode mode = tavern->ActiveEditMode();
  // The sections switch only on the frame where the mode differs from the last one seen; the mode
  // being left is closed before the new one opens.
  if (mode != shownMode_) {
    const EditMode previous = shownMode_;
    shownMode_ = mode;
    StructureShopController* shop = structureShop.get();
    if (previous == EditMode::Building && shop) {
      shop->StopSelectedPropAnimation();
      shop->object().SetActive(false);
    }
    if (mode == EditMode::Building && shop) {
      shop->object().SetActive(true);
      // The shop is initialised when build mode is first entered, not in Create; OnOpen runs on
      // each entry.
      if (!shopInitialised_) shop->Init();
      shopInitialised_ = true;
      shop->OnOpen();
    }
    if (BuildModeIconsController* icons = buildModeIcons.get()) {
      // Every mode change clears the icons first, because SpawnIcons does not look for seat and
      // bed icons that already exist.
      icons->ResetAll();
      if (mode == EditMode::Furnishing) {
        icons->SpawnIcons();
        icons->UpdateAllIcons();
      }
    }
  }
  // Runs in every mode and after the switch above, so icons spawned this frame are also placed
  // this frame.
  if (BuildModeIconsController* icons = buildModeIcons.get()) icons->LateTick();
}

void BuildModeHud::OnDestroy() {
  subscriptions_.clear();
}

namespace {

// ---- The build-mode interface's sections ----

// The play area, behind every other element of the canvas; one only, since a second one would count
// as interface under the pointer. The scene's drag area is always one of its canvas's own children,
// so only those are looked at, not every object of the scene.
void EnsureDragArea(engine::Object& canvas) {
  const auto& children = canvas.transform().children();
  const bool hasDragArea = std::any_of(children.begin(), children.end(), [](const engine::Transform* child) {
    return child->object().GetComponent<DragAreaButton>() != nullptr;
  });
  if (hasDragArea) return;
  engine::Object& dragArea = canvas.runtime().CreateObject("DragArea", &canvas);
  dragArea.set_tag("DragArea");
  auto& area = dragArea.AddComponent<engine::Image>();
  // Alpha 0 keeps the area invisible while its object stays active.
  area.set_color(engine::Color(1, 1, 1, 0));
  area.rectTransform().Stretch();
  dragArea.AddComponent<DragAreaButton>();
  dragArea.transform().SetAsFirstSibling();
}

// The build-mode icons over the play area, under the shop and the buttons.
BuildModeIconsController& SeatIcons(engine::UiContext& ui, engine::Object& canvas) {
  engine::Object& container = canvas.runtime().CreateObject("BuildModeIcons", &canvas);
  auto& containerRect = container.AddComponent<engine::RectTransform>();
  containerRect.Stretch();
  // Index 1 puts the icons directly above a drag area at index 0, where EnsureDragArea places the
  // one it makes.
  container.transform().SetSiblingIndex(1);
  auto& icons = container.AddComponent<BuildModeIconsController>();
  icons.uiContext = &ui;
  icons.canvasRect = canvas.GetComponent<engine::RectTransform>();
  icons.iconContainer = &containerRect;
  return icons;
}

// One seat's icon, with the mark of a seat without light.
void BuildSeatIcon(engine::UiContext& ui, engine::Object& root) {
  root.set_tag("SeatIcon");
  auto& image = root.AddComponent<engine::Image>();
  image.set_preserveAspect(true);
  engine::RectTransform& r = image.rectTransform();
  // Anchored to the lower-left corner, so that anchoredPosition can take the canvas point the
  // controller computes.
  r.SetAnchors(Vec2(0, 0), Vec2(0, 0));
  r.set_sizeDelta(Vec2(56, 56));
  engine::Image& mark =
      engine::UiControls::CreateImage(ui, root, "NoLightMark", BuildModeIconsController::NoLightMarkName);
  // The pointer must hit the root, which carries the SeatIcon tag; a hit on this untagged mark
  // would keep the tooltip away.
  mark.set_raycastTarget(false);
  mark.set_preserveAspect(true);
  mark.set_color(engine::Color(0.86f, 0.12f, 0.1f, 0.95f));
  mark.rectTransform().Stretch();
  mark.object().SetActive(false);
}

void SeatIconLooks(engine::UiContext& ui, BuildModeIconsController& icons) {
  icons.noLightSprite = ui.sprite("NoLightSprite");
  icons.noHeatingSprite = ui.sprite("NoHeatingSprite");
  icons.notInRoomSprite = ui.sprite("NotInRoomSprite");
  // The template keeps this pointer and uses it at each later spawn, so the context must outlive
  // the icons.
  engine::UiContext* context = &ui;
  icons.iconTemplate.name = "SeatIcon";
  icons.iconTemplate.build = [context](engine::Object& root) { BuildSeatIcon(*context, root); };
}

// The tooltip of the icon under the pointer.
void SeatIconTooltip(engine::UiContext& ui, engine::Object& canvas, BuildModeIconsController& icons) {
  engine::Image& tooltip = engine::UiControls::CreateImage(ui, canvas, "ui/tooltip", "BuildModeTooltip");
  tooltip.set_type(engine::Image::Type::Sliced);
  // If the tooltip took pointer hits, it could cover its own icon and so hide itself.
  tooltip.set_raycastTarget(false);
  tooltip.rectTransform().SetAnchors(Vec2(0, 0), Vec2(0, 0));
  tooltip.rectTransform().set_sizeDelta(Vec2(420, 96));
  engine::Text& tip = engine::UiControls::CreateText(ui, tooltip.object(), "", 24, "Text");
  tip.set_raycastTarget(false);
  tip.set_color(engine::UiControls::kInk);
  tip.set_alignment(engine::TextAnchor::MiddleCenter);
  tip.set_resizeTextForBestFit(true);
  tip.set_resizeTextMinSize(12);
  // The insets leave 392 by 80 of the 420 by 96 box; longer texts shrink, down to size 12.
  tip.rectTransform().Stretch(Vec2(14, 8), Vec2(-14, -8));
  tooltip.object().SetActive(false);
  icons.tooltipBox = &tooltip.rectTransform();
  icons.tooltipText = &tip;
}

}  // namespace

BuildModeHud& BuildModeHud::Create(engine::UiContext& ui, engine::Object& canvas,
                                   WallEditorController& editor, ITavernScene& tavern) {
  EnsureDragArea(canvas);
  StructureShopController& shop = StructureShopController::CreatePanel(ui, canvas, editor);

  auto& hud = canvas.AddComponent<BuildModeHud>();
  hud.structureShop = &shop;
  hud.tavern = &tavern;

  BuildModeIconsController& icons = SeatIcons(ui, canvas);
  icons.masterGridController = tavern.MasterGrid();
  SeatIconLooks(ui, icons);
  SeatIconTooltip(ui, canvas, icons);
  engine::Canvas* canvasComponent = canvas.GetComponent<engine::Canvas>();
  icons.Init(&tavern, canvas.runtime().renderScene().mainCamera(),
             [canvasComponent](const engine::Vec3& screen) {
               const float scale = canvasComponent ? canvasComponent->scaleFactor() : 1.0f;
               return Vec2(screen.x / scale, screen.y / scale);
             });
  hud.buildModeIcons = &icons;
  // The current mode counts as already shown, so LateUpdate waits for the next change.
  hud.shownMode_ = tavern.ActiveEditMode();
  // The callback holds a handle, which it checks before use, but takes the tavern by reference:
  // the tavern must outlive the subscription.
  engine::Handle<BuildModeIconsController> iconsHandle(&icons);
  hud.subscriptions_.push_back(TavernModel::I()->PropStateChanged.Subscribe([iconsHandle, &tavern] {
    BuildModeIconsController* shown = iconsHandle.get();
    if (shown && tavern.ActiveEditMode() == ITavernScene::EditMode::Furnishing) shown->UpdateAllIcons();
  }));
  return hud;
}
