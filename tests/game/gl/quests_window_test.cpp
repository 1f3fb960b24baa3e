// The quests screen drawn over the tavern in a real window (Xvfb with Mesa under scripts/test), with
// claimed, claimable and waiting rewards and a task's points flying into the bar. The pictures are
// kept in test-artifacts/.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestTaskData.h"
#include "game/core/QuestsModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/progression/QuestsPopup.h"
#include "game/ui/PopupOpener.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using QuestsData::QuestRewardId;

class QuestsWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold quests test"); !why.empty()) GTEST_SKIP() << why;
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    root.TutorialModel->HasSeenQuestsTutorial = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Skip(1.0);
  }
  void TearDown() override {
    LocalizationModel::I()->ChangeLanguage(LanguageType::English);
    gl.Close(runtime);
  }
  void Skip(double seconds) {
    for (int i = 0; i < 3; ++i)
      runtime.Frame(seconds / 3.0);
  }

  // A board with one completed task of five points, and a track with the first rewards claimed,
  // several claimable and the rest waiting.
  void Seed() {
    QuestsModel& quests = *QuestsModel::I();
    std::vector<std::unique_ptr<QuestTaskData>> board;
    board.push_back(std::make_unique<QuestTaskDataCustomersServed>("quest_task_CustomersServed", 2, 50));
    board.push_back(std::make_unique<QuestTaskDataChangeTavernName>("quest_task_ChangeTavernName", 5));
    board.push_back(
        std::make_unique<QuestTaskDataServeRoyalCustomers>("quest_task_ServeRoyalCustomers", 4, 10));
    board.push_back(
        std::make_unique<QuestTaskDataEarnMoreThanXInDay>("quest_task_EarnMoreThanXInDay", 3, 500));
    board[0]->VariableCurrent = 31;
    board[1]->IsCompleted = true;
    board[3]->IsCompleted = true;
    board[3]->IsClaimed = true;
    quests.ActiveQuests = std::move(board);
    quests.QuestPoints = 112;
    quests.ClaimedRewards =
        std::vector<QuestRewardId>{QuestRewardId::Money1, QuestRewardId::FloorTile1, QuestRewardId::Money2,
                                   QuestRewardId::DutchShips, QuestRewardId::Money3};
    quests.PopulateQuestRewards();
  }

  // Opens the screen from the HUD, collects the completed task and takes the picture with the tokens
  // on their way.
  void ShootWithTokens(const std::string& file) {
    Seed();
    Click(Named("QuestsButton"));
    Skip(0.8);
    auto* popup = dynamic_cast<QuestsPopup*>(PopupOpener::I->GetPopupOnTop());
    ASSERT_NE(popup, nullptr);
    Click(popup->questTaskRenderers[1]->pointButton->object());
    for (int i = 0; i < 6; ++i)
      runtime.Frame(0.05);
    int inFlight = 0;
    for (const auto& token : popup->Tokens())
      if (token && token->object().activeInHierarchy()) ++inFlight;
    EXPECT_GT(inFlight, 0) << "a token in flight";
    const engine::Image2D picture = gl.Picture(runtime, file);
    std::set<int> colours;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 5)
      colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                     (picture.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 60u) << file << ": not blank";
  }

  testsupport::TestWindow gl;
};

TEST_F(QuestsWindowTest, TheQuestsScreenWithATokenInFlight) {
  ShootWithTokens("quests.png");
}

TEST_F(QuestsWindowTest, TheQuestsScreenInJapanese) {
  LocalizationModel::I()->ChangeLanguage(LanguageType::Japanese);
  ShootWithTokens("quests-ja.png");
}

}  // namespace
