/*
 * Runs a bartender as a per-frame decision plus one long job. Update waits until the bartender is
 * idle and the station has room, takes one order, and either hands over a drink left on the
 * station or starts GoFillDrink. That routine turns, walks, pours and sets down the drinks, with
 * takenOrders_ as its record of what it owes. AbortJob and OnFired put those orders back in the
 * queue, while ResetState only forgets them, so the return has to come before the reset.
 */
#include "game/staff/BartenderController.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/ICustomerRegistry.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/staff/StaffTaskBubble.h"

// Searches the scene's bars anew on each call, so a bar that is no longer listed gives nullptr.
// Code that waits must not keep the plain pointer; GoFillDrink guards its own with a handle.
BarController* BartenderController::Bar() const {
  IStaffScene* scene = tavernController.get();
  if (!scene) return nullptr;
  const int dock = Info().DockPropId;
  for (BarController* bar : scene->InstantiatedBars()) {
    if (bar && bar->Id == dock) return bar;
  }
  return nullptr;
}

void BartenderController::Setup(IStaffScene* scene, ICustomerRegistry* spawner, const StaffInfo& info,
                                bool isNewHire, OrderOverseer* overseer) {
  StaffBase::Setup(scene, spawner, info, isNewHire, overseer);
  if (isNewHire) {
    if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", 1.0f);
  }
  SetupBaseLocation(isNewHire);
  HideMugs();
}

void BartenderController::Update() {
  UpdateImpl(true);
  // During a job the flag is set and GoFillDrink drives WalkIdle itself; blending here as well
  // would overwrite its values each frame.
  if (!shouldOverrideWalkingAnimation) UpdateWalkBlend(false);
  HandleGettingFiredLogic();
  if (isGoingOutside || IsNewHire || isBusy || !orderOverseer) return;
  BarController* bar = Bar();
  DrinksReadyStation* station = bar ? bar->drinksReadyStation.get() : nullptr;
  // Room is checked before the queue is touched, so with a full station the order stays available
  // to others.
  if (!station || station->SpaceAvailable() <= 0) return;
  const int index = orderOverseer->GetPreferredOrderIndex(TavernData::StaffType::Bartender, Id(), orderMod);
  if (index < 0) return;
  Order order = OrdersModel::I()->GetAndRemoveOrder(index);
  // A drink already standing there is assigned to the new customer and only the Serve order is
  // added. Nothing is poured and isBusy stays false, so the next Update can take another order.
  if (station->HasAbandonedDrink(order.DrinkType)) {
    station->ReclaimDrink(order.DrinkType, order.CustomerId);
    OrdersModel::I()->AddOrder(order.CustomerId, OrderType::Serve, order.TableId, order.DrinkType,
                               FoodType::None, order.Level, nullptr, nullptr, 0, true, nullptr, bar);
    return;
  }
  StartJob(GoFillDrink(order));
}

// Turns by interpolating from the starting rotation to the one facing the point. When
// RotationFacing gives no direction, start and end are equal and the routine only uses up the
// time.
engine::Routine BartenderController::TurnToFace(engine::Vec3 point, float duration) {
  const engine::Quat start = transform().rotation();
  const engine::Quat end = RotationFacing(point).value_or(start);
  float v = 0.0f;
  while (v < 1.0f) {
    // v is the finished share of the turn: with a duration of 0.5 and frames of 0.1 seconds it
    // grows by 0.2 a frame. A duration of zero or less jumps to 1, which sets the final rotation
    // without waiting a frame and avoids dividing by zero.
    v = duration > 0.0f ? v + time().deltaTime() / duration : 1.0f;
    transform().set_rotation(engine::Quaternion::Slerp(start, end, std::min(v, 1.0f)));
    if (v >= 1.0f) break;
    co_await engine::NextFrame{};
  }
}

