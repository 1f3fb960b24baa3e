/*
 * Wraps the LG bridge class in a template for two ad kinds that differ in constants, placement and
 * load arguments. InitSDK comes first, because it fills _lgADJC, and loading, showing and
 * readiness checks give up early while that reference is empty. Answers from the platform arrive
 * by name in ReceiveBridgeMessage and become hub events, with completion also setting
 * m_IsCompleted and closing handing on the reward.
 */
#pragma once

// The LG managers, through "com.fernbrook.lgsdkbridge.LGSdkBridge": rewarded video and full-screen
// video. Both bind with the application name "Tollengard" and take a skipped ad as a completed one.

#include <array>
#include <string>

#include "game/publisher/CADManager.h"
#include "game/publisher/PublisherKeys.h"

inline constexpr const char* kLGSdkBridge = "com.fernbrook.lgsdkbridge.LGSdkBridge";

// T is the concrete manager, which supplies the codes, style, platform method names and log text
// as static constants, and implements SetPOSID and ADLoad itself.
template <class T>
class LGFamily : public CADManager<T> {
 public:
  // InitSDK is the one place that reads APPID, so a key set after it has no effect until InitSDK
  // runs again.
  void SetAPPKEY(const std::string& appKey) override { APPID = appKey; }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }

  void InitSDK() override {
    // Set before the activity test because OnADLoadFail reads it, whether or not binding goes
    // ahead.
    this->m_IsDebug = this->DebugBuild();
    engine::BridgeObjectRef activity = this->Host().CurrentActivity();
    // Without an activity the class is not even looked up, so on a first start the manager stays
    // unbound and later loads and shows do nothing.
    if (!activity) return;
    this->Guarded(engine::LogType::Warning, this->ObjectName() + " init sdk fail: ", [&] {
      _lgADJC = this->Host().FindClass(kLGSdkBridge);
      // Sent only in debug builds, so both arguments are true whenever the call happens.
      if (this->m_IsDebug)
        this->Host().CallStatic(_lgADJC, "enableDebug", {this->m_IsDebug, this->m_IsDebug});
      this->Host().CallStatic(_lgADJC, "bind", {activity, APPID, std::string("Tollengard")});
    });
  }
  bool ADShow() override {
    engine::Log::Info(T::kShowLog);
    if (!_lgADJC) return false;
    // Stays false when the bridge call throws, so a failed show and a refused one look the same to
    // the caller. No readiness check or reload happens here.
    bool shown = false;
    this->Guarded(engine::LogType::Error, this->ObjectName() + " ADShow Error: ", [&] {
      shown = this->Host().CallStaticBool(_lgADJC, T::kShowMethod, {});
    });
    return shown;
  }
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override {
    if (!_lgADJC) return false;
    bool ready = false;
    this->Guarded(engine::LogType::Error, this->ObjectName() + "[HasCachedAll] error: ", [&] {
      ready = this->Host().CallStaticBool(_lgADJC, T::kReadyMethod, {});
    });
    return ready;
  }

  void OnADShow() {
    this->LogCallback("OnADShow");
    this->RaiseShow("ADVIDEO_SHOW");
  }
  void OnADComplete() {
    this->LogCallback("OnADComplete");
    // Listeners run before the flag is set, so code inside the event must not count on
    // m_IsCompleted yet.
    this->RaiseComplete("ADVideoComplete");
    this->m_IsCompleted = true;
  }
  void OnADSkiped() {
    this->LogCallback("OnADSkiped");
    this->RaiseComplete("ADVideoComplete");
    this->m_IsCompleted = true;
  }
  void OnADClose() {
    this->LogCallback("OnADClose");
    this->RaiseClose("ADVIDEO_CLOSE");
    // The reward is handed on after the close event has been raised.
    this->HandOnReward();
  }
  void OnADLoadFail(const std::string& code_message) {
    this->RaiseLoadFail("ADVideoLoadFail");
    // The platform's code and message reach the log in debug builds only; the event carries a
    // fixed text instead.
    if (this->m_IsDebug) engine::Log::Debug(this->ObjectName() + " " + code_message);
  }
  void OnADLoadOk() {
    this->RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
    this->LogCallback("OnADLoadOk");
  }
  void OnADClicked() { this->LogCallback("OnADClicked"); }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    using Self = LGFamily<T>;
    static constexpr std::array table{
        BRIMWOLD_CALLBACK(Self, OnADShow),          BRIMWOLD_CALLBACK(Self, OnADComplete),
        BRIMWOLD_CALLBACK(Self, OnADSkiped),        BRIMWOLD_CALLBACK(Self, OnADClose),
        BRIMWOLD_CALLBACK_TEXT(Self, OnADLoadFail), BRIMWOLD_CALLBACK(Self, OnADLoadOk),
        BRIMWOLD_CALLBACK(Self, OnADClicked),
    };
    return DispatchBridgeCallback(*this, table, method, text);
  }

  // Tells that the class lookup gave a reference, not that the bind call after it succeeded.
  bool bound() const { return static_cast<bool>(_lgADJC); }

  // A configured default that SetAPPKEY can replace; each manager holds its own copy.
  std::string APPID = PublisherKeys::Get("LG", "APPID");

 protected:
  engine::BridgeClassRef _lgADJC;
};

class LGRewardADMgr final : public LGFamily<LGRewardADMgr> {
 public:
  static constexpr const char* kClassName = "LGRewardADMgr";
  static constexpr const char* kObjectName = "LGRewardADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::LGReward;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;
  static constexpr const char* kShowMethod = "showVideoAd";
  static constexpr const char* kShowLog = "LG Reward ADShow:";
  static constexpr const char* kReadyMethod = "hasVideoCachedFinished";

  void SetPOSID(const std::string& posID) override { ADUINTREWARD = posID; }
  // The reload flag is ignored and ADManagerCore::ADLoad is not called, so no reload budget limits
  // this request.
  void ADLoad(const std::string& userId, bool) override {
    engine::Log::Info(ObjectName() + " ADLoad:");
    if (!_lgADJC) return;
    Guarded(engine::LogType::Error, ObjectName() + " ADLoad Error: ", [&] {
      // The braces fix the number as a 32-bit integer for the bridge; the user id goes along as
      // the last argument.
      Host().CallStatic(_lgADJC, "loadVideoAd", {ADUINTREWARD, std::int32_t{2}, userId});
    });
  }

  std::string ADUINTREWARD = PublisherKeys::Get(kClassName, "ADUINTREWARD");
};

class LGFullscreenADMgr final : public LGFamily<LGFullscreenADMgr> {
 public:
  static constexpr const char* kClassName = "LGFullscreenADMgr";
  static constexpr const char* kObjectName = "LGFullscreenADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::LGFullscreen;
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;
  static constexpr const char* kShowMethod = "showFullScreenAd";
  static constexpr const char* kShowLog = "LG Full ADShow";
  static constexpr const char* kReadyMethod = "hasFullScreenCachedFinished";

  void SetPOSID(const std::string& posID) override { ADUINTFULL = posID; }
  // Takes the user id only to match the interface; unlike the rewarded load, it does not send it.
  void ADLoad(const std::string&, bool) override {
    engine::Log::Info(ObjectName() + " ADLoad:");
    if (!_lgADJC) return;
    Guarded(engine::LogType::Error, ObjectName() + " ADLoad Error: ", [&] {
      Host().CallStatic(_lgADJC, "loadFullScreenAd", {ADUINTFULL, std::int32_t{2}});
    });
  }

  std::string ADUINTFULL = PublisherKeys::Get(kClassName, "ADUINTFULL");
};
