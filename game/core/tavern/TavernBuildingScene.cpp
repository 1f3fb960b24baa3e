/*
 * Forwards requests from building code to the tavern hub and pointer questions to InputController,
 * keeping no state but the hub pointer. That pointer is used without a null check, so the hub must
 * outlive this object. Beyond plain forwarding, the light and heating tests add the hub's own
 * lists and cope with a missing controller, and the camera mode is translated into the interface's
 * own edit modes.
 */
#include "game/core/tavern/TavernBuildingScene.h"

#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "game/core/tavern/InputController.h"
#include "game/core/tavern/TavernController.h"

// World positions pass through here unconverted, so code that compares them with the interface's
// constant must be using the same value as InputController. A mismatch stops the build.
static_assert(ITavernScene::NoGroundCoordinate == InputController::NoGroundCoordinate);

std::span<PropController* const> TavernBuildingScene::InstantiatedProps() const {
  return tavern_->InstantiatedProps();
}

std::span<TableProp* const> TavernBuildingScene::InstantiatedTables() const {
  // A view of the hub's own list, not a copy, so don't hold it across a change to the tables.
  return tavern_->InstantiatedTables;
}

PropController* TavernBuildingScene::FakePropBeingMoved() const {
  return tavern_->FakePropBeingMoved();
}

PropController* TavernBuildingScene::GetPropController(int propId) const {
  return tavern_->GetPropController(propId);
}

engine::Vec3 TavernBuildingScene::GetPropWorldPos(const PropState& state) const {
  return tavern_->GetPropWorldPos(state);
}

std::vector<int> TavernBuildingScene::KitchenPropsInUse() const {
  return tavern_->KitchenPropsInUse();
}

std::vector<int> TavernBuildingScene::BedsOutsideOfRooms() const {
  return tavern_->BedsOutsideOfRooms();
}

MasterGridController* TavernBuildingScene::MasterGrid() const {
  return tavern_->masterGridController.get();
}

void TavernBuildingScene::PlaceNewProp(const VisualSettings::PropInfo& propInfo, int price, int x, int y,
                                       int rotation) {
  // Price, x, y and rotation are all ints, so swapping two of them would compile without an error.
  tavern_->PlaceNewProp(propInfo, price, x, y, rotation);
}

void TavernBuildingScene::PlaceFakeProp(const VisualSettings::PropInfo& propInfo) {
  tavern_->PlaceFakeProp(propInfo);
}

void TavernBuildingScene::DestroyFakeProp() {
  tavern_->DestroyFakeProp();
}

void TavernBuildingScene::PutPropInAppropriateLevel(PropController& prop) {
  tavern_->PutPropInAppropriateLevel(prop);
}

void TavernBuildingScene::RotateDiningRoomPropIfPossible(int propId, bool rotateByAnyMeans) {
  tavern_->RotateDiningRoomPropIfPossible(propId, rotateByAnyMeans);
}

void TavernBuildingScene::RefreshPropsFlippedState() {
  tavern_->RefreshPropsFlippedState();
}

void TavernBuildingScene::ChangePropColor(int propId, FurnitureColor color) {
  tavern_->ChangePropColor(propId, color);
}

void TavernBuildingScene::SellProp(int propId) {
  tavern_->SellProp(propId);
}

void TavernBuildingScene::OnPropShopTabChanged(bool isCarpets) {
  tavern_->OnPropShopTabChanged(isCarpets);
}

IWallEditorQueries* TavernBuildingScene::WallEditor() const {
  return tavern_->WallEditor();
}

engine::Vec3 TavernBuildingScene::MainCameraPosition() const {
  return tavern_->MainCameraPosition();
}

void TavernBuildingScene::CollectCustomerBounds(int level, std::vector<engine::Bounds>& boxes) const {
  tavern_->CollectCustomerBounds(level, boxes);
}

bool TavernBuildingScene::IsTargetVisibleFromAnyLight(const engine::Vec3& position) const {
  // Without a light controller no position counts as lit. The lights to test come from the hub, so
  // callers give only a position.
  return tavern_->lightController &&
         tavern_->lightController->IsTargetVisibleFromAnyLight(position, tavern_->InstantiatedLights);
}

bool TavernBuildingScene::IsTargetVisibleFromAnyHeating(const engine::Vec3& position) const {
  // The same rule for heat: no controller means no heating reaches the position.
  return tavern_->heatingController &&
         tavern_->heatingController->IsTargetVisibleFromAnyHeating(position, tavern_->InstantiatedHeating);
}

ITavernScene::EditMode TavernBuildingScene::ActiveEditMode() const {
  // Only furnishing and building are told apart; every other camera mode, including one added
  // later, becomes Other.
  switch (tavern_->ActiveMode) {
    case TavernController::CameraMode::DinningRoom:
      return EditMode::Furnishing;
    case TavernController::CameraMode::Build:
      return EditMode::Building;
    default:
      return EditMode::Other;
  }
}

bool TavernBuildingScene::IsFigurineBeingMoved() const {
  return tavern_->IsFigurineBeingMoved();
}

bool TavernBuildingScene::IsCursorDown() const {
  // This object is not a component and has no runtime of its own, so the pointer calls borrow the
  // hub's.
  return InputController::IsCursorDown(tavern_->runtime());
}

bool TavernBuildingScene::IsCursorPressing() const {
  return InputController::IsCursorPressing(tavern_->runtime());
}

bool TavernBuildingScene::IsCursorUp() const {
  return InputController::IsCursorUp(tavern_->runtime());
}

engine::Vec3 TavernBuildingScene::CursorPosition() const {
  return InputController::CursorPosition(tavern_->runtime());
}

engine::Vec3 TavernBuildingScene::MouseWorldPos() const {
  return InputController::MouseWorldPos(tavern_->runtime());
}

bool TavernBuildingScene::IsTextFieldFocused() const {
  return InputController::IsTextFieldFocused();
}

bool TavernBuildingScene::IsMobile() const {
  return InputController::IsMobile();
}
