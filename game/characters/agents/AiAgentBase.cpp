/*
 * Moves a character to a target across floors with two cooperating routines and two per-frame
 * steps. SetAiDestination starts ControlAiDestination, which walks to each staircase of the route
 * in turn, hands the climb to a routine of its own and finally walks the last leg. On the flat,
 * UpdateImpl fetches the searcher's path and LateUpdateImpl moves along it, consuming its points;
 * during a climb the searcher is disabled and the climb routine writes the transform itself.
 * UpdateImpl must keep running, since it ticks the searcher whose path the destination routine
 * waits for.
 */
#include "game/characters/agents/AiAgentBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/characters/pathfinding/PathTargetFilter.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"

namespace {

constexpr std::size_t kRemainingPathCapacity = 100;

// Facing the point from `from`, turned about the vertical axis only; `current` when the point lies
// straight above or below.
engine::Quat YawTowards(const engine::Vec3& from, const engine::Vec3& point, const engine::Quat& current) {
  engine::Vec3 direction = point - from;
  direction.y = 0.0f;
  // A direction this short (under a millionth of a unit) gives no usable heading, so the present
  // rotation stands.
  if (engine::Vector3::SqrMagnitude(direction) < 1e-12f) return current;
  return engine::Quaternion::LookRotation(direction);
}

// The step of an interpolation lasting `duration` seconds; a duration of 0 finishes at once.
float Step(float deltaTime, float duration) {
  // Written as a negation so that a NaN duration also finishes at once instead of spreading into
  // the interpolation.
  if (!(duration > 0.0f)) return 1.0f;
  return deltaTime / duration;
}

}  // namespace

// Starts on the agent's own empty path, so that remainingPath_ can be dereferenced before the
// first UpdateImpl points it at the searcher's path.
AiAgentBase::AiAgentBase() : remainingPath_(&ownPath_) {
  ownPath_.reserve(kRemainingPathCapacity);
  ai.Agent = this;
}

AiAgentBase::~AiAgentBase() = default;

void AiAgentBase::Awake() {
  if (ICharacterAnimator* a = animator.get()) a->SetCullingMode(AnimatorCullingMode::AlwaysAnimate);
  StartRoutine(DelayedCull());
}

engine::Routine AiAgentBase::DelayedCull() {
  // The animator runs unculled for the first three frames, then goes over to culling.
  co_await engine::WaitFrames{3};
  if (ICharacterAnimator* a = animator.get()) a->SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
}

// ---- Destinations ----------------------------------------------------------------------------------

void AiAgentBase::SetAiDestination(engine::Object& target, std::optional<engine::Vec3> offset) {
  ai.Agent = this;
  ReachedEndOfPath = false;
  GlobalDestination = &target;
  const engine::Vec3 targetPosition = target.transform().position();
  // Stays set when the target object goes away. Arrival clears both this and GlobalDestination, so
  // an empty handle with this still set means the target was lost on the way.
  globalDestinationVector = targetPosition;
  globalDestinationOffset = offset;
  filteredPosition =
      FilterTheTargetPosition(runtime().physics(), targetPosition + offset.value_or(engine::Vector3::zero));
  // Only the old destination routine is stopped. A climb it started runs on in climbRoutine_, and
  // the new routine waits for it before it plans a route.
  if (controlAiDestinationCoroutine.running()) StopRoutine(controlAiDestinationCoroutine);
  controlAiDestinationCoroutine = StartRoutine(ControlAiDestination(targetPosition));
}

void AiAgentBase::RecalculatePath() {
  StartRoutine(WaitForRightTimeToRecalculate());
}

engine::Routine AiAgentBase::WaitForRightTimeToRecalculate() {
  // This waits for the climbing phase only. During the turn before it the flag is still false, and
  // the wait at the start of ControlAiDestination covers that case.
  co_await engine::WaitWhile{[this] { return isClimbingStairs; }};
  if (engine::Object* target = GlobalDestination.get()) {
    SetAiDestination(*target, globalDestinationOffset);
  } else if (globalDestinationVector) {
    // The target went away before the agent arrived.
    if (auto* employee = dynamic_cast<IEmployeeAgent*>(this)) employee->StopEverything(true);
  }
}

