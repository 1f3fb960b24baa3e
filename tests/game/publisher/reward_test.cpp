/*
 * Checks how a rewarded video is chosen, shown and paid out, by running the publisher code against
 * simulated ad bridges and comparing the bridge calls it makes. The first tests set a network
 * order, call the AdMgrHelper show functions directly and look at the recorded calls. The reward
 * tests go through RewardRequest instead: Ask starts either a show or a load, frames let the
 * simulated network answer, and the grant callback is counted. The order and its switch sit in a
 * shared configuration record, so a test sets them before it asks. The last fixture repeats the
 * calls with no ad network.
 */
#include <string>
#include <vector>

#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/CSJADMgr.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/KZVideoADMgr.h"
#include "game/publisher/MetaAdADMgr.h"
#include "game/publisher/RewardRequest.h"
#include "game/publisher/RunForever.h"
#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

using Sim = engine::SimBridgeHost;

// Replaces the whole shared record with a fresh one, so settings other than these two fall back to
// their defaults. The number given to ShowReward is an index into this order.
void UseRewardOrder(std::vector<std::string> order, bool enabled = true) {
  ConfigDyncmicClient config;
  config.OrderADReward = std::move(order);
  config.EnableADReward = enabled;
  ConfigDyncmicClient::set_ins(config);
}

// The SetPOSID values differ per manager, so an id seen in a bridge call tells which manager made
// it: "V" in LoadReward can only come from KZVideoADMgr.
const char* kNetworks = R"({
  "KZVideoADMgr": {"SetAPPKEY": "A", "SetPOSID": "V"},
  "KZInterstitialADMgr1": {"SetAPPKEY": "A", "SetPOSID": "I"},
  "MetaAdVideoADMgr": {"SetAPPKEY": "A", "SetPOSID": "M"},
  "CSJRewardADMgr": {"SetAPPKEY": "A", "SetPOSID": "C"},
  "GDTRewardADMgr": {"SetAPPKEY": "A", "SetPOSID": "G"},
  "ADUnionVideoADMgr": {"SetAPPKEY": "A", "SetPOSID": "U"}
})";

// Configures the networks but no order: each test picks its own before it asks for a show.
class ShowReward : public PublisherTest {
 protected:
  ShowReward() { Configure(kNetworks); }
  // Loads the network's rewarded video and waits until it is ready.
  void Ready(std::int32_t code) {
    hub->LoadAD(code, "u", false);
    Frames(2);
    // The load made here is wiped from the records, so counts taken after Ready start at zero and
    // cover only what the test does next.
    sim().ClearCalls();
    journal->Take();
  }
};

TEST_F(ShowReward, SwitchedOffOrPastTheEndOfTheOrderItTouchesNoManager) {
  // The order itself is good here, so only the switch can be what refuses.
  UseRewardOrder({"KZ"}, false);
  EXPECT_FALSE(AdMgrHelper::ShowReward(0));
  UseRewardOrder({});
  EXPECT_FALSE(AdMgrHelper::ShowReward(0));
  // With one entry the valid index is 0, so 1 is already past the end; the case after it has a
  // valid index but a name no network answers to.
  UseRewardOrder({"KZ"});
  EXPECT_FALSE(AdMgrHelper::ShowReward(1));
  UseRewardOrder({"Nobody"});
  EXPECT_FALSE(AdMgrHelper::ShowReward(0));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ShowReward, TheStoreNetworkShowsWhenReadyAndOtherwiseLoadsAndSaysNo) {
  UseRewardOrder({"KZ"});
  // Readiness is asked first; the answer is no, so a load of "V" follows and the result is false.
  EXPECT_FALSE(AdMgrHelper::ShowReward(0)) << "a load started is no show";
  EXPECT_EQ(TakeCalls(),
            (std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "hasVideoCache"),
                                        Call(Sim::kKozerilAdBridge, "LoadReward", {std::string("V")})}));
  Frames(2);
  sim().ClearCalls();
  // The same call after two frames finds the video cached, so the second bridge call is a show
  // instead of a load.
  EXPECT_TRUE(AdMgrHelper::ShowReward(0));
  EXPECT_EQ(TakeCalls(), (std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "hasVideoCache"),
                                                     Call(Sim::kKozerilAdBridge, "ShowRewardAd")}));
}

