/*
 * Compares the mesh drawn over the path grid with the grid itself. The fixture starts a tavern
 * with the developer tools present and takes the view and the path master from the running scene.
 * The test chooses a storey, runs a frame so that the view follows, and counts blocked and costly
 * cells on both sides.
 */
#include <optional>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/PathCellsView.h"
#include "tests/game/building/BuildModeFixture.h"

namespace {

class PathCellsViewTest : public buildmode::BuildModeTest {
 protected:
  void SetUp() override {
    tools.emplace(runtime, DevTools::Hooks{{}, false});
    StartTavern(false);
    view = runtime.FindObjectOfType<PathCellsView>();
    master = PathfindingMaster::I;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(master, nullptr);
  }

  std::optional<DevTools> tools;
  PathCellsView* view = nullptr;
  PathfindingMaster* master = nullptr;
};

TEST_F(PathCellsViewTest, DrawsEveryCellOfTheChosenStoreyInItsState) {
  Frame();
  EXPECT_EQ(view->drawnLevel(), -1);  // hidden until asked for
  ASSERT_GE(master->GridCount(), 2);
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    master->levelToDrawGizmo = level;
    view->shown = true;
    Frame();
    ASSERT_EQ(view->drawnLevel(), level);
    const PathfindingCore& core = *master->GetGrid(level);
    const engine::Mesh& mesh = *view->mesh();
    ASSERT_EQ(mesh.vertices().size(), 4u * PathfindingCore::GridWidth * PathfindingCore::GridHeight);
    int blocked = 0, costly = 0, shownBlocked = 0, shownCostly = 0;
    for (int x = 0; x < PathfindingCore::GridWidth; ++x)
      for (int y = 0; y < PathfindingCore::GridHeight; ++y) {
        if (core.IsNonWalkable(x, y)) {
          // A cell that is both blocked and costly counts as blocked, matching the single colour a
          // cell has in the mesh.
          ++blocked;
        } else if (core.IsHigherCost(x, y)) {
          ++costly;
        }
      }
    // Each cell has four vertices, so steps of four visit the first corner of every cell.
    for (std::size_t v = 0; v < mesh.colors().size(); v += 4) {
      if (mesh.colors()[v] == PathCellsView::kBlocked) ++shownBlocked;
      if (mesh.colors()[v] == PathCellsView::kHigherCost) ++shownCostly;
      EXPECT_NEAR(mesh.vertices()[v].y, core.height(), 0.1f);
    }
    if (level == 0) {
      EXPECT_GT(blocked, 0);  // the walls
    }
    EXPECT_EQ(shownBlocked, blocked);
    EXPECT_EQ(shownCostly, costly);
  }
  // A storey without a grid draws nothing.
  master->levelToDrawGizmo = master->GridCount();
  Frame();
  EXPECT_EQ(view->drawnLevel(), -1);
}

}  // namespace