const TavernData::PropState* AiAgentBase::StairsRecord(const RouteStairs& stairs) {
  auto* climbable = dynamic_cast<const IClimbableStairs*>(stairs.prop.get());
  if (!climbable || !stairs.get()) return nullptr;
  const TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetPropState(climbable->GetStairsPropId()) : nullptr;
}

// Wraps the climb so that EndClimb follows however the climb returns, even at once for an empty
// list of waypoints. The flag is raised before the start, so a climb stopped from outside can
// still be recognised and tidied up afterwards.
void AiAgentBase::StartClimb(engine::Routine climb) {
  climbLeftSearcherOff_ = true;
  climbRoutine_ =
      StartRoutine(engine::MakeRoutine([this, climb = std::move(climb)]() mutable -> engine::Routine {
        co_await std::move(climb);
        EndClimb();
      }));
}

void AiAgentBase::EndClimb() {
  isClimbingStairs = false;
  // Turned on only if a climb still owes it, so a second call after a finished climb does not
  // enable a searcher that something else has disabled.
  if (climbLeftSearcherOff_) ai.Enabled = true;
  climbLeftSearcherOff_ = false;
}

engine::Routine AiAgentBase::ControlAiDestination(engine::Vec3 target) {
  // A climb under way ends first: an agent never stops halfway up the stairs.
  if (climbRoutine_.running()) co_await engine::WaitWhile{[this] { return climbRoutine_.running(); }};
  // After a normal end the flag is already down. It is still up when the climb routine was stopped
  // midway, and without this the searcher would stay off and the agent would stand still.
  if (climbLeftSearcherOff_) EndClimb();

  for (;;) {
    const engine::Vec3 pos = FilterTheTargetPosition(
        runtime().physics(), target + globalDestinationOffset.value_or(engine::Vector3::zero));
    PathUtilityProxy::PathToTarget route = PathUtilityProxy::GetPathToTarget(transform().position(), pos);
    if (!route.reachable) {
      // With no route the agent drops its path and tries again every 0.2 seconds of real time,
      // planning from its position at that moment, until the target can be reached.
      ai.ResetPath();
      co_await engine::WaitForSecondsRealtime{0.2f};
      continue;
    }

    std::vector<RouteStairs>& stairs = route.stairs;
    if (stairs.empty()) LocalDestination = pos;
    while (!stairs.empty()) {
      const RouteStairs s = stairs.front();
      const TavernData::PropState* record = StairsRecord(s);
      // Giving up here leaves GlobalDestination set and ReachedEndOfPath false, so the walk does
      // not count as arrived and RecalculatePath can send the agent again.
      if (!record) co_return;
      // Floors are 4 units apart, and the record carries the level of the staircase's foot. For
      // stairs of level 1, an agent at y = 4 rounds to 1 and goes up; one at y = 8 rounds to 2 and
      // goes down.
      const bool isGoingUp = engine::Mathf::RoundToInt(transform().position().y * 0.25f) == record->Level;
      const bool isStraight = record->PropType == TavernData::PropType::Stairs;
      const engine::Vec3 offset = CalculateStairOffset(*record, isGoingUp);
      const engine::Vec3 approach = (isGoingUp ? s.get()->GetBottomPoint() : s.get()->GetTopPoint()) + offset;
      ai.Destination = approach;
      LocalDestination = approach;
      ai.SearchPath();
      co_await engine::WaitUntil{[this] { return ReachedEndOfPathLocal(); }};

      // The staircase may have been sold while the agent walked to it.
      if (!StairsRecord(s)) co_return;
      if (isStraight) {
        const engine::Vec3 end = (isGoingUp ? s.get()->GetTopPoint() : s.get()->GetBottomPoint()) + offset;
        StartClimb(DoClimbAnimation(approach, end));
      } else {
        // The cast cannot fail here: StairsRecord has just made the same one, and no wait lies
        // between.
        auto* climbable = dynamic_cast<const IClimbableStairs*>(s.prop.get());
        StartClimb(DoSpiralClimbAnimation(climbable->GetSpiralWaypoints(isGoingUp)));
      }
      co_await engine::WaitWhile{[this] { return climbRoutine_.running(); }};
      if (climbLeftSearcherOff_) EndClimb();
      // Dropped only after the climb, so the next staircase's direction is judged from the height
      // the agent has now reached.
      stairs.erase(stairs.begin());
    }

    ai.Destination = pos;
    ai.SearchPath();
    co_await engine::WaitUntil{[this] { return ReachedEndOfPathLocal(); }};
    break;
  }
  GlobalDestination = nullptr;
  ReachedEndOfPath = true;
  globalDestinationVector.reset();
}

