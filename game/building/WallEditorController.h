#pragma once

// Walls, pillars and floor tiles in build mode. Only the calls of the scene's controller are here;
// the editor is filled in by its own feature later.

#include <functional>

#include "engine/core/Component.h"
#include "game/core/TavernData.h"

class MasterGridController;
class PathfindingMaster;

class WallEditorController : public engine::Component {
 public:
  // The tool selected in the structure shop.
  enum class Mode {
    None = 0,
    WallsAdd = 1,
    FloorAdd = 2,
    WallsDelete = 3,
    FloorsDelete = 4,
    Doors = 5,
    Windows = 6,
    DeleteDoorsWindows = 7,
    WallPaint = 8
  };

  // Set by the scene's controller while the tavern is in build mode.
  bool IsInBuildMode = false;

  virtual void Init(std::function<void()> onTavernLayoutChanged, MasterGridController* masterGridController) {
    onTavernLayoutChanged_ = std::move(onTavernLayoutChanged);
    masterGridController_ = masterGridController;
  }
  virtual void SelectMode(Mode mode, TavernData::StructureType structureType) {
    static_cast<void>(mode);
    static_cast<void>(structureType);
  }
  virtual void ShowAllTiles() {}
  virtual void HideAllTiles() {}
  virtual void ResetLastHoverTarget() {}
  virtual void OnLevelChanged(int previousLevel, bool shouldHideTiles) {
    static_cast<void>(previousLevel);
    static_cast<void>(shouldHideTiles);
  }
  virtual void ActivateProperLevels(int level) { static_cast<void>(level); }
  virtual void HandleFloatingColliders(PathfindingMaster* pathfindingMaster) {
    static_cast<void>(pathfindingMaster);
  }

 protected:
  std::function<void()> onTavernLayoutChanged_;
  MasterGridController* masterGridController_ = nullptr;
};
