// The modes of the tavern scene, the floor changes, the carpet layer and the rescan after an edit mode.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/building/CarpetPropController.h"
#include "game/building/DynamicOcclusion.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/PropMovementController.h"
#include "game/building/SittingProp.h"
#include "game/building/TableProp.h"
#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "game/building/WallEditorController.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/SettingsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/HotelController.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/staff/ChefController.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/StaffBase.h"
#include "game/staff/StaffDockController.h"
#include "game/ui/UiController.h"

namespace {

// A customer that is not seated walks on with a new path; answers whether it got one.
bool RecalculateCustomerPath(CustomerController& customer) {
  // A seated customer keeps its place, and the false answer keeps it out of the batch count in
  // RecalculatePathForAllAgents.
  if (customer.IsSitting) return false;
  customer.RecalculatePath();
  return true;
}

// These two modes stop game time on entry. Leaving one triggers the full rescan in GoToNormalMode,
// and while one is active OnLevelChanged leaves the grid and the tiles alone.
bool IsEditMode(TavernController::CameraMode mode) {
  return mode == TavernController::CameraMode::DinningRoom || mode == TavernController::CameraMode::Build;
}

}  // namespace

// ---- Entering a mode ----------------------------------------------------------------------------

void TavernController::GoToDinningRoomMode(std::function<void()> callback, bool isHotel) {
  // With no camera there is no move to wait for, so the mode is entered at once.
  if (!tavernCameraController) {
    EnterDinningRoomMode(isHotel, callback);
    return;
  }
  // The completion can outlive this call, so it holds a handle and resolves it when it runs; a
  // null result drops both the mode entry and the callback. Until then ActiveMode still names the
  // old mode.
  engine::Handle<TavernController> self(this);
  tavernCameraController->GoToMode(
      CameraMode::DinningRoom, false,
      [self, isHotel, callback = std::move(callback)] {
        if (TavernController* tavern = self.get()) tavern->EnterDinningRoomMode(isHotel, callback);
      },
      nullptr);
}

void TavernController::EnterDinningRoomMode(bool isHotel, const std::function<void()>& callback) {
  ActiveMode = CameraMode::DinningRoom;
  if (masterGridController) masterGridController->ShowLevel(KitchenPropsInUse());
  if (propMovementController) propMovementController->Init(masterGridController.get(), uiController.get());
  if (staffDockController) staffDockController->OnDiningModeEnter();
  TellCustomersAnEditModeBegins();
  if (adventurerSpawner) adventurerSpawner->OnEnterBuildMode();
  // Runs before time stops and before the hotel step, so a time scale set by the callback is
  // overwritten on the next line. EnterBuildMode calls its callback last instead.
  if (callback) callback();
  runtime().time().set_timeScale(0.0f);
  if (uiController) uiController->SetAllTimeControlButtonsActive(false);
  const SettingsModel* settings = SettingsModel::I();
  if (lightController) {
    // Missing settings count as "do not show". The refresh below runs either way.
    lightController->SetLightRangesVisibility(settings && settings->ShowLightsInEditMode);
    lightController->RefreshLightRanges();
  }
  if (heatingController) {
    heatingController->SetHeatingRangesVisibility(settings && settings->ShowHeatingInEditMode);
    heatingController->RefreshHeatingRanges();
  }
  // Hotel editing shares CameraMode::DinningRoom and the flag is not stored here, so
  // GoToNormalMode calls OnExitHotelMode after either variant.
  if (isHotel && hotelController) hotelController->OnEnterHotelMode();
}

// Unlike the edit modes, this one neither stops time nor tells the customers anything. The bar's
// transform is handed to the camera by address, so the caller must pass a live one.
void TavernController::GoToBarMode(engine::Transform& bar, std::function<void()> callback) {
  engine::Handle<TavernController> self(this);
  auto complete = [self, callback = std::move(callback)] {
    TavernController* tavern = self.get();
    if (!tavern) return;
    tavern->ActiveMode = CameraMode::Bar;
    if (callback) callback();
  };
  if (tavernCameraController) {
    tavernCameraController->GoToMode(CameraMode::Bar, false, std::move(complete), &bar);
  } else {
    complete();
  }
}