// ---- Climbing --------------------------------------------------------------------------------------

engine::Routine AiAgentBase::DoClimbAnimation(engine::Vec3 from, engine::Vec3 to) {
  ai.Enabled = false;
  LocalDestination = to;
  const engine::Quat r0 = transform().rotation();
  const engine::Vec3 p0 = transform().position();
  const engine::Quat r1 = YawTowards(p0, to, r0);
  // A full turn would take one second, so a half turn takes 0.5. The agent slides to the start of
  // the climb in the same time.
  const float turningTime = engine::Quaternion::Angle(r0, r1) / 360.0f;
  float v = 0.0f;
  while (v < 1.0f) {
    v += Step(time().deltaTime(), turningTime);
    const float t = std::min(v, 1.0f);
    transform().SetPositionAndRotation(engine::Vector3::Lerp(p0, from, t),
                                       engine::Quaternion::Lerp(r0, r1, t));
    co_await engine::NextFrame{};
  }

  // Raised only once the turn is done, because from here on RecalculatePath has to wait until the
  // agent stands on a floor again.
  isClimbingStairs = true;
  v = 0.0f;
  const float speed = StairClimbingSpeed();
  // A speed of 0 does not move.
  const float climbTime = speed > 0.0f ? 5.0f / speed : 0.0f;
  while (v < 1.0f) {
    if (speed > 0.0f) v += Step(time().deltaTime(), climbTime);
    transform().set_position(engine::Vector3::Lerp(from, to, v));
    co_await engine::NextFrame{};
  }
  isClimbingStairs = false;
  ai.Enabled = true;
}

engine::Routine AiAgentBase::DoSpiralClimbAnimation(std::vector<StairsWaypoint> points) {
  if (points.empty()) co_return;
  LocalDestination = points.back().position;
  ai.Enabled = false;

  const engine::Quat r0 = transform().rotation();
  const engine::Vec3 p0 = transform().position();
  // Looks toward the second waypoint where there is one, so the agent already faces along the
  // climb when it reaches the first.
  const engine::Vec3& facing = points.size() > 1 ? points[1].position : points[0].position;
  const engine::Quat r1 = YawTowards(p0, facing, r0);
  const float walkSpeed = AgentSpeed();
  const float walkTime =
      walkSpeed > 0.0f ? engine::Vector3::Distance(p0, points[0].position) / walkSpeed : 0.0f;
  // Turn and approach share the longer of their two times. A quarter turn needs 0.25 seconds and
  // 1.5 units at speed 3 need 0.5, so both take 0.5.
  const float turnTime = std::max(engine::Quaternion::Angle(r0, r1) / 360.0f, walkTime);
  float v = 0.0f;
  while (v < 1.0f) {
    v += Step(time().deltaTime(), turnTime);
    const float t = std::min(v, 1.0f);
    transform().SetPositionAndRotation(engine::Vector3::Lerp(p0, points[0].position, t),
                                       engine::Quaternion::Lerp(r0, r1, t));
    co_await engine::NextFrame{};
  }

  isClimbingStairs = true;
  const float speed = StairClimbingSpeed();
  // The time is split evenly over the waypoints whatever their spacing: with 5 points at speed 2
  // each segment gets 5 / 2 / 5 = 0.5 seconds.
  const float segmentTime = speed > 0.0f ? 5.0f / speed / static_cast<float>(points.size()) : 0.0f;
  v = 0.0f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    while (v < 1.0f) {
      if (speed > 0.0f) v += Step(time().deltaTime(), segmentTime);
      const float t = std::min(v, 1.0f);
      transform().SetPositionAndRotation(
          engine::Vector3::Lerp(points[i].position, points[i + 1].position, t),
          engine::Quaternion::Lerp(points[i].rotation, points[i + 1].rotation, t));
      co_await engine::NextFrame{};
    }
    v -= 1.0f;  // the excess carries over into the next segment
  }
  isClimbingStairs = false;
  ai.Enabled = true;
}

