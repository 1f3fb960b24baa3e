/*
 * Cooks one order at a time in a kitchen shared with other chefs. Update takes an order and either
 * reuses a dish left on the counter or lets PrepareFood start the dish routine; the prop methods
 * find a free prop, walk to it and finally put the meal on the counter. Chefs keep out of each
 * other's way through IsInUseById on the props, claimed in GoToProp and released in
 * FreeReservations. currentOrder_ remembers the order so that an interrupted dish can go back to
 * the queue, which must happen before ResetState drops it.
 */
#include "game/staff/ChefController.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "game/building/PlacementGeometry.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/FoodPlateController.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/ICustomerRegistry.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/FoodsModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/staff/StaffTaskBubble.h"

using KitchenPropType = TavernData::KitchenPropType;

void ChefController::Setup(IStaffScene* scene, ICustomerRegistry* spawner, const StaffInfo& info,
                           bool isNewHire, OrderOverseer* overseer) {
  StaffBase::Setup(scene, spawner, info, isNewHire, overseer);
  SetupBaseLocation(isNewHire);
  if (scene) {
    if (PropController* dock = scene->GetPropController(info.DockPropId))
      FaceAt(dock->transform().position());
  }
  // The three None calls hide the hand objects and remove any meal on the platter, so the chef
  // starts empty-handed whatever the template shows.
  SetFoodInHandActive(FoodType::None);
  SetPlateInHandActive(PlateType::None);
  SetPlatterInHandActive(FoodType::None);
}

// Gives nullptr when there is no scene, when the dock is gone, or when the docked prop is not a
// counter, because dynamic_cast yields null in the last two cases. Callers have to test the
// result.
KitchenCounterController* ChefController::Counter() const {
  IStaffScene* scene = tavernController.get();
  return scene ? dynamic_cast<KitchenCounterController*>(scene->GetPropController(Info().DockPropId))
               : nullptr;
}

void ChefController::Update() {
  UpdateImpl(true);
  UpdateWalkBlend(isCarrying);
  HandleGettingFiredLogic();
  if (isGoingOutside || IsNewHire || isBusy || !orderOverseer) return;
  const int index = orderOverseer->GetPreferredOrderIndex(TavernData::StaffType::Chef, Id(), orderMod);
  // isBusy is tested once more after the overseer's call and before the order leaves the queue.
  if (index < 0 || isBusy) return;
  Order order = OrdersModel::I()->GetAndRemoveOrder(index);
  KitchenCounterController* counter = Counter();
  FoodsReadyStation* station = counter ? counter->FoodReadyStation() : nullptr;
  // A finished dish nobody claimed is assigned to the new customer and goes straight to serving.
  // The chef stays free and can take another order on the next Update.
  if (station && station->HasAbandonedFood(order.FoodType)) {
    station->ReclaimFood(order.FoodType, order.CustomerId);
    OrdersModel::I()->AddChefOrder(order.CustomerId, OrderType::ServeFood, order.TableId, DrinkType::None,
                                   order.FoodType, order.Level, counter);
    return;
  }
  PrepareFood(order);
}

void ChefController::PrepareFood(const Order& order) {
  // Set first, since Update takes no further order while it is true.
  isBusy = true;
  StatsModel::I()->AddLog(order.CustomerId, -1, LogReason::ChefStart, Id(), CurrentLevel(), false,
                          DrinkType::None, FoodType::None);
  // Stored before the job starts, because ReturnOrdersToQueue can only restore what is recorded
  // here.
  currentOrder_ = order;
  ShowTask(StaffTaskBubble::Cook);
  if (std::optional<engine::Routine> dish = DishRoutine(order)) {
    StartJob(std::move(*dish));
  } else {
    // A MakeFood order without a dish has nothing to cook: it is dropped.
    DishDone();
  }
}