TEST_F(ShowReward, MetaLoadsTwiceAndShowsOnceWhateverIsReady) {
  UseRewardOrder({"Meta"});
  EXPECT_FALSE(AdMgrHelper::ShowReward(0));
  // Its own load, the hub's load of 802, and the load its show falls back to.
  EXPECT_EQ(sim().CountCalls(Sim::kMetaAdBridge, "adLoadVideoAd"), 3);
  EXPECT_EQ(sim().CountCalls(Sim::kMetaAdBridge, "adShowVideoAd"), 0);
  // Ready resets the counts, so the 2 below belongs to the second ask alone: its own load and the
  // hub's still run, while the third is replaced by the one show.
  Ready(802);
  EXPECT_TRUE(AdMgrHelper::ShowReward(0));
  EXPECT_EQ(sim().CountCalls(Sim::kMetaAdBridge, "adLoadVideoAd"), 2);
  EXPECT_EQ(sim().CountCalls(Sim::kMetaAdBridge, "adShowVideoAd"), 1);
}

TEST_F(ShowReward, CsjAsksForOneShowPerAsk) {
  UseRewardOrder({"CSJ"});
  EXPECT_FALSE(AdMgrHelper::ShowReward(0));
  EXPECT_TRUE(log.Contains("ComingNo"));
  EXPECT_EQ(sim().CountCalls(Sim::kCsjBridge, "loadAd"), 1);
  Ready(401);
  EXPECT_TRUE(AdMgrHelper::ShowReward(0));
  EXPECT_EQ(sim().CountCalls(Sim::kCsjBridge, "showAd"), 1);
}

TEST_F(ShowReward, GdtAnd4399ShowWhenReadyElseTheHubLoads) {
  // The two networks use different bridges, so the counts of the first round cannot leak into the
  // second. The load count is read before Ready, which would erase it.
  for (auto [network, code, bridge, load, show] :
       {std::tuple{"GDT", 701, Sim::kGdtBridge, "loadRewardAd", "showRewardAd"},
        std::tuple{"M4399", 502, Sim::kAdUnionBridge, "adLoadVideoAd", "adShowVideoAd"}}) {
    UseRewardOrder({network});
    EXPECT_FALSE(AdMgrHelper::ShowReward(0)) << network;
    EXPECT_EQ(sim().CountCalls(bridge, load), 1) << network;
    Ready(code);
    EXPECT_TRUE(AdMgrHelper::ShowReward(0)) << network;
    EXPECT_EQ(sim().CountCalls(bridge, show), 1) << network;
  }
}

// Membership goes by listed code, not by a digit pattern: 402 is full-screen while 502 and 602 are
// rewards, and 601 is full-screen while 701 is a reward. A new code has to be added to its set
// explicitly.
TEST_F(ShowReward, TheCodePredicatesNameTheirFixedSets) {
  for (int code : {101, 201, 301, 401, 502, 602, 701, 802})
    EXPECT_TRUE(AdMgrHelper::IsRewardType(static_cast<EADSDKType>(code))) << code;
  EXPECT_FALSE(AdMgrHelper::IsRewardType(EADSDKType::KZADVideo));
  for (int code : {103, 303, 403, 503, 703})
    EXPECT_TRUE(AdMgrHelper::IsBannerType(static_cast<EADSDKType>(code))) << code;
  EXPECT_FALSE(AdMgrHelper::IsBannerType(EADSDKType::KZADBanner));
  for (int code : {102, 202, 302, 402, 601, 702})
    EXPECT_TRUE(AdMgrHelper::IsFullScreenType(static_cast<EADSDKType>(code))) << code;
  EXPECT_FALSE(AdMgrHelper::IsFullScreenType(EADSDKType::MetaAdFull));
}

class OtherShows : public PublisherTest {};

TEST_F(OtherShows, FollowTheirOrdersAndTheFullScreenGateStaysShut) {
  ConfigDyncmicClient config;
  config.OrderADBanner = {"KZ"};
  config.OrderADInterstitial = {"KZ"};
  // The order is filled, so the false from ShowFullScreen below does not come from an empty list.
  config.OrderADFullScreen = {"M4399"};
  ConfigDyncmicClient::set_ins(config);
  Configure(
      R"({"KZBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"B"},"KZInterstitialADMgr":{"SetAPPKEY":"A","SetPOSID":"I"},"KZNativeADMgr":{"SetAPPKEY":"A","SetPOSID":"N"}})");
  EXPECT_TRUE(AdMgrHelper::ShowBanner(0));
  EXPECT_TRUE(AdMgrHelper::ShowInterstitial(0)) << "the interstitial order names the store network";
  EXPECT_TRUE(AdMgrHelper::ShowNative(0));
  EXPECT_FALSE(AdMgrHelper::ShowFullScreen(0)) << "nothing opens the full-screen gate";
  EXPECT_FALSE(AdMgrHelper::ShowGoogleFullScreen());
  // The comparison is exact, so it also proves that the two refused full-screen calls reached no
  // bridge.
  EXPECT_EQ(TakeCalls(),
            (std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "LoadBannerAd", {std::string("B")}),
                                        Call(Sim::kKozerilAdBridge, "LoadInter", {std::string("I"), true}),
                                        Call(Sim::kKozerilAdBridge, "LoadNewNativeAD", {std::string("N")})}));
}