engine::Routine BartenderController::GoFillDrink(Order order) {
  BarController* bar = Bar();
  if (!bar) co_return;
  // The bar can disappear during any wait, so the handle is tested after the waits and before bar
  // is used again.
  const engine::Handle<BarController> barHandle(bar);
  // Recorded before the first wait, so that a firing or an abort at any later point can give the
  // order back.
  takenOrders_.assign(1, order);
  shouldOverrideWalkingAnimation = true;
  const DrinkType drinkType = order.DrinkType;
  isBusy = true;
  isCarrying = false;
  drinksFilled_ = 0;
  ShowTask(StaffTaskBubble::Pour);
  ICharacterAnimator* anim = animator.get();

  // Half turn towards the barrels behind the bar.
  {
    const engine::Vec3 behind = bar->transform().position() - bar->transform().forward() * 4.0f;
    const std::optional<engine::Quat> facing = RotationFacing(behind);
    const float angle = facing ? engine::Quaternion::Angle(transform().rotation(), *facing) : 0.0f;
    if (anim) anim->SetTrigger("Turn180Left");
    // A full turn would take one second: 180 degrees gives 0.5 seconds, and a bartender already
    // facing that way gets 0.
    co_await TurnToFace(behind, angle / 360.0f);
  }
  if (!barHandle) co_return AbortJob();
  if (anim) anim->SetTrigger("Reset");

  const std::vector<int> candidates = DrinksModel::I()->GetBarrelIndexWithEnoughDrink(drinkType, bar->Id);
  if (candidates.empty()) {
    throw std::runtime_error(
        engine::Format("Couldn't find barrel index for {0}", engine::EnumName(drinkType)));
  }
  int barrel = candidates.front();
  engine::Vec3 barrelPoint{0.0f};
  float best = 0.0f;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const int i = candidates[c];
    engine::Vec3 local = bar->GetBarrelLocalPosition(i) + (i >= 0 && i < BarController::BarrelCount
                                                               ? bar->offsets[static_cast<std::size_t>(i)]
                                                               : engine::Vec3(0.0f));
    // Barrel positions are local to the bar, so a flipped bar needs x mirrored before the
    // conversion to world space.
    if (bar->IsFlipped) local.x = -local.x;
    const engine::Vec3 point = engine::Matrix4x4::MultiplyPoint(bar->transform().localToWorldMatrix(), local);
    const float d = engine::Vector3::Distance(transform().position(), point);
    // The first candidate is always accepted, since best holds no real distance until then; later
    // ones must be strictly closer, so a tie keeps the earlier barrel.
    if (c == 0 || d < best) {
      best = d;
      barrel = i;
      barrelPoint = point;
    }
  }
  if (anim) anim->SetFloat("WalkIdle", 1.0f);
  // The height is levelled to the bar's own so that the walk target lies at its base, not at the
  // barrel. The destination is then given as an offset from the bar.
  barrelPoint.y = bar->transform().position().y;
  SetAiDestination(bar->object(), barrelPoint - bar->transform().position());
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  if (!barHandle) co_return AbortJob();

  if (anim) anim->SetFloat("WalkIdle", 0.0f);
  // Barrels 0 to 2 get a turn towards them; for higher indices the bartender keeps its heading and
  // idles for half a second.
  if (barrel <= 2) {
    if (anim) anim->SetTrigger("Turn90Right");
    co_await TurnToFace(bar->GetBarrelWorldPosition(barrel), 1.0f / AnimationSpeed());
  } else {
    if (anim) anim->SetTrigger("Idle");
    co_await engine::WaitForSeconds{0.5f};
  }
  if (!barHandle) co_return AbortJob();

  // Every queued order of the same drink on a served floor joins the batch, up to what can be carried
  // and what the station can take.
  drinksFilled_ = 1;
  DrinksReadyStation* station = bar->drinksReadyStation.get();
  const int free = station ? station->SpaceAvailable() : 0;
  // With 3 drinks to carry and 2 free places the limit is 2, so one more order can join. If the
  // station filled up during the walk the limit is 0 and the loop is skipped, but the first order
  // is still poured.
  const int limit = std::min(MaxDrinksToCarry(), free);
  StatsModel& stats = *StatsModel::I();
  auto& queue = OrdersModel::I()->Orders;
  for (std::size_t i = 0; i < queue.size() && drinksFilled_ < limit;) {
    const Order& o = queue[i];
    if (o.OrderType == OrderType::FillDrink && o.DrinkType == drinkType && ShouldServeOrder(o)) {
      // Removal shifts the next order into slot i, which is why i advances only when nothing was
      // taken. The reference o must not be used after this call.
      Order taken = OrdersModel::I()->GetAndRemoveOrder(static_cast<int>(i));
      stats.AddLog(taken.CustomerId, taken.Level, LogReason::BartenderStart, Id(), CurrentLevel(), false,
                   taken.DrinkType, FoodType::None);
      takenOrders_.push_back(taken);
      ++drinksFilled_;
      continue;
    }
    ++i;
  }
  stats.AddLog(order.CustomerId, order.Level, LogReason::BartenderStart, Id(), CurrentLevel(), false,
               drinkType, FoodType::None);
  if (anim) anim->SetTrigger("Pour");
  // Pouring time grows with the batch: a pour speed of 2 and three drinks take 6 seconds.
  co_await engine::WaitForSeconds{Info().DrinkPourSpeed() * static_cast<float>(drinksFilled_)};
  if (!barHandle) co_return AbortJob();

  // Stock and experience change only once the pour is finished, so an abort up to this point costs
  // the barrel nothing.
  DrinksModel::I()->EmptyBarrel(barrel, drinksFilled_, bar->Id);
  StaffModel::I()->UpdateXp(Id(), drinksFilled_);
  StaffModel::I()->IncreaseStuffServed(Id(), drinksFilled_);
  isCarrying = true;
  ShowTask(StaffTaskBubble::CarryDrink);

  const char* nextTurn = "Turn90Right";
  const bool isWinter = bar->tavernType == AllSavableModels::TavernType::Winter;
  // In a winter tavern every drink but water takes a detour over the cauldron, provided the bar
  // has one. The way back then starts from another heading, hence the different nextTurn.
  if (isWinter && drinkType != DrinkType::Water && bar->cauldron) {
    if (anim) anim->SetTrigger("Turn90Left");
    co_await TurnToFace(bar->cauldron->transform().position(), 1.0f / AnimationSpeed());
    ShowMugs(drinksFilled_, drinkType);
    if (anim) anim->SetFloat("WalkIdle", 1.0f);
    const engine::Vec3 toBar = bar->transform().position() - bar->cauldron->transform().position();
    const float length = engine::Vector3::Magnitude(toBar);
    // The target is one unit from the cauldron on the bar's side. If both stand on the same spot
    // the direction has no length, and a zero offset replaces the division.
    SetAiDestination(*bar->cauldron, length > 0.0f ? toBar / length : engine::Vec3(0.0f));
    co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
    if (!barHandle) co_return AbortJob();
    if (anim) anim->SetTrigger("Pour");
    co_await engine::WaitForSeconds{1.0f};
    bar->SetLiquid(true, drinkType);
    co_await engine::WaitForSeconds{1.0f};
    HideMugs();
    if (anim) anim->SetTrigger("Idle");
    co_await engine::WaitForSeconds{3.0f};
    if (!barHandle) co_return AbortJob();
    bar->SetLiquid(false, drinkType);
    nextTurn = "Turn180Left";
  }

  if (anim) anim->SetTrigger(nextTurn);
  if (engine::Object* base = BaseLocation.get()) {
    co_await TurnToFace(base->transform().position(), 1.0f / AnimationSpeed());
  }
  ShowMugs(drinksFilled_, drinkType);
  if (anim) anim->SetFloat("WalkIdle", 1.0f);
  // Looked up again because the turn above may have waited. Without a base location the walk is
  // skipped and the drinks are set down from where the bartender stands.
  if (engine::Object* base = BaseLocation.get()) {
    SetAiDestination(bar->object(), base->transform().position() - bar->transform().position());
    co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  }
  if (!barHandle) co_return AbortJob();

  if (anim) {
    anim->SetFloat("WalkIdle", 0.0f);
    anim->SetTrigger("Idle");
  }
  HideMugs();
  // Read again because the pointer fetched before the pour has outlived several waits.
  station = bar->drinksReadyStation.get();
  ICustomerRegistry* spawner = customerSpawner.get();
  for (const Order& taken : takenOrders_) {
    if (!station) break;
    if (spawner && spawner->IsCustomerInTavern(taken.CustomerId)) {
      station->AddDrink(drinkType, taken.CustomerId);
      OrdersModel::I()->AddOrder(taken.CustomerId, OrderType::Serve, taken.TableId, drinkType, FoodType::None,
                                 taken.Level, nullptr, nullptr, 0, true, nullptr, bar);
      stats.AddLog(taken.CustomerId, taken.Level, LogReason::BartenderFinish, Id(), CurrentLevel(), false,
                   drinkType, FoodType::None);
    } else {
      // The drink is put down under customer -1, with no Serve order, so that Update can later
      // hand it to someone who orders the same kind.
      station->AddDrink(drinkType, -1);
    }
  }
  // Cleared only after the handover; from here on ReturnOrdersToQueue has nothing to put back, so
  // served orders cannot be poured twice.
  takenOrders_.clear();
  isBusy = false;
  isCarrying = false;
  shouldOverrideWalkingAnimation = false;
  ShowTask(nullptr);
}

