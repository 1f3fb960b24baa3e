/*
 * Gives a floor tile its mesh: a square shared by all tiles of a covering, or a cut one built for
 * that tile alone. Init only records the covering, so it has to come before MakeDefaultQuad or
 * CreateCustomQuad, which read it and replace the mesh in the filter that Awake found or made. The
 * shared squares sit in a static table and outlive the tiles that show them.
 */
#include "game/building/QuadMeshCreator.h"

#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The texture coordinates in SharedQuad follow this corner order. Both triangles below wind so
// that the floor faces up; swapping two indices of one would turn it face down.
constexpr Vec3 kCorners[] = {
    {-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 2.0f}, {-2.0f, 0.0f, 2.0f}};
constexpr int kTriangles[] = {2, 1, 0, 0, 3, 2};

using Cell = QuadMeshCreator::AtlasCell;

// The atlas: four columns of 0.25, the upper row from v 0.5, the lower row below it.
constexpr Cell kCells[] = {
    {0.0f, 0.0f, 0.0f, 0.0f},   // None
    {0.0f, 0.25f, 0.5f, 1.0f},  // Wood
    {0.5f, 0.75f, 0.5f, 1.0f},  // StoneBig
    {0.25f, 0.5f, 0.5f, 1.0f},  // StoneSmall
    {0.75f, 1.0f, 0.5f, 1.0f},  // BlackWhite
    {0.0f, 0.25f, 0.0f, 0.5f},  // Stone2
    {0.25f, 0.5f, 0.0f, 0.5f},  // Boards
};

// Keeps None and values outside the enum away from SharedSlot, which indexes its table unchecked.
bool IsCovering(TavernData::FloorType covering) {
  return covering != TavernData::FloorType::None && engine::IsValidEnum(covering);
}

std::shared_ptr<engine::Mesh>& SharedSlot(TavernData::FloorType covering) {
  // One shared square per covering for the whole run.
  static std::shared_ptr<engine::Mesh> shared[engine::EnumCount<TavernData::FloorType>];
  return shared[static_cast<std::size_t>(covering)];
}

}  // namespace

// A value without a row falls back to the empty cell of None.
QuadMeshCreator::AtlasCell QuadMeshCreator::CutCell(TavernData::FloorType covering) {
  const Cell* cell = engine::EnumRow(kCells, covering);
  return cell ? *cell : kCells[0];
}

QuadMeshCreator::AtlasCell QuadMeshCreator::SharedCell(TavernData::FloorType covering) {
  AtlasCell cell = CutCell(covering);
  // The shared small-stone square starts just above the row edge, away from the neighbouring cell.
  if (covering == TavernData::FloorType::StoneSmall) cell.vMin = 0.501f;
  return cell;
}

// The mesh is stored only when complete, and every later call for the covering returns the same
// one.
std::shared_ptr<const engine::Mesh> QuadMeshCreator::SharedQuad(TavernData::FloorType covering) {
  if (!IsCovering(covering)) return nullptr;
  std::shared_ptr<engine::Mesh>& slot = SharedSlot(covering);
  if (!slot) {
    const AtlasCell c = SharedCell(covering);
    // In the order of kCorners, so u grows with x and v with z.
    const Vec2 uv[] = {{c.uMin, c.vMin}, {c.uMax, c.vMin}, {c.uMax, c.vMax}, {c.uMin, c.vMax}};
    auto mesh = std::make_shared<engine::Mesh>("Floor " + std::to_string(static_cast<int>(covering)));
    mesh->SetVertices(kCorners);
    mesh->SetUVs(uv);
    mesh->SetTriangles(kTriangles);
    mesh->RecalculateNormals();
    slot = std::move(mesh);
  }
  return slot;
}

void QuadMeshCreator::Awake() {
  if (!meshFilter) {
    meshFilter = GetComponent<engine::MeshFilter>();
    if (!meshFilter) meshFilter = &object().AddComponent<engine::MeshFilter>();
  }
}

// Returns a reference, so a static empty pointer stands in when there is no filter.
const std::shared_ptr<engine::Mesh>& QuadMeshCreator::Mesh() const {
  static const std::shared_ptr<engine::Mesh> none;
  return meshFilter ? meshFilter->sharedMesh() : none;
}

