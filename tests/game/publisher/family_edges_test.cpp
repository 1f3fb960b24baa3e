// What sets single families apart, beyond the common protocol of families_test.cpp.
#include <memory>
#include <string>
#include <vector>

#include "game/publisher/ADUnionADMgr.h"
#include "game/publisher/CSJADMgr.h"
#include "game/publisher/FBADMgr.h"
#include "game/publisher/GADADMgr.h"
#include "game/publisher/GDTADMgr.h"
#include "game/publisher/IronSourceADMgr.h"
#include "game/publisher/KZADMgr.h"
#include "game/publisher/KZNativeADMgr.h"
#include "game/publisher/KZVideoADMgr.h"
#include "game/publisher/LGADMgr.h"
#include "game/publisher/MateADMangger.h"
#include "game/publisher/MetaAdADMgr.h"
#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

using Sim = engine::SimBridgeHost;

// Tests here reach managers through their own Instance(), past the hub, and read flags that raise
// no event. Configure drops the set-up calls, so the first TakeCalls after it holds just what the
// test itself caused.
class FamilyEdges : public PublisherTest {};

TEST_F(FamilyEdges, ThePlacementNativeLoadsTheGivenIdAndItsAnswersRaiseNothing) {
  Configure(R"({"KZNativeADMgr":{"SetAPPKEY":"A","SetPOSID":"N"}})");
  KZNativeADMgr& native = KZNativeADMgr::Instance();
  // ADLoadNew sends the id it is given, ADLoad the configured placement. Both use the same
  // platform method, so the two recorded calls differ only in "2012" and "N", and the configured
  // value is still "N" afterwards.
  native.ADLoadNew("2012");
  native.ADLoad("u", true);
  // For MetaAdVideoADMgr a load with true uses up a reload budget; here the counter stays at 5
  // after one.
  EXPECT_EQ(native.m_WhenLoadFailTimes, 5) << "a native load is never counted";
  EXPECT_FALSE(log.Contains("ADLoad Times:"));
  EXPECT_EQ(TakeCalls(),
            (std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "LoadNewNativeAD", {std::string("2012")}),
                                        Call(Sim::kKozerilAdBridge, "LoadNewNativeAD", {std::string("N")})}));
  EXPECT_EQ(native.placementId(), "N");
  for (const char* answer : {"OnADComplete", "LoadOk", "LoadError", "AdShow"})
    Answer("KZNativeADMgr", answer);
  EXPECT_TRUE(journal->Take().empty()) << "a placement native ad never pays a reward nor reloads";
  // The flag is set although no event was raised, so a set flag does not prove that the hub heard
  // of a completion.
  EXPECT_TRUE(native.m_IsCompleted);
}

TEST_F(FamilyEdges, ANativeShowLoadsWhenNothingIsReady) {
  Configure(R"({"KZNativeADMgr2":{"SetAPPKEY":"A","SetPOSID":"N2"}})");
  KZNativeADMgr2& native = KZNativeADMgr2::Instance();
  // Set by hand so that the clearing can be seen. The show asks the platform, finds nothing ready,
  // sends a load of its own placement and returns false, and it has cleared the flag even though
  // no ad appears.
  native.m_IsCompleted = true;
  EXPECT_FALSE(native.ADShow());
  EXPECT_FALSE(native.m_IsCompleted);
  EXPECT_EQ(TakeCalls(),
            (std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "hasNewNativeCache"),
                                        Call(Sim::kKozerilAdBridge, "LoadNativeAd", {std::string("N2")})}));
  // Unlike KZNativeADMgr, this class passes its completion on to the hub, under code 1106.
  Answer("KZNativeADMgr2", "OnADComplete");
  EXPECT_EQ(journal->Take(), Texts{"Complete:1106:ADVideoComplete"});
}

TEST_F(FamilyEdges, TheStoreNetworksPlacementLoadsLeaveTheirOwnPlacementAlone) {
  Configure(
      R"({"KZInterstitialADMgr":{"SetAPPKEY":"A","SetPOSID":"I"},"KZVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"V"}})");
  // Two loads and one answer give three calls. The completion makes the hub reload, and that third
  // call carries "I", not "2005": a placement passed for one load must not replace the configured
  // one.
  KZInterstitialADMgr::Instance().ADLoadNew("2005");
  KZVideoADMgr::Instance().ADLoadNew("9");
  Answer("KZInterstitialADMgr", "OnADComplete");  // the hub reloads the manager's own placement
  EXPECT_EQ(TakeCalls(),
            (std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "LoadInter", {std::string("2005"), true}),
                                        Call(Sim::kKozerilAdBridge, "LoadReward", {std::string("9")}),
                                        Call(Sim::kKozerilAdBridge, "LoadInter", {std::string("I"), true})}));
}

