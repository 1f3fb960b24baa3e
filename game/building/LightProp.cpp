#include "game/building/LightProp.h"

#include "engine/core/Runtime.h"

void LightProp::Awake() {
  // A light spawned from a model without its area gets the template's default one.
  if (!glowRange) glowRange = &runtime().CreateObject("GlowRange", &object()).AddComponent<FieldOfView>();
  if (glowRange) glowRange->object().SetActive(false);
}

void LightProp::Update() {
  if (glowRange) glowRange->FollowHeightOf(transform());
}