// ---- The reward loop ---------------------------------------------------------------------------

class Reward : public ShowReward {
 protected:
  // Sets the order that a request's Ask follows, so the requests below go to the store network.
  Reward() { UseRewardOrder({"KZ"}); }
  int grants = 0;
  // The callback points back into the fixture; the requests holding it are locals of the test body
  // and are gone before the fixture is.
  std::function<void()> Grant() {
    return [this] { ++grants; };
  }
};

TEST_F(Reward, AskShowCompleteGrantsOnceAndTheNetworkLoadsTheNextVideo) {
  RewardRequest request;
  // A false here is not a refusal: the request stays pending, and a later Ask on the same object
  // can show the video that is now loading.
  EXPECT_FALSE(request.Ask(Grant())) << "nothing ready: a load instead";
  EXPECT_TRUE(request.pending());
  Frames(3);
  // A finished load alone earns nothing; only a completed view may grant.
  EXPECT_EQ(grants, 0);
  EXPECT_TRUE(request.Ask(Grant())) << "pressed again once the video is ready";
  Frames(8);
  EXPECT_EQ(grants, 1) << "the store network reports each view twice; the reward comes once";
  EXPECT_FALSE(request.pending());
  // Both reports make the hub load again.
  EXPECT_EQ(sim().CountCalls(Sim::kKozerilAdBridge, "LoadReward"), 3);
  Frames(30);
  EXPECT_EQ(grants, 1);
}

TEST_F(Reward, PressingTwiceWhileTheVideoPlaysStillGrantsOnce) {
  Ready(1103);
  RewardRequest request;
  EXPECT_TRUE(request.Ask(Grant()));
  // The results of the repeated presses are not checked, since only the number of grants matters
  // here.
  request.Ask(Grant());
  request.Ask(Grant());
  Frames(10);
  EXPECT_EQ(grants, 1);
}

TEST_F(Reward, ANoCancelsTheRequestAndALaterCompletionGrantsNothing) {
  Ready(1103);
  RewardRequest request;
  EXPECT_TRUE(request.Ask(Grant()));
  // Cancel drops the request but does not stop the video, so its completion still arrives and must
  // find nobody to pay.
  request.Cancel();
  Frames(10);
  EXPECT_EQ(grants, 0);
  EXPECT_EQ(journal->Take().size(), 5u) << "the video itself ran to its end";
}

TEST_F(Reward, CompletionsOfOtherFormatsAndNetworksAnswerNoRequest) {
  Ready(1103);
  RewardRequest request;
  // Keeps the simulated video from completing by itself, so the completions in play are the ones
  // sent by hand below.
  sim().Kind(Sim::kKozerilAdBridge, "video").behaviour.closeWithoutCompleting = true;
  EXPECT_TRUE(request.Ask(Grant()));
  Answer("KZInterstitialADMgr1", "OnADComplete");  // an interstitial watched to its end
  Answer("GDTRewardADMgr", "OnADComplete");        // a rewarded video of a network this request did not ask
  Answer("KZNativeADMgr1", "OnADComplete");
  EXPECT_EQ(grants, 0);
  EXPECT_TRUE(request.pending());
}

TEST_F(Reward, ACompletionWithoutAShowForTheRequestGrantsNothing) {
  RewardRequest request;
  // Pending is not enough for a grant: this Ask only started a load, so no show is tied to the
  // request.
  EXPECT_FALSE(request.Ask(Grant()));
  Answer("KZVideoADMgr", "RewardAdComplete");  // out of order: no video was shown for the request
  EXPECT_EQ(grants, 0);
  EXPECT_TRUE(request.pending());
}

TEST_F(Reward, AVideoClosedBeforeItsEndGrantsNothingUntilAWatchedOne) {
  sim().Kind(Sim::kKozerilAdBridge, "video").behaviour.closeWithoutCompleting = true;
  Ready(1103);
  RewardRequest request;
  EXPECT_TRUE(request.Ask(Grant()));
  Frames(10);
  EXPECT_EQ(grants, 0);
  // An early close leaves the request open, which is why the same object can be asked again below
  // and then pays once.
  EXPECT_TRUE(request.pending());
  sim().Kind(Sim::kKozerilAdBridge, "video").behaviour.closeWithoutCompleting = false;
  Frames(2);  // the close brought no reload; load by hand
  Ready(1103);
  EXPECT_TRUE(request.Ask(Grant()));
  Frames(10);
  EXPECT_EQ(grants, 1);
}