TEST_F(FamilyEdges, TheNumberedVideosCompleteOnlyThroughOnAdReward) {
  Configure(R"({"KZVideoADMgr4":{"SetAPPKEY":"A","SetPOSID":"V4"}})");
  // The journal is checked between the two answers, so the completion can be credited to
  // OnAdReward alone.
  Answer("KZVideoADMgr4", "RewardAdReward");
  EXPECT_TRUE(journal->Take().empty());
  Answer("KZVideoADMgr4", "OnAdReward");
  EXPECT_EQ(journal->Take(), Texts{"Complete:1115:ADVideoComplete"});
  EXPECT_TRUE(KZVideoADMgr4::Instance().m_IsCompleted);
}

TEST_F(FamilyEdges, MetaAdStopsReachingThePlatformOnceItsReloadBudgetIsSpent) {
  Configure(R"({"MetaAdVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"M"}})");
  MetaAdVideoADMgr& video = MetaAdVideoADMgr::Instance();
  // The plain load goes through, and of the five counted ones four do, which makes 1 + 4 = 5
  // calls. The last counted one finds the budget spent. A plain load is not held back by that and
  // becomes the sixth call.
  video.ADLoad("u", false);
  for (int i = 0; i < 5; ++i)
    video.ADLoad("u", true);
  EXPECT_EQ(sim().CountCalls(Sim::kMetaAdBridge, "adLoadVideoAd"), 1 + 4);
  video.ADLoad("u", false);
  EXPECT_EQ(sim().CountCalls(Sim::kMetaAdBridge, "adLoadVideoAd"), 6);
  // Reported failures become counted reloads only while the manager asks for them.
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdFailed", "no fill");
  EXPECT_TRUE(journal->Take().empty());
  video.m_WhenLoadFailIsReload = true;
  // The same answer now raises a failure, with the fixed text ADVideoLoadFail in place of the
  // network's "no fill".
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdFailed", "no fill");
  EXPECT_EQ(journal->Take(), Texts{"LoadFail:802:ADVideoLoadFail"});
  // The loop had used the budget up, yet 4 is left after this counted reload, so the budget was
  // refilled in between.
  EXPECT_EQ(video.m_WhenLoadFailTimes, 4);
}

TEST_F(FamilyEdges, TheMetaFullScreenSkipIsASkipNotACompletion) {
  Configure(R"({"MetaAdFullscreenMgr":{"SetAPPKEY":"A","SetPOSID":""}})");
  // A skip and then a close, with no completion, must queue no reward. CSJRewardADMgr and
  // LGRewardADMgr take a skip the other way, as a completion that pays at the close.
  Answer("MetaAdFullscreenMgr", "MetaAdFullAdSkip");
  Answer("MetaAdFullscreenMgr", "MetaAdFullAdClosed");
  EXPECT_EQ(journal->Take(), (Texts{"Skiped:804:ADVIDEO_SKIP", "Close:804:ADVIDEO_CLOSE"}));
  EXPECT_TRUE(listener()._requestQueue.empty());
}

TEST_F(FamilyEdges, TheTwoMetaInterstitialsShareOneObjectName) {
  Configure(
      R"({"MetaAdInterstitialMgr":{"SetAPPKEY":"A","SetPOSID":"1"},"MetaAdInterstitialADMgr":{"SetAPPKEY":"A","SetPOSID":"2"}})");
  // Platform answers are addressed by object name, so a sender cannot tell these two objects
  // apart. Code 801 leads to MetaAdInterstitialADMgr, and the answer below must raise exactly one
  // event.
  EXPECT_EQ(ObjectsNamed("MetaAdInterstitialMgr"), 2);
  EXPECT_EQ(ADMgr::mAdMgrDic[801].manager(), MetaAdInterstitialADMgr::ExistingInstance());
  Answer("MetaAdInterstitialMgr", "MetaAdInterstitialAdShow", "");
  EXPECT_EQ(journal->Take(), Texts{"Show:801:ADVIDEO_SHOW"}) << "one object takes the answer";
}

