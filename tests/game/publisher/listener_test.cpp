/*
 * Checks the two real-time jobs of the listener component: releasing queued reward requests one by
 * one, and running a single pending show retry. The tests advance the runtime in fixed small
 * frames, so both sides of a time limit can be reached. The retry sits in the static
 * m_ShowADCallback and can therefore outlive the listener and the hub that set it up.
 */
#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

class Listener : public PublisherTest {
 protected:
  // Frames of 0.05 s of real time.
  void Wait(double seconds) {
    // The small slack absorbs rounding in the repeated sum, which could otherwise add a frame.
    // Wait(0.3) runs six frames.
    for (double t = 0; t < seconds - 1e-9; t += 0.05)
      runtime.Frame(0.05);
  }
};

TEST_F(Listener, RewardRequestsLeaveTheQueueOneEveryMoreThanSevenTenthsOfASecond) {
  listener().RequestReward(EADSDKType::KZADVideo);
  listener().RequestReward(EADSDKType::CSJReward);
  Wait(0.3);
  listener().RequestReward(EADSDKType::MetaAdVideo);  // does not restart the clock
  Wait(0.4);
  EXPECT_EQ(listener()._requestQueue.size(), 3u) << "0.7 s is not more than 0.7 s";
  Wait(0.05);
  EXPECT_EQ(listener()._requestQueue.size(), 2u);
  // The first request left at 0.75 s and the clock began again: 0.65 s is too short, and 0.1 s
  // more makes 0.75 s.
  Wait(0.65);
  EXPECT_EQ(listener()._requestQueue.size(), 2u);
  Wait(0.1);
  EXPECT_EQ(listener()._requestQueue.size(), 1u);
  EXPECT_EQ(listener()._requestQueue.front(), EADSDKType::MetaAdVideo);
}

TEST_F(Listener, ThePendingRetryRunsOnceAfterMoreThanASecondUnlessClearedOrReplaced) {
  int first = 0, second = 0;
  listener().Register([&](bool) { ++first; });
  Wait(0.5);
  listener().Clear();
  // Reaches 1.5 s in total, past the moment when an uncleared retry would have run.
  Wait(1.0);
  EXPECT_EQ(first, 0);

  listener().Register([&](bool) { ++first; });
  Wait(0.8);
  listener().Register([&](bool shown) {
    EXPECT_FALSE(shown);
    ++second;
  });
  // Now 1.6 s after the first registration but 0.8 s after the second, so neither runs. The next
  // 0.3 s brings the second to 1.1 s.
  Wait(0.8);
  EXPECT_EQ(first + second, 0) << "the second registration restarted the second";
  Wait(0.3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  Wait(2.0);
  EXPECT_EQ(second, 1);
}

TEST_F(Listener, RealTimeRunsOnWhileTheGameIsPaused) {
  // At a time scale of 0 scaled game time stands still, so timers built on it would not fire.
  runtime.time().set_timeScale(0);
  int runs = 0;
  listener().Register([&](bool) { ++runs; });
  listener().RequestReward(EADSDKType::KZADVideo);
  Wait(1.1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(listener()._requestQueue.empty());
}

TEST_F(Listener, LogsEveryHubEventWithItsCodeNameAndMessage) {
  hub->TriggerADComplete(EADSDKType::KZADVideo, "ADVideoComplete");
  hub->TriggerADSkiped(EADSDKType::MetaAdFull, "ADVIDEO_SKIP");
  EXPECT_TRUE(log.Contains("OnADComplete:KZADVideo Msg:ADVideoComplete"));
  EXPECT_TRUE(log.Contains("OnADSkiped:MetaAdFull Msg:ADVIDEO_SKIP"));
}

TEST_F(Listener, ARetryThatOutlivesItsHubDoesNothing) {
  Wait(2.0);
  Configure(R"({"KZHalfFullMrg":{"SetAPPKEY":"A","SetPOSID":"H"}})");
  sim().Kind(engine::SimBridgeHost::kKozerilAdBridge, "half").behaviour.neverLoads = true;
  hub->ADShowBase(EADStyle::Interstitial);
  // The count is taken before the hub goes, because the orphaned retry must not add a load to it.
  const int loads = sim().CountCalls(engine::SimBridgeHost::kKozerilAdBridge, "LoadInterstitial");
  journal.reset();
  // A scene change takes the hub; the listener of the next scene picks the retry up.
  runtime.DestroyImmediate(hub->object());
  hub = nullptr;
  runtime.CreateObject("Next scene's listener").AddComponent<ADMgrListener>();
  // Far less than the usual wait of over a second, so an empty callback here means that the retry
  // was taken early.
  Wait(0.2);
  EXPECT_EQ(ADMgrListener::m_ShowADCallback, nullptr) << "a later listener runs the left-over retry at once";
  EXPECT_EQ(sim().CountCalls(engine::SimBridgeHost::kKozerilAdBridge, "LoadInterstitial"), loads);
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
}

}  // namespace
}  // namespace publishertest