void TavernController::GoToTavernNameMode(std::function<void()> callback) {
  engine::Handle<TavernController> self(this);
  auto complete = [self, callback = std::move(callback)] {
    TavernController* tavern = self.get();
    if (!tavern) return;
    tavern->ActiveMode = CameraMode::TavernNameBoard;
    if (callback) callback();
  };
  // Without a spawner or a board the target is null; the mode is still requested, and the camera
  // gets no object to aim at.
  engine::Transform* board = environmentSpawner && environmentSpawner->TavernNameBoard
                                 ? &environmentSpawner->TavernNameBoard->transform()
                                 : nullptr;
  if (tavernCameraController) {
    tavernCameraController->GoToMode(CameraMode::TavernNameBoard, false, std::move(complete), board);
  } else {
    complete();
  }
}

void TavernController::GoToBuildMode(std::function<void()> callback) {
  if (!tavernCameraController) {
    EnterBuildMode(callback);
    return;
  }
  engine::Handle<TavernController> self(this);
  tavernCameraController->GoToMode(
      CameraMode::Build, false,
      [self, callback = std::move(callback)] {
        if (TavernController* tavern = self.get()) tavern->EnterBuildMode(callback);
      },
      nullptr);
}

void TavernController::EnterBuildMode(const std::function<void()>& callback) {
  ActiveMode = CameraMode::Build;
  if (wallEditor) {
    wallEditor->IsInBuildMode = true;
    // Build mode begins with no tool and no structure type picked.
    wallEditor->SelectMode(WallEditorController::Mode::None, TavernData::StructureType::None);
  }
  TellCustomersAnEditModeBegins();
  if (adventurerSpawner) adventurerSpawner->OnEnterBuildMode();
  if (wallEditor) wallEditor->ShowAllTiles();
  if (masterGridController) masterGridController->ShowLevel(KitchenPropsInUse());
  runtime().time().set_timeScale(0.0f);
  if (uiController) uiController->SetAllTimeControlButtonsActive(false);
  // Last on purpose of order: the callback finds time stopped, the tiles shown and the customers
  // already informed.
  if (callback) callback();
}

// The tables and seats as the prop movement knows them: the placed ones, in spawn order.
void TavernController::TellCustomersAnEditModeBegins() {
  if (!customerSpawner) return;
  std::vector<int> tableIds;
  std::vector<SittingProp*> seats;
  for (PropController* prop : InstantiatedPropsList) {
    // The entry with FakePropId is not a placed prop, so neither list may contain it.
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    // Two separate tests rather than an either-or: a prop that is both a table and a seat lands in
    // both lists. Tables travel as ids, seats as raw pointers.
    if (dynamic_cast<TableProp*>(prop)) tableIds.push_back(prop->Id);
    if (auto* seat = dynamic_cast<SittingProp*>(prop)) seats.push_back(seat);
  }
  customerSpawner->OnEnterBuildMode(tableIds, seats);
}

// ---- Back to normal -----------------------------------------------------------------------------

void TavernController::GoToNormalMode() {
  // Remembered because ActiveMode is overwritten near the end, while the branches below depend on
  // the mode being left.
  const CameraMode oldMode = ActiveMode;
  if (propMovementController) propMovementController->OnBackToNormalMode();
  if (uiController) {
    uiController->SetAllTimeControlButtonsActive(true);
    uiController->SetTimeScaleFromGameSpeed();
    uiController->RefreshTimeButtons();
  } else {
    // Entering an edit mode set the time scale to zero. Without the UI to restore it, the saved
    // game speed is applied directly, or the game would stay frozen.
    runtime().time().set_timeScale(static_cast<float>(TemporaryModel::I()->GameSpeed));
  }
  if (masterGridController) masterGridController->HideAll();
  if (lightController) lightController->SetLightRangesVisibility(false);
  if (heatingController) heatingController->SetHeatingRangesVisibility(false);
  if (oldMode == CameraMode::DinningRoom) {
    if (staffDockController) staffDockController->OnNormalModeEnter();
    if (hotelController) hotelController->OnExitHotelMode();
  }
  if (oldMode == CameraMode::Build && wallEditor) wallEditor->ResetLastHoverTarget();
  // The order matters here: the pathfinding grids are rebuilt first, then the spawners hear that
  // editing is over, and only then are the agents' paths planned again on the new grids.
  if (IsEditMode(oldMode)) {
    for (engine::Object* parent : propsParents) {
      if (parent) parent->SetActive(true);
    }
    ScanWholeTavern();
    ActivateCorrectLevels();
    if (customerSpawner) customerSpawner->OnExitBuildMode(hotelController.get());
    if (adventurerSpawner) adventurerSpawner->OnExitBuildMode();
    if (musicianSpawner) musicianSpawner->OnExitBuildMode();
    // Two overlapping runs would both write StopLookingForOrders, and the older one could clear it
    // too early. A run stopped midway leaves the flag set; its replacement clears it at the end.
    if (recalculatePathCoroutine) StopRoutine(recalculatePathCoroutine);
    recalculatePathCoroutine = StartRoutine(RecalculatePathForAllAgents());
  }
  if (oldMode == CameraMode::TavernNameBoard && shell && shell->NumberOfPopups() > 0)
    shell->ClosePopupOnTop();
  // Only the first chef in the list is refreshed, after any mode. The cast turns an empty entry
  // into null, so such entries are passed over.
  for (StaffBase* agent : InstantiatedStaff) {
    if (auto* chef = dynamic_cast<ChefController*>(agent)) {
      chef->RefreshTrajectory();
      break;
    }
  }
  if (tavernCameraController) tavernCameraController->GoFromMode({});
  ActiveMode = CameraMode::Normal;
  if (wallEditor) {
    wallEditor->IsInBuildMode = false;
    wallEditor->HideAllTiles();
  }
}

