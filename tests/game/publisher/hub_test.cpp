/*
 * Drives the ad hub with JSON documents, numeric ad codes and ad styles, and judges it by the
 * calls that reached the simulated platform, by the hub's registry and by the log. A document
 * given to InitSDK, or to the fixture's Configure, makes one manager object per known class name
 * and puts it in mAdMgrDic under its code; loads and shows then look the manager up there. The
 * registry, the id counter and the configured flag are static members of ADMgr, so they outlive a
 * hub object. The call lists expected after Configure hold no Init calls, while those after a bare
 * InitSDK do.
 */
#include <string>
#include <vector>

#include "game/publisher/GDTADMgr.h"
#include "game/publisher/KZADMgr.h"
#include "game/publisher/KZNativeADMgr.h"
#include "game/publisher/KZVideoADMgr.h"
#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

using Sim = engine::SimBridgeHost;

class Hub : public PublisherTest {};

TEST_F(Hub, ADocumentOfPlainFieldsOnlyAppliesWithAnEmptyRegistry) {
  // The document names no manager, so the two flags part ways: mHasInitSDK says that a document
  // was accepted, IsConfigAD that there is something to show. One cannot stand in for the other.
  hub->InitSDK(R"({"version":"1.0","AdPoint1":"1#1,1;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0","MoveTime":20})");
  EXPECT_TRUE(ADMgr::mHasInitSDK);
  EXPECT_FALSE(ADMgr::IsConfigAD());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0u) << "configuration fields are expected members";
}

