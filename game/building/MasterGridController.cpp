/*
 * Passes grid work on to the storeys' grids, where a grid's place in the list is its level. Some
 * calls go to the grids of all storeys, others to the one of a given level or of the level being
 * viewed, which is read afresh from TemporaryModel. SetGrids has to come first: until then no
 * level has a grid and calls end in their fallback. That fallback differs by question: props count
 * as valid and floor as deletable without a grid, while tiles and states count as absent or
 * invalid.
 */
#include "game/building/MasterGridController.h"

#include "game/building/IWallEditorQueries.h"
#include "game/building/PropController.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"

// An empty entry keeps its place, so the grids after it still get the right level.
void MasterGridController::SetGrids(std::span<GridController* const> grids) {
  gridControllers.assign(grids.begin(), grids.end());
  Start();
}

void MasterGridController::Start() {
  for (std::size_t i = 0; i < gridControllers.size(); ++i) {
    if (gridControllers[i]) gridControllers[i]->SetData(static_cast<int>(i));
  }
}

// Null stands for both a level out of range and an empty entry, so callers need one check. The
// sign is tested before the cast, which would turn -1 into a huge index.
GridController* MasterGridController::GetGrid(int level) const {
  if (level < 0 || level >= static_cast<int>(gridControllers.size())) return nullptr;
  return gridControllers[static_cast<std::size_t>(level)].get();
}

int MasterGridController::CurrentLevel() const {
  return TemporaryModel::I()->CurrentLevel;
}

void MasterGridController::RefreshTiles(std::span<PropGridTileController* const> propGrids,
                                        std::span<engine::Object* const> generatedPillars, int level,
                                        const std::vector<bool>& isVisiblePropGrids) {
  if (GridController* grid = GetGrid(level))
    grid->Initialize(propGrids, generatedPillars, isVisiblePropGrids);
}

void MasterGridController::DestroyAllAtLevel(int level) {
  if (GridController* grid = GetGrid(level)) grid->DestroyAllTiles();
}

void MasterGridController::ShowLevel(std::span<const int> propsInUse) {
  // Hiding every storey first keeps the tiles of the one just left from staying visible; if the
  // viewed level has no grid, nothing is shown.
  HideAll();
  if (GridController* grid = GetGrid(CurrentLevel())) grid->ShowAll(propsInUse);
}

void MasterGridController::HideAll() {
  for (auto& grid : gridControllers) {
    if (grid) grid->HideAll();
  }
}

void MasterGridController::UpdateIds(bool shouldSkipFakeProp) {
  for (auto& grid : gridControllers) {
    if (grid) grid->UpdateIds(shouldSkipFakeProp);
  }
}

void MasterGridController::UpdateColors(
    std::span<const int> idsInUse, const PropController* propBeingMoved, bool shouldHaveArrows,
    std::span<const PropMovementController::SecondaryMovementData> secondaryMovementData) {
  // Built once for all grids in a reused list; without the clear, ids from an earlier call would
  // still be passed on. Entries without a prop are dropped.
  secondaryIds_.clear();
  for (const auto& data : secondaryMovementData) {
    if (data.Prop) secondaryIds_.push_back(data.Prop->Id);
  }
  for (auto& grid : gridControllers) {
    if (grid) grid->UpdateColors(idsInUse, propBeingMoved, shouldHaveArrows, secondaryIds_);
  }
}

void MasterGridController::OnGridModeUpdated(bool isCarpets) {
  for (auto& grid : gridControllers) {
    if (grid) grid->OnGridModeUpdated(isCarpets);
  }
}

void MasterGridController::FindTilesCloseToPillars(const IWallEditorQueries& wallEditor) {
  for (std::size_t i = 0; i < gridControllers.size(); ++i) {
    if (gridControllers[i])
      gridControllers[i]->FindTilesCloseToPillars(wallEditor.GetBuiltPillarsAtLevel(static_cast<int>(i)));
  }
}

void MasterGridController::ResetCache() {
  for (auto& grid : gridControllers) {
    if (grid) grid->ResetCache();
  }
}

// The zero vector also comes back for a missing grid, so it doesn't prove that the tile exists.
engine::Vec3 MasterGridController::GetWorldPosition(int x, int y, int level) const {
  const GridController* grid = GetGrid(level);
  return grid ? grid->GetWorldPosition(x, y) : engine::Vec3(0.0f);
}

