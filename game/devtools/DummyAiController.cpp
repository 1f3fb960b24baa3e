/*
 * Each update runs the base agent's step, then feeds the walk animation from its speed and checks
 * for a new destination.
 */
#include "game/devtools/DummyAiController.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

void DummyAiController::Update() {
  UpdateImpl(true);
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", AgentSpeed() * speedModifier);
  if (runtime().input().GetMouseButtonDown(2)) {
    if (engine::Object* target = targetObj.get()) SetAiDestination(*target);
  }
}

void DummyAiController::LateUpdate() {
  LateUpdateImpl();
}
