// The HUD's video rewards: coins and the day's fast speed through the dialog, the coin button beside
// the not-enough-money message, and the three staff unlocks that give a gold employee of level 9
// after three videos. Without an ad network none of their buttons shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/io/Prefs.h"
#include "engine/platform/SimBridgeHost.h"
#include "engine/ui/Text.h"
#include "game/core/GameDate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/ButtonPanel.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/staff/HirePopup.h"
#include "game/ui/HireContol.h"
#include "game/ui/PopupUtility.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

using StaffType = TavernData::StaffType;

const char* const kAdButtons[] = {"AddMoneyButton", "AddSpeedButton", "HireWaitressButton", "HireChefButton",
                                  "HireBartenderButton"};

class RewardButtonsTest : public testsupport::TavernUiTest {
 protected:
  // The simulated store network with a rewarded video ready; each video plays to its end in a few
  // frames and the network loads the next.
  void WithVideos() {
    if (!ads_) {
      ads_ = std::make_unique<PublisherPlatform>(PublisherPlatform::Ads::Simulated);
      ads_->Install(runtime);
      ADMgr::CreateHubObject(runtime).InitSDK(R"({"KZVideoADMgr": {"SetAPPKEY": "A", "SetPOSID": "V"}})");
    }
    ADMgr& hub = *ADMgr::Instance();
    ConfigDyncmicClient config;
    config.OrderADReward = {"KZ"};
    config.EnableADReward = true;
    ConfigDyncmicClient::set_ins(config);
    hub.LoadAD(1103, "u", false);
    Frames(3);
  }
  // Presses a button that asks for a video at once and lets the video play out.
  void Watch(const std::string& button) {
    PressIn(Hud(), button);
    Frames(12);
  }
  // Presses a button of the dialog kind, answers Yes and lets the video play out.
  void WatchThroughDialog(const std::string& button, const std::string& questionKey) {
    PressIn(Hud(), button);
    auto* dialog = dynamic_cast<AreYouSurePopup*>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->messageLabel->text(), LocalizationModel::GetText(questionKey));
    PressIn(dialog->object(), "YesButton");
    Frames(12);
  }
  int Money() const { return TavernModel::I()->GetMoney(); }
  engine::Object* CoinButton() const { return ButtonPanel::AddMoney.get(); }
  bool Shown(const std::string& name) { return Find(Hud(), name) != nullptr; }
  std::string Label(const std::string& button) {
    engine::Text* label = In(Hud(), button).GetComponentInChildren<engine::Text>(true);
    return label ? label->text() : std::string();
  }

  std::unique_ptr<PublisherPlatform> ads_;
};

TEST_F(RewardButtonsTest, WithoutAnAdNetworkNoVideoButtonShowsAndNothingLogsAnError) {
  engine::LogCapture log;
  OpenTavern();
  for (const char* name : kAdButtons)
    EXPECT_FALSE(Shown(name)) << name;
  PopupUtility::OpenNotEnoughMoneyPopup();
  Settle();
  ASSERT_EQ(TopKind(), "MessagePopup");
  ASSERT_NE(CoinButton(), nullptr);
  EXPECT_FALSE(CoinButton()->activeInHierarchy());
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(RewardButtonsTest, TheDialogRewardsGiveCoinsOrTheDaysFastSpeedOnce) {
  OpenTavern();
  WithVideos();
  Frame();
  for (const char* name : kAdButtons)
    EXPECT_TRUE(Shown(name)) << name;
  const int before = Money();
  WatchThroughDialog("AddMoneyButton", "watchVideo_add1000Coins");
  EXPECT_EQ(Money(), before + 1000);
  Frames(30);
  EXPECT_EQ(Money(), before + 1000) << "one video, one reward";
  WatchThroughDialog("AddSpeedButton", "watchVideo_skipToday");
  EXPECT_EQ(Speed(), 20);
}

TEST_F(RewardButtonsTest, TheCoinButtonComesWithTheNotEnoughMoneyMessageAndGoesWithIt) {
  OpenTavern();
  WithVideos();
  // Closed by the player: the button goes with the message.
  PopupUtility::OpenNotEnoughMoneyPopup();
  Settle();
  ASSERT_TRUE(CoinButton()->activeInHierarchy());
  PressIn(PopupOf("MessagePopup"), "CloseButton");
  EXPECT_FALSE(CoinButton()->activeInHierarchy());
  EXPECT_EQ(Popups(), 0);

  // Watched: the coins come, the message closes and the button hides.
  const int before = Money();
  PopupUtility::OpenNotEnoughMoneyPopup();
  Settle();
  Press(*CoinButton());
  Frames(12);
  EXPECT_EQ(Money(), before + 1000);
  EXPECT_EQ(Popups(), 0);
  EXPECT_FALSE(CoinButton()->activeInHierarchy());
}

TEST_F(RewardButtonsTest, AVideoThatEndsAfterTheTavernIsGoneGrantsNothing) {
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "the tavern left" : "still in the tavern");
    services.prefs().SetInt("HireTime1", 0);
    OpenTavern();
    WithVideos();
    // The video shows and keeps playing; its completion comes later.
    auto& video = ads_->sim()->Kind(engine::SimBridgeHost::kKozerilAdBridge, "video").behaviour;
    video.closeWithoutCompleting = true;
    PressIn(Hud(), "HireWaitressButton");
    video.closeWithoutCompleting = false;
    if (leave) runtime.LoadSceneNow(SceneIndices::MainMenu);
    Frame();
    ads_->bridge().messages().Post({"KZVideoADMgr", "RewardAdComplete", ""});
    Frames(20);
    EXPECT_EQ(services.prefs().GetInt("HireTime1", 0), leave ? 0 : 1);
  }
}