// Finds the cheapest prop of a type by walking cost, or none if that prop belongs to another chef.
// A claimed prop costs 15 more but stays in the running. At cost 4 it counts as 19: a free one at
// 12 wins, but against a free one at 25 the claimed prop wins and the result is nullptr, so the
// chef waits for it rather than walking far.
KitchenProp* ChefController::GetFreeProp(KitchenPropType type, FoodType foodType) {
  IStaffScene* scene = tavernController.get();
  if (!scene) return nullptr;
  KitchenProp* best = nullptr;
  float bestCost = 0.0f;
  for (PropController* prop : scene->InstantiatedProps()) {
    if (!prop || prop->PropType != TavernData::PropType::KitchenProp || prop->Id == TavernModel::FakePropId)
      continue;
    auto* kitchen = dynamic_cast<KitchenProp*>(prop);
    if (!kitchen || kitchen->Type != type) continue;
    if (type == KitchenPropType::Crate) {
      FoodsModel::CrateInfo* crate = nullptr;
      for (FoodsModel::CrateInfo& info : FoodsModel::I()->CrateInfos) {
        if (info.Id == kitchen->Id) crate = &info;
      }
      // A crate needs a record with the same id and the ingredients for this food; otherwise the
      // chef would walk to a crate it cannot use.
      if (!crate || !FoodsModel::DoesCrateHaveIngredients(*crate, foodType)) continue;
    }
    const bool reservedByOther = kitchen->IsInUseById && *kitchen->IsInUseById != Id();
    const float cost = GetPathCost(transform().position(), GetDesiredPropPosition(*kitchen)) +
                       (reservedByOther ? 15.0f : 0.0f);
    if (cost <= 0.0f) continue;
    if (!best || cost < bestCost) {
      best = kitchen;
      bestCost = cost;
    }
  }
  if (best && best->IsInUseById && *best->IsInUseById != Id()) return nullptr;
  return best;
}

// Tries at once and then every 0.1 seconds, with no time limit, and calls back exactly once. The
// prop is handed over unclaimed: the claim is made in GoToProp, which copes with another chef
// being quicker.
engine::Routine ChefController::WaitForPropToBeFree(KitchenPropType propType,
                                                    std::function<void(KitchenProp*)> callback,
                                                    FoodType foodType) {
  for (;;) {
    if (KitchenProp* prop = GetFreeProp(propType, foodType)) {
      callback(prop);
      co_return;
    }
    co_await engine::WaitForSeconds{0.1f};
  }
}

// The world position at which the chef would stand, used to compare walking costs. It should stay
// in step with SetDestinationToProp, which picks the real target by similar rules but as an offset
// from the prop.
engine::Vec3 ChefController::GetDesiredPropPosition(const KitchenProp& prop) const {
  const engine::Vec3 p = prop.transform().position();
  const engine::Vec3 forward = prop.transform().forward();
  const engine::Vec3 chef = transform().position();
  switch (prop.Type) {
    case KitchenPropType::Stove:
    case KitchenPropType::SpicesShelf:
    case KitchenPropType::PlateShelf:
    case KitchenPropType::Counter: {
      const engine::Vec3 front = p + forward * 0.7f;
      const engine::Vec3 back = p - forward * 0.7f;
      const bool frontNearer = engine::Vector3::Distance(chef, front) < engine::Vector3::Distance(chef, back);
      const engine::Vec3 chosen = frontNearer ? front : back;
      // If the nearer side cannot be reached the other one is returned without a test of its own.
      // A chef 3 units in front of a stove is 2.3 from the front spot and 3.7 from the back one,
      // so the front is tried first.
      if (!PathUtilityProxy::IsPathPossible(chef, chosen)) return frontNearer ? back : front;
      return chosen;
    }
    case KitchenPropType::Cauldron:
    case KitchenPropType::Basin:
      // Round props can be used from any side, so the spot is half a unit from the centre towards
      // the chef.
      return p + engine::Vector3::Normalize(chef - p) * 0.5f;
    case KitchenPropType::Crate:
      return p - forward * 0.1f;
    default:
      return p;
  }
}

