/*
 * Runs a waitress from the shared order queue: Update takes one order while she is not busy, keeps
 * it in activeOrder and starts the matching job. Food, bed and bar jobs are routines that walk,
 * wait for arrival and act; handing out drinks and clearing drink tables are finished by
 * ExecuteServing and ExecuteCleaning, which Update polls. The jobs share state, isBusy, isCarrying
 * and isCarryingFood, so each exit has to leave them consistent. When a customer can no longer be
 * reached, DropJob puts the owed orders back in the queue before it clears that state.
 */
#include "game/staff/WaiterController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/building/BedPropController.h"
#include "game/building/SittingProp.h"
#include "game/characters/CustomerController.h"
#include "game/characters/DrinksHolder.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinkController.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/FoodPlateController.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/ICustomerRegistry.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/staff/StaffTaskBubble.h"

namespace {

// A null registry counts as the customer being gone, so callers that get true may use the registry
// without a check of their own.
bool IsCustomerInTavern(ICustomerRegistry* spawner, int customerId) {
  return spawner && spawner->IsCustomerInTavern(customerId);
}

// The bench hands out its own seat list by reference, so writing true here frees the seat for
// real. The bench may have been removed since the order was made, and an index outside the list is
// ignored.
void FreeSeat(const OrdersModel::Order& order) {
  SittingProp* bench = order.CustomerBench.get();
  if (!bench) return;
  auto& seats = bench->IsSeatFree();
  const int index = order.CustomerIndividualSittingId;
  if (index >= 0 && index < static_cast<int>(seats.size())) seats[static_cast<std::size_t>(index)] = true;
}

// Whether the point stands within 0.4 of the box round all the boxes, on the floor's plane.
bool IsCloseToBoxes(const engine::Vec3& p, std::span<const engine::Bounds> boxes) {
  // Without boxes there is no front() to start the merged box from, so nothing counts as close.
  if (boxes.empty()) return false;
  engine::Bounds box = boxes.front();
  for (const engine::Bounds& b : boxes)
    box.Encapsulate(b);
  const engine::Vec3 c = box.center();
  const engine::Vec3 e = box.extents();
  // The merged box also covers gaps between the parts, and height is ignored. With a centre x of 2
  // and a half width of 1, a point at x 3.3 is 1.3 away and passes the limit of 1.4, while one at
  // 3.5 does not.
  return std::abs(p.x - c.x) < e.x + 0.4f && std::abs(p.z - c.z) < e.z + 0.4f;
}

}  // namespace

void WaiterController::Setup(IStaffScene* scene, ICustomerRegistry* spawner, const StaffInfo& info,
                             bool isNewHire, OrderOverseer* overseer) {
  // The base setup runs first, then the state is cleared. A new hire starts in GoingToStartPos, so
  // the arrival check at the end of Update can bring her to None once IsNewHire no longer makes
  // Update return early.
  StaffBase::Setup(scene, spawner, info, isNewHire, overseer);
  state = WaiterState::None;
  SetupBaseLocation(isNewHire);
  if (isNewHire) state = WaiterState::GoingToStartPos;
  if (DrinksHolder* tray = drinksHolder.get()) tray->object().SetActive(false);
}

int WaiterController::TrayMugCount() const {
  const DrinksHolder* tray = drinksHolder.get();
  return tray ? tray->MugsCount() : 0;
}