TEST_F(FamilyEdges, ACsjCompletionCarriesOverToTheNextShowOfTheRewardManager) {
  Configure(R"({"CSJRewardADMgr":{"SetAPPKEY":"A","SetPOSID":"C"}})");
  Answer("CSJRewardADMgr", "TTADVideoSkip");  // a skip counts as a completion
  EXPECT_EQ(journal->Take(), Texts{"Complete:401:ADVideoComplete"});
  // The completion came before this show, and the show leaves the flag set. Two closes follow but
  // one request is queued, so a completion pays once even when the close is reported twice.
  CSJRewardADMgr::Instance().ADShow();
  EXPECT_TRUE(CSJRewardADMgr::Instance().m_IsCompleted) << "its show does not clear the flag";
  Answer("CSJRewardADMgr", "TTADVideoClose");
  Answer("CSJRewardADMgr", "TTADVideoClose");
  EXPECT_EQ(listener()._requestQueue.size(), 1u);
}

TEST_F(FamilyEdges, CsjWithoutAnActivityBindsNothingAndAFailingShowIsCaught) {
  // Must come before Configure, since the manager tries to bind while it is being configured.
  sim().SetActivity(false);
  Configure(R"({"CSJRewardADMgr":{"SetAPPKEY":"A","SetPOSID":"C"}})");
  // Configure has dropped the set-up calls, so bound() is what shows that no bind took place. The
  // empty call list speaks for the show alone, which returns false without reaching the platform.
  EXPECT_FALSE(CSJRewardADMgr::Instance().bound());
  EXPECT_FALSE(CSJRewardADMgr::Instance().ADShow());
  EXPECT_TRUE(Calls().empty());
  sim().SetActivity(true);
  // Once an activity exists, a second InitSDK on the manager itself is enough for shows to reach
  // the platform; the document is not passed in again.
  CSJRewardADMgr::Instance().InitSDK();
  // The exception from the platform call must end inside ADShow, as a false result and a log entry
  // that carries its text.
  sim().ThrowOn(Sim::kCsjBridge, "showAd");
  EXPECT_NO_THROW(EXPECT_FALSE(CSJRewardADMgr::Instance().ADShow()));
  EXPECT_TRUE(log.Contains("CSJRewardADMgr ADShow Error:sim: showAd failed"));
}

TEST_F(FamilyEdges, GdtCallsEnableDebugInEveryBuildAndBindsWithoutAnActivity) {
  sim().SetActivity(false);
  // This is not a debug build, yet enableDebug is sent, with both switches false. Bind follows
  // with an empty activity reference, where CSJRewardADMgr stays unbound.
  hub->InitSDK(R"({"GDTInterADMgr":{"SetAPPKEY":"A","SetPOSID":"G"}})");
  EXPECT_EQ(TakeCalls(),
            (std::vector<SimBridgeCall>{
                Call(Sim::kGdtBridge, "enableDebug", {false, false}),
                Call(Sim::kGdtBridge, "bind", {BridgeObjectRef{}, std::string("A"), std::string("TEST")})}));
  Answer("GDTInterADMgr", "OnADLoadFail", "code 5: no fill");
  EXPECT_TRUE(journal->Take().empty());
  // The flag decides whether a reported failure reaches the hub: the same answer raised nothing a
  // moment ago and raises LoadFail now.
  GDTInterADMgr::Instance().m_WhenLoadFailIsReload = true;
  Answer("GDTInterADMgr", "OnADLoadFail", "code 5: no fill");
  EXPECT_EQ(journal->Take(), Texts{"LoadFail:702:code 5: no fill"}) << "the network's own text goes on";
}

TEST_F(FamilyEdges, TheDebugBuildSwitchesTheOptionalDebugCallsOn) {
  // Set before InitSDK because the managers use it during set-up. In an ordinary build these two
  // send bind alone, as their rows in families_test.cpp show; here enableDebug comes first, with
  // both arguments true.
  platform.debugBuild = true;
  hub->InitSDK(
      R"({"LGRewardADMgr":{"SetAPPKEY":"A","SetPOSID":"L"},"CSJBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"B"}})");
  EXPECT_EQ(TakeCalls(),
            (std::vector<SimBridgeCall>{
                Call(Sim::kLgBridge, "enableDebug", {true, true}),
                Call(Sim::kLgBridge, "bind", {kActivity, std::string("A"), std::string("Tollengard")}),
                Call(Sim::kCsjBridge, "enableDebug", {true, true}),
                Call(Sim::kCsjBridge, "bind", {kActivity, std::string("A"), std::string("Harrowfell")})}));
  // An arriving answer is logged with its method name in this build.
  Answer("LGRewardADMgr", "OnADShow");
  EXPECT_TRUE(log.Contains("from android/ios, OnADShow"));
}

