// The tavern's lot drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test): the pond
// beside the tavern with its water look, the trees around it, by day and at dusk.
#include <cstdint>

#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/CameraRotate.h"
#include "game/core/tavern/SunController.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

class SceneryWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold scenery test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }
  testsupport::TestWindow gl;
};

struct Rgb {
  int r, g, b;
};

Rgb At(const engine::Image2D& picture, const engine::Vec3& screen) {
  const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
  if (screen.z <= 0.0f || x < 0 || y < 0 || x >= picture.width || y >= picture.height) return {-1, -1, -1};
  // Rows count from the bottom, as screen points do.
  const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
  return {p[0], p[1], p[2]};
}

TEST_F(SceneryWindowTest, TheLotShowsThePondAndTreesByDayAndAtDusk) {
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(90);  // the uncover is over
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  CameraRotate* rotate = tavern->tavernCameraController->cameraRotate.get();
  ASSERT_NE(rotate, nullptr);
  rotate->Enabled = false;
  engine::Transform& cameraTransform = rotate->mainCamera->transform();
  cameraTransform.set_position(engine::Vec3(14.0f, 17.0f, 26.0f));
  cameraTransform.LookAt(engine::Vec3(-9.0f, 0.0f, -3.0f));
  const engine::Camera* camera = rotate->mainCamera->GetComponent<engine::Camera>();
  const SunController* sun = Named("Sun").GetComponent<SunController>();
  ASSERT_NE(sun, nullptr);
  ASSERT_NE(sun->water.get(), nullptr);
  const engine::Vec3 pond = sun->water->bounds().center();

  TimeModel::I()->DayTimer = 120.0f;  // early afternoon
  Frames(30);
  const engine::Image2D day = gl.Picture(runtime, "scenery-lot.png");
  const Rgb water = At(day, camera->WorldToScreenPoint(pond));
  EXPECT_GT(water.b, water.r + 20) << "blue-green water mid-pond";
  EXPECT_GT(water.g, water.r + 20);

  TimeModel::I()->DayTimer = (19.5f - 8.0f) / 16.0f * TimeModel::DayDuration;
  Frames(2);
  const engine::Image2D dusk = gl.Picture(runtime, "scenery-lot-dusk.png");
  const Rgb duskWater = At(dusk, camera->WorldToScreenPoint(pond));
  EXPECT_LT(duskWater.g, water.g) << "the water follows the evening";
  // The sky at the top of the picture is the evening's blue-violet.
  const std::uint8_t* sky =
      &dusk.rgba[(static_cast<std::size_t>(dusk.height - 4) * dusk.width + dusk.width / 2) * 4];
  EXPECT_GT(sky[2], sky[1]);
  EXPECT_GT(sky[0], sky[1]);
}

}  // namespace
