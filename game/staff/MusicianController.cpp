/*
 * Moves one musician through its day: Setup binds it to scene and podium, SetDestinationToPodium
 * starts the walk, and Update launches StandOnPodium once the path ends. That routine switches
 * pathfinding off, moves the transform by hand and then calls StartPlayingMusic. StandUp ends the
 * stay through LeavePodium, which turns pathfinding on again and finally reports the id to the
 * callback. Two flags decide who steers: while isStandingOnPodium is set, Update leaves the walk
 * animation alone, and once hasLeft is set, neither a new stand nor a re-route can begin.
 */
#include "game/staff/MusicianController.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/core/StructureModel.h"
#include "game/staff/MusiciansPodiumController.h"
#include "game/staff/StaffBase.h"

namespace {

// Lands exactly on the target when it is within one step, so the value never swings past it. With
// rate 3 and frames of 0.1 s, 0 goes to 0.3, 0.6, 0.9 and then 1.
float MoveValueTowards(float current, float target, float rate, float deltaTime) {
  const float step = rate * deltaTime;
  if (std::abs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

void SetActive(const engine::Handle<engine::Object>& o, bool active) {
  if (engine::Object* p = o.get()) p->SetActive(active);
}

}  // namespace

int MusicianController::PodiumId() const {
  const MusiciansPodiumController* podium = musicianPodium.get();
  return podium ? podium->Id : -1;
}

engine::Object* MusicianController::SpawnPoint() const {
  return TavernSpawnPoint(tavernController.get());
}

// Must run before SetDestinationToPodium, which takes the podium and the musician type from here.
void MusicianController::Setup(IStaffScene* scene, const MusicianInfo& info,
                               MusiciansPodiumController* podium, std::function<void(int)> onDestroy) {
  tavernController = engine::ComponentRefOf(scene);
  musicianInfo = info;
  musicianPodium = podium;
  onDestroyCallback = std::move(onDestroy);
  if (scene) SetAgentScene(scene->AgentScene());
}

// Serves the first walk as well as a restart after the podium moved, so it undoes what
// StandOnPodium and StartPlayingMusic did: pathfinding comes back on and the instruments vanish.
// GetTargetPosition throws for a type without a place.
void MusicianController::SetDestinationToPodium() {
  ai.Enabled = true;
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Reset");
  DisableAllProps();
  MusiciansPodiumController* podium = musicianPodium.get();
  if (!podium) return;
  SetAiDestination(podium->GetTargetPosition(musicianInfo.Type));
}

void MusicianController::DisableAllProps() {
  for (const auto* o : {&lute0, &lute1, &recorder, &violin, &violinStick, &drum, &drumSeat})
    SetActive(*o, false);
  playing_.clear();
}

void MusicianController::Update() {
  UpdateImpl(true);
  const bool visible = IsVisible();
  if (drum && drum->activeSelf() && !visible) SetActive(drum, false);
  // Past this point a standing musician would have its idle pose overwritten and, with the path
  // still ended, would start StandOnPodium again every frame.
  if (isStandingOnPodium) return;
  const float target = isClimbingStairs ? 1.0f : AgentSpeed() * speedModifier;
  // Slowing down and stairs blend quickly, speeding up gently: from 1 to 0 takes about 1/30 s,
  // from 0 to 1 about 1/3 s.
  const float rate = (target < animationParam || isClimbingStairs) ? 30.0f : 3.0f;
  animationParam = MoveValueTowards(animationParam, target, rate, time().deltaTime());
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", animationParam);
  if (ReachedEndOfPath && !hasLeft && musicianPodium) standRoutine_ = StartRoutine(StandOnPodium());
}

void MusicianController::LateUpdate() {
  LateUpdateImpl();
  if (engine::Object* face = angryFace.get(); face && face->activeSelf() && !IsVisible())
    face->SetActive(false);
}

// Covers the last stretch without pathfinding: a straight glide onto the place, then a turn to its
// rotation. The place is held by a handle and checked after each wait, because the podium can be
// destroyed in between. The routine then just ends with isStandingOnPodium still set, and
// RecalculateRoute sends the musician away.
engine::Routine MusicianController::StandOnPodium() {
  MusiciansPodiumController* podium = musicianPodium.get();
  if (!podium) co_return;
  isStandingOnPodium = true;
  // RecalculateRoute compares the podium with this position to tell whether it was moved.
  savedPodiumPosition = podium->transform().position();
  ai.Enabled = false;
  const engine::Vec3 start = transform().position();
  engine::Handle<engine::Object> place(&podium->GetTargetPosition(musicianInfo.Type));
  const float speed = AgentSpeed();
  // Fixes the glide time once: 3 units at speed 1.5 take 2 s, so a frame of 0.1 s adds 0.05 to v.
  // With no speed or no distance the duration is 0 and the first pass jumps straight to the end.
  const float duration =
      speed > 0.0f ? engine::Vector3::Distance(place->transform().position(), start) / speed : 0.0f;
  float v = 0.0f;
  while (v < 1.0f) {
    if (!place) co_return;
    v = duration > 0.0f ? v + time().deltaTime() / duration : 1.0f;
    transform().set_position(engine::Vector3::Lerp(start, place->transform().position(), v));
    if (v >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", 0.0f);
  animationParam = 0.0f;
  if (!place) co_return;
  const engine::Quat from = transform().rotation();
  const engine::Quat to = place->transform().rotation();
  // Turns beyond 90 degrees play a turn animation and take 1.6 s; smaller ones take 0.5 s without
  // it.
  const bool isLongTurn = engine::Quaternion::Angle(from, to) > 90.0f;
  if (isLongTurn) {
    if (ICharacterAnimator* a = animator.get())
      a->SetTrigger(IsRotationClockwise(to) ? "Turn180Right" : "Turn180Left");
  }
  v = 0.0f;
  while (v < 1.0f) {
    if (!place) co_return;
    v += isLongTurn ? time().deltaTime() / 1.6f : 2.0f * time().deltaTime();
    transform().set_rotation(
        engine::Quaternion::Slerp(from, place->transform().rotation(), std::min(v, 1.0f)));
    if (v >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  StartPlayingMusic();
}

void MusicianController::StartPlayingMusic() {
  ICharacterAnimator* a = animator.get();
  if (a) a->SetTrigger("Reset");
  engine::Random& random = runtime().random();
  switch (musicianInfo.Type) {
    case MusicianType::Lute: {
      // One draw picks both the animation variant and the lute shown, so the two stay matched.
      const float value = random.value() < 0.5f ? 0.0f : 1.0f;
      if (a) {
        a->SetTrigger("Guitar");
        a->SetFloat("GuitarValue", value);
      }
      SetActive(value == 0.0f ? lute0 : lute1, true);
      playing_ = "Guitar";
      break;
    }
    case MusicianType::Recorder: {
      const float value = random.value() < 0.5f ? 0.0f : 1.0f;
      if (a) {
        a->SetTrigger("Pipe");
        a->SetFloat("PipeValue", value);
      }
      SetActive(recorder, true);
      playing_ = "Pipe";
      break;
    }
    case MusicianType::Drum:
      if (a) a->SetTrigger("Drums");
      SetActive(drum, true);
      SetActive(drumSeat, true);
      playing_ = "Drums";
      break;
    case MusicianType::Violin:
      if (a) a->SetTrigger("Violin");
      SetActive(violin, true);
      SetActive(violinStick, true);
      playing_ = "Violin";
      break;
    default:
      break;
  }
}

void MusicianController::StopOwnRoutines() {
  if (standRoutine_.running()) StopRoutine(standRoutine_);
  if (leaveRoutine_.running()) StopRoutine(leaveRoutine_);
}

// Repeated calls do nothing, which lets the spawner call it on every tick after the day's end. The
// routines stop before anything else, or a stand still in progress could go on moving the musician
// and start the music after it was told to leave.
void MusicianController::StandUp(bool isForced) {
  if (hasLeft) return;
  hasLeft = true;
  StopOwnRoutines();
  DisableAllProps();
  leaveRoutine_ = StartRoutine(LeavePodium(isForced));
  SetActive(angryFace, isForced);
}

engine::Routine MusicianController::LeavePodium(bool isForced) {
  engine::Object* spawn = SpawnPoint();
  if (isStandingOnPodium && !isForced && spawn) {
    // An unforced leaver stays on the podium until a path to the entrance exists, asking every 0.2
    // s. It still counts as standing meanwhile, so Update does not interfere. Forced leavers and
    // those not yet on the podium skip the wait.
    while (!PathUtilityProxy::IsPathPossible(transform().position(), spawn->transform().position())) {
      co_await engine::WaitForSeconds{0.2f};
      spawn = SpawnPoint();
      if (!spawn) break;
    }
  }
  isStandingOnPodium = false;
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Reset");
  ai.Enabled = true;
  spawn = SpawnPoint();
  if (spawn) SetAiDestination(*spawn);
  co_await WaitForDestroy();
}

engine::Routine MusicianController::WaitForDestroy() {
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  // Has to stay the last step, since the spawner's callback may destroy this musician.
  if (onDestroyCallback) onDestroyCallback(Id());
}

// Adapts to a changed building. A vanished podium makes the musician leave angrily, one still
// walking plans its way anew, and one standing walks again only if the podium moved; otherwise it
// keeps playing.
void MusicianController::RecalculateRoute() {
  if (hasLeft) return;
  MusiciansPodiumController* podium = musicianPodium.get();
  const auto dropToFloor = [this] {
    engine::Vec3 p = transform().position();
    // Floors are 4 units apart, so level 2 gives y = 8. This takes the musician off the stage's
    // height before pathfinding resumes.
    p.y = 4.0f * static_cast<float>(StructureModel::CalculateLevel(p.y));
    transform().set_position(p);
  };
  if (!podium) {
    dropToFloor();
    StandUp(true);
    return;
  }
  if (!isStandingOnPodium) {
    SetDestinationToPodium();
    return;
  }
  if (!StructureModel::AreClose(podium->transform().position(), savedPodiumPosition, 0.01f)) {
    isStandingOnPodium = false;
    dropToFloor();
    // A glide or turn still running would fight the new walk over the transform.
    StopOwnRoutines();
    SetDestinationToPodium();
  }
}
