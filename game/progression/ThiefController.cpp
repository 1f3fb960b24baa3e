/*
 * Plays the night thief as coroutines on top of a walking agent. Create assembles the object,
 * figure and props, then Initialize stores the targets and starts StealBarrel, ScareGuard or
 * GetScared; ScareGuard itself ends in StealBarrel. While a routine waits for the agent to arrive,
 * Update blends the walking animation. Progress shows in public members such as ShouldScare,
 * ReadyToBeScared, IsCarryingBarrel and StolenDrink. Initialize needs StaffModel to exist already.
 */
#include "game/progression/ThiefController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/render/figure/Figure.h"
#include "game/characters/service/BarController.h"
#include "game/core/DrinksModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/progression/NightFigureAnimator.h"

namespace {

// Returns the target itself once it lies within one step, so the value cannot overshoot and swing
// around it. At rate 3 and 0.02 s the step is 0.06: 0 becomes 0.06, while 0.95 becomes exactly 1.
float MoveValueTowards(float current, float target, float rate, float deltaTime) {
  const float step = rate * deltaTime;
  if (std::abs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

engine::FigureLooks ThiefLooks() {
  engine::FigureLooks looks;
  looks.height = 1.72f;
  looks.build = 0.92f;
  looks.hat = engine::FigureHat::Tall;
  looks.hatColor = engine::Color(0.16f, 0.15f, 0.17f);
  looks.hair = false;
  looks.shirt = engine::Color(0.2f, 0.19f, 0.23f);
  looks.trousers = engine::Color(0.14f, 0.13f, 0.14f);
  looks.shoes = engine::Color(0.1f, 0.08f, 0.07f);
  return looks;
}

}  // namespace

ThiefController& ThiefController::Create(engine::Runtime& runtime, const engine::Vec3& position,
                                         const engine::Quat& rotation) {
  engine::Object& o = runtime.CreateObject("Thief");
  o.transform().set_position(position);
  o.transform().set_rotation(rotation);
  engine::Object& root = runtime.CreateObject("Root", &o);
  engine::Object& bodyObject = runtime.CreateObject("Body", &o);
  engine::Figure& figure =
      engine::Figure::Create(runtime, nightlooks::Kit(runtime), ThiefLooks(), &bodyObject);
  auto& animator = o.AddComponent<NightFigureAnimator>();
  animator.figure = &figure;
  engine::Object& dagger = figure.Attach(engine::FigureItem::Dagger, engine::Color(0.3f, 0.2f, 0.12f));
  engine::Object& barrel = figure.Attach(engine::FigureItem::Barrel, engine::Color(0.55f, 0.36f, 0.2f));
  // Both props start hidden. Initialize shows the dagger if asked to, and StealBarrel shows the
  // barrel once the thief carries it.
  dagger.SetActive(false);
  barrel.SetActive(false);
  auto& thief = o.AddComponent<ThiefController>();
  thief.animator = &animator;
  thief.root = &root;
  thief.bodyRoot = &bodyObject;
  thief.body = &figure.object();
  thief.dagger = &dagger;
  thief.barrel = &barrel;
  return thief;
}

// With no guard employed the thief goes straight for the barrel and shouldScareGuard has no
// effect. Otherwise that flag decides between ScareGuard, where the thief wins, and GetScared,
// where it flees.
void ThiefController::Initialize(BarController* bar, const engine::Vec3& place, int barrelToStealId,
                                 engine::Object* start, bool shouldScareGuard, bool hasDagger,
                                 const engine::Vec3& positionOffset, const ScenePoints& scenePoints) {
  barToStealFrom = bar;
  offset = place;
  BarrelToStealId = barrelToStealId;
  startPoint = start;
  points = scenePoints;
  if (engine::Object* d = dagger.get()) d->SetActive(hasDagger);
  // Without a scare position the thief's own position is the base; positionOffset is added either
  // way.
  const engine::Object* scare = points.scarePosition.get();
  meetingPoint = (scare ? scare->transform().position() : transform().position()) + positionOffset;
  ai.Enabled = true;
  if (!StaffModel::I()->GuardInfos.empty()) {
    behaviour_ = StartRoutine(shouldScareGuard ? ScareGuard(meetingPoint) : GetScared(meetingPoint));
  } else {
    behaviour_ = StartRoutine(StealBarrel(barToStealFrom, offset));
  }
  // The routines pass at least one frame before they touch the animator, so the facing, trigger
  // and speed set here hold for the approach.
  FaceTowards(meetingPoint);
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Sneak");
  SetAnimationSpeed(2.0f);
  if (engine::Object* b = barrel.get()) b->SetActive(false);
}

std::optional<DrinkType> ThiefController::StealBarrelInstantly() {
  const BarController* bar = barToStealFrom.get();
  if (!bar) return std::nullopt;
  DrinksModel& drinks = *DrinksModel::I();
  // The stock may have changed during the walk, so the barrel must still be among the bar's
  // unlocked ones. If it is not, neither the stock nor StolenDrink is touched.
  const DrinksModel::BarInfo* info = drinks.GetBarInfo(bar->Id);
  if (!info || std::find(info->UnlockedBarrels.begin(), info->UnlockedBarrels.end(), BarrelToStealId) ==
                   info->UnlockedBarrels.end())
    return std::nullopt;
  const DrinkType drink = drinks.StealBarrel(bar->Id, BarrelToStealId);
  StolenDrink = drink;
  return drink;
}

void ThiefController::Destroy() {
  // The routine goes first because its wait conditions capture this object and must not be
  // evaluated after it is destroyed.
  if (behaviour_.running()) StopRoutine(behaviour_);
  if (engine::Object* d = dagger.get()) runtime().Destroy(*d);
  runtime().Destroy(object());
}

void ThiefController::Update() {
  UpdateImpl(false);
  if (!ai.Enabled) return;
  // At 3 per second a full change from 0 to 1 takes a third of a second. While a barrel is carried
  // the value is not sent, since it would overwrite the -1 that StealBarrel gives WalkIdle.
  const float target = isClimbingStairs ? 1.0f : speedModifier;
  animationParam = MoveValueTowards(animationParam, target, 3.0f, time().deltaTime());
  if (ICharacterAnimator* a = animator.get(); a && !IsCarryingBarrel) a->SetFloat("WalkIdle", animationParam);
}

void ThiefController::LateUpdate() {
  LateUpdateImpl();
}

void ThiefController::SetAnimationSpeed(float speed) {
  // Kept even without an animator, because StabWait derives its waiting times from it.
  animationSpeed_ = speed;
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("Speed", speed);
}

void ThiefController::FaceTowards(const engine::Vec3& point) {
  engine::Vec3 d = point - transform().position();
  // Dropping the height keeps the thief upright. A point straight above, below or at the thief
  // leaves no direction to normalize, so the rotation stays as it is.
  d.y = 0.0f;
  if (glm::length(d) < 1e-4f) return;
  transform().set_rotation(engine::Quaternion::LookRotation(glm::normalize(d)));
}

engine::Routine ThiefController::StealBarrel(engine::Handle<BarController> bar, engine::Vec3 place) {
  BarController* b = bar.get();
  if (!b) co_return;
  ai.Enabled = true;
  SetAiDestination(b->object(), place);
  // One frame passes after a new destination, so that the wait below does not judge arrival by the
  // state left from before it.
  co_await engine::WaitFrames{1};
  co_await engine::WaitUntil{[this] { return !PathPending() && ReachedEndOfPath; }};
  StealBarrelInstantly();
  if (ICharacterAnimator* a = animator.get()) {
    a->SetTrigger("Reset");
    a->SetFloat("WalkIdle", -1.0f);
  }
  // The routine ends once the way out is set, not on arrival. No wait separates the -1 above from
  // IsCarryingBarrel, so Update cannot run in between and overwrite it.
  if (engine::Object* start = startPoint.get()) SetAiDestination(*start);
  IsCarryingBarrel = true;
  if (engine::Object* carried = barrel.get()) carried->SetActive(true);
}

bool ThiefController::WalkToMeetingPoint(const engine::Vec3& point) {
  BarController* b = barToStealFrom.get();
  if (!b) return false;
  ai.Enabled = true;
  // The destination is given relative to the bar, so the world point is converted: a bar at (10,
  // 0, 4) and a point at (7, 0, 4) give (-3, 0, 0).
  SetAiDestination(b->object(), point - b->transform().position());
  return true;
}

engine::Routine ThiefController::ScareGuard(engine::Vec3 targetPointToScare) {
  if (!WalkToMeetingPoint(targetPointToScare)) co_return;
  co_await engine::WaitFrames{1};
  co_await engine::WaitUntil{[this] { return !PathPending() && ReachedEndOfPath; }};
  SetAnimationSpeed(runtime().random().Range(0.8f, 1.2f));
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Stab");
  co_await StabWait();
  SetAnimationSpeed(1.0f);
  co_await StealBarrel(barToStealFrom, offset);
}

engine::Routine ThiefController::StabWait() {
  WantsCameraFollow = false;
  // Dividing by the speed keeps ShouldScare at the same moment of the stab whatever speed
  // ScareGuard drew: at 0.8 it is raised after 1.25 s, at 1.2 after about 0.83 s. The lower bound
  // prevents a division by zero.
  const float speed = std::max(0.01f, animationSpeed_);
  co_await engine::WaitForSeconds{1.0f / speed};
  ShouldScare = true;
  co_await engine::WaitForSeconds{1.3f / speed};
  if (BarController* b = barToStealFrom.get()) SetAiDestination(b->object(), offset);
  SetAnimationSpeed(2.0f);
  WantsCameraFollow = true;
}

engine::Routine ThiefController::GetScared(engine::Vec3 targetPointToScare) {
  if (!WalkToMeetingPoint(targetPointToScare)) co_return;
  co_await engine::WaitFrames{1};
  co_await engine::WaitUntil{[this] { return !PathPending() && ReachedEndOfPath; }};
  ReadyToBeScared = true;
  SetAnimationSpeed(1.0f);
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("GetScared");
  co_await engine::WaitForSeconds{1.5f};
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Run");
  // From here the routine moves the transform itself, so the agent must no longer steer it. This
  // also stops the blending in Update.
  ai.Enabled = false;
  const engine::Object* run = points.runTargetPosition.get();
  const engine::Vec3 target = run ? run->transform().position() : transform().position();
  FaceTowards(target);
  // Stops within 1 unit of the target: from 13 units away at speed 6 that takes about 2 seconds.
  // Without a run target the distance is 0 and the loop is skipped.
  while (engine::Vector3::Distance(transform().position(), target) > 1.0f) {
    transform().set_position(
        engine::Vector3::MoveTowards(transform().position(), target, RunSpeed * time().deltaTime()));
    co_await engine::NextFrame{};
  }
  // Counted only after the run, so a thief removed by Destroy before that does not report a
  // defence.
  QuestsModel::I()->OnDefendedAgainstThief();
}
