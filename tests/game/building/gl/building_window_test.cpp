// Draws the furnishing view of the ground floor through the OpenGL backend into a real window (Xvfb with
// Mesa's software OpenGL under scripts/test): floor squares, the placement grid in its colours with two
// overlapping benches and a table, and a light's area cut off by a wall. Checks the colours at the
// projected tiles and keeps the picture in test-artifacts/.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/FieldOfView.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/QuadMeshCreator.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using testsupport::ArtifactFolder;

using engine::Color;
using engine::Vec3;

using testsupport::PixelAverage;
using testsupport::Rgb;

// Skips the test when no window can be opened. GoogleTest calls TearDown after a skip too, so
// Close also runs for a window that never opened. The window is declared after the runtime and is
// therefore destroyed before it.
class BuildingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(rt, "Brimwold building test"); !why.empty()) GTEST_SKIP() << why;
    backend = gl.backend();
  }
  void TearDown() override { gl.Close(rt); }

  testsupport::GameTestServices services;
  engine::Runtime rt;
  testsupport::TestWindow gl;
  engine::GlRenderBackend* backend = nullptr;
};

// Fills the tavern's data first, then builds camera, grid, floor, wall and light area by hand,
// draws them and compares colours at projected points. No prop models are created, so the benches
// and the table appear only through the colours of their tiles.
TEST_F(BuildingWindow, TheFurnishingGridShowsTakenTilesRedFreeOnesGreenAndTheLitArea) {
  AllSavableModels::NewGame(false);
  TavernModel& tavern = *TavernModel::I();
  tavern.PropStates.clear();
  // Writes a prop straight into the model, with its size and type looked up from the prefab id.
  // The id is the counter's value before the increment, so each prop gets its own.
  auto add = [&](int prefabId, int x, int y) {
    const auto& info = VisualSettings::I()->GetPropInfo(prefabId);
    PropState state;
    state.Id = tavern.HighestPropId++;
    state.PrefabId = prefabId;
    state.X = x;
    state.Y = y;
    state.Width = info.Width;
    state.Height = info.Height;
    state.PropType = info.PropType;
    tavern.PropStates.push_back(state);
  };
  add(0, -13, 4);  // a bench over tiles -13 .. -11
  // At y = 4 both benches claim tiles -12 and -11, while -13 belongs to the first bench alone.
  add(2, -12, 4);  // a small bench on -12 .. -11: two tiles taken twice
  add(1, -13, 7);  // a table on -13 .. -11 by 7 .. 8
  // The props were pushed directly into the list, so what the model derives from them is refreshed
  // before the grid reads it.
  tavern.RefreshDerivedState();
  rt.physics().layers().Define(8, "Obstacle");
  rt.physics().layers().Define(9, "BlockLight");

  engine::RenderScene& scene = rt.renderScene();
  scene.settings().ambientLight = Color(0.45f, 0.43f, 0.48f);
  engine::Object& camObject = rt.CreateObject("Main Camera");
  camObject.set_tag("MainCamera");
  // From 14 up and 10 back the camera looks down at about 54 degrees, steep enough to show the
  // ground tiles.
  camObject.transform().set_position(Vec3(-18.0f, 14.0f, -5.0f));
  camObject.transform().LookAt(Vec3(-18.0f, 0.0f, 5.0f));
  engine::Camera& camera = camObject.AddComponent<engine::Camera>();
  camera.set_fieldOfView(50.0f);
  camera.set_backgroundColor(Color(0.2f, 0.35f, 0.2f));
  engine::Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(60.0f, 30.0f, 0.0f));
  auto& sun = sunObject.AddComponent<engine::Light>();
  sun.set_type(engine::LightType::Directional);
  sun.set_color(Color(1.0f, 0.95f, 0.85f));

  // The building area centred at (-18, 0, 6) with its ground grid shown.
  engine::Object& areaObject = rt.CreateObject("BuildableArea");
  areaObject.transform().set_position(Vec3(-18.0f, 0.0f, 6.0f));
  auto& area = areaObject.AddComponent<BuildableAreaController>();
  auto& master = rt.CreateObject("MasterGrid").AddComponent<MasterGridController>();
  // Plain pointers to components of objects the runtime created. Level 0 is the grid that is
  // sampled later.
  std::vector<GridController*> grids;
  for (int level = 0; level < 6; ++level)
    grids.push_back(&rt.CreateObject("Grid").AddComponent<GridController>());
  master.SetGrids(grids);
  area.masterGridController = &master;
  area.BuildTileMap(std::nullopt, {8, 6}, 0);
  area.MakePropGrid(0, {}, {}, {});

  // Oak floor squares under the grid.
  const auto planks = std::make_shared<engine::Material>("Floor", Color(0.58f, 0.43f, 0.3f));
  // The arguments match those of BuildTileMap above, so the floor squares cover the same area as
  // the grid. Their height is set to 0 whatever the centre says.
  for (const Vec3& centre : area.GetTilesToMake(std::nullopt, {8, 6}, 0)) {
    engine::Object& tile = rt.CreateObject("FloorTile");
    tile.transform().set_position(Vec3(centre.x, 0.0f, centre.z));
    tile.AddComponent<engine::MeshFilter>();
    tile.AddComponent<engine::MeshRenderer>().set_sharedMaterial(planks);
    auto& quad = tile.AddComponent<QuadMeshCreator>();
    quad.Init(FloorType::Wood);
    quad.MakeDefaultQuad();
  }

  // A candle's lit area in front of the camera, cut by a wall east of it.
  engine::Object& wall = rt.CreateObject("Wall");
  wall.set_layer(8);
  // Turned by 90 degrees, the 4 long box runs along z from 2 to 6 at x = -13. Its centre is at
  // half its 3.5 height, so it stands on the floor. Collider and mesh use the same size, which
  // keeps the drawn wall and the blocking one together.
  wall.transform().set_position(Vec3(-13.0f, 1.75f, 4.0f));
  wall.transform().set_eulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  wall.AddComponent<engine::BoxCollider>().set_size(Vec3(4.0f, 3.5f, 0.38f));
  auto& wallRenderer = wall.AddComponent<engine::MeshRenderer>();
  wallRenderer.set_sharedMesh(
      engine::ModelMeshBuilder::BuildShape(engine::PartShape::Box, Vec3(4.0f, 3.5f, 0.38f)));
  wallRenderer.set_sharedMaterial(std::make_shared<engine::Material>("Plaster", Color(0.92f, 0.9f, 0.84f)));
  engine::Object& range = rt.CreateObject("GlowRange");
  // Raised by 0.02 so that the transparent area does not flicker against the floor in the same
  // plane.
  range.transform().set_position(Vec3(-17.0f, 0.02f, 4.0f));
  auto& filter = range.AddComponent<engine::MeshFilter>();
  range.AddComponent<engine::MeshRenderer>().set_sharedMaterial(std::make_shared<engine::Material>(
      "Light area", Color(1.0f, 0.85f, 0.35f, 0.35f), engine::RenderMode::Transparent));
  auto& area2 = range.AddComponent<FieldOfView>();
  // From x = -17 the radius reaches to x = -11, past the wall at -13, so the wall has something to
  // cut off.
  area2.viewRadius = 6.0f;
  area2.viewAngle = 360.0f;
  area2.edgeResolveIterations = 8;
  // This is the filter on the same object as the transparent renderer, so the mesh put there is
  // drawn in the light's colour.
  area2.viewMeshFilter = &filter;

  // Tile ids, the visible level and the light mesh are all brought up to date before the frame is
  // drawn.
  master.UpdateIds(false);
  master.ShowLevel({});
  area2.DrawFieldOfView();
  rt.Frame(1.0 / 60);
  const engine::Image2D picture = gl.Picture(rt, "building_grid.png");
  ASSERT_EQ(picture.width, 1280);

  std::set<int> colours;
  // Takes every seventh RGBA pixel and keeps the top five bits of each channel, so tiny shading
  // differences do not count as new colours. For example (255, 128, 8) becomes 31, 16, 1 and the
  // key 32257.
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4 * 7)
    colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                   (picture.rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 30u) << "not blank";

  // Goes from tile to world to screen and averages the pixels there. A depth of zero or less would
  // mean the tile is not in front of the camera and the sample is meaningless.
  auto seen = [&](int x, int y) {
    const GridController& g = *grids[0];
    const Vec3 s = camera.WorldToScreenPoint(g.GetWorldPosition(x, y));
    EXPECT_GT(s.z, 0.0f);
    return PixelAverage(picture, static_cast<int>(s.x), static_cast<int>(s.y), 2);
  };
  // Tile (-11, 4) lies under both benches, (-12, 8) under the table alone and (-8, -6) under no
  // prop.
  const Rgb taken = seen(-11, 4), free = seen(-12, 8), empty = seen(-8, -6);
  EXPECT_GT(taken.r, taken.g + 0.15f)
      << "a tile claimed twice is red: " << taken.r << " " << taken.g << " " << taken.b;
  EXPECT_GT(free.g, free.r) << "a table's tiles are green: " << free.r << " " << free.g << " " << free.b;
  // The oak colour has more red than blue, 0.58 against 0.3, while the background has equal
  // amounts and would fail here.
  EXPECT_GT(empty.r, empty.b) << "empty tiles let the oak floor show";
  // Inside the lit area west of the wall the floor is warmer than behind the wall.
  const Vec3 litPoint = camera.WorldToScreenPoint(Vec3(-19.0f, 0.1f, 8.0f));
  // This point is 5.5 from the light, within the radius of 6, so only the wall keeps it dark. The
  // lit point is about 4.5 away with no wall between.
  const Vec3 shadePoint = camera.WorldToScreenPoint(Vec3(-11.5f, 0.1f, 4.0f));
  const Rgb lit = PixelAverage(picture, static_cast<int>(litPoint.x), static_cast<int>(litPoint.y), 2);
  const Rgb shade = PixelAverage(picture, static_cast<int>(shadePoint.x), static_cast<int>(shadePoint.y), 2);
  // Red plus green minus twice blue measures yellowness apart from brightness: any grey gives 0,
  // the light's own colour 1 + 0.85 - 0.7 = 1.15.
  EXPECT_GT(lit.r + lit.g - 2 * lit.b, shade.r + shade.g - 2 * shade.b) << "the area stops at the wall";
}

}  // namespace
