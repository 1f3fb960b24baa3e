#pragma once

// The removable objects of a tavern type's surroundings, kept in step with the saved list: an object
// whose record is gone is destroyed (at start and whenever one is removed); none is ever brought back.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

namespace engine {
class ModelLibrary;
struct ModelDefinition;
}  // namespace engine
class RemovablePropController;

class RemovablePropsContainer : public engine::Component {
 public:
  // Set in the scene.
  std::vector<engine::Handle<RemovablePropController>> props;

  // The controllers still present.
  const std::vector<engine::Handle<RemovablePropController>>& Props() const { return propsList; }

  // For surroundings that bring no removable objects of their own: a container under `parent` with one
  // object per saved record, drawn from `model` of `library` (none: no looks), standing at
  // getWorldPos(record) turned by its rotation, with the record's box collider, on the props' layer
  // and tagged as a removable object, so the pointer picking can click it away.
  static RemovablePropsContainer& CreateForSavedObjects(
      engine::Object& parent, engine::ModelLibrary* library, const engine::ModelDefinition* model,
      const std::function<engine::Vec3(const PropState&)>& getWorldPos);

  void RefreshObjects();
  // A box collider on every object with a saved record: centre getWorldPos(record) + (0, 0.5, 0), size
  // (WorldWidth, 1, WorldHeight). The beach surroundings call it at their set-up.
  void CreateBoxColliders(const std::function<engine::Vec3(const PropState&)>& getWorldPos);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Handle<RemovablePropController>> propsList;
  engine::Subscription removedSubscription_;
};
