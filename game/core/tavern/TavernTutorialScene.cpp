/*
 * Answers the tutorial's questions about the tavern and carries out its few requests by passing
 * both on to the scene's controllers. The handles are resolved anew at each call, so a controller
 * that is gone yields a neutral answer (no target, false, 0, Normal) or a dropped request. Finding
 * a control goes from the shop, bar or top popup that owns it to the TargetOf helpers, which turn
 * its rectangle into a centre and a size. Apart from the handles and the tile material, nothing is
 * remembered between calls.
 */
#include "game/core/tavern/TavernTutorialScene.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/building/BuildingMaterials.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropController.h"
#include "game/building/PropShopController.h"
#include "game/building/StructureShopController.h"
#include "game/building/WallEditorController.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/DrinkFillBar.h"
#include "game/characters/service/DrinkPriceScreens.h"
#include "game/core/TavernModel.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/TechTreePopup.h"
#include "game/staff/StaffPopup.h"
#include "game/ui/PopupOpener.h"

namespace {

// Declared ahead because the pointer overload below hands its world box to this one.
std::optional<TutorialTarget> TargetOf(const engine::Rect& box);

// The middle of the control: pivots of this interface sit at corners as often as in the middle.
std::optional<TutorialTarget> TargetOf(const engine::RectTransform* rect) {
  // A control that is inactive, itself or through a parent, counts as absent, so the tutorial has
  // nothing to point at until it is shown.
  if (!rect || !rect->object().activeInHierarchy()) return std::nullopt;
  std::optional<TutorialTarget> target = TargetOf(rect->worldRect());
  // The position stays the centre of the world box, while the size is replaced by the control's
  // own width and height.
  if (target) target->size = engine::Vec2(rect->width(), rect->height());
  return target;
}

std::optional<TutorialTarget> TargetOf(const engine::Rect& box) {
  // An empty box has no usable middle. Otherwise the centre is the corner plus half the size: x
  // 100 with width 40 gives 120.
  if (box.width <= 0 || box.height <= 0) return std::nullopt;
  return TutorialTarget{engine::Vec2(box.x + box.width * 0.5f, box.y + box.height * 0.5f),
                        engine::Vec2(box.width, box.height)};
}

// Gives the top popup only if it is a T. No opener, no open popup and another kind of popup on top
// all end as null, since dynamic_cast passes null through.
template <class T>
T* TopPopup() {
  return PopupOpener::I ? dynamic_cast<T*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
}

}  // namespace

CameraMode TavernTutorialScene::ActiveMode() const {
  const TavernController* hub = tavern.get();
  return hub ? hub->ActiveMode : CameraMode::Normal;
}

// Reduces the editor's modes to the three the tutorial tells apart. Other stands both for the
// remaining modes and for a missing editor.
ITutorialScene::WallTool TavernTutorialScene::ActiveWallTool() const {
  const TavernController* hub = tavern.get();
  const WallEditorController* editor = hub ? hub->wallEditor.get() : nullptr;
  if (!editor) return WallTool::Other;
  switch (editor->ActiveMode) {
    case WallEditorController::Mode::WallsAdd:
      return WallTool::WallsAdd;
    case WallEditorController::Mode::Doors:
      return WallTool::Doors;
    case WallEditorController::Mode::Windows:
      return WallTool::Windows;
    default:
      return WallTool::Other;
  }
}

// Looks the control up at the moment of the call, so the result holds only as long as the layout
// does and has to be asked for again after a tab or popup changes. Empty means that the owner is
// missing, or the control is missing, inactive or without area.
std::optional<TutorialTarget> TavernTutorialScene::Find(Control control) const {
  const StructureShopController* structure = structureShop.get();
  const PropShopController* props = propShop.get();
  switch (control) {
    case Control::BuildWallItem:
      return structure ? TargetOf(structure->BuildWallButton()) : std::nullopt;
    case Control::BuildDoorItem:
      return structure ? TargetOf(structure->BuildDoorButton()) : std::nullopt;
    case Control::BuildWindowItem:
      return structure ? TargetOf(structure->BuildWindowButton()) : std::nullopt;
    case Control::FirstTableItem:
      return props ? TargetOf(props->FirstTableBuyButton()) : std::nullopt;
    case Control::SeatsTab:
      return props ? TargetOf(props->seatsTab.get()) : std::nullopt;
    case Control::FirstBenchItem:
      return props ? TargetOf(props->FirstBenchBuyButton()) : std::nullopt;
    // The checkbox is tested here because its rectangle is reached through it; the other shop
    // entries hand over a pointer that TargetOf tests itself.
    case Control::ShowLightsCheckbox:
      return props && props->showLightsCheckbox ? TargetOf(&props->showLightsCheckbox->rectTransform())
                                                : std::nullopt;
    case Control::LightsTab:
      return props ? TargetOf(props->lightsTab.get()) : std::nullopt;
    case Control::FirstLightItem:
      return props ? TargetOf(props->FirstLightBuyButton()) : std::nullopt;
    case Control::FirstBarrelBuyButton: {
      const engine::Button* buy =
          BarShopController::instance ? BarShopController::instance->FirstBarrelBuyButton() : nullptr;
      return buy ? TargetOf(&buy->rectTransform()) : std::nullopt;
    }
    case Control::SecondFillBar: {
      const DrinkFillBar* bar =
          BarShopController::instance ? BarShopController::instance->SecondFillBar() : nullptr;
      // Its bar, which takes the click, under its drink's name.
      return bar && bar->button ? TargetOf(&bar->button->rectTransform()) : std::nullopt;
    }
    // The controls from here on live in popups and are found only while their popup is the top
    // one; another popup above it hides them from the tutorial.
    case Control::FullRefillButton: {
      const DrinkRefillPopup* refill = TopPopup<DrinkRefillPopup>();
      return refill ? TargetOf(refill->FullRefillButtonRectTransform()) : std::nullopt;
    }
    case Control::FirstBartenderSlot: {
      const StaffPopup* staff = TopPopup<StaffPopup>();
      return staff ? TargetOf(staff->FirstBartender()) : std::nullopt;
    }
    case Control::FirstWaitressSlot: {
      const StaffPopup* staff = TopPopup<StaffPopup>();
      return staff ? TargetOf(staff->FirstWaitress()) : std::nullopt;
    }
    case Control::KitchenResearchButton: {
      const TechTreePopup* research = TopPopup<TechTreePopup>();
      return research ? TargetOf(research->KitchenResearchButton()) : std::nullopt;
    }
  }
  // Every case returns, so this is reached only by a value that has no case.
  return std::nullopt;
}

