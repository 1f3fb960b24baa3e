/*
 * Checks how Mesh works out normals and bounds, refuses bad index lists and reuses its storage.
 * Vertices go in before triangles, because the indices are checked against the vertices already
 * held, and normals are worked out last from both. The version number shows whether the mesh
 * changed: it stays put after a refusal and grows after a rebuild.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/VecNear.h"

namespace engine {
namespace {

using testsupport::VecNear;

TEST(Mesh, NormalsFaceTheSideFromWhichCornersRunClockwise) {
  // A square in the z = 0 plane, clockwise as seen from -z.
  Mesh mesh("square");
  const std::vector<Vec3> v{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  mesh.SetVertices(v);
  // Both triangles share corners 0 and 2 and lie in one plane, so averaging cannot tilt a normal:
  // (0,1,0) x (1,1,0) = (0,0,-1).
  ASSERT_TRUE(mesh.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}));
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals().size(), 4u);
  for (const Vec3& n : mesh.normals())
    EXPECT_TRUE(VecNear(n, Vec3(0, 0, -1)));
  EXPECT_TRUE(VecNear(mesh.bounds().center(), Vec3(0.5f, 0.5f, 0.0f)));
  EXPECT_TRUE(VecNear(mesh.bounds().size(), Vec3(1.0f, 1.0f, 0.0f)));
}

TEST(Mesh, BadTrianglesAreRefusedWithAnErrorAndChangeNothing) {
  struct Case {
    const char* name;
    std::vector<int> triangles;
    const char* message;
  };
  const Case cases[] = {
      {"index past the vertices", {0, 1, 3}, "outside the 3 vertices"},
      {"negative index", {0, -1, 2}, "index -1"},
      {"not whole triangles", {0, 1}, "not a multiple of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh mesh("fan");
    mesh.SetVertices(std::vector<Vec3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // A good list goes in first, so that a refusal has something to leave untouched.
    ASSERT_TRUE(mesh.SetTriangles(std::vector<int>{0, 1, 2}));
    const auto version = mesh.version();
    LogCapture log;
    EXPECT_FALSE(mesh.SetTriangles(c.triangles));
    EXPECT_TRUE(log.Contains(c.message)) << "log lacks: " << c.message;
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.version(), version);
  }
}

TEST(Mesh, RebuildingAFanEveryFrameAllocatesNothingOnceWarm) {
  Mesh mesh("View Mesh");
  mesh.MarkDynamic();
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  auto rebuild = [&](int steps) {
    vertices.clear();
    triangles.clear();
    vertices.emplace_back(0.0f, 0.0f, 0.0f);
    for (int i = 0; i <= steps; ++i)
      vertices.emplace_back(std::cos(i * 0.1f), 0.0f, std::sin(i * 0.1f));
    for (int i = 0; i < steps; ++i) {
      triangles.push_back(0);
      triangles.push_back(i + 1);
      triangles.push_back(i + 2);
    }
    mesh.Clear();
    mesh.SetVertices(vertices);
    mesh.SetTriangles(triangles);
    mesh.RecalculateNormals();
  };
  // The largest fan comes first, with 22 vertices and 60 indices. The measured frames use 20 steps
  // down to 11, so they fit into the capacity it left behind.
  rebuild(20);
  const auto before = mesh.version();
  testsupport::AllocationScope scope;
  for (int frame = 0; frame < 10; ++frame)
    rebuild(20 - frame);
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_GT(mesh.version(), before);
  EXPECT_EQ(mesh.vertexCount(), 13u);  // the centre and 12 rim points of the last fan
}

}  // namespace
}  // namespace engine
