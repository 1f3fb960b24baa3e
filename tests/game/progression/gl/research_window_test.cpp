// The research screen drawn through OpenGL over the tavern (Xvfb with Mesa under scripts/test). The
// pictures are kept in test-artifacts/.
#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/progression/TechTreePopup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using Kind = TechTreeModel::TechTreeResearchType;

// Brings the tech tree into a known mix of finished, running and locked research, draws its popup
// and checks by pixel colour that the running research's bar is filled at its left and empty at
// its right. OpenResearch starts a new game and loads the scene on each call, so both languages
// are drawn from the same state. It returns null if no research could be started, which the test
// asserts on before drawing.
class ResearchWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold research test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    LocalizationModel::I()->Language = LanguageType::English;
    gl.Close(runtime);
  }
  // A tavern with the kitchen and its three followers done, the lemonade's follower running a third
  // of the way and everything further on locked.
  TechTreePopup* OpenResearch(LanguageType language) {
    AllSavableModels::NewGame(false);
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->Language = language;
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(3);
    TechTreeModel& research = *TechTreeModel::I();
    // Columns 0 and 1 are entered as finished directly, without StartResearch. This has to precede
    // the search below, as IsReadyForResearch is asked with them done.
    for (const TechTreeData& node : TechTreeModel::allTechs)
      if (node.Column <= 1) research.ResearchedTechs.push_back(node.Type);
    const TechTreeData* running = nullptr;
    // The test on running keeps the first match in table order, so both languages show the same
    // research.
    for (const TechTreeData& node : TechTreeModel::allTechs)
      if (!running && node.Column == 2 && research.IsReadyForResearch(node)) running = &node;
    if (!running || !research.StartResearch(*running)) return nullptr;
    // Integer division: 10 needed customers give 3 served. The progress has to stay between the
    // two sampled points, 0.1 and 0.9 of the bar's width, and a third does.
    for (int i = 0; i < running->CommonCustomersNeeded / 3; ++i)
      research.OnCustomerServed(StatsModel::CustomerClass::Common);
    PopupUtility::OpenTechTreePopup();
    Frames(45);  // past the opening
    return dynamic_cast<TechTreePopup*>(PopupOpener::I->GetPopupOnTop());
  }
  // Takes fx and fy as fractions of the rectangle: 0.1 across one that starts at x 50 and is 200
  // wide reads pixel column 70.
  testsupport::Rgb At(const engine::Image2D& picture, const engine::RectTransform& rect, float fx, float fy) {
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    const engine::Rect r = rect.worldRect();
    return testsupport::PixelAt(picture, static_cast<int>(r.x + r.width * fx),
                                static_cast<int>(r.y + r.height * fy));
  }
  // A running research's fill is green on its left part and dark on its right.
  void ExpectMapDrawn(const engine::Image2D& picture, TechTreePopup& popup) {
    const TechTreeModel& research = *TechTreeModel::I();
    for (const auto& view : popup.Renderers()) {
      if (view->Type() != research.TechResearchInProgress->Type) continue;
      const engine::RectTransform& fill = view->fillImage->rectTransform();
      const testsupport::Rgb left = At(picture, fill, 0.1f, 0.5f), right = At(picture, fill, 0.9f, 0.5f);
      // Green is compared with red, not with a fixed brightness, so a light grey of equal parts
      // fails while a green of 0.5 over a red of 0.3 passes.
      EXPECT_GT(left.g, left.r + 0.15f) << "green fill";
      EXPECT_LT(right.g, 0.3f) << "dark track";
    }
  }

  testsupport::TestWindow gl;
};

TEST_F(ResearchWindowTest, TheResearchMapInEnglishAndChinese) {
  TechTreePopup* popup = OpenResearch(LanguageType::English);
  ASSERT_NE(popup, nullptr);
  ExpectMapDrawn(gl.Picture(runtime, "research.png"), *popup);
  // The scene is loaded anew here, so the popup is fetched again and the earlier pointer is not
  // used.
  popup = OpenResearch(LanguageType::ChineseSimplified);
  ASSERT_NE(popup, nullptr);
  ExpectMapDrawn(gl.Picture(runtime, "research-zh.png"), *popup);
}

}  // namespace