void WaiterController::Update() {
  UpdateImpl(true);
  UpdateWalkBlend(isCarrying || isCarryingFood);
  HandleGettingFiredLogic();
  DrinksHolder* tray = drinksHolder.get();
  // On her way out or on her first walk in she takes no orders and none of the job steps below
  // run; the tray is hidden here because the code that normally matches it to isCarrying is not
  // reached.
  if (isGoingOutside || IsNewHire) {
    if (tray && tray->object().activeSelf()) tray->object().SetActive(false);
    return;
  }
  // A customer can become unreachable during the walk, and ReachedEndOfPath might then not come.
  // The check is left out on stairs, where the job goes on until the climb is over.
  if (isBusy && !isClimbingStairs && state == WaiterState::GoingToCustomer && GlobalDestination &&
      !PathUtilityProxy::IsPathPossible(transform().position(), filteredPosition)) {
    DropJob();
  }
  // The index is negative when no order suits her. Otherwise the order leaves the queue and is
  // copied to activeOrder before its job starts, so nobody else can pick it and
  // ReturnOrdersToQueue still has it if the job is dropped. Order types outside the cases, such as
  // MakeFood, stay in the queue.
  if (!isBusy && !OrdersModel::I()->Orders.empty() && orderOverseer) {
    const int index = orderOverseer->GetPreferredOrderIndex(TavernData::StaffType::Waitress, Id(), orderMod);
    if (index >= 0) {
      const OrderType type = OrdersModel::I()->Orders[static_cast<std::size_t>(index)].OrderType;
      switch (type) {
        case OrderType::Serve: {
          Order order = OrdersModel::I()->GetAndRemoveOrder(index);
          activeOrder = order;
          StartJob(StartServing(order, order.Bar));
          break;
        }
        case OrderType::Clean: {
          Order order = OrdersModel::I()->GetAndRemoveOrder(index);
          activeOrder = order;
          StartCleaning(order);
          break;
        }
        case OrderType::GetFoodOrder: {
          Order order = OrdersModel::I()->GetAndRemoveOrder(index);
          activeOrder = order;
          StartJob(GoGetFoodOrder(order));
          break;
        }
        case OrderType::ServeFood: {
          Order order = OrdersModel::I()->GetAndRemoveOrder(index);
          activeOrder = order;
          StartJob(StartServingFood(order, false, nullptr));
          break;
        }
        case OrderType::CleanFood: {
          Order order = OrdersModel::I()->GetAndRemoveOrder(index);
          activeOrder = order;
          StartJob(StartCleaningFood(order));
          break;
        }
        case OrderType::CleanRoom: {
          Order order = OrdersModel::I()->GetAndRemoveOrder(index);
          activeOrder = order;
          StartJob(StartCleaningRoom(order));
          break;
        }
        default:
          break;
      }
    }
  }
  // The tray follows the flags rather than each job switching it: shown with full or used mugs,
  // hidden while she holds a plate or nothing.
  const bool carryingDrinks = isCarrying && !isCarryingFood;
  if (tray && tray->object().activeSelf() != carryingDrinks) tray->object().SetActive(carryingDrinks);
  // Both are polled on each pass and return at once unless the flags and state are theirs, so
  // their order here does not start one job inside the other.
  ExecuteServing();
  ExecuteCleaning();
  // This ends a table clearing trip: ExecuteCleaning leaves isBusy and isCarrying set for the walk
  // back, and they are cleared only on arrival, so no new order is taken with used mugs on the
  // tray.
  if (state == WaiterState::GoingToStartPos && ReachedEndOfPath) {
    isBusy = false;
    isCarrying = false;
    state = WaiterState::None;
    ShowTask(nullptr);
  }
}

// Last step of a job. A fired waitress goes into the firing logic instead of back to her base,
// with isBusy cleared first so that she no longer counts as working.
void WaiterController::EndJobWalk() {
  if (IsFired) {
    isBusy = false;
    HandleGettingFiredLogic();
  } else if (engine::Object* base = BaseLocation.get()) {
    SetAiDestination(*base);
  }
}

void WaiterController::DestroyCarriedPlates() {
  // Plates are not tracked one by one; whatever hangs under foodParent is a carried plate, so
  // removing its children empties her hands.
  engine::Object* parent = foodParent.get();
  if (!parent) return;
  for (engine::Transform* child : parent->transform().children())
    runtime().Destroy(child->object());
}

void WaiterController::DropJob() {
  // Has to come first: it decides what is owed from isCarrying, isCarryingFood, activeOrder and
  // customerTargets, which the next lines wipe. Called later, it would find nothing to return and
  // the customer's order would be lost.
  ReturnOrdersToQueue();
  customerTargets.clear();
  cleanupObject = nullptr;
  activeOrder.reset();
  state = WaiterState::GoingToStartPos;
  isBusy = false;
  isCarrying = false;
  isCarryingFood = false;
  // The running routine would otherwise wake from its wait and go on with a job whose order is
  // already back in the queue.
  StopJobs();
  DestroyCarriedPlates();
  ShowTask(nullptr);
  if (IsFired) {
    HandleGettingFiredLogic();
  } else if (engine::Object* base = BaseLocation.get()) {
    SetAiDestination(*base);
  }
}

void WaiterController::ReturnOrdersToQueue() {
  // What the job still owes goes back to the front of the queue: drinks on the tray that were not
  // handed over are poured again, a dish in her hands is cooked again, a job not begun waits for the
  // next waitress.
  std::vector<Order> back;
  // ExecuteServing erases each drink it hands over, so tripOrders_ holds just the rest. If three
  // drinks were loaded and one delivered, two orders come back as FillDrink. Their bar is cleared
  // because the drinks have to be poured anew, at whichever bar takes them. Used mugs from
  // clearing match no branch, as tripOrders_ is empty then.
  if (isCarrying && !isCarryingFood && !tripOrders_.empty()) {
    for (const Order& o : tripOrders_) {
      Order again = o.DeepClone();
      again.OrderType = OrderType::FillDrink;
      again.Bar = nullptr;
      back.push_back(again);
    }
  } else if (isCarryingFood && activeOrder && activeOrder->OrderType == OrderType::ServeFood) {
    Order again = activeOrder->DeepClone();
    again.OrderType = OrderType::MakeFood;
    again.Counter = nullptr;
    back.push_back(again);
  } else if (activeOrder && !isCarrying && !isCarryingFood) {
    Order again = activeOrder->DeepClone();
    // GoGetFoodOrder fills customerTargets at the start and empties it once the order is written,
    // so an empty list here means the customer has already been asked.
    if (again.OrderType == OrderType::GetFoodOrder && customerTargets.empty()) {
      // She has written it down already: it only needs cooking.
      again.OrderType = OrderType::MakeFood;
    }
    back.push_back(again);
  }
  tripOrders_.clear();
  if (back.empty()) return;
  auto& queue = OrdersModel::I()->Orders;
  // Inserted as one block, so the returned orders keep their order among themselves and go ahead
  // of those already waiting. The change event is raised once for the whole block.
  queue.insert(queue.begin(), back.begin(), back.end());
  OrdersModel::I()->OnOrdersUpdated.Invoke();
}

