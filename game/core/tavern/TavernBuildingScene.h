#pragma once

// The tavern scene as the building classes see it: a plain object owned by the scene hub that answers
// ITavernScene from TavernController, and the pointer from InputController. The hub makes it with
// itself and hands it to its lights, heating and placement geometry and, through the scene builder, to
// prop movement, the prop shop, the build-mode HUD and the wall editor.

#include "game/building/ITavernScene.h"

class TavernController;

class TavernBuildingScene final : public ITavernScene {
 public:
  explicit TavernBuildingScene(TavernController& tavern) : tavern_(&tavern) {}

  std::span<PropController* const> InstantiatedProps() const override;
  std::span<TableProp* const> InstantiatedTables() const override;
  PropController* FakePropBeingMoved() const override;
  PropController* GetPropController(int propId) const override;
  engine::Vec3 GetPropWorldPos(const PropState& state) const override;
  std::vector<int> KitchenPropsInUse() const override;
  std::vector<int> BedsOutsideOfRooms() const override;
  MasterGridController* MasterGrid() const override;

  void PlaceNewProp(const VisualSettings::PropInfo& propInfo, int price, int x, int y, int rotation) override;
  void PlaceFakeProp(const VisualSettings::PropInfo& propInfo) override;
  void DestroyFakeProp() override;
  void PutPropInAppropriateLevel(PropController& prop) override;
  void RotateDiningRoomPropIfPossible(int propId, bool rotateByAnyMeans) override;
  void RefreshPropsFlippedState() override;
  void ChangePropColor(int propId, FurnitureColor color) override;
  void SellProp(int propId) override;
  void OnPropShopTabChanged(bool isCarpets) override;

  IWallEditorQueries* WallEditor() const override;
  engine::Vec3 MainCameraPosition() const override;
  void CollectCustomerBounds(int level, std::vector<engine::Bounds>& boxes) const override;
  bool IsTargetVisibleFromAnyLight(const engine::Vec3& position) const override;
  bool IsTargetVisibleFromAnyHeating(const engine::Vec3& position) const override;
  EditMode ActiveEditMode() const override;
  bool IsFigurineBeingMoved() const override;

  bool IsCursorDown() const override;
  bool IsCursorPressing() const override;
  bool IsCursorUp() const override;
  engine::Vec3 CursorPosition() const override;
  engine::Vec3 MouseWorldPos() const override;
  bool IsTextFieldFocused() const override;
  bool IsMobile() const override;

 private:
  TavernController* tavern_;
};