TEST_F(Hub, ASecondConfigurationOfTheRunChangesNothing) {
  hub->InitSDK(R"({"version":"1.0"})");
  // This document is valid and names a manager, so a missing KZVideoADMgr can come just from the
  // rule that the first accepted document wins.
  hub->InitSDK(R"({"KZVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  EXPECT_FALSE(ADMgr::IsConfigAD());
  EXPECT_EQ(KZVideoADMgr::ExistingInstance(), nullptr);
  // A refused text after a success must not turn the flag back off.
  EXPECT_FALSE(hub->InitSDKByJsonConfig(""));
  hub->InitSDK("");
  EXPECT_TRUE(ADMgr::mHasInitSDK);
}

TEST_F(Hub, AnEmptyOrNonObjectDocumentIsRefusedAndLeavesTheHubUnconfigured) {
  // The last text is valid JSON and even spells a manager's class name, but the top level has to
  // be an object.
  for (const char* text : {"", "not json", "[1,2]", "\"KZVideoADMgr\""}) {
    EXPECT_FALSE(hub->InitSDKByJsonConfig(text)) << text;
    hub->InitSDK(text);
  }
  EXPECT_FALSE(ADMgr::mHasInitSDK);
}

TEST_F(Hub, TwoClassesOfOneCodeAreBothMadeAndTheLaterHoldsTheEntry) {
  // Both class names carry code 1108. The list mAllADType keeps duplicates and so gets two
  // entries, while mAdMgrDic has one slot per code and ends with a single manager.
  hub->InitSDK(
      R"({"KZNative4Mgr":{"SetAPPKEY":"A","SetPOSID":"P4"},"KZNativeADMgr4":{"SetAPPKEY":"A","SetPOSID":"Q4"}})");
  EXPECT_EQ(hub->mAllADType, (std::vector<std::int32_t>{1108, 1108}));
  EXPECT_EQ(ObjectsNamed("KZNative4Mgr"), 1);
  EXPECT_EQ(ObjectsNamed("KZNativeADMgr4"), 1);
  EXPECT_EQ(sim().CountCalls(Sim::kKozerilAdBridge, "Init"), 2) << "both are bound";
  ASSERT_NE(KZNativeADMgr4::ExistingInstance(), nullptr);
  EXPECT_EQ(ADMgr::mAdMgrDic[1108].manager(), KZNativeADMgr4::ExistingInstance());
  // The one that is not registered still reports under the shared code.
  Answer("KZNative4Mgr", "OnADComplete");
  // A journal line reads event, code, message. The code is the shared one, so a listener cannot
  // tell from it which of the two managers spoke.
  EXPECT_EQ(journal->Take(), Texts{"Complete:1108:ADVideoComplete"});
}

TEST_F(Hub, GeneratedUserIdsCountOnlyForRegisteredCodes) {
  Configure(R"({"GDTRewardADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  // No manager has code 999, so the call ends before an id is drawn and the counter stays at 1.
  // The two loads of 701 then draw 2 and 3, the user ids expected below.
  hub->LoadAD(999);
  EXPECT_EQ(ADMgr::id_gen, 1);
  hub->LoadAD(701);
  hub->LoadAD(701);
  EXPECT_EQ(TakeCalls(), (std::vector<SimBridgeCall>{
                             Call(Sim::kGdtBridge, "loadRewardAd", {std::string("P"), std::string("2")}),
                             Call(Sim::kGdtBridge, "loadRewardAd", {std::string("P"), std::string("3")})}));
}

TEST_F(Hub, QueriesForCodesWithoutAManagerAnswerAsTheHubSays) {
  Configure(R"({"KZBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  // An unregistered code still gets a style as its answer, so RewardVideo is no proof that a
  // manager exists.
  EXPECT_EQ(hub->GetADStyle(555), EADStyle::RewardVideo);
  EXPECT_EQ(hub->GetADStyle(1101), EADStyle::Banner);
  EXPECT_FALSE(hub->HasCahced(555, EADStyle::None));
  EXPECT_FALSE(hub->ShowADByADType(555));
  // The manager behind 1101 is a banner, so the style check answers false before the platform is
  // asked. EADStyle::None matches a manager of whatever style, which is why the later query with
  // it does reach the platform.
  EXPECT_FALSE(hub->HasCahced(1101, EADStyle::RewardVideo));
  EXPECT_TRUE(Calls().empty()) << "a manager of another style is not asked";
  hub->HasCahced(1101, EADStyle::None);
  EXPECT_EQ(TakeCalls(), std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "hasBannerCache")});
  EXPECT_EQ(hub->TryGetOneAD(1101, EADStyle::Interstitial), nullptr);
  EXPECT_NE(hub->TryGetOneAD(1101, EADStyle::Banner), nullptr);
}

TEST_F(Hub, ShowingByStyleAsksEveryEmptyManagerToLoadAndRetriesOnceAfterASecond) {
  // With neverLoads set, neither interstitial manager gets an ad ready, so the show has to take
  // the path that loads and leaves a retry.
  sim().Kind(Sim::kKozerilAdBridge, "half").behaviour.neverLoads = true;
  sim().Kind(Sim::kCsjBridge, "inter").behaviour.neverLoads = true;
  // The reward video entry is the control: it is registered, but its style differs, so it must
  // receive no load.
  Configure(
      R"({"KZHalfFullMrg":{"SetAPPKEY":"A","SetPOSID":"H"},"CSJInterstitialADMgr":{"SetAPPKEY":"A","SetPOSID":"C"},"KZVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"V"}})");
  hub->ADShowBase(EADStyle::Interstitial);
  auto loads = [&] {
    return sim().CountCalls(Sim::kKozerilAdBridge, "LoadInterstitial") +
           sim().CountCalls(Sim::kCsjBridge, "loadInteraction");
  };
  EXPECT_EQ(loads(), 2);
  EXPECT_EQ(sim().CountCalls(Sim::kKozerilAdBridge, "LoadReward"), 0)
      << "a manager of another style is skipped";
  Frames(58);  // a little less than a second of real time
  EXPECT_EQ(loads(), 2);
  // Together with the 58 frames before, this crosses the one second mark. The retry asks both
  // managers again, so 2 loads become 4.
  Frames(4);
  EXPECT_EQ(loads(), 4);
  // Long enough for another retry: one that registered itself again would bring the count to 6.
  Frames(120);
  EXPECT_EQ(loads(), 4) << "the retry is spent";
}

TEST_F(Hub, ShowingByStyleShowsTheFirstReadyManagerAndDropsTheRetry) {
  Configure(R"({"KZHalfFullMrg":{"SetAPPKEY":"A","SetPOSID":"H"}})");
  hub->LoadAD(1111, "u", false);
  // The frames let the simulated ad arrive. Clearing the calls after that leaves just what the
  // show itself sends.
  Frames(2);
  sim().ClearCalls();
  hub->ADShowBase(EADStyle::Interstitial);
  EXPECT_EQ(sim().CountCalls(Sim::kKozerilAdBridge, "ShowInterstitial"), 1);
  // The callback holds the pending retry. If it stayed set after a successful show, a second ad
  // would come up about a second later.
  EXPECT_EQ(ADMgrListener::m_ShowADCallback, nullptr);
}