// Keeps x and y of the projected point and drops its depth. Without a main camera the result is
// the origin.
engine::Vec2 TavernTutorialScene::WorldToScreen(const engine::Vec3& world) const {
  const engine::Camera* camera = runtime().renderScene().mainCamera();
  if (!camera) return engine::Vec2(0);
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  return engine::Vec2(p.x, p.y);
}

// Without a hub or camera controller the request is dropped, and IsCameraMoving then reports
// false, so a caller waiting for the end of the move is not held up.
void TavernTutorialScene::MoveCamera(const engine::Vec3& target, float yaw, float seconds) {
  TavernController* hub = tavern.get();
  if (TavernCameraController* camera = hub ? hub->tavernCameraController.get() : nullptr)
    camera->GoToPosition(target, yaw, seconds);
}

bool TavernTutorialScene::IsCameraMoving() const {
  const TavernController* hub = tavern.get();
  const TavernCameraController* camera = hub ? hub->tavernCameraController.get() : nullptr;
  return camera && camera->IsCameraMovementAnimInProgress();
}

bool TavernTutorialScene::IsPreviewPropBeingPlaced() const {
  const TavernController* hub = tavern.get();
  return hub && hub->FakePropBeingMoved() != nullptr;
}

int TavernTutorialScene::PropShopTabSelected() const {
  const PropShopController* props = propShop.get();
  return props ? props->TabSelected : 0;
}

void TavernTutorialScene::DeselectShopItem() {
  if (PropShopController* props = propShop.get()) props->StopSelectedPropAnimation();
}

// Each pair is a tile's x and y on the ground floor's grid. The tiles are only marked here; this
// class has no call that puts their former look back.
void TavernTutorialScene::MarkTiles(std::span<const std::pair<int, int>> tiles) {
  GridController* ground = gridController.get();
  if (!ground) return;
  for (const auto& [x, y] : tiles)
    ground->UpdateSpecificTileMaterial(x, y, gridMarkedTileMat);
}

// The middle of the shape a click picks on the prop: a model may stand beside its placement position (the
// bar's counter does), and the hand has to show where the player can click it.
std::optional<engine::Vec3> TavernTutorialScene::PropWorldPos(int propId) const {
  TavernController* hub = tavern.get();
  const TavernModel* model = TavernModel::I();
  const PropState* state = model ? model->GetPropState(propId) : nullptr;
  // Both are required up front because the fallback at the end needs the hub and the prop's state.
  if (!hub || !state) return std::nullopt;
  if (const PropController* prop = hub->GetPropController(propId)) {
    // Its body: the largest of its pick shapes.
    std::optional<engine::Bounds> body;
    // Serves only to compare shapes, so the scale of the product does not matter: extents of 1, 1
    // and 0.5 give 0.5 and beat 0.5, 0.5 and 0.5 with 0.125.
    auto volume = [](const engine::Bounds& b) { return b.extents().x * b.extents().y * b.extents().z; };
    for (const engine::Collider* collider : prop->object().GetComponentsInChildren<engine::Collider>()) {
      // Unregistered colliders are passed over. The strict comparison keeps the first of two
      // equally large shapes.
      if (collider->registered() && (!body || volume(collider->bounds()) > volume(*body)))
        body = collider->bounds();
    }
    if (body) return body->center();
  }
  // Reached when the prop has no controller, or none of its colliders is registered: its placement
  // position has to do.
  return hub->GetPropWorldPos(*state);
}

// Asks the hub about its own transition; the camera controller's transition is a separate state,
// read by IsCameraTransitionRunning.
bool TavernTutorialScene::IsModeTransitionRunning() const {
  const TavernController* hub = tavern.get();
  return hub && hub->IsTransitionInProgress();
}

// Differs from IsCameraMoving, which reads the movement animation of the same camera controller.
bool TavernTutorialScene::IsCameraTransitionRunning() const {
  const TavernController* hub = tavern.get();
  const TavernCameraController* camera = hub ? hub->tavernCameraController.get() : nullptr;
  return camera && camera->IsTransitionInProgress();
}

// The call is static, so it does not depend on the tavern handle.
void TavernTutorialScene::SaveGame() {
  TavernController::SaveGame(false);
}
