/*
 * Builds a guard on the scene and plays one of two scripted routines in step with a thief. Create
 * assembles the object, figure, animator and weapon but starts nothing; Init must follow, since it
 * stores the thief and run target the routines read and then starts one of them. Each routine
 * waits for a flag of the thief before its first trigger, so the thief sets the pace. GetScared
 * lets the weapon fall alongside the run and ends by destroying the guard, while Scare leaves it
 * standing.
 */
#include "game/progression/GuardController.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/figure/Figure.h"
#include "game/characters/agents/CharacterFigureLooks.h"
#include "game/progression/NightFigureAnimator.h"
#include "game/progression/ThiefController.h"

namespace {

// Turns about the vertical only, so a higher or lower point does not tilt the guard. A point
// straight above, below or at the guard gives no direction to normalize, so the rotation is kept;
// GetScared relies on this when it has no run target.
void FaceTowards(engine::Transform& t, const engine::Vec3& point) {
  engine::Vec3 d = point - t.position();
  d.y = 0.0f;
  if (glm::length(d) < 1e-4f) return;
  t.set_rotation(engine::Quaternion::LookRotation(glm::normalize(d)));
}

}  // namespace

GuardController& GuardController::Create(engine::Runtime& runtime, const TavernData::GuardInfo& info,
                                         const engine::Vec3& position, const engine::Quat& rotation) {
  engine::Object& o = runtime.CreateObject("Guard");
  o.transform().set_position(position);
  o.transform().set_rotation(rotation);
  engine::Object& bodyObject = runtime.CreateObject("Body", &o);
  engine::Figure& figure = engine::Figure::Create(runtime, nightlooks::Kit(runtime),
                                                  CharacterFigureLooks::ForGuard(info), &bodyObject);
  auto& animator = o.AddComponent<NightFigureAnimator>();
  animator.figure = &figure;
  auto& guard = o.AddComponent<GuardController>();
  guard.animator = &animator;
  guard.body = &figure.object();
  guard.guardInfo = info;
  engine::Object& weapon = figure.Attach(CharacterFigureLooks::GuardWeaponItem(info.Weapon),
                                         CharacterFigureLooks::GuardWeaponColor(info.Weapon));
  guard.weapons.emplace_back(&weapon);
  return guard;
}

void GuardController::Init(const TavernData::GuardInfo& info, ThiefController* firstThief,
                           bool shouldGetScared, engine::Object* runTarget) {
  guardInfo = info;
  thief = firstThief;
  runTargetPosition = runTarget;
  behaviour_ = StartRoutine(shouldGetScared ? GetScared() : Scare());
}

engine::Routine GuardController::GetScared() {
  // A thief destroyed before its stab leaves the guard standing until the night ends.
  co_await engine::WaitUntil{[this] {
    const ThiefController* t = thief.get();
    return t && t->ShouldScare;
  }};
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("GetScared");
  if (!weapons.empty() && weapons.front()) fall_ = StartRoutine(DropWeapon(weapons.front()));
  co_await engine::WaitForSeconds{1.5f};
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("Run");
  // The target is read once, so the guard does not follow it if it moves. Without one the guard's
  // own position is used: the distance is 0, the loop is skipped and the guard goes at once.
  const engine::Object* run = runTargetPosition.get();
  const engine::Vec3 target = run ? run->transform().position() : transform().position();
  FaceTowards(transform(), target);
  // Arrival is within 1 unit: from 13 units away, 12 are run at 6 a second, about 2 seconds.
  while (engine::Vector3::Distance(transform().position(), target) > 1.0f) {
    transform().set_position(
        engine::Vector3::MoveTowards(transform().position(), target, RunSpeed * time().deltaTime()));
    co_await engine::NextFrame{};
  }
  Destroy();
}

engine::Routine GuardController::Scare() {
  co_await engine::WaitUntil{[this] {
    const ThiefController* t = thief.get();
    return t && t->ReadyToBeScared;
  }};
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("SwordAttack");
  co_await engine::WaitForSeconds{1.5f};
}

engine::Routine GuardController::DropWeapon(engine::Handle<engine::Object> weapon) {
  engine::Object* w = weapon.get();
  if (!w) co_return;
  // Detached first, or the weapon would be carried along as the guard runs.
  w->transform().SetParent(nullptr, true);
  droppedWeapon = weapon;
  const float floorY = transform().position().y + 0.03f;
  float speed = 0.0f;
  while (engine::Object* falling = weapon.get()) {
    engine::Vec3 p = falling->transform().position();
    if (p.y <= floorY) break;
    speed += 9.81f * time().deltaTime();
    // The clamp lands the weapon exactly on floorY, which ends the loop on the next pass.
    p.y = std::max(floorY, p.y - speed * time().deltaTime());
    falling->transform().set_position(p);
    // It comes to rest lying flat.
    falling->transform().set_rotation(engine::Quaternion::RotateTowards(
        falling->transform().rotation(),
        engine::Quaternion::Euler(0.0f, falling->transform().eulerAngles().y, 90.0f),
        360.0f * time().deltaTime()));
    co_await engine::NextFrame{};
  }
}

void GuardController::Destroy() {
  // A dropped weapon is no longer a child of the guard, so it has to be destroyed by itself.
  for (const engine::Handle<engine::Object>& weapon : weapons)
    if (engine::Object* w = weapon.get()) runtime().Destroy(*w);
  weapons.clear();
  runtime().Destroy(object());
}