void ChefController::SetDestinationToProp(KitchenProp& prop) {
  const engine::Vec3 p = prop.transform().position();
  const engine::Vec3 forward = prop.transform().forward();
  const engine::Vec3 chef = transform().position();
  switch (prop.Type) {
    case KitchenPropType::Crate:
      SetAiDestination(prop.object(), forward * 0.5f);
      break;
    case KitchenPropType::Cauldron:
    case KitchenPropType::Basin: {
      // The height difference is dropped before normalising. Otherwise a chef on another floor
      // would get a mostly vertical offset and a target too close to the prop's centre.
      const engine::Vec3 d(chef.x - p.x, 0.0f, chef.z - p.z);
      SetAiDestination(prop.object(), engine::Vector3::Normalize(d) * 0.5f);
      break;
    }
    case KitchenPropType::Stove:
    case KitchenPropType::SpicesShelf:
    case KitchenPropType::PlateShelf: {
      const engine::Vec3 front = forward * 0.7f;
      const engine::Vec3 back = -forward * 0.7f;
      const bool frontNearer =
          engine::Vector3::Distance(chef, p + front) < engine::Vector3::Distance(chef, p + back);
      engine::Vec3 side = frontNearer ? front : back;
      const engine::Vec3 other = frontNearer ? back : front;
      const int floor = StructureModel::CalculateLevel(p.y);
      // The nearer side is given up if no path leads there or if the chef's space between the spot
      // and the prop would cut into a wall on that floor. The far side is then taken as it is.
      if (!PathUtilityProxy::IsPathPossible(chef, p + side) ||
          PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(
              PlacementGeometry::CreateCustomBounds(p + side, p, floor))) {
        side = other;
      }
      SetAiDestination(prop.object(), side);
      break;
    }
    case KitchenPropType::Counter:
      // A fired chef gets no new destination: clearing isBusy lets the firing logic take over.
      // Others walk to their base location, not to the counter itself, and without a base no
      // destination is set.
      if (IsFired) {
        isBusy = false;
        HandleGettingFiredLogic();
      } else if (engine::Object* base = BaseLocation.get()) {
        SetAiDestination(*base);
      }
      break;
    default:
      SetAiDestination(prop.object());
      break;
  }
}

// Walks to a prop and claims it when close. The handle is taken by value because the routine
// outlives the call, and each wait also ends when the prop disappears, so the chef cannot hang on
// a sold one.
engine::Routine ChefController::GoToProp(engine::Handle<KitchenProp> propNeeded) {
  co_await engine::WaitUntil{[this, &propNeeded] {
    const KitchenProp* p = propNeeded.get();
    return !p || !p->IsInUseById || *p->IsInUseById == Id();
  }};
  KitchenProp* prop = propNeeded.get();
  if (!prop) co_return;
  // Remembered during the walk so that RefreshTrajectory can aim at the prop again.
  GoingToProp = propNeeded;
  SetDestinationToProp(*prop);
  // Nothing is claimed until the chef is within 3 units, so a distant chef does not block a prop
  // it has yet to reach.
  co_await engine::WaitUntil{[this, &propNeeded] {
    const KitchenProp* p = propNeeded.get();
    return !p || engine::Vector3::Distance(transform().position(), p->transform().position()) < 3.0f;
  }};
  IsWaiting = true;
  // Another chef may have claimed the prop during the walk, so ownership is checked a second time
  // before the claim. IsWaiting is true only for this stretch.
  co_await engine::WaitWhile{[this, &propNeeded] {
    const KitchenProp* p = propNeeded.get();
    return p && p->IsInUseById && *p->IsInUseById != Id();
  }};
  IsWaiting = false;
  prop = propNeeded.get();
  if (!prop) co_return;
  // The counter is left unclaimed, so several chefs can use it at once.
  if (prop->Type != KitchenPropType::Counter) prop->IsInUseById = Id();
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  GoingToProp = nullptr;
}

