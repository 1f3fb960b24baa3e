/*
 * Runs a banner, an interstitial and a rewarded video on the audience SDK. Each ADLoad retires the
 * previous ad object, creates a new one, attaches handlers and only then starts loading; the
 * loaded handler sets isLoaded, which ADShow requires and clears. Handlers reach their manager
 * through an engine handle that they test first, as a report can arrive after the manager is gone.
 * Closing an interstitial or rewarded video retires its ad object, so another load is needed
 * before the next show.
 */
#include "game/publisher/FBADMgr.h"

#include "game/publisher/PublisherKeys.h"
#include "game/publisher/PublisherPlatform.h"

template <class T>
engine::AudienceNetworkSdk& FBFamily<T>::Sdk() {
  // Fetched from the current platform on each call and not stored, so the managers hold no SDK
  // reference of their own.
  return PublisherPlatform::Current().audience();
}

// ---- Banner ------------------------------------------------------------------------------------

FBBanner::FBBanner() : ADUINTID(PublisherKeys::Get("FBBanner", "ADUINTID")) {}

// Debug output is switched on regardless of the build, so Debug() logs from here on.
void FBBanner::InitSDK() {
  m_IsDebug = true;
  if (!Sdk().IsInitialized()) Sdk().Initialize();
}

void FBBanner::ADLoad(const std::string&, bool) {
  // Disposes of the old view and parks it in retired_ until the next Update, which also makes this
  // call possible from inside one of the old ad's handlers.
  Retire(adView);
  adView = Sdk().CreateBannerView(ADUINTID, 50);
  adView->Register(ObjectName());
  currentAdViewPosition = AdPosition::TOP;
  // The handlers capture this handle by value instead of the bare pointer, which could dangle once
  // the manager is destroyed.
  engine::Handle<FBBanner> self(this);
  engine::AudienceAdHandlers handlers;
  handlers.loaded = [self] {
    FBBanner* me = self.get();
    if (!me || !me->adView) return;
    // Remembered as the starting point for OnRectTransformDimensionsChange, which acts only when
    // the orientation differs from this one.
    me->currentScreenOrientation = Sdk().Orientation();
    const bool valid = me->adView->IsValid();
    // A banner can load and still be invalid; then only the log line is written, and neither
    // isLoaded nor the load report follows.
    if (valid) {
      me->isLoaded = true;
      me->didClose = false;
      me->OnADLoadOk();
    }
    me->Debug(valid ? "Banner loaded and is valid" : "Banner loaded but is invalid");
  };
  handlers.failed = [self](const std::string& error) {
    if (FBBanner* me = self.get()) {
      me->OnADLoadFail(error);
      me->Debug("Banner failed to load with error: " + error);
    }
  };
  handlers.impression = [self] {
    if (FBBanner* me = self.get()) me->Debug("Banner logged impression.");
  };
  handlers.clicked = [self] {
    if (FBBanner* me = self.get()) {
      me->OnADClicked();
      me->Debug("Banner clicked.");
    }
  };
  // The handlers are attached before Load so that no report of this load can arrive without a
  // receiver.
  adView->SetHandlers(std::move(handlers));
  adView->Load();
}

// One load allows one show: a second call without a new load returns false. Otherwise the result
// is the answer of ShowAt.
bool FBBanner::ADShow() {
  if (!isLoaded) return false;
  isLoaded = false;
  OnADShow();
  return adView->ShowAt(0, 100);
}

void FBBanner::OnADLoadOk() {
  isLoaded = true;
  Debug("OnADLoadOk");
  RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
}

// Does nothing without a view. The position is remembered only after a known value was applied;
// any other value leaves view and memory as they were.
void FBBanner::SetAdViewPosition(AdPosition position) {
  if (!adView) return;
  switch (position) {
    case AdPosition::CUSTOM:
      adView->ShowAt(0, 100);
      break;
    case AdPosition::TOP:
      adView->ShowAtEdge(engine::AudienceEdge::Top);
      break;
    case AdPosition::BOTTOM:
      adView->ShowAtEdge(engine::AudienceEdge::Bottom);
      break;
    default:
      return;
  }
  currentAdViewPosition = position;
}

void FBBanner::OnRectTransformDimensionsChange() {
  const engine::ScreenOrientation now = Sdk().Orientation();
  // Layout notices can come without a rotation, so the orientation is compared first. With BOTTOM
  // remembered, a turn places the banner at the bottom edge again, and a further notice in the
  // same orientation does nothing.
  if (adView && now != currentScreenOrientation) {
    SetAdViewPosition(currentAdViewPosition);
    currentScreenOrientation = now;
  }
}

void FBBanner::OnDestroy() {
  if (adView) adView->Dispose();
  Debug("FBBanner was destroyed!");
}

// ---- Interstitial ------------------------------------------------------------------------------

FBInterstitial::FBInterstitial() : ADUINTID(PublisherKeys::Get("FBInterstitial", "ADUINTID")) {}

void FBInterstitial::InitSDK() {
  m_IsDebug = true;
  Sdk().Initialize();
}