// Rebuilds the pathfinding data of all floors from what stands in them. Floors above the current
// one are normally inactive, so everything is switched on for the measuring and
// ActivateCorrectLevels hides the upper floors again afterwards.
void TavernController::ScanWholeTavern() {
  for (engine::Object* parent : propsParents) {
    if (!parent) continue;
    parent->SetActive(true);
    // Direct children only. They stay active after the scan, since ActivateCorrectLevels touches
    // just the floor parents.
    for (engine::Transform* child : parent->transform().children())
      child->object().SetActive(true);
  }
  // The highest floor index, not a count: with 2 the loops cover floors 0, 1 and 2.
  // GetAllBoundsUpTo must therefore return at least three entries, as the index below is not
  // checked.
  const int maxLevel = TechTreeModel::I()->MaxLevel();
  if (pathfindingMaster && placementGeometry) {
    const std::vector<std::vector<PathfindingObstacle>> floors =
        placementGeometry->GetAllBoundsUpTo(maxLevel);
    for (int level = 0; level <= maxLevel; ++level)
      pathfindingMaster->UpdateGrid(level, floors[static_cast<std::size_t>(level)]);
  }
  // Placed after the grid updates and before the colours, so whatever it changes in the pathfinder
  // is there when the colours are updated.
  if (wallEditor && pathfindingMaster) wallEditor->HandleFloatingColliders(*pathfindingMaster);
  if (pathfindingMaster) {
    for (int level = 0; level <= maxLevel; ++level)
      pathfindingMaster->UpdateColors(level);
  }
  ActivateCorrectLevels();
  if (dynamicOcclusion) dynamicOcclusion->Update(InstantiatedPropsList, true);
}

// Spreads the re-planning over several frames. With 45 walking customers it waits 3 frames after
// the staff, 3 after the 20th customer, 3 after the 40th and 3 at the end, 12 in all.
engine::Routine TavernController::RecalculatePathForAllAgents() {
  // Stays set across all the waits and is cleared only by the last statement, so an early exit
  // added in between would have to clear it too.
  TemporaryModel::I()->StopLookingForOrders = true;
  // There is no wait inside the two staff loops, so they can iterate directly; the customer loop
  // suspends and cannot.
  for (StaffBase* agent : InstantiatedStaff) {
    if (!agent) continue;
    agent->RecalculateStartPoint();
    agent->RecalculatePath();
    agent->MoveToStartPointIfNotBusy();
  }
  for (const engine::Handle<StaffBase>& agent : InstantiatedFiredStaff) {
    if (StaffBase* a = agent.get()) a->RecalculatePath();
  }
  co_await engine::WaitFrames{3};
  int recalculated = 0;
  // By index while below the list's current size: customers may leave while the routine waits.
  for (std::size_t i = 0; customerSpawner && i < customerSpawner->InstantiatedCustomers().size(); ++i) {
    // Read from the list again on each pass, because a pointer kept across a wait could belong to
    // a customer who has left.
    CustomerController* customer = customerSpawner->InstantiatedCustomers()[i];
    if (!customer || !RecalculateCustomerPath(*customer)) continue;
    // Counts recalculated customers, not list positions: seated ones cost nothing and do not bring
    // the pause closer.
    if (++recalculated % 20 == 0) co_await engine::WaitFrames{3};
  }
  co_await engine::WaitFrames{3};
  TemporaryModel::I()->StopLookingForOrders = false;
}