// ---- Drinks ----------------------------------------------------------------------------------------

engine::Routine WaiterController::StartServing(Order order, engine::Handle<BarController> barHandle) {
  // Fetches drinks from the bar and loads the tray. The routine ends as soon as she sets off; the
  // deliveries are made by ExecuteServing.
  isBusy = true;
  ShowTask(StaffTaskBubble::CarryDrink);
  BarController* bar = barHandle.get();
  if (!bar) {
    state = WaiterState::GoingToStartPos;
    isBusy = false;
    EndJobWalk();
    co_return;
  }
  engine::Object* dock = bar->WaiterDockPoint();
  // Within 0.1 of the dock she is already in place, and the walk and its wait are skipped.
  if (dock && engine::Vector3::Distance(transform().position(), dock->transform().position()) > 0.1f) {
    state = WaiterState::GoingToKitchenCounter;
    SetAiDestination(*dock);
    co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  }
  // The bar is looked up again through its handle, since it may have been removed during the walk.
  // The customer may have left as well, and then the drink stays at the station.
  bar = barHandle.get();
  DrinksReadyStation* station = bar ? bar->drinksReadyStation.get() : nullptr;
  ICustomerRegistry* spawner = customerSpawner.get();
  if (!station || !IsCustomerInTavern(spawner, order.CustomerId)) {
    state = WaiterState::GoingToStartPos;
    isBusy = false;
    activeOrder.reset();
    EndJobWalk();
    co_return;
  }
  StatsModel& stats = *StatsModel::I();
  station->GetDrink(order.CustomerId);
  stats.AddLog(order.CustomerId, order.Level, LogReason::WaitressTookDrink, Id(), CurrentLevel(), false,
               order.DrinkType, FoodType::None);
  DrinksHolder* tray = drinksHolder.get();
  if (tray) {
    tray->DisableAllMugs();
    tray->SetMugActive(0, true, order.DrinkType);
    tray->FillMug(0, true);
  }
  // customerTargets and tripOrders_ run in parallel: the same index means the same customer. The
  // second value of a target is the mug's slot on the tray, which stays with it when the lists are
  // sorted.
  customerTargets.assign(1, {order.CustomerId, 0});
  tripOrders_.assign(1, order);

  auto& queue = OrdersModel::I()->Orders;
  // next is both the next free slot and the number of drinks loaded. With 4 mugs and a limit of 3,
  // it goes from 1 to 3 and the loop stops with three drinks. The first drink is taken whatever
  // the limits are. Only orders from this same bar are added.
  const int mugs = std::max(TrayMugCount(), 1);
  const int limit = MaxDrinksToCarry();
  int next = 1;
  for (std::size_t i = 0; i < queue.size() && next < mugs && next < limit;) {
    const Order& o = queue[i];
    if (o.OrderType == OrderType::Serve && o.Bar == bar && ShouldServeOrder(o)) {
      // After a removal the following order moves into position i, so i is not advanced. The
      // reference o is no longer valid from here on, which is why the lines below use the copy.
      Order taken = OrdersModel::I()->GetAndRemoveOrder(static_cast<int>(i));
      stats.AddLog(taken.CustomerId, taken.Level, LogReason::WaitressTookDrink, Id(), CurrentLevel(), false,
                   taken.DrinkType, FoodType::None);
      station->GetDrink(taken.CustomerId);
      if (tray) {
        tray->SetMugActive(next, true, taken.DrinkType);
        tray->FillMug(next, true);
      }
      customerTargets.emplace_back(taken.CustomerId, next);
      tripOrders_.push_back(taken);
      ++next;
      continue;
    }
    ++i;
  }
  SortCustomersByDistance();
  state = WaiterState::GoingToCustomer;
  // The spawner needs no null check: the customer test above fails for a null one, and there is no
  // wait in between.
  if (engine::Object* customer = spawner->GetCustomerPosition(customerTargets.front().first)) {
    SetAiDestination(*customer);
  }
  // Hands the trip over to ExecuteServing, which does nothing until this flag is set.
  isCarrying = true;
}

void WaiterController::SortCustomersByDistance() {
  // With fewer than two targets there is nothing to order.
  if (customerTargets.size() < 2) return;
  ICustomerRegistry* spawner = customerSpawner.get();
  std::vector<float> distances;
  distances.reserve(customerTargets.size());
  // Distances are straight lines from where she stands now, measured once, not from one customer
  // to the next. A customer without a position gets the largest float and ends up last.
  for (const auto& target : customerTargets) {
    const engine::Object* customer = spawner ? spawner->GetCustomerPosition(target.first) : nullptr;
    distances.push_back(
        customer ? engine::Vector3::Distance(transform().position(), customer->transform().position())
                 : std::numeric_limits<float>::max());
  }
  // Exchange sort over three lists at once. Distances 5, 2, 9 become 2, 5, 9, and each swap moves
  // the target and its trip order too, because ExecuteServing takes the front of both lists as one
  // delivery. It needs tripOrders_ to be as long as customerTargets.
  for (std::size_t i = 0; i < customerTargets.size(); ++i) {
    for (std::size_t j = i + 1; j < customerTargets.size(); ++j) {
      if (distances[i] > distances[j]) {
        std::swap(distances[i], distances[j]);
        std::swap(customerTargets[i], customerTargets[j]);
        std::swap(tripOrders_[i], tripOrders_[j]);
      }
    }
  }
}

