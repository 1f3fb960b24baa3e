/*
 * Draws the cells of one path-finding storey as coloured squares in a single mesh. Awake makes the
 * mesh and a hidden child object that renders it, LateUpdate decides each frame whether that child
 * shows and whether the picture is stale, and Rebuild fills the mesh from the grid. drawnLevel_
 * links the two: it is -1 when there was no grid to draw, and the child then stays hidden.
 */
#include "game/devtools/PathCellsView.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"

const engine::Color PathCellsView::kWalkable{0.2f, 0.85f, 0.3f, 0.35f};
const engine::Color PathCellsView::kHigherCost{1.0f, 0.6f, 0.1f, 0.5f};
const engine::Color PathCellsView::kBlocked{0.95f, 0.15f, 0.1f, 0.55f};

namespace {
// A hair above the floor, so that the squares are not hidden in it.
constexpr float kLift = 0.03f;
// The squares leave a gap between neighbours so that single cells can be told apart.
constexpr float kInset = 0.02f;
}  // namespace

void PathCellsView::Awake() {
  mesh_ = std::make_shared<engine::Mesh>("PathCells");
  mesh_->MarkDynamic();
  engine::Object& picture = runtime().CreateObject("PathCellsPicture");
  picture.transform().SetParent(&transform(), false);
  auto& renderer = picture.AddComponent<engine::MeshRenderer>();
  renderer.set_sharedMesh(mesh_);
  renderer.set_sharedMaterial(
      std::make_shared<engine::Material>("PathCells", engine::Color::white, engine::RenderMode::Transparent));
  picture.SetActive(false);
  picture_ = &picture;
}

void PathCellsView::LateUpdate() {
  engine::Object& picture = *picture_;
  if (!shown) {
    if (picture.activeSelf()) picture.SetActive(false);
    return;
  }
  const PathfindingMaster* master = PathfindingMaster::I;
  const int level = master ? master->levelToDrawGizmo : -1;
  // The countdown only runs while the storey is unchanged and the view is shown, so a change of
  // storey redraws at once and other changes to the cells appear within kRefreshFrames frames.
  if (level != drawnLevel_ || --framesToRefresh_ <= 0) Rebuild();
  const bool any = drawnLevel_ >= 0;
  if (picture.activeSelf() != any) picture.SetActive(any);
}

void PathCellsView::Rebuild() {
  framesToRefresh_ = kRefreshFrames;
  vertices_.clear();
  colors_.clear();
  triangles_.clear();
  const PathfindingMaster* master = PathfindingMaster::I;
  const PathfindingCore* core = master ? master->GetGrid(master->levelToDrawGizmo) : nullptr;
  drawnLevel_ = core ? core->level() : -1;
  if (core) {
    // Half the side of a square: with a TileSize of 1 it would be 0.48, a square of 0.96.
    const float half = PathfindingCore::TileSize * 0.5f - kInset;
    for (int x = 0; x < PathfindingCore::GridWidth; ++x) {
      for (int y = 0; y < PathfindingCore::GridHeight; ++y) {
        const engine::Vec3 c = core->NodeIndexToWorldPosition(x, y) + engine::Vec3(0.0f, kLift, 0.0f);
        // Blocked is tested first, so a cell that is both blocked and costlier shows as blocked.
        const engine::Color& color = core->IsNonWalkable(x, y)  ? kBlocked
                                     : core->IsHigherCost(x, y) ? kHigherCost
                                                                : kWalkable;
        const int first = static_cast<int>(vertices_.size());
        vertices_.push_back(c + engine::Vec3(-half, 0.0f, -half));
        vertices_.push_back(c + engine::Vec3(-half, 0.0f, half));
        vertices_.push_back(c + engine::Vec3(half, 0.0f, half));
        vertices_.push_back(c + engine::Vec3(half, 0.0f, -half));
        for (int i = 0; i < 4; ++i)
          colors_.push_back(color);
        // Two triangles share the corners 0 and 2; the second cell starts at vertex 4 and gives 4,
        // 5, 6 and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3})
          triangles_.push_back(first + i);
      }
    }
  }
  // Cleared first, so that old triangles never point past a shorter vertex list. The normals come
  // from the triangles and must follow them.
  mesh_->Clear();
  mesh_->SetVertices(vertices_);
  mesh_->SetColors(colors_);
  mesh_->SetTriangles(std::span<const int>(triangles_));
  mesh_->RecalculateNormals();
  mesh_->RecalculateBounds();
}
