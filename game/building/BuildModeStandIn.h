#pragma once

// Until the HUD has its build and back buttons, this plays their part for the wall editor: a button
// that enters build mode through the hub and leaves it again, showing the structure shop meanwhile.
// The play area under the interface is a drag area, so presses on it reach the editor. It also spawns,
// refreshes, positions and removes the build-mode icons as the HUD does around the furnishing mode.

#include <vector>
#include "engine/core/Component.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
class UiContext;
}  // namespace engine

class BuildModeIconsController;
class StructureShopController;
class TavernController;
class WallEditorController;

class BuildModeStandIn : public engine::Component {
 public:
  engine::Handle<WallEditorController> wallEditor;
  engine::Handle<StructureShopController> structureShop;
  engine::Handle<BuildModeIconsController> buildModeIcons;
  TavernController* tavern = nullptr;

  bool IsInBuildMode() const { return isInBuildMode_; }
  void EnterBuildMode();
  void LeaveBuildMode();
  void Toggle();

  // The button, the shop and the drag area on the canvas.
  static BuildModeStandIn& Create(engine::UiContext& ui, engine::Object& canvas, WallEditorController& editor,
                                  TavernController& tavern);

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  int shownMode_ = 0;
  std::vector<engine::Subscription> subscriptions_;
  bool isInBuildMode_ = false;
  bool shopInitialised_ = false;
};
