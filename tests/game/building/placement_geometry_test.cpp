/*
 * Checks the geometry behind placing props: the boxes props occupy, how these meet walls, floor
 * tiles and other high props, the obstacles handed to the path finder, and how decorations snap to
 * pillars and walls. Tests add states, walls and pillars to a scene with a built ground floor and
 * ask the geometry object, or its static helpers, for the answer. Some queries read only saved
 * states, others need spawned props, and a few depend on the current level, the camera or what
 * lies under the pointer, so those are set before the call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/game/building/BuildingFixture.h"
#include "tests/support/VecNear.h"

namespace {

using building_test::BuildingScene;
using engine::Bounds;
using engine::Vec3;
namespace Prefab = building_test::Prefab;

// Provides the built ground floor. A tile (x, y) has its lower corner at world x -18 + x and z 6 +
// y, which is how the world ranges noted beside the props below are found.
class Geometry : public ::testing::Test {
 protected:
  BuildingScene s;
  void SetUp() override { s.BuildGround(); }

  // Bounds in world units as (min x, max x, min z, max z).
  static std::vector<float> Extent(const Bounds& b) { return {b.min().x, b.max().x, b.min().z, b.max().z}; }
  // Compares the four horizontal edges one by one, so a failure names the edge by its index in the
  // order of Extent. Height is checked separately by the tests.
  static void ExpectExtent(const Bounds& b, std::vector<float> expected, const char* what) {
    const auto got = Extent(b);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-4f) << what << " [" << i << "]";
  }
};

TEST_F(Geometry, PropBoxesCoverTheRotatedFootprintLessATenth) {
  // A 2 x 1 bench at tile (0, 0): world x -18 .. and z 6 .. of the tile's corner.
  struct Case {
    int rotation;
    float sizeX, sizeZ;
  };
  const float x0 = BuildingScene::AreaX, z0 = BuildingScene::AreaZ;
  // A quarter turn swaps width and depth, but the box still starts 0.05 inside the corner of the
  // origin tile. At 90 degrees it spans x -17.95 to -17.05 and z 6.05 to 7.95; it does not swing
  // round the tile to the other side.
  for (const Case c :
       {Case{0, 1.9f, 0.9f}, Case{90, 0.9f, 1.9f}, Case{180, 1.9f, 0.9f}, Case{270, 0.9f, 1.9f}}) {
    const PropState& state = s.AddState(Prefab::SmallBench, 0, 0, c.rotation);
    const Bounds box = s.geometry.GetPropBounds(state);
    EXPECT_NEAR(box.size().x, c.sizeX, 1e-5f) << c.rotation;
    EXPECT_NEAR(box.size().z, c.sizeZ, 1e-5f) << c.rotation;
    // A height of 1 centred on the floor means the box reaches half a unit below and above it.
    EXPECT_NEAR(box.size().y, 1.0f, 1e-6f);
    EXPECT_NEAR(box.center().y, 0.0f, 1e-6f) << "at the floor's height";
    ExpectExtent(box, {x0 + 0.05f, x0 + c.sizeX + 0.05f, z0 + 0.05f, z0 + c.sizeZ + 0.05f},
                 "from the origin tile");
    s.RemoveState(state.Id);
  }

  const PropState& stairs = s.AddState(Prefab::Stairs, 0, 0, 90, 1);
  const Bounds box = s.geometry.GetPropBounds(stairs);
  // Stairs differ from other props: their box stands on the floor instead of being centred on it.
  // On level 1 it runs from 4 to 9, past the next floor at 8.
  EXPECT_NEAR(box.min().y, 4.0f, 1e-5f);
  EXPECT_NEAR(box.max().y, 9.0f, 1e-5f) << "stairs reach five units up, through the floor above";
  EXPECT_NEAR(box.size().x, 5.9f, 1e-5f);
  EXPECT_NEAR(box.size().z, 1.9f, 1e-5f);
}

TEST_F(Geometry, BoxesAgainstWalls) {
  // A wall is tested as four points one unit apart, at 0.5 and 1.5 either side of its middle, and
  // not as a solid box.
  const Vec3 wall(-16.0f, 0.0f, 2.0f);  // along x: samples at x -17.5, -16.5, -15.5, -14.5
  struct Case {
    const char* what;
    Vec3 centre, size;
    int rotation;
    bool covers;
  };
  // Edges count as covered: a box centred at x -13.5 and 2 wide starts at -14.5, right on the last
  // sample, and 0.01 further east it misses. A box from -16.45 to -15.55 fits between two samples
  // and is not reported, although the wall's line runs through it.
  const Case cases[] = {
      {"a face touching a sample point", {-13.5f, 0.0f, 2.0f}, {2.0f, 1.0f, 1.0f}, 0, true},
      {"just short of it", {-13.49f, 0.0f, 2.0f}, {2.0f, 1.0f, 1.0f}, 0, false},
      {"between two samples", {-16.0f, 0.0f, 2.0f}, {0.9f, 1.0f, 0.9f}, 0, false},
      {"on a sample", {-16.5f, 0.0f, 2.0f}, {0.1f, 0.1f, 0.1f}, 0, true},
      {"a wall along z", {-16.0f, 0.0f, 3.5f}, {0.2f, 1.0f, 0.2f}, 90, true},
      {"a storey up", {-16.5f, 4.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        PlacementGeometry::IsPropOverlappingWithSpecificWall(Bounds(c.centre, c.size), wall, c.rotation),
        c.covers)
        << c.what;
  }

  // The centre is the middle of both points in x and z, while its height comes from the level
  // alone: 2 x 4 = 8, whatever heights the points have. The span of 0.5 along x comes out as 1.1,
  // the span of 3 along z is kept.
  const Bounds custom = PlacementGeometry::CreateCustomBounds({1, 7, 2}, {1.5f, 0, 5}, 2);
  EXPECT_EQ(custom.center(), Vec3(1.25f, 8.0f, 3.5f));
  EXPECT_EQ(custom.size(), Vec3(1.1f, 1.0f, 3.0f));

  s.AddWall(wall, 0);
  // A wall on the floor above at the same x and z, so that a query that mixed up floors would have
  // something to find.
  s.AddWall({-16.0f, 4.0f, 2.0f}, 0, StructureType::Wall, 1);
  EXPECT_TRUE(
      PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(Bounds({-16.5f, 0.0f, 2.0f}, Vec3(1.1f))));
  EXPECT_FALSE(
      PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(Bounds({-16.5f, 8.0f, 2.0f}, Vec3(1.1f))))
      << "no wall on floor 2";
  // The box spans x -16 to -12 and covers the samples at -15.5 and -14.5. The answer is still
  // false, because walls are first picked by how near their middle is to the centre of the box.
  EXPECT_FALSE(PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(
      Bounds({-14.0f, 0.0f, 2.0f}, {4.0f, 1.0f, 1.0f})))
      << "a wall 2 away is not looked at";

  // The wall's line at z 2 runs through the middle of this table, and three of its samples lie
  // inside.
  const int table = s.AddState(Prefab::SimpleTable, 0, -5).Id;  // x -18 .. -15, z 1 .. 3
  EXPECT_TRUE(s.geometry.IsPropOverlappingWithAnyWall(table));
  EXPECT_FALSE(s.geometry.IsPropOverlappingWithAnyWall(12345)) << "no such prop";
  // Tile row -8 puts the table at z -2 to 0, clear of the wall at z 2.
  const int moved = s.AddState(Prefab::SimpleTable, 0, -8).Id;
  EXPECT_FALSE(s.geometry.IsPropOverlappingWithAnyWall(moved));
}

TEST_F(Geometry, SpawnedPropsAgainstAWallOrAFloorTile) {
  const PropState& stairs = s.AddState(Prefab::Stairs, 0, -6, 90);  // x -18 .. -12, z 0 .. 2
  s.Spawn(stairs);
  const PropState& table = s.AddState(Prefab::SimpleTable, 12, 5);  // x -6 .. -3, z 11 .. 13
  s.Spawn(table);
  // The stairs' box reaches from 0 to 5, so it includes the height of this wall at 4.
  const Vec3 upperWall(-16.0f, 4.0f, 1.0f);  // along z over the stairs, a floor up
  const Vec3 tableWall(-5.0f, 0.0f, 12.0f);  // along z through the table
  // Ordinary props are compared with the wall only when they stand on the current level, whereas
  // stairs are compared from any level. That is why the same table wall gives false here and true
  // once the level is 0.
  TemporaryModel::I()->CurrentLevel = 1;
  EXPECT_TRUE(s.geometry.IsAnyPropOverlappingWithSpecificWall(upperWall, 90)) << "stairs of any floor count";
  EXPECT_FALSE(s.geometry.IsAnyPropOverlappingWithSpecificWall(tableWall, 90)) << "the table is on floor 0";
  TemporaryModel::I()->CurrentLevel = 0;
  EXPECT_TRUE(s.geometry.IsAnyPropOverlappingWithSpecificWall(tableWall, 90));
  EXPECT_FALSE(s.geometry.IsAnyPropOverlappingWithSpecificWall({-16.0f, 0.0f, 8.0f}, 0));

  // The 4 x 4 floor tile east of the stairs (x -12 .. -8) does not touch their box, which stops at
  // -12.05; moved 0.05 west it does.
  EXPECT_FALSE(s.geometry.IsAnyPropOverlappingWithSpecificTile({-10.0f, 0.0f, 2.0f}, 0));
  EXPECT_TRUE(s.geometry.IsAnyPropOverlappingWithSpecificTile({-10.05f, 0.0f, 2.0f}, 0)) << "touching counts";
  // The level is an argument here and not taken from the current level. Unlike in the wall test,
  // stairs from below do not count, though their box reaches this height.
  EXPECT_FALSE(s.geometry.IsAnyPropOverlappingWithSpecificTile({-10.05f, 4.0f, 2.0f}, 1))
      << "only that floor's props";
}

TEST_F(Geometry, HighPropsOverlapByTheirFootprintFactors) {
  struct Case {
    const char* what;
    int prefabA, xA;
    int prefabB, xB;
    int levelB;
    bool overlap;
  };
  // The paintings are two tiles wide, so a distance of 2 just touches, which is no overlap, while
  // a distance of 1 is. A lamp on tile 1 has its centre at 1.5 and the painting on tiles 0 and 1
  // at 1.0, close enough to collide.
  const Case cases[] = {
      {"two paintings exactly touching", Prefab::Painting, 0, Prefab::Painting, 2, 0, false},
      {"two paintings one tile apart", Prefab::Painting, 0, Prefab::Painting, 1, 0, true},
      {"a painting on another floor", Prefab::Painting, 0, Prefab::Painting, 1, 1, false},
      {"a painting over a bench", Prefab::Painting, 0, Prefab::SimpleBench, 0, 0, false},
      {"a bench is no high prop", Prefab::SimpleBench, 0, Prefab::Painting, 0, 0, false},
      {"two lamps on one tile", Prefab::Lamp, 0, Prefab::Lamp, 0, 0, true},
      {"two lamps side by side", Prefab::Lamp, 0, Prefab::Lamp, 1, 0, false},
      {"a lamp half a tile off a painting's centre", Prefab::Lamp, 1, Prefab::Painting, 0, 0, true},
  };
  for (const Case& c : cases) {
    // Props of the previous case would otherwise take part in the next comparison.
    s.tavern->PropStates.clear();
    const int a = s.AddState(c.prefabA, c.xA, 0).Id;
    s.AddState(c.prefabB, c.xB, 0, 0, c.levelB);
    EXPECT_EQ(s.geometry.IsPropOverlappingWithAnyHighProps(a), c.overlap) << c.what;
  }
  s.tavern->PropStates.clear();
  const int painting = s.AddState(Prefab::Painting, 0, 0).Id;
  // The preview overlaps the painting by one tile. The rule is one-sided: a placed prop ignores
  // the preview, but the preview is checked against placed props, which decides whether it may be
  // put down.
  s.AddState(Prefab::Painting, 1, 0, 0, 0, TavernModel::FakePropId);
  EXPECT_FALSE(s.geometry.IsPropOverlappingWithAnyHighProps(painting)) << "the preview does not count";
  EXPECT_TRUE(s.geometry.IsPropOverlappingWithAnyHighProps(TavernModel::FakePropId))
      << "but is tested itself";
}

TEST_F(Geometry, StairsOfAFloorAndObstaclesForThePathFinder) {
  // A floor below ground without stairs gives an empty list.
  EXPECT_TRUE(PlacementGeometry::GetStairsAtLevel(-1).empty());
  const int first = s.AddState(Prefab::Stairs, 0, 0).Id;
  s.AddState(Prefab::Stairs, 4, 0, 0, 1);
  const int spiral = s.AddState(Prefab::SpiralStairs, 8, 0).Id;
  s.AddState(Prefab::Stairs, 12, 0, 0, 0, TavernModel::FakePropId);
  // Four stairs are saved and two are expected: the one on level 1 and the preview are left out.
  // The rest come in the order they were added.
  const auto stairs = PlacementGeometry::GetStairsAtLevel(0);
  ASSERT_EQ(stairs.size(), 2u);
  EXPECT_EQ(stairs[0].Id, first);
  EXPECT_EQ(stairs[1].Id, spiral);

  s.tavern->PropStates.clear();
  // The box is attached at the prop's own position, which lets the checks below recognise an
  // obstacle by its centre.
  auto withBox = [](engine::Object& o, PropController&) { o.AddComponent<engine::BoxCollider>(); };
  auto& table = s.Spawn<PropController>(s.AddState(Prefab::SimpleTable, 0, 0), withBox);
  auto& seat = s.Spawn<PropController>(s.AddState(Prefab::Stool, 4, 0), withBox);
  s.Spawn<PropController>(s.AddState(Prefab::Carpet, 6, 0), withBox);
  s.Spawn<PropController>(s.AddState(Prefab::Torch, 8, 0), withBox);
  s.Spawn<PropController>(s.AddState(Prefab::Lamp, 9, 0), withBox);
  auto& upstairs = s.Spawn<PropController>(s.AddState(Prefab::Stool, 4, 4, 0, 1), withBox);
  auto& lowStairs = s.Spawn<PropController>(s.AddState(Prefab::Stairs, 10, 0), withBox);
  s.scene.customers = {{0, Bounds(Vec3(1.0f), Vec3(0.4f))}, {1, Bounds(Vec3(2.0f), Vec3(0.4f))}};
  s.AddWall({-16.0f, 0.0f, 2.0f}, 0);

  // Of the six props standing on the ground level, the carpet, torch and lamp are no obstacles.
  // With one customer and one wall that leaves five entries: customer, table, stool, stairs, wall.
  const auto ground = s.geometry.GetAllBounds(0);
  ASSERT_EQ(ground.size(), 5u);
  EXPECT_EQ(ground[0].box.center(), Vec3(1.0f)) << "customers first";
  EXPECT_EQ(ground[0].margin, 0);
  EXPECT_EQ(ground[1].box.center(), table.transform().position());
  // The margin depends on the kind of obstacle: 2 for the table, 1 for stairs and walls, 0 for
  // customers and the stool.
  EXPECT_EQ(ground[1].margin, 2);
  EXPECT_EQ(ground[2].box.center(), seat.transform().position());
  EXPECT_EQ(ground[2].margin, 0);
  EXPECT_EQ(ground[3].box.center(), lowStairs.transform().position());
  EXPECT_EQ(ground[3].margin, 1);
  EXPECT_EQ(ground[4].margin, 1) << "walls last";

  // The wall belongs to the ground floor and is missing here, while the stairs from below are
  // listed again because they lead up through this floor.
  const auto upper = s.geometry.GetAllBounds(1);
  ASSERT_EQ(upper.size(), 3u);
  EXPECT_EQ(upper[0].box.center(), Vec3(2.0f));
  EXPECT_EQ(upper[1].box.center(), upstairs.transform().position());
  EXPECT_EQ(upper[2].box.center(), lowStairs.transform().position()) << "stairs of any floor";
}

TEST_F(Geometry, ObstaclesGoToTheFloorOfTheirWorldHeightUnderAnyParent) {
  // Props under parents that are only moved, and under parents whose pose also turns, tilts or
  // scales what hangs below them; several props share a parent, others alternate between parents.
  struct Case {
    const char* what;
    Vec3 grandMove, grandTurn, parentMove, parentTurn, parentScale, local;
    int floor;
  };
  const Vec3 o(0.0f), one(1.0f);
  // The expected floor is the world height divided by 4. For the tilted case, local z 4 turns into
  // height 4, so floor 1. For the one under a tilted grandparent, its own height 4 and the
  // parent's z of 8 add up to 12, so floor 3. In the stretched case 4 x 2 = 8 gives floor 2.
  const Case cases[] = {
      {"no parent moved", o, o, o, o, one, Vec3(1.0f, 0.0f, 2.0f), 0},
      {"moved up a storey", o, o, Vec3(3.0f, 4.0f, -2.0f), o, one, Vec3(1.0f, 0.0f, 2.0f), 1},
      {"moved, raised within it", o, o, Vec3(0.0f, 4.0f, 0.0f), o, one, Vec3(0.0f, 4.0f, 0.0f), 2},
      {"turned about y", o, o, Vec3(0.0f, 8.0f, 0.0f), Vec3(0.0f, 90.0f, 0.0f), one, Vec3(2.0f, 0.0f, 1.0f),
       2},
      {"tilted: z becomes height", o, o, o, Vec3(-90.0f, 0.0f, 0.0f), one, Vec3(0.0f, 0.0f, 4.0f), 1},
      {"stretched upwards", o, o, o, o, Vec3(1.0f, 2.0f, 1.0f), Vec3(0.0f, 4.0f, 0.0f), 2},
      {"moved under a tilted one", Vec3(0.0f, 4.0f, 0.0f), Vec3(-90.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 8.0f),
       o, one, o, 3},
      {"back under the first parent", o, o, o, o, one, Vec3(-1.0f, 0.0f, 0.0f), 0},
  };
  s.tavern->PropStates.clear();
  std::vector<std::pair<const Case*, PropController*>> spawned;
  engine::Object* shared = nullptr;
  for (const Case& c : cases) {
    engine::Object& grand = s.rt.CreateObject("Grandparent");
    grand.transform().set_localPosition(c.grandMove);
    grand.transform().set_localEulerAngles(c.grandTurn);
    engine::Object* parent = &s.rt.CreateObject("Parent", &grand);
    parent->transform().set_localPosition(c.parentMove);
    parent->transform().set_localEulerAngles(c.parentTurn);
    parent->transform().set_localScale(c.parentScale);
    // The first and the last case share one parent, with other parents between them.
    if (&c == &cases[std::size(cases) - 1]) parent = shared;
    if (!shared) shared = parent;
    for (int k = 0; k < 2; ++k) {
      // All states are saved for level 0, so a sorting by saved level would put everything on the
      // ground floor and fail the raised cases.
      auto& prop = s.Spawn<PropController>(
          s.AddState(Prefab::Stool, 0, 0),
          [](engine::Object& obj, PropController&) { obj.AddComponent<engine::BoxCollider>(); });
      prop.transform().SetParent(&parent->transform(), false);
      // The half unit separates the two props of a case. Without it their centres would be equal
      // and one obstacle could stand for both. It never moves a prop to another floor: in the
      // tilted case the height goes from 4 to 4.5.
      prop.transform().set_localPosition(c.local + Vec3(0.0f, 0.0f, 0.5f * static_cast<float>(k)));
      spawned.emplace_back(&c, &prop);
    }
  }
  s.scene.customers.clear();
  // The argument is the highest floor included, so 3 gives four lists, 0 to 3.
  const auto floors = s.geometry.GetAllBoundsUpTo(3);
  ASSERT_EQ(floors.size(), 4u);
  for (const auto& [c, prop] : spawned) {
    const Vec3 centre = prop->transform().position();
    // Stays -1 when no floor lists the prop, which then fails against the expected floor.
    int found = -1;
    for (std::size_t f = 0; f < floors.size(); ++f) {
      for (const PathfindingObstacle& obstacle : floors[f]) {
        if (obstacle.box.center() == centre && obstacle.margin == 0) found = static_cast<int>(f);
      }
    }
    EXPECT_EQ(found, c->floor) << c->what;
    EXPECT_EQ(found, StructureModel::CalculateLevel(centre.y))
        << c->what << ": the floor of its world height";
  }
}

// The larger of the two horizontal offsets decides the side. The prop then sits half a unit from
// the pillar's centre on that side, and the rotation matches it: 90 east, 270 west, 0 north, 180
// south.
TEST_F(Geometry, PillarDecorationsTurnAwayFromTheSideThePointerComesFrom) {
  const Vec3 pillar(-18.0f, 0.0f, 0.0f);
  s.AddPillar(pillar);
  s.AddPillar(pillar + Vec3(3.0f, 0.0f, 0.0f), true);  // short: never snapped to
  struct Case {
    const char* what;
    Vec3 offset;  // of the prop from the pillar
    int rotation;
    std::optional<Vec3> position;
  };
  // With equal offsets no side wins, so there is no rotation (-1) and no position. An offset of
  // 2.5 is only 0.5 from the short pillar but too far from the full one, which shows that the
  // short one is ignored.
  const Case cases[] = {
      {"from the west", {-1.0f, 0, 0.2f}, 270, pillar + Vec3(-0.5f, 0, 0)},
      {"from the east", {1.0f, 0, 0.2f}, 90, pillar + Vec3(0.5f, 0, 0)},
      {"from the north", {0.2f, 0, 1.0f}, 0, pillar + Vec3(0, 0, 0.5f)},
      {"from the south", {0.2f, 0, -1.0f}, 180, pillar + Vec3(0, 0, -0.5f)},
      {"exactly diagonal", {0.5f, 0, 0.5f}, -1, std::nullopt},
      {"too far", {1.6f, 0, 0}, -1, std::nullopt},
      {"next to the short pillar", {2.5f, 0, 0}, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.geometry.GetPropRotationTowardsPillar(pillar + c.offset), c.rotation) << c.what;
    EXPECT_EQ(s.geometry.GetPropPositionTowardsPillar(pillar + c.offset), c.position) << c.what;
  }

  // The asked position is far from any pillar, so only the hit point can give an answer: 0.7 east
  // outweighs 0.1 north, hence 90.
  s.walls.pillarUnderPointer = {pillar + Vec3(0.7f, 0, 0.1f), s.walls.pillars[0][0]};
  EXPECT_EQ(s.geometry.GetPropRotationTowardsPillar(Vec3(50.0f)), 90) << "the pointer's hit point decides";
  // Cleared so that the following queries search by position again.
  s.walls.pillarUnderPointer = {};

  // Only the side with the wall is lost; the same pillar still takes a prop on its east side.
  s.AddWall(pillar + Vec3(-2.0f, 0.0f, 0.0f), 90);  // a wall on the west side
  EXPECT_EQ(s.geometry.GetPropRotationTowardsPillar(pillar + Vec3(-1.0f, 0, 0.2f)), -1);
  EXPECT_EQ(s.geometry.GetPropRotationTowardsPillar(pillar + Vec3(1.0f, 0, 0.2f)), 90);
}

TEST_F(Geometry, WallPropsSnapToTheNearestFittingWallFacingTheCamera) {
  engine::Object& south = s.AddWall({-18.0f, 0.0f, 7.0f}, 0);
  // The camera decides which face of the wall is used, not the side the prop is on. Seen from z
  // -20 the prop goes to z 6.5, half a unit in front of the wall; from z 30 the same query gives
  // 7.5 and the opposite rotation.
  s.scene.camera = Vec3(-18.0f, 20.0f, -20.0f);
  const Vec3 near(-18.0f, 0.0f, 6.5f);
  auto closest = s.geometry.GetClosestWallPosition(near, false);
  EXPECT_EQ(closest.wall, &south);
  EXPECT_EQ(closest.point, std::optional<Vec3>(Vec3(-18.0f, 0.0f, 7.0f)));
  EXPECT_EQ(s.geometry.GetPropRotationTowardsWall(near, false), 180);
  EXPECT_EQ(s.geometry.GetPropPositionTowardsWall(near, false),
            std::optional<Vec3>(Vec3(-18.0f, 0.0f, 6.5f)));
  s.scene.camera = Vec3(-18.0f, 20.0f, 30.0f);
  EXPECT_EQ(s.geometry.GetPropRotationTowardsWall(near, false), 0) << "the other face, towards the camera";
  EXPECT_EQ(s.geometry.GetPropPositionTowardsWall(near, false),
            std::optional<Vec3>(Vec3(-18.0f, 0.0f, 7.5f)));

  // Along the wall, the candidates one and two units off its middle.
  EXPECT_EQ(s.geometry.GetClosestWallPosition({-16.8f, 0.0f, 6.6f}, false).point,
            std::optional<Vec3>(Vec3(-17.0f, 0.0f, 7.0f)));
  EXPECT_EQ(s.geometry.GetClosestWallPosition({-18.0f, 0.0f, 5.4f}, false).point, std::nullopt) << "1.6 away";

  engine::Object& east = s.AddWall({-14.0f, 0.0f, 3.0f}, 90);
  // The point lies 0.4 from this wall, while the south wall is several units away.
  EXPECT_EQ(s.geometry.GetClosestWallPosition({-14.4f, 0.0f, 3.0f}, false).wall, &east)
      << "the nearest of all";
  // The same rule for a wall along z: a camera to the west gives 270 and x -14.5, one to the east
  // gives 90.
  s.scene.camera = Vec3(-30.0f, 20.0f, 3.0f);
  EXPECT_EQ(s.geometry.GetPropRotationTowardsWall({-14.4f, 0.0f, 3.0f}, false), 270);
  EXPECT_EQ(s.geometry.GetPropPositionTowardsWall({-14.4f, 0.0f, 3.0f}, false),
            std::optional<Vec3>(Vec3(-14.5f, 0.0f, 3.0f)));
  s.scene.camera = Vec3(0.0f, 20.0f, 3.0f);
  EXPECT_EQ(s.geometry.GetPropRotationTowardsWall({-14.4f, 0.0f, 3.0f}, false), 90);

  s.AddWall({-10.0f, 0.0f, 10.0f}, 0, StructureType::FenceWooden);
  // The fence is only 0.3 away, well within reach, so it is its type that rules it out.
  EXPECT_EQ(s.geometry.GetClosestWallPosition({-10.0f, 0.0f, 10.3f}, false).wall, nullptr)
      << "fences bear nothing";
  EXPECT_EQ(s.geometry.GetPropRotationTowardsWall({-10.0f, 0.0f, 10.3f}, false), -1);
}

// The second argument asks for a place for a curtain. The same door gives three answers: none by
// search, its middle when the pointer is on it, and one of its ends for other wall props.
TEST_F(Geometry, CurtainsGoOnWindowsAndOnADoorOnlyUnderThePointer) {
  engine::Object& door = s.AddWall({-18.0f, 0.0f, 7.0f}, 0, StructureType::Door);
  const Vec3 near(-18.0f, 0.0f, 6.4f);
  EXPECT_EQ(s.geometry.GetClosestWallPosition(near, true).point, std::nullopt)
      << "the search finds windows only";
  s.walls.wallUnderPointer = {Vec3(-17.8f, 1.0f, 7.0f), &door};
  EXPECT_EQ(s.geometry.GetClosestWallPosition(near, true).point,
            std::optional<Vec3>(Vec3(-18.0f, 0.0f, 7.0f)));
  // The ends are at x -20 and -16. From the pointer's hit at -17.8 they are 2.2 and 1.8 away, so
  // the east end is the nearer one.
  EXPECT_EQ(s.geometry.GetClosestWallPosition(near, false).point,
            std::optional<Vec3>(Vec3(-16.0f, 0.0f, 7.0f)))
      << "other wall props take a door's ends";
  s.walls.wallUnderPointer = {};
  // The window and the door are both 0.6 from the asked point, so only the type can decide in
  // favour of the window.
  s.AddWall({-18.0f, 0.0f, 5.8f}, 0, StructureType::Window);
  EXPECT_EQ(s.geometry.GetClosestWallPosition(near, true).point,
            std::optional<Vec3>(Vec3(-18.0f, 0.0f, 5.8f)));
}

}  // namespace
