// The rewards of the watch-a-video dialog on a desktop: without an ad network fast speed is simply
// there and every other reward says, in the player's language, that no video can come; with one the
// dialog asks in the player's language. And the game's ad timer asks for its points once per wait.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/characters/service/BarController.h"
#include "game/core/DrinksModel.h"
#include "game/core/LocalizationModel.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RunForever.h"
#include "game/ui/UiController.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

using engine::KeyCode;

class VideoRewardsTest : public testsupport::TavernUiTest {
 protected:
  std::string Question() {
    // With no popup, or one of another kind, on top the result is empty. It then differs from the
    // expected text and the check fails without a crash; Message works the same way for the plain
    // message.
    auto* dialog = dynamic_cast<AreYouSurePopup*>(Top());
    return dialog ? dialog->messageLabel->text() : std::string();
  }
  std::string Message() {
    auto* message = dynamic_cast<MessagePopup*>(Top());
    return message ? message->messageLabel->text() : std::string();
  }
  // The bar panel of the tavern's first bar, as a click on the bar opens it.
  engine::Object& OpenBarPanel() {
    // ASSERT cannot be used here, since it returns without a value and this method returns a
    // reference.
    EXPECT_FALSE(Hub().InstantiatedBars.empty());
    Hub().uiController->OnBarClick(Hub().InstantiatedBars.front());
    Settle();
    return Named("BarShop");
  }
};

TEST_F(VideoRewardsTest, WithoutAnAdNetworkFastSpeedIsThereAtOnce) {
  OpenTavern();
  // The start has to be without the stored unlock, or the fast speed below would prove nothing.
  ASSERT_NE(services.prefs().GetInt("LockQuick", 0), 1);
  PressIn(Hud(), "FastForwardButton");
  EXPECT_EQ(Speed(), TemporaryModel::FastGameSpeed);
  EXPECT_EQ(Popups(), 0) << "no video to ask for";
  TapKey(KeyCode::Alpha2);
  TapKey(KeyCode::Alpha3);
  EXPECT_EQ(Speed(), TemporaryModel::FastGameSpeed);
  // The speed is given without writing the unlock, so a later session with ads would still find it
  // locked.
  EXPECT_NE(services.prefs().GetInt("LockQuick", 0), 1) << "nothing is unlocked for good";
}

TEST_F(VideoRewardsTest, WithAnAdNetworkTheDialogAsksInThePlayersLanguage) {
  struct Case {
    LanguageType language;
    const char* fastSpeed;  // the Simplified Chinese text is the dialog's own; the others translate it
  };
  // The literal texts guard against both sides of the comparison going wrong alike, since the
  // dialog and the test may read the same entry. Where the text is null only the comparison with
  // the localization is made.
  for (const Case c : {Case{LanguageType::ChineseSimplified, "是否看视频解锁双倍速率？"},
                       Case{LanguageType::English, "Watch a video to unlock double speed?"},
                       Case{LanguageType::German, nullptr}, Case{LanguageType::Japanese, nullptr}}) {
    SCOPED_TRACE(static_cast<int>(c.language));
    OpenTavern();
    PublisherPlatform ads(PublisherPlatform::Ads::Simulated);
    ads.Install(runtime);
    // The display already exists when the language changes, so the dialog has to take its text
    // when it opens.
    LocalizationModel::I()->ChangeLanguage(c.language);
    PressIn(Hud(), "FastForwardButton");
    EXPECT_EQ(Speed(), 1) << "locked until a video unlocks it";
    EXPECT_EQ(Question(), LocalizationModel::GetText("watchVideo_unlockDoubleSpeed"));
    if (c.fastSpeed) {
      EXPECT_EQ(Question(), c.fastSpeed);
    }
    // Declined, so that the next question read from the top is the bar's and not this one.
    PressIn(PopupOf("AreYouSurePopup"), "NoButton");
    PressIn(OpenBarPanel(), "RefillAllButton");
    EXPECT_EQ(Question(), LocalizationModel::GetText("watchVideo_refillAllDrinks"));
    if (c.language == LanguageType::ChineseSimplified) {
      EXPECT_EQ(Question(), "是否看视频恢复全部酒水");
    }
    // Put back within the loop, so that each turn opens its tavern in English.
    LocalizationModel::I()->ChangeLanguage(LanguageType::English);
    CloseAll();
  }
}

