#pragma once

// The tavern scene's HUD. Only what the scene's controller calls is here; the HUD itself is filled in
// by its own feature later.

#include "engine/core/Component.h"

class UiController : public engine::Component {
 public:
  virtual void Init() {}
  virtual void LateTick() {}
  virtual void OnBackButtonClick() {}
};
