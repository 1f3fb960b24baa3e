/*
 * Drives five kinds of ad through static methods of one platform class each, named by _ttADJC.
 * Every ADLoad first lets the base update the reload budget, then asks the platform to load; every
 * ADShow asks it to show and returns a bool. Without _ttADJC the platform is not called and a show
 * returns false.
 */
#include "game/publisher/CSJADMgr.h"

// The reward, full-screen and new-interstitial calls are guarded like the rest of the family, so a
// failing platform call never reaches the reward button that asked.

void CSJRewardADMgr::ADLoad(const std::string& userId, bool useCount) {
  // Runs before the _ttADJC check, so the reload budget changes even when there is no platform
  // class to call.
  ADManagerCore::ADLoad(userId, useCount);
  if (!_ttADJC) return;
  engine::Log::Info(ObjectName() + " ADLoad");
  Send(" ADLoad Error: ", [&] {
    Host().CallStatic(_ttADJC, "loadAd", {ADUINTREWARD, std::int32_t{2}, userId});
  });
  // Tells only that the request was made, not that an ad has loaded.
  engine::Log::Info(ObjectName() + " ADLoad sent");
}

bool CSJRewardADMgr::ADShow() {
  if (!_ttADJC) return false;
  // Starts false so that a call that throws counts as not shown. It is captured by reference and
  // read straight after Send.
  bool shown = false;
  Send(" ADShow Error:", [&] { shown = Host().CallStaticBool(_ttADJC, "showAd", {}); });
  return shown;
}

void CSJFullscreenADMgr::ADLoad(const std::string& userId, bool useCount) {
  ADManagerCore::ADLoad(userId, useCount);
  if (!_ttADJC) return;
  Send(" ADLoad Error: ", [&] {
    // The user id goes no further than the base here; of the five loads, only the reward one
    // passes it to the platform.
    Host().CallStatic(_ttADJC, "loadFullScreenAd", {ADUINTFULL, std::int32_t{2}});
  });
}

bool CSJFullscreenADMgr::ADShow() {
  if (!_ttADJC) return false;
  bool shown = false;
  Send(" ADShow Error:", [&] { shown = Host().CallStaticBool(_ttADJC, "showFullScreenAd", {}); });
  engine::Log::Info(ObjectName() + (shown ? " showFullScreenAd: true" : " showFullScreenAd: false"));
  return shown;
}

void CSJBannerADMgr::ADLoad(const std::string& userId, bool useCount) {
  ADManagerCore::ADLoad(userId, useCount);
  if (!_ttADJC) return;
  Send("ADLoad Error: ", [&] { Host().CallStatic(_ttADJC, "loadBanner", {ADUINT}); });
}

bool CSJBannerADMgr::ADShow() {
  ADManagerCore::ADShow();
  if (!_ttADJC) return false;
  // showBanner is called without a result, so what Send returns stands in for one: true does not
  // confirm that a banner is visible.
  return Send(" ADShow Error:", [&] { Host().CallStatic(_ttADJC, "showBanner", {}); });
}

void CSJBannerADMgr::ADClose() {
  if (!_ttADJC) return;
  Send(" ADClose Error:", [&] { Host().CallStatic(_ttADJC, "closeBanner", {}); });
}

void CSJInterstitialADMgr::ADLoad(const std::string& userId, bool useCount) {
  ADManagerCore::ADLoad(userId, useCount);
  if (!_ttADJC) return;
  Send("ADLoad Error: ", [&] { Host().CallStatic(_ttADJC, "loadInteraction", {ADUINT}); });
}

bool CSJInterstitialADMgr::ADShow() {
  ADManagerCore::ADShow();
  if (!_ttADJC) return false;
  bool shown = false;
  Send(" ADShow Error:", [&] { shown = Host().CallStaticBool(_ttADJC, "showInteractionAd", {}); });
  return shown;
}

void CSJNewInterstitialADMgr::ADLoad(const std::string& userId, bool useCount) {
  ADManagerCore::ADLoad(userId, useCount);
  if (!_ttADJC) return;
  Send(" ADLoad Error: ", [&] {
    Host().CallStatic(_ttADJC, "loadNewInteraction", {ADUINTFULL, std::int32_t{2}});
  });
}

bool CSJNewInterstitialADMgr::ADShow() {
  if (!_ttADJC) return false;
  bool shown = false;
  Send(" ADShow Error:", [&] { shown = Host().CallStaticBool(_ttADJC, "showNewInteractionAd", {}); });
  engine::Log::Info(ObjectName() + (shown ? " showNewInteractionAd: true" : " showNewInteractionAd: false"));
  return shown;
}
