// The adventure screens fit the window in all twelve languages, filled with their longest states.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/EnumInfo.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/AdventuresModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/AdventureRenderer.h"
#include "game/progression/AdventuresPopup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using testing::IsEmpty;

// Runs each test once per language. Set-up fills the model with long figures and varied states,
// and the tests then open a screen and measure it at each window size.
class AdventureScreensFitTest : public testsupport::SceneTest,
                                public testing::WithParamInterface<LanguageType> {
 protected:
  void SetUp() override {
    // The game and the language are set before the scene loads, so the tavern starts with both in
    // place. The model is filled only after the scene has run, so that nothing from the start-up
    // is left in the lists.
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    testsupport::UseLanguage(GetParam());
    runtime.LoadSceneNow(SceneIndices::Tavern);
    TimeModel::I()->IsWaitingForNewDay = true;
    Frames(40);
    // Six offers of the widest kinds and figures, six under way in every state, eight adventurers.
    AdventuresModel& model = *AdventuresModel::I();
    model.AvailableAdventures.clear();
    model.AdventuresInProgress.clear();
    model.Adventurers.clear();
    const IngredientType kinds[] = {IngredientType::Turkey,  IngredientType::Mushroom,
                                    IngredientType::Coconut, IngredientType::Walnut,
                                    IngredientType::Ham,     IngredientType::Strawberry};
    for (int i = 0; i < 6; ++i) {
      AdventureData a;
      a.Id = i;
      a.Ingredient = kinds[i];
      // Alternates 1, 0, 1, 0, 1, 0. An index beyond the ingredient's list makes GetAdventureType
      // throw, so the ingredients at even places (Turkey, Coconut, Ham) need at least two kinds of
      // adventure.
      a.TypeIndex = i % 2 == 0 ? 1 : 0;
      a.Amount = 120;
      a.PowerNeededFor100 = 999;
      a.Cost = 99999;
      model.AvailableAdventures.push_back(a);
      // push_back has stored a copy, so the same object can go on as an adventure under way. Ids
      // 10 to 15 stay clear of the offers' 0 to 5, and the days left run 0, 1, 2, 0, 1, 2, where 0
      // means ready to claim.
      a.Id = 10 + i;
      a.HasStarted = true;
      a.TimeRemaining = i % 3;
      a.Chance = 1.0f;
      model.AdventuresInProgress.push_back(a);
    }
    for (int i = 0; i < 8; ++i)
      model.Adventurers.push_back({i, 11, 888, true});
  }

  // Checks the popup as a whole and then the labels of each card and portrait on their own. The
  // window keeps the last size afterwards, which does no harm because each call sets the sizes
  // anew.
  void ExpectFits(Popup& popup) {
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      EXPECT_THAT(testsupport::ScreenProblems(popup.holder->object()), IsEmpty()) << size.name;
      for (auto* card : popup.object().GetComponentsInChildren<AdventureRenderer>())
        EXPECT_THAT(testsupport::LabelsThatDoNotFit(card->object()), IsEmpty()) << size.name;
      for (auto* portrait : popup.object().GetComponentsInChildren<AdventurerRenderer>())
        EXPECT_THAT(testsupport::LabelsThatDoNotFit(portrait->object()), IsEmpty()) << size.name;
    }
  }
};

TEST_P(AdventureScreensFitTest, TheAdventuresScreenWithEveryCardState) {
  Popup* popup =
      PopupUtility::OpenAdventuresPopup(TavernController::tavernController->adventurerSpawner.get());
  ASSERT_NE(popup, nullptr);
  Frames(40);
  ExpectFits(*popup);
}

TEST_P(AdventureScreensFitTest, TheStartScreenWithNoneAndSomePicked) {
  auto* popup = dynamic_cast<AdventureStartPopup*>(
      PopupUtility::OpenAdventureStartPopup(AdventuresModel::I()->AvailableAdventures[0], {}));
  ASSERT_NE(popup, nullptr);
  Frames(40);
  ExpectFits(*popup);
  // Picking an adventurer replaces the text for an empty choice with a chance, so the same screen
  // has to be measured a second time.
  popup->adventurerRenderers[0]->OnClick();
  ExpectFits(*popup);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, AdventureScreensFitTest,
                         testing::ValuesIn(testsupport::AllLanguages()),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           // The enumeration name becomes part of the test name, which GoogleTest
                           // limits to letters, digits and underscores.
                           return std::string(engine::EnumName(info.param));
                         });

}  // namespace
