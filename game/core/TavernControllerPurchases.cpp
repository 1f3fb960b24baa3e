// Buying, previewing and turning props: the hub's side of the prop shop and of prop movement.
#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/PropController.h"
#include "game/building/PropMovementController.h"
#include "game/core/TavernController.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/ui/LocalizationModel.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/TutorialModel.h"

namespace {

void Warn(const char* key) {
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText(key), true);
}

// The cell the tutorial points at for its buying steps.
bool IsTutorialCell(int x, int y) {
  // With no tutorial, or once it is finished, every cell passes, so ordinary purchases are not
  // held to these positions.
  const TutorialModel* tutorial = TutorialModel::I();
  if (!tutorial || tutorial->IsFinished) return true;
  using Step = TutorialModel::Step;
  switch (tutorial->CurrentStep) {
    case Step::BuyTable:
      return x == -6 && y == -9;
    case Step::BuyFirstBench:
      return x == -6 && y == -10;
    case Step::BuySecondBench:
      return x == -6 && y == -7;
    case Step::BuyLight:
      return x == -5 && y == -12;
    // Steps that name no cell of their own leave the player free to place the prop anywhere.
    default:
      return true;
  }
}

}  // namespace

// Puts a preview prop into the model under the reserved FakePropId. X, Y and Rotation keep their
// default of 0, no money is taken and HighestPropId does not move, so a preview leaves no gap in
// the ids. A second preview is refused by AddNewPropState while the first is still placed, and
// FakePropBeingMovedProp then keeps its value.
void TavernController::PlaceFakeProp(const VisualSettings::PropInfo& propInfo) {
  if (propMovementController) propMovementController->HideButtons();
  PropState state;
  state.Id = TavernModel::FakePropId;
  state.PrefabId = propInfo.PrefabId;
  state.Width = propInfo.Width;
  state.Height = propInfo.Height;
  state.PropType = propInfo.PropType;
  state.Color = propInfo.DefaultColor;
  state.Level = TemporaryModel::I()->CurrentLevel;
  if (!TavernModel::I()->AddNewPropState(state)) return;
  FakePropBeingMovedProp = InstantiateSingleProp(state);
}

// The model decides first: nothing is instantiated, charged or announced until AddNewPropState has
// accepted the record. An attempt on the wrong tutorial cell therefore costs nothing.
void TavernController::PlaceNewProp(const VisualSettings::PropInfo& propInfo, int price, int x, int y,
                                    int rotation) {
  if (propMovementController) propMovementController->HideButtons();
  if (!IsTutorialCell(x, y)) {
    Warn("messagePopup_tutorialWrongPosition");
    return;
  }
  TavernModel& tavern = *TavernModel::I();
  PropState state;
  state.Id = tavern.HighestPropId;
  state.PrefabId = propInfo.PrefabId;
  state.Width = propInfo.Width;
  state.Height = propInfo.Height;
  state.X = x;
  state.Y = y;
  state.Rotation = rotation;
  state.Level = TemporaryModel::I()->CurrentLevel;
  state.PropType = propInfo.PropType;
  state.Color = propInfo.DefaultColor;
  if (!tavern.AddNewPropState(state)) return;
  // HighestPropId is the next id to hand out. It moves on only after a successful add, before
  // later purchases read it.
  ++tavern.HighestPropId;
  InstantiateSingleProp(state);
  RefreshInstantiatedSpecificProps();
  // The price arrives as a positive amount and is negated here, so a price of 200 is booked as
  // -200 under Purchases.
  tavern.ChangeMoney(-price, SummaryItem::Purchases);
  tavern.PropStateChanged.Invoke();
}

// Turns a placed prop by a quarter. The checks and the grid's answer come first, and the saved
// state, the transform and the events follow only when the grid agrees.
void TavernController::RotateDiningRoomPropIfPossible(int propId, bool rotateByAnyMeans) {
  PropController* prop = GetPropController(propId);
  TavernModel& tavern = *TavernModel::I();
  const PropState* state = tavern.GetPropState(propId);
  if (!prop || !state || !masterGridController) return;
  const std::vector<int> inUse = KitchenPropsInUse();
  if (prop->PropType == TavernData::PropType::KitchenProp &&
      std::find(inUse.begin(), inUse.end(), propId) != inUse.end()) {
    Warn("messagePopup_cannotRotateBecauseItsInUse");
    return;
  }
  const PlacementGeometry* geometry = propMovementController ? propMovementController->Geometry() : nullptr;
  if (!geometry) return;
  // The grid gets local copies of the cell, so a refused turn leaves the saved X and Y as they
  // were.
  int x = state->X, y = state->Y;
  // The sides passed are those before the turn: a 3 by 1 prop at rotation 90 goes in as 1 by 3.
  if (!masterGridController->RotateObjectIfPossible(propId, state->WorldWidth(), state->WorldHeight(), x, y,
                                                    *geometry, rotateByAnyMeans)) {
    Warn("messagePopup_noRotate");
    return;
  }
  // The first lookup gave a const pointer; writing needs the mutable overload.
  PropState* s = tavern.GetPropState(propId);
  // The modulo wraps 270 + 90 back to 0, which keeps the value among the quarter turns that
  // WorldWidth and WorldHeight compare against.
  s->Rotation = (s->Rotation + 90) % 360;
  s->X = x;
  s->Y = y;
  prop->transform().set_localRotation(engine::Quaternion::Euler(0.0f, static_cast<float>(s->Rotation), 0.0f));
  // The world position is computed from the record, so Rotation, X and Y must already hold their
  // new values.
  prop->transform().set_position(GetPropWorldPos(*s));
  tavern.OnMoneyChanged.Invoke();
  tavern.PropStateChanged.Invoke();
  if (tavernCameraController)
    tavernCameraController->GoToPosition(prop->transform().position(), std::nullopt, 0.5f);
}

void TavernController::OnPropShopTabChanged(bool isCarpets) {
  using Mode = TemporaryModel::GridModeEnum;
  // The shared mode is set before the grid is told, so both agree by the time the grid reacts.
  TemporaryModel::I()->GridMode = isCarpets ? Mode::Carpets : Mode::Normal;
  if (masterGridController) masterGridController->OnGridModeUpdated(isCarpets);
}
