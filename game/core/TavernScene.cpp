#include "game/core/TavernScene.h"

#include "engine/core/Runtime.h"
#include "game/core/SceneInterface.h"
#include "game/core/TransitionController.h"

void BuildTavernScene(engine::Runtime& runtime) {
  CreateBackdropCamera(runtime, 0.32f, 0.45f, 0.30f);
  SceneInterface ui = SceneInterface::Create(runtime);
  // The scene starts covered and uncovers with the loading text.
  ui.transition->DoTransition({}, false, true);
}
