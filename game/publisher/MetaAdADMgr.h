/*
 * Runs the Meta ad kinds through one template, with each manager supplying its method names,
 * callback names and placement string. InitSDK fetches the bridge class that every later request
 * needs. A load passes the reload budget before it reaches the platform, and a show either plays a
 * cached ad or starts an uncounted load. The platform's answers are matched by position in the
 * manager's name table and turned into hub events, the completion flag and the reward hand-over.
 */
#pragma once

// The managers of the Meta ad network, through "com.kvo.metaad.MetaAdBridge": rewarded video,
// banner, full-screen video and two interstitial managers that differ only in their class name (both
// answer to the object name "MetaAdInterstitialMgr"; the platform's answers reach the first made).

#include <array>
#include <string>

#include "game/publisher/CADManager.h"
#include "game/publisher/PublisherKeys.h"

inline constexpr const char* kMetaAdBridge = "com.kvo.metaad.MetaAdBridge";

// T is the concrete manager. Besides the static constants it has to override placement(), which
// SetPOSID writes through and ADLoad reads.
template <class T>
class MetaAdFamily : public CADManager<T> {
 public:
  // Only InitSDK reads APPID, so the key has to be set before it runs.
  void SetAPPKEY(const std::string& appKey) override { APPID = appKey; }
  void SetPOSID(const std::string& posID) override { placement() = posID; }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }

  void InitSDK() override {
    // One guard covers all steps, so the first failure skips the rest. If the class lookup itself
    // fails on a first start, _plugin stays empty and later requests end early.
    this->Guarded(engine::LogType::Error, this->ObjectName() + " init error: ", [this] {
      this->m_IsDebug = this->DebugBuild();
      engine::BridgeObjectRef activity = this->Host().CurrentActivity();
      _plugin = this->Host().FindClass(kMetaAdBridge);
      // Sent in every build, with false twice outside debug builds, whereas LGFamily sends it only
      // when debugging.
      this->Host().CallStatic(_plugin, "enableDebug", {this->m_IsDebug, this->m_IsDebug});
      this->Host().CallStatic(_plugin, "bind", {activity, APPID});
    });
  }
  // A run of counted reloads stops reaching the platform once the budget is spent.
  void ADLoad(const std::string& userId, bool useCount) override {
    // The base has to go first because it settles m_WhenLoadFailTimes for this request; testing
    // the budget before it would judge the load by the previous count.
    ADManagerCore::ADLoad(userId, useCount);
    if (this->m_WhenLoadFailTimes < 1) return;
    if (!_plugin) return;
    // Returns nothing, so a failed load call is visible only in the log; an ad that loads later is
    // found by asking HasCached.
    this->Guarded(engine::LogType::Error, this->ObjectName() + " ADLoad Error: ", [this] {
      this->Host().CallStatic(_plugin, T::kLoadMethod, {placement()});
    });
  }
  bool ADShow() override {
    engine::Log::Info(this->ObjectName() + " loadAd");
    // Runs before the bridge test, so the base step happens even if nothing can be shown.
    ADManagerCore::ADShow();
    if (!_plugin) return false;
    if (!HasCached()) {
      // Passing false keeps this reload uncounted, so a show attempt can ask for an ad even after
      // counted reloads have used up the budget. The id goes to the base class only, not to the
      // platform.
      ADLoad(_userId, false);
      return false;
    }
    // The result comes from Guarded, not from the platform, whose show call gives no answer here.
    // True therefore does not prove that an ad appeared.
    return this->Guarded(engine::LogType::Error, this->ObjectName() + " ADShow Error: ", [this] {
      this->Host().CallStatic(_plugin, T::kShowMethod, {});
    });
  }
  bool HasCached() override {
    if (!_plugin) return false;
    // Stays false when the call throws, so ADShow treats a failed query like an empty cache and
    // asks for a load.
    bool ready = false;
    this->Guarded(engine::LogType::Error, this->ObjectName() + " HasCached Error: ", [&] {
      ready = this->Host().CallStaticBool(_plugin, T::kReadyMethod, {});
    });
    return ready;
  }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    // The position decides the meaning: n[2] is always "shown", whether the name is
    // "MetaAdVideoAdShow" or "MetaAdBannerAdShow".
    const auto& n = T::kCallbacks;
    auto debug = [this](std::string_view what) {
      if (this->m_IsDebug) engine::Log::Debug(this->ObjectName() + " " + std::string(what));
    };
    if (method == n[0]) {  // initialisation result
      // Only a log entry: no event is raised and no state changes. The text is written at error
      // level whatever it says, for the video manager in debug builds only.
      if (T::kInitResultAlwaysLogged || this->m_IsDebug) engine::Log::Error("MetaAd init failed: " + text);
    } else if (method == n[1] || method == n[3]) {  // loaded, clicked
      // A finished load raises no hub event here, unlike LGFamily's OnADLoadOk.
      debug(method);
    } else if (method == n[2]) {  // shown
      debug(method);
      this->RaiseShow("ADVIDEO_SHOW");
    } else if (method == n[4]) {  // closed
      debug(method);
      this->RaiseClose("ADVIDEO_CLOSE");
      // The close event goes out before the reward is handed on. For video, m_IsCompleted is set
      // by the completion callback, a separate message.
      this->HandOnReward();
    } else if (!n[5].empty() && method == n[5]) {  // completed
      debug(method);
      this->RaiseComplete("ADVideoComplete");
      // Set after the event, so listeners inside it still see the old value.
      this->m_IsCompleted = true;
    } else if (!n[6].empty() && method == n[6]) {  // skipped
      // A skip does not set m_IsCompleted, whereas LGFamily treats it as a completion.
      this->RaiseSkiped("ADVIDEO_SKIP");
    } else if (!n[7].empty() && method == n[7]) {  // show failed: no effect
    } else if (method == n[8]) {                   // load failed
      // The hub gets the manager's fixed message; the platform's text is dropped here.
      this->RaiseLoadFail(T::kLoadFailMessage);
    } else {
      return false;
    }
    return true;
  }

  bool bound() const { return static_cast<bool>(_plugin); }

 protected:
  // All kinds start from the same configured key, but each holds its own copy, so SetAPPKEY on one
  // manager leaves the others unchanged.
  MetaAdFamily() : APPID(PublisherKeys::Get("MetaAd", "APPID")) {}
  // Returns a reference because SetPOSID assigns through it; an override must hand out a member,
  // not a temporary.
  virtual std::string& placement() = 0;

  std::string APPID;
  engine::BridgeClassRef _plugin;
  std::string _userId = "user123";
};

