// The touch panel over the tavern drawn through OpenGL in a real window, where the input reports a
// touch screen: the pads, the slider and the keys in play, and the prop rotation keys in furnishing
// mode, in English and in Chinese.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/publisher/ButtonPanel.h"
#include "tests/support/SceneTestFixture.h"

namespace {

class TouchPanelWindowTest : public testsupport::SceneTest, public testing::WithParamInterface<LanguageType> {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold touch panel test"); !why.empty())
      GTEST_SKIP() << why;
    script->set_touchSupported(true);
    Frame();
  }
  void TearDown() override { gl.Close(runtime); }
  const char* Suffix() const { return GetParam() == LanguageType::English ? "en" : "zh"; }

  testsupport::TestWindow gl;
};

TEST_P(TouchPanelWindowTest, ThePadsAndKeysInPlayAndThePropKeysInFurnishingMode) {
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  SettingsModel::I()->ChosenLanguage = GetParam();
  LocalizationModel::I()->ChangeLanguage(GetParam());
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(40);  // the uncover is over
  ASSERT_NE(ButtonPanel::instance(), nullptr);
  ASSERT_TRUE(ButtonPanel::instance()->Move->activeInHierarchy());
  const engine::Image2D play = gl.Picture(runtime, std::string("touch_panel_") + Suffix() + ".png");
  EXPECT_GT(testsupport::DistinctColours(play), 100);

  Click("DinningRoomButton");
  Frames(60);
  ASSERT_TRUE(ButtonPanel::instance()->CameraRoate->activeInHierarchy());
  const engine::Image2D furnish =
      gl.Picture(runtime, std::string("touch_panel_furnish_") + Suffix() + ".png");
  EXPECT_GT(testsupport::DistinctColours(furnish), 100);
}

INSTANTIATE_TEST_SUITE_P(Languages, TouchPanelWindowTest,
                         testing::Values(LanguageType::English, LanguageType::ChineseSimplified),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           return info.param == LanguageType::English ? std::string("English")
                                                                      : std::string("Chinese");
                         });

}  // namespace
