// Texts in the languages and window sizes that stretch them, drawn through OpenGL in a real window
// (Xvfb with Mesa under scripts/test): the prop shop in German and French, the HUD in Japanese and
// Korean at 1280x720, the hire screen in a 1024x768 window.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/building/PropShopController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/UiController.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

struct Shot {
  LanguageType language;
  int width, height;
  const char* file;
};

class TextWindowTest : public testsupport::SceneTest {
 protected:
  void TearDown() override { gl.Close(runtime); }
  // Opens the window, then the tavern in a business day in that language.
  bool Start(const Shot& shot) {
    if (const std::string why = gl.Open(runtime, "Brimwold text test", shot.width, shot.height);
        !why.empty()) {
      skipped = why;
      return false;
    }
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    testsupport::UseLanguage(shot.language);
    runtime.LoadSceneNow(SceneIndices::Tavern);
    TimeModel::I()->DayTimer = 0.45f * 420.0f;
    TavernModel::I()->ChangeMoney(348, SummaryItem::DrinksSold);
    if (!DrinksModel::I()->BarInfos.empty() && !DrinksModel::I()->BarInfos[0].DrinkInfos.empty())
      DrinksModel::I()->BarInfos[0].DrinkInfos[0].Amount = 0;
    Frames(40);  // the uncover is over
    return true;
  }
  engine::Image2D Picture(const Shot& shot) {
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    const engine::Image2D picture = gl.Picture(runtime, shot.file);
    EXPECT_EQ(picture.width, shot.width);
    EXPECT_EQ(picture.height, shot.height);
    return picture;
  }
  ~TextWindowTest() override { testsupport::UseLanguage(LanguageType::English); }

  testsupport::TestWindow gl;
  std::string skipped;
};

// The HUD, the prop shop and the hire screen: what each shot opens in the tavern.
enum class Screen { Hud, PropShop, Hire };
struct Case {
  Screen screen;
  Shot shot;
};

class TextWindowShotTest : public TextWindowTest, public testing::WithParamInterface<Case> {};

TEST_P(TextWindowShotTest, EachScreenFitsItsWindowAndIsDrawn) {
  const Case c = GetParam();
  if (!Start(c.shot)) GTEST_SKIP() << skipped;
  const engine::Object* screen = nullptr;
  switch (c.screen) {
    case Screen::Hud:
      screen = &Named("HUD");
      break;
    case Screen::PropShop:
      UiController::I->OnDinningRoomButtonClick();
      ASSERT_TRUE(RunUntil([&] { return Named("PropShop").activeInHierarchy(); }, 90));
      Frames(15);                                                          // the button bar has slid away
      Named("PropShop").GetComponent<PropShopController>()->SelectTab(2);  // the decorations
      Frame();
      screen = &Named("PropShop");
      // The items show the icons the studio drew of their props, not glyphs.
      for (const engine::Image* image : screen->GetComponentsInChildren<engine::Image>()) {
        if (image->object().name() != "Icon" || !image->sprite()) continue;
        EXPECT_EQ(image->sprite()->glyphFace, nullptr) << image->sprite()->name;
        EXPECT_EQ(image->sprite()->size.x, 128.0f) << image->sprite()->name;
      }
      break;
    case Screen::Hire: {
      PopupUtility::OpenHirePopup(TavernData::StaffType::Waitress,
                                  TavernController::tavernController->staffScene);
      Frames(40);  // opened
      Popup* hire = PopupOpener::I->GetPopupOnTop();
      ASSERT_NE(hire, nullptr);
      screen = &hire->object();
      break;
    }
  }
  ASSERT_TRUE(screen->activeInHierarchy());
  EXPECT_THAT(testsupport::ScreenProblems(*screen), testing::IsEmpty());
  Picture(c.shot);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, TextWindowShotTest,
    testing::Values(Case{Screen::Hud, {LanguageType::Japanese, 1280, 720, "hud_ja.png"}},
                    Case{Screen::Hud, {LanguageType::Korean, 1280, 720, "hud_ko.png"}},
                    Case{Screen::PropShop, {LanguageType::German, 1280, 720, "prop_shop_de.png"}},
                    Case{Screen::PropShop, {LanguageType::French, 1280, 720, "prop_shop_fr.png"}},
                    Case{Screen::PropShop, {LanguageType::English, 1280, 720, "prop_shop_en.png"}},
                    Case{Screen::PropShop, {LanguageType::ChineseSimplified, 1280, 720, "prop_shop_zh.png"}},
                    Case{Screen::Hire, {LanguageType::English, 1024, 768, "hire_1024x768.png"}}),
    [](const testing::TestParamInfo<Case>& info) {
      std::string name = info.param.shot.file;
      return name.substr(0, name.find('.'));
    });

}  // namespace