bool WaiterController::IsCloseToTheTargetTable() const {
  // Lets her act as soon as she stands beside the table, without reaching the exact end of the
  // path. With a customer to serve, the table is the one that customer sits at now; without
  // targets, as when clearing, it is the order's own table.
  if (!activeOrder) return false;
  int tableId = activeOrder->TableId;
  if (!customerTargets.empty()) {
    ICustomerRegistry* spawner = customerSpawner.get();
    const CustomerController* customer =
        spawner ? spawner->GetCustomerWithId(customerTargets.front().first) : nullptr;
    if (!customer) return false;
    tableId = customer->TableId;
  }
  IStaffScene* scene = tavernController.get();
  // The prop state is checked before the scene is asked for its controller, so a table that is
  // gone simply counts as not close.
  if (!scene || !TavernModel::I()->GetPropState(tableId)) return false;
  const PropController* table = scene->GetPropController(tableId);
  if (!table || table->PropType != TavernData::PropType::Table) return false;
  std::vector<engine::Bounds> boxes;
  table->AppendObstacleBounds(boxes);
  return IsCloseToBoxes(transform().position(), boxes);
}

bool WaiterController::IsCloseToTheTargetBed() const {
  // Needs activeOrder to be set, so StartCleaningRoom resets it only after the wait that calls
  // this.
  const BedPropController* bed = activeOrder ? activeOrder->CustomerBed.get() : nullptr;
  if (!bed) return false;
  return IsCloseToBoxes(transform().position(), bed->GetAllColliderBounds());
}

std::optional<engine::Vec3> WaiterController::GetOffsetToCounter(const KitchenProp& counter) const {
  // No offset is returned when the counter's own position cannot be reached. Otherwise it is the
  // reverse of the counter's forward direction, so she stops on its back side.
  if (!PathUtilityProxy::IsPathPossible(transform().position(), counter.transform().position()))
    return std::nullopt;
  return -counter.transform().forward();
}

void WaiterController::ExecuteServing() {
  // After clearing a table isCarrying is also true, but the state is GoingToStartPos, which keeps
  // used mugs from being served as drinks.
  if (!isCarrying || isCarryingFood || state == WaiterState::GoingToStartPos) return;
  if (!ReachedEndOfPath && !IsCloseToTheTargetTable()) return;
  if (customerTargets.empty()) {
    engine::Log::Error("Customer targets is zero");
    return;
  }
  // Both entries are copied before they are erased from the lists. One call hands over one drink;
  // the next customer waits for a later arrival.
  const auto [customerId, mug] = customerTargets.front();
  const Order delivered = tripOrders_.empty() ? *activeOrder : tripOrders_.front();
  customerTargets.erase(customerTargets.begin());
  if (!tripOrders_.empty()) tripOrders_.erase(tripOrders_.begin());
  ICustomerRegistry* spawner = customerSpawner.get();
  DrinksHolder* tray = drinksHolder.get();
  if (CustomerController* customer = spawner ? spawner->GetCustomerWithId(customerId) : nullptr) {
    // Tip, experience and the completion are earned only by a drink that reached its customer.
    customer->OnDrinkReceived(tray ? tray->GetDrinkType(mug) : delivered.DrinkType);
    StatsModel::I()->OnOrderCompleted(delivered);
    const StaffInfo& info = Info();
    // TipBonus counts for anyone, while the drink tip is added just for the trait. A sum of zero
    // books no money.
    const int tip = info.TipBonus() + (info.HasTrait(TraitEnum::TipDrink) ? StaffModel::DrinkTip : 0);
    if (tip > 0) TavernModel::I()->ChangeMoney(tip, SummaryItem::Bonuses);
    StaffModel::I()->UpdateXp(Id(), 1);
    StaffModel::I()->IncreaseStuffServed(Id(), 1);
  }
  if (tray) tray->SetMugActive(mug, false, DrinkType::None);

  if (!customerTargets.empty()) {
    // The orders are returned while isCarrying is still true, since ReturnOrdersToQueue picks its
    // branch by that flag. The drink just delivered is already off the list and is not poured
    // again.
    if (IsFired) {
      // A fired waitress walks out after this drink; the drinks still on the tray are poured again.
      ReturnOrdersToQueue();
      if (tray) tray->DisableAllMugs();
      isBusy = false;
      isCarrying = false;
      customerTargets.clear();
      activeOrder.reset();
      HandleGettingFiredLogic();
      return;
    }
    // Customers who have gone are skipped; the next present one gets hers.
    while (!customerTargets.empty()) {
      engine::Object* next = spawner ? spawner->GetCustomerPosition(customerTargets.front().first) : nullptr;
      if (next) {
        state = WaiterState::GoingToCustomer;
        SetAiDestination(*next);
        return;
      }
      // The slot, the target and the trip order of a missing customer are dropped together, so the
      // lists stay in step. If nobody on the list is left, the code falls through to the end of
      // the trip.
      if (tray) tray->SetMugActive(customerTargets.front().second, false, DrinkType::None);
      customerTargets.erase(customerTargets.begin());
      if (!tripOrders_.empty()) tripOrders_.erase(tripOrders_.begin());
    }
  }
  isBusy = false;
  isCarrying = false;
  state = WaiterState::GoingToStartPos;
  activeOrder.reset();
  tripOrders_.clear();
  ShowTask(nullptr);
  EndJobWalk();
  if (!IsFired) isBusy = false;
}

