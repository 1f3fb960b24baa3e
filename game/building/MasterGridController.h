#pragma once

// The tavern scene's single entry to the placement grids: one GridController per floor that can ever
// be built (0 to 5), the floor being its position in gridControllers. It shows the viewed floor's grid
// and forwards every query to one floor or to all of them. A floor without a grid answers as an empty
// grid does. Main thread only.

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/building/GridController.h"
#include "game/building/PropMovementController.h"

class IWallEditorQueries;

class MasterGridController final : public engine::Component {
 public:
  // Set in the scene.
  std::vector<engine::Handle<GridController>> gridControllers;

  // Sets the grids and gives each its floor index (as the start does).
  void SetGrids(std::span<GridController* const> grids);
  GridController* GetGrid(int level) const;

  // TemporaryModel::CurrentLevel.
  int CurrentLevel() const;

  void RefreshTiles(std::span<PropGridTileController* const> propGrids,
                    std::span<engine::Object* const> generatedPillars, int level,
                    const std::vector<bool>& isVisiblePropGrids);
  void DestroyAllAtLevel(int level);
  // Hides every floor, then shows the viewed one with the kitchen props in use.
  void ShowLevel(std::span<const int> propsInUse);
  void HideAll();
  void UpdateIds(bool shouldSkipFakeProp);
  void UpdateColors(std::span<const int> idsInUse, const PropController* propBeingMoved,
                    bool shouldHaveArrows,
                    std::span<const PropMovementController::SecondaryMovementData> secondaryMovementData);
  void OnGridModeUpdated(bool isCarpets);
  void FindTilesCloseToPillars(const IWallEditorQueries& wallEditor);
  // Called on every change of the saved props.
  void ResetCache();

  engine::Vec3 GetWorldPosition(int x, int y, int level) const;
  // The placed prop under the pointer on the viewed floor, only when its Level is that floor; else -1.
  int GetPropIdFromMousePos(const engine::Vec3& mousePos) const;
  std::optional<GridController::TilePosition> GetTilePosFromMousePos(const engine::Vec3& mousePos) const;
  bool ArePropsValid() const;
  // True above TechTreeModel::MaxLevel (a floor not yet built) without asking any grid.
  bool ArePropsValidAtLevel(int level) const;
  bool IsStateValid(int level, const PropState& propState) const;
  // DoesGridTileExist at worldPos + 0.25 right and then at worldPos - 0.25 right.
  bool DoAllGridTilesExist(int level, const engine::Vec3& worldPos, const engine::Vec3& right) const;
  bool IsFakePropOverSomeTiles(int level, int x, int y) const;
  bool RotateObjectIfPossible(int propId, int desiredWidth, int desiredHeight, int& x, int& y,
                              const PlacementGeometry& tavernController, bool rotateByAnyMeans);
  bool IsPossibleToDeleteFloorTile(int level, const engine::Vec3& tilePosition);
  // Empty for a floor without a grid.
  SeatTableMatching CalculateAvailableSeatsAndTablesAtLevel(
      int level, std::span<const int> tableIds, std::span<SittingProp* const> seats,
      const GridController::BoundsTest& boundsToWallTest);
  void FillTableData(int level, TablePositionData& tableData, const SittingProp& seat) const;

 protected:
  void Start() override;

 private:
  std::vector<int> secondaryIds_;
  std::vector<SeatTableEntry> noSeats_;
  std::vector<int> noCapacities_;
};
