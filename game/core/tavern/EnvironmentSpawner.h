#pragma once

// The surroundings and the customers' road of the tavern type, made when the tavern scene starts.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernData.h"

class CustomerWalkPath;
class EnvironmentReferences;
class RemovablePropsContainer;

class EnvironmentSpawner : public engine::Component {
 public:
  using PropWorldPos = std::function<engine::Vec3(const PropState&)>;
  // Each makes its part under the given parent; the surroundings get the saved props' world positions
  // for their removable objects.
  using EnvironmentTemplate =
      std::function<EnvironmentReferences&(engine::Object& parent, const PropWorldPos&)>;
  using WalkPathTemplate = std::function<CustomerWalkPath&(engine::Object& parent)>;

  // Set in the scene; a type whose templates are missing (Town has none) gets no surroundings.
  EnvironmentTemplate environmentBase, environmentWinter, environmentBeach;
  WalkPathTemplate walkPathBase, walkPathWinter, walkPathBeach;
  engine::Handle<engine::Object> customerPool;

  // Makes the surroundings and the road of the type, once.
  virtual void Setup(AllSavableModels::TavernType tavernType, PropWorldPos getPropWorldPos);

  EnvironmentReferences* CurrentEnvironment() const { return currentEnvironment_.get(); }
  CustomerWalkPath* CustomerPath = nullptr;
  // The current surroundings' name board and removable objects, which the modes and the picking use.
  engine::Handle<engine::Object> TavernNameBoard;
  engine::Handle<RemovablePropsContainer> RemovableProps;

 private:
  engine::Handle<EnvironmentReferences> currentEnvironment_;
};
