/*
 * Runs two ad formats over one platform class, with a table in each concrete class that maps
 * platform callback names to a small set of roles. InitSDK finds the class and binds it with the
 * built-in key; loads, shows and readiness tests then go through it by the method names in the
 * constants. ReceiveBridgeMessage looks up the role of a reported name and raises the events for
 * it, so the two formats share one switch although their callback names differ.
 */
#pragma once

// The IronSource managers, through "com.adbridge.ironsourceadbridge.IronSourceAdBridge": a
// full-screen interstitial and a rewarded video. Their application key is built in (delivered in
// the publisher keys), so the configuration cannot set it.

#include <array>
#include <stdexcept>
#include <string>

#include "game/publisher/CADManager.h"
#include "game/publisher/PublisherKeys.h"

inline constexpr const char* kIronSourceAdBridge = "com.adbridge.ironsourceadbridge.IronSourceAdBridge";

// The role of a callback in the family's table.
enum class IronSourceReport { Opened, Completed, Closed, LoadFailed, Ready, Clicked, ShowFailed };

// T must provide the method names and kCallbacks. They are read only inside method bodies, where
// the derived class is already complete.
template <class T>
class IronSourceFamily : public CADManager<T> {
 public:
  // Throws instead of ignoring the value, so a configuration pass over several managers must not
  // call it on this family.
  void SetAPPKEY(const std::string&) override {
    throw std::logic_error("The method or operation is not implemented.");
  }
  void SetPOSID(const std::string&) override {
    throw std::logic_error("The method or operation is not implemented.");
  }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }

  void InitSDK() override {
    this->m_IsDebug = this->DebugBuild();
    engine::BridgeObjectRef activity = this->Host().CurrentActivity();
    // Without an activity the class is not even looked up. The manager stays unbound, ADLoad then
    // does nothing, and ADShow and HasCached answer false.
    if (!activity) return;
    this->Guarded(engine::LogType::Warning, std::string("[") + T::kClassName + "] init sdk fail: ", [&] {
      // Kept before "bind" is sent, so a failing "bind" still leaves bound() true.
      _isADJC = this->Host().FindClass(kIronSourceAdBridge);
      // Sent only in a debug build, and ahead of "bind"; a failure here ends the step before
      // "bind" is reached.
      if (this->m_IsDebug)
        this->Host().CallStatic(_isADJC, "enableDebug", {this->m_IsDebug, this->m_IsDebug});
      this->Host().CallStatic(_isADJC, "bind", {activity, ANDROIDAPPKEY, _userID});
    });
  }
  // No load counting; both arguments are ignored.
  void ADLoad(const std::string&, bool) override {
    if (!_isADJC) return;
    this->Guarded(engine::LogType::Error, this->ObjectName() + " ADLoad Error: ", [this] {
      this->Host().CallStatic(_isADJC, T::kLoadMethod, {});
    });
  }
  // The platform's answer; m_IsCompleted is left as it is.
  bool ADShow() override {
    if (!_isADJC) return false;
    // Starts false, so a call that fails counts as not shown.
    bool shown = false;
    this->Guarded(engine::LogType::Error, this->ObjectName() + " ADShow Error: ", [&] {
      shown = this->Host().CallStaticBool(_isADJC, T::kShowMethod, {});
    });
    return shown;
  }
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override {
    if (!_isADJC) return false;
    bool ready = false;
    this->Guarded(engine::LogType::Error, std::string("[") + T::kClassName + " HasCachedAll] error: ", [&] {
      ready = this->Host().CallStaticBool(_isADJC, T::kReadyMethod, {});
    });
    return ready;
  }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    // Linear search by exact name, where the first match wins. A name outside the table falls
    // through to the false at the end and raises nothing.
    for (const auto& [name, report] : T::kCallbacks) {
      if (name != method) continue;
      // A failed load skips the common log line; its details are written below, in a debug build
      // only.
      if (report != IronSourceReport::LoadFailed) this->LogCallback(name);
      switch (report) {
        case IronSourceReport::Opened:
          this->RaiseShow("ADVIDEO_SHOW");
          break;
        case IronSourceReport::Completed:
          this->RaiseComplete("ADVideoComplete");
          // Set here and not at close, so a completed report must come before the closed one for
          // HandOnReward to run with the flag set.
          this->m_IsCompleted = true;
          break;
        case IronSourceReport::Closed:
          this->RaiseClose("ADVIDEO_CLOSE");
          this->HandOnReward();
          break;
        case IronSourceReport::LoadFailed:
          // Listeners get a fixed text; the network's own message goes only to the debug log.
          this->RaiseLoadFail("ADVideoLoadFail");
          if (this->m_IsDebug)
            engine::Log::Debug("from android/ios, onInterstitialAdLoadFailed, error msg:" + text);
          break;
        // These three are logged and accepted but raise no event, so a listener learns of a ready
        // ad by asking HasCached.
        case IronSourceReport::Ready:
        case IronSourceReport::Clicked:
        case IronSourceReport::ShowFailed:
          break;
      }
      return true;
    }
    return false;
  }

  bool bound() const { return static_cast<bool>(_isADJC); }

  // Copied from the publisher keys when the object is made. Being const, it cannot follow a later
  // change and also rules out assigning one manager to another.
  const std::string ANDROIDAPPKEY = PublisherKeys::Get("IronSource", "ANDROIDAPPKEY");

 protected:
  // Sent as the third "bind" argument; the user id given to ADLoad does not replace it.
  std::string _userID = "user123";
  engine::BridgeClassRef _isADJC;
};

