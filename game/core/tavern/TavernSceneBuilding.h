#pragma once

// The tavern scene's camera, pointer picking and furnishing interface: the camera pivot with the main
// camera, the ground under the pointer, the drag area, the prop shop and the action buttons beside a
// selected prop.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Runtime;
}
struct SceneInterface;
class PropShopController;
class TavernCameraController;
class TavernController;

// The ground the pointer rests on: a thin box on the layer "Ground" at the viewed floor's height.
class GroundUnderPointer : public engine::Component {
 protected:
  void Start() override { Follow(); }
  void Update() override { Follow(); }

 private:
  void Follow();
};

// The pivot (camera limits of the tavern type) with the main camera as its child.
TavernCameraController& CreateTavernCamera(engine::Runtime& runtime);
// Wires the camera, picking and furnishing interface into the scene's controller.
void BuildTavernBuildingUi(engine::Runtime& runtime, const SceneInterface& ui, TavernController& tavern,
                           TavernCameraController& camera);
