/*
 * Plays ad rounds against SimBridgeHost, which acts out the ad networks behind the bridge. A
 * caller finds a class, calls its methods by name and gets the outcome later, as messages that
 * Tick puts in the host's queue. Answers runs a number of ticks and flattens those messages to
 * "Target.Callback" strings, so a test compares plain lists. Calls, per-kind counters and faults
 * are kept inside the host, which is why each test makes its own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/SimBridgeHost.h"

namespace engine {
namespace {

// "Target.Callback" of every message the host posts over `frames` ticks.
std::vector<std::string> Answers(SimBridgeHost& host, int frames) {
  std::vector<std::string> out;
  for (int i = 0; i < frames; ++i) {
    // Emptying the queue after each tick keeps the order of the ticks and leaves nothing over for
    // the next call of Answers. The text of the messages is dropped.
    host.Tick();
    for (const BridgeMessage& m : host.messages().TakeAll())
      out.push_back(m.target + "." + m.method);
  }
  return out;
}

using Texts = std::vector<std::string>;

// Method names, arguments and answers are plain data, so one test body serves all networks. A new
// network or ad kind needs a new row and no new code.
struct RoundCase {
  const char* bridge;
  const char* load;
  // Also compared with the call the host recorded, so the types matter as well as the values.
  std::vector<BridgeArg> loadArgs;
  const char* show;
  // Asked three times in a round: false before the load, true once it has answered, false again
  // after the show.
  const char* ready;
  Texts loaded;  // what a load answers
  Texts shown;   // what a show answers, in order
};

class SimRound : public ::testing::TestWithParam<RoundCase> {};

// One load and one show of a kind of each network: the answers in the network's order, to the
// manager the network answers.
TEST_P(SimRound, LoadThenShowAnswersInTheNetworksOrder) {
  const RoundCase& c = GetParam();
  SimBridgeHost host;
  BridgeClassRef cls = host.FindClass(c.bridge);
  EXPECT_FALSE(host.CallStaticBool(cls, c.ready, {}));
  host.CallStatic(cls, c.load, std::span<const BridgeArg>(c.loadArgs));
  // Three ticks are enough for the load to answer. Comparing the whole list also proves that these
  // ads do not go on screen by themselves.
  EXPECT_EQ(Answers(host, 3), c.loaded);
  EXPECT_TRUE(host.CallStaticBool(cls, c.ready, {}));
  // The call itself only says that the show was accepted. What happens to the ad follows as
  // messages over the next ticks.
  EXPECT_TRUE(host.CallStaticBool(cls, c.show, {}));
  // Six ticks leave room for the longest row, which has four answers from show to close.
  EXPECT_EQ(Answers(host, 6), c.shown);
  EXPECT_FALSE(host.CallStaticBool(cls, c.ready, {})) << "a shown ad is used up";
  ASSERT_GE(host.calls().size(), 2u);
  // Index 1, because the first readiness query was recorded at index 0.
  EXPECT_EQ(host.calls()[1], (SimBridgeCall{c.bridge, c.load, c.loadArgs}));
}

// The first two rows use the same show and readiness methods and differ in the load. LoadReward is
// answered at KZVideoADMgr and LoadReward3 at KZVideoADMgr3, so the load decides which manager
// hears about the show. The second manager also gets OnAdReward where the first gets separate
// complete and reward callbacks.
INSTANTIATE_TEST_SUITE_P(
    Networks, SimRound,
    ::testing::Values(
        RoundCase{SimBridgeHost::kKozerilAdBridge,
                  "LoadReward",
                  {std::string("1103")},
                  "ShowRewardAd",
                  "hasVideoCache",
                  {"KZVideoADMgr.RewardAdLoadOk"},
                  {"KZVideoADMgr.RewardAdShow", "KZVideoADMgr.RewardAdComplete",
                   "KZVideoADMgr.RewardAdReward", "KZVideoADMgr.RewardAdClosed"}},
        RoundCase{SimBridgeHost::kKozerilAdBridge,
                  "LoadReward3",
                  {std::string("1103")},
                  "ShowRewardAd",
                  "hasVideoCache",
                  {"KZVideoADMgr3.RewardAdLoadOk"},
                  {"KZVideoADMgr3.RewardAdShow", "KZVideoADMgr3.OnAdReward", "KZVideoADMgr3.RewardAdClosed"}},
        RoundCase{SimBridgeHost::kKozerilAdBridge,
                  "LoadInterstitial",
                  {std::string("1102")},
                  "ShowInterstitial",
                  "hasInterstitialCache",
                  {"KZHalfFullMrg.InterLoadOk"},
                  {"KZHalfFullMrg.InterShow", "KZHalfFullMrg.OnADComplete", "KZHalfFullMrg.InterClosed"}},
        RoundCase{SimBridgeHost::kCsjBridge,
                  "loadAd",
                  {std::string("p"), std::int32_t{2}, std::string("UUID")},
                  "showAd",
                  "hasCached",
                  {"CSJRewardADMgr.TTADLoadOk"},
                  {"CSJRewardADMgr.TTADVideoShow", "CSJRewardADMgr.TTADVideoComplete",
                   "CSJRewardADMgr.TTADVideoClose"}},
        RoundCase{SimBridgeHost::kGdtBridge,
                  "loadRewardAd",
                  {std::string("p"), std::string("UUID")},
                  "showRewardAd",
                  "hasCachedFinished",
                  {"GDTRewardADMgr.OnADLoadOk"},
                  {"GDTRewardADMgr.OnADShow", "GDTRewardADMgr.OnADComplete", "GDTRewardADMgr.OnADClose"}},
        RoundCase{SimBridgeHost::kMetaAdBridge,
                  "adLoadVideoAd",
                  {std::string("p")},
                  "adShowVideoAd",
                  "hasVideoAdCachedFinished",
                  {"MetaAdVideoADMgr.MetaAdVideoAdLoaded"},
                  {"MetaAdVideoADMgr.MetaAdVideoAdShow", "MetaAdVideoADMgr.MetaAdVideoAdComplete",
                   "MetaAdVideoADMgr.MetaAdVideoAdClosed"}},
        RoundCase{
            SimBridgeHost::kAdUnionBridge,
            "adLoadInterstitialAd",
            {std::string("p")},
            "adShowInterstitialAd",
            "hasInterstitialCachedFinished",
            {"ADUnionInterstitialADMgr.AdInterstitialLoaded"},
            {"ADUnionInterstitialADMgr.AdInterstitialShow", "ADUnionInterstitialADMgr.AdInterstitialComplete",
             "ADUnionInterstitialADMgr.AdInterstitialClosed"}},
        RoundCase{
            SimBridgeHost::kLgBridge,
            "loadFullScreenAd",
            {std::string("p"), std::int32_t{2}},
            "showFullScreenAd",
            "hasFullScreenCachedFinished",
            {"LGFullscreenADMgr.OnADLoadOk"},
            {"LGFullscreenADMgr.OnADShow", "LGFullscreenADMgr.OnADComplete", "LGFullscreenADMgr.OnADClose"}},
        RoundCase{
            SimBridgeHost::kIronSourceBridge,
            "AdLoadVideoAd",
            {},
            "adShowVideoAd",
            "hasVideoAdCachedFinished",
            {"IronSourceVideoADMgr.onRewardedVideoAdLoaded"},
            {"IronSourceVideoADMgr.onRewardedVideoAdOpened", "IronSourceVideoADMgr.onRewardedVideoAdRewarded",
             "IronSourceVideoADMgr.onRewardedVideoAdClosed"}}));

TEST(SimBridgeHost, PlacementLoadsPutTheAdOnScreenWithoutAShowAndWithoutACompletion) {
  SimBridgeHost host;
  BridgeClassRef kz = host.FindClass(SimBridgeHost::kKozerilAdBridge);
  // These three loads need no show call: each ad goes on screen by itself once it has loaded.
  host.CallStatic(kz, "LoadInter", {std::string("2003"), true});
  host.CallStatic(kz, "LoadNewNativeAD", {std::string("2011")});
  host.CallStatic(kz, "LoadBannerAd", {std::string("2001")});
  const Texts answers = Answers(host, 4);
  // The answers are grouped by stage and not by ad: three loads, three shows, then two closes,
  // each in the order of the calls. The banner has no close among them, and no ad reports a
  // completion.
  EXPECT_EQ(answers,
            (Texts{"KZInterstitialADMgr.InterLoadOk", "KZNativeADMgr.LoadOk", "KZBannerADMgr.BannerLoadOk",
                   "KZInterstitialADMgr.InterShow", "KZNativeADMgr.AdShow", "KZBannerADMgr.BannerShow",
                   "KZInterstitialADMgr.InterClosed", "KZNativeADMgr.InterClosed"}));
  EXPECT_TRUE(host.CallStaticBool(kz, "hasBannerCache", {})) << "a banner stays";
}

TEST(SimBridgeHost, TheSplashLoadsWhenNothingIsReadyAndShowsWhenSomethingIs) {
  SimBridgeHost host;
  BridgeClassRef kz = host.FindClass(SimBridgeHost::kKozerilAdBridge);
  // With nothing ready, this call only loads.
  host.CallStatic(kz, "LoadSplash", {std::string("1102")});
  EXPECT_EQ(Answers(host, 2), Texts{}) << "the splash sends no load answer";
  // The load sent no message, so this query is how a caller can tell that it finished.
  EXPECT_TRUE(host.CallStaticBool(kz, "hasNativeCache", {}));
  // The same method with the same argument now shows the ad, because the first call left one
  // ready.
  host.CallStatic(kz, "LoadSplash", {std::string("1102")});
  EXPECT_EQ(Answers(host, 4), (Texts{"KZKaiPingADMgr.SplashShow", "KZKaiPingADMgr.OnADComplete",
                                     "KZKaiPingADMgr.SplashClose"}));
  // Two calls of LoadSplash count as one load and one show, by what each of them did.
  EXPECT_EQ(host.Kind(SimBridgeHost::kKozerilAdBridge, "splash").loadRequests, 1);
  EXPECT_EQ(host.Kind(SimBridgeHost::kKozerilAdBridge, "splash").showRequests, 1);
}

TEST(SimBridgeHost, AShowWithNothingLoadedFailsAndSaysSo) {
  SimBridgeHost host;
  BridgeClassRef kz = host.FindClass(SimBridgeHost::kKozerilAdBridge);
  // The failure is told twice: at once by the returned false, and on a later tick by a message.
  // With no earlier load to choose the manager, that message goes to KZVideoADMgr.
  EXPECT_FALSE(host.CallStaticBool(kz, "ShowRewardAd", {}));
  EXPECT_EQ(Answers(host, 2), Texts{"KZVideoADMgr.RewardAdShowFail"});
}

struct FaultCase {
  const char* name;
  SimAdBehaviour behaviour;
  Texts answers;  // to a load and, when it loaded, a show
};

// One body for faults in loading and in showing. The expected list tells how far the round gets.
class SimFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimFault, AnswersAsTheFaultSays) {
  SimBridgeHost host;
  // Set before the load, so that it governs the load as well as the show. The kind is reached by
  // bridge and name, without a class handle.
  host.Kind(SimBridgeHost::kCsjBridge, "reward").behaviour = GetParam().behaviour;
  BridgeClassRef csj = host.FindClass(SimBridgeHost::kCsjBridge);
  host.CallStatic(csj, "loadAd", {std::string("p"), std::int32_t{2}, std::string("u")});
  Texts answers = Answers(host, 4);
  // False for the two loading faults, whose rounds end here with no answer or with the failure
  // alone.
  if (host.CallStaticBool(csj, "hasCached", {})) {
    host.CallStaticBool(csj, "showAd", {});
    Texts more = Answers(host, 8);
    // Joined into one list, so the order is checked over the whole round, from the load answer to
    // the last callback.
    answers.insert(answers.end(), more.begin(), more.end());
  }
  EXPECT_EQ(answers, GetParam().answers);
}

// The behaviours are filled in by position, so the order of the members of SimAdBehaviour matters
// here. After the leading number come the flags for never loading, failing to load, completing
// twice, closing without completing and closing before completing. Each row sets one of them to
// true.
INSTANTIATE_TEST_SUITE_P(
    Faults, SimFault,
    ::testing::Values(FaultCase{"NeverLoads", {1, true}, {}},
                      FaultCase{"FailsToLoad", {1, false, true}, {"CSJRewardADMgr.TTADLoadFail"}},
                      FaultCase{"CompletesTwice",
                                {1, false, false, true},
                                {"CSJRewardADMgr.TTADLoadOk", "CSJRewardADMgr.TTADVideoShow",
                                 "CSJRewardADMgr.TTADVideoComplete", "CSJRewardADMgr.TTADVideoComplete",
                                 "CSJRewardADMgr.TTADVideoClose"}},
                      FaultCase{"ClosesWithoutCompleting",
                                {1, false, false, false, true},
                                {"CSJRewardADMgr.TTADLoadOk", "CSJRewardADMgr.TTADVideoShow",
                                 "CSJRewardADMgr.TTADVideoClose"}},
                      FaultCase{"ClosesBeforeCompleting",
                                {1, false, false, false, false, true},
                                {"CSJRewardADMgr.TTADLoadOk", "CSJRewardADMgr.TTADVideoShow",
                                 "CSJRewardADMgr.TTADVideoClose", "CSJRewardADMgr.TTADVideoComplete"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimBridgeHost, MissingClassesThrowingMethodsAndUnknownMethodsFailLikeThePlatform) {
  SimBridgeHost host;
  // This handle is found while the class still exists and is used again after its removal.
  BridgeClassRef lg = host.FindClass(SimBridgeHost::kLgBridge);
  EXPECT_THROW(host.CallStatic(lg, "noSuchMethod", {}), BridgeError);
  // From here on the method exists but throws, which the caller sees as the same BridgeError as
  // for an unknown method.
  host.ThrowOn(SimBridgeHost::kLgBridge, "bind");
  EXPECT_THROW(host.CallStatic(lg, "bind", {BridgeObjectRef{1}, std::string("k"), std::string("Tollengard")}),
               BridgeError);
  // Removal affects new lookups, which no longer find the class, and also calls through handles
  // found earlier.
  host.RemoveClass(SimBridgeHost::kLgBridge);
  EXPECT_THROW(host.FindClass(SimBridgeHost::kLgBridge), BridgeClassNotFound);
  EXPECT_THROW(host.CallStaticBool(lg, "hasVideoCachedFinished", {}), BridgeError)
      << "a handle found before the class went stops working";
  EXPECT_THROW(host.FindClass("com.example.Unknown"), BridgeClassNotFound);
  // bind was called once and threw, and the count is still 1. The record therefore shows what was
  // tried, not what succeeded.
  EXPECT_EQ(host.CountCalls(SimBridgeHost::kLgBridge, "bind"), 1) << "failed calls are still recorded";
  host.SetActivity(false);
  EXPECT_FALSE(host.CurrentActivity());
}

}  // namespace
}  // namespace engine