class IronSourceInterstitialADMgr final : public IronSourceFamily<IronSourceInterstitialADMgr> {
 public:
  static constexpr const char* kClassName = "IronSourceInterstitialADMgr";
  static constexpr const char* kObjectName = "IronSourceInterstitialADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::IronSourceInterstitial;
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;
  static constexpr const char* kLoadMethod = "AdloadInterstitialAd";
  static constexpr const char* kShowMethod = "adShowInterstitialAd";
  static constexpr const char* kReadyMethod = "hasInterstitialCachedFinished";
  // A successful show already counts as completed for this format, so m_IsCompleted is set without
  // waiting for the ad to end. The size must match the rows: a spare element would pair an empty
  // name with Opened, the enum's zero value.
  static constexpr std::array<std::pair<std::string_view, IronSourceReport>, 6> kCallbacks{{
      {"onInterstitialAdOpened", IronSourceReport::Opened},
      {"onInterstitialAdShowSucceeded", IronSourceReport::Completed},
      {"onInterstitialAdClosed", IronSourceReport::Closed},
      {"onInterstitialAdLoadFailed", IronSourceReport::LoadFailed},
      {"onInterstitialAdReady", IronSourceReport::Ready},
      {"onInterstitialAdClicked", IronSourceReport::Clicked},
  }};
};

class IronSourceVideoADMgr final : public IronSourceFamily<IronSourceVideoADMgr> {
 public:
  static constexpr const char* kClassName = "IronSourceVideoADMgr";
  static constexpr const char* kObjectName = "IronSourceVideoADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::IronSourceVideo;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;
  static constexpr const char* kLoadMethod = "AdLoadVideoAd";
  static constexpr const char* kShowMethod = "adShowVideoAd";
  static constexpr const char* kReadyMethod = "hasVideoAdCachedFinished";
  // Completion here is the rewarded report, not the opening. There is no LoadFailed row, so this
  // format raises no load-fail event, and a failed show is only logged.
  static constexpr std::array<std::pair<std::string_view, IronSourceReport>, 6> kCallbacks{{
      {"onRewardedVideoAdOpened", IronSourceReport::Opened},
      {"onRewardedVideoAdRewarded", IronSourceReport::Completed},
      {"onRewardedVideoAdClosed", IronSourceReport::Closed},
      {"onRewardedVideoAdLoaded", IronSourceReport::Ready},
      {"onRewardedVideoAdClicked", IronSourceReport::Clicked},
      {"onRewardedVideoAdShowFailed", IronSourceReport::ShowFailed},
  }};
};
