/*
 * Checks which points light and heat reach, the fan mesh that draws this reach, and the sale of
 * wall and pillar props that have lost their support. A coverage area answers for a single point
 * in space by distance, angle and obstacles; the light and heating controllers add the rules about
 * floors, the preview and the tavern type. Both controllers work on the same scene object, so a
 * test steers them by changing its props, preview, walls and refused sales, then reads the results
 * back from it. The viewed floor and the tavern type are shared state outside the scene and are
 * set back once a test has used them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/building/FieldOfView.h"
#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "tests/game/building/BuildingFixture.h"

namespace {

using building_test::BuildingScene;
using engine::Vec3;
namespace Prefab = building_test::Prefab;

class Coverage : public ::testing::Test {
 protected:
  // Must stay above the two controllers: members are constructed in the order of declaration, and
  // both take its scene.
  BuildingScene s;
  TavernLightsController lights{s.scene};
  TavernHeatingController heating{s.scene};

  void SetUp() override { s.BuildGround(); }

  // A coverage area object alone, facing +z.
  FieldOfView& Area(const Vec3& position, float radius, float angle, float yaw = 0.0f) {
    engine::Object& o = s.rt.CreateObject("GlowRange");
    o.transform().set_position(position);
    o.transform().set_eulerAngles(Vec3(0.0f, yaw, 0.0f));
    auto& area = o.AddComponent<FieldOfView>();
    area.viewRadius = radius;
    area.viewAngle = angle;
    area.edgeResolveIterations = 6;
    area.edgeDstThreshold = 0.5f;
    // The filter sits on the area's own object, and the drawn mesh is expected to arrive in it.
    area.viewMeshFilter = &o.AddComponent<engine::MeshFilter>();
    return area;
  }
  // An obstacle box standing on the floor around `centre`.
  void Block(const Vec3& centre, const Vec3& size, int layer) {
    // The box reaches half its size to each side of the centre: a depth of 0.2 at z 2 fills z 1.9
    // to 2.1. The layer decides whether it stops light.
    engine::Object& o = s.rt.CreateObject("Block");
    o.set_layer(layer);
    o.transform().set_position(centre);
    o.AddComponent<engine::BoxCollider>().set_size(size);
  }
  template <class T>
  T& SpawnWithArea(int prefab, int x, int y, int level, float radius, float angle, int id = 0) {
    const PropState& state = s.AddState(prefab, x, y, 0, level, id);
    return s.Spawn<T>(state, [&](engine::Object& o, T& prop) {
      // The area is a child of the prop's object, so it follows the prop's position, and the tests
      // can measure reach from the prop.
      engine::Object& range = s.rt.CreateObject("GlowRange", &o);
      auto& area = range.AddComponent<FieldOfView>();
      area.viewRadius = radius;
      area.viewAngle = angle;
      prop.glowRange = &area;
      range.SetActive(false);  // as the prop's creation leaves it
    });
  }
  // Leaves the preview out on purpose, so a controller can only count it by way of the scene's
  // preview. The list is built anew on each call and holds whatever is in the scene at that
  // moment.
  std::vector<LightProp*> Lights() const {
    std::vector<LightProp*> list;
    for (PropController* p : s.scene.props) {
      if (auto* light = dynamic_cast<LightProp*>(p); light && light->Id != TavernModel::FakePropId)
        list.push_back(light);
    }
    return list;
  }
};

TEST_F(Coverage, APointIsCoveredWithinReachAndHalfTheOpeningWithNothingBetween) {
  // An opening of 90 degrees means 45 to either side of +z.
  FieldOfView& area = Area({0.0f, 0.0f, 0.0f}, 5.0f, 90.0f);
  // Degrees are measured from +z towards +x: 44.5 degrees at distance 3 is about x 2.10, z 2.14.
  auto at = [](float degrees, float distance) {
    const float a = degrees * engine::Mathf::Deg2Rad;
    return Vec3(std::sin(a) * distance, 0.0f, std::cos(a) * distance);
  };
  struct Case {
    const char* what;
    Vec3 point;
    bool covered;
  };
  const Case cases[] = {
      {"exactly at the reach, straight ahead", {0.0f, 0.0f, 5.0f}, true},
      {"just beyond the reach", {0.0f, 0.0f, 5.01f}, false},
      {"just inside the half-angle", at(44.5f, 3.0f), true},
      {"just outside the half-angle", at(45.5f, 3.0f), false},
      {"behind", {0.0f, 0.0f, -1.0f}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(area.IsTargetVisible(c.point), c.covered) << c.what;

  // Its front face is at z 1.9, so the point at 1.5 lies before it and the one at 4 behind it.
  Block({0.0f, 0.0f, 2.0f}, {1.0f, 2.0f, 0.2f}, s.obstacleLayer);
  EXPECT_FALSE(area.IsTargetVisible({0.0f, 0.0f, 4.0f})) << "a wall between leaves it dark";
  EXPECT_TRUE(area.IsTargetVisible({0.0f, 0.0f, 1.5f})) << "in front of the wall";
  // The line to (1.5, 0, 3) runs through this block's centre and passes beside the first one,
  // which ends at x 0.5. Only the new block can darken the point.
  Block({1.0f, 0.0f, 2.0f}, {0.3f, 2.0f, 0.3f}, s.blockLightLayer);
  EXPECT_FALSE(area.IsTargetVisible({1.5f, 0.0f, 3.0f})) << "pillars block too";
  // The mirror image of the pillar on another layer, so the layer is the only difference that
  // matters.
  Block({-1.0f, 0.0f, 2.0f}, {0.3f, 2.0f, 0.3f}, 3);
  EXPECT_TRUE(area.IsTargetVisible({-1.5f, 0.0f, 3.0f})) << "other layers do not";
}

TEST_F(Coverage, TheFanHasAVertexPerRayAndRefinedEdgeAndATrianglePerGap) {
  struct Case {
    const char* what;
    float angle;
    // Vertices are the centre plus one per ray. 90 degrees give 18 steps, 19 rays, 20 vertices and
    // 18 triangles; 2 degrees give 0.4 steps, rounded to 0, so one ray and no triangle.
    std::size_t vertices, triangles;
  };
  // steps = the opening x 0.2 to the nearest whole number (halves to even); steps + 1 rays.
  const Case cases[] = {
      {"a quarter", 90.0f, 20, 18},
      {"a full circle", 360.0f, 74, 72},
      {"12.5 degrees: 2.5 steps round to 2", 12.5f, 4, 2},
      {"too narrow for a step: one ray, no triangle", 2.0f, 2, 0},
  };
  for (const Case& c : cases) {
    // Placed far from the origin with a reach of 5, so that the counts depend on the opening
    // alone.
    FieldOfView& area = Area({0.0f, 0.0f, -40.0f}, 5.0f, c.angle);
    area.DrawFieldOfView();
    ASSERT_TRUE(area.viewMesh()) << c.what;
    EXPECT_EQ(area.viewMesh()->name(), "View Mesh");
    EXPECT_EQ(area.viewMeshFilter->sharedMesh(), area.viewMesh());
    EXPECT_EQ(area.viewMesh()->vertexCount(), c.vertices) << c.what;
    EXPECT_EQ(area.viewMesh()->triangles().size() / 3, c.triangles) << c.what;
  }

  // A narrow block straight ahead is hit by the rays at -5, 0 and 5 degrees: two edges, each refined
  // to a point on either side.
  FieldOfView& area = Area({0.0f, 0.0f, 0.0f}, 5.0f, 90.0f);
  // The near face is at z 2.9 and 0.3 wide to each side. A ray at 5 degrees crosses it at x 0.25
  // and hits; one at 10 degrees is at 0.51 and misses. Each edge therefore lies between those two
  // rays.
  Block({0.0f, 0.0f, 3.0f}, {0.6f, 2.0f, 0.2f}, s.obstacleLayer);
  area.DrawFieldOfView();
  const auto& mesh = *area.viewMesh();
  // The 20 vertices of the plain quarter plus two for each of the two edges.
  ASSERT_EQ(mesh.vertexCount(), 24u);
  ASSERT_EQ(mesh.triangles().size(), 22u * 3);
  EXPECT_EQ(mesh.vertices()[0], Vec3(0.0f));
  for (std::size_t t = 0; t < 22; ++t) {
    EXPECT_EQ(mesh.triangles()[t * 3], 0u);
    // Every triangle starts at the centre and joins two neighbouring outline vertices, so the
    // outline has to be stored in order of angle, refined points included.
    EXPECT_EQ(mesh.triangles()[t * 3 + 1], t + 1);
    EXPECT_EQ(mesh.triangles()[t * 3 + 2], t + 2);
  }
  int short_ = 0;
  // Starts at 1 because the centre has length 0 and would count as short. The limit of 4 separates
  // ends on the block, near 3, from free ends at 5.
  for (std::size_t i = 1; i < mesh.vertexCount(); ++i) {
    if (glm::length(mesh.vertices()[i]) < 4.0f) ++short_;
  }
  EXPECT_EQ(short_, 5) << "three rays and two refined points end on the block";
  EXPECT_NEAR(mesh.normals()[0].y, 1.0f, 1e-4f) << "the fan faces up";

  // Redrawing after the area turned keeps the mesh and its counts.
  area.transform().set_eulerAngles(Vec3(0.0f, 180.0f, 0.0f));
  area.DrawFieldOfView();
  EXPECT_EQ(area.viewMesh()->vertexCount(), 20u) << "nothing in the way behind";
  // The first ray points 45 degrees to the left of the area's facing. In world axes, after the
  // half turn, both signs would be reversed, so this tells the two frames apart.
  EXPECT_NEAR(area.viewMesh()->vertices()[1].x, -5.0f * std::sqrt(0.5f), 1e-4f)
      << "vertices in the area's own frame";
  EXPECT_NEAR(area.viewMesh()->vertices()[1].z, 5.0f * std::sqrt(0.5f), 1e-4f);
}

TEST_F(Coverage, LightsCoverOnlyTheirOwnFloorAndThePreviewAlreadyCounts) {
  s.ResearchFloors(1);
  auto& upstairs = SpawnWithArea<LightProp>(Prefab::Candle, 0, 0, 1, 6.0f, 360.0f);
  // The point is about 4.15 away, inside the reach of 6, so only the floor rule can exclude it.
  const Vec3 below = upstairs.transform().position() + Vec3(1.0f, -4.0f, 0.5f);
  ASSERT_TRUE(upstairs.GlowRange()->IsTargetVisible(below)) << "within reach in space";
  EXPECT_FALSE(lights.IsTargetVisibleFromAnyLight(below, Lights())) << "but on floor 0";
  EXPECT_TRUE(lights.IsTargetVisibleFromAnyLight(below + Vec3(0.0f, 4.0f, 0.0f), Lights()));

  auto& preview = SpawnWithArea<LightProp>(Prefab::Candle, 5, 5, 0, 3.0f, 360.0f, TavernModel::FakePropId);
  const Vec3 seat = preview.transform().position() + Vec3(1.0f, 0.0f, 0.0f);
  // The scene does not know the preview yet and Lights() skips it, so the seat is dark although
  // the area reaches it.
  EXPECT_FALSE(lights.IsTargetVisibleFromAnyLight(seat, Lights()));
  s.scene.preview = &preview;
  EXPECT_TRUE(lights.IsTargetVisibleFromAnyLight(seat, Lights()))
      << "the light being bought lights its seats";
  // Neither the seat nor the preview moves; only the viewed floor changes.
  TemporaryModel::I()->CurrentLevel = 1;
  EXPECT_FALSE(lights.IsTargetVisibleFromAnyLight(seat, Lights())) << "only on the viewed floor";
  TemporaryModel::I()->CurrentLevel = 0;

  AllSavableModels::I->SelectedTavernType = AllSavableModels::TavernType::Beach;
  // Neither a light nor a reachable point is given, so the tavern type alone makes this true.
  EXPECT_TRUE(lights.IsTargetVisibleFromAnyLight(Vec3(500.0f, 0.0f, 500.0f), {}))
      << "the beach needs no lights";
  std::vector<HeatingProp*> none;
  // Runs while the beach is still selected; after the reset below it would prove nothing about the
  // exemption.
  EXPECT_FALSE(heating.IsTargetVisibleFromAnyHeating(seat, none)) << "heating has no such exemption";
  AllSavableModels::I->SelectedTavernType = AllSavableModels::TavernType::Base;
}

TEST_F(Coverage, HeatersWarmTheirFloorAndAreasShowAndRedrawByKind) {
  auto& brazier = SpawnWithArea<HeatingProp>(Prefab::Brazier, 0, 0, 0, 4.0f, 360.0f);
  auto& candle = SpawnWithArea<LightProp>(Prefab::Candle, 8, 0, 0, 4.0f, 360.0f);
  std::vector<HeatingProp*> heats = {&brazier};
  const Vec3 seat = brazier.transform().position() + Vec3(0.0f, 0.0f, 2.0f);
  EXPECT_TRUE(heating.IsTargetVisibleFromAnyHeating(seat, heats));
  EXPECT_FALSE(heating.IsTargetVisibleFromAnyHeating(seat + Vec3(0.0f, 4.0f, 0.0f), heats));
  // Halfway between brazier and seat, so the seat is still within reach but cut off.
  Block(brazier.transform().position() + Vec3(0.0f, 0.0f, 1.0f), {2.0f, 2.0f, 0.2f}, s.obstacleLayer);
  EXPECT_FALSE(heating.IsTargetVisibleFromAnyHeating(seat, heats)) << "walls keep the warmth out";

  EXPECT_FALSE(brazier.GlowRange()->object().activeSelf());
  // Each controller must switch its own kind only, so the other kind's area is checked as well.
  lights.SetLightRangesVisibility(true);
  EXPECT_TRUE(candle.GlowRange()->object().activeSelf());
  EXPECT_FALSE(brazier.GlowRange()->object().activeSelf());
  heating.SetHeatingRangesVisibility(true);
  EXPECT_TRUE(brazier.GlowRange()->object().activeSelf());
  lights.SetLightRangesVisibility(false);
  EXPECT_FALSE(candle.GlowRange()->object().activeSelf());

  // The candle's area is hidden by now, yet a refresh is still expected to draw it; the brazier's
  // is visible and must be left alone.
  lights.RefreshLightRanges();
  EXPECT_TRUE(candle.GlowRange()->isInitialized());
  EXPECT_FALSE(brazier.GlowRange()->isInitialized());
  heating.RefreshHeatingRanges();
  EXPECT_TRUE(brazier.GlowRange()->isInitialized());
}

TEST_F(Coverage, WallAndPillarPropsWithoutSupportAreSoldWithTheirRefund) {
  // Tile (0, 0) stands at x -17.5, z 6.5; the wall props' nodes are there.
  engine::Object& wall = s.AddWall({-17.5f, 0.0f, 7.5f}, 0);  // 1 away from the first torch
  auto& kept = s.Spawn(s.AddState(Prefab::Torch, 0, 0));
  auto& lonely = s.Spawn(s.AddState(Prefab::Banner, 5, 0));      // nothing near
  auto& byPillar = s.Spawn(s.AddState(Prefab::Painting, 8, 0));  // a wall prop held by a pillar 0.9 away
  s.AddPillar(byPillar.transform().position() + Vec3(0.0f, 0.0f, 0.9f));
  // Only the id is kept, because this prop is about to be sold and a reference to it could not be
  // used afterwards.
  const int lamp = s.Spawn(s.AddState(Prefab::Lamp, 8, -3)).Id;  // far from that pillar
  auto& refused = s.Spawn(s.AddState(Prefab::Torch, 12, 0));
  auto& preview = s.Spawn(s.AddState(Prefab::Torch, 14, 0, 0, 0, TavernModel::FakePropId));
  auto& plain = s.Spawn(s.AddState(Prefab::Plant, 2, 2));  // not examined
  s.scene.preview = &preview;
  // A refused sale is still recorded as a request, but the prop stays and no money is paid.
  s.scene.refusedSales = {refused.Id};
  // Copied before the check, since the banner is gone once it is sold.
  const int lonelyId = lonely.Id;
  const int money = s.tavern->GetMoney();

  lights.CheckIfAnyLightsShouldBeMovedToStash();
  const int bannerRefund = VisualSettings::I()->GetPropInfo(Prefab::Banner).SellPrice();
  const int lampRefund = VisualSettings::I()->GetPropInfo(Prefab::Lamp).SellPrice();
  // Requests come in the order the props were spawned. The preview has no support either but must
  // not be offered for sale.
  EXPECT_EQ(s.scene.sellRequests, (std::vector<int>{lonelyId, lamp, refused.Id}));
  EXPECT_EQ(s.tavern->GetMoney(), money + bannerRefund + lampRefund);
  EXPECT_EQ(s.tavern->GetPropState(lonelyId), nullptr);
  EXPECT_NE(std::find(s.scene.props.begin(), s.scene.props.end(), &kept), s.scene.props.end());
  EXPECT_NE(std::find(s.scene.props.begin(), s.scene.props.end(), &byPillar), s.scene.props.end());
  EXPECT_NE(std::find(s.scene.props.begin(), s.scene.props.end(), &plain), s.scene.props.end());
  // Seven props were spawned, and the banner and the lamp were sold.
  EXPECT_EQ(s.scene.props.size(), 5u) << "the refused torch and the preview stay";

  // Taking the wall away sells the torch it held, unless another wall stands within 1.5.
  s.walls.walls[0].clear();
  // The wall leaves the list before it is destroyed, so the list never holds a pointer to a dead
  // object.
  s.rt.DestroyImmediate(wall);
  // The torch is at z 6.5 and this wall at 5.1, just inside the limit of 1.5, so the torch stays.
  s.AddWall({-17.5f, 0.0f, 5.1f}, 0);  // 1.4 away
  s.scene.sellRequests.clear();
  lights.CheckIfAnyLightsShouldBeMovedToStash();
  // The refused torch is asked about again at each check, as it still hangs without support.
  EXPECT_EQ(s.scene.sellRequests, std::vector<int>{refused.Id});
  // Emptying the list is enough this time: support is looked up there, and the wall object itself
  // still exists.
  s.walls.walls[0].clear();
  s.scene.sellRequests.clear();
  lights.CheckIfAnyLightsShouldBeMovedToStash();
  // The painting is missing here because its pillar still holds it; clearing the walls does not
  // affect pillars.
  EXPECT_EQ(s.scene.sellRequests, (std::vector<int>{kept.Id, refused.Id}));
}

}  // namespace
