// A two-storey tavern viewed on its upper floor, drawn through OpenGL in a real window (Xvfb with Mesa
// under scripts/test), in English and in Chinese: a hole in the upper floor's tiles shows the ground
// floor's table and benches beneath it, while the candles under the full tiles are hidden.
// Then the ground floor, where nothing is hidden and the upper floor with its props is out of the picture.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "engine/input/KeyCode.h"
#include "engine/platform/Png.h"
#include "game/building/DynamicOcclusion.h"
#include "game/building/PropController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/CameraRotate.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using engine::Vec3;

class OcclusionWindowTest : public testsupport::SceneTest, public testing::WithParamInterface<LanguageType> {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold occlusion test"); !why.empty())
      GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }
  std::string Name(const char* what) const {
    return std::string("occlusion-") + what + (GetParam() == LanguageType::English ? "-en" : "-zh") + ".png";
  }

  // The new game's room with a second storey of the same walls and tiles, but for the two tiles above
  // the room's table and its benches.
  void StartTwoStoreys() {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    SettingsModel::I()->ChosenLanguage = GetParam();
    LocalizationModel::I()->ChangeLanguage(GetParam());
    TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);
    StructureModel& structure = *StructureModel::I();
    const std::vector<TavernData::WallData> walls = structure.WallDataList;
    for (TavernData::WallData wall : walls) {
      wall.Position.y += 4.0f;
      wall.Level = 1;
      structure.WallDataList.push_back(wall);
    }
    const std::vector<TavernData::FloorData> floors = structure.FloorDataList;
    for (TavernData::FloorData tile : floors) {
      if (StructureModel::AreCloseXZ(-16.0f, -4.0f, tile.Position, 0.5f) ||
          StructureModel::AreCloseXZ(-16.0f, 0.0f, tile.Position, 0.5f))
        continue;
      tile.Position.y += 4.0f;
      structure.FloorDataList.push_back(tile);
    }
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(40);  // the uncover is over
    tavern = TavernController::tavernController.get();
    ASSERT_NE(tavern, nullptr);
  }

  // Looks steeply down at the room from the road's side, at the storey's height, so that the hole
  // shows the floor below it rather than its own edge.
  void HoldView(int level) {
    // After the floor change's camera move, which would otherwise carry the camera off.
    RunUntil([&] { return !tavern->tavernCameraController->levelChangeCameraAnim.running(); }, 240);
    CameraRotate* rotate = tavern->tavernCameraController->cameraRotate.get();
    ASSERT_TRUE(rotate && rotate->mainCamera);
    rotate->Enabled = false;
    const Vec3 centre(-17.0f, 4.0f * static_cast<float>(level), -1.0f);
    engine::Transform& camera = rotate->mainCamera->transform();
    camera.set_position(centre + Vec3(1.0f, 19.0f, 5.0f));
    camera.LookAt(centre);
    Frames(3);
  }

  PropController* PropAt(float x, float z) const {
    for (PropController* prop : tavern->InstantiatedPropsList) {
      const Vec3 p = prop->transform().position();
      if (std::abs(p.x - x) < 0.1f && std::abs(p.z - z) < 0.1f) return prop;
    }
    return nullptr;
  }

  testsupport::TestWindow gl;
  TavernController* tavern = nullptr;
};

TEST_P(OcclusionWindowTest, TheUpperFloorsHoleShowsTheGroundFloorBeneathIt) {
  StartTwoStoreys();
  TapKey(engine::KeyCode::PageUp);
  Frames(2);
  ASSERT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  HoldView(1);
  // The table, and the candles by the front wall.
  PropController* seen = PropAt(-17.5f, -2.0f);
  PropController* covered = PropAt(-22.0f, 5.5f);
  ASSERT_TRUE(seen && covered);
  EXPECT_TRUE(seen->object().activeSelf()) << "the table under the hole";
  EXPECT_FALSE(covered->object().activeSelf()) << "the candles under the full tiles";
  const engine::Image2D upper = gl.Picture(runtime, Name("upper-floor"));
  EXPECT_EQ(upper.width, 1280);

  // The ground floor's picture once, in English: it has no text of its own.
  if (GetParam() != LanguageType::English) return;
  TapKey(engine::KeyCode::PageDown);
  Frames(2);
  HoldView(0);
  EXPECT_TRUE(covered->object().activeSelf()) << "nothing is hidden on the ground floor";
  gl.Picture(runtime, Name("ground-floor"));
}

INSTANTIATE_TEST_SUITE_P(Languages, OcclusionWindowTest,
                         testing::Values(LanguageType::English, LanguageType::ChineseSimplified),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           return info.param == LanguageType::English ? std::string("English")
                                                                      : std::string("Chinese");
                         });

}  // namespace
