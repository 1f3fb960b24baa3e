#pragma once

// What the surroundings of a tavern type carry for the rest of the scene: the places the thief and the
// guard come from, stop at and run to, the tavern's name board and the removable objects.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class RemovablePropsContainer;
class TavernNameBoardController;

class EnvironmentReferences : public engine::Component {
 public:
  engine::Handle<engine::Object> ThiefSpawnPoint;
  engine::Handle<engine::Object> GuardSpawnPoint;
  engine::Handle<engine::Object> ThiefScarePosition;
  engine::Handle<engine::Object> GuardRunTargetPosition;
  engine::Handle<engine::Object> ThiefRunTargetPosition;
  engine::Handle<TavernNameBoardController> TavernNameBoard;
  engine::Handle<::RemovablePropsContainer> RemovablePropsContainer;
};
