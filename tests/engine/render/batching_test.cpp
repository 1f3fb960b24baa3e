/*
 * Builds small scenes, renders whole frames with a backend that only records, and compares the
 * recorded draws, counts and camera views with what the scene should give. Place adds renderers;
 * rendering groups them into batches by mesh, material and layer, makes a view for each camera and
 * leaves the result in the null backend. A test changes the scene, renders, and then reads. Views
 * and their lists are reused by the next frame, so values to be compared across frames have to be
 * copied first. The quality level decides on shadows, culling of instances, low-detail meshes and
 * light counts, and several tests run one scene at different levels.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// A camera over the origin, the null backend, and helpers to place renderers.
class BatchingTest : public ::testing::Test {
 protected:
  // The plain pointer is taken before ownership moves to the runtime. The camera stands at (0, 10,
  // -10) and looks at the origin, so it faces +z and downwards; the tests place things at z = -40
  // to have them behind it.
  BatchingTest() {
    auto owned = std::make_unique<NullRenderBackend>();
    backend = owned.get();
    rt.SetRenderBackend(std::move(owned));
    Object& cam = rt.CreateObject("Camera");
    cam.transform().set_position(Vec3(0.0f, 10.0f, -10.0f));
    cam.transform().LookAt(Vec3(0.0f));
    camera = &cam.AddComponent<Camera>();
  }

  MeshRenderer& Place(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, Vec3 at) {
    Object& o = rt.CreateObject("Prop");
    o.transform().set_position(at);
    auto& r = o.AddComponent<MeshRenderer>();
    r.set_sharedMaterial(material);
    r.set_sharedMesh(mesh);
    return r;
  }

  // Copies the records of one pass out of the backend, so the result stays valid when a later
  // frame replaces the recorded ones.
  std::vector<DrawRecord> Draws(RenderPass pass) const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& d : backend->draws())
      if (d.pass == pass) out.push_back(d);
    return out;
  }

  Runtime rt;
  // Owned by the runtime; this pointer only gives access to what was recorded.
  NullRenderBackend* backend = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> cube = ModelMeshBuilder::BuildShape(PartShape::Box, Vec3(0.5f));
  std::shared_ptr<Mesh> ball = ModelMeshBuilder::BuildShape(PartShape::Sphere, Vec3(0.5f));
  std::shared_ptr<Material> wood = std::make_shared<Material>("wood", Color(0.6f, 0.4f, 0.2f));
  std::shared_ptr<Material> stone = std::make_shared<Material>("stone", Color(0.5f, 0.5f, 0.5f));
};

TEST_F(BatchingTest, OpaqueRenderersDrawOneInstancedCallPerMeshAndMaterial) {
  // Spread over a grid of 6 by 5, so instances differ in position and must still share one call.
  for (int i = 0; i < 30; ++i)
    Place(cube, wood, Vec3(i % 6, 0, i / 6));
  for (int i = 0; i < 12; ++i)
    Place(ball, wood, Vec3(i, 1, 0));
  for (int i = 0; i < 5; ++i)
    Place(cube, stone, Vec3(i, 2, 0));
  rt.Frame(1.0 / 60);
  const auto opaque = Draws(RenderPass::Opaque);
  ASSERT_EQ(opaque.size(), 3u);
  std::vector<std::uint32_t> counts;
  for (const DrawRecord& d : opaque)
    counts.push_back(d.instances);
  // The order of the batches among themselves is not part of what is tested, so the counts are
  // sorted before the comparison.
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<std::uint32_t>{5, 12, 30}));
  EXPECT_EQ(backend->stats().opaqueDrawCalls, 3);
  EXPECT_EQ(backend->stats().instances, 47);
  // No sun: no shadow pass. One resolve per camera.
  EXPECT_EQ(backend->stats().shadowDrawCalls, 0);
  // The three opaque calls and the one resolve.
  EXPECT_EQ(backend->stats().drawCalls, 4);
}

TEST_F(BatchingTest, RenderersLeaveAndJoinBatchesAsTheyChange) {
  MeshRenderer& a = Place(cube, wood, Vec3(0.0f));
  MeshRenderer& b = Place(cube, wood, Vec3(1.0f, 0.0f, 0.0f));
  Place(cube, wood, Vec3(2.0f, 0.0f, 0.0f));
  rt.Frame(1.0 / 60);
  ASSERT_EQ(Draws(RenderPass::Opaque).size(), 1u);

  a.object().SetActive(false);         // leaves
  // Asking for material() gives this renderer a copy, so the red must not reach the third cube,
  // which still uses wood.
  b.material().set_color(Color::red);  // its own copy: a batch of its own
  rt.Frame(1.0 / 60);
  auto opaque = Draws(RenderPass::Opaque);
  ASSERT_EQ(opaque.size(), 2u);
  // One instance in each of the two batches: the red cube and the third one, with a switched off.
  EXPECT_EQ(opaque[0].instances + opaque[1].instances, 2u);
  EXPECT_NE(b.sharedMaterial(), wood);

  a.object().SetActive(true);
  b.set_sharedMaterial(wood);
  // The material would let b rejoin the others, but the layer is part of what makes a batch, so b
  // ends up apart once more: a and the third cube in one, b in the other.
  b.object().set_layer(3);  // noticed at the next frame
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Draws(RenderPass::Opaque).size(), 2u);
  // Every layer but 3 stays in the mask, so b's batch is dropped and the one with two instances
  // remains.
  camera->set_cullingMask(~(1 << 3));
  rt.Frame(1.0 / 60);
  opaque = Draws(RenderPass::Opaque);
  ASSERT_EQ(opaque.size(), 1u);
  EXPECT_EQ(opaque[0].instances, 2u);

  rt.DestroyImmediate(a.object());
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Draws(RenderPass::Opaque)[0].instances, 1u);
  // These are b and the third cube. The camera's mask hides b from drawing, but it still counts as
  // a renderer of the scene.
  EXPECT_EQ(rt.renderScene().rendererCount(), 2u);
}

// A renderer made and then changed before any frame (as a scene being built does) joins one batch,
// with its last mesh, material, layer and pose; one destroyed before then is in none.
TEST_F(BatchingTest, RenderersChangedOrDestroyedBeforeTheFrameJoinTheirLastBatch) {
  MeshRenderer& changed = Place(cube, wood, Vec3(0.0f));
  changed.set_sharedMesh(ball);
  changed.set_sharedMaterial(stone);
  changed.object().set_layer(2);
  changed.transform().set_position(Vec3(1.0f, 2.0f, 3.0f));
  MeshRenderer& gone = Place(cube, wood, Vec3(0.0f));
  Place(cube, wood, Vec3(0.0f));
  rt.DestroyImmediate(gone.object());
  // The count must already be right here, although no frame has run to settle the changes.
  EXPECT_EQ(rt.renderScene().rendererCount(), 2u);

  // Asked for before any frame, so the pending changes have to be worked in by this point.
  // Expected are the ball in stone and the one cube in wood that is left.
  const auto& batches = rt.renderScene().batches();
  ASSERT_EQ(batches.size(), 2u);
  for (const auto& batch : batches) {
    ASSERT_EQ(batch->size(), 1u);
    // The batches come in no assumed order; the cube's batch needs no more than the size check
    // above.
    if (batch->key().mesh != ball.get()) continue;
    EXPECT_EQ(batch->key().material, stone.get());
    EXPECT_EQ(batch->layer(), 2);
    // row1.w is the y of the instance's position, so 2 shows that the last pose was taken and not
    // the one at creation.
    EXPECT_FLOAT_EQ(batch->instances().at(0).row1.w, 2.0f);
  }
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Draws(RenderPass::Opaque).size(), 2u);
}

TEST_F(BatchingTest, InstanceValuesFollowMovesAndColours) {
  MeshRenderer& r = Place(cube, wood, Vec3(0.0f));
  rt.Frame(1.0 / 60);
  // This reference is kept over several frames. That works because neither a move nor an instance
  // colour changes the mesh, material or layer, so the renderer stays in its batch.
  const RenderBatch& batch = *rt.renderScene().batches().at(0);
  const auto version = batch.version();
  rt.Frame(1.0 / 60);
  EXPECT_EQ(batch.version(), version) << "nothing moved, nothing to upload";

  r.transform().set_position(Vec3(3.0f, 4.0f, 5.0f));
  r.set_instanceColor(Color(1.0f, 0.5f, 0.0f));
  rt.Frame(1.0 / 60);
  EXPECT_GT(batch.version(), version);
  const InstanceData& d = batch.instances().at(0);
  // Each row keeps one line of the transform, with the translation in w: x, y and z are found in
  // rows 0, 1 and 2.
  EXPECT_FLOAT_EQ(d.row0.w, 3.0f);
  EXPECT_FLOAT_EQ(d.row1.w, 4.0f);
  EXPECT_FLOAT_EQ(d.row2.w, 5.0f);
  // Linear light: sRGB 0.5 is about 0.214.
  EXPECT_NEAR(d.color.y, 0.214f, 1e-3f);
  // Full intensity is the same in sRGB and in linear light, so red must come through unchanged.
  EXPECT_NEAR(d.color.x, 1.0f, 1e-6f);
}

TEST_F(BatchingTest, TransparentObjectsDrawFromFarToNear) {
  auto glass = std::make_shared<Material>("glass", Color(1, 1, 1, 0.5f), RenderMode::Transparent);
  // Near and far use the same mesh and material, but the ball lies between them in depth. Joining
  // them into one call would break the order from back to front, so three calls are expected.
  MeshRenderer& near = Place(cube, glass, Vec3(0.0f, 0.0f, -6.0f));
  MeshRenderer& far = Place(cube, glass, Vec3(0.0f, 0.0f, 6.0f));
  MeshRenderer& middle = Place(ball, glass, Vec3(0.0f));
  MeshRenderer& hidden = Place(cube, glass, Vec3(0.0f, 0.0f, -40.0f));  // behind the camera
  (void)hidden;
  rt.Frame(1.0 / 60);
  const auto transparent = Draws(RenderPass::Transparent);
  ASSERT_EQ(transparent.size(), 3u);
  EXPECT_EQ(transparent[0].mesh, far.sharedMesh().get());
  EXPECT_EQ(transparent[1].mesh, middle.sharedMesh().get());
  EXPECT_EQ(transparent[2].mesh, near.sharedMesh().get());
  const CameraView& view = backend->frame().view(0);
  ASSERT_EQ(view.transparentInstances.size(), 3u);
  // The meshes alone cannot tell near from far, as both are cubes; the z in row2.w can.
  EXPECT_FLOAT_EQ(view.transparentInstances[0].row2.w, 6.0f);
  EXPECT_FLOAT_EQ(view.transparentInstances[2].row2.w, -6.0f);
  // Two of the same mesh side by side share a call.
  Place(cube, glass, Vec3(0.1f, 0.0f, 6.0f));
  rt.Frame(1.0 / 60);
  // The new cube lies beside the far one at the same z, with nothing between them in depth, so it
  // joins the first call as a second instance and the number of calls stays at three.
  EXPECT_EQ(Draws(RenderPass::Transparent).size(), 3u);
  EXPECT_EQ(Draws(RenderPass::Transparent)[0].instances, 2u);
}

TEST_F(BatchingTest, TheSunCastsShadowsOfCastersWhenTheQualityLevelAllowsThem) {
  Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(50.0f, -30.0f, 0.0f));
  auto& sun = sunObject.AddComponent<Light>();
  sun.set_type(LightType::Directional);
  sun.set_shadows(LightShadows::Soft);
  Place(cube, wood, Vec3(0.0f));
  // Still drawn in the opaque pass but kept out of the shadow map, so at most one shadow call is
  // left, that of the cube.
  Place(ball, stone, Vec3(1.0f, 0.0f, 0.0f)).set_shadowCastingMode(ShadowCastingMode::Off);
  struct Case {
    int level;
    int shadowCalls;
  };
  // Level 0 makes no shadow pass although the sun asks for one, while levels 1 and 2 do. The two
  // opaque calls must be the same throughout.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {
    SCOPED_TRACE(c.level);
    rt.renderScene().quality().SetQualityLevel(c.level);
    rt.Frame(1.0 / 60);
    EXPECT_TRUE(backend->stats().sun);
    EXPECT_EQ(backend->stats().shadowDrawCalls, c.shadowCalls);
    EXPECT_EQ(backend->stats().opaqueDrawCalls, 2);
  }
  // Quality level 2 is still in force and would allow shadows, so here it is the light's own
  // setting that turns them off.
  sun.set_shadows(LightShadows::None);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(backend->stats().shadowDrawCalls, 0);
}

// A software rasteriser shades every vertex it is given, so Low hands it only the instances in view;
// the sun's shadow map still takes every caster, in view or not.
TEST_F(BatchingTest, LowDrawsOnlyTheOpaqueInstancesInViewAndTheShadowsOfAll) {
  Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(50.0f, -30.0f, 0.0f));
  auto& sun = sunObject.AddComponent<Light>();
  sun.set_type(LightType::Directional);
  sun.set_shadows(LightShadows::Hard);
  const Vec3 behind(0.0f, 0.0f, -40.0f);  // behind the camera
  Place(cube, wood, Vec3(0.0f));
  Place(cube, wood, behind);
  Place(cube, wood, Vec3(1.0f, 0.0f, 0.0f));
  // A negative scale on one axis mirrors the cube and reverses the winding of its triangles. The
  // stone cubes' run has to say so.
  Place(cube, stone, Vec3(-1.0f, 0.0f, 0.0f)).transform().set_localScale(Vec3(-1.0f, 1.0f, 1.0f));
  Place(cube, stone, Vec3(-2.0f, 0.0f, 0.0f));
  Place(ball, wood, behind);
  // Low with a shadow map, to see which casters it takes.
  QualitySettings::Level low = rt.renderScene().quality().levels()[0];
  ASSERT_TRUE(low.cullInstances);
  low.shadowResolution = 1024;
  // A copy that differs in one field only, so any difference between the two frames comes from
  // culling the instances.
  QualitySettings::Level whole = low;
  whole.cullInstances = false;
  // Replaces all levels: index 0 is now the culling one and index 1 the one that draws whole
  // batches.
  rt.renderScene().quality().SetLevels({low, whole});

  struct Run {
    const Material* material;
    const Mesh* mesh;
    std::uint32_t count;
    bool inView, mirrored;
  };
  // Copies the fields by value, because the runs of the first frame are compared after a second
  // frame has reused the view they came from.
  const auto runs = [](const std::vector<DrawRun>& from) {
    std::vector<Run> out;
    for (const DrawRun& r : from)
      out.push_back({r.material, r.mesh, r.count, r.inView, r.mirrored});
    return out;
  };
  rt.renderScene().quality().SetQualityLevel(1);
  rt.Frame(1.0 / 60);
  const CameraView& all = backend->frame().view(0);
  ASSERT_EQ(all.opaque.size(), 3u);
  EXPECT_TRUE(all.opaqueInstances.empty());
  const std::vector<Run> wholeRuns = runs(all.opaque);
  // One run of casters for each pair of mesh and material: wood cubes, stone cubes and the ball.
  EXPECT_EQ(runs(all.shadowCasters).size(), 3u);

  rt.renderScene().quality().SetQualityLevel(0);
  rt.Frame(1.0 / 60);
  const CameraView& view = backend->frame().view(0);
  // The ball's batch lies wholly outside; the wood cubes' partly, so their run takes the two in view
  // from the view's own list; the stone cubes' wholly inside, so it keeps its batch's instances.
  ASSERT_EQ(view.opaque.size(), 2u);
  // Which run comes first is not assumed; both hold cubes, so the material tells them apart.
  const DrawRun& woodCubes = view.opaque[0].material == wood.get() ? view.opaque[0] : view.opaque[1];
  const DrawRun& stoneCubes = view.opaque[0].material == wood.get() ? view.opaque[1] : view.opaque[0];
  EXPECT_EQ(woodCubes.count, 2u);
  EXPECT_TRUE(woodCubes.inView);
  EXPECT_FALSE(woodCubes.mirrored);
  ASSERT_EQ(view.opaqueInstances.size(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    // For a run marked inView, first is an index into the view's own list of instances and not
    // into the batch.
    const InstanceData& d = view.opaqueInstances[woodCubes.first + i];
    EXPECT_NE(d.row2.w, behind.z) << "an instance in view";
  }
  EXPECT_EQ(stoneCubes.count, 2u);
  EXPECT_FALSE(stoneCubes.inView);
  EXPECT_TRUE(stoneCubes.mirrored) << "one of them is mirrored, so its faces turn the other way";
  // Two wood and two stone cubes; the wood cube and the ball behind the camera are not counted.
  EXPECT_EQ(backend->stats().instances, 4u);
  // Every caster throws its shadow, as the level that draws whole batches does.
  const std::vector<Run> casters = runs(view.shadowCasters);
  // The casters are compared with the opaque runs of the frame drawn whole, run by run: culling
  // for the camera must change neither their counts nor their order.
  ASSERT_EQ(casters.size(), wholeRuns.size());
  for (std::size_t i = 0; i < casters.size(); ++i) {
    EXPECT_EQ(casters[i].count, wholeRuns[i].count);
    EXPECT_EQ(casters[i].mesh, wholeRuns[i].mesh);
    EXPECT_FALSE(casters[i].inView);
  }
}

// A software rasteriser pays per triangle, so Low draws the cheaper stand-ins; the batches, their
// instances and what is seen in view still come from the meshes themselves.
TEST_F(BatchingTest, OnlyLowDrawsTheLowDetailStandInsOfMeshesThatHaveThem) {
  auto rounded = ModelMeshBuilder::BuildShape(PartShape::RoundedBox, Vec3(0.5f));
  auto glass = std::make_shared<Material>("glass", Color(1, 1, 1, 0.5f), RenderMode::Transparent);
  ASSERT_NE(rounded->lowDetail(), nullptr);
  ASSERT_NE(ball->lowDetail(), nullptr);
  ASSERT_EQ(cube->lowDetail(), nullptr);
  Place(rounded, wood, Vec3(0.0f));
  Place(rounded, wood, Vec3(1.0f, 0.0f, 0.0f));
  Place(rounded, wood, Vec3(0.0f, 0.0f, -40.0f));  // behind the camera
  Place(cube, stone, Vec3(-1.0f, 0.0f, 0.0f));
  Place(ball, glass, Vec3(0.0f, 1.0f, 0.0f));
  struct Case {
    int level;
    bool standIns;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
    SCOPED_TRACE(c.level);
    rt.renderScene().quality().SetQualityLevel(c.level);
    rt.Frame(1.0 / 60);
    const auto drawn = [&](const std::shared_ptr<Mesh>& mesh) {
      return c.standIns ? mesh->lowDetail() : mesh.get();
    };
    const CameraView& view = backend->frame().view(0);
    ASSERT_EQ(view.opaque.size(), 2u);
    for (const DrawRun& run : view.opaque) {
      const bool woods = run.material == wood.get();
      EXPECT_EQ(run.mesh, woods ? drawn(rounded) : cube.get());
      // The run may draw another mesh, but its batch must still name the one the renderers were
      // given.
      EXPECT_EQ(&run.batch->mesh(), woods ? rounded.get() : cube.get());
      if (woods) {
        // Three were placed and one of them is behind the camera: Low leaves that one out and
        // draws 2, the other levels draw the batch of 3.
        EXPECT_EQ(run.count, c.level == 0 ? 2u : 3u) << "culled by the mesh's own bounds";
      }
    }
    ASSERT_EQ(view.transparent.size(), 1u);
    EXPECT_EQ(view.transparent[0].mesh, drawn(ball));
  }
}

TEST_F(BatchingTest, TheNearestPointLightsInViewAreLitUpToTheQualityLevelsCount) {
  // A grid of 8 by 5 lamps around the origin, all at height 1 and each at a position of its own;
  // the search below tells lamps apart by position.
  for (int i = 0; i < 40; ++i) {
    Object& o = rt.CreateObject("Lamp");
    o.transform().set_position(Vec3((i % 8) - 4.0f, 1.0f, (i / 8) - 2.0f));
    o.AddComponent<Light>().set_range(3.0f);
  }
  Object& off = rt.CreateObject("Off");
  // A lamp without intensity gives no light and must not use up one of the limited places. The
  // same goes for the one behind the camera, whose range of 2 does not reach into view.
  off.AddComponent<Light>().set_intensity(0.0f);
  Object& behind = rt.CreateObject("Behind");
  behind.transform().set_position(Vec3(0.0f, 10.0f, -30.0f));
  behind.AddComponent<Light>().set_range(2.0f);
  for (int level : {0, 1, 2}) {
    rt.renderScene().quality().SetQualityLevel(level);
    rt.Frame(1.0 / 60);
    // Equality holds only while a level's count does not exceed the number of lamps in view. A
    // level that allows more than the scene offers would need more lamps above.
    EXPECT_EQ(backend->stats().pointLights, rt.renderScene().quality().current().pixelLightCount);
  }
  EXPECT_GE(rt.renderScene().quality().levels()[1].pixelLightCount, 16);
  // The chosen lights are the nearest: no light in view that was left out is nearer than a chosen one.
  const CameraView& view = backend->frame().view(0);
  float farthestChosen = 0.0f;
  for (const PointLightData& l : view.pointLights)
    farthestChosen = std::max(farthestChosen, glm::length(l.position - view.position));
  int nearerLeftOut = 0;
  for (const Light* l : rt.renderScene().lights()) {
    const Vec3 p = l->transform().position();
    // The view's light data is matched with the scene's lights by exact position.
    const bool chosen = std::any_of(view.pointLights.begin(), view.pointLights.end(),
                                    [&](const PointLightData& d) { return d.position == p; });
    // The small margin is for ties: the camera is at x = 0, so lamps at x = -3 and x = 3 in one
    // row are equally far away and either may be the one left out.
    if (!chosen && l->intensity() > 0 && view.frustum.IntersectsSphere(p, l->range()) &&
        glm::length(p - view.position) < farthestChosen - 1e-3f)
      ++nearerLeftOut;
  }
  EXPECT_EQ(nearerLeftOut, 0);
}

// At Low each screen tile lists the lamps whose reach covers it, nearest first, up to the limit: a
// point of the ground a chosen lamp reaches lies in a tile that lists it or is full.
TEST_F(BatchingTest, AtLowEachScreenTileListsTheLampsThatReachIt) {
  for (int i = 0; i < 40; ++i) {
    Object& o = rt.CreateObject("Lamp");
    o.transform().set_position(Vec3((i % 8) * 1.7f - 6.0f, 1.0f, (i / 8) * 1.9f - 4.0f));
    o.AddComponent<Light>().set_range(3.0f);
  }
  // Around the camera: its reach runs behind the eye, so it may cover any tile.
  Object& atEye = rt.CreateObject("At the eye");
  // At distance zero from the camera it is the first of the chosen lights, which gives it index 0
  // in the tile lists.
  atEye.transform().set_position(camera->transform().position());
  atEye.AddComponent<Light>().set_range(3.0f);

  for (int level : {1, 2}) {
    rt.renderScene().quality().SetQualityLevel(level);
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(backend->frame().view(0).tiledLights) << "level " << level;
  }
  rt.renderScene().quality().SetQualityLevel(0);
  rt.Frame(1.0 / 60);
  const CameraView view = backend->frame().view(0);  // a copy: the next frame reuses the view
  ASSERT_TRUE(view.tiledLights);
  ASSERT_EQ(view.pointLights.size(), 8u);
  ASSERT_EQ(view.pointLights[0].position, camera->transform().position()) << "the nearest";
  // Reads one tile's list up to the end marker, or up to the fixed number of places if the list is
  // full and has no marker.
  auto listed = [](const CameraView& v, int tile) {
    std::vector<std::uint32_t> out;
    for (int k = 0; k < CameraView::kMaxTileLights; ++k) {
      const std::uint32_t i = v.TileLight(tile, k);
      if (i == CameraView::kNoTileLight) break;
      out.push_back(i);
    }
    return out;
  };
  for (int tile = 0; tile < CameraView::kLightTiles; ++tile) {
    const std::vector<std::uint32_t> lights = listed(view, tile);
    ASSERT_FALSE(lights.empty());
    EXPECT_EQ(lights[0], 0u) << "the lamp at the eye reaches every tile, first";
    // The entries are indices into pointLights, which runs from near to far, so rising indices
    // mean nearest first.
    EXPECT_TRUE(std::is_sorted(lights.begin(), lights.end()));
    EXPECT_LT(lights.back(), view.pointLights.size());
  }
  int missed = 0, checked = 0, fewer = 0;
  for (std::uint32_t i = 0; i < view.pointLights.size(); ++i) {
    const PointLightData& l = view.pointLights[i];
    for (float a = 0.0f; a < 6.28f; a += 0.4f) {
      // All three radii lie within reach on the ground. A lamp at height 1 with range 3 reaches
      // about 2.83 sideways, and a point 2.6 away is about 2.79 from it.
      for (float r : {0.0f, 1.2f, 2.6f}) {
        const Vec3 ground(l.position.x + r * std::cos(a), 0.0f, l.position.z + r * std::sin(a));
        const Vec3 v = camera->WorldToViewportPoint(ground);
        // Points behind the camera or off the screen have no tile. The upper bounds are exclusive,
        // because a value of exactly 1 would give a column or row past the last.
        if (v.z <= 0 || v.x < 0 || v.x >= 1 || v.y < 0 || v.y >= 1) continue;
        // Tiles are numbered row by row, with the column from x and the row from y.
        const int tile = static_cast<int>(v.x * CameraView::kLightTileColumns) +
                         static_cast<int>(v.y * CameraView::kLightTileRows) * CameraView::kLightTileColumns;
        const std::vector<std::uint32_t> lights = listed(view, tile);
        ++checked;
        if (std::find(lights.begin(), lights.end(), i) == lights.end()) ++missed;
        if (lights.size() < view.pointLights.size()) ++fewer;
      }
    }
  }
  // Guards the check after it: if nearly all points fell off the screen, zero misses would prove
  // nothing.
  EXPECT_GT(checked, 100);
  EXPECT_EQ(missed, 0) << "Low lists every chosen lamp wherever it reaches";
  EXPECT_GT(fewer, 0) << "and leaves lamps out where they do not";

  // A level that takes two lamps a tile keeps the two nearest.
  QualitySettings::Level two = rt.renderScene().quality().levels()[0];
  two.tileLightCount = 2;
  // The only level left is at index 0, which is the level already selected.
  rt.renderScene().quality().SetLevels({two});
  rt.Frame(1.0 / 60);
  const CameraView& limited = backend->frame().view(0);
  for (int tile = 0; tile < CameraView::kLightTiles; ++tile) {
    const std::vector<std::uint32_t> lights = listed(limited, tile);
    const std::vector<std::uint32_t> all = listed(view, tile);
    ASSERT_LE(lights.size(), 2u);
    // Neither the camera nor a lamp has moved, so the indices mean the same lamps as in the copied
    // view, and the shorter list must be the beginning of the longer one.
    EXPECT_TRUE(std::equal(lights.begin(), lights.end(), all.begin())) << "tile " << tile;
  }
}

TEST(QualitySettings, TellsSoftwareRasterisersByTheirRendererString) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The AMD string contains "LLVM" as well, because that driver uses it to compile shaders, yet it
  // names real hardware. Matching on that word alone would put it on the wrong side.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QualitySettings::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

TEST_F(BatchingTest, TargetTextureCamerasDrawFirstAndInterfaceListsAreCounted) {
  auto portrait = std::make_shared<RenderTexture>(128, 128);
  Object& p = rt.CreateObject("Portrait camera");
  auto& portraitCamera = p.AddComponent<Camera>();
  portraitCamera.set_targetTexture(portrait);
  portraitCamera.set_depth(-10.0f);
  Place(cube, wood, Vec3(0.0f));

  // Hands over the popup before the HUD on purpose, so the order found later must come from
  // sortingOrder and not from the order of submission.
  struct Source : UiLayerSource {
    UiDrawList world, hud, popup;
    void BuildDrawLists(UiDrawQueue& queue) override {
      queue.Submit(popup);
      queue.Submit(world);
      queue.Submit(hud);
    }
  } source;
  source.world.worldSpace = true;
  source.hud.sortingOrder = 0;
  source.popup.sortingOrder = 10;
  for (UiDrawList* l : {&source.world, &source.hud, &source.popup}) {
    // Each list gets one quad of four vertices and six indices, and two commands.
    l->vertices.resize(4);
    l->indices = {0, 1, 2, 0, 2, 3};
    l->commands = {{nullptr, nullptr, 0, 6, {0, 0, -1, -1}}, {nullptr, nullptr, 0, 3, {0, 0, -1, -1}}};
  }
  source.popup.commands.push_back({nullptr, nullptr, 0, 0, {0, 0, -1, -1}});  // empty: not drawn
  rt.renderScene().AddUiSource(source);
  rt.Frame(1.0 / 60);
  const FrameBuilder& frame = backend->frame();
  ASSERT_EQ(frame.viewCount(), 2u);
  EXPECT_EQ(frame.view(0).target, portrait.get());
  EXPECT_EQ(frame.view(1).camera, camera);
  EXPECT_TRUE(frame.view(0).worldUi.empty()) << "labels over props belong to the screen's cameras";
  ASSERT_EQ(frame.view(1).worldUi.size(), 1u);
  EXPECT_EQ(frame.screenUi(), (std::vector<const UiDrawList*>{&source.hud, &source.popup}));
  // Three lists with two commands each; the popup's empty third command adds nothing.
  EXPECT_EQ(backend->stats().uiDrawCalls, 6);
  // The source is a local of this test while the runtime belongs to the fixture and lives longer,
  // so it has to be taken out before it goes.
  rt.renderScene().RemoveUiSource(source);
}

TEST_F(BatchingTest, LinesAndOnDemandCamerasAreRecorded) {
  auto& line = rt.CreateObject("Grid line").AddComponent<LineRenderer>();
  line.SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
  // Has no positions set; the lines pass must still come to one call with it present.
  rt.CreateObject("Another").AddComponent<LineRenderer>();
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Draws(RenderPass::Lines).size(), 1u) << "every line in one call";

  Object& p = rt.CreateObject("Icon camera");
  auto& icon = p.AddComponent<Camera>();
  // A disabled camera is left out of the normal frame, which therefore counts one view, but it can
  // still be rendered by hand.
  icon.set_enabled(false);
  icon.set_targetTexture(std::make_shared<RenderTexture>(64, 64));
  rt.Frame(1.0 / 60);
  EXPECT_EQ(backend->stats().views, 1);
  icon.Render();
  // Rendering on demand adds to the figures of the last frame and does not start them afresh.
  EXPECT_EQ(backend->stats().views, 2);
  Image2D picture;
  EXPECT_TRUE(backend->ReadPixels(*icon.targetTexture(), picture));
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.rgba.size(), 64u * 64u * 4u);
}

TEST_F(BatchingTest, AFrameOfMovingAndStillObjectsAllocatesNothingOnceWarm) {
  auto glass = std::make_shared<Material>("glass", Color(1, 1, 1, 0.5f), RenderMode::Transparent);
  std::vector<MeshRenderer*> movers;
  // Cubes and balls alternate, each seventh renderer is glass and each third one moves, so the
  // movers fall in opaque and transparent batches alike.
  for (int i = 0; i < 200; ++i) {
    MeshRenderer& r = Place(i % 2 ? cube : ball, i % 7 == 0 ? glass : wood, Vec3(i % 20, 0, i / 20));
    if (i % 3 == 0) movers.push_back(&r);
  }
  Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(50.0f, 30.0f, 0.0f));
  auto& sun = sunObject.AddComponent<Light>();
  sun.set_type(LightType::Directional);
  sun.set_shadows(LightShadows::Hard);
  for (int i = 0; i < 20; ++i) {
    Object& lamp = rt.CreateObject("Lamp");
    lamp.transform().set_position(Vec3(i, 1.0f, 3.0f));
    lamp.AddComponent<Light>();
  }
  auto& line = rt.CreateObject("Line").AddComponent<LineRenderer>();
  line.SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}});
  // Medium, with shadows; Low, which picks the instances in view every frame.
  for (int level : {1, 0}) {
    SCOPED_TRACE(level);
    rt.renderScene().quality().SetQualityLevel(level);
    // The first renders at each level may allocate while the reused lists grow to the size they
    // need. The backend is called directly, so the measured part holds the rendering and not the
    // rest of a frame.
    for (int warm = 0; warm < 3; ++warm)
      backend->Render(rt);
    // Opened after the trace and the warm-up so that their allocations are not counted.
    testsupport::AllocationScope scope;
    for (int frame = 0; frame < 5; ++frame) {
      for (MeshRenderer* r : movers)
        r->transform().set_position(r->transform().position() + Vec3(0.01f, 0.0f, 0.0f));
      backend->Render(rt);
    }
    EXPECT_EQ(scope.count(), 0u);
    // Together with the shadow check below, this shows that the passes really ran; a frame that
    // drew nothing would allocate nothing either.
    EXPECT_GT(backend->stats().transparentDrawCalls, 0);
    EXPECT_EQ(backend->stats().shadowDrawCalls > 0, level == 1);
  }
}

}  // namespace
}  // namespace engine
