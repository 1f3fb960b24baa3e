/*
 * Answers, while the tutorial runs, what the player may do, from IsFinished, CurrentStep and the
 * fixed tables below. Init is the one method here that writes state; the others are const queries,
 * so a caller must ask again after each step change. The queries split the work: IsActionAllowed
 * ties controls to steps, the position queries check places alone, and CurrentPurchaseStep feeds
 * both CheckShopItemChoice and CheckPropPlacement.
 */
#include "game/core/TutorialModel.h"

#include <cmath>

#include "game/core/AllSavableModels.h"

using Step = TutorialModel::Step;
using Action = TutorialModel::Action;

// Three spots four units apart along x = -26. IsWallAllowedAt accepts them in any order and does
// not track which are already built.
const std::array<engine::Vec3, 3> TutorialModel::AllowedWalls{
    engine::Vec3(-26.0f, 0.0f, -4.0f), engine::Vec3(-26.0f, 0.0f, 0.0f), engine::Vec3(-26.0f, 0.0f, 4.0f)};
const engine::Vec3 TutorialModel::DoorPosition(-16.0f, 0.0f, -6.0f);
const engine::Vec3 TutorialModel::WindowPosition(-20.0f, 0.0f, -6.0f);
const engine::Vec3 TutorialModel::TablePosition(-22.5f, 0.0f, -2.0f);
const engine::Vec3 TutorialModel::Bench1Position(-22.5f, 0.0f, -3.5f);
const engine::Vec3 TutorialModel::Bench2Position(-22.5f, 0.0f, -0.5f);
const engine::Vec3 TutorialModel::LightPosition(-22.0f, 0.0f, -5.5f);

// Rows are found by StepValue, so their order does not matter. Both benches share prefab 0 and one
// message; only the tile tells them apart, Y -10 for the first and -7 for the second.
const std::array<TutorialModel::PurchaseStep, 4> TutorialModel::PurchaseSteps{{
    {Step::BuyTable, 1, -6, -9, "messagePopup_butFirstTable"},
    {Step::BuyFirstBench, 0, -6, -10, "messagePopup_butFirstBench"},
    {Step::BuySecondBench, 0, -6, -7, "messagePopup_butFirstBench"},
    {Step::BuyLight, 21, -5, -12, "messagePopup_butFirstLight"},
}};

namespace {

// The positions of two wall segments match.
bool SamePosition(const engine::Vec3& a, const engine::Vec3& b) {
  // Height is compared loosely and the ground position tightly, all with strict limits: (-26.005,
  // 0.9, 0) matches the middle wall, while a height of exactly 1 does not.
  return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.z - b.z) < 0.01f && std::fabs(a.y - b.y) < 1.0f;
}

}  // namespace

TutorialModel* TutorialModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->TutorialModel.get() : nullptr;
}

// An unfinished tutorial restarts from the beginning whatever step was saved: a save left at
// BuyLight comes back at Welcome. A finished one keeps its old CurrentStep, which the queries then
// ignore.
void TutorialModel::Init(bool /*isFirstTime*/, bool isSandbox) {
  if (!IsFinished) CurrentStep = Step::Welcome;
  if (isSandbox) IsFinished = true;
}

// Must be asked at the moment of the attempt, since the answer changes with CurrentStep. The
// finished check comes first and opens everything, including the actions that the switch refuses
// outright.
bool TutorialModel::IsActionAllowed(Action action) const {
  if (IsFinished) return true;
  switch (action) {
    case Action::DayTimer:
    case Action::SpeedKeys:
    case Action::FastSpeed:
    case Action::HotelButton:
    case Action::QuestsButton:
    case Action::TavernNameBoard:
    case Action::EmployeePortraitClick:
    case Action::StructureShopTabSwitch:
    case Action::StructureShopDeselect:
    case Action::BarHoverFillBars:
    case Action::SellRotateFlipSelectedProp:
    case Action::RotateMovingProp:
    case Action::RefillOneOrTen:
    case Action::NotificationDots:
    case Action::TouchPanelExtras:
      return false;
    case Action::BuildButton:
      return CurrentStep == Step::OpenStructureShop;
    case Action::StructureWallItem:
      return CurrentStep == Step::BuildWall;
    case Action::StructureDoorItem:
      return CurrentStep == Step::BuildDoor;
    case Action::StructureWindowItem:
      return CurrentStep == Step::BuildWindow;
    case Action::BackButton:
      return CurrentStep == Step::ClickBackFromStructureShop ||
             CurrentStep == Step::ClickBackFromDiningRoom || CurrentStep == Step::ClickBackFromBar;
    case Action::DiningRoomButton:
      return CurrentStep == Step::OpenBuildMode;
    case Action::BarClick:
      return CurrentStep == Step::OpenBar;
    case Action::StaffButton:
      return CurrentStep == Step::OpenStaffPopup;
    case Action::ResearchButton:
      return CurrentStep == Step::OpenTechTree;
    case Action::StartResearch:
      return CurrentStep == Step::ResearchKitchen;
    case Action::ResearchPopupClose:
      return CurrentStep == Step::CloseTechTree;
    case Action::PlayButton:
      return CurrentStep == Step::ClickPlay;
    case Action::CameraMovement:
      // The listed steps are exceptions to a default of true, so a newly added step leaves the
      // camera free unless it is listed here.
      switch (CurrentStep) {
        case Step::BuildWall:
        case Step::BuildDoor:
        case Step::BuildWindow:
        case Step::BuyTable:
        case Step::BuyFirstBench:
        case Step::BuySecondBench:
        case Step::BuyLight:
        case Step::ClickBackFromDiningRoom:
        case Step::OpenBar:
          return false;
        default:
          return true;
      }
    case Action::StaffPopupClose:
      return CurrentStep != Step::ClickToHireBartender && CurrentStep != Step::ClickToHireWaitress;
    case Action::SlideBackLowerRightGroup:
      return CurrentStep != Step::ClickBackFromDiningRoom;
  }
  // Reached by an Action value without a case above: it stays refused until the tutorial is
  // finished.
  return false;
}

