/*
 * Builds three ad managers on one bridge class through templates: ADUnionFamily holds the keys,
 * the binding and the guarded bridge calls, ADUnionPlayFamily adds the show and callback handling
 * common to interstitial and video, and the final classes supply mostly constants. InitSDK has to
 * run first because it fetches _plugin; until then loads do nothing, and readiness queries and
 * shows answer false. Afterwards calls go out through CallStatic and results come back through
 * ReceiveBridgeMessage, which raises the hub events.
 */
#pragma once

// The managers of the 4399 ad platform, through "com.kvo.adunion.AdUnionBridge": banner, full-screen
// interstitial (reported as 1003, not 501) and rewarded video.

#include <array>
#include <string>

#include "game/publisher/CADManager.h"
#include "game/publisher/PublisherKeys.h"

inline constexpr const char* kAdUnionBridge = "com.kvo.adunion.AdUnionBridge";

// T is the final manager class itself and must supply kClassName, kSDKType, kStyle and
// kLoadMethod. They are read only inside member functions, where T is already complete, so a
// missing one shows up as a compile error.
template <class T>
class ADUnionFamily : public CADManager<T> {
 public:
  // Replaces the key that the constructor read from PublisherKeys. It has to be set before
  // InitSDK, which hands APPID to "bind" once; VIDEO_POSID is read at each load, so a new value
  // counts from the next ADLoad.
  void SetAPPKEY(const std::string& appKey) override { APPID = appKey; }
  void SetPOSID(const std::string& posID) override { VIDEO_POSID = posID; }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }

  // "enableDebug"(debug, debug), then "bind"(activity, APPID).
  void InitSDK() override {
    this->m_IsDebug = this->DebugBuild();
    this->Guarded(engine::LogType::Error, this->ObjectName() + " init error: ", [this] {
      engine::BridgeObjectRef activity = this->Host().CurrentActivity();
      // Set before the two calls below, and a failure in either does not reset it. bound()
      // therefore tells that the bridge class was found, not that "bind" succeeded.
      _plugin = this->Host().FindClass(kAdUnionBridge);
      this->Host().CallStatic(_plugin, "enableDebug", {this->m_IsDebug, this->m_IsDebug});
      this->Host().CallStatic(_plugin, "bind", {activity, APPID});
    });
  }
  // No load counting here.
  void ADLoad(const std::string&, bool) override {
    // Both arguments are ignored: the request carries only the placement id, so the user id has no
    // effect on this platform.
    engine::Log::Info(this->ObjectName() + " ADLoad");
    if (!_plugin) return;
    this->Guarded(engine::LogType::Log, this->ObjectName() + " ADLoad Error: ", [this] {
      this->Host().CallStatic(_plugin, T::kLoadMethod, {VIDEO_POSID});
    });
  }

  bool bound() const { return static_cast<bool>(_plugin); }

 protected:
  ADUnionFamily()
      : APPID(PublisherKeys::Get("ADUnion", "APPID")),
        VIDEO_POSID(PublisherKeys::Get(T::kClassName, "VIDEO_POSID")) {}

  bool Ask(const char* method) {
    if (!_plugin) return false;
    // Stays false when the bridge call fails before giving an answer, so an error reads as "no ad
    // ready".
    bool ready = false;
    this->Guarded(engine::LogType::Error, this->ObjectName() + " HasCached error: ", [&] {
      ready = this->Host().CallStaticBool(_plugin, method, {});
    });
    return ready;
  }
  bool Show(const char* method) {
    // Callers must have checked _plugin. The bridge method returns nothing that is read here, so
    // the answer covers the call alone; whether an ad really appeared is known only from the later
    // callbacks.
    return this->Guarded(engine::LogType::Error, this->ObjectName() + " ADShow Error: ", [&] {
      this->Host().CallStatic(_plugin, method, {});
    });
  }
  void DebugNote(std::string_view callback, const std::string& text = {}) const {
    if (this->m_IsDebug)
      engine::Log::Debug(this->ObjectName() + " " + std::string(callback) + (text.empty() ? "" : " " + text));
  }

  std::string APPID;
  std::string VIDEO_POSID;
  engine::BridgeClassRef _plugin;
};

class ADUnionBannerADMgr final : public ADUnionFamily<ADUnionBannerADMgr> {
 public:
  static constexpr const char* kClassName = "ADUnionBannerADMgr";
  static constexpr const char* kObjectName = "ADUnionBannerADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::ADUnionBanner;
  static constexpr EADStyle kStyle = EADStyle::Banner;
  static constexpr const char* kLoadMethod = "adLoadBanner";

  // Shows without asking readiness and starts no load.
  bool ADShow() override;
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override { return Ask("hasBannerCachedFinished"); }