// Follows the banner's sequence, with two more handlers, because this ad takes over the screen and
// reports when it closes.
void FBInterstitial::ADLoad(const std::string&, bool) {
  Retire(interstitialAd);
  interstitialAd = Sdk().CreateInterstitial(ADUINTID);
  interstitialAd->Register(ObjectName());
  engine::Handle<FBInterstitial> self(this);
  engine::AudienceAdHandlers handlers;
  handlers.loaded = [self] {
    if (FBInterstitial* me = self.get()) {
      me->Debug("Interstitial ad loaded.");
      me->isLoaded = true;
      me->didClose = false;
      me->OnADLoadOk();
    }
  };
  handlers.failed = [self](const std::string& error) {
    if (FBInterstitial* me = self.get()) {
      me->Debug("Interstitial ad failed to load with error: " + error);
      me->OnADLoadFail(error);
    }
  };
  handlers.impression = [self] {
    if (FBInterstitial* me = self.get()) me->Debug("Interstitial ad logged impression.");
  };
  handlers.clicked = [self] {
    if (FBInterstitial* me = self.get()) {
      me->Debug("Interstitial ad clicked.");
      me->OnADClicked();
    }
  };
  // Reports close, then the reward step inside OnADClose, then completion, all from this single
  // SDK event.
  handlers.closed = [self] {
    FBInterstitial* me = self.get();
    if (!me) return;
    me->Debug("Interstitial ad did close.");
    me->didClose = true;
    // This handler belongs to the ad being let go. Retire keeps the object alive until the next
    // Update; destroying it here could destroy the running handler and its captured handle. The
    // member is null afterwards, so ADShow refuses until another ADLoad.
    me->Retire(me->interstitialAd);
    me->OnADClose();
    me->OnADComplete();
  };
  handlers.activityDestroyed = [self] {
    FBInterstitial* me = self.get();
    // After an ordinary close didClose is true and this stays silent; it is false again after each
    // load.
    if (me && !me->didClose) {
      me->Debug("Interstitial activity destroyed without being closed first.");
      me->Debug("Game should resume.");
    }
  };
  interstitialAd->SetHandlers(std::move(handlers));
  interstitialAd->Load();
}

// Both checks matter: the flag tells that a load finished, the pointer that the ad was not retired
// by its close.
bool FBInterstitial::ADShow() {
  if (!isLoaded || !interstitialAd) return false;
  interstitialAd->Show();
  isLoaded = false;
  OnADShow();
  return true;
}

void FBInterstitial::OnADLoadOk() {
  Debug("OnADLoadOk");
  RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
}

void FBInterstitial::OnDestroy() {
  // The member is null after a close or before the first load. Retired ads were already disposed
  // of when they were parked.
  if (interstitialAd) interstitialAd->Dispose();
}

// ---- Rewarded video ----------------------------------------------------------------------------

FBReward::FBReward() : ADUINTID(PublisherKeys::Get("FBReward", "ADUINTID")) {}

void FBReward::InitSDK() {
  m_IsDebug = true;
  Sdk().Initialize();
}

// The only one of the three managers to use userId: it goes into the reward data given to the SDK
// when the ad is created.
void FBReward::ADLoad(const std::string& userId, bool) {
  Retire(rewardedVideoAd);
  rewardedVideoAd = Sdk().CreateRewardedVideo(ADUINTID, engine::AudienceReward{userId, userId});
  rewardedVideoAd->Register(ObjectName());
  engine::Handle<FBReward> self(this);
  engine::AudienceAdHandlers handlers;
  handlers.loaded = [self] {
    if (FBReward* me = self.get()) {
      me->Debug("RewardedVideo ad loaded.");
      me->isLoaded = true;
      me->didClose = false;
      me->OnADLoadOk();
    }
  };
  handlers.failed = [self](const std::string& error) {
    if (FBReward* me = self.get()) {
      me->Debug("RewardedVideo ad failed to load with error: " + error);
      me->OnADLoadFail(error);
    }
  };
  handlers.impression = [self] {
    if (FBReward* me = self.get()) me->Debug("RewardedVideo ad logged impression.");
  };
  handlers.clicked = [self] {
    if (FBReward* me = self.get()) {
      me->Debug("RewardedVideo ad clicked.");
      me->OnADClicked();
    }
  };
  // The server's verdict, here and in the next handler, is only logged; neither sets a flag nor
  // raises a report.
  handlers.rewardValidated = [self] {
    if (FBReward* me = self.get()) me->Debug("Rewarded video ad validated by server");
  };
  handlers.rewardNotValidated = [self] {
    if (FBReward* me = self.get()) me->Debug("Rewarded video ad not validated, or no response from server");
  };
  handlers.closed = [self] {
    FBReward* me = self.get();
    if (!me) return;
    me->Debug("Rewarded video ad did close.");
    me->didClose = true;
    // Parks the ad for the same reason as in the interstitial: its own handler is still running.
    me->Retire(me->rewardedVideoAd);
    me->OnADClose();
    me->OnADComplete();
  };
  handlers.activityDestroyed = [self] {
    FBReward* me = self.get();
    if (me && !me->didClose) {
      me->Debug("Rewarded video activity destroyed without being closed first.");
      me->Debug("Game should resume. User should not get a reward.");
    }
  };
  rewardedVideoAd->SetHandlers(std::move(handlers));
  rewardedVideoAd->Load();
}

bool FBReward::ADShow() {
  if (!isLoaded || !rewardedVideoAd) return false;
  rewardedVideoAd->Show();
  OnADShow();
  isLoaded = false;
  return true;
}

// Only logs; unlike the other two managers it raises no load report, so readiness is learned
// through HasCached.
void FBReward::OnADLoadOk() {
  Debug("OnADLoadOk");
}

void FBReward::OnDestroy() {
  if (rewardedVideoAd) rewardedVideoAd->Dispose();
  Debug("FBReward was destroyed!");
}

// Sdk() is defined in this source file and not in the header, so these instantiations provide it
// to other files that use the three managers. A further manager of the family needs a line here
// too.
template class FBFamily<FBBanner>;
template class FBFamily<FBInterstitial>;
template class FBFamily<FBReward>;