TEST_F(VideoRewardsTest, WithoutAnAdNetworkTheRefillVideoSaysNoneCanComeAndChangesNothing) {
  for (const LanguageType language : {LanguageType::English, LanguageType::Korean}) {
    OpenTavern();
    LocalizationModel::I()->ChangeLanguage(language);
    engine::Object& panel = OpenBarPanel();
    // A reference into the model, so the check at the end sees whatever a refill would have
    // changed.
    DrinksModel::BarInfo& bar = *DrinksModel::I()->GetBarInfo(Hub().InstantiatedBars.front()->Id);
    ASSERT_FALSE(bar.DrinkInfos.empty());
    // Emptied first, because a refill of a full drink would leave no trace to check.
    bar.DrinkInfos.front().Amount = 0;
    PressIn(panel, "RefillAllButton");
    EXPECT_EQ(Message(), LocalizationModel::GetText("watchVideo_noVideo"));
    // A second of frames gives a reward that arrives late the time to show itself.
    Frames(60);
    EXPECT_EQ(bar.DrinkInfos.front().Amount, 0);
    LocalizationModel::I()->ChangeLanguage(LanguageType::English);
  }
}

TEST_F(VideoRewardsTest, AnEmployeesVideoLevelUpAsksWithAnAdNetworkAndSaysNoVideoWithout) {
  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "an ad network" : "no ad network");
    OpenTavern();
    // Installed in both turns, so the two differ only in the kind of ads. It is made anew each
    // time and ends with the turn.
    PublisherPlatform ads(network ? PublisherPlatform::Ads::Simulated : PublisherPlatform::Ads::None);
    ads.Install(runtime);
    PressIn(Hud(), "StaffButton");
    // An employee has to be hired first, as the level-up is offered on the card of someone
    // employed.
    PressIn(PopupOf("StaffPopup"), "Column1/Cards/StaffCard(Clone)/AddButton");
    PressIn(PopupOf("HirePopup"), "Slot0/HireButton");
    for (engine::Object* o : Controls(PopupOf("StaffPopup"))) {
      auto* button = o->GetComponent<engine::Button>();
      // The name alone is too common, so the parent must be a staff card and the button must be
      // usable. The parent is looked at only after the name fits.
      if (o->name() == "Background" && o->transform().parent()->object().name() == "StaffCard(Clone)" &&
          button && button->IsInteractable()) {
        Press(*o);
        // Only one card is needed, and the press may change the popups that the remaining controls
        // belong to.
        break;
      }
    }
    PressIn(PopupOf("StaffInfoPopup"), "WatchLevelUpButton");
    if (network) {
      EXPECT_EQ(Question(), LocalizationModel::GetText("watchVideo_levelUp"));
    } else {
      EXPECT_EQ(Message(), LocalizationModel::GetText("watchVideo_noVideo"));
    }
    CloseAll();
  }
}

TEST_F(VideoRewardsTest, TheGamesAdTimerAsksForItsPointsOncePerWait) {
  struct Case {
    int gameTimer;  // GameDSJTime of the configuration
    int shopTimer;  // MoveTime, the shops' and the summary's wait, which the game's timer ignores
  };
  // Both cases expect the same count with the same game timer, so a timer that listened to
  // MoveTime would show up as a difference. At a wait of 1 s it would ask about 25 times.
  for (const Case c : {Case{20, 1}, Case{20, 0}}) {
    SCOPED_TRACE(c.gameTimer);
    OpenTavern();
    RunForever& keeper = runtime.CreateObject("RunForever").AddComponent<RunForever>();
    keeper.GameDSJTime = c.gameTimer;
    keeper.MoveTime = c.shopTimer;
    engine::LogCapture log;
    // 1500 frames are 25 s: the first wait ends at 20 s and the second would end only at 40 s.
    Frames(25 * 60);
    int asked = 0;
    // The request is counted by the start of its log message, so changing that wording would bring
    // the count to zero.
    for (const engine::LogRecord& r : log.records())
      asked += r.message.starts_with("ShowADS 40:") ? 1 : 0;
    EXPECT_EQ(asked, 1) << "once in 25 s of a 20 s wait";
    // Removed at once, so that its timer does not run on beside the next case's.
    runtime.DestroyImmediate(keeper.object());
  }
}

}  // namespace
