/*
 * Answers the ad-manager interface from a single flag, without a platform call: ADShow and the
 * readiness tests all return isLoaded, which OnADLoadOk sets. Reports arrive by name at
 * ReceiveBridgeMessage, which picks a handler from a table; the handlers log and raise the
 * matching event. The three concrete classes only supply constants, and the shared template reads
 * those to choose its branches.
 */
#pragma once

// Placeholder managers of the GAD network: they answer every operation of a manager but bind
// nothing, load nothing and show nothing. No platform class in this game calls their callbacks.

#include <array>
#include <stdexcept>
#include <string>

#include "game/publisher/CADManager.h"

// T is the derived class itself, still incomplete while this base is instantiated. Its constants
// can therefore be read inside method bodies, but not in a member declaration such as an array
// size.
template <class T>
class GADFamily : public CADManager<T> {
 public:
  // Throws on every call, so code that hands keys to a list of managers must leave this family out
  // or catch the exception.
  void SetAPPKEY(const std::string&) override {
    throw std::logic_error("The method or operation is not implemented.");
  }
  void SetPOSID(const std::string&) override {
    throw std::logic_error("The method or operation is not implemented.");
  }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }
  void InitSDK() override { this->m_IsDebug = this->DebugBuild(); }
  void ADLoad(const std::string&, bool) override {}
  bool ADShow() override { return isLoaded; }
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override { return isLoaded; }

  void OnADShow() {
    this->LogCallback("OnADShow");
    this->RaiseShow("ADVIDEO_SHOW");
  }
  void OnADClose() {
    this->LogCallback("OnADClose");
    this->RaiseClose("ADVIDEO_CLOSE");
    // The reward step runs at close, not at completion. OnADComplete has to arrive first if
    // m_IsCompleted is to be set by then.
    this->HandOnReward();
  }
  void OnADComplete() {
    this->LogCallback("OnADComplete");
    this->RaiseComplete("ADVideoComplete");
    this->m_IsCompleted = true;
  }
  void OnADLoadFail(const std::string& code_message) {
    this->LogCallback("OnADLoadFail");
    // Only the banner puts the network's text in the event: "no fill" becomes
    // "ADVIDEO_LOAD_FAIL:no fill".
    if (T::kSDKType == EADSDKType::GADBanner) {
      this->RaiseLoadFail("ADVIDEO_LOAD_FAIL:" + code_message);
    } else {
      this->RaiseLoadFail("ADVideoLoadFail");
    }
    if (this->m_IsDebug) engine::Log::Debug(this->ObjectName() + " " + code_message);
  }
  void OnADLoadOk() {
    this->LogCallback("OnADLoadOk");
    isLoaded = true;
    // The interstitial sets the flag but raises no event, so its readiness shows only through
    // HasCached.
    if (T::kSDKType != EADSDKType::GADInterstitial) this->RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
  }
  void OnADClicked() { this->LogCallback("OnADClicked"); }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    using Self = GADFamily<T>;
    static constexpr std::array table{
        BRIMWOLD_CALLBACK(Self, OnADShow),     BRIMWOLD_CALLBACK(Self, OnADClose),
        BRIMWOLD_CALLBACK(Self, OnADComplete), BRIMWOLD_CALLBACK_TEXT(Self, OnADLoadFail),
        BRIMWOLD_CALLBACK(Self, OnADLoadOk),   BRIMWOLD_CALLBACK(Self, OnADClicked),
    };
    if (DispatchBridgeCallback(*this, table, method, text)) return true;
    // The banner has no skip report.
    if (T::kSDKType != EADSDKType::GADBanner && method == "OnADVideoSkiped") {
      this->LogCallback("OnADVideoSkiped");
      OnADComplete();
      return true;
    }
    return false;
  }

  bool isLoaded = false;  // set by the loaded report and never cleared
};

class GADReward final : public GADFamily<GADReward> {
 public:
  static constexpr const char* kClassName = "GADReward";
  static constexpr const char* kObjectName = "GADReward";
  static constexpr EADSDKType kSDKType = EADSDKType::GADReward;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;
  void OnADVideoSkiped() { OnADComplete(); }
};

class GADInterstitial final : public GADFamily<GADInterstitial> {
 public:
  static constexpr const char* kClassName = "GADInterstitial";
  static constexpr const char* kObjectName = "GADInterstitial";
  static constexpr EADSDKType kSDKType = EADSDKType::GADInterstitial;
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;
  void OnADVideoSkiped() { OnADComplete(); }
};

class GADBanner final : public GADFamily<GADBanner> {
 public:
  static constexpr const char* kClassName = "GADBanner";
  static constexpr const char* kObjectName = "GADBanner";
  static constexpr EADSDKType kSDKType = EADSDKType::GADBanner;
  static constexpr EADStyle kStyle = EADStyle::Banner;
};