// Checks the place only; that walls belong to the BuildWall step is the rule of StructureWallItem
// in IsActionAllowed.
bool TutorialModel::IsWallAllowedAt(const engine::Vec3& position) const {
  if (IsFinished) return true;
  for (const engine::Vec3& allowed : AllowedWalls)
    if (SamePosition(allowed, position)) return true;
  return false;
}

bool TutorialModel::IsDoorAllowedAt(const engine::Vec3& position) const {
  return IsFinished || SamePosition(DoorPosition, position);
}

bool TutorialModel::IsWindowAllowedAt(const engine::Vec3& position) const {
  return IsFinished || SamePosition(WindowPosition, position);
}

// Relies on the numeric order of Step. Up to BuyTable (9) no tab may be chosen; at BuyLight (14)
// tabs 3 and above may; at every other later step only tab 1, so BuyFirstBench (10) allows the
// seats and nothing else.
bool TutorialModel::IsPropShopTabAllowed(int tab) const {
  if (IsFinished) return true;
  if (static_cast<int>(CurrentStep) <= static_cast<int>(Step::BuyTable)) return false;
  if (CurrentStep == Step::BuyLight) return tab >= 3;
  return tab == 1;
}

// The pointer refers to the static table, so it stays valid after CurrentStep moves on, but then
// describes the step that has passed.
const TutorialModel::PurchaseStep* TutorialModel::CurrentPurchaseStep() const {
  if (IsFinished) return nullptr;
  for (const PurchaseStep& purchase : PurchaseSteps)
    if (purchase.StepValue == CurrentStep) return &purchase;
  return nullptr;
}

// Outside the purchase steps every item passes. At BuyLight, prefab 21 passes and prefab 1 gives
// the key "messagePopup_butFirstLight".
std::optional<std::string_view> TutorialModel::CheckShopItemChoice(int prefabId) const {
  const PurchaseStep* purchase = CurrentPurchaseStep();
  if (!purchase || purchase->PrefabId == prefabId) return std::nullopt;
  return purchase->WrongItemMessageKey;
}

std::optional<std::string_view> TutorialModel::CheckPropPlacement(int prefabId, int firstTileX,
                                                                  int firstTileY) const {
  const PurchaseStep* purchase = CurrentPurchaseStep();
  if (!purchase) return std::nullopt;
  // Another item cannot get this far (the shop refuses it), but placing it must not slip through.
  if (purchase->PrefabId != prefabId) return purchase->WrongItemMessageKey;
  // Both coordinates must match exactly. At BuySecondBench, prefab 0 on tile (-6, -10) is refused
  // with the position message, because that step wants (-6, -7).
  if (purchase->X == firstTileX && purchase->Y == firstTileY) return std::nullopt;
  return WrongPositionMessageKey;
}

// Only RefillBeer narrows the choice; IsAtStep is false once the tutorial is finished, so no
// separate check is needed.
bool TutorialModel::IsFillBarAllowed(::DrinkType drinkType) const {
  return !IsAtStep(Step::RefillBeer) || drinkType == ::DrinkType::Beer;
}

bool TutorialModel::IsHireSlotAllowed(TavernData::StaffType staffType) const {
  if (IsAtStep(Step::ClickToHireBartender)) return staffType == TavernData::StaffType::Bartender;
  if (IsAtStep(Step::ClickToHireWaitress)) return staffType == TavernData::StaffType::Waitress;
  return true;
}

// Holds the player in the hire screen until the hire that the step asks for has been made; at
// other steps the counts are not looked at.
bool TutorialModel::IsHirePopupCloseInteractable(int bartendersHired, int waitressesHired) const {
  if (IsAtStep(Step::HireBartender)) return bartendersHired >= 1;
  if (IsAtStep(Step::HireWaitress)) return waitressesHired >= 1;
  return true;
}

bool TutorialModel::IsRefillPopupCloseInteractable(const DrinksModel::BarInfo& bar) const {
  if (IsFinished) return true;
  // The size test must come first, because it keeps index 1 from being read in a shorter list.
  // This applies at every step of the tutorial: an Amount of 0 keeps the popup open, 1 is enough
  // to close it.
  return bar.DrinkInfos.size() <= 1 || bar.DrinkInfos[1].Amount > 0;
}

TutorialModel::EscapeAction TutorialModel::GetEscapeAction(bool topPopupIsSettingsOrPause) const {
  if (IsFinished) return EscapeAction::AsAfterTutorial;
  return topPopupIsSettingsOrPause ? EscapeAction::CloseTopPopup : EscapeAction::OpenPauseMenu;
}
