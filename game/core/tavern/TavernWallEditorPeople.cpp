/*
 * Gives the wall editor a snapshot of the staff, fired staff and customers in the tavern, and
 * stops or removes them at its request. The snapshot carries each agent as a component handle,
 * which the editor can pass back to the other methods.
 */
#include "game/core/tavern/TavernWallEditorPeople.h"

#include <algorithm>

#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/StaffBase.h"

namespace {

IWallEditorPeople::Person Describe(IWallEditorPeople::Kind kind, AiAgentBase& agent) {
  IWallEditorPeople::Person person;
  person.kind = kind;
  person.agent = engine::Handle<engine::Component>(&agent);
  person.position = agent.transform().position();
  // Without a target object the global destination keeps its default.
  if (const engine::Object* target = agent.GlobalDestination.get())
    person.globalDestination = target->transform().position();
  person.localDestination = agent.LocalDestination;
  person.isShortOfPathEnd = !agent.ReachedEndOfPath;
  return person;
}

}  // namespace

std::vector<IWallEditorPeople::Person> TavernWallEditorPeople::PeopleInTavern() const {
  std::vector<Person> people;
  if (!tavern) return people;
  for (StaffBase* staff : tavern->InstantiatedStaff) {
    if (staff) people.push_back(Describe(Kind::Employee, *staff));
  }
  for (const engine::Handle<StaffBase>& fired : tavern->InstantiatedFiredStaff) {
    if (StaffBase* staff = fired.get()) people.push_back(Describe(Kind::FiredEmployee, *staff));
  }
  if (CustomerSpawner* spawner = tavern->customerSpawner.get()) {
    for (const engine::Handle<CustomerController>& handle : spawner->instantiatedCustomers) {
      CustomerController* customer = handle.get();
      // Customers marked as having left are skipped even while the spawner still lists them.
      if (customer && !customer->HasLeft) people.push_back(Describe(Kind::Customer, *customer));
    }
  }
  return people;
}

void TavernWallEditorPeople::StopEmployee(engine::Component& agent) {
  // An agent of another type is ignored.
  if (auto* staff = dynamic_cast<StaffBase*>(&agent)) staff->StopEverything(true);
}

void TavernWallEditorPeople::DestroyFiredEmployee(engine::Component& agent) {
  if (!tavern) return;
  // Takes the agent off the list before its object is destroyed, and clears out dead handles in
  // the same pass.
  std::erase_if(tavern->InstantiatedFiredStaff,
                [&](const engine::Handle<StaffBase>& h) { return !h || h.get() == &agent; });
  runtime().Destroy(agent.object());
}

void TavernWallEditorPeople::DestroyCustomerImmediate(engine::Component& agent) {
  if (auto* customer = dynamic_cast<CustomerController*>(&agent)) customer->DestroyImmediate();
}
