/*
 * Exercises what the ad managers have in common: the single instance, the reload budget, the
 * completion flag and the handling of platform failures. A few concrete managers serve as
 * examples, so their own names and codes appear in the expectations. Platform answers find a
 * manager by its object's name, then pass through its flags to the hub's events and the listener's
 * reward queue. Binding happens while a document is applied, so faults in it have to be planted
 * before that step.
 */
#include <string>

#include "game/publisher/CSJADMgr.h"
#include "game/publisher/KZVideoADMgr.h"
#include "game/publisher/MetaAdADMgr.h"
#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

class ManagerBase : public PublisherTest {};

TEST_F(ManagerBase, TheSingleInstanceIsMadeOnceOnAnObjectNamedAfterTheClass) {
  KZVideoADMgr& first = KZVideoADMgr::Instance();
  EXPECT_EQ(&KZVideoADMgr::Instance(), &first);
  EXPECT_EQ(first.object().name(), "KZVideoADMgr");
  EXPECT_EQ(ObjectsNamed("KZVideoADMgr"), 1);
  EXPECT_EQ(first.object().sceneHandle(), engine::kPersistentScene);
  // Destroying the object must also clear the stored instance; otherwise the next Instance() would
  // return a reference to a dead manager.
  runtime.DestroyImmediate(first.object());
  KZVideoADMgr& second = KZVideoADMgr::Instance();
  EXPECT_NE(&second, &first);
  EXPECT_EQ(ObjectsNamed("KZVideoADMgr"), 1);
}

TEST_F(ManagerBase, ALaterCopyNeitherReplacesTheInstanceNorGoesAway) {
  KZVideoADMgr& first = KZVideoADMgr::Instance();
  engine::Object& other = runtime.CreateObject("Spare");
  // Adding the component renames the host object from "Spare" and moves it to the persistent
  // scene, though Instance() keeps returning the first manager.
  KZVideoADMgr& copy = other.AddComponent<KZVideoADMgr>();
  EXPECT_EQ(&KZVideoADMgr::Instance(), &first);
  EXPECT_EQ(copy.object().name(), "KZVideoADMgr") << "every copy answers to the class's name";
  EXPECT_EQ(copy.object().sceneHandle(), engine::kPersistentScene);
}

TEST_F(ManagerBase, TheBaseLoadCountsReloadsAndAnUncountedLoadRefillsTheBudget) {
  CSJBannerADMgr& banner = CSJBannerADMgr::Instance();
  // A counted load logs the budget as it stands, 5, and then lowers it to 4. The uncounted load
  // further down puts it back to 5.
  banner.ADLoad("u", true);
  EXPECT_TRUE(log.Contains("ADLoad Times:5 Name:CSJBannerADMgr"));
  EXPECT_EQ(banner.m_WhenLoadFailTimes, 4);
  banner.ADLoad("u", false);
  EXPECT_EQ(banner.m_WhenLoadFailTimes, 5);
}

TEST_F(ManagerBase, TheBaseShowClearsTheCompletionAndShowsNothing) {
  CSJBannerADMgr& banner = CSJBannerADMgr::Instance();  // never bound
  // Set by hand so that the clearing can be seen, even though the show itself fails.
  banner.m_IsCompleted = true;
  EXPECT_FALSE(banner.ADShow());
  EXPECT_FALSE(banner.m_IsCompleted);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ManagerBase, AWatchedAdHandsOnOneRewardRequestWhenItCloses) {
  Configure(R"({"MetaAdVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdClosed");
  EXPECT_EQ(journal->Take(), Texts{"Close:802:ADVIDEO_CLOSE"});
  EXPECT_TRUE(listener()._requestQueue.empty()) << "a close without a completion asks nothing";
  // The completion sets the flag, the first close turns it into one reward request and clears it,
  // and the second close finds it clear. Three answers thus leave one request.
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdComplete");
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdClosed");
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdClosed");
  EXPECT_EQ(listener()._requestQueue.size(), 1u);
  EXPECT_FALSE(MetaAdVideoADMgr::Instance().m_IsCompleted);
}

TEST_F(ManagerBase, WithoutAHubAnswersRaiseNothingButTheFlagsStillMove) {
  Configure(R"({"MetaAdVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  // The hub is taken away after the manager is bound. The manager lives on its own object, so
  // platform answers still reach it.
  journal.reset();
  runtime.DestroyImmediate(hub->object());
  hub = nullptr;
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdComplete");
  EXPECT_TRUE(MetaAdVideoADMgr::Instance().m_IsCompleted);
  Answer("MetaAdVideoADMgr", "MetaAdVideoAdClosed");
  EXPECT_FALSE(MetaAdVideoADMgr::Instance().m_IsCompleted);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(ManagerBase, AMissingPlatformClassLeavesTheManagerUnboundAndQuiet) {
  // Must come before the document, since the class is looked up while the manager is being
  // configured.
  sim().RemoveClass(engine::SimBridgeHost::kKozerilAdBridge);
  hub->InitSDK(R"({"KZVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  KZVideoADMgr& video = KZVideoADMgr::Instance();
  EXPECT_FALSE(video.bound());
  EXPECT_TRUE(
      log.Contains("KZVideoADMgr init error: ClassNotFoundException: com.kvo.kozerilad.KozerilADBridge"));
  EXPECT_EQ(ADMgr::mAdMgrDic[1103].manager(), &video)
      << "registered all the same, as the platform lets it be";
  // Unbound, each call gives its neutral result and sends nothing, so callers need no check of
  // their own.
  video.ADLoad("u", false);
  EXPECT_FALSE(video.ADShow());
  EXPECT_FALSE(video.HasCached());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ManagerBase, ACallThatThrowsIsLoggedWithTheObjectsNameAndGivesTheNeutralResult) {
  Configure(R"({"KZVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  // The faults are planted after Configure, so the manager is properly bound and just these two
  // calls fail.
  sim().ThrowOn(engine::SimBridgeHost::kKozerilAdBridge, "hasVideoCache");
  sim().ThrowOn(engine::SimBridgeHost::kKozerilAdBridge, "LoadReward");
  KZVideoADMgr& video = KZVideoADMgr::Instance();
  EXPECT_FALSE(video.HasCached());
  // The show asks hasVideoCache, which throws and counts as not ready. It then falls back to
  // LoadReward, which throws too, hence the two log lines.
  EXPECT_FALSE(video.ADShow()) << "not ready, so it loads instead, and the load fails quietly";
  EXPECT_TRUE(log.Contains("KZVideoADMgr HasCached error: sim: hasVideoCache failed"));
  EXPECT_TRUE(log.Contains("KZVideoADMgr ADLoad Error: sim: LoadReward failed"));
}

TEST_F(ManagerBase, AnInitThatThrowsKeepsTheClassBound) {
  // Planted before Configure, because Init is called while the document is applied.
  sim().ThrowOn(engine::SimBridgeHost::kKozerilAdBridge, "Init");
  Configure(R"({"KZVideoADMgr":{"SetAPPKEY":"A","SetPOSID":"P"}})");
  // Being bound means that the platform class was found, not that Init succeeded. Later loads are
  // therefore still sent.
  EXPECT_TRUE(KZVideoADMgr::Instance().bound());
  KZVideoADMgr::Instance().ADLoad("u", false);
  EXPECT_EQ(sim().CountCalls(engine::SimBridgeHost::kKozerilAdBridge, "LoadReward"), 1);
}

}  // namespace
}  // namespace publishertest
