// The HUD's video rewards where an ad network is bound, drawn through OpenGL in a real window: the
// coin and speed buttons and the three staff unlocks on the left edge, and the coin button under the
// not-enough-money message, in English and in Chinese.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/io/Prefs.h"
#include "engine/platform/Png.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/publisher/ButtonPanel.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// Runs once per LanguageType, each run with a new fixture and its own window, so no language state
// or texture carries over through the fixture.
class RewardButtonsWindowTest : public testsupport::SceneTest,
                                public testing::WithParamInterface<LanguageType> {
 protected:
  // Open returns an empty string on success and otherwise the reason, so a machine that cannot
  // give a window skips the test instead of failing it. A skip here keeps the body from running,
  // but TearDown still follows.
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold reward buttons test"); !why.empty())
      GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }
  const char* Suffix() const { return GetParam() == LanguageType::English ? "en" : "zh"; }

  testsupport::TestWindow gl;
};

TEST_P(RewardButtonsWindowTest, TheUnlockButtonsAndTheCoinButtonBesideTheMessage) {
  // The ads, the stored counts, the finished tutorial and the language are all set before the
  // scene loads, so the HUD finds them in place when it is built.
  PublisherPlatform ads(PublisherPlatform::Ads::Simulated);
  ads.Install(runtime);
  services.prefs().SetInt("HireTime1", 2);
  services.prefs().SetInt("HireTime3", 1);
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  SettingsModel::I()->ChosenLanguage = GetParam();
  LocalizationModel::I()->ChangeLanguage(GetParam());
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(40);  // the uncover is over
  ASSERT_TRUE(Named("HireWaitressButton").activeInHierarchy());
  const engine::Image2D hud = gl.Picture(runtime, std::string("reward_buttons_") + Suffix() + ".png");
  // A count of colours only catches a blank or nearly flat picture; it compares nothing with a
  // reference, so wrong layout or wording does not fail here.
  EXPECT_GT(testsupport::DistinctColours(hud), 100);

  PopupUtility::OpenNotEnoughMoneyPopup();
  Frames(32);
  // AddMoney is checked first because the next line dereferences it; the ASSERT ends the test
  // there instead of crashing.
  ASSERT_NE(ButtonPanel::AddMoney.get(), nullptr);
  EXPECT_TRUE(ButtonPanel::AddMoney->activeInHierarchy());
  const engine::Image2D message = gl.Picture(runtime, std::string("not_enough_money_") + Suffix() + ".png");
  EXPECT_GT(testsupport::DistinctColours(message), 50);
}

// The generator names the cases English and Chinese instead of 0 and 1; the names have to differ
// from each other.
INSTANTIATE_TEST_SUITE_P(Languages, RewardButtonsWindowTest,
                         testing::Values(LanguageType::English, LanguageType::ChineseSimplified),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           return info.param == LanguageType::English ? std::string("English")
                                                                      : std::string("Chinese");
                         });

}  // namespace
