/*
 * Walks an adventurer's figure to a chair, seats it, and later walks it out again. Create builds
 * the objects, Setup connects the scene and the table, and SetDestination starts the walk. Update
 * notices the arrival and starts SitDown; StandUp frees the chair and starts StandUpRoutine, which
 * ends at the spawn point by reporting the Id to onDestroyCallback. The flags hasSitDown and
 * hasLeft are set once and not cleared here, so an agent sits down and leaves at most once.
 */
#include "game/progression/AdventurerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/figure/Figure.h"
#include "game/characters/CustomerFigureAnimator.h"
#include "game/characters/agents/CharacterFigureLooks.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/progression/AdventurerTableController.h"

namespace {

// Lands exactly on the target instead of swinging around it. With a rate of 3 and a frame of 0.1 s
// the step is 0.3: from 0 towards 1 gives 0.3, while from 0.9 it returns 1.
float MoveValueTowards(float current, float target, float rate, float deltaTime) {
  const float step = rate * deltaTime;
  if (std::abs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

// Holds the figure meshes the adventurers share when the scene has no service looks.
class AdventurerLooksHolder : public engine::Component {
 public:
  engine::FigureKit kit = engine::FigureKit::Make();
};

// Prefers the scene's meshes. Otherwise the first call creates a holder and later calls find it,
// inactive or not, so adventurers share one kit instead of building one each.
const engine::FigureKit& Kit(engine::Runtime& runtime) {
  if (const ServiceLooks* looks = ServiceLooks::Find(runtime)) return looks->kit();
  if (auto* holder = runtime.FindObjectOfType<AdventurerLooksHolder>(true)) return holder->kit;
  return runtime.CreateObject("AdventurerLooks").AddComponent<AdventurerLooksHolder>().kit;
}

}  // namespace

AdventurerController& AdventurerController::Create(engine::Runtime& runtime, const Adventurer& adventurer,
                                                   const engine::Vec3& position) {
  const engine::FigureKit& kit = Kit(runtime);
  const engine::FigureLooks looks = CharacterFigureLooks::FromSeed(adventurer.Seed);
  engine::Object& o = runtime.CreateObject("Adventurer");
  o.transform().set_position(position);
  engine::Object& root = runtime.CreateObject("Root", &o);
  engine::Object& body = runtime.CreateObject("Body", &o);
  engine::Figure& figure = engine::Figure::Create(runtime, kit, looks, &body);
  auto& animator = o.AddComponent<CustomerFigureAnimator>();
  animator.SetFigure(&figure);
  auto& agent = o.AddComponent<AdventurerController>();
  agent.animator = &animator;
  agent.root = &root;
  agent.bodyRoot = &body;
  agent.adventurerData = adventurer;
  // A red disc over the head while sent away by force.
  engine::Object& face = runtime.CreateObject("AngryFace", &body);
  // Half a unit above the figure's own height, and under Body so that it moves along with the
  // figure.
  face.transform().set_localPosition(engine::Vec3(0.0f, looks.height + 0.5f, 0.0f));
  auto& disc = ServiceLooks::AddShape(face, ServiceLooks::Find(runtime), ServiceLooks::Sphere,
                                      engine::Color(0.85f, 0.2f, 0.15f), "Disc");
  disc.transform().set_localScale(engine::Vec3(0.22f, 0.22f, 0.06f));
  face.SetActive(false);
  agent.angryFace = &face;
  return agent;
}

void AdventurerController::Setup(IAdventurerScene* scene, const Adventurer& adventurer,
                                 AdventurerTableController* table, int index,
                                 std::function<void(int)> onDestroy) {
  tavernController = engine::ComponentRefOf(scene);
  adventurerData = adventurer;
  adventurerTable = table;
  chairIndex = index;
  onDestroyCallback = std::move(onDestroy);
  if (scene) SetAgentScene(scene->AgentScene());
}

void AdventurerController::SetDestination(engine::Object& target) {
  chair = &target;
  // The walk ends 0.7 to the chair's right, not on the seat. The spot is kept in animStartPos,
  // because standing up steps back to it.
  const engine::Vec3 offset = 0.7f * target.transform().right();
  animStartPos = target.transform().position() + offset;
  ai.Enabled = true;
  SetAiDestination(target, offset);
}

void AdventurerController::Update() {
  UpdateImpl(true);
  if (isSitting) return;
  const float target = isClimbingStairs ? 1.0f : AgentSpeed() * speedModifier;
  // The animation slows down ten times faster than it speeds up: from 1 to 0 takes about a
  // thirtieth of a second, from 0 to 1 about a third. The legs thus stop with the agent. Stairs
  // use the fast rate both ways.
  const float rate = (target < animationParam || isClimbingStairs) ? 30.0f : 3.0f;
  animationParam = MoveValueTowards(animationParam, target, rate, time().deltaTime());
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", animationParam);
  // The end of a path is also reached at the exit, so hasLeft keeps the agent from sitting down
  // there, and hasSitDown keeps later frames from starting the routine again.
  if (!hasSitDown && !hasLeft && ReachedEndOfPath && chair) {
    hasSitDown = true;
    sitRoutine_ = StartRoutine(SitDown());
  }
}

void AdventurerController::LateUpdate() {
  LateUpdateImpl();
  if (engine::Object* face = angryFace.get(); face && hasLeft) {
    // Checked each frame after leaving, since the agent can pass in and out of sight on its way;
    // SetActive runs only on a change.
    const bool shown = angryShown_ && IsVisible();
    if (face->activeSelf() != shown) face->SetActive(shown);
  }
}

engine::Routine AdventurerController::SitDown() {
  engine::Object* seat = chair.get();
  if (!seat) co_return;
  const engine::Quat endRotation = seat->transform().rotation();
  engine::Vec3 endPosition = seat->transform().position() + 0.4f * seat->transform().forward();
  endPosition.y = seat->transform().position().y;
  engine::Vec3 startPosition = transform().position();
  engine::Quat startRotation = transform().rotation();
  // Path movement has to be off while the routine moves the transform itself, or both would set
  // the position.
  ai.Enabled = false;
  // A turn of more than 90 degrees is made on the spot first, over 1.6 seconds. A smaller one is
  // blended into the sitting movement below.
  if (engine::Quaternion::Angle(startRotation, endRotation) > 90.0f) {
    if (ICharacterAnimator* a = animator.get())
      a->SetTrigger(IsRotationClockwise(endRotation) ? "Turn180Right" : "Turn180Left");
    for (float t = 0.0f; t < 1.0f;) {
      t = std::min(1.0f, t + time().deltaTime() / 1.6f);
      transform().set_rotation(engine::Quaternion::Lerp(startRotation, endRotation, t));
      if (t >= 1.0f) break;
      co_await engine::NextFrame{};
    }
    // The second blend must start from the new facing, or the figure would snap back to where it
    // looked before the turn.
    startRotation = transform().rotation();
  }
  const engine::Vec3 here = transform().position();
  // Compares points one unit to the right and left of the agent and picks the animation for the
  // side nearer to the seat.
  const bool rightIsCloser = engine::Vector3::Distance(here + transform().right(), endPosition) <
                             engine::Vector3::Distance(here - transform().right(), endPosition);
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger(rightIsCloser ? "SitDownRight" : "SitDownLeft");
  startPosition = transform().position();
  for (float t = 0.0f; t < 1.0f;) {
    t = std::min(1.0f, t + time().deltaTime() / 1.5f);
    transform().set_position(
        engine::Vector3::LerpUnclamped(startPosition, endPosition, engine::Easing::OutQuad(t)));
    transform().set_rotation(engine::Quaternion::Lerp(startRotation, endRotation, t));
    if (t >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  transform().set_position(endPosition);
  // Set only once the figure is fully seated. If StandUp stops this routine earlier, the flag is
  // still false and StandUpRoutine goes straight to walking.
  isSitting = true;
}

bool AdventurerController::CanReachEntrance() const {
  const IAdventurerScene* scene = tavernController.get();
  const engine::Object* spawn = scene ? scene->SpawnPoint() : nullptr;
  return spawn && PathUtilityProxy::IsPathPossible(transform().position(), spawn->transform().position());
}

// The first call wins; later ones return at once, so the chair is freed a single time. It is freed
// before the figure has got up. The sitting routine must be stopped, as it would go on moving the
// transform against the new one.
void AdventurerController::StandUp(bool isForced) {
  if (hasLeft) return;
  hasLeft = true;
  if (AdventurerTableController* table = adventurerTable.get()) table->FreeChair(chairIndex);
  if (sitRoutine_.running()) StopRoutine(sitRoutine_);
  if (standRoutine_.running()) StopRoutine(standRoutine_);
  angryShown_ = isForced;
  if (engine::Object* face = angryFace.get()) face->SetActive(isForced && IsVisible());
  standRoutine_ = StartRoutine(StandUpRoutine(isForced));
}

engine::Routine AdventurerController::StandUpRoutine(bool isForced) {
  // Only a seated agent that leaves of its own accord gets up with the animation; one sent away or
  // not yet seated starts walking at once.
  if (isSitting && !isForced) {
    co_await engine::WaitFrames{3};
    // Stays seated while no path leads to the spawn point and looks again every 0.2 seconds.
    while (!CanReachEntrance())
      co_await engine::WaitForSeconds{0.2f};
    if (ICharacterAnimator* a = animator.get()) {
      a->SetTrigger("StandUp");
      a->SetBool("SitToStandRight", runtime().random().value() < 0.5f);
    }
    co_await engine::WaitForSeconds{2.3f};
    if (ICharacterAnimator* a = animator.get()) a->SetTrigger("StandUpSideStep");
    const engine::Vec3 start = transform().position();
    // The way may have closed during the 2.3 seconds of getting up, so it is tested again. If it
    // has, the figure moves one unit back from its facing instead of to the spot beside the chair.
    const engine::Vec3 end = CanReachEntrance() ? animStartPos : start - transform().forward();
    for (float t = 0.0f; t < 1.0f;) {
      t = std::min(1.0f, t + time().deltaTime() / 1.5f);
      transform().set_position(engine::Vector3::LerpUnclamped(start, end, engine::Easing::OutQuad(t)));
      if (t >= 1.0f) break;
      co_await engine::NextFrame{};
    }
  }
  // Update skips the walking animation while this is true, so it must be cleared before the walk
  // begins.
  isSitting = false;
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Reset");
  ai.Enabled = true;
  const IAdventurerScene* scene = tavernController.get();
  engine::Object* spawn = scene ? scene->SpawnPoint() : nullptr;
  // Without a spawn point there is nowhere to walk to, and the routine ends without calling
  // onDestroyCallback.
  if (!spawn) co_return;
  SetAiDestination(*spawn);
  // ReachedEndOfPath may still be true from the walk to the chair. One frame lets it be updated
  // for the new target; without it the wait below could end at once.
  co_await engine::WaitFrames{1};
  co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  // Last step on purpose: the receiver may remove this agent, so nothing may touch its members
  // afterwards.
  if (onDestroyCallback) onDestroyCallback(Id());
}