TEST_F(RewardButtonsTest, ThreeVideosGiveTheGoldCandidateAndHiringItTakesTheButtonAway) {
  OpenTavern();
  WithVideos();
  EXPECT_EQ(Label("HireWaitressButton"),
            LocalizationModel::GetText("staffPopup_waitresses") + "\n" +
                engine::Format(LocalizationModel::GetText("watchVideo_staffUnlock"), 0));
  Watch("HireWaitressButton");
  Watch("HireWaitressButton");
  EXPECT_EQ(services.prefs().GetInt("HireTime1", 0), 2);
  EXPECT_EQ(Popups(), 0);
  EXPECT_NE(Label("HireWaitressButton").find("2/3"), std::string::npos);
  Watch("HireWaitressButton");
  Settle();

  auto* hire = dynamic_cast<HirePopup*>(Top());
  ASSERT_NE(hire, nullptr) << "the third video opens the hire screen at once";
  EXPECT_EQ(hire->staffType, StaffType::Waitress);
  ASSERT_FALSE(hire->candidates.empty());
  EXPECT_TRUE(hire->candidates[0].IsGold);
  EXPECT_EQ(hire->candidates[0].Level, StaffModel::MaxStaffLevel);
  EXPECT_FALSE(GameDate::IsWaitress) << "the screen took the hand-over";

  // Closed without hiring: the unlock stays, and the next press reopens it with no video.
  CloseAll();
  PressIn(Hud(), "HireWaitressButton");
  hire = dynamic_cast<HirePopup*>(Top());
  ASSERT_NE(hire, nullptr);
  EXPECT_TRUE(hire->candidates[0].IsGold);
  EXPECT_EQ(services.prefs().GetInt("HireTime1", 0), 3);

  PressIn(hire->object(), "Slot0/HireButton");
  EXPECT_EQ(services.prefs().GetInt("Hire1", 0), 1);
  EXPECT_FALSE(Shown("HireWaitressButton"));
  EXPECT_TRUE(Shown("HireBartenderButton"));
  Frames(5);
  EXPECT_FALSE(Shown("HireWaitressButton")) << "used up for good";
}

TEST_F(RewardButtonsTest, OnlyTheUnlockWhoseGoldCandidateIsHiredIsUsed) {
  struct Case {
    const char* what;
    int hiredSlot;
    bool used;
  };
  for (const Case c : {Case{"the gold candidate", 0, true}, Case{"another candidate", 1, false}}) {
    SCOPED_TRACE(c.what);
    // Both complete, as preferences read at the start hold them; out of range counts read as their bounds.
    services.prefs().SetInt("HireTime1", 3);
    services.prefs().SetInt("HireTime2", 3);
    services.prefs().SetInt("HireTime3", -4);
    services.prefs().SetInt("Hire1", 0);
    services.prefs().SetInt("Hire2", 0);
    OpenTavern();
    WithVideos();
    EXPECT_NE(Label("HireChefButton").find("0/3"), std::string::npos);
    PressIn(Hud(), "HireBartenderButton");
    auto* hire = dynamic_cast<HirePopup*>(Top());
    ASSERT_NE(hire, nullptr) << "a complete unlock opens at the first press";
    EXPECT_EQ(hire->staffType, StaffType::Bartender);
    EXPECT_TRUE(hire->candidates[0].IsGold);
    PressIn(hire->object(), "Slot" + std::to_string(c.hiredSlot) + "/HireButton");
    CloseAll();
    EXPECT_EQ(services.prefs().GetInt("Hire2", 0), c.used ? 1 : 0);
    EXPECT_EQ(Shown("HireBartenderButton"), !c.used);
    EXPECT_EQ(services.prefs().GetInt("Hire1", 0), 0) << "the waitress unlock stays complete";
    EXPECT_TRUE(Shown("HireWaitressButton"));
  }
}

}  // namespace
