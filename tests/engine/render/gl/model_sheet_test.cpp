// Draws every model of data/models/ on its own, framed by its bounds, and lays the pictures out as one
// sheet (test-artifacts/models.png, in name order, row by row) to look at.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/render/models/ModelMeshBuilder.h"

namespace engine {
namespace {

// The environment variable wins when it is set; otherwise the path is relative, so the test then
// has to start in the directory that holds data.
std::filesystem::path SheetDataFolder() {
  const char* env = std::getenv("BRIMWOLD_TEST_DATA");
  return env ? std::filesystem::path(env) : std::filesystem::path("data");
}

std::filesystem::path SheetArtifactFolder() {
  const char* env = std::getenv("BRIMWOLD_TEST_ARTIFACTS");
  std::filesystem::path folder = env ? std::filesystem::path(env) : std::filesystem::path("test-artifacts");
  // Makes missing parent folders too and accepts a folder that already exists, so the sheet can be
  // written straight into the result.
  std::filesystem::create_directories(folder);
  return folder;
}

// Side in pixels of both the square window and a cell of the sheet; the row copy below relies on
// the two being equal.
constexpr int kCell = 200;
constexpr int kColumns = 12;
const Color kBackground(0.78f, 0.8f, 0.84f);

class ModelSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.screen().SetResolution(kCell, kCell, false);
    WindowOptions options;
    options.title = "Brimwold models";
    options.width = options.height = kCell;
    options.resizable = false;
    options.vsync = false;
    try {
      window = std::make_unique<SdlWindow>(rt.screen(), options);
    } catch (const WindowError& e) {
      // The skip returns from SetUp with backend still null. GoogleTest then leaves out the test
      // body but still calls TearDown, which copes with a null window.
      GTEST_SKIP() << e.what() << " (scripts/test runs this under Xvfb)";
    }
    auto owned = std::make_unique<GlRenderBackend>(*window);
    // The runtime takes ownership on the next line; this plain pointer stays usable until TearDown
    // puts another backend in place.
    backend = owned.get();
    rt.SetRenderBackend(std::move(owned));
  }
  void TearDown() override {
    // The order matters: objects go while the GL backend is still installed, then the backend
    // goes, and last the window it was built on.
    rt.Shutdown();
    rt.SetRenderBackend(std::make_unique<NullRenderBackend>());
    window.reset();
  }

  Runtime rt;
  std::unique_ptr<SdlWindow> window;
  GlRenderBackend* backend = nullptr;
};