TEST_F(FamilyEdges, LgTakesASkipForACompletionAndTheFullScreenLoadCarriesNoUser) {
  Configure(
      R"({"LGRewardADMgr":{"SetAPPKEY":"A","SetPOSID":"R"},"LGFullscreenADMgr":{"SetAPPKEY":"A","SetPOSID":"F"}})");
  // The skip counts as the completion, and the close after it queues the request.
  Answer("LGRewardADMgr", "OnADSkiped");
  Answer("LGRewardADMgr", "OnADClose");
  EXPECT_EQ(listener()._requestQueue.size(), 1u);
  // The two LG managers keep separate placements: changing the reward one to "R2" must leave "F"
  // in place.
  LGRewardADMgr::Instance().SetPOSID("R2");
  EXPECT_EQ(LGFullscreenADMgr::Instance().ADUINTFULL, "F");
  // A completion makes the hub reload, so the calls left by the skip above are dropped before the
  // load under test.
  sim().ClearCalls();
  LGFullscreenADMgr::Instance().ADLoad("someone", false);
  EXPECT_EQ(TakeCalls(), (std::vector<SimBridgeCall>{
                             Call(Sim::kLgBridge, "loadFullScreenAd", {std::string("F"), std::int32_t{2}})}));
}

TEST_F(FamilyEdges, ManagersWithBuiltInIdsRefuseToBeConfigured) {
  for (const char* document : {R"({"IronSourceVideoADMgr":{"SetAPPKEY":"x"}})",
                               R"({"GADReward":{"SetPOSID":""}})", R"({"FBReward":{"SetAPPKEY":"x"}})"}) {
    // The result is still true: the setter's exception is caught on the way and logged, and the
    // manager is not added to the hub's list. The direct SetAPPKEY call at the end of the test
    // lets its exception out to the caller.
    EXPECT_TRUE(hub->InitSDKByJsonConfig(document));
    EXPECT_TRUE(log.Contains("The method or operation is not implemented.")) << document;
    // Cleared so that each document has to produce its own message.
    log.Clear();
  }
  EXPECT_TRUE(hub->mAllADType.empty());
  EXPECT_THROW(GADBanner::Instance().SetAPPKEY(""), std::logic_error);
}

TEST_F(FamilyEdges, TheGadPlaceholdersAnswerFromTheirLoadedFlagAlone) {
  hub->InitSDK(R"({"GADReward":{},"GADInterstitial":{}})");
  EXPECT_TRUE(Calls().empty());
  GADReward& reward = GADReward::Instance();
  EXPECT_FALSE(reward.ADShow());
  EXPECT_FALSE(reward.HasCached());
  Answer("GADReward", "OnADLoadOk");
  Answer("GADInterstitial", "OnADLoadOk");
  EXPECT_EQ(journal->Take(), Texts{"LoadOk:101:ADVIDEO_LOAD_SUCCESS"})
      << "the interstitial raises no load event";
  // Showing does not use the loaded flag up, so a second show succeeds as well. Neither raises a
  // Show event: the next journal check starts with the completion.
  EXPECT_TRUE(reward.ADShow());
  EXPECT_TRUE(reward.ADShow());
  // A skip counts as a completion here, so the close that follows queues one request.
  Answer("GADReward", "OnADVideoSkiped");
  Answer("GADReward", "OnADClose");
  EXPECT_EQ(journal->Take(), (Texts{"Complete:101:ADVideoComplete", "Close:101:ADVIDEO_CLOSE"}));
  EXPECT_EQ(listener()._requestQueue.size(), 1u);
}