// ---- Clearing tables -------------------------------------------------------------------------------

void WaiterController::StartCleaning(const Order& order) {
  // Only starts the walk; ExecuteCleaning does the work on arrival. activeTableId is kept apart
  // from the order so that other clean orders for the same table can be matched.
  cleanupObject = order.CleanupObject;
  state = WaiterState::GoingToClean;
  if (engine::Object* cleanup = cleanupObject.get()) SetAiDestination(*cleanup);
  isBusy = true;
  activeTableId = order.TableId;
  ShowTask(StaffTaskBubble::Clean);
}

void WaiterController::ExecuteCleaning() {
  if (state != WaiterState::GoingToClean) return;
  if (!ReachedEndOfPath && !IsCloseToTheTargetTable()) return;
  DrinksHolder* tray = drinksHolder.get();
  // All slots are emptied first because the used mugs are counted from slot 0.
  if (tray) tray->DisableAllMugs();
  engine::Object* cleanup = cleanupObject.get();
  if (!cleanup || !activeOrder) {
    // The clean-up object went away: nothing to carry, nothing earned.
    isBusy = false;
    isCarrying = false;
    state = WaiterState::None;
    activeOrder.reset();
    ShowTask(nullptr);
    return;
  }
  StaffModel::I()->UpdateXp(Id(), 1);
  // With the CleaningMood trait, clearing still gives experience but does not raise her served
  // count. The food and room jobs keep the same rule.
  if (!Info().HasTrait(TraitEnum::CleaningMood)) StaffModel::I()->IncreaseStuffServed(Id(), 1);

  const int mugs = TrayMugCount();
  int held = 0;
  // held is shared by all calls, so both limits apply to the whole trip. With 4 mugs and a carry
  // limit of 3, two mugs from the first object leave room for one from the next. Taken children
  // are switched off, so a later pass skips them, and one without a DrinkController still uses a
  // slot.
  auto takeChildren = [&](engine::Object& object) {
    for (engine::Transform* child : object.transform().children()) {
      engine::Object& c = child->object();
      if (!c.activeSelf()) continue;
      if (held >= mugs || held >= MaxDrinksToCarry()) break;
      const DrinkController* drink = c.GetComponent<DrinkController>();
      if (tray) {
        tray->SetMugActive(held, true, drink ? drink->drinkType() : DrinkType::None);
        tray->FillMug(held, false);
      }
      c.SetActive(false);
      ++held;
    }
  };
  takeChildren(*cleanup);
  const bool dayEnded = TimeModel::I()->IsDayEnded;
  if (activeOrder->ShouldDestroyCleanupObject || dayEnded) {
    runtime().Destroy(*cleanup);
  }
  ICustomerRegistry* spawner = customerSpawner.get();
  // A customer still in the tavern keeps the seat; it is freed only when that customer has gone.
  if (!IsCustomerInTavern(spawner, activeOrder->CustomerId)) FreeSeat(*activeOrder);

  auto& queue = OrdersModel::I()->Orders;
  // Spare room on the tray is used for other clean orders of this table. Such an order leaves the
  // queue when its object is gone, or when it is emptied and due to be destroyed; otherwise it
  // stays for another trip.
  for (std::size_t i = 0; i < queue.size() && held < MaxDrinksToCarry();) {
    Order& o = queue[i];
    if (o.OrderType != OrderType::Clean || o.TableId != activeTableId) {
      ++i;
      continue;
    }
    engine::Object* other = o.CleanupObject.get();
    if (other) takeChildren(*other);
    bool anyActive = false;
    if (other) {
      for (engine::Transform* child : other->transform().children())
        anyActive = anyActive || child->object().activeSelf();
    }
    if (!other || (!anyActive && (o.ShouldDestroyCleanupObject || dayEnded))) {
      // The seat and the object are dealt with before the removal, because o refers to the queue
      // entry that the removal takes away.
      if (!IsCustomerInTavern(spawner, o.CustomerId)) FreeSeat(o);
      if (other) runtime().Destroy(*other);
      OrdersModel::I()->GetAndRemoveOrder(static_cast<int>(i));
      continue;
    }
    ++i;
  }
  // isBusy stays true on purpose of the walk back: Update clears it together with isCarrying when
  // she arrives.
  isCarrying = true;
  state = WaiterState::GoingToStartPos;
  activeOrder.reset();
  cleanupObject = nullptr;
  if (IsFired) {
    isBusy = false;
    HandleGettingFiredLogic();
  } else if (engine::Object* base = BaseLocation.get()) {
    SetAiDestination(*base);
  }
}

