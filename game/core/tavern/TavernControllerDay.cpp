// The end of a business day and the start of the next one.
#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/building/BedPropController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropController.h"
#include "game/building/PropMovementController.h"
#include "game/building/SittingProp.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/KitchenProp.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AdventuresModel.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/HotelController.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/StaffBase.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/UiController.h"

// Closes one business day and opens the next, either directly or by way of a thief night. A
// request passes a guard flag and, when staff may leave, a confirmation popup; then the thief's
// conditions are checked and, if they fail, the new day runs inside the screen transition. That
// step first clears leftover orders, agents and prop states, then advances the date, refills stock
// on storeys with an auto-refill barrel and saves. The guard flag stays set from the accepted
// request until the new day has started, so the steps cannot overlap.
std::optional<TavernData::KitchenPropType> TavernController::KitchenKindOf(const PropController& prop) {
  if (prop.PropType != TavernData::PropType::KitchenProp) return std::nullopt;
  // The cast gives null both for an id missing from the catalogue and for an entry that is not a
  // kitchen one, so the single check below covers both.
  const auto* info =
      dynamic_cast<const VisualSettings::KitchenPropInfo*>(VisualSettings::I()->FindPropInfo(prop.PrefabId));
  if (!info) return std::nullopt;
  return info->KitchenPropType;
}

void TavernController::OnStartNewDayClicked() {
  // One new day at a time: a request while one is under way would run the day twice.
  if (isNewDayInProgress_) return;
  if (PopupOpener::I && PopupOpener::I->HasScheduledPopup()) return;
  if (!StaffModel::I()->IsAnyStaffInDangerOfLeaving()) {
    OnStartNewDayImpl();
    return;
  }
  if (!PopupOpener::I) return;
  auto* popup = dynamic_cast<AreYouSurePopup*>(PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()));
  if (!popup) return;
  // The popup may be answered after the controller has gone, so the callback holds a handle and
  // looks it up again instead of capturing a raw pointer.
  engine::Handle<TavernController> self(this);
  popup->Setup(LocalizationModel::GetText("newDay_lowMoodWarning"), [self] {
    if (TavernController* tavern = self.get()) tavern->OnStartNewDayImpl();
  });
}

void TavernController::OnStartNewDayImpl() {
  // Checked again because the flag is not yet set while the confirmation popup is open; another
  // request could have started the day before this one is confirmed.
  if (isNewDayInProgress_) return;
  isNewDayInProgress_ = true;
  const int bar = DrinksModel::I()->GetBarWithStealableBarrels();
  bool reachable = false;
  if (bar >= 0) {
    const engine::Object* entrance = SpawnPoint();
    const PropState* barState = TavernModel::I()->GetPropState(bar);
    // Evaluated left to right: without an entrance or a saved state for the bar, the path query is
    // not run and the thief night is ruled out.
    reachable =
        entrance && barState &&
        PathUtilityProxy::IsPathPossible(entrance->transform().position(), GetPropWorldPos(*barState));
  }
  TimeModel& time = *TimeModel::I();
  TavernModel& tavern = *TavernModel::I();
  // All three conditions must hold. With a thief date of 12, day 12 or later qualifies; if no bar
  // can be robbed or reached, the date stays as it is and the next day end tries again.
  if (time.CurrentDateId >= tavern.DateIdWhenThiefAppears && bar >= 0 && reachable) {
    if (shell) shell->PlayThiefMusic();
    if (customerSpawner) customerSpawner->ResetStateForThiefNight();
    // Moved forward before the routine starts, so this night already counts: on day 12, a draw of
    // 5 gives 17.
    tavern.DateIdWhenThiefAppears = time.CurrentDateId + tavern.GetRandomInt(4, 7);
    if (thiefSpawner) thiefCoroutine = StartRoutine(thiefSpawner->DoThiefRoutine(bar));
    // Leaves with the guard flag still set, so further requests are ignored during the thief
    // night.
    return;
  }
  engine::Handle<TavernController> self(this);
  auto startNextDay = [self] {
    TavernController* controller = self.get();
    if (!controller) return;
    controller->StartNextDay();
    if (controller->uiController) controller->uiController->DoTransition({}, false, false);
  };
  // With a UI, the day changes in the callback of the first transition, which then starts the
  // second; without one it changes within this call.
  if (uiController) {
    uiController->DoTransition(startNextDay, true, false);
  } else {
    startNextDay();
  }
}

// Cleanup runs first so nothing of the old day carries over. Hotel money is collected before the
// customer spawner's own new-day step, and the save comes after the refills and spawners so that
// it records the day as prepared. The guard flag is released last.
void TavernController::StartNextDay() {
  ResetState();
  TimeModel::I()->StartNewDay();
  QuestsModel::I()->OnNewDayStart(this);
  AdventuresModel::I()->OnNewDayStart();
  AutoRefillBarsAndCrates();
  if (hotelController) hotelController->CollectMoneyFromHotel(InstantiatedCustomers());
  if (customerSpawner) customerSpawner->OnNewDayStart();
  if (adventurerSpawner) adventurerSpawner->OnNewDayStarted();
  if (musicianSpawner) musicianSpawner->OnNewDayStarted();
  if (customerSpawner) customerSpawner->CalculateHotelGuestSpawnTimes();
  SaveGame();
  isNewDayInProgress_ = false;
}