// ---- Floors -------------------------------------------------------------------------------------

void TavernController::GoFloorUp() {
  // Both views are aimed at one particular object, so the floor stays fixed while they last.
  if (ActiveMode == CameraMode::Bar || ActiveMode == CameraMode::TavernNameBoard) return;
  // Needs its own check, because ActiveMode still holds the old mode while the camera is on its
  // way.
  if (IsCameraTransitionRunning()) return;
  // A reference into the model: assigning to it changes the current floor itself, which
  // OnLevelChanged then reads back. Only the old floor has to be passed along.
  int& level = TemporaryModel::I()->CurrentLevel;
  const int previous = level;
  // At the top the value stays put: with MaxLevel 2 and level 2, min(3, 2) gives 2. OnLevelChanged
  // still runs, with the previous floor equal to the current one.
  level = std::min(level + 1, TechTreeModel::I()->MaxLevel());
  OnLevelChanged(previous);
}

void TavernController::GoFloorDown() {
  if (ActiveMode == CameraMode::Bar || ActiveMode == CameraMode::TavernNameBoard) return;
  if (IsCameraTransitionRunning()) return;
  int& level = TemporaryModel::I()->CurrentLevel;
  const int previous = level;
  level = std::max(level - 1, 0);
  OnLevelChanged(previous);
}

// Expects the model to hold the new floor already. The wall editor goes first, so that any tiles
// it shows for the new floor are hidden again below when no edit mode is active.
void TavernController::OnLevelChanged(int previousLevel) {
  if (wallEditor) wallEditor->OnLevelChanged(previousLevel, ActiveMode != CameraMode::Build);
  if (!IsEditMode(ActiveMode)) {
    if (masterGridController) masterGridController->HideAll();
    if (wallEditor) wallEditor->HideAllTiles();
  }
  ActivateCorrectLevels();
  if (tavernCameraController) tavernCameraController->OnLevelChanged(TemporaryModel::I()->CurrentLevel);
  if (uiController) uiController->OnLevelChanged();
  if (propMovementController) propMovementController->OnLevelChange();
  if (dynamicOcclusion) dynamicOcclusion->Update(InstantiatedPropsList, true);
}

void TavernController::ActivateCorrectLevels() {
  const int current = TemporaryModel::I()->CurrentLevel;
  for (std::size_t i = 0; i < propsParents.size(); ++i) {
    // The current floor and those beneath it are visible, the ones above are not: with current 1,
    // floors 0 and 1 are active and floor 2 is off.
    if (propsParents[i]) propsParents[i]->SetActive(static_cast<int>(i) <= current);
  }
}

void TavernController::RefreshFloorVisibility() {
  if (wallEditor) wallEditor->ActivateProperLevels(TemporaryModel::I()->CurrentLevel);
  ActivateCorrectLevels();
}

// ---- Carpet layer -------------------------------------------------------------------------------

void TavernController::SetCarpetMode(bool isCarpets) {
  // Written before the grid and the carpets are told, so code they reach already reads the new
  // layer from the model.
  TemporaryModel::I()->GridMode =
      isCarpets ? TemporaryModel::GridModeEnum::Carpets : TemporaryModel::GridModeEnum::Normal;
  if (masterGridController) masterGridController->OnGridModeUpdated(isCarpets);
  for (CarpetPropController* carpet : InstantiatedCarpets) {
    if (carpet) carpet->SetTransparency(isCarpets);
  }
}

// Not interchangeable with SetCarpetMode(false): the model and the grid end up the same, but the
// carpets receive SetTransparency(true) here and false there.
void TavernController::ResetCarpetMode() {
  TemporaryModel::I()->GridMode = TemporaryModel::GridModeEnum::Normal;
  if (masterGridController) masterGridController->OnGridModeUpdated(false);
  for (CarpetPropController* carpet : InstantiatedCarpets) {
    if (carpet) carpet->SetTransparency(true);
  }
}

void TavernController::OnPropShopTabChanged(bool isCarpets) {
  // Emptied before the layer switches, so props gathered under the old tab are not carried into
  // the new one.
  if (propMovementController) propMovementController->SecondaryPropsToMove.clear();
  SetCarpetMode(isCarpets);
}