void BartenderController::AbortJob() {
  // The bar went away under the job: the orders go back, the bartender stops where it stands.
  ReturnOrdersToQueue();
  HideMugs();
  isBusy = false;
  isCarrying = false;
  shouldOverrideWalkingAnimation = false;
  ShowTask(nullptr);
  RecalculateStartPoint();
}

// Shows one mug per drink, up to the number of mugs there are. The drink type does not change the
// look; a count of 1 picks the single walk, any other count the double one.
void BartenderController::ShowMugs(int count, DrinkType drinkType) {
  HideMugs();
  for (int i = 0; i < count && i < static_cast<int>(beerMugs.size()); ++i) {
    if (engine::Object* mug = beerMugs[static_cast<std::size_t>(i)].get()) mug->SetActive(true);
  }
  static_cast<void>(drinkType);
  if (ICharacterAnimator* a = animator.get())
    a->SetTrigger(count == 1 ? "BartenderWalk" : "BartenderWalkDouble");
}

void BartenderController::HideMugs() {
  for (auto& mug : beerMugs) {
    if (mug) mug->SetActive(false);
  }
}

void BartenderController::ReturnOrdersToQueue() {
  // The orders go back to the front in their order, so that these customers are served first.
  auto& queue = OrdersModel::I()->Orders;
  // The range goes in as a block: taken orders A, B before a queue of C give A, B, C.
  queue.insert(queue.begin(), takenOrders_.begin(), takenOrders_.end());
  takenOrders_.clear();
  if (!queue.empty()) OrdersModel::I()->OnOrdersUpdated.Invoke();
}

void BartenderController::ResetState() {
  StaffBase::ResetState();
  // The job is stopped before its fields are cleared, so that no half-finished routine goes on
  // with an emptied order list.
  StopJobs();
  PlaceAtBase();
  HideMugs();
  takenOrders_.clear();
  drinksFilled_ = 0;
  shouldOverrideWalkingAnimation = false;
  // A job stopped during the cauldron detour never reaches its own SetLiquid(false), so the liquid
  // is switched off here.
  if (BarController* bar = Bar()) bar->SetLiquid(false, DrinkType::None);
}

void BartenderController::StopEverything(bool shouldDestroyFired) {
  StopEverythingBase(shouldDestroyFired);
  // A fired bartender stopped with shouldDestroyFired set gets no reset; every other stop ends in
  // ResetState.
  if (IsFired && shouldDestroyFired) return;
  ResetState();
}

void BartenderController::OnFired() {
  StaffBase::OnFired();
  // Must precede StopEverything: passing false there leads to ResetState, which empties
  // takenOrders_ and would lose these customers' orders.
  ReturnOrdersToQueue();
  StopEverything(false);
  HandleGettingFiredLogic();
}