void TavernController::SkipThiefSequence() {
  // The routine is stopped before the sequence is finished, so it cannot resume afterwards.
  // Resetting the handle keeps a second call from stopping it again.
  if (thiefCoroutine) StopRoutine(thiefCoroutine);
  thiefCoroutine.Reset();
  if (thiefSpawner) thiefSpawner->FinishThiefSequence();
}

void TavernController::ResetState() {
  for (BarController* bar : InstantiatedBars) {
    if (DrinksReadyStation* station = bar ? bar->GetDrinksReadyStation() : nullptr) station->Clear();
  }
  OrdersModel& orders = *OrdersModel::I();
  for (OrdersModel::Order& order : orders.Orders) {
    // The order holds only a handle to its cleanup object, so the object must be destroyed before
    // the list is cleared, or it would stay in the scene with no order pointing to it.
    if (engine::Object* cleanup = order.CleanupObject.get()) runtime().Destroy(*cleanup);
  }
  orders.Orders.clear();
  // Employed agents are kept and only reset, whereas the fired ones below are destroyed and their
  // handles dropped.
  for (StaffBase* agent : InstantiatedStaff) {
    if (agent) agent->ResetState();
  }
  for (const engine::Handle<StaffBase>& agent : InstantiatedFiredStaff) {
    if (StaffBase* a = agent.get()) runtime().Destroy(a->object());
  }
  InstantiatedFiredStaff.clear();
  for (PropController* prop : InstantiatedPropsList) {
    // A null entry is harmless here: a dynamic cast of null yields null, so both cast blocks are
    // skipped, and the bed check tests the pointer itself.
    if (auto* seat = dynamic_cast<SittingProp*>(prop)) {
      std::fill(seat->IsSeatFree().begin(), seat->IsSeatFree().end(), true);
    }
    if (auto* kitchen = dynamic_cast<KitchenProp*>(prop)) {
      kitchen->IsInUseById.reset();
      if (kitchen->Type == TavernData::KitchenPropType::Cauldron) {
        kitchen->SetLiquid(0, false, engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
      } else if (kitchen->Type == TavernData::KitchenPropType::Counter) {
        if (FoodsReadyStation* station = kitchen->FoodReadyStation()) station->Clear();
      } else if (kitchen->Type == TavernData::KitchenPropType::Stove) {
        if (engine::Object* food = kitchen->FoodParent()) runtime().DestroyAllChildren(*food);
      }
    }
    // The static cast is unchecked and relies on the spawned kind being set to Bed only for bed
    // controllers.
    if (prop && prop->spawnedKind == PropController::SpawnedKind::Bed)
      static_cast<BedPropController*>(prop)->MakeBed();
  }
  if (engine::Object* parent = drinkAndFoodParent.get()) runtime().DestroyAllChildren(*parent);
}

// Works in two passes: the saved props mark which storeys have an auto-refill barrel, then the
// spawned bars and crates on those storeys are filled. One barrel serves its whole storey; a saved
// barrel on storey 1 sets entry 1, and a bar whose height works out as level 1 is refilled.
void TavernController::AutoRefillBarsAndCrates() {
  std::array<bool, TechTreeModel::MaxPossibleLevel + 1> refilled{};
  const std::vector<PropState>& states = TavernModel::I()->PropStates;
  const std::size_t count = states.size();
  for (std::size_t i = 0; i < count; ++i) {
    const PropState& state = states[i];
    const VisualSettings::PropInfo* info = VisualSettings::I()->FindPropInfo(state.PrefabId);
    if (!info || info->PropType != TavernData::PropType::AutoRefillBarrel) continue;
    // A storey a save names beyond the highest one refills nothing.
    if (state.Level >= 0 && state.Level < static_cast<int>(refilled.size()))
      refilled[static_cast<std::size_t>(state.Level)] = true;
  }
  const auto isRefilled = [&](const PropController& prop) {
    const int level = StructureModel::CalculateLevel(prop.transform().position().y);
    // The level comes from the prop's world height, so it is range-checked before it indexes the
    // array.
    return level >= 0 && level < static_cast<int>(refilled.size()) &&
           refilled[static_cast<std::size_t>(level)];
  };
  // As the bar shop's refill-all with every flag off: every content to its capacity, free, silent.
  for (BarController* bar : InstantiatedBars) {
    if (!bar || !isRefilled(*bar)) continue;
    DrinksModel& drinks = *DrinksModel::I();
    if (DrinksModel::BarInfo* info = drinks.GetBarInfo(bar->Id)) {
      // The amount added is what is missing, never negative: capacity 20 with 14 left adds 6,
      // while 25 left would give -5 and adds 0.
      for (DrinksModel::DrinkInfo& content : info->DrinkInfos)
        drinks.RefillDrink(content, std::max(0, content.Capacity - content.Amount));
    }
  }
  for (PropController* prop : InstantiatedPropsList) {
    if (!prop || prop->PropType != TavernData::PropType::KitchenProp || !isRefilled(*prop)) continue;
    // The kind is optional; an empty one compares unequal to Crate, so a prop without a kitchen
    // entry is passed over.
    if (KitchenKindOf(*prop) == TavernData::KitchenPropType::Crate) FoodsModel::I()->RefillCrate(prop->Id);
  }
}