// Callback names per kind: init result, loaded, shown, clicked, closed, completed, skipped, show
// failed, load failed; empty where the kind has none.
using MetaAdCallbacks = std::array<std::string_view, 9>;

// The one kind with a completion callback, so in this family only rewarded video sets
// m_IsCompleted.
class MetaAdVideoADMgr final : public MetaAdFamily<MetaAdVideoADMgr> {
 public:
  static constexpr const char* kClassName = "MetaAdVideoADMgr";
  static constexpr const char* kObjectName = "MetaAdVideoADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::MetaAdVideo;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;
  static constexpr const char* kLoadMethod = "adLoadVideoAd";
  static constexpr const char* kShowMethod = "adShowVideoAd";
  static constexpr const char* kReadyMethod = "hasVideoAdCachedFinished";
  static constexpr const char* kLoadFailMessage = "ADVideoLoadFail";
  static constexpr bool kInitResultAlwaysLogged = false;
  // All nine slots must keep their order. "MetaAdVideoAdShowFail" sits at index 7 and is ignored,
  // while "MetaAdVideoAdFailed" at index 8 reports a failed load.
  static constexpr MetaAdCallbacks kCallbacks{"MetaAdInitResult",
                                              "MetaAdVideoAdLoaded",
                                              "MetaAdVideoAdShow",
                                              "MetaAdVideoAdClick",
                                              "MetaAdVideoAdClosed",
                                              "MetaAdVideoAdComplete",
                                              "",
                                              "MetaAdVideoAdShowFail",
                                              "MetaAdVideoAdFailed"};

  // This manager starts with a configured placement; the other kinds begin with an empty SDKValue.
  MetaAdVideoADMgr() : VIDEO_POSID(PublisherKeys::Get(kClassName, "VIDEO_POSID")) {}
  std::string VIDEO_POSID;

 protected:
  std::string& placement() override { return VIDEO_POSID; }
};

