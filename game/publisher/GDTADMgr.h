/*
 * Drives three ad formats through static calls on one platform class, which InitSDK finds and
 * keeps in _plugin. Until then the load does nothing, and the show and readiness calls answer
 * false. Each concrete class supplies its platform method names as constants, and the shared
 * template makes the calls inside Guarded, so a failed call ends as a log line and a false or
 * empty result. Results come back by name through ReceiveBridgeMessage, which raises the events.
 */
#pragma once

// The GDT managers, through "com.vexa.gdtsdkbridge.GDTADBridge": rewarded video, full-screen
// interstitial and banner. Their objects keep the class name they are made with.

#include <array>
#include <string>

#include "game/publisher/CADManager.h"
#include "game/publisher/PublisherKeys.h"

inline constexpr const char* kGDTADBridge = "com.vexa.gdtsdkbridge.GDTADBridge";

template <class T>
class GDTFamily : public CADManager<T> {
 public:
  // Must run before InitSDK to have an effect on the network: APPID is sent once, in "bind", and a
  // later change only alters the field.
  void SetAPPKEY(const std::string& appKey) override { APPID = appKey; }
  // Read again at each load, so a new placement applies from the next ADLoad without another
  // InitSDK.
  void SetPOSID(const std::string& posID) override { POSID = posID; }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }

  // "enableDebug" in every build (false, false in a release build), then "bind"(activity, APPID,
  // "TEST"); a missing activity is passed on as none.
  void InitSDK() override {
    this->m_IsDebug = this->DebugBuild();
    this->Guarded(engine::LogType::Error, this->ObjectName() + " init error: ", [this] {
      engine::BridgeObjectRef activity = this->Host().CurrentActivity();
      // Stored before the two calls below, so a failure in either of them still leaves the manager
      // bound and later loads still reach the platform.
      _plugin = this->Host().FindClass(kGDTADBridge);
      this->Host().CallStatic(_plugin, "enableDebug", {this->m_IsDebug, this->m_IsDebug});
      this->Host().CallStatic(_plugin, "bind", {activity, APPID, std::string("TEST")});
    });
  }
  // No load counting; useCount is ignored.
  void ADLoad(const std::string& userId, bool) override {
    if (!_plugin) return;
    this->Guarded(engine::LogType::Log, this->ObjectName() + " ADLoad Error: ", [&] {
      // Only the rewarded video passes the user on. With POSID "p1" and user "u7" it sends
      // loadRewardAd("p1", "u7"), while the interstitial sends loadInter("p1").
      if constexpr (T::kLoadTakesUser) {
        this->Host().CallStatic(_plugin, T::kLoadMethod, {POSID, userId});
      } else {
        this->Host().CallStatic(_plugin, T::kLoadMethod, {POSID});
      }
    });
  }
  // True whenever the show call returns, whether or not an ad was loaded.
  bool ADShow() override {
    // The qualified name calls the base version directly; a plain ADShow() would call this method
    // again without end. It runs before the bound test, so the base step also happens for an
    // unbound manager.
    ADManagerCore::ADShow();
    if (!_plugin) return false;
    return this->Guarded(engine::LogType::Error, this->ObjectName() + " ADShow Error:", [this] {
      this->Host().CallStatic(_plugin, T::kShowMethod, {});
    });
  }
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override {
    if (!_plugin) return false;
    // Stays false when the platform call fails, so a failure reads as "no ad ready".
    bool ready = false;
    this->Guarded(engine::LogType::Error, this->ObjectName() + "[HasCachedAll] error: ", [&] {
      ready = this->Host().CallStaticBool(_plugin, T::kReadyMethod, {});
    });
    return ready;
  }

  void OnADShow() {
    this->LogCallback("OnADShow");
    this->RaiseShow("");
  }
  // No reward request.
  void OnADClose() {
    this->LogCallback("OnADClose");
    this->RaiseClose("ADVIDEO_CLOSE");
  }
  void OnADComplete() {
    this->LogCallback("OnADComplete");
    this->RaiseComplete("");
    // Set after the event is raised, so code that runs inside RaiseComplete still finds the
    // earlier value.
    this->m_IsCompleted = true;
  }
  // The network's own text goes on as the message.
  void OnADLoadFail(const std::string& code_message) {
    this->LogCallback("OnADLoadFail");
    this->RaiseLoadFail(code_message);
    if (this->m_IsDebug) engine::Log::Debug(this->ObjectName() + " " + code_message);
  }
  void OnADLoadOk() {
    this->LogCallback("OnADLoadOk");
    this->RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
  }
  void OnADClicked() { this->LogCallback("OnADClicked"); }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    using Self = GDTFamily<T>;
    // The array type is deduced, so all entries must have one type, with or without a text
    // argument. The names must match what the platform sends, since the handler's own name is the
    // lookup key.
    static constexpr std::array table{
        BRIMWOLD_CALLBACK(Self, OnADShow),     BRIMWOLD_CALLBACK(Self, OnADClose),
        BRIMWOLD_CALLBACK(Self, OnADComplete), BRIMWOLD_CALLBACK_TEXT(Self, OnADLoadFail),
        BRIMWOLD_CALLBACK(Self, OnADLoadOk),   BRIMWOLD_CALLBACK(Self, OnADClicked),
    };
    return DispatchBridgeCallback(*this, table, method, text);
  }

  bool bound() const { return static_cast<bool>(_plugin); }

 protected:
  // The application id is shared by the family, but the placement is looked up under the class
  // name. Changing kClassName in a derived class therefore also changes which key is read.
  GDTFamily()
      : APPID(PublisherKeys::Get("GDT", "APPID")), POSID(PublisherKeys::Get(T::kClassName, "POSID")) {}

  std::string APPID;
  std::string POSID;
  // Empty until InitSDK finds the class; the other methods test it before each platform call.
  engine::BridgeClassRef _plugin;
};