// Delivers the finished dish: walk to the counter, wait for space, put the food down, book the
// rewards, then ask for it to be served. overrideCustomerId replaces the order's customer when
// given; a negative id means nobody and leads to a dish without a ServeFood order.
engine::Routine ChefController::PutObjectOnCounter(Order order, std::optional<int> overrideCustomerId) {
  KitchenCounterController* counter = Counter();
  engine::Handle<KitchenProp> counterHandle(counter);
  if (counter) co_await GoToProp(counterHandle);
  if (!counterHandle) {
    // The counter went away (sold): the dish is lost, the order is cooked again elsewhere.
    ReturnOrdersToQueue();
    co_return;
  }
  co_await RotateTowards(engine::Handle<engine::Object>(&counterHandle->object()));
  // A full station keeps the chef standing here with the dish until a place is free. The wait also
  // ends if the counter goes, and the test below then leaves the routine.
  co_await engine::WaitUntil{[&counterHandle] {
    KitchenProp* c = counterHandle.get();
    FoodsReadyStation* s = c ? c->FoodReadyStation() : nullptr;
    return !s || s->IsThereEmptySpace();
  }};
  KitchenProp* c = counterHandle.get();
  FoodsReadyStation* station = c ? c->FoodReadyStation() : nullptr;
  if (!station) co_return;
  int customer = overrideCustomerId.value_or(order.CustomerId);
  ICustomerRegistry* spawner = customerSpawner.get();
  const bool isPresent = customer >= 0 && spawner && spawner->IsCustomerInTavern(customer);
  // A dish for a customer who has gone is put down for nobody, so that it can serve a later order.
  if (!isPresent) customer = -1;

  // From here to the yell there is no wait, so the statistics, experience, dish and bonus are
  // booked together and a stopped job cannot leave them half done. They count even if the customer
  // has left.
  StatsModel::I()->OnOrderCompleted(order);
  FoodsModel::I()->AddXp(order.FoodType, 1);
  StaffModel::I()->IncreaseStuffServed(Id(), 1);
  SetPlatterInHandActive(FoodType::None);
  isCarrying = false;
  ICharacterAnimator* anim = animator.get();
  if (anim) {
    anim->SetTrigger("Reset");
    anim->SetBool("RootMotion", false);
  }
  // With root motion off, path finding has to be switched on again or the chef could not walk
  // away.
  ai.Enabled = true;
  StaffModel::I()->UpdateXp(Id(), 5);
  station->PutFoodDown(order.FoodType, customer);
  {
    engine::Vec3 p = transform().position();
    // Puts the chef back on the floor the counter stands on, 4 units a level: level 2 gives a
    // height of 8. This removes any height the animation may have added.
    p.y = 4.0f * static_cast<float>(StructureModel::CalculateLevel(c->transform().position().y));
    transform().set_position(p);
  }
  GetBonus(order);
  StatsModel::I()->OnMealServed(order.FoodType);
  QuestsModel::I()->OnFoodPrepared(order.FoodType);
  if (anim) anim->SetTrigger("Yell");
  // Scaled so that the pause keeps pace with the animation: at speed 2 it lasts 0.8 seconds.
  co_await engine::WaitForSeconds{1.6f / AnimationSpeed()};
  // Uses the answer from before the yell, matching the customer the dish was put down for. The
  // handle is read again, so a counter removed during the pause gives null, not a dangling
  // pointer.
  if (isPresent) {
    OrdersModel::I()->AddChefOrder(customer, OrderType::ServeFood, order.TableId, DrinkType::None,
                                   order.FoodType, order.Level,
                                   dynamic_cast<KitchenCounterController*>(counterHandle.get()));
    StatsModel::I()->AddLog(customer, -1, LogReason::ChefFinished, Id(), CurrentLevel(), false,
                            DrinkType::None, FoodType::None);
  }
  if (anim) anim->SetTrigger("Reset");
}

void ChefController::GetBonus(const Order& order) {
  const StaffInfo& info = Info();
  // Soup is tested first, then main course, and whatever is neither counts as dessert. A bonus of
  // zero leaves the money untouched.
  const int amount = UtilExtensionMethods::IsSoup(order.FoodType)         ? info.SoupBonus()
                     : UtilExtensionMethods::IsMainCourse(order.FoodType) ? info.MainCourseBonus()
                                                                          : info.DessertBonus();
  if (amount > 0) TavernModel::I()->ChangeMoney(amount, SummaryItem::Bonuses);
}

// ---- Hands -----------------------------------------------------------------------------------------