class MetaAdBannerMgr final : public MetaAdFamily<MetaAdBannerMgr> {
 public:
  static constexpr const char* kClassName = "MetaAdBannerMgr";
  static constexpr const char* kObjectName = "MetaAdBannerMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::MetaAdBanner;
  static constexpr EADStyle kStyle = EADStyle::Banner;
  static constexpr const char* kLoadMethod = "adLoadBannerAd";
  static constexpr const char* kShowMethod = "adShowBannerAd";
  static constexpr const char* kReadyMethod = "hasBannerAdCachedFinished";
  static constexpr const char* kLoadFailMessage = "ADBannerLoadFail";
  static constexpr bool kInitResultAlwaysLogged = true;
  static constexpr MetaAdCallbacks kCallbacks{"MetaBannerAdInitResult",
                                              "MetaAdBannerLoaded",
                                              "MetaAdBannerAdShow",
                                              "MetaAdBannerAdClick",
                                              "MetaAdBannerAdClosed",
                                              "",
                                              "",
                                              "",
                                              "MetaAdBannerAdFailed"};
  // Empty until SetPOSID or a direct assignment fills it; ADLoad sends it as it is, without
  // checking.
  std::string SDKValue;

 protected:
  std::string& placement() override { return SDKValue; }
};

template <bool Second>
class MetaAdInterstitialFamily final : public MetaAdFamily<MetaAdInterstitialFamily<Second>> {
 public:
  static constexpr const char* kClassName = Second ? "MetaAdInterstitialADMgr" : "MetaAdInterstitialMgr";
  static constexpr const char* kObjectName = "MetaAdInterstitialMgr";
  // Both instantiations report this code, so it cannot tell them apart; kClassName can.
  static constexpr EADSDKType kSDKType = EADSDKType::MetaAdInter;
  static constexpr EADStyle kStyle = EADStyle::Interstitial;
  static constexpr const char* kLoadMethod = "adLoadInterstitialAd";
  static constexpr const char* kShowMethod = "adShowInterstitialAd";
  static constexpr const char* kReadyMethod = "hasInterstitialAdCachedFinished";
  static constexpr const char* kLoadFailMessage = "ADInterstitialLoadFail";
  static constexpr bool kInitResultAlwaysLogged = true;
  // Slots 5 to 7 are unused, so an interstitial raises shown, closed and load-failed events but
  // neither completion nor skip.
  static constexpr MetaAdCallbacks kCallbacks{"MetaInterstitialAdInitResult",
                                              "MetaAdInterstitialLoaded",
                                              "MetaAdInterstitialAdShow",
                                              "MetaAdInterstitialAdClick",
                                              "MetaAdInterstitialAdClosed",
                                              "",
                                              "",
                                              "",
                                              "MetaAdInterstitialAdFailed"};
  std::string SDKValue;

 protected:
  std::string& placement() override { return SDKValue; }
};
using MetaAdInterstitialMgr = MetaAdInterstitialFamily<false>;
using MetaAdInterstitialADMgr = MetaAdInterstitialFamily<true>;

class MetaAdFullscreenMgr final : public MetaAdFamily<MetaAdFullscreenMgr> {
 public:
  static constexpr const char* kClassName = "MetaAdFullscreenMgr";
  static constexpr const char* kObjectName = "MetaAdFullscreenMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::MetaAdFull;
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;
  static constexpr const char* kLoadMethod = "adLoadFullAd";
  static constexpr const char* kShowMethod = "adShowFullAd";
  static constexpr const char* kReadyMethod = "hasFullAdCachedFinished";
  // The same text as for rewarded video, so a listener cannot tell the two kinds apart by the
  // message.
  static constexpr const char* kLoadFailMessage = "ADVideoLoadFail";
  static constexpr bool kInitResultAlwaysLogged = true;
  // Read across the rows, not down: index 1 is "MetaAdFullAdLoaded" and index 6 is
  // "MetaAdFullAdSkip", the one skip callback in this family.
  static constexpr MetaAdCallbacks kCallbacks{"MetaFullAdInitResult", "MetaAdFullAdLoaded",
                                              "MetaAdFullAdShow",     "MetaAdFullAdClick",
                                              "MetaAdFullAdClosed",   "",
                                              "MetaAdFullAdSkip",     "",
                                              "MetaAdFullAdFailed"};
  std::string SDKValue;

 protected:
  std::string& placement() override { return SDKValue; }
};
