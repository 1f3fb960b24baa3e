// The first start: the consent panel, the store's login and what waits for the player's answer.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/SimBridgeHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiControls.h"
#include "game/core/shell/PrivacyurlPanel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/publisher/KozerilLoginMgr.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RunForever.h"
#include "game/publisher/TalkingDateMangger.h"
#include "game/ui/PopupOpener.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;
using engine::SimBridgeHost;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kStore = SimBridgeHost::kKozerilStoreBridge;

class ConsentTest : public testsupport::SceneTest {
 protected:
  // The parameter lets a derived fixture choose the ad setup. The platform is installed here,
  // before a test body runs, so the scene that StartGame loads already finds it.
  explicit ConsentTest(PublisherPlatform::Ads ads = PublisherPlatform::Ads::Simulated) : platform(ads) {
    platform.Install(runtime);
  }
  // The runtime belongs to the base fixture and is still alive here, so the platform can be taken
  // out of it before either is destroyed.
  ~ConsentTest() override { platform.Uninstall(); }

  // Preferences, clock, thrown errors and server settings have to be in place before this call,
  // because the start acts on them.
  void StartGame() {
    runtime.LoadSceneNow(SceneIndices::Consent);
    Frames(3);
  }
  // The store's methods called so far, in order.
  std::vector<std::string> StoreCalls() const {
    std::vector<std::string> methods;
    // Calls to other bridges are left out, so a test that wants no call at all has to look at
    // calls() instead.
    for (const engine::SimBridgeCall& call : platform.sim()->CallsTo(kStore))
      methods.push_back(call.method);
    return methods;
  }
  bool PanelShown() {
    engine::Object* panel = runtime.Find("PrivacyPanel");
    // False both when the panel does not exist and when it or one of its parents is inactive.
    return panel && panel->activeInHierarchy();
  }
  // The menu and its first frames (the publisher's start runs in them).
  bool ReachMenu() {
    const bool reached = RunUntil([&] { return scene().buildIndex == SceneIndices::MainMenu; }, 30);
    // These frames run even if the wait failed; the result was kept before them, so the caller
    // still learns whether the menu came.
    Frames(2);
    return reached;
  }

  PublisherPlatform platform;
};

enum class Answer { None, Accept, Decline };

struct ConsentCase {
  const char* name;
  const char* stored;  // the preference before the start; none: absent
  // Added to LoginMoment to set the clock: negative is before the moment, positive after it.
  std::chrono::seconds fromLoginMoment;
  Answer answer;
  bool panelShown;
  bool bootLoaded;
  // The exact calls in order, so an extra, missing or swapped call fails the case.
  std::vector<std::string> storeCalls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConsentCase. Failures then print the case's name instead of its raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsentCases : public ConsentTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentCases, TheAnswerDecidesTheBootAndTheStoreCalls) {
  const ConsentCase& c = GetParam();
  // A null leaves the key absent, which differs from storing a text: any of the stored texts below
  // skips the panel.
  if (c.stored) services.prefs().SetString(PrivacyurlPanel::kPreference, c.stored);
  services.SetNow(PrivacyurlPanel::LoginMoment() + c.fromLoginMoment);
  StartGame();
  // Thirty frames without an answer show that the panel does not give way by itself. For a stored
  // preference they merely let the boot go ahead.
  if (c.answer == Answer::None) Frames(30);
  EXPECT_EQ(PanelShown(), c.panelShown);
  if (c.answer == Answer::Accept) Click("AcceptButton");
  if (c.answer == Answer::Decline) Click("DeclineButton");

  EXPECT_EQ(StoreCalls(), c.storeCalls);
  if (c.bootLoaded) {
    EXPECT_TRUE(ReachMenu());
    ASSERT_TRUE(services.prefs().HasKey(PrivacyurlPanel::kPreference));
    // Accepting writes "Agreement", while a text that was already there stays as it was: "yes" is
    // still "yes" after the boot.
    EXPECT_EQ(services.prefs().GetString(PrivacyurlPanel::kPreference, ""),
              c.stored ? c.stored : "Agreement");
    // The login manager stays for the screens after the consent scene.
    ASSERT_NE(KozerilLoginMgr::ins(), nullptr);
    EXPECT_NE(runtime.Find("RunForever"), nullptr);
  } else {
    // Gives a wrongly started boot time to show itself before the scene is checked.
    Frames(10);
    EXPECT_EQ(scene().buildIndex, SceneIndices::Consent);
    EXPECT_FALSE(services.prefs().HasKey(PrivacyurlPanel::kPreference));
    EXPECT_EQ(runtime.Find("RunForever"), nullptr) << "nothing may ask the network before consent";
    // Counts the calls to every bridge, not only the store's.
    EXPECT_EQ(platform.sim()->calls().size(), 0u);
  }
  EXPECT_EQ(runtime.quitRequested(), c.answer == Answer::Decline);
  // front() needs a call to look at, so cases that expect none skip this.
  if (!c.storeCalls.empty()) {
    // Init carries the current activity.
    const std::vector<engine::SimBridgeCall> calls = platform.sim()->CallsTo(kStore);
    EXPECT_EQ(calls.front().args, std::vector<engine::BridgeArg>{engine::BridgeObjectRef{1}});
  }
}

