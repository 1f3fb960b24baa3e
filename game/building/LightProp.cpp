/*
 * Switches the lit area off on waking; each update hands it the prop's transform to follow.
 */
#include "game/building/LightProp.h"

void LightProp::Awake() {
  if (glowRange) glowRange->object().SetActive(false);
}

void LightProp::Update() {
  if (glowRange) glowRange->FollowHeightOf(transform());
}