TEST_F(FamilyEdges, The4399BannerShowsWithoutAskingAndTheInterstitialReportsItsOwnCode) {
  Configure(
      R"({"ADUnionBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"B"},"ADUnionInterstitialADMgr":{"SetAPPKEY":"A","SetPOSID":"I"}})");
  // The show sends one call, with no readiness question before it, and the later close sends none.
  EXPECT_TRUE(ADUnionBannerADMgr::Instance().ADShow());
  EXPECT_EQ(TakeCalls(), std::vector<SimBridgeCall>{Call(Sim::kAdUnionBridge, "adShowBanner")});
  ADUnionBannerADMgr::Instance().ADClose();
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(ADUnionInterstitialADMgr::Instance().HasCachedAll());
  // Two completions raise two events, but the reward is queued at the single close, so one request
  // results. The failed show raises nothing.
  Answer("ADUnionInterstitialADMgr", "AdInterstitialComplete", "SECRET-PLACEMENT");
  Answer("ADUnionInterstitialADMgr", "AdInterstitialComplete", "SECRET-PLACEMENT");
  Answer("ADUnionInterstitialADMgr", "AdInterstitialClosed");
  Answer("ADUnionInterstitialADMgr", "AdInterstitialShowFail", "SECRET-PLACEMENT");
  EXPECT_EQ(journal->Take(), (Texts{"Complete:1003:ADVideoComplete", "Complete:1003:ADVideoComplete",
                                    "Close:1003:ADVIDEO_CLOSE"}));
  EXPECT_EQ(listener()._requestQueue.size(), 1u);
  // The text that arrives with these answers must not be copied to the log.
  EXPECT_FALSE(log.Contains("SECRET-PLACEMENT"));
}

TEST_F(FamilyEdges, IronSourceShowsOnThePlatformsAnswerAndLeavesTheFlag) {
  Configure(R"({"IronSourceVideoADMgr":{}})");
  IronSourceVideoADMgr& video = IronSourceVideoADMgr::Instance();
  // Set by hand to show that a refused show leaves it alone, where KZNativeADMgr2 clears it. The
  // close that follows finds it still set and queues a request.
  video.m_IsCompleted = true;
  EXPECT_FALSE(video.ADShow()) << "nothing loaded: the platform says no";
  EXPECT_TRUE(video.m_IsCompleted);
  Answer("IronSourceVideoADMgr", "onRewardedVideoAdClosed");
  EXPECT_EQ(listener()._requestQueue.size(), 1u);
}

// ---- The ad family that uses its SDK directly ------------------------------------------------------

class FB : public PublisherTest {
 protected:
  // The downcast is unchecked. It relies on the fixture's platform having been built with
  // simulated ads, which is the default, so a fixture that asks for other ads must not use it.
  engine::SimAudienceNetworkSdk& sdk() {
    return static_cast<engine::SimAudienceNetworkSdk&>(platform.audience());
  }
};

TEST_F(FB, EveryCloseOfAnInterstitialRaisesCloseThenCompletionAndTheHubLoadsAgain) {
  hub->InitSDK(R"({"FBInterstitial":{}})");
  EXPECT_EQ(sdk().initializeCalls, 1);
  hub->LoadAD(302, "UUID", false);
  Frames(2);
  EXPECT_TRUE(FBInterstitial::Instance().HasCached());
  EXPECT_TRUE(hub->ShowADByADType(302));
  EXPECT_FALSE(FBInterstitial::Instance().ADShow()) << "used up by the show";
  Frames(4);
  // Close comes before Complete, the reverse of bridge networks such as LGRewardADMgr. The
  // completion makes the hub load again, which gives the last LoadOk. The refused second show
  // leaves no entry.
  EXPECT_EQ(journal->Take(),
            (Texts{"LoadOk:302:ADVIDEO_LOAD_SUCCESS", "Show:302:ADVIDEO_SHOW", "Close:302:ADVIDEO_CLOSE",
                   "Complete:302:ADVideoComplete", "LoadOk:302:ADVIDEO_LOAD_SUCCESS"}));
  EXPECT_TRUE(FBInterstitial::Instance().m_IsCompleted);
  EXPECT_TRUE(FBInterstitial::Instance().didClose == false) << "the reload has loaded again";
}

TEST_F(FB, TheRewardRecordCarriesTheUserAsItsUserAndCurrency) {
  hub->InitSDK(R"({"FBReward":{}})");
  hub->LoadAD(301, "UUID", false);
  // The reward record exists right after LoadAD, before another frame has run. The two frames
  // further down only give a load event the chance to appear.
  ASSERT_EQ(sdk().rewards.size(), 1u);
  EXPECT_EQ(sdk().rewards[0].userId, "UUID");
  EXPECT_EQ(sdk().rewards[0].currency, "UUID");
  Frames(2);
  EXPECT_TRUE(journal->Take().empty()) << "the rewarded load raises no load event";
}