// ---- Per frame -------------------------------------------------------------------------------------

void AiAgentBase::UpdateImpl(bool shouldSetVisibility) {
  ai.Agent = this;
  const engine::Vec3 position = transform().position();
  ai.Tick(position);
  // The arrival distance grows with the step of one frame, so a fast agent or a long frame still
  // counts as arrived: speed 3 over 0.1 seconds gives 0.3, while over 0.02 seconds the minimum of
  // 0.2 holds.
  ai.EndReachedDistance = std::max(AgentSpeed() * time().deltaTime(), 0.2f);
  remainingPath_ = &ai.GetRemainingPath();

  if (shouldSetVisibility && root) {
    const bool visible = IsVisible();
    // The objects are touched only when visibility changes; root's active state stands for that of
    // the body and the shadows.
    if (root->activeSelf() != visible) {
      root->SetActive(visible);
      if (bodyRoot) bodyRoot->SetActive(visible);
      for (const engine::Handle<engine::Object>& s : shadow) {
        if (s) s->SetActive(visible);
      }
    }
  }

  if (ICharacterAnimator* a = animator.get()) {
    // At a time scale of 0.1 or less the animator is switched off altogether.
    const bool running = time().timeScale() > 0.1f;
    if (a->IsAnimatorEnabled() != running) a->SetAnimatorEnabled(running);
  }
}

double AiAgentBase::MoveAgentTowards(const engine::Vec3& point, double maxDistance) {
  const engine::Vec3 position = transform().position();
  const double distance = engine::Vector3::Distance(position, point);
  if (distance <= 0.0 || maxDistance <= 0.0) return 0.0;
  if (maxDistance >= distance) {
    // Lands exactly on the point instead of overshooting, and returns the shorter length so that
    // the caller can spend the rest on the next point.
    transform().set_position(point);
    return distance;
  }
  const engine::Vec3 direction = (point - position) / static_cast<float>(distance);
  transform().set_position(position + direction * static_cast<float>(maxDistance));
  return maxDistance;
}

void AiAgentBase::LateUpdateImpl() {
  // Once a first path has been found, a frame that returns early below leaves the factor at 0,
  // which marks the agent as standing.
  speedModifier = hasFoundFirstPathEver ? 0.0f : 1.0f;
  if (!ai.Enabled || ai.PathPending()) return;
  hasFoundFirstPathEver = true;
  // A reference to the searcher's own path: the points erased below are gone for
  // ReachedEndOfPathLocal too, which takes an empty path as arrival.
  std::vector<engine::Vec3>& path = *remainingPath_;
  if (path.empty()) return;

  const float deltaTime = time().deltaTime();
  const engine::Quat before = transform().rotation();
  const engine::Quat wanted = YawTowards(transform().position(), path.front(), before);
  transform().set_rotation(engine::Quaternion::RotateTowards(before, wanted, 180.0f * deltaTime));
  // Measured from the rotation before this frame's turn, so the agent slows down in bends: 90
  // degrees off gives half speed, and facing straight away gives 0, a turn on the spot.
  speedModifier = 1.0f - engine::Quaternion::Angle(before, wanted) / 180.0f;

  if (engine::Vector3::Distance(transform().position(), path.front()) < 0.01f) path.erase(path.begin());

  double distance = static_cast<double>(AgentSpeed()) * deltaTime * speedModifier;
  if (distance <= 0.0) return;
  // Spends the frame's distance across several points. With 0.3 to go and points 0.1 and then 0.5
  // further on, it moves 0.1, drops the first point, moves 0.2 toward the second and stops.
  while (!path.empty() && engine::Vector3::Distance(transform().position(), path.front()) > 0.01f) {
    const double moved = MoveAgentTowards(path.front(), distance);
    if (moved <= 0.0) break;
    distance -= moved;
    if (distance > 0.000001) {
      path.erase(path.begin());
      continue;
    }
    break;
  }
}

// ---- Queries ---------------------------------------------------------------------------------------

int AiAgentBase::CurrentLevel() const {
  // The half unit keeps an agent slightly below a floor on that floor: y = 3.6 gives level 1, y =
  // 3.4 still level 0.
  return static_cast<int>(std::floor((transform().position().y + 0.5f) * 0.25f));
}

