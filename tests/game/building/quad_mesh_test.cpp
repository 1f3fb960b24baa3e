/*
 * Tests the floor tile meshes: a plain square of 4 x 4 units shared by all tiles of one covering,
 * and a cut version of 4 x 4 sub-squares in which the covered ones are folded flat.
 * MakeDefaultQuad and CreateCustomQuad switch a tile between the two, and IsDefault tells which
 * was asked for last. Vertices, texture coordinates and triangle order are compared with exact
 * values, and the visible surface is measured by area.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "game/building/QuadMeshCreator.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Adds half the length of the cross product of two edges for each triangle. A triangle folded onto
// a line adds nothing, so the sum is the visible surface: 16 for a whole tile. The winding does
// not affect it, which is why the facing is checked apart.
float Area(const engine::Mesh& mesh) {
  float area = 0.0f;
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    area += 0.5f * glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]));
  return area;
}

class FloorSquares : public ::testing::Test {
 protected:
  engine::Runtime rt;
  QuadMeshCreator& Tile(FloorType covering) {
    auto& tile = rt.CreateObject("FloorTile").AddComponent<QuadMeshCreator>();
    tile.Init(covering);
    return tile;
  }
};

TEST_F(FloorSquares, UncutTilesShareTheSquareOfTheirCoveringsAtlasCell) {
  struct Case {
    FloorType covering;
    float uMin, uMax, vMin, vMax;
  };
  // Each cell is a quarter of the atlas wide and half of it high. StoneSmall is the exception:
  // uncut, its lower edge is at 0.501 and not at 0.5.
  const Case cases[] = {
      {FloorType::Wood, 0.0f, 0.25f, 0.5f, 1.0f},     {FloorType::StoneSmall, 0.25f, 0.5f, 0.501f, 1.0f},
      {FloorType::StoneBig, 0.5f, 0.75f, 0.5f, 1.0f}, {FloorType::BlackWhite, 0.75f, 1.0f, 0.5f, 1.0f},
      {FloorType::Stone2, 0.0f, 0.25f, 0.0f, 0.5f},   {FloorType::Boards, 0.25f, 0.5f, 0.0f, 0.5f},
  };
  for (const Case& c : cases) {
    QuadMeshCreator& a = Tile(c.covering);
    QuadMeshCreator& b = Tile(c.covering);
    a.MakeDefaultQuad();
    b.MakeDefaultQuad();
    EXPECT_TRUE(a.IsDefault);
    ASSERT_TRUE(a.Mesh());
    EXPECT_EQ(a.Mesh(), b.Mesh()) << "one shared mesh per covering";
    const engine::Mesh& m = *a.Mesh();
    EXPECT_EQ(m.vertices(), (std::vector<Vec3>{{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}));
    EXPECT_EQ(m.uv(),
              (std::vector<Vec2>{{c.uMin, c.vMin}, {c.uMax, c.vMin}, {c.uMax, c.vMax}, {c.uMin, c.vMax}}))
        << static_cast<int>(c.covering);
    // With this order the cross product of a triangle's edges points to +y, in agreement with the
    // normals; reversed indices would turn the face downwards.
    EXPECT_EQ(m.triangles(), (std::vector<std::uint32_t>{2, 1, 0, 0, 3, 2}));
    for (const Vec3& n : m.normals())
      EXPECT_EQ(n, Vec3(0.0f, 1.0f, 0.0f)) << "faces up";
  }

  QuadMeshCreator& none = Tile(FloorType::None);
  none.MakeDefaultQuad();
  EXPECT_EQ(none.Mesh(), nullptr) << "no covering leaves the mesh as it was";
  EXPECT_TRUE(none.IsDefault);
}

TEST_F(FloorSquares, ACutSquareHasSixteenSubSquaresWithTheCoveredOnesFlat) {
  QuadMeshCreator& tile = Tile(FloorType::Wood);
  tile.MakeDefaultQuad();
  const auto shared = tile.Mesh();
  tile.CreateCustomQuad({});
  EXPECT_FALSE(tile.IsDefault) << "even with nothing covered";
  ASSERT_NE(tile.Mesh(), shared);
  // Sub-squares share no corners: 16 x 4 vertices and 16 x 6 indices.
  EXPECT_EQ(tile.Mesh()->vertexCount(), 64u);
  EXPECT_EQ(tile.Mesh()->triangles().size(), 96u);
  EXPECT_NEAR(Area(*tile.Mesh()), 16.0f, 1e-4f);
  EXPECT_NEAR(tile.Mesh()->normals()[0].y, 1.0f, 1e-6f);

  // Row 0, column 3: x from 1 to 2, z from -2 to -1, u over the last quarter of the cell.
  const auto& v = tile.Mesh()->vertices();
  const auto& uv = tile.Mesh()->uv();
  // Sub-squares are numbered row * 4 + column, so this one is number 3: its vertices start at 3 *
  // 4 = 12 and its indices at 3 * 6 = 18. Its u starts at 0.75 * 0.25 = 0.1875, and one row up
  // adds a quarter of the cell's height, 0.125.
  EXPECT_EQ(v[12], Vec3(1, 0, -2));
  EXPECT_EQ(v[13], Vec3(2, 0, -2));
  EXPECT_EQ(v[14], Vec3(1, 0, -1));
  EXPECT_EQ(v[15], Vec3(2, 0, -1));
  EXPECT_FLOAT_EQ(uv[12].x, 0.0f + 0.75f * 0.25f);
  EXPECT_FLOAT_EQ(uv[13].x, 0.25f);
  EXPECT_FLOAT_EQ(uv[12].y, 0.5f);
  EXPECT_FLOAT_EQ(uv[14].y, 0.5f + 0.125f);
  EXPECT_EQ(std::vector<std::uint32_t>(tile.Mesh()->triangles().begin() + 18,
                                       tile.Mesh()->triangles().begin() + 24),
            (std::vector<std::uint32_t>{12, 15, 13, 12, 14, 15}));

  QuadMeshCreator::CoveredSubSquares covered{};
  // The first index is the row along z and the second the column along x. [0][3] is the sub-square
  // examined above, so its vertex 14 drops from z = -1 to -2. Two of sixteen covered leave an area
  // of 14.
  covered[0][3] = true;
  covered[2][1] = true;
  tile.CreateCustomQuad(covered);
  EXPECT_NEAR(Area(*tile.Mesh()), 14.0f, 1e-4f);
  EXPECT_EQ(tile.Mesh()->vertices()[14], Vec3(1, 0, -2)) << "the far corners fold back onto the near edge";
  EXPECT_FLOAT_EQ(tile.Mesh()->uv()[14].y, 0.5f + 0.125f) << "texture coordinates are kept";

  for (auto& row : covered)
    row.fill(true);
  tile.CreateCustomQuad(covered);
  EXPECT_NEAR(Area(*tile.Mesh()), 0.0f, 1e-6f) << "nothing visible";

  tile.MakeDefaultQuad();
  EXPECT_EQ(tile.Mesh(), shared);
  EXPECT_TRUE(tile.IsDefault);

  QuadMeshCreator& stone = Tile(FloorType::StoneSmall);
  stone.CreateCustomQuad({});
  EXPECT_FLOAT_EQ(stone.Mesh()->uv()[0].y, 0.5f) << "cut small stone starts at the row edge";
  // Unlike MakeDefaultQuad, cutting makes a mesh even without a covering; its texture coordinates
  // are all zero.
  QuadMeshCreator& bare = Tile(FloorType::None);
  bare.CreateCustomQuad({});
  for (const Vec2& c : bare.Mesh()->uv())
    EXPECT_EQ(c, Vec2(0.0f));
}

}  // namespace
