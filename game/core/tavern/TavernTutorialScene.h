#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/building/BuildingMaterials.h"
#include "game/ui/ITutorialScene.h"

class GridController;
class PropShopController;
class StructureShopController;
class TavernController;

// The tutorial's view of the tavern scene, on the hub's object.
class TavernTutorialScene : public engine::Component, public ITutorialScene {
 public:
  engine::Handle<TavernController> tavern;
  engine::Handle<PropShopController> propShop;
  engine::Handle<StructureShopController> structureShop;
  // The ground floor's placement grid and the look of a tile the tutorial marks on it.
  engine::Handle<GridController> gridController;
  GridMaterial gridMarkedTileMat = GridMaterial::GridSelectedMaterial;

  CameraMode ActiveMode() const override;
  WallTool ActiveWallTool() const override;
  std::optional<TutorialTarget> Find(Control control) const override;
  engine::Vec2 WorldToScreen(const engine::Vec3& world) const override;
  void MoveCamera(const engine::Vec3& target, float yaw, float seconds) override;
  bool IsCameraMoving() const override;
  bool IsPreviewPropBeingPlaced() const override;
  int PropShopTabSelected() const override;
  void DeselectShopItem() override;
  void MarkTiles(std::span<const std::pair<int, int>> tiles) override;
  std::optional<engine::Vec3> PropWorldPos(int propId) const override;
  bool IsModeTransitionRunning() const override;
  bool IsCameraTransitionRunning() const override;
  void SaveGame() override;
};
