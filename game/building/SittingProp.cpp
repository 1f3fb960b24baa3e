/*
 * Sizes the free list from the template's places, which must therefore be set before Init.
 */
#include "game/building/SittingProp.h"

void SittingProp::Init() {
  isSeatFree.assign(individualSeats.size(), true);
}
