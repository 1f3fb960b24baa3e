/*
 * Hides the warmed area on waking, then has it follow the prop's height each update.
 */
#include "game/building/HeatingProp.h"

void HeatingProp::Awake() {
  if (glowRange) glowRange->object().SetActive(false);
}

void HeatingProp::Update() {
  if (glowRange) glowRange->FollowHeightOf(transform());
}