// ---- Food ------------------------------------------------------------------------------------------

engine::Routine WaiterController::GoGetFoodOrder(Order order) {
  // Asks the customer, writes the order down and walks to the closest kitchen counter, where she
  // either picks up a matching abandoned dish or reports the order for cooking. The target set
  // here also makes the closeness test use the customer's current table.
  customerTargets.assign(1, {order.CustomerId, 0});
  ICustomerRegistry* spawner = customerSpawner.get();
  state = WaiterState::GoingToCustomer;
  isBusy = true;
  ShowTask(StaffTaskBubble::TakeOrder);
  if (engine::Object* customer = spawner ? spawner->GetCustomerPosition(order.CustomerId) : nullptr) {
    SetAiDestination(*customer);
  }
  // A few frames pass before ReachedEndOfPath is read, so the test is not made in the same frame
  // in which the destination was set.
  co_await engine::WaitFrames{3};
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath || IsCloseToTheTargetTable(); }};
  CustomerController* customer = spawner ? spawner->GetCustomerWithId(order.CustomerId) : nullptr;
  if (!customer) {
    state = WaiterState::GoingToStartPos;
    isBusy = false;
    activeOrder.reset();
    customerTargets.clear();
    ShowTask(nullptr);
    EndJobWalk();
    co_return;
  }
  customer->OnFoodOrderTaken(Id(), order.FoodType);
  // Her path movement is off while she faces the customer and writes for one second, and is
  // switched on again before the walk to the kitchen.
  ai.Enabled = false;
  FaceAt(customer->transform().position());
  StatsModel::I()->OnOrderCompleted(order);
  StaffModel::I()->UpdateXp(Id(), 1);
  StaffModel::I()->IncreaseStuffServed(Id(), 1);
  ICharacterAnimator* anim = animator.get();
  if (anim) anim->SetTrigger("StartWriting");
  co_await engine::WaitForSeconds{1.0f};

  if (anim) anim->SetTrigger("Reset");
  ai.Enabled = true;
  customerTargets.clear();
  state = WaiterState::GoingToKitchenCounter;
  KitchenProp* counter = GetClosestChefCounter();
  if (!counter) {
    // The kitchen went away while she wrote the order down: the order is reported again by the queue.
    OrdersModel::I()->Orders.insert(OrdersModel::I()->Orders.begin(), order);
    OrdersModel::I()->OnOrdersUpdated.Invoke();
    state = WaiterState::GoingToStartPos;
    isBusy = false;
    activeOrder.reset();
    EndJobWalk();
    co_return;
  }
  // The counter can be removed during a wait, so a handle is kept and the pointer is fetched again
  // after each one.
  engine::Handle<KitchenProp> counterHandle(counter);
  SetAiDestination(counter->object(), GetOffsetToCounter(*counter));
  co_await engine::WaitFrames{3};
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  counter = counterHandle.get();
  if (!counter) {
    state = WaiterState::GoingToStartPos;
    isBusy = false;
    activeOrder.reset();
    EndJobWalk();
    co_return;
  }
  if (anim) anim->SetBool("RootMotion", true);
  ai.Enabled = false;
  co_await RotateTowards(engine::Handle<engine::Object>(&counter->object()));
  counter = counterHandle.get();
  FoodsReadyStation* station = counter ? counter->FoodReadyStation() : nullptr;
  // A finished dish of the same type that nobody claims saves a second cooking. The order then
  // changes to ServeFood in activeOrder, so dropping the job later returns it as a dish to cook.
  if (station && station->HasFoodReadyAndAbandoned(order.FoodType) && ShouldServeOrder(order)) {
    Order copy = order.DeepClone();
    copy.OrderType = OrderType::ServeFood;
    copy.CleanupObject = nullptr;
    copy.Time = time().time();
    activeOrder = copy;
    if (anim) anim->SetBool("RootMotion", false);
    ai.Enabled = true;
    auto* kitchenCounter = dynamic_cast<KitchenCounterController*>(counter);
    // The abandoned plate becomes this customer's before she picks it up.
    station->ReclaimFood(order.FoodType, order.CustomerId);
    copy.Counter = kitchenCounter;
    // The true flag and the live handle skip the walk to the counter, as she already stands at it.
    StartJob(StartServingFood(copy, true, counterHandle));
    co_return;
  }
  if (anim) anim->SetTrigger("Yell");
  // The wait shrinks with the animation speed: at speed 2 it lasts 0.8 seconds instead of 1.6.
  co_await engine::WaitForSeconds{1.6f / AnimationSpeed()};
  if (anim) {
    anim->SetBool("RootMotion", false);
    anim->SetTrigger("Reset");
  }
  ai.Enabled = true;
  Order cook = order.DeepClone();
  cook.OrderType = OrderType::MakeFood;
  // The cooking order gets a fresh time and goes to the back of the queue, unlike orders returned
  // from a dropped job, which go to the front.
  cook.Time = time().time();
  // The queue's own add raises its change event as every other order does.
  OrdersModel::I()->Orders.push_back(cook);
  OrdersModel::I()->OnOrdersUpdated.Invoke();
  StatsModel::I()->AddLog(order.CustomerId, -1, LogReason::OrderReportedToChef, Id(), -1, false,
                          DrinkType::None, FoodType::None);
  isBusy = false;
  activeOrder.reset();
  state = WaiterState::GoingToStartPos;
  ShowTask(nullptr);
  EndJobWalk();
}

