/*
 * Runs one employee on the tavern floor: it links the agent to its roster record, walks it between
 * dock and jobs, prices orders for the bidding and sends it out when fired. Setup stores the links
 * and the id, then the base location is worked out from the dock prop and index in the record.
 * Each frame measures the real walking pace for the animation and drops a job whose route has been
 * gone too long. isBusy, IsFired and isGoingOutside steer the movement code together, so they have
 * to change in step. Bids are path lengths plus penalties, and a negative bid means the employee
 * cannot take the order.
 */
#include "game/staff/StaffBase.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "game/building/BedPropController.h"
#include "game/building/PropController.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/ICustomerRegistry.h"
#include "game/characters/service/IStaffDock.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/staff/StaffTaskBubble.h"
#include "game/ui/GlowObject.h"

namespace {

engine::Vec3 PositionOf(const engine::Component* component) {
  return component ? component->transform().position() : engine::Vec3(0.0f);
}

}  // namespace

std::vector<engine::Handle<engine::Object>> DockFieldsOf(const IStaffDock& dock,
                                                         TavernData::StaffType staffType) {
  switch (staffType) {
    case TavernData::StaffType::Bartender:
      return dock.GetBartenderDockFields();
    case TavernData::StaffType::Waitress:
      return dock.GetWaitressDockFields();
    case TavernData::StaffType::Chef:
      return dock.GetChefDockFields();
    case TavernData::StaffType::Scientist:
      return dock.GetScientistDockFields();
    // An empty list makes every dock index fail the range check in RecalculateStartPoint, so such
    // a type gets no base location.
    default:
      return {};
  }
}

engine::Object* TavernSpawnPoint(const IStaffScene* scene) {
  return scene ? scene->SpawnPoint() : nullptr;
}

