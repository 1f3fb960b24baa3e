// The staff agents of the tavern scene: spawning them from the roster, keeping them in step with it,
// the free docks for a new hire, and the re-planning after building changes.

#include <algorithm>

#include "engine/core/Runtime.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/ResearchTableController.h"
#include "game/staff/StaffAgentFactory.h"
#include "game/staff/StaffBase.h"

// Creates one agent and enters it in InstantiatedStaff. Null means that nothing was added, either
// because the type has no agent or because the factory made none, so callers must not count on a
// result.
StaffBase* TavernController::InstantiateSingleStaff(const StaffInfo& info, bool isNewHire) {
  if (info.Type == TavernData::StaffType::Guard) return nullptr;
  engine::Object* spawn = SpawnPoint();
  // Without an entrance the agent is created at the world origin.
  const engine::Vec3 position = spawn ? spawn->transform().position() : engine::Vec3(0.0f);
  StaffBase* agent = StaffAgentFactory::CreateStaff(runtime(), info, position);
  if (!agent) return nullptr;
  agent->Setup(staffScene, customerSpawner.get(), info, isNewHire, orderOverseer.get());
  // Someone just hired stays at the entrance, whereas an employee already on the roster appears at
  // the base location. BaseLocation is read only after Setup, and an agent without one stays where
  // it was created.
  if (!isNewHire) {
    if (engine::Object* base = agent->BaseLocation.get())
      agent->transform().set_position(base->transform().position());
  }
  InstantiatedStaff.push_back(agent);
  return agent;
}

void TavernController::InstantiateStaff() {
  StaffModel* staff = StaffModel::I();
  if (!staff) return;
  // A copy: spawning must not depend on the roster's vector staying where it is.
  const std::vector<StaffInfo> records = staff->StaffInfos;
  for (const StaffInfo& info : records)
    InstantiateSingleStaff(info, false);
}

// Brings agents and roster together in two passes. With records 1 and 3 and agents 1 and 2, agent
// 1 refreshes its copy, agent 2 moves to the fired list, and record 3 gets an agent as a new hire.
void TavernController::OnStaffUpdated() {
  StaffModel* staff = StaffModel::I();
  if (!staff) return;
  for (std::size_t i = 0; i < InstantiatedStaff.size();) {
    StaffBase* agent = InstantiatedStaff[i];
    if (agent && staff->GetStaffInfo(agent->Id())) {
      agent->RefreshInfoCopy();
      ++i;
      continue;
    }
    // After the erase the next agent sits at the same index, so i must not advance here. The agent
    // changes lists before OnFired runs, so listeners reached from there no longer find it among
    // the active staff.
    InstantiatedStaff.erase(InstantiatedStaff.begin() + static_cast<std::ptrdiff_t>(i));
    if (!agent) continue;
    InstantiatedFiredStaff.emplace_back(agent);
    agent->OnFired();
  }
  // OnFired may queue orders and so reach listeners; the roster is walked by id afterwards.
  const std::vector<StaffInfo> records = staff->StaffInfos;
  for (const StaffInfo& info : records) {
    const bool hasAgent = std::any_of(InstantiatedStaff.begin(), InstantiatedStaff.end(),
                                      [&info](const StaffBase* a) { return a && a->Id() == info.Id; });
    // A guard's record never gains an agent, so it comes through here on every update and
    // InstantiateSingleStaff turns it away.
    if (!hasAgent) InstantiateSingleStaff(info, true);
  }
}

bool TavernController::HasStaffReadyToWork(TavernData::StaffType staffType) const {
  return std::any_of(InstantiatedStaff.begin(), InstantiatedStaff.end(), [staffType](const StaffBase* a) {
    // A new hire does not count until its IsNewHire flag is cleared, even though its agent is
    // already in the list.
    return a && a->StaffType() == staffType && !a->IsNewHire;
  });
}

namespace {

// The first free dock point of the type on the prop that the entrance reaches, or -1.
int FirstFreeReachableDock(const std::vector<engine::Handle<engine::Object>>& points, int propId,
                           TavernData::StaffType type, const engine::Object* spawn) {
  // Occupancy comes from the roster, not from the agents, so a hired employee holds a dock even
  // without an agent in the scene. With no roster, all docks count as free.
  const StaffModel* staff = StaffModel::I();
  for (int index = 0; index < static_cast<int>(points.size()); ++index) {
    const engine::Object* point = points[static_cast<std::size_t>(index)].get();
    // A missing point is skipped but keeps its number, because the index returned must match the
    // DockIndex stored in the roster.
    if (!point) continue;
    const bool taken =
        staff && std::any_of(staff->StaffInfos.begin(), staff->StaffInfos.end(), [&](const StaffInfo& s) {
          // The type is part of the key, since each role's docks are numbered from 0: a chef at
          // dock 0 of a counter does not block waitress dock 0 there.
          return s.Type == type && s.DockPropId == propId && s.DockIndex == index;
        });
    if (taken) continue;
    // Asked last, so paths are searched only for free docks. Without an entrance, the first free
    // dock is accepted unchecked.
    if (!spawn ||
        PathUtilityProxy::IsPathPossible(spawn->transform().position(), point->transform().position())) {
      return index;
    }
  }
  return -1;
}

}  // namespace

// The answer is the prop's id and the dock's index on it, from the first bar in list order that
// has a match, not the nearest one. {-1, -1} means that no dock was found.
std::pair<int, int> TavernController::GetFirstEmptyAccessibleBar(TavernData::StaffType staffTypeNeeded) {
  const engine::Object* spawn = SpawnPoint();
  for (BarController* bar : InstantiatedBars) {
    if (!bar) continue;
    // Every type other than Bartender is given the waitress docks.
    const auto points = staffTypeNeeded == TavernData::StaffType::Bartender ? bar->GetBartenderDockFields()
                                                                            : bar->GetWaitressDockFields();
    const int index = FirstFreeReachableDock(points, bar->Id, staffTypeNeeded, spawn);
    if (index >= 0) return {bar->Id, index};
  }
  return {-1, -1};
}

std::pair<int, int> TavernController::GetFirstEmptyAccessibleKitchenCounter(
    TavernData::StaffType staffTypeNeeded) {
  const engine::Object* spawn = SpawnPoint();
  for (PropController* prop : InstantiatedPropsList) {
    auto* counter = dynamic_cast<KitchenCounterController*>(prop);
    // Counters are picked out of the general prop list, which may also hold the entry with
    // FakePropId; nobody can be assigned to that one.
    if (!counter || counter->Id == TavernModel::FakePropId) continue;
    const auto points = staffTypeNeeded == TavernData::StaffType::Chef ? counter->GetChefDockFields()
                                                                       : counter->GetWaitressDockFields();
    const int index = FirstFreeReachableDock(points, counter->Id, staffTypeNeeded, spawn);
    if (index >= 0) return {counter->Id, index};
  }
  return {-1, -1};
}

std::pair<int, int> TavernController::GetFirstEmptyAccessibleResearchDesk(
    TavernData::StaffType staffTypeNeeded) {
  const engine::Object* spawn = SpawnPoint();
  for (PropController* prop : InstantiatedPropsList) {
    auto* desk = dynamic_cast<ResearchTableController*>(prop);
    if (!desk || desk->Id == TavernModel::FakePropId) continue;
    // A desk has one set of docks, so the requested type does not select among them; it only
    // decides which roster entries count as occupying one.
    const int index =
        FirstFreeReachableDock(desk->GetScientistDockFields(), desk->Id, staffTypeNeeded, spawn);
    if (index >= 0) return {desk->Id, index};
  }
  return {-1, -1};
}