TEST_F(Reward, ANewerRequestReplacesAnOlderPendingOne) {
  Ready(1103);
  RewardRequest coins, refill;
  int refills = 0;
  EXPECT_TRUE(coins.Ask(Grant()));
  // This Ask returns false, yet it still takes over as the current request, so the older one stops
  // being pending at once.
  EXPECT_FALSE(refill.Ask([&] { ++refills; })) << "the video is already on screen";
  EXPECT_FALSE(coins.pending());
  Frames(10);
  EXPECT_EQ(grants, 0);
  EXPECT_EQ(refills, 0) << "the video started for the older request answers neither";
}

TEST_F(Reward, ANetworkThatFailsThrowsOrCompletesOutOfOrderLeavesEverythingConsistent) {
  struct Fault {
    const char* name;
    // The cases below fill this by position, so reordering the fields of SimAdBehaviour would
    // silently change what each case simulates.
    engine::SimAdBehaviour behaviour;
    // Name of the bridge method made to throw, or null when the fault lies in the behaviour alone.
    const char* throwing;
    int expectedGrants;
  };
  const std::vector<Fault> faults{
      {"never loads", {1, true}, nullptr, 0},
      {"fails to load", {1, false, true}, nullptr, 0},
      {"show throws", {}, "ShowRewardAd", 0},
      {"readiness throws", {}, "hasVideoCache", 0},
      {"completes twice", {1, false, false, true}, nullptr, 1},
      {"closes before completing", {1, false, false, false, false, true}, nullptr, 1},
  };
  for (const Fault& f : faults) {
    // A new platform for each fault keeps the behaviour and the armed exception of one case out of
    // the next.
    PublisherPlatform fresh(PublisherPlatform::Ads::Simulated);
    fresh.Install(runtime);
    fresh.sim()->Kind(Sim::kKozerilAdBridge, "video").behaviour = f.behaviour;
    // The manager is a single shared instance that outlives each platform, so it is initialised
    // again for every new one.
    KZVideoADMgr::Instance().InitSDK();
    if (f.throwing) fresh.sim()->ThrowOn(Sim::kKozerilAdBridge, f.throwing);
    grants = 0;
    RewardRequest request;
    request.Ask(Grant());
    Frames(4);
    // The first Ask finds nothing loaded and the frames give the load time, so in the cases that
    // can show, this second Ask does. "completes twice" thus still ends with 1 grant.
    request.Ask(Grant());
    Frames(12);
    EXPECT_EQ(grants, f.expectedGrants) << f.name;
    // The loop does not clear the log, so an exception recorded in one case also fails the cases
    // after it.
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u) << f.name;
    fresh.Uninstall();
  }
  // The fixture's own platform goes back in, because the last fresh one was uninstalled and
  // destroyed with its round.
  platform.Install(runtime);
}

// ---- Without any ad network ----------------------------------------------------------------------

class NullHost : public PublisherTest {
 protected:
  NullHost() : PublisherTest(PublisherPlatform::Ads::None) {}
};

TEST_F(NullHost, TheGamesCallsReturnQuietlyAndGrantNothing) {
  // The delivered configuration, as a desktop run applies it.
  RunForever& keeper = runtime.CreateObject("RunForever").AddComponent<RunForever>();
  services.prefs().SetString("Privacy", "Agreement");
  Frames(3);
  // These are assertions, not expectations, because the quiet results below prove nothing unless
  // start-up has really run. Initialisation counts as done even though no manager is bound.
  ASSERT_EQ(keeper.source(), "delivered");
  ASSERT_TRUE(ADMgr::mHasInitSDK);
  EXPECT_FALSE(KZVideoADMgr::Instance().bound());

  int grants = 0;
  RewardRequest request;
  EXPECT_FALSE(request.Ask([&] { ++grants; }));
  for (int point = 0; point <= 43; ++point)
    EXPECT_NO_THROW(AdMgrHelper::ShowADS(point));
  EXPECT_FALSE(AdMgrHelper::ShowReward(0));
  EXPECT_FALSE(AdMgrHelper::ShowFullScreen(0));
  EXPECT_TRUE(AdMgrHelper::ShowBanner(0)) << "the store network's banner answers true for the load it asks";
  hub->ADShowBase(EADStyle::RewardVideo);
  hub->LoadADAutoAll();
  // A long run of frames gives delayed loads or retries time to show up in the journal or the log.
  Frames(120);
  EXPECT_EQ(grants, 0);
  EXPECT_TRUE(journal->Take().empty()) << "no network, so no ad event at all";
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u)
      << "the missing platform classes are this build's normal state";
}

}  // namespace
}  // namespace publishertest