TEST_F(FB, ABannerLoadReplacesTheViewAndOnlyAValidViewCountsAsLoaded) {
  hub->InitSDK(R"({"FBBanner":{}})");
  FBBanner& banner = FBBanner::Instance();
  EXPECT_FALSE(banner.ADShow());
  // The simulated SDK now hands out views that do not count as valid. After two frames the banner
  // is not cached and has raised no load event.
  sdk().validBanners = false;
  banner.ADLoad("u", false);
  Frames(2);
  EXPECT_FALSE(banner.HasCached());
  EXPECT_TRUE(journal->Take().empty());
  sdk().validBanners = true;
  banner.ADLoad("u", false);
  Frames(2);
  EXPECT_TRUE(banner.HasCached());
  EXPECT_EQ(banner.currentAdViewPosition, FBBanner::AdPosition::TOP);
  int disposed = 0;
  // Counts over the whole test: two loads make two views and only the first is disposed of. A 0
  // would mean the first view was left behind, a 2 that the current one is gone too.
  for (const auto& r : sdk().records)
    disposed += r.what == "Dispose" ? 1 : 0;
  EXPECT_EQ(disposed, 1) << "the first view went before the second was made";
  EXPECT_TRUE(banner.ADShow());
  // The handler is called by hand in place of a real layout change. The first call sees a new
  // orientation and shows the banner at the top again; the second sees the same one and adds no
  // record.
  sdk().orientation = engine::ScreenOrientation::Portrait;
  banner.OnRectTransformDimensionsChange();
  EXPECT_EQ(sdk().records.back().what, "ShowAtTop");
  const std::size_t count = sdk().records.size();
  banner.OnRectTransformDimensionsChange();
  EXPECT_EQ(sdk().records.size(), count) << "an unchanged orientation does nothing";
}

TEST_F(FB, WithoutTheSdkNothingLoads) {
  // The fixture's platform leaves the runtime before its replacement enters it. From here on sdk()
  // would still reach into the old one, so this test does not use it.
  PublisherTest::platform.Uninstall();
  PublisherPlatform none;
  none.Install(runtime);
  hub->InitSDK(R"({"FBReward":{}})");
  hub->LoadAD(301, "UUID", false);
  // Five frames, more than the two a simulated load gets in the tests above, so that a late answer
  // would show.
  Frames(5);
  EXPECT_FALSE(FBReward::Instance().HasCached());
  EXPECT_FALSE(FBReward::Instance().ADShow());
  EXPECT_TRUE(journal->Take().empty());
}

// ---- The Meta platform class's own listener ---------------------------------------------------------

class MetaListener : public PublisherTest {};

TEST_F(MetaListener, BindsOnceRelaysItsCallbacksAsItsOwnEventsAndAnsweredNothingElse) {
  MateADMangger& first = runtime.CreateObject("Any").AddComponent<MateADMangger>();
  // The component has renamed its object from "Any". Platform answers are addressed by object
  // name, so the Answer calls below depend on this.
  EXPECT_EQ(first.object().name(), "MateADMangger");
  engine::Object& other = runtime.CreateObject("Other");
  // The second component is gone at once, with no frame in between, while its object stays under
  // its own name. Only the first copy has bound, hence the single bind call.
  other.AddComponent<MateADMangger>();
  EXPECT_EQ(other.name(), "Other") << "a later copy removes itself before renaming or binding";
  EXPECT_EQ(other.GetComponent<MateADMangger>(), nullptr);
  EXPECT_EQ(
      TakeCalls(),
      (std::vector<SimBridgeCall>{Call(Sim::kMetaAdBridge, "bind", {kActivity, std::string("5870149836")})}));
  Frame();
  Texts got;
  auto s1 = first.OnADLoadOk.Subscribe([&](const std::string& t) { got.push_back("LoadOk:" + t); });
  auto s2 = first.OnADComplete.Subscribe([&](const std::string& t) { got.push_back("Complete:" + t); });
  auto s3 = first.OnADShow.Subscribe([&](const std::string& t) { got.push_back("Show:" + t); });
  // InitResult comes out as a load event with a fixed prefix, so "ok" arrives as 初始化ok. The text
  // of the show answer is dropped: "ignored" does not reach the handler.
  Answer("MateADMangger", "InitResult", "ok");
  Answer("MateADMangger", "MetaAdVideoAdComplete");
  Answer("MateADMangger", "MetaAdVideoAdShow", "ignored");
  EXPECT_EQ(got, (Texts{"LoadOk:初始化ok", "Complete:", "Show:"}));
  first.PlayVideoAds(MateADMangger::ADType::StimulateAD);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(journal->Take().empty()) << "it raises none of the hub's events";
}

}  // namespace
}  // namespace publishertest
