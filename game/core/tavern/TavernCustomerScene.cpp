/*
 * Passes the customers' questions and requests on to the tavern hub and its controllers, keeping
 * no scene state of its own beyond a handle and two hooks. The handle is resolved on each call, so
 * a missing hub leads to a neutral answer such as null, an empty span or the origin instead of a
 * crash. The end of the business day runs the other way: it reaches the shell first and then the
 * hooks that the HUD has installed.
 */
#include "game/core/tavern/TavernCustomerScene.h"

#include "game/building/DynamicOcclusion.h"
#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "game/core/StaffModel.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/MoneyUiIndicator.h"

namespace {

// The hub answers whether an agent of the type is ready once the staff agents are in the scene;
// before that, a hired employee counts as ready.
template <class Hub>
bool StaffReady(const Hub& hub, TavernData::StaffType type) {
  // Decided at compile time. Hub has to be a template parameter for this, because only then is the
  // branch not taken discarded without its member calls having to exist.
  if constexpr (requires { hub.HasStaffReadyToWork(type); }) {
    return hub.HasStaffReadyToWork(type);
  } else {
    const StaffModel* staff = StaffModel::I();
    return staff && staff->IsStaffHired(type, 1);
  }
}

}  // namespace

engine::Object* TavernCustomerScene::SpawnPoint() const {
  return tavern ? tavern->SpawnPoint() : nullptr;
}

std::span<PropController* const> TavernCustomerScene::InstantiatedProps() const {
  return tavern ? tavern->InstantiatedProps() : std::span<PropController* const>();
}

engine::Vec3 TavernCustomerScene::GetPropWorldPos(const PropState& state) const {
  // The origin is also a valid position, so callers cannot tell a missing hub from a prop standing
  // there.
  return tavern ? tavern->GetPropWorldPos(state) : engine::Vec3(0.0f);
}

MasterGridController* TavernCustomerScene::MasterGrid() const {
  return tavern ? tavern->masterGridController.get() : nullptr;
}

bool TavernCustomerScene::IsTargetVisibleFromAnyLight(const engine::Vec3& position) const {
  const TavernController* hub = tavern.get();
  // Without a hub or a light controller the position counts as unlit; the heating query below
  // follows the same rule.
  return hub && hub->lightController &&
         hub->lightController->IsTargetVisibleFromAnyLight(position, hub->InstantiatedLights);
}

bool TavernCustomerScene::IsTargetVisibleFromAnyHeating(const engine::Vec3& position) const {
  const TavernController* hub = tavern.get();
  return hub && hub->heatingController &&
         hub->heatingController->IsTargetVisibleFromAnyHeating(position, hub->InstantiatedHeating);
}

bool TavernCustomerScene::HasStaffReadyToWork(TavernData::StaffType staffType) const {
  return tavern && StaffReady(*tavern, staffType);
}

void TavernCustomerScene::AbandonAllDrinksAndFood(int customerId) {
  if (tavern) tavern->AbandonAllDrinksAndFood(customerId);
}

engine::Object* TavernCustomerScene::DrinkAndFoodParent() const {
  return tavern ? tavern->DrinkAndFoodParent() : nullptr;
}

void TavernCustomerScene::CreateFlyingCurrency(int amount, const engine::Vec3& position, bool checkLevel) {
  MoneyUiIndicator::CreateFlyingCurrency(runtime(), amount, position, checkLevel);
}

void TavernCustomerScene::OnBusinessDayEnded() {
  if (tavern && tavern->shell) {
    tavern->shell->ShowADS(32);
    tavern->shell->ShowADS(33);
  }
  // Either hook may be unset, and calling an empty std::function throws, hence the tests. The
  // summary opens before the sound plays.
  if (OpenSummaryPopup) OpenSummaryPopup();
  if (PlayDayEnded) PlayDayEnded();
}

bool TavernCustomerScene::IsPersonVisibleFromFloorTiles(const engine::Vec3& position) const {
  const TavernController* hub = tavern.get();
  // The default is reversed compared with the light and heating queries: with no occlusion to ask,
  // the person counts as visible and is not hidden by mistake.
  return !hub || !hub->dynamicOcclusion || hub->dynamicOcclusion->IsPersonVisibleFromFloorTiles(position);
}
