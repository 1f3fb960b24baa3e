/*
 * Builds a small tavern by hand for tests of staff agents: hub, road, bar, kitchen, table, a
 * stocked crate and an empty order list. The constructor wires the objects in dependency order,
 * and the helpers then add employees, customers and orders to the same hub, spawner and models.
 * Agents and tests meet through the shared models reached by I(), so the constructor resets the
 * parts it relies on. The raw pointers only refer to components, which belong to their objects in
 * the runtime.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "game/building/SittingProp.h"
#include "game/building/TableProp.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/DrinksHolder.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/FoodPlateController.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernStaffScene.h"
#include "game/staff/BartenderController.h"
#include "game/staff/ChefController.h"
#include "game/staff/WaiterController.h"
#include "tests/game/characters/agents/AgentSceneFixture.h"

namespace staff_test {

using engine::Vec3;

// What a customer was handed.
inline bool GotDrink(const CustomerController& c) {
  return c.latestReceivedDrinkType() != DrinkType::None;
}
// Looks at the food being eaten, whereas GotDrink looks at the last drink received.
inline bool GotFood(const CustomerController& c) {
  return c.foodEating() != FoodType::None;
}

// One storey of 40 x 40 walkable units with a bar (id 4, the new game's bar with its water barrel) at
// (10, 10), a kitchen counter (20) at (20, 10) with a crate, stove, plate shelf, cauldron, basin and
// spice shelf in a row at z = 5, a table (30) at (10, 20) and the entrance at (2, 2). The hub is not
// started: the test drives the day clock and builds the lists itself.
struct StaffScene : characters_test::AgentScene {
  TavernController* hub = nullptr;
  // The staff's face of the hub, as the scene builder puts it beside the hub.
  TavernStaffScene* staffScene = nullptr;
  CustomerSpawner* spawner = nullptr;
  CustomerWalkPath* road = nullptr;
  BarController* bar = nullptr;
  KitchenCounterController* counter = nullptr;
  TableProp* table = nullptr;
  // Filled in id order, so kitchen[i] has id 21 + i: kitchen[3] is the cauldron, id 24, at x = 22
  // + 2 * 3 = 28.
  std::vector<KitchenProp*> kitchen;
  engine::Object* entrance = nullptr;

  StaffScene() : AgentScene(1) {
    // Props left in the shared model would stand beside the ones added below and could carry the
    // same ids, so the list is emptied and the values derived from it are refreshed.
    TavernModel::I()->PropStates.clear();
    TavernModel::I()->RefreshDerivedState();
    engine::Object& hubObject = rt.CreateObject("TavernController");
    // Switched off before the component is added, so the hub's own start does not run and build a
    // tavern of its own.
    hubObject.SetActive(false);
    hub = &hubObject.AddComponent<TavernController>();
    // As the hub is never started, the parts the staff need from it are set by hand here and in
    // the lines below.
    hub->orderOverseer = std::make_unique<OrderOverseer>(*hub);
    staffScene = &hubObject.AddComponent<TavernStaffScene>();
    // The link goes both ways: the staff scene reaches the hub, and the hub reaches the staff
    // scene.
    staffScene->tavern = hub;
    hub->staffScene = staffScene;
    spawner = &rt.CreateObject("Customers").AddComponent<CustomerSpawner>();
    hub->customerSpawner = spawner;
    auto& env = rt.CreateObject("Environment").AddComponent<EnvironmentSpawner>();
    engine::Object& roadObject = rt.CreateObject("Road");
    road = &roadObject.AddComponent<CustomerWalkPath>();
    entrance = &Marker(Vec3(2.0f, 0.0f, 2.0f), "Entrance");
    // The entrance is the middle of the three points and also the central point below. Both are
    // set before Init, which works on the finished path.
    road->points = {&Marker(Vec3(0.5f, 0.0f, 1.0f), "Road0"), entrance,
                    &Marker(Vec3(39.0f, 0.0f, 1.0f), "Road2")};
    road->centralPoint = entrance;
    road->Init(rt.CreateObject("Pool"));
    env.CustomerPath = road;
    hub->environmentSpawner = &env;

    bar = &AddProp<BarController>(4, TavernData::PropType::Bar, Vec3(10.0f, 0.0f, 10.0f));
    bar->SetupTemplate(nullptr);
    counter =
        &AddProp<KitchenCounterController>(20, TavernData::PropType::KitchenProp, Vec3(20.0f, 0.0f, 10.0f));
    // The type is chosen before SetupTemplate, so the template is set up for a counter; the
    // kitchen loop below keeps the same order.
    counter->Type = TavernData::KitchenPropType::Counter;
    counter->SetupTemplate();
    // The station may be absent, hence the check. It is given the spawner, which therefore has to
    // exist before the counter is built.
    if (counter->FoodReadyStation()) counter->FoodReadyStation()->Init(spawner);
    using K = TavernData::KitchenPropType;
    const K kinds[] = {K::Crate, K::Stove, K::PlateShelf, K::Cauldron, K::Basin, K::SpicesShelf};
    // Ids run from 21 to 26 and x from 22 to 32 in steps of 2, in the order of the kinds array.
    for (int i = 0; i < 6; ++i) {
      KitchenProp& p = AddProp<KitchenProp>(21 + i, TavernData::PropType::KitchenProp,
                                            Vec3(22.0f + 2.0f * static_cast<float>(i), 0.0f, 5.0f));
      p.Type = kinds[i];
      p.SetupTemplate();
      kitchen.push_back(&p);
    }
    table = &AddProp<TableProp>(30, TavernData::PropType::Table, Vec3(10.0f, 0.0f, 20.0f));
    // Called once the props are in InstantiatedPropsList. AddProp does not call it, so a prop
    // added later by a test is not covered by this refresh.
    hub->RefreshInstantiatedSpecificProps();
    // A crate full of everything.
    FoodsModel::CrateInfo crate;
    // Must equal the id of the crate prop made first in the loop above, since the id is what ties
    // the stock to the prop.
    crate.Id = 21;
    // Starts at 1 to leave out the enum's zero value, then gives every other ingredient 50 units.
    for (int t = 1; t < engine::EnumCount<IngredientType>; ++t) {
      FoodsModel::IngredientInfo ingredient;
      ingredient.Type = static_cast<IngredientType>(t);
      ingredient.Amount = 50;
      ingredient.Max = FoodsModel::CrateSlotCapacity;
      crate.Ingredients.push_back(ingredient);
    }
    FoodsModel::I()->CrateInfos.push_back(crate);
    // No party keeps ingredients back.
    if (EventsModel* events = EventsModel::I()) events->ScheduledParties.clear();
    // Orders live in a shared model, so ones left by an earlier test in the same process would
    // otherwise draw the staff away.
    OrdersModel::Clear();
    // The clock starts inside an open day. It is set directly because the hub, which is not
    // started, does not drive it.
    TimeModel::I()->DayTimer = 10.0f;
    TimeModel::I()->IsDayEnded = false;
  }

  // Creates a prop twice over, as a component in the scene and as a state in TavernModel, with the
  // same id, type, prefab and rotation. The position goes only to the object. The caller picks an
  // unused id and does what is special to the prop, such as setting its Type and calling
  // SetupTemplate.
  template <class T>
  T& AddProp(int id, TavernData::PropType type, Vec3 position, int rotation = 0, int prefabId = 0) {
    engine::Object& o = rt.CreateObject("Prop " + std::to_string(id));
    o.transform().set_position(position);
    o.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(rotation), 0.0f));
    T& prop = o.AddComponent<T>();
    prop.Id = id;
    prop.PropType = type;
    prop.PrefabId = prefabId;
    TavernData::PropState state;
    state.PrefabId = prefabId;
    state.Id = id;
    state.PropType = type;
    state.Rotation = rotation;
    TavernModel::I()->AddNewPropState(state);
    hub->InstantiatedPropsList.push_back(&prop);
    return prop;
  }

  // Hires an employee of the type, docked at (prop, index), and spawns its agent.
  template <class Agent>
  Agent& Hire(TavernData::StaffType type, int dockProp, int dockIndex, bool isNewHire = false) {
    // Takes a copy of the first candidate, which is then changed into the employee the test wants.
    StaffInfo info = StaffUtil::GenerateDayCandidates(type)[0];
    // The id is read from the count of people hired and has to be set before AddNewStaff stores
    // the record.
    info.Id = StaffModel::I()->PeopleHiredEver;
    // Traits would make the agent's behaviour depend on which candidate was generated.
    info.Traits.clear();
    info.SetDock(dockProp, dockIndex);
    StaffModel::I()->AddNewStaff(info);
    // The dock and the stored record come first, because the agent is spawned from the finished
    // info.
    StaffBase* agent = hub->InstantiateSingleStaff(info, isNewHire);
    // Agent has to be the class the hub spawns for this type; the cast gives null for an unrelated
    // one.
    return *dynamic_cast<Agent*>(agent);
  }

  // A customer sitting still (its own frame switched off), using the tavern.
  CustomerController& AddCustomer(int id, Vec3 position, int tableId = 30) {
    engine::Object& o = rt.CreateObject("Customer " + std::to_string(id));
    o.transform().set_position(position);
    // Done before the component is added, so the customer never gets a frame of its own and stays
    // where the test put it.
    o.SetActive(false);
    CustomerController& c = o.AddComponent<CustomerController>();
    c.Id = id;
    c.TableId = tableId;
    spawner->customersUsingTavern.emplace_back(&c);
    return c;
  }
  void RemoveCustomer(int id) {
    // Also drops handles whose customer is already gone, and tests that first because the id can
    // only be read from a live one. The object itself is not destroyed, only taken off the list.
    std::erase_if(spawner->customersUsingTavern,
                  [id](const engine::Handle<CustomerController>& c) { return !c || c->Id == id; });
  }

  void OrderDrink(int customerId, DrinkType drink = DrinkType::Water, int level = 0) {
    // The order names table 30 whatever table the customer was added with, so a customer at
    // another table needs an order made by hand.
    OrdersModel::I()->AddOrder(customerId, OrdersModel::OrderType::FillDrink, 30, drink, FoodType::None,
                               level, nullptr, nullptr, 0, false, nullptr, nullptr);
  }
  void OrderFood(int customerId, FoodType food) {
    OrdersModel::I()->AddOrder(customerId, OrdersModel::OrderType::GetFoodOrder, 30, DrinkType::None, food, 0,
                               nullptr, nullptr, 0, false, nullptr, nullptr);
  }
  // The mugs a customer leaves on the table, and the Clean order for them.
  engine::Object& LeaveMugs(int customerId, Vec3 position, int count = 1, bool destroy = true) {
    engine::Object& holder = Marker(position, "Mugs");
    auto& drinks = holder.AddComponent<DrinksHolder>();
    // Starts from no visible mugs, so exactly the requested ones are switched on.
    drinks.DisableAllMugs();
    // The count is capped by the mugs the holder has: asking for more than MugsCount simply fills
    // it.
    for (int i = 0; i < count && i < drinks.MugsCount(); ++i)
      drinks.SetMugActive(i, true, DrinkType::Water);
    // The order carries the holder and the destroy flag. With destroy set, a test should not count
    // on the returned reference once the order has been carried out.
    OrdersModel::I()->AddOrder(customerId, OrdersModel::OrderType::Clean, 30, DrinkType::None, FoodType::None,
                               0, &holder, nullptr, 0, destroy, nullptr, nullptr);
    return holder;
  }
  // Adds up today's entries of one kind, so two bookings of 5 and 7 give 12; with no matching
  // entry the result is 0.
  int Booked(SummaryItem reason) const {
    int sum = 0;
    for (const auto& item : StatsModel::I()->Today().FinancialItems) {
      if (item.ItemType == reason) sum += item.Value;
    }
    return sum;
  }
};

}  // namespace staff_test