engine::Routine WaiterController::StartServingFood(Order order, bool isServingAbandonedFood,
                                                   engine::Handle<KitchenProp> counterWithFood) {
  ICustomerRegistry* spawner = customerSpawner.get();
  engine::Handle<KitchenProp> counterHandle = counterWithFood;
  ShowTask(StaffTaskBubble::CarryDish);
  // The walk is skipped only if the abandoned dish's counter still exists. In the other case the
  // order's own counter is used, and the customer is checked both before the walk and after it.
  if (!(isServingAbandonedFood && counterWithFood)) {
    if (!IsCustomerInTavern(spawner, order.CustomerId)) {
      isBusy = false;
      activeOrder.reset();
      ShowTask(nullptr);
      co_return;
    }
    state = WaiterState::GoingToKitchenCounter;
    counterHandle = engine::Handle<KitchenProp>(order.Counter.get());
    KitchenProp* counter = counterHandle.get();
    isBusy = true;
    if (!counter) {
      state = WaiterState::GoingToStartPos;
      isBusy = false;
      activeOrder.reset();
      ShowTask(nullptr);
      EndJobWalk();
      co_return;
    }
    SetAiDestination(counter->object(), GetOffsetToCounter(*counter));
    co_await engine::WaitFrames{3};
    co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
    if (!IsCustomerInTavern(spawner, order.CustomerId) || !counterHandle) {
      // The dish stays on the counter; a customer gone leaves it abandoned there.
      state = WaiterState::GoingToStartPos;
      isBusy = false;
      activeOrder.reset();
      ShowTask(nullptr);
      EndJobWalk();
      co_return;
    }
  }
  isBusy = true;
  KitchenProp* counter = counterHandle.get();
  FoodsReadyStation* station = counter ? counter->FoodReadyStation() : nullptr;
  if (station) station->GetFood(order.CustomerId);
  FoodPlateController* plate = nullptr;
  if (engine::Object* parent = foodParent.get()) {
    // No pointer to the plate is kept across the coming wait; it is found again under foodParent
    // by its component.
    plate = &FoodPlateController::Create(*parent, order.FoodType);
    plate->Fill(1.0f);
  }
  // From here on a dropped job means the dish is cooked again, since the one in her hands is
  // destroyed.
  isCarryingFood = true;
  StatsModel::I()->AddLog(order.CustomerId, order.Level, LogReason::WaitressTookFood, Id(), CurrentLevel(),
                          false, DrinkType::None, order.FoodType);
  ai.Enabled = true;
  if (ICharacterAnimator* anim = animator.get()) anim->SetBool("RootMotion", false);
  customerTargets.clear();
  if (engine::Object* customer = spawner ? spawner->GetCustomerPosition(order.CustomerId) : nullptr) {
    state = WaiterState::GoingToCustomer;
    customerTargets.assign(1, {order.CustomerId, 0});
    SetAiDestination(*customer);
  } else {
    // The customer left between the check and the pick-up. She carries the plate to her base, or
    // to the spawn point without one, and the state tells the code after the wait that there is no
    // delivery.
    state = WaiterState::GoingToStartPos;
    if (engine::Object* base = BaseLocation.get()) {
      SetAiDestination(*base);
    } else if (engine::Object* spawn = SpawnPoint()) {
      SetAiDestination(*spawn);
    }
  }
  if (ICharacterAnimator* anim = animator.get()) anim->SetTrigger("Reset");
  co_await engine::WaitFrames{3};
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath || IsCloseToTheTargetTable(); }};

  CustomerController* customer = spawner ? spawner->GetCustomerWithId(order.CustomerId) : nullptr;
  engine::Object* parent = foodParent.get();
  FoodPlateController* carried = parent ? parent->GetComponentInChildren<FoodPlateController>() : nullptr;
  // Both tests are needed: the customer must still exist, and the walk must have been to that
  // customer. Otherwise the plate is destroyed and she earns nothing.
  if (customer && state == WaiterState::GoingToCustomer) {
    customer->OnFoodReceived(order.FoodType, carried);
    StatsModel::I()->OnOrderCompleted(order);
    const StaffInfo& info = Info();
    const int tip = info.TipBonus() + (info.HasTrait(TraitEnum::TipFood) ? StaffModel::FoodTip : 0);
    if (tip > 0) TavernModel::I()->ChangeMoney(tip, SummaryItem::Bonuses);
    StaffModel::I()->UpdateXp(Id(), 1);
    StaffModel::I()->IncreaseStuffServed(Id(), 1);
  } else if (carried) {
    runtime().Destroy(carried->object());
  }
  customerTargets.clear();
  isBusy = false;
  isCarryingFood = false;
  activeOrder.reset();
  if (ICharacterAnimator* anim = animator.get()) anim->SetTrigger("Reset");
  state = WaiterState::GoingToStartPos;
  ShowTask(nullptr);
  EndJobWalk();
}

