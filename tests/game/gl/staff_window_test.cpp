// The hired staff drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test): the
// role clothes of a bartender, a waitress and a chef at work in a new game's tavern.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/gl/FixedTavernView.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/core/AllSavableModels.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/StaffBase.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using testsupport::ArtifactFolder;

class StaffWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold staff test"); !why.empty()) GTEST_SKIP() << why;
    backend = gl.backend();
  }
  void TearDown() override { gl.Close(runtime); }
  engine::Image2D Picture(const char* file) { return gl.Picture(runtime, file); }
  testsupport::TestWindow gl;
  engine::GlRenderBackend* backend = nullptr;
};

TEST_F(StaffWindowTest, TheStaffStandAtTheirDocksInTheirRolesClothes) {
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  // A bartender and a waitress already on the roster stand at their docks when the scene starts.
  for (TavernData::StaffType type : {TavernData::StaffType::Bartender, TavernData::StaffType::Waitress}) {
    StaffInfo info = StaffUtil::GenerateDayCandidates(type)[0];
    info.Id = StaffModel::I()->PeopleHiredEver;
    info.SetDock(4, 0);
    StaffModel::I()->AddNewStaff(info);
  }
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(90);  // the uncover is over
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  ASSERT_EQ(tavern->InstantiatedStaff.size(), 2u);
  testsupport::HoldTavernViewAboveTheRoad(*tavern);
  Frame();
  const engine::Image2D picture = Picture("staff.png");
  ASSERT_EQ(picture.width, 1280);
  const engine::Camera* camera = Named("Main Camera").GetComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  // The bartender's light shirt shows at its torso behind the bar.
  const StaffBase* bartender = tavern->InstantiatedStaff[0];
  const engine::Vec3 s =
      camera->WorldToScreenPoint(bartender->transform().position() + engine::Vec3(0.0f, 1.2f, 0.0f));
  ASSERT_GT(s.z, 0.0f);
  int light = 0;
  const int row = static_cast<int>(s.y);
  for (int y = row - 12; y <= row + 12; ++y) {
    for (int x = static_cast<int>(s.x) - 8; x <= static_cast<int>(s.x) + 8; ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      // Cloth, not the brown wood or floor around it: light and nearly grey.
      if (p[0] > 80 && std::abs(p[0] - p[1]) < 25 && std::abs(p[1] - p[2]) < 30) ++light;
    }
  }
  EXPECT_GT(light, 3) << "the bartender's shirt at " << s.x << ", " << s.y;
}

}  // namespace
