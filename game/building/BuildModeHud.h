#pragma once

// The build editor's part of the HUD: the structure shop shown while the tavern is in build mode, the
// build-mode icons spawned, refreshed, positioned and removed around the furnishing mode, and the
// drag area over the play area, so that presses on it reach the wall editor and prop movement.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/building/ITavernScene.h"

namespace engine {
class Object;
class UiContext;
}  // namespace engine

class BuildModeIconsController;
class StructureShopController;
class WallEditorController;

class BuildModeHud : public engine::Component {
 public:
  engine::Handle<StructureShopController> structureShop;
  engine::Handle<BuildModeIconsController> buildModeIcons;
  ITavernScene* tavern = nullptr;

  // The shop, the icons and the drag area on the canvas (one drag area only: a second one would count
  // as interface under the pointer).
  static BuildModeHud& Create(engine::UiContext& ui, engine::Object& canvas, WallEditorController& editor,
                              ITavernScene& tavern);

 protected:
  // Follows the scene's mode after the frame's updates.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  ITavernScene::EditMode shownMode_ = ITavernScene::EditMode::Other;
  bool shopInitialised_ = false;
  std::vector<engine::Subscription> subscriptions_;
};
