#pragma once

// A table. Its capacity label shows the places taken and the places in all in build mode.

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"

class TableProp : public PropController {
 public:
  // The label's object; set with the template, hidden at creation.
  engine::Handle<engine::Object> CapacityText;

 protected:
  void Awake() override;
};