namespace {

// Steps by rate * deltaTime and lands exactly on the target instead of overshooting: from 0 to 1
// at rate 3 with a 0.1 s frame gives 0.3, and from 0.8 the remaining 0.2 is less than the step, so
// it returns 1.
float MoveValueTowards(float current, float target, float rate, float deltaTime) {
  const float step = rate * deltaTime;
  if (std::abs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

}  // namespace

void MoodFaceController::LateUpdate() {
  const engine::Camera* camera = runtime().renderScene().mainCamera();
  if (!camera) return;
  engine::Vec3 direction = camera->transform().position() - transform().position();
  // With the camera practically at the face there is no direction to look along, so the last
  // rotation is kept.
  if (engine::Vector3::SqrMagnitude(direction) < 1e-8f) return;
  transform().set_rotation(engine::Quaternion::LookRotation(direction));
  transform().set_eulerAngles(transform().eulerAngles() + engine::Vec3(180.0f, 0.0f, 180.0f));
}

// ---- The record ------------------------------------------------------------------------------------

const StaffInfo& StaffBase::Info() const {
  // The roster's vector may move its records when someone is hired, so the record is found by id.
  if (StaffModel* staff = StaffModel::I()) {
    // The returned reference points into the roster, so callers must not hold it across a roster
    // change or a routine's wait.
    if (const StaffInfo* info = staff->GetStaffInfo(id_)) return *info;
  }
  return lastInfo_;
}

// Scales the animation with the walking speed, using a different divisor for waitresses: a speed
// of 3 gives 1.0 for a waitress and 1.5 for the others.
float StaffBase::AnimationSpeed() const {
  const float walking = Info().WalkingSpeedEmptyHanded();
  return type_ == TavernData::StaffType::Waitress ? walking / 3.0f : walking * 0.5f;
}

float StaffBase::AgentSpeed() const {
  // Waiting wins over carrying, so a waiting employee stands still even with its hands full.
  if (IsWaiting) return 0.0f;
  return isCarrying ? Info().WalkingSpeedCarrying() : Info().WalkingSpeedEmptyHanded();
}

float StaffBase::StairClimbingSpeed() const {
  return Info().StairClimbingSpeed();
}

engine::Object* StaffBase::SpawnPoint() const {
  return TavernSpawnPoint(tavernController.get());
}

// When the id is no longer in the roster the copy is left untouched, which is what lets Info()
// still answer for a fired employee on its way out.
void StaffBase::RefreshInfoCopy() {
  if (StaffModel* staff = StaffModel::I()) {
    if (const StaffInfo* info = staff->GetStaffInfo(id_)) lastInfo_ = *info;
  }
}

// ---- Setup -----------------------------------------------------------------------------------------

void StaffBase::Setup(IStaffScene* scene, ICustomerRegistry* spawner, const StaffInfo& info, bool isNewHire,
                      OrderOverseer* overseer) {
  tavernController = engine::ComponentRefOf(scene);
  customerSpawner = engine::ComponentRefOf(spawner);
  orderOverseer = overseer;
  id_ = info.Id;
  type_ = info.Type;
  lastInfo_ = info;
  IsNewHire = isNewHire;
  if (engine::Object* face = moodFace.get()) {
    // Divides out the body's scale so that the mood face has the same size on employees of
    // different build: a body scaled by 2 gets a face scale of 0.25, and 2 * 0.25 is 0.5 again. No
    // axis of the body's scale may be zero.
    const engine::Vec3 s = transform().localScale();
    face->transform().set_localScale(engine::Vec3(0.5f / s.x, 0.5f / s.y, 1.0f / s.z));
  }
  positionLastFrame = transform().position();
  if (scene) SetAgentScene(scene->AgentScene());
}

// The destination field is filled for every employee with a base, but only a new hire is sent
// walking from here; needs the scene link and the id that Setup stores.
void StaffBase::SetupBaseLocation(bool isNewHire) {
  if (!tavernController) return;
  RecalculateStartPoint();
  if (engine::Object* base = BaseLocation.get()) {
    ai.Destination = base->transform().position();
    if (isNewHire) SetAiDestination(*base);
  }
}

// Must run again after the record's dock changes, because BaseLocation is a cached handle. A
// missing dock prop or an index out of range (index 2 with two points, or -1) clears it, and the
// walks back to base then do nothing. Without a scene the old value stays.
void StaffBase::RecalculateStartPoint() {
  IStaffScene* scene = tavernController.get();
  if (!scene) return;
  const StaffInfo& info = Info();
  auto* dock = dynamic_cast<IStaffDock*>(scene->GetPropController(info.DockPropId));
  if (!dock) {
    BaseLocation = nullptr;
    return;
  }
  const auto fields = DockFieldsOf(*dock, type_);
  BaseLocation = info.DockIndex >= 0 && info.DockIndex < static_cast<int>(fields.size())
                     ? fields[static_cast<std::size_t>(info.DockIndex)]
                     : engine::Handle<engine::Object>();
}

// ---- Frame -----------------------------------------------------------------------------------------

void StaffBase::UpdateImpl(bool) {
  // The base update is given true whatever the caller passed.
  AiAgentBase::UpdateImpl(true);
  if (IsNewHire && ReachedEndOfPath) IsNewHire = false;
  // Counts 0 to 29 and wraps to 0, one step per frame.
  orderMod = (orderMod + 1) % OrderModStep;
  if (IStaffScene* scene = tavernController.get()) {
    const bool hidden = scene->IsInDinningRoomMode();
    // Comes after the base update, so it overrides a visibility set there. This block only
    // switches the figure off; it has no branch that switches it back on.
    if (hidden) {
      if (root && root->activeSelf()) root->SetActive(false);
      if (bodyRoot && bodyRoot->activeSelf()) bodyRoot->SetActive(false);
    }
  }
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("AnimationSpeed", AnimationSpeed());
  const float deltaTime = time().deltaTime();
  const engine::Vec3 position = transform().position();
  // Compares the distance really covered with what full empty-handed speed would cover: at speed 2
  // and a previous frame of 0.05 s, 0.1 units give 1.0 and 0.05 units give 0.5. While time is
  // stopped the old value is kept, and the check on the previous frame time skips the first frame,
  // which has nothing to compare with.
  if (time().timeScale() > 0.0f && lastFrameDeltaTime > 0.0f) {
    const float emptyHanded = Info().WalkingSpeedEmptyHanded() * lastFrameDeltaTime;
    normalizedDeltaPos =
        emptyHanded > 0.0f ? engine::Vector3::Distance(position, positionLastFrame) / emptyHanded : 0.0f;
  }
  positionLastFrame = position;
  lastFrameDeltaTime = deltaTime;
  CheckRouteStillExists();
}

// Carrying is signalled by the value -1, outside the idle-to-walk range that starts at 0. Relies
// on normalizedDeltaPos from UpdateImpl, so an employee blocked on its way blends towards idle
// although its speed is above zero.
void StaffBase::UpdateWalkBlend(bool isCarryingAnything) {
  const float deltaTime = time().deltaTime();
  if (isCarryingAnything) {
    animationParam = -1.0f;
  } else {
    const float target = isClimbingStairs ? 1.0f : AgentSpeed() * speedModifier * normalizedDeltaPos;
    // After carrying, the blend starts from 0; starting from -1 would keep the carrying range on
    // while it climbs back.
    const float current = animationParam < 0.0f ? 0.0f : animationParam;
    // Slowing down is ten times faster than speeding up: from 0 to 1 takes about a third of a
    // second, from 1 to 0 about a thirtieth. Climbing stairs uses the fast rate in both
    // directions.
    const float rate = (target < current || isClimbingStairs) ? 30.0f : 3.0f;
    animationParam = MoveValueTowards(current, target, rate, deltaTime);
  }
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", animationParam);
}

void StaffBase::LateUpdateImpl() {
  AiAgentBase::LateUpdateImpl();
  if (engine::Object* face = moodFace.get()) {
    // The face appears at a mood of 40 or lower, and the state is only written when it differs
    // from the current one.
    const bool show = Info().Mood <= 40 && IsVisible();
    if (face->activeSelf() != show) face->SetActive(show);
  }
}

void StaffBase::LateUpdate() {
  LateUpdateImpl();
}

// Counts the time without a route and gives the job up after three seconds. One frame with a
// route, or one in which the employee is not busy, is on stairs, has arrived or is walking out,
// resets the count, so short interruptions such as a prop being moved do not add up.
void StaffBase::CheckRouteStillExists() {
  if (!isBusy || isGoingOutside || isClimbingStairs || ReachedEndOfPath || !GlobalDestination) {
    unreachableTime_ = 0.0f;
    return;
  }
  if (PathUtilityProxy::IsPathPossible(transform().position(), filteredPosition)) {
    unreachableTime_ = 0.0f;
    return;
  }
  unreachableTime_ += time().deltaTime();
  if (unreachableTime_ < UnreachableTimeout) return;
  unreachableTime_ = 0.0f;
  engine::Log::Warning(
      engine::Format("Employee {0} has no route to its target any more and drops its job", id_));
  // The orders go back first, while the job's state is still there; StopEverything then stops the
  // routines and clears the busy and carrying flags. Passing false keeps a fired employee in the
  // scene so that it can still walk out.
  ReturnOrdersToQueue();
  StopEverything(false);
}

// ---- Going back, resetting, firing -----------------------------------------------------------------

void StaffBase::MoveToStartPointIfNotBusy() {
  if (!isBusy) MoveTowardsBar();
}

void StaffBase::MoveTowardsBar() {
  engine::Object* base = BaseLocation.get();
  if (!base) return;
  // Within one unit of the base nothing is done, so an employee already at its post does not have
  // its animation reset.
  if (engine::Vector3::Distance(transform().position(), base->transform().position()) >= 1.0f) {
    if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Reset");
    SetAiDestination(*base);
  }
}

void StaffBase::PlaceAtBase() {
  if (IsFired) return;
  if (engine::Object* base = BaseLocation.get()) {
    transform().set_position(base->transform().position());
    // The new destination replaces the one from before the jump, so the employee has no reason to
    // walk back to it.
    SetAiDestination(*base);
  }
}

// For a fired employee the walk-out starts only if isBusy is already false, so a job has to clear
// that flag before it calls this.
void StaffBase::GoBackOrLeave() {
  if (IsFired) {
    HandleGettingFiredLogic();
  } else if (engine::Object* base = BaseLocation.get()) {
    SetAiDestination(*base);
  }
}

// Clears the work state only: the running jobs, IsFired and isGoingOutside are left alone, so
// stopping the jobs is up to the caller.
void StaffBase::ResetState() {
  isBusy = false;
  isCarrying = false;
  isCarryingFood = false;
  IsWaiting = false;
  ai.Enabled = true;
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Reset");
  IsNewHire = false;
  ShowTask(nullptr);
}

void StaffBase::StopEverythingBase(bool shouldDestroyFired) {
  if (IsFired && shouldDestroyFired) {
    runtime().Destroy(object());
    return;
  }
  // The jobs are stopped before a new destination is set, since a routine still running could send
  // the employee somewhere else.
  StopJobs();
  // Reached by a fired employee only when it is not to be destroyed; it heads for the entrance
  // instead of its dock.
  if (IsFired) {
    if (engine::Object* spawn = SpawnPoint()) SetAiDestination(*spawn);
  } else if (engine::Object* base = BaseLocation.get()) {
    SetAiDestination(*base);
  }
  isBusy = false;
  isCarrying = false;
  isCarryingFood = false;
}

engine::RoutineHandle StaffBase::StartJob(engine::Routine routine) {
  // Finished routines are dropped here, so the list does not grow over a long working day.
  std::erase_if(jobs_, [](const engine::RoutineHandle& h) { return !h.running(); });
  engine::RoutineHandle handle = StartRoutine(std::move(routine));
  jobs_.push_back(handle);
  return handle;
}

void StaffBase::StopJobs() {
  for (const engine::RoutineHandle& h : jobs_) {
    if (h.running()) StopRoutine(h);
  }
  jobs_.clear();
}

bool StaffBase::IsJobRunning() const {
  for (const engine::RoutineHandle& h : jobs_) {
    if (h.running()) return true;
  }
  return false;
}

void StaffBase::StopEverything(bool shouldDestroyFired) {
  StopEverythingBase(shouldDestroyFired);
  // The base part has just destroyed this object in that case, so its state must not be touched by
  // ResetState.
  if (IsFired && shouldDestroyFired) return;
  ResetState();
}

// Only marks the employee as fired and takes away its collider; the object lives on. The walk-out
// begins with the next HandleGettingFiredLogic call that finds it not busy.
void StaffBase::OnFired() {
  if (engine::Collider* collider = capsuleCollider.get()) runtime().Destroy(*collider);
  IsFired = true;
  DeactivateOutline();
}

// Works in two stages over several calls. The first call on an idle fired employee sends it to the
// entrance and sets isGoingOutside; a later call, once the end of the path is reached, hands it to
// the road of passers-by, or destroys it if there is no road.
void StaffBase::HandleGettingFiredLogic() {
  if (IsFired && isGoingOutside && ReachedEndOfPath) {
    IStaffScene* scene = tavernController.get();
    CustomerWalkPath* road = scene ? scene->CustomerPath() : nullptr;
    // Cleared so that the handover happens once; isBusy stays true, which keeps the stage below
    // from starting the walk again.
    isGoingOutside = false;
    if (road) {
      road->AddNewPuppet(*this);
    } else {
      runtime().Destroy(object());
    }
    return;
  }
  if (IsFired && !isBusy) {
    ai.Enabled = true;
    if (engine::Object* spawn = SpawnPoint()) SetAiDestination(*spawn);
    // Busy during the walk-out, so that MoveToStartPointIfNotBusy does not call the employee back
    // to its dock.
    isBusy = true;
    isCarrying = false;
    isCarryingFood = false;
    isGoingOutside = true;
    if (ICharacterAnimator* a = animator.get()) {
      a->SetBool("RootMotion", false);
      a->SetTrigger("Reset");
    }
    ShowTask(nullptr);
  }
}

std::optional<engine::Quat> StaffBase::RotationFacing(const engine::Vec3& point) const {
  engine::Vec3 direction = point - transform().position();
  // The height difference is dropped so that the employee turns without tilting. The limit is on
  // the squared length, so 1e-8 means a horizontal distance of 0.0001 units.
  direction.y = 0.0f;
  if (engine::Vector3::SqrMagnitude(direction) > 1e-8f) return engine::Quaternion::LookRotation(direction);
  return std::nullopt;
}

void StaffBase::FaceAt(const engine::Vec3& point) {
  if (const std::optional<engine::Quat> facing = RotationFacing(point)) transform().set_rotation(*facing);
}

engine::Routine StaffBase::RotateTowards(engine::Handle<engine::Object> target) {
  if (!target) co_return;
  // The facing is worked out once, so a target that moves during the turn is not followed. With no
  // facing the employee turns to its own rotation, which still takes the full 0.2 s.
  co_await TurnTo(RotationFacing(target->transform().position()).value_or(transform().rotation()));
}

// Blends from the starting rotation by the share of 0.2 s that has passed: frames of 0.05 s give
// 0.25, 0.5, 0.75 and 1. The first step is applied at once, and the share is capped at 1 so that a
// long frame ends exactly on the target.
engine::Routine StaffBase::TurnTo(engine::Quat end) {
  const engine::Quat start = transform().rotation();
  float v = 0.0f;
  while (v < 1.0f) {
    v += time().deltaTime() / 0.2f;
    transform().set_rotation(engine::Quaternion::Slerp(start, end, std::min(v, 1.0f)));
    // Leaves before the wait, so the routine ends in the same frame as the turn and the job goes
    // on without an idle frame.
    if (v >= 1.0f) break;
    co_await engine::NextFrame{};
  }
}

bool StaffBase::ShouldServeOrder(const Order& order) const {
  const int level = TavernModel::FloorToServeToLevel(Info().FloorToServe);
  // A level of -1 stands for an employee that serves every floor.
  return level == -1 || level == order.Level;
}

void StaffBase::ActivateOutline() {
  GlowObject* glow = outline.get();
  if (!glow || !StaffSettings::I()) return;
  glow->TurnOn(type_ == TavernData::StaffType::Scientist ? "ScientistBodyOutline" : "BodyOutline");
}

void StaffBase::DeactivateOutline() {
  GlowObject* glow = outline.get();
  if (!glow) return;
  // The glow puts back the body materials it took when the figure started.
  glow->TurnOff(nullptr);
}

void StaffBase::ShowTask(const char* icon) {
  if (StaffTaskBubble* bubble = taskBubble.get()) bubble->Show(icon ? icon : "");
}

// ---- Bidding ---------------------------------------------------------------------------------------

ResponsibilityEnum StaffBase::OrderTypeToResponsibility(OrderType orderType) {
  switch (orderType) {
    case OrderType::Serve:
      return ResponsibilityEnum::Drinks;
    case OrderType::Clean:
    case OrderType::CleanFood:
      return ResponsibilityEnum::Cleaning;
    case OrderType::GetFoodOrder:
    case OrderType::ServeFood:
      return ResponsibilityEnum::Food;
    case OrderType::CleanRoom:
      return ResponsibilityEnum::CleanRoom;
    // Callers have to sort out drink filling and cooking first, as these belong to no
    // responsibility; GetCostForOrder adds no priority penalty for them.
    default:
      throw std::invalid_argument(
          engine::Format("No responsibility type for order type {0}", engine::EnumName(orderType)));
  }
}

float StaffBase::GetResponsibilityPriorityPenalty(OrderType orderType) const {
  const ResponsibilityEnum responsibility = OrderTypeToResponsibility(orderType);
  for (const auto& item : Info().ResponsibilitiesNew) {
    if (item.Type != responsibility) continue;
    switch (item.Priority) {
      case ResponsibilityPriority::Low:
        return 10.0f;
      case ResponsibilityPriority::Medium:
        return 5.0f;
      default:
        return 0.0f;
    }
  }
  // A responsibility missing from the record costs nothing extra, the same as one of high
  // priority.
  return 0.0f;
}

float StaffBase::GetAdditionalCostForWaitress(const Order& order) const {
  // Filters the types before OrderTypeToResponsibility is called, which throws for the others.
  switch (order.OrderType) {
    case OrderType::Serve:
    case OrderType::Clean:
    case OrderType::GetFoodOrder:
    case OrderType::ServeFood:
    case OrderType::CleanFood:
    case OrderType::CleanRoom:
      break;
    default:
      return 0.0f;
  }
  const StaffInfo& info = Info();
  const ResponsibilityPriority p =
      StaffModel::GetResponsibilityPriority(info, OrderTypeToResponsibility(order.OrderType));
  if (p == ResponsibilityPriority::High) return 0.0f;
  // Looks for a more important order queued after this one. With Cleaning low and Food high, a
  // queue of Clean then ServeFood adds 100000 to the Clean bid, while ServeFood then Clean adds
  // nothing. The comparison relies on the priority values rising from low to high.
  bool isBehind = false;
  for (const Order& o : OrdersModel::I()->Orders) {
    if (!OrdersModel::IsOrderValidForStaffType(TavernData::StaffType::Waitress, o)) continue;
    if (isBehind && StaffModel::GetResponsibilityPriority(info, OrderTypeToResponsibility(o.OrderType)) > p) {
      return WaitressPriorityCost;
    }
    if (o.CustomerId == order.CustomerId && o.OrderType == order.OrderType) isBehind = true;
  }
  return 0.0f;
}

engine::Vec3 StaffBase::GetStairsPosition(const IRouteStairs& stairs) {
  return PathUtilityProxy::GetStairsMiddlePosition(stairs);
}

// Sums straight lines through the middle of each staircase, not the length of the walked path. A
// reachable target costs at least zero, so callers can test for a negative value.
float StaffBase::GetPathCost(const engine::Vec3& from, const engine::Vec3& to) const {
  const PathUtilityProxy::PathToTarget route = PathUtilityProxy::GetPathToTarget(from, to);
  if (!route.reachable) return NegInf;
  if (route.stairs.empty()) return engine::Vector3::Distance(from, to);
  float cost = 0.0f;
  engine::Vec3 previous = from;
  for (const RouteStairs& stairs : route.stairs) {
    const IRouteStairs* ends = stairs.get();
    // A staircase that no longer exists adds no distance, yet its fixed cost below still counts.
    const engine::Vec3 middle = ends ? GetStairsPosition(*ends) : previous;
    cost += engine::Vector3::Distance(previous, middle);
    previous = middle;
  }
  cost += engine::Vector3::Distance(previous, to);
  // Each staircase adds 8: with 6 units to its middle and 5 from there to the target, the cost is
  // 6 + 5 + 8 = 19.
  return cost + static_cast<float>(route.stairs.size() * 4 * 2);
}

KitchenProp* StaffBase::GetClosestChefCounter() const {
  IStaffScene* scene = tavernController.get();
  if (!scene) return nullptr;
  const engine::Vec3 position = transform().position();
  KitchenProp* best = nullptr;
  KitchenProp* bestWithChef = nullptr;
  float bestScore = 0.0f;
  float bestWithChefScore = 0.0f;
  for (KitchenProp* counter : scene->InstantiatedCounters()) {
    if (!counter) continue;
    const engine::Vec3 p = counter->transform().position();
    // Height counts ten times on top of the distance, so a counter on the same floor nearly always
    // wins: 20 units away on the level scores 20, one 4 units straight up scores 4 + 40 = 44.
    const float score = engine::Vector3::Distance(position, p) + 10.0f * std::abs(position.y - p.y);
    if (!best || score < bestScore) {
      best = counter;
      bestScore = score;
    }
    if (StaffModel::I()->NumberOfStaffAtProp(TavernData::StaffType::Chef, counter->Id) >= 1 &&
        (!bestWithChef || score < bestWithChefScore)) {
      bestWithChef = counter;
      bestWithChefScore = score;
    }
  }
  // A counter with a chef wins even when an empty one is nearer; the result is null only without a
  // scene or without counters.
  return bestWithChef ? bestWithChef : best;
}

// The smaller the result, the better the employee suits the order; NegInf means no bid, so a
// caller has to discard negative values before it looks for the lowest.
float StaffBase::GetCostForOrder(const Order& order, bool shouldDoCleanOrders) {
  if (!OrdersModel::IsOrderValidForStaffType(type_, order)) return NegInf;
  const TimeModel& clock = *TimeModel::I();
  // Cleaning is put off between the time when guests stop coming in and the end of the day, unless
  // the caller allows it.
  if (!shouldDoCleanOrders &&
      (order.OrderType == OrderType::Clean || order.OrderType == OrderType::CleanFood) &&
      clock.IsTooLateToComeIn() && !clock.IsDayEnded) {
    return NegInf;
  }
  const StaffInfo& info = Info();
  const int floor = TavernModel::FloorToServeToLevel(info.FloorToServe);
  if (floor != -1 && floor != order.Level) return NegInf;

  const float extra = type_ == TavernData::StaffType::Waitress ? GetAdditionalCostForWaitress(order) : 0.0f;
  ICustomerRegistry* spawner = customerSpawner.get();
  const engine::Object* customerObject = spawner ? spawner->GetCustomerPosition(order.CustomerId) : nullptr;
  const engine::Transform* customer = customerObject ? &customerObject->transform() : nullptr;
  // Being busy does not rule out a bid, it only makes it dearer: 10 for drink filling and cooking,
  // 20 for the other jobs.
  const float busy1 = isBusy ? 10.0f : 0.0f;
  const float busy2 = isBusy ? 20.0f : 0.0f;
  const engine::Vec3 a = transform().position();

  switch (order.OrderType) {
    case OrderType::FillDrink: {
      if (!DrinksModel::I()->HasAvailable(order.DrinkType, info.DockPropId) || !customer) return NegInf;
      // An unreachable customer needs no check here: adding 10 to NegInf still leaves it negative.
      return GetPathCost(a, customer->position()) + busy1;
    }
    case OrderType::MakeFood: {
      if (!customer || !FoodsModel::I()->AreIngredientsAvailable(order.FoodType)) return NegInf;
      return GetPathCost(a, customer->position()) + busy1;
    }
    case OrderType::Serve:
    case OrderType::ServeFood: {
      // Drinks are fetched from the bar and food from the counter; the route is then employee to
      // station to customer.
      const engine::Component* station = order.OrderType == OrderType::Serve
                                             ? static_cast<const engine::Component*>(order.Bar.get())
                                             : static_cast<const engine::Component*>(order.Counter.get());
      if (!customer || !station) return NegInf;
      const float first = GetPathCost(a, PositionOf(station));
      if (first < 0.0f) return NegInf;
      const float second = GetPathCost(PositionOf(station), customer->position());
      if (second < 0.0f) return NegInf;
      // For example, legs of 6 and 9, a medium priority and a busy employee give 5 + (0 + (6 + 9 +
      // 20)) = 40.
      return GetResponsibilityPriorityPenalty(order.OrderType) + (extra + (first + second + busy2));
    }
    case OrderType::GetFoodOrder: {
      // The counter is picked by its distance from the employee, not from the customer, and the
      // second leg then runs from the customer to it.
      KitchenProp* counter = customer ? GetClosestChefCounter() : nullptr;
      if (!counter) return NegInf;
      const float first = GetPathCost(a, customer->position());
      if (first < 0.0f) return NegInf;
      const float second = GetPathCost(customer->position(), counter->transform().position());
      if (second < 0.0f) return NegInf;
      return GetResponsibilityPriorityPenalty(order.OrderType) + (extra + (first + second + busy2));
    }
    case OrderType::Clean:
    case OrderType::CleanFood: {
      const engine::Object* cleanup = order.CleanupObject.get();
      if (!cleanup) return NegInf;
      const float first = GetPathCost(a, cleanup->transform().position());
      if (first < 0.0f) return NegInf;
      // The way back to the base is part of the price, so an employee without a base location
      // cannot bid for cleaning.
      const engine::Object* base = BaseLocation.get();
      if (!base) return NegInf;
      const float second = GetPathCost(cleanup->transform().position(), base->transform().position());
      if (second < 0.0f) return NegInf;
      return GetResponsibilityPriorityPenalty(order.OrderType) + (extra + (first + second + busy2));
    }
    case OrderType::CleanRoom: {
      const BedPropController* bed = order.CustomerBed.get();
      if (!bed) return NegInf;
      // Measured to a side where a guest lies down: the bed itself stands in the way.
      float first = -1.0f;
      // The second side is tried only when the first has no point or no route to it.
      for (int side = 0; side < 2 && first < 0.0f; ++side) {
        if (const engine::Object* place = bed->InteractionPoint(side))
          first = GetPathCost(a, place->transform().position());
      }
      if (first < 0.0f) return NegInf;
      return GetResponsibilityPriorityPenalty(order.OrderType) + (extra + (first + busy2));
    }
    default:
      return NegInf;
  }
}