std::vector<engine::Handle<engine::Object>*> ChefController::FoodHandObjects() {
  // Pointers to the members, so the caller works on the handles themselves. A new food object must
  // be added here, or it would stay visible when the hand changes.
  return {&drumstickInHand, &tomatoInHand, &carrotInHand,  &mushroomInHand, &leekInHand,
          &fish1InHand,     &fish2InHand,  &rawMeatInHand, &rawTurkeyInHand};
}

std::vector<engine::Handle<engine::Object>*> ChefController::PlateHandObjects() {
  // Spice belongs to this group although it is no plate, so changing the raw food leaves it
  // showing.
  return {&bowlInHand,     &silverTrayInHand,   &stonePlateInHand,        &woodPlateInHand,
          &woodBowlInHand, &woodBowlDeepInHand, &silverTrayHandlesInHand, &silverMediumTrayInHand,
          &woodTrayInHand, &spiceInHand};
}

void ChefController::SetFoodInHandActive(FoodType foodType) {
  // Everything is hidden first, so at most one food object shows afterwards, also when the same
  // food is set again.
  for (auto* o : FoodHandObjects()) {
    if (engine::Object* p = o->get()) p->SetActive(false);
  }
  engine::Handle<engine::Object>* shown = nullptr;
  switch (foodType) {
    case FoodType::Fish1:
    case FoodType::FishStew:
      shown = &fish1InHand;
      break;
    case FoodType::FishAlt:
      shown = &fish2InHand;
      break;
    case FoodType::DrumstickBucket:
    case FoodType::GreenPeas:
      shown = &drumstickInHand;
      break;
    case FoodType::Steak:
      shown = &rawMeatInHand;
      break;
    case FoodType::TomatoSoup:
      shown = &tomatoInHand;
      break;
    case FoodType::VegetableSoup:
      shown = &carrotInHand;
      break;
    case FoodType::LeekSoup:
      shown = &leekInHand;
      break;
    case FoodType::Turkey:
      shown = &rawTurkeyInHand;
      break;
    case FoodType::MushroomSoup:
      shown = &mushroomInHand;
      break;
    default:
      break;
  }
  // A food without a case above is recorded as None, so RefreshHand shows nothing for it either.
  foodInHand_ = shown ? foodType : FoodType::None;
  if (shown && *shown) (*shown)->SetActive(true);
  RefreshHand();
}

void ChefController::SetPlateInHandActive(PlateType plateType) {
  for (auto* o : PlateHandObjects()) {
    if (engine::Object* p = o->get()) p->SetActive(false);
  }
  engine::Handle<engine::Object>* shown = nullptr;
  switch (plateType) {
    case PlateType::Bowl:
      shown = &bowlInHand;
      break;
    case PlateType::Spice:
      shown = &spiceInHand;
      break;
    case PlateType::StonePlate:
      shown = &stonePlateInHand;
      break;
    case PlateType::SilverTray:
      shown = &silverTrayInHand;
      break;
    case PlateType::SilverMediumTray:
      shown = &silverMediumTrayInHand;
      break;
    case PlateType::WoodTray:
      shown = &woodTrayInHand;
      break;
    case PlateType::WoodPlate:
      shown = &woodPlateInHand;
      break;
    case PlateType::WoodBowl:
      shown = &woodBowlInHand;
      break;
    case PlateType::WoodBowlDeep:
      shown = &woodBowlDeepInHand;
      break;
    case PlateType::SilverTrayHandles:
      shown = &silverTrayHandlesInHand;
      break;
    default:
      break;
  }
  // Unlike the food, the plate type is kept even when no case matched, so RefreshHand can still
  // show the shared object for it.
  plateInHand_ = plateType;
  if (shown && *shown) (*shown)->SetActive(true);
  RefreshHand();
}

void ChefController::SetPlatterInHandActive(FoodType foodType) {
  platterInHand_ = foodType;
  engine::Object* parent = preparedMealParent.get();
  if (parent) {
    // The previous meal is removed before a new one is made, so meals do not pile up on the
    // parent. None just clears the platter.
    for (engine::Transform* child : parent->transform().children())
      runtime().Destroy(child->object());
    if (foodType != FoodType::None) FoodPlateController::Create(*parent, foodType).Fill(1.0f);
  }
  RefreshHand();
}