class GDTRewardADMgr final : public GDTFamily<GDTRewardADMgr> {
 public:
  static constexpr const char* kClassName = "GDTRewardADMgr";
  static constexpr const char* kObjectName = nullptr;
  static constexpr EADSDKType kSDKType = EADSDKType::GDTReward;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;
  static constexpr const char* kLoadMethod = "loadRewardAd";
  static constexpr bool kLoadTakesUser = true;
  static constexpr const char* kShowMethod = "showRewardAd";
  static constexpr const char* kReadyMethod = "hasCachedFinished";
};

class GDTInterADMgr final : public GDTFamily<GDTInterADMgr> {
 public:
  static constexpr const char* kClassName = "GDTInterADMgr";
  static constexpr const char* kObjectName = nullptr;
  static constexpr EADSDKType kSDKType = EADSDKType::GDTInter;
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;
  static constexpr const char* kLoadMethod = "loadInter";
  static constexpr bool kLoadTakesUser = false;
  static constexpr const char* kShowMethod = "showInter";
  static constexpr const char* kReadyMethod = "hasInterCachedFinished";
};

// The one format here with a platform close call; the other two keep the ADClose they inherit.
class GDTBannerADMgr final : public GDTFamily<GDTBannerADMgr> {
 public:
  static constexpr const char* kClassName = "GDTBannerADMgr";
  static constexpr const char* kObjectName = nullptr;
  static constexpr EADSDKType kSDKType = EADSDKType::GDTBanner;
  static constexpr EADStyle kStyle = EADStyle::Banner;
  static constexpr const char* kLoadMethod = "loadBanner";
  static constexpr bool kLoadTakesUser = false;
  static constexpr const char* kShowMethod = "showBanner";
  static constexpr const char* kReadyMethod = "hasBannerCachedFinished";

  void ADClose() override {
    if (!_plugin) return;
    // Guarded, ObjectName and Host need no "this->" here, because the base is a concrete type in
    // this class and not one that depends on a template parameter.
    Guarded(engine::LogType::Error,
            ObjectName() + " ADClose Error:", [this] { Host().CallStatic(_plugin, "closeBanner", {}); });
  }
};