// The three outcomes: outside the login window the store only gets Init; inside it Login follows;
// AgreenPrivacy comes last, and only when the player has just accepted, not when the answer was
// stored.
const std::vector<std::string> kInit{"Init"};
const std::vector<std::string> kInitLogin{"Init", "Login"};
const std::vector<std::string> kAccepted{"Init", "Login", "AgreenPrivacy"};
constexpr std::chrono::seconds kDay = 24h;

// The window is 1440 whole minutes to either side of the moment. A day and 59 s is 86459 s, which
// drops to 1440 minutes and still logs in; a day and 60 s is 1441 and does not. The cases before
// the moment mirror this, and a stored answer is held to the same window.
INSTANTIATE_TEST_SUITE_P(
    Starts, ConsentCases,
    testing::Values(
        ConsentCase{"NoPreferenceShowsThePanelAndWaits", nullptr, -1h, Answer::None, true, false, {}},
        ConsentCase{"AcceptAnHourBeforeTheMoment", nullptr, -1h, Answer::Accept, true, true, kAccepted},
        ConsentCase{"AcceptDaysLater", nullptr, 3 * kDay, Answer::Accept, true, true, kInit},
        ConsentCase{"AcceptAtTheLastSecondAfter", nullptr, kDay + 59s, Answer::Accept, true, true, kAccepted},
        ConsentCase{"AcceptAMinuteTooLate", nullptr, kDay + 60s, Answer::Accept, true, true, kInit},
        ConsentCase{"AcceptAtTheLastSecondBefore", nullptr, -kDay - 59s, Answer::Accept, true, true,
                    kAccepted},
        ConsentCase{"AcceptAMinuteTooEarly", nullptr, -kDay - 60s, Answer::Accept, true, true, kInit},
        ConsentCase{"StoredAnyTextSkipsThePanel", "yes", 10min, Answer::None, false, true, kInitLogin},
        ConsentCase{"StoredOutsideTheWindow", "Agreement", 700 * kDay, Answer::None, false, true, kInit},
        ConsentCase{"DeclineQuitsAndStoresNothing", nullptr, -1h, Answer::Decline, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentTest, AfterADeclineTheNextStartAsksAgain) {
  StartGame();
  Click("DeclineButton");
  ASSERT_TRUE(runtime.quitRequested());
  // The quit is only a request to the runtime, so the same test can load the scene again as a
  // second start, with the preferences the decline left behind.
  runtime.LoadSceneNow(SceneIndices::Consent);
  Frames(3);
  EXPECT_TRUE(PanelShown());
}

TEST_F(ConsentTest, TheDocumentWindowsOpenAndCloseByEitherButton) {
  StartGame();
  struct Window {
    const char* opener;
    const char* window;
    const char* read;
    const char* close;
  };
  // Two windows with two closing buttons each make four rounds; every round must leave the window
  // gone, or the next opener could not be clicked.
  for (const Window& w : {Window{"PrivacyButton", "PrivacyWindow", "YSZCBtn", "CloseYSZ"},
                          Window{"InfoListButton", "InfoListWindow", "QDBtn", "CloseQD"}}) {
    for (const char* closer : {w.read, w.close}) {
      Click(w.opener);
      ASSERT_NE(runtime.Find(w.window), nullptr) << w.opener;
      // The open window takes the clicks meant for the panel under it.
      EXPECT_NE(TopElementAt(ScreenOf(Named("AcceptButton"))), &Named("AcceptButton"));
      Click(closer);
      EXPECT_EQ(runtime.Find(w.window), nullptr) << closer;
    }
  }
  // Reading and closing the documents, even by the read button, does not count as an answer.
  EXPECT_FALSE(services.prefs().HasKey(PrivacyurlPanel::kPreference));
  EXPECT_TRUE(PanelShown());
}

TEST_F(ConsentTest, GetSubMinutesIgnoresTheOrderAndDropsTheFraction) {
  const Clock::time_point a = PrivacyurlPanel::LoginMoment();
  struct Case {
    std::chrono::seconds distance;
    int minutes;
  };
  // The fraction is cut, not rounded: 59 s gives 0, and a day and 59 s gives 1440 although it is
  // nearly 1441.
  for (const Case& c :
       {Case{0s, 0}, Case{59s, 0}, Case{60s, 1}, Case{kDay + 59s, 1440}, Case{kDay + 60s, 1441}}) {
    // Both orders of the arguments must give the same positive count.
    EXPECT_EQ(PrivacyurlPanel::GetSubMinutes(a, a + c.distance), c.minutes) << c.distance.count();
    EXPECT_EQ(PrivacyurlPanel::GetSubMinutes(a + c.distance, a), c.minutes) << c.distance.count();
  }
}

TEST_F(ConsentTest, AThrowingOrMissingStoreIsLoggedAndPlayGoesOn) {
  platform.sim()->ThrowOn(kStore, "Init");
  // At the moment itself the distance is 0 minutes, so the login and the privacy call are due
  // after Init.
  services.SetNow(PrivacyurlPanel::LoginMoment());
  engine::LogCapture log;
  StartGame();
  Click("AcceptButton");
  EXPECT_TRUE(log.Contains("KozerilLoginMgr init error: "));
  // Init is in the list although it threw: the simulation records the failing call too.
  EXPECT_EQ(StoreCalls(), kAccepted) << "the login still follows the failed start";
  EXPECT_TRUE(ReachMenu());
}

TEST_F(ConsentTest, EscapeInTheMenuAsksForTheStoresExitDialogAndClosesThePopup) {
  services.prefs().SetString(PrivacyurlPanel::kPreference, "Agreement");
  StartGame();
  ASSERT_TRUE(ReachMenu());
  Frames(40);  // the menu's uncover
  Click("SettingsButton");
  ASSERT_TRUE(RunUntil([] { return PopupOpener::I && PopupOpener::I->NumberOfPopups() == 1; }, 60));
  // Drops the calls made by the start, so that what is left comes from Escape alone.
  platform.sim()->ClearCalls();
  TapKey(engine::KeyCode::Escape);
  EXPECT_EQ(StoreCalls(), std::vector<std::string>{"setExitClickListener"});
  // One key press does both things, but the popup needs some frames to go, hence the wait.
  EXPECT_TRUE(RunUntil([] { return PopupOpener::I->NumberOfPopups() == 0; }, 60));
}

// The desktop default: no store class, no ad network.
class DesktopConsentTest : public ConsentTest {
 protected:
  DesktopConsentTest() : ConsentTest(PublisherPlatform::Ads::None) {}
};

TEST_F(DesktopConsentTest, WithoutTheStoreConsentStillLeadsOnWithoutAnError) {
  engine::LogCapture log;
  StartGame();
  Click("AcceptButton");
  EXPECT_TRUE(ReachMenu());
  EXPECT_TRUE(log.Contains("Can't find KozerilBridge"));
  // The absent store may be logged, but not as an error or an exception.
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
}

// The remote configuration is asked for only once the player has accepted.
TEST_F(ConsentTest, TheConfigurationIsFetchedOnlyAfterConsent) {
  testsupport::LoopbackHttpsServer server([](const std::string&) {
    return testsupport::LoopbackHttpsServer::Response{200, R"({"version":"2.0"})"};
  });
  // The address, the certificate authority for the HTTPS check and the short timeout must be set
  // before the start, so that even a premature request would reach this server and be seen.
  platform.configServer = server.origin();
  platform.fetchOptions.caFile = server.authorityFile();
  platform.fetchOptions.timeout = 2s;
  StartGame();
  Frames(60);
  // Requests travel in real time while frames may run faster than that, so a short sleep lets a
  // stray one arrive before the list is checked.
  std::this_thread::sleep_for(50ms);
  EXPECT_THAT(server.requests(), IsEmpty());
  EXPECT_EQ(TalkingDateMangger::ins(), nullptr);

  Click("AcceptButton");
  ASSERT_TRUE(ReachMenu());
  RunForever* keeper = RunForever::ins();
  ASSERT_NE(keeper, nullptr);
  const auto end = std::chrono::steady_clock::now() + 5s;
  // Waits for both the applied configuration and the second request, since either may come last.
  // The deadline uses the steady clock, so a failure ends in the checks below instead of hanging.
  while ((keeper->source().empty() || server.requests().size() < 2) &&
         std::chrono::steady_clock::now() < end) {
    // The frame lets the game take in what has arrived; the sleep leaves the network time to work.
    Frame();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(keeper->source(), "server");
  // One read of the document and the connectivity probe's first look at it.
  EXPECT_THAT(server.requests(), ElementsAre(RunForever::kServerPath, RunForever::kServerPath));
  ASSERT_NE(TalkingDateMangger::ins(), nullptr);
  EXPECT_TRUE(RunUntil([] { return TalkingDateMangger::ins()->started(); }, 10));
}

// The companions of other screens: they show and hide windows, and store, load and call nothing.
TEST_F(ConsentTest, TheOtherPanelAndThePrivacyButtonOnlyShowAndHide) {
  StartGame();
  engine::UiContext& ui = testsupport::SharedUiContext();
  engine::Object& canvas = *runtime.Find("Canvas");
  engine::Image& sheet = engine::UiControls::CreatePanel(ui, canvas, "OtherSheet");
  sheet.rectTransform().Stretch();
  engine::Object& window = engine::UiControls::CreatePanel(ui, sheet.object(), "OtherWindow").object();
  window.GetComponent<engine::RectTransform>()->set_sizeDelta(engine::Vec2(200, 200));
  // Hidden at first, so that its being active after the click can only come from the button.
  window.SetActive(false);
  engine::Button& open = engine::UiControls::CreateButton(ui, sheet.object(), "", "OpenPolicy");
  open.rectTransform().set_anchoredPosition(engine::Vec2(0, -300));
  open.object().AddComponent<OpenYszc>().yszc = window.handle();
  auto& other = runtime.CreateObject("OtherPP").AddComponent<OtherPP>();
  other.PrivacyPanel = sheet.object().handle();
  Frame();

  Click("OpenPolicy");
  EXPECT_TRUE(window.activeSelf());
  other.YesButon();
  EXPECT_FALSE(sheet.object().activeSelf());
  EXPECT_FALSE(services.prefs().HasKey(PrivacyurlPanel::kPreference));
  EXPECT_EQ(platform.sim()->calls().size(), 0u);
  // Were Yes here taken for consent, the boot would leave the scene during these frames.
  Frames(5);
  EXPECT_EQ(scene().buildIndex, SceneIndices::Consent);
  other.NoButon();
  EXPECT_TRUE(runtime.quitRequested());
}

class ConsentTextFit : public ConsentTest, public testing::WithParamInterface<LanguageType> {
 protected:
  // The language outlives the test, so it is put back for the tests that follow.
  ~ConsentTextFit() override { testsupport::UseLanguage(LanguageType::English); }
  std::vector<std::string> Misfits(const char* name) {
    std::vector<std::string> out;
    // Gathers the problems of all window sizes, each with its size's name, instead of stopping at
    // the first. The last size stays in force afterwards.
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      for (std::string& problem : testsupport::ScreenProblems(Named(name)))
        out.push_back(std::string(size.name) + ": " + problem);
    }
    return out;
  }
};

TEST_P(ConsentTextFit, ThePanelAndBothDocumentsFit) {
  testsupport::UseLanguage(GetParam());
  StartGame();
  EXPECT_THAT(Misfits("PrivacyPanel"), IsEmpty());
  for (const char* opener : {"PrivacyButton", "InfoListButton"}) {
    Press(opener);
    Frame();
    EXPECT_THAT(Misfits("DocumentPanel"), IsEmpty()) << opener;
    // Each window has its own close button, so the one that is not found is skipped. Closing
    // matters because both documents are looked up by the same name, and the next round must not
    // measure the previous one.
    for (const char* closer : {"CloseYSZ", "CloseQD"})
      if (engine::Object* o = runtime.Find(closer)) o->GetComponent<engine::Button>()->Press();
    Frame();
  }
}

// The name of the language becomes the test's name, which GoogleTest requires to be unique.
INSTANTIATE_TEST_SUITE_P(Languages, ConsentTextFit, testing::ValuesIn(testsupport::AllLanguages()),
                         [](const auto& info) { return std::string(engine::EnumName(info.param)); });

}  // namespace