TEST_F(ModelSheet, EveryModelShowsOnItsOwnInTheSheet) {
  GlRenderBackend& backend = *this->backend;
  ModelLibrary library;
  ASSERT_TRUE(library.LoadFolder(SheetDataFolder() / "models").empty());
  const std::vector<std::string> names = library.names();
  ASSERT_FALSE(names.empty());

  RenderScene& scene = rt.renderScene();
  scene.quality().SetQualityLevel(2);
  scene.settings().ambientLight = Color(0.5f, 0.48f, 0.52f);
  Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(50.0f, 200.0f, 0.0f));
  Light& sun = sunObject.AddComponent<Light>();
  sun.set_type(LightType::Directional);
  sun.set_color(Color(1.0f, 0.94f, 0.84f));
  sun.set_intensity(1.0f);

  Object& camObject = rt.CreateObject("Main Camera");
  camObject.set_tag("MainCamera");
  Camera& camera = camObject.AddComponent<Camera>();
  constexpr float kFov = 30.0f;
  camera.set_fieldOfView(kFov);
  camera.set_backgroundColor(kBackground);

  // A floor under each model, far enough apart that no model's light reaches the next one.
  constexpr float kSpacing = 60.0f;
  auto floorMaterial = std::make_shared<Material>("Sheet floor", Color(0.55f, 0.5f, 0.46f));

  // Rounds up so a part-filled last row gets its space: 24 names give 35 / 12 = 2 rows, 25 give 36
  // / 12 = 3.
  const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
  Image2D sheet;
  sheet.width = kCell * kColumns;
  sheet.height = kCell * rows;
  // Opaque white, which is what the unused cells of the last row keep.
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 255);

  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const Vec3 at(static_cast<float>(i) * kSpacing, 0.0f, 0.0f);
    Object& model = library.Instantiate(rt, names[i]);
    model.transform().set_position(at);
    Object& floor = rt.CreateObject("Floor");
    floor.transform().set_position(at + Vec3(0.0f, -0.03f, 0.0f));
    auto& floorRenderer = floor.AddComponent<MeshRenderer>();
    floorRenderer.set_sharedMesh(ModelMeshBuilder::BuildShape(PartShape::Box, Vec3(14.0f, 0.04f, 14.0f)));
    floorRenderer.set_sharedMaterial(floorMaterial);

    // Seen from the front, right and above, framed by the sphere around its bounds.
    Bounds b = library.Meshes(names[i]).body->bounds();
    if (const auto& glow = library.Meshes(names[i]).glow) b.Encapsulate(glow->bounds());
    // Half the box's diagonal is the radius of the sphere through its corners: a 1 x 2 x 1 box
    // gives about 1.22. The lower limit stops the camera from moving right up to a tiny model.
    const float radius = std::max(0.3f, glm::length(b.size()) * 0.5f);
    // Sine, not tangent, because the view's edge touches the sphere at a tangent point nearer than
    // its centre. Radius 1 gives 1 / sin(15°) = 3.86, and the 2% margin makes it 3.94. The square
    // picture makes this hold sideways too.
    const float distance = radius / std::sin(glm::radians(kFov * 0.5f)) * 1.02f;
    const Vec3 center = at + b.center();
    camObject.transform().set_position(center + glm::normalize(Vec3(0.55f, 0.6f, 1.0f)) * distance);
    camObject.transform().LookAt(center);

    Image2D picture;
    // Must be asked for before Frame, and the callback has to run within it, since it fills the
    // local picture by reference.
    backend.CaptureNextFrame([&](const Image2D& frame) { picture = frame; });
    rt.Frame(1.0 / 60);
    ASSERT_EQ(picture.width, kCell);
    ASSERT_EQ(picture.height, kCell);

    // Something other than the background shows in the middle of the picture.
    int shown = 0;
    for (int y = kCell / 4; y < kCell * 3 / 4; ++y)
      for (int x = kCell / 4; x < kCell * 3 / 4; ++x) {
        const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * kCell + x) * 4];
        const float d = std::abs(p[0] / 255.0f - kBackground.r) + std::abs(p[1] / 255.0f - kBackground.g) +
                        std::abs(p[2] / 255.0f - kBackground.b);
        shown += d > 0.1f ? 1 : 0;
      }
    // The loop looks at 100 x 100 pixels and more than 1000 of them must differ. A failure here
    // doesn't end the loop, so the sheet is still written.
    EXPECT_GT(shown, kCell * kCell / 40) << "the model does not show";

    const int col = static_cast<int>(i) % kColumns;
    // With 30 models there are 3 rows: model 0 lands in row 2, the top one, and model 13 in column
    // 1 of row 1.
    const int row = rows - 1 - static_cast<int>(i) / kColumns;  // rows run bottom to top
    for (int y = 0; y < kCell; ++y)
      std::copy_n(&picture.rgba[static_cast<std::size_t>(y) * kCell * 4], kCell * 4,
                  &sheet.rgba[(static_cast<std::size_t>(row * kCell + y) * sheet.width + col * kCell) * 4]);
    std::printf("%3zu %s\n", i, names[i].c_str());
    rt.DestroyImmediate(model);
    rt.DestroyImmediate(floor);
  }
  const auto png = SheetArtifactFolder() / "models.png";
  ASSERT_TRUE(WritePng(png, sheet)) << png;
  std::printf("sheet: %s\n", png.c_str());
}

}  // namespace
}  // namespace engine