void QuadMeshCreator::Init(TavernData::FloorType covering) {
  floorType = covering;
  // Makes the next MakeDefaultQuad set the filter again, even when the covering is unchanged.
  showsShared_ = false;
}

void QuadMeshCreator::MakeDefaultQuad() {
  IsDefault = true;
  if (!IsCovering(floorType)) return;
  engine::MeshFilter* filter = meshFilter;
  if (!filter) return;
  // Shown again on every storey change; a tile that already shows its square keeps it.
  const std::shared_ptr<engine::Mesh>& slot = SharedSlot(floorType);
  if (showsShared_ && slot && filter->sharedMesh() == slot) return;
  // The slot is a reference into the static table, so SharedQuad fills it in place and the line
  // that sets the filter sees the new mesh.
  if (!slot) SharedQuad(floorType);
  // The shared squares are never changed; the filter holds them as any other mesh.
  filter->set_sharedMesh(slot);
  showsShared_ = true;
}

// Builds a new mesh on every call, so nothing shared is touched. For None the squares are still
// made, with all texture coordinates at zero.
void QuadMeshCreator::CreateCustomQuad(const CoveredSubSquares& covered) {
  IsDefault = false;
  showsShared_ = false;
  const AtlasCell c = IsCovering(floorType) ? CutCell(floorType) : AtlasCell{0.0f, 0.0f, 0.0f, 0.0f};
  // 16 sub-squares with 4 corners and 6 indices each. Corners are not shared between neighbours,
  // so one sub-square can collapse without pulling on the next.
  std::vector<Vec3> vertices(64);
  std::vector<Vec2> uv(64);
  std::vector<int> triangles(96);
  for (int e = 0; e < 4; ++e) {
    for (int m = 0; m < 4; ++m) {
      // First corner of the sub-square: row 1, column 2 gives b = 24 and, further down, t = 36,
      // and covers x 0 to 1 and z -1 to 0.
      const int b = 4 * (4 * e + m);
      const auto fm = static_cast<float>(m);
      const auto fe = static_cast<float>(e);
      const bool gone = covered[static_cast<std::size_t>(e)][static_cast<std::size_t>(m)];
      // A covered sub-square has its far edge drawn back onto its near edge: in row 1 both lie at
      // z -1. Its triangles lose their area while all index positions stay the same.
      const float farZ = gone ? fe - 2.0f : fe - 1.0f;
      vertices[static_cast<std::size_t>(b)] = Vec3(fm - 2.0f, 0.0f, fe - 2.0f);
      vertices[static_cast<std::size_t>(b + 1)] = Vec3(fm - 1.0f, 0.0f, fe - 2.0f);
      vertices[static_cast<std::size_t>(b + 2)] = Vec3(fm - 2.0f, 0.0f, farZ);
      vertices[static_cast<std::size_t>(b + 3)] = Vec3(fm - 1.0f, 0.0f, farZ);
      // Maps quarter steps of the tile into the atlas cell. For Wood, column 2 and row 1 give u
      // 0.125 and v 0.625, so the pattern runs on across the sub-squares as on an uncut tile.
      auto at = [&](float column, float row) {
        return Vec2(c.uMin + (c.uMax - c.uMin) * column / 4.0f, c.vMin + (c.vMax - c.vMin) * row / 4.0f);
      };
      uv[static_cast<std::size_t>(b)] = at(fm, fe);
      uv[static_cast<std::size_t>(b + 1)] = at(fm + 1.0f, fe);
      uv[static_cast<std::size_t>(b + 2)] = at(fm, fe + 1.0f);
      uv[static_cast<std::size_t>(b + 3)] = at(fm + 1.0f, fe + 1.0f);
      const int t = 6 * (4 * e + m);
      // Same upward winding as the shared square.
      const int indices[] = {b, b + 3, b + 1, b, b + 2, b + 3};
      for (int k = 0; k < 6; ++k)
        triangles[static_cast<std::size_t>(t + k)] = indices[k];
    }
  }
  auto mesh = std::make_shared<engine::Mesh>("Cut floor");
  mesh->SetVertices(vertices);
  mesh->SetUVs(uv);
  mesh->SetTriangles(triangles);
  mesh->RecalculateNormals();
  if (meshFilter) meshFilter->set_sharedMesh(std::move(mesh));
}