int MasterGridController::GetPropIdFromMousePos(const engine::Vec3& mousePos) const {
  const int level = CurrentLevel();
  const GridController* grid = GetGrid(level);
  if (!grid) return -1;
  const int id = grid->GetPropIdFromMousePos(mousePos);
  // Free tiles (0) and contested ones (-1) both read as no prop.
  if (id == 0 || id == -1) return -1;
  const TavernModel* tavern = TavernModel::I();
  const PropState* state = tavern ? tavern->GetPropState(id) : nullptr;
  // The level check matters for stairs, which also claim tiles one floor up: pointing at those
  // while viewing level 1 finds stairs saved on level 0, so the answer is -1.
  return state && state->Level == level ? id : -1;
}

std::optional<GridController::TilePosition> MasterGridController::GetTilePosFromMousePos(
    const engine::Vec3& mousePos) const {
  const GridController* grid = GetGrid(CurrentLevel());
  return grid ? grid->GetTilePosFromMousePos(mousePos) : std::nullopt;
}

// Research is not consulted here, so an invalid prop on a storey above the researched maximum
// still fails this check, unlike in ArePropsValidAtLevel.
bool MasterGridController::ArePropsValid() const {
  for (const auto& grid : gridControllers) {
    if (grid && !grid->ArePropsValid()) return false;
  }
  return true;
}

bool MasterGridController::ArePropsValidAtLevel(int level) const {
  const TechTreeModel* research = TechTreeModel::I();
  // With a maximum of 2, level 3 passes before its grid is looked at; without a research model the
  // grid decides.
  if (research && level > research->MaxLevel()) return true;
  const GridController* grid = GetGrid(level);
  return grid ? grid->ArePropsValid() : true;
}

bool MasterGridController::IsStateValid(int level, const PropState& propState) const {
  const GridController* grid = GetGrid(level);
  return grid && grid->IsStateValid(propState);
}

bool MasterGridController::DoAllGridTilesExist(int level, const engine::Vec3& worldPos,
                                               const engine::Vec3& right) const {
  const GridController* grid = GetGrid(level);
  // Samples two points a quarter of right to either side: for x = 4 and right = (1, 0, 0), 4.25
  // and 3.75 must each have a tile nearby.
  return grid && grid->DoesGridTileExist(worldPos + 0.25f * right) &&
         grid->DoesGridTileExist(worldPos - 0.25f * right);
}

// Looks up the single tile by coordinates; its occupant and floor play no part.
bool MasterGridController::IsFakePropOverSomeTiles(int level, int x, int y) const {
  const GridController* grid = GetGrid(level);
  return grid && grid->GetIndexWithCoordinates(x, y) >= 0;
}

bool MasterGridController::RotateObjectIfPossible(int propId, int desiredWidth, int desiredHeight, int& x,
                                                  int& y, const PlacementGeometry& tavernController,
                                                  bool rotateByAnyMeans) {
  // Works on the viewed storey whatever level the prop is saved on.
  GridController* grid = GetGrid(CurrentLevel());
  return grid && grid->RotateObjectIfPossible(propId, desiredWidth, desiredHeight, x, y, tavernController,
                                              rotateByAnyMeans);
}

bool MasterGridController::IsPossibleToDeleteFloorTile(int level, const engine::Vec3& tilePosition) {
  GridController* grid = GetGrid(level);
  return grid ? grid->CanDeleteFloorTile(tilePosition) : true;
}

SeatTableMatching MasterGridController::CalculateAvailableSeatsAndTablesAtLevel(
    int level, std::span<const int> tableIds, std::span<SittingProp* const> seats,
    const GridController::BoundsTest& boundsToWallTest) {
  GridController* grid = GetGrid(level);
  // The result holds references, so the empty lists must be members; locals would be gone once the
  // caller reads them.
  if (!grid) return {noSeats_, noCapacities_};
  return grid->CalculateAvailableSeatsAndTables(tableIds, seats, boundsToWallTest);
}

void MasterGridController::FillTableData(int level, TablePositionData& tableData,
                                         const SittingProp& seat) const {
  // Without a grid the table data stays as the caller passed it.
  if (const GridController* grid = GetGrid(level)) grid->FillTableData(tableData, seat);
}
