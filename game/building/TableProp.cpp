/*
 * Starts a table with its capacity label switched off, if one is set.
 */
#include "game/building/TableProp.h"

void TableProp::Awake() {
  if (CapacityText) CapacityText->SetActive(false);
}