TEST_F(Hub, EveryCompletionMakesThatManagerLoadAgainForTheDefaultUser) {
  Configure(
      R"({"GDTBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"B"},"GDTRewardADMgr":{"SetAPPKEY":"A","SetPOSID":"R"}})");
  // Answer plays a platform message to the object of that name. The completion leads straight to a
  // new load: the banner's carries the position id alone, the reward ad's also the default user
  // id.
  Answer("GDTBannerADMgr", "OnADComplete");
  Answer("GDTRewardADMgr", "OnADComplete");
  EXPECT_EQ(TakeCalls(), (std::vector<SimBridgeCall>{Call(Sim::kGdtBridge, "loadBanner", {std::string("B")}),
                                                     Call(Sim::kGdtBridge, "loadRewardAd",
                                                          {std::string("R"), std::string("UUID")})}));
}

TEST_F(Hub, BadEntriesAreSkippedWithOneLineEachAndTheRestStillApplies) {
  // The document mixes one good manager with entries that fail in different ways: wrong type,
  // unknown setter, unsupported manager, a list as an argument and unknown names. The good one
  // stands last, so it is reached after the failures.
  hub->InitSDK(R"({
    "KZBannerADMgr": "not an object",
    "KZVideoADMgr": {"SetAPPKEY": "SECRET-KEY-1", "Explode": "x"},
    "IronSourceVideoADMgr": {"SetAPPKEY": "SECRET-KEY-2"},
    "KZHalfFullMrg": {"SetAPPKEY": ["list"]},
    "NoSuchManagerADMgr": {"SetAPPKEY": "SECRET-KEY-3"},
    "AlsoUnknown": 3,
    "MoveTime": 20,
    "KZInterstitialADMgr": {"SetAPPKEY": 6703, "SetPOSID": "SECRET-POS"}
  })");
  EXPECT_TRUE(ADMgr::mHasInitSDK);
  EXPECT_EQ(hub->mAllADType, std::vector<std::int32_t>{1102});
  ASSERT_NE(KZInterstitialADMgr::ExistingInstance(), nullptr);
  EXPECT_EQ(KZInterstitialADMgr::ExistingInstance()->appId(), "6703")
      << "a number is taken as its decimal text";
  // A refused entry leaves no object behind. KZVideoADMgr shows this best: its SetAPPKEY is valid,
  // yet the unknown Explode rejects the entry as a whole.
  for (const char* name :
       {"KZBannerADMgr", "KZVideoADMgr", "IronSourceVideoADMgr", "KZHalfFullMrg", "NoSuchManagerADMgr"})
    EXPECT_EQ(ObjectsNamed(name), 0) << name;
  // Four refused managers give one warning each, and the two unknown names share a fifth. MoveTime
  // is an expected field and adds none.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 5u);
  EXPECT_TRUE(log.Contains("NoSuchManagerADMgr, AlsoUnknown"));
  EXPECT_TRUE(log.Contains("IronSourceVideoADMgr: The method or operation is not implemented."));
  for (const char* secret : {"SECRET-KEY-1", "SECRET-KEY-2", "SECRET-KEY-3", "SECRET-POS"})
    EXPECT_FALSE(log.Contains(secret)) << "keys and ids never reach the log";
}

