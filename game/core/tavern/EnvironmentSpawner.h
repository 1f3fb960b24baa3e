#pragma once

// Stand-in: the surroundings of each tavern type (what the hub calls only); replaced by the scenery.
// The surroundings of the tavern type, with the customers' road, the name board and the removable
// objects. Only what the scene's controller calls is here.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernData.h"

namespace engine {
class ModelLibrary;
}
class CustomerWalkPath;
class RemovablePropsContainer;

class EnvironmentSpawner : public engine::Component {
 public:
  using PropWorldPos = std::function<engine::Vec3(const PropState&)>;

  // Keeps the function and, unless the scene gave the surroundings their own, makes the removable
  // objects the save lists (RemovablePropsContainer::CreateForSavedObjects, drawn as trees).
  virtual void Setup(AllSavableModels::TavernType tavernType, PropWorldPos getPropWorldPos);

  CustomerWalkPath* CustomerPath = nullptr;
  // The tavern's name board, which the name-board mode looks at.
  engine::Handle<engine::Object> TavernNameBoard;
  // The removable objects of the surroundings.
  engine::Handle<RemovablePropsContainer> RemovableProps;
  // Draws the surroundings' objects; none leaves them without looks.
  engine::ModelLibrary* modelLibrary = nullptr;

 protected:
  PropWorldPos getPropWorldPos_;
};
