#pragma once

// The surroundings of the tavern type, with the customers' road and the name board. Only what the
// scene's controller calls is here; filled in by the environment feature later.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernData.h"

class CustomerWalkPath;

class EnvironmentSpawner : public engine::Component {
 public:
  using PropWorldPos = std::function<engine::Vec3(const PropState&)>;

  virtual void Setup(AllSavableModels::TavernType tavernType, PropWorldPos getPropWorldPos) {
    static_cast<void>(tavernType);
    getPropWorldPos_ = std::move(getPropWorldPos);
  }

  CustomerWalkPath* CustomerPath = nullptr;
  // The tavern's name board, which the name-board mode looks at.
  engine::Handle<engine::Object> TavernNameBoard;

 protected:
  PropWorldPos getPropWorldPos_;
};