TEST_F(Hub, AManagerMadeOnDemandBeforeTheConfigurationIsConfiguredInPlace) {
  // Instance() makes the object on first use, so callers can hold this reference before a document
  // arrives. The configuration must bind this very object, or they would keep a manager that stays
  // unbound.
  KZBannerADMgr& early = KZBannerADMgr::Instance();
  EXPECT_FALSE(early.bound());
  early.NewADLoad("2001");
  EXPECT_TRUE(Calls().empty()) << "unbound: the load is only logged";
  hub->InitSDK(R"({"KZBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  EXPECT_EQ(&KZBannerADMgr::Instance(), &early);
  EXPECT_TRUE(early.bound());
  EXPECT_EQ(ADMgr::mAdMgrDic[1101].manager(), &early);
  EXPECT_EQ(ObjectsNamed("KZBannerADMgr"), 1);
  // Drops the calls made by the configuration, so the list below holds the load alone.
  sim().ClearCalls();
  early.NewADLoad("2001");
  EXPECT_EQ(TakeCalls(),
            std::vector<SimBridgeCall>{Call(Sim::kKozerilAdBridge, "LoadBannerAd", {std::string("2001")})});
}

TEST_F(Hub, ASecondHubIsDestroyedAtOnceAndTheFirstStays) {
  engine::Object& other = runtime.CreateObject("Other hub");
  other.AddComponent<ADMgr>();
  // The frame lets the removal take effect before the objects are counted.
  Frame();
  EXPECT_EQ(ObjectsNamed("Other hub"), 0);
  EXPECT_EQ(ADMgr::Instance(), hub);
  // With a hub alive, CreateHubObject hands back that hub and makes no second one.
  EXPECT_EQ(&ADMgr::CreateHubObject(runtime), hub);
}

TEST_F(Hub, InitialisingByCodeUsesTheFixedClassOfTheCode) {
  // No document is involved: the code picks the class, which is bound and registered directly. The
  // list mAllADType therefore stays empty.
  hub->InitSDKByType(1103);
  ASSERT_NE(KZVideoADMgr::ExistingInstance(), nullptr);
  EXPECT_TRUE(KZVideoADMgr::ExistingInstance()->bound());
  EXPECT_EQ(ADMgr::mAdMgrDic[1103].manager(), KZVideoADMgr::ExistingInstance());
  EXPECT_TRUE(hub->mAllADType.empty());
  hub->InitSDKByType(501);  // registered under the code asked, not the one the manager reports
  EXPECT_NE(ADMgr::mAdMgrDic[501].manager(), nullptr);
  hub->InitSDKByType(999);
  EXPECT_TRUE(log.Contains("other ad sdk"));
}

TEST_F(Hub, ParseConfigAppendsTheListedCodes) {
  EXPECT_FALSE(hub->ParseConfig(""));
  // Order and duplicates are kept, so the list may hold the same code twice.
  EXPECT_TRUE(hub->ParseConfig("1103,1101,1103"));
  EXPECT_EQ(hub->mAllADType, (std::vector<std::int32_t>{1103, 1101, 1103}));
}

TEST_F(Hub, AConfigurationThatArrivesBeforeAnyHubIsAppliedByTheFirstHubThatStarts) {
  runtime.DestroyImmediate(hub->object());
  // The object is gone, so the fixture's pointer would dangle.
  hub = nullptr;
  EXPECT_EQ(ADMgr::Instance(), nullptr);
  // With no hub alive the text is kept, and the flag stays off until a hub has taken it.
  ADMgr::InitSDKWhenHubExists(R"({"KZVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  EXPECT_FALSE(ADMgr::mHasInitSDK);
  ADMgr& later = ADMgr::CreateHubObject(runtime);
  Frame();
  EXPECT_TRUE(ADMgr::mHasInitSDK);
  EXPECT_EQ(later.mAllADType, std::vector<std::int32_t>{1103});
}

TEST_F(Hub, LoadingEveryRegisteredManagerGoesOnPastOneThatFails) {
  Configure(
      R"({"GDTRewardADMgr":{"SetAPPKEY":"A","SetPOSID":"R"},"GDTBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"B"}})");
  // The reward load throws but is still counted, so its count of 1 proves that it was tried before
  // the banner got its turn.
  sim().ThrowOn(Sim::kGdtBridge, "loadRewardAd");
  hub->LoadADAutoAll();
  EXPECT_EQ(sim().CountCalls(Sim::kGdtBridge, "loadRewardAd"), 1);
  EXPECT_EQ(sim().CountCalls(Sim::kGdtBridge, "loadBanner"), 1);
  // No frame has run since the first load, so the banner still counts as having no ad and is
  // loaded again, 1 + 1 = 2.
  hub->ADLoad(-1);  // every registered code without a cached ad
  EXPECT_EQ(sim().CountCalls(Sim::kGdtBridge, "loadBanner"), 2);
}

}  // namespace
}  // namespace publishertest