void ChefController::RefreshHand() {
  // The shared held object stands in for a hand object the template lacks.
  engine::Object* held = inHand.get();
  if (!held) return;
  // One object speaks for each group: a template with a drumstick is taken to have all the food
  // objects, one with a bowl all the plates. If either applies to what is held, the shared object
  // stays hidden.
  const bool hasOwn =
      (foodInHand_ != FoodType::None && drumstickInHand) || (plateInHand_ != PlateType::None && bowlInHand);
  const bool any = !hasOwn && (foodInHand_ != FoodType::None || plateInHand_ != PlateType::None);
  held->SetActive(any);
  if (!any) return;
  engine::Color color(0.92f, 0.9f, 0.85f);  // a plate or bowl
  // Food decides the colour when both food and a plate are held.
  if (foodInHand_ != FoodType::None) {
    color = RawPrefabOf(foodInHand_).color;
  } else if (plateInHand_ == PlateType::Spice) {
    color = engine::Color(0.55f, 0.4f, 0.2f);
  }
  if (auto* r = held->GetComponent<engine::MeshRenderer>()) r->set_instanceColor(color);
}

// ---- Reset, firing ---------------------------------------------------------------------------------

void ChefController::FreeReservations() {
  IStaffScene* scene = tavernController.get();
  if (!scene) return;
  for (PropController* prop : scene->InstantiatedProps()) {
    auto* kitchen = dynamic_cast<KitchenProp*>(prop);
    // Only claims under this chef's own id are released; clearing another's would let two chefs
    // use one prop. The loop goes on after a match because several props can be held at once.
    if (!kitchen || !kitchen->IsInUseById || *kitchen->IsInUseById != Id()) continue;
    kitchen->IsInUseById.reset();
    if (kitchen->Type == KitchenPropType::Cauldron) kitchen->SetLiquid(Id(), false, engine::Color::clear);
  }
}

void ChefController::ResetState() {
  StaffBase::ResetState();
  // Jobs stop before the claims are freed, otherwise a running dish routine could claim a prop
  // again.
  StopJobs();
  PlaceAtBase();
  SetFoodInHandActive(FoodType::None);
  SetPlateInHandActive(PlateType::None);
  SetPlatterInHandActive(FoodType::None);
  for (const auto& piece : foodBeingPrepared) {
    // Pieces already destroyed give null and are skipped.
    if (engine::Object* o = piece.get()) runtime().Destroy(*o);
  }
  foodBeingPrepared.clear();
  GoingToProp = nullptr;
  FreeReservations();
  // The order is dropped, not returned; whoever wants it cooked must call ReturnOrdersToQueue
  // beforehand.
  currentOrder_.reset();
}

void ChefController::StopEverything(bool shouldDestroyFired) {
  StopEverythingBase(shouldDestroyFired);
  // With shouldDestroyFired set a fired chef is not reset, so its claims are not released by this
  // call.
  if (IsFired && shouldDestroyFired) return;
  ResetState();
}

void ChefController::ReturnOrdersToQueue() {
  // Returning empties currentOrder_, so a second call, such as a firing after the counter was
  // lost, does not queue the order twice.
  if (!currentOrder_) return;
  // The dish is cooked again by another chef; its customer is still waiting.
  auto& queue = OrdersModel::I()->Orders;
  queue.insert(queue.begin(), *currentOrder_);
  currentOrder_.reset();
  OrdersModel::I()->OnOrdersUpdated.Invoke();
}

void ChefController::OnFired() {
  StaffBase::OnFired();
  // Has to come before StopEverything, whose reset would discard the order.
  ReturnOrdersToQueue();
  StopEverything(false);
  HandleGettingFiredLogic();
}

void ChefController::RefreshTrajectory() {
  // Works out the side and target again from where the chef is now. GoToProp clears GoingToProp on
  // arrival, so a chef that is not under way keeps its place.
  if (KitchenProp* prop = GoingToProp.get()) SetDestinationToProp(*prop);
}