  void OnADShow();
  void OnADClose();
  void OnADComplete();
  void OnADLoadFail(const std::string& code_message);
  void OnADLoadOk();
  void OnADClicked();

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override;
};

// The interstitial and video managers: the same callbacks under their own names.
template <class T>
class ADUnionPlayFamily : public ADUnionFamily<T> {
 public:
  // With nothing cached, the call starts a load and answers false, so a first show without an
  // earlier load cannot succeed; the caller has to ask again once the ad has arrived.
  bool ADShow() override {
    engine::Log::Info(this->ObjectName() + " ADShow");
    ADManagerCore::ADShow();
    if (!this->_plugin) return false;
    if (!HasCached()) {
      this->ADLoad(_userId, false);
      return false;
    }
    return this->Show(T::kShowMethod);
  }
  bool HasCached() override { return this->Ask(T::kReadyMethod); }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    // Callbacks are recognised by their position in T::kCallbacks, so the order of that array is
    // part of the contract. For the video manager "AdUnionVideoAdComplete" is entry 3 and raises
    // the completion, while "AdUnionVideoAdClosed" is entry 4 and hands on the reward.
    const auto& n = T::kCallbacks;
    if (method == "AdUnionInitResult") {
      if (T::kInitResultAlwaysLogged || this->m_IsDebug) engine::Log::Error(this->ObjectName() + " " + text);
    } else if (method == n[0]) {  // loaded
      // No load event is raised here, unlike in the banner manager, so code that waits for
      // OnADLoadOk hears nothing from these two; readiness has to be asked through HasCached.
      this->DebugNote(n[0]);
    } else if (method == n[1]) {  // shown
      this->DebugNote(n[1]);
      this->RaiseShow("ADVIDEO_SHOW");
    } else if (method == n[2]) {  // clicked
      this->DebugNote(n[2]);
    } else if (method == n[3]) {  // completed (the text is a placement id, not logged)
      this->DebugNote(n[3]);
      this->RaiseComplete("ADVideoComplete");
      this->m_IsCompleted = true;
    } else if (method == n[4]) {  // closed
      this->DebugNote(n[4]);
      this->RaiseClose("ADVIDEO_CLOSE");
      // Completion only raises its event and sets m_IsCompleted; the reward is handed on here,
      // once the ad has closed.
      this->HandOnReward();
    } else if (method == n[5]) {  // show failed: no effect at all
    } else if (method == n[6]) {  // load failed
      this->RaiseLoadFail("ADVideoLoadFail");
    } else {
      // False tells the caller that the name is not one of this manager's. A show failure above
      // still counts as handled.
      return false;
    }
    return true;
  }

 protected:
  std::string _userId = "user123";
};

class ADUnionInterstitialADMgr final : public ADUnionPlayFamily<ADUnionInterstitialADMgr> {
 public:
  static constexpr const char* kClassName = "ADUnionInterstitialADMgr";
  static constexpr const char* kObjectName = "ADUnionInterstitialADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::ADUnionInterstitial;
  // Filed under FullScreenVideo (3), so a query for Interstitial (1) does not match this manager.
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;
  static constexpr const char* kLoadMethod = "adLoadInterstitialAd";
  static constexpr const char* kShowMethod = "adShowInterstitialAd";
  static constexpr const char* kReadyMethod = "hasInterstitialCachedFinished";
  static constexpr bool kInitResultAlwaysLogged = true;
  // Loaded, shown, clicked, completed, closed, show failed, load failed.
  static constexpr std::array<std::string_view, 7> kCallbacks{
      "AdInterstitialLoaded", "AdInterstitialShow",     "AdInterstitialClick",     "AdInterstitialComplete",
      "AdInterstitialClosed", "AdInterstitialShowFail", "AdInterstitialLoadFailed"};
};

class ADUnionVideoADMgr final : public ADUnionPlayFamily<ADUnionVideoADMgr> {
 public:
  static constexpr const char* kClassName = "ADUnionVideoADMgr";
  static constexpr const char* kObjectName = "ADUnionVideoADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::ADUnionVideo;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;
  static constexpr const char* kLoadMethod = "adLoadVideoAd";
  static constexpr const char* kShowMethod = "adShowVideoAd";
  static constexpr const char* kReadyMethod = "hasVideoAdCachedFinished";
  static constexpr bool kInitResultAlwaysLogged = false;
  static constexpr std::array<std::string_view, 7> kCallbacks{
      "AdUnionVideoAdLoaded", "AdUnionVideoAdShow",     "AdUnionVideoAdClick", "AdUnionVideoAdComplete",
      "AdUnionVideoAdClosed", "AdUnionVideoAdShowFail", "AdUnionVideoAdFailed"};
};
