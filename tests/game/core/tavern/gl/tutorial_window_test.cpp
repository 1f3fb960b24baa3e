// The tutorial drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test), in English
// and in Chinese: the hand on the structure shop's wall item, the hand over the table's marked tiles,
// and the popup hand on the staff screen's first bartender slot above the screen.
#include <string>

#include <gtest/gtest.h>

#include "tests/game/core/tavern/TutorialWalkFixture.h"
#include "tests/support/TextFit.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/core/EnumInfo.h"

namespace tutorialwalk {
namespace {

class TutorialWindowTest : public TutorialWalkTest, public testing::WithParamInterface<LanguageType> {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold tutorial test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }
  std::string Suffix() const { return GetParam() == LanguageType::English ? "en" : "zh"; }
  testsupport::TestWindow gl;
};

// Drawing the walk to the staff screen takes minutes under the software renderer, too long for every
// run: it draws the pictures of docs/ when asked for (--gtest_also_run_disabled_tests).
TEST_P(TutorialWindowTest, DISABLED_TheHandPointsAtItsControlAndTheTextFitsItsBubble) {
  testsupport::UseLanguage(GetParam());
  int pictures = 0;
  beforeStage = [&](Step step) {
    if (step == Step::BuildWall) {
      Asks("tutorial_28");
      Frames(40);
      gl.Picture(runtime, "tutorial-build-wall-" + Suffix() + ".png");
      EXPECT_EQ(testsupport::FitProblem(*Bubble().messageLabel), "");
      ++pictures;
    }
    if (step == Step::ClickToHireBartender) {
      ASSERT_TRUE(RunUntil([&] { return PopupHand().IsShown(); }, 300));
      Frames(40);
      gl.Picture(runtime, "tutorial-hire-bartender-" + Suffix() + ".png");
      ++pictures;
    }
  };
  whilePlacing = [&](int prefabId) {
    if (prefabId != 1) return;
    Frames(20);
    gl.Picture(runtime, "tutorial-buy-table-" + Suffix() + ".png");
    EXPECT_EQ(testsupport::FitProblem(*Bubble().messageLabel), "");
    ++pictures;
  };
  StartNewGame();
  Walk(Step::HireBartender);
  EXPECT_EQ(pictures, 3);
  testsupport::UseLanguage(LanguageType::English);
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialWindowTest,
                         testing::Values(LanguageType::English, LanguageType::ChineseSimplified),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           return std::string(engine::EnumName(info.param));
                         });

}  // namespace
}  // namespace tutorialwalk