engine::Routine WaiterController::StartCleaningFood(Order order) {
  // Takes the used plate from the table back to her base. The reward comes after the walk back,
  // not when the plate is picked up.
  state = WaiterState::GoingToCleanFood;
  isBusy = true;
  activeTableId = order.TableId;
  ShowTask(StaffTaskBubble::Clean);
  if (engine::Object* cleanup = order.CleanupObject.get()) SetAiDestination(*cleanup);
  co_await engine::WaitFrames{1};
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath || IsCloseToTheTargetTable(); }};
  // Kept until the wait is over, because IsCloseToTheTargetTable reads the table from activeOrder.
  activeOrder.reset();
  ICustomerRegistry* spawner = customerSpawner.get();
  if (!IsCustomerInTavern(spawner, order.CustomerId) && order.CustomerBench) FreeSeat(order);
  // Noted before the object is destroyed, as the handle can no longer tell afterwards. Without an
  // object she carries no plate and earns nothing, but still walks back.
  const bool hadObject = static_cast<bool>(order.CleanupObject);
  if (engine::Object* cleanup = order.CleanupObject.get()) runtime().Destroy(*cleanup);
  if (hadObject) {
    if (engine::Object* parent = foodParent.get()) {
      FoodPlateController::Create(*parent, order.FoodType).Fill(0.0f);
    }
    isCarryingFood = true;
  }
  customerTargets.clear();
  state = WaiterState::GoingToStartPos;
  if (ICharacterAnimator* anim = animator.get()) anim->SetTrigger("Reset");
  // A fired waitress does not make the walk back: the plate is removed at once and the job brings
  // no experience.
  if (IsFired) {
    isBusy = false;
    DestroyCarriedPlates();
    isCarryingFood = false;
    HandleGettingFiredLogic();
    co_return;
  }
  if (engine::Object* base = BaseLocation.get()) SetAiDestination(*base);
  co_await engine::WaitFrames{3};
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  DestroyCarriedPlates();
  if (hadObject) {
    StaffModel::I()->UpdateXp(Id(), 1);
    if (!Info().HasTrait(TraitEnum::CleaningMood)) StaffModel::I()->IncreaseStuffServed(Id(), 1);
  }
  isBusy = false;
  isCarryingFood = false;
  if (ICharacterAnimator* anim = animator.get()) anim->SetTrigger("Reset");
  state = WaiterState::GoingToStartPos;
  ShowTask(nullptr);
  EndJobWalk();
}

// ---- Reset -----------------------------------------------------------------------------------------

void WaiterController::ResetState() {
  StaffBase::ResetState();
  // The routines stop before the fields they use are cleared. Unlike DropJob, this puts no orders
  // back in the queue.
  StopJobs();
  PlaceAtBase();
  // Has to run before activeOrder is reset, which holds the handle to the object left to clean up.
  if (activeOrder) {
    if (engine::Object* cleanup = activeOrder->CleanupObject.get()) runtime().Destroy(*cleanup);
  }
  state = WaiterState::None;
  customerTargets.clear();
  tripOrders_.clear();
  cleanupObject = nullptr;
  activeOrder.reset();
  DestroyCarriedPlates();
  if (DrinksHolder* tray = drinksHolder.get()) {
    tray->DisableAllMugs();
    tray->object().SetActive(false);
  }
}

void WaiterController::StopEverything(bool shouldDestroyFired) {
  StopEverythingBase(shouldDestroyFired);
  // A fired waitress who is to be destroyed gets no reset, so she is not placed at her base again.
  if (IsFired && shouldDestroyFired) return;
  ResetState();
}

engine::Routine WaiterController::StartCleaningRoom(Order order) {
  state = WaiterState::GoingToCleanRoom;
  BedPropController* bed = order.CustomerBed.get();
  // A side where a guest lies down: the bed itself stands in the way.
  engine::Object* place = bed ? bed->InteractionPoint(0) : nullptr;
  if (engine::Object* other = bed ? bed->InteractionPoint(1) : nullptr;
      other &&
      (!place || !PathUtilityProxy::IsPathPossible(transform().position(), place->transform().position())))
    place = other;
  if (place) SetAiDestination(*place);
  isBusy = true;
  co_await engine::WaitFrames{1};
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath || IsCloseToTheTargetBed(); }};
  activeOrder.reset();
  // Read from the handle again, since the bed may have been removed while she walked.
  if ((bed = order.CustomerBed.get())) bed->MakeBed();
  StaffModel::I()->UpdateXp(Id(), 1);
  if (!Info().HasTrait(TraitEnum::CleaningMood)) StaffModel::I()->IncreaseStuffServed(Id(), 1);
  isBusy = false;
  if (ICharacterAnimator* anim = animator.get()) anim->SetTrigger("Reset");
  state = WaiterState::GoingToStartPos;
  EndJobWalk();
}