bool AiAgentBase::IsVisible() const {
  if (TemporaryModel::I()->CurrentLevel < CurrentLevel()) return false;
  const IAgentScene* scene = scene_.get();
  return !scene || scene->IsPersonVisibleFromFloorTiles(transform().position());
}

bool AiAgentBase::ReachedEndOfPathLocal() {
  // Fetched again because the destination routine can ask before UpdateImpl has taken over the
  // searcher's current path.
  remainingPath_ = &ai.GetRemainingPath();
  if (ai.PathPending()) return false;
  const std::vector<engine::Vec3>& path = *remainingPath_;
  if (path.empty()) return true;
  return engine::Vector3::Distance(transform().position(), path.back()) < ai.EndReachedDistance;
}

bool AiAgentBase::IsRotationClockwise(const engine::Quat& endRotation) {
  const engine::Vec3 c = transform().position();
  const engine::Vec3 p1 = c + transform().forward();
  const engine::Quat rotation = transform().rotation();
  // The transform is turned briefly just to read its forward vector, then put back. Facing +z with
  // an end rotation facing +x, the expression below is 0 * -1 - 1 * 1 = -1, so the turn is
  // clockwise; no turn at all gives 0 and false.
  transform().set_rotation(endRotation);
  const engine::Vec3 p2 = c + transform().forward();
  transform().set_rotation(rotation);
  // (u, v) = (x, z).
  return (p1.x - c.x) * (p2.z - p1.z) - (p2.x - p1.x) * (p1.z - c.z) < 0.0f;
}

void AiAgentBase::RandomizeBodyType() {
  engine::Random& random = runtime().random();
  const int r = random.Range(0, 7);
  if (r == 0) {
    transform().set_localScale(engine::Vec3(1.2f, 1.4f, 1.2f));
  } else if (r == 1) {
    transform().set_localScale(engine::Vec3(1.5f, 1.3f, 1.5f));
  } else {
    const float s = random.Range(1.2f, 1.4f);
    transform().set_localScale(engine::Vec3(s, s, s));
  }
}

void AiAgentBase::SetAnimatorEnabled(bool enabled) {
  if (ICharacterAnimator* a = animator.get()) a->SetAnimatorEnabled(enabled);
}

bool AiAgentBase::IsVisibleFromCamera() {
  // The search runs again only when bodyRoot changes. A renderer added later to the same body is
  // therefore not picked up.
  if (rendererSource_ != bodyRoot) {
    rendererSource_ = bodyRoot;
    skinnedMeshRenderer = nullptr;
    if (engine::Object* body = bodyRoot.get()) {
      for (const auto& component : body->components()) {
        if (dynamic_cast<IBodyRenderer*>(component.get())) {
          skinnedMeshRenderer = component.get();
          break;
        }
      }
    }
  }
  const IBodyRenderer* renderer = skinnedMeshRenderer.get();
  return !renderer || renderer->IsDrawnByAnyCamera();
}

engine::Vec3 AiAgentBase::CalculateStairOffset(const TavernData::PropState& propState, bool isGoingUp) {
  engine::Vec3 direction;
  switch (propState.Rotation) {
    case 0:
      direction = engine::Vec3(-1.0f, 0.0f, 0.0f);
      break;
    case 90:
      direction = engine::Vec3(0.0f, 0.0f, 1.0f);
      break;
    case 180:
      direction = engine::Vec3(1.0f, 0.0f, 0.0f);
      break;
    default:
      direction = engine::Vec3(0.0f, 0.0f, -1.0f);
      break;
  }
  // At rotation 90, straight stairs give (0, 0, 0.5) going up, and spiral ones (0, 0, -0.25) going
  // down.
  const float sign = isGoingUp ? 1.0f : -1.0f;
  const float length = propState.PropType == TavernData::PropType::Stairs ? 0.5f : 0.25f;
  return direction * (sign * length);
}

engine::Vec3 AiAgentBase::FilterTheTargetPosition(const engine::PhysicsWorld& physics,
                                                  const engine::Vec3& pos) {
  return PathTargetFilter::FilterTheTargetPosition(physics, pos);
}
