/*
 * Implements load, show and callback handling once in a class template, which takes its names and
 * codes from static constants of the derived manager. A show request first asks the platform for a
 * cached video and either plays it or starts a load for a later attempt. Platform messages enter
 * through the derived ReceiveBridgeMessage, which tries its own reward names and passes the rest
 * to ReceiveCommon. Completed, reached through one callback per manager, raises the completion
 * event and sets the flag.
 */
#pragma once

// The rewarded-video managers of the store platform's ad network. KZVideoADMgr is the KZ network
// of the reward path; KZVideoADMgr1 to KZVideoADMgr6 take part only when the configuration names
// them. "ShowRewardAd" and "hasVideoCache" carry no argument: nothing tells the platform which of
// them asks.

#include <array>

#include "game/publisher/KZADManager.h"

// T is the manager itself, so kLoadMethod and kSDKType resolve at compile time. A new manager has
// to define both and route messages it does not know to ReceiveCommon.
template <class T>
class KZVideoFamily : public KZADManager<T> {
 public:
  EADStyle ADStyle() const override { return EADStyle::RewardVideo; }
  EADSDKType SDKType() const override { return T::kSDKType; }

  void ADLoad(const std::string& userId, bool) override {
    // The caller's second argument is dropped and false goes to the base, so a reload asked for as
    // counted is still treated as uncounted.
    ADManagerCore::ADLoad(userId, false);
    this->SendLoad(T::kLoadMethod, {this->VIDEO_POSID});
  }
  // Not ready: asks for a load and answers false.
  bool ADShow() override {
    engine::Log::Info(this->ObjectName() + " ADShow");
    // The base step comes before the bridge test, so it runs even when there is no plugin and the
    // method answers false.
    ADManagerCore::ADShow();
    if (!this->_plugin) return false;
    if (!HasCached()) {
      // The reload uses the stored _userId, not the id an earlier ADLoad received; the platform
      // gets only VIDEO_POSID either way.
      ADLoad(_userId, false);
      return false;
    }
    return this->SendShow("ShowRewardAd");
  }
  bool HasCached() override { return this->AskReady("hasVideoCache"); }

  void RewardAdShow() { this->RaiseShow("ADVIDEO_SHOW"); }
  void RewardAdLoadError(const std::string& message) {
    // The event carries a fixed message; the platform's own error text goes only to Note.
    this->RaiseLoadFail("ADVideoLoadFail");
    this->Note("RewardAdLoadError", message);
  }
  void RewardAdLoadOk() { this->RaiseLoadOk("ADVIDEO_LOAD_SUCCESS"); }
  void RewardAdClosed() { this->Note("RewardAdClosed"); }
  void RewardAdClick() { this->Note("RewardAdClick"); }
  void RewardAdSkipped() { this->Note("RewardAdSkipped"); }
  void RewardAdShowFail(const std::string& message) { this->Note("RewardAdShowFail", message); }

 protected:
  KZVideoFamily() : KZADManager<T>("VideoPosId") {}
  // The finished video: the hub's completion event, then the completion flag.
  void Completed(const char* callback) {
    this->Note(callback);
    // The event precedes the flag, so a listener running inside it still sees the earlier value of
    // m_IsCompleted.
    this->RaiseComplete("ADVideoComplete");
    this->m_IsCompleted = true;
  }
  bool ReceiveCommon(std::string_view method, const std::string& text) {
    using Self = KZVideoFamily<T>;
    // Holds only the callbacks that both manager kinds share. The reward callbacks stay out
    // because the same name, RewardAdReward, has different effects in the two derived classes.
    static constexpr std::array table{
        BRIMWOLD_CALLBACK(Self, RewardAdShow),          BRIMWOLD_CALLBACK_TEXT(Self, RewardAdLoadError),
        BRIMWOLD_CALLBACK(Self, RewardAdLoadOk),        BRIMWOLD_CALLBACK(Self, RewardAdClosed),
        BRIMWOLD_CALLBACK(Self, RewardAdClick),         BRIMWOLD_CALLBACK(Self, RewardAdSkipped),
        BRIMWOLD_CALLBACK_TEXT(Self, RewardAdShowFail),
    };
    return DispatchBridgeCallback(*this, table, method, text);
  }

  std::string _userId = "user123";
};

class KZVideoADMgr final : public KZVideoFamily<KZVideoADMgr> {
 public:
  static constexpr const char* kClassName = "KZVideoADMgr";
  static constexpr const char* kObjectName = "KZVideoADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::KZADVideo;
  static constexpr const char* kLoadMethod = "LoadReward";

  // Loads the given placement; VIDEO_POSID stays. No part of the game calls it.
  void ADLoadNew(const std::string& psoid) { SendLoad("LoadReward", {psoid}); }

  void RewardAdComplete() { Completed("RewardAdComplete"); }
  // A second report of the same view: the completion event again, the flag untouched.
  void RewardAdReward() {
    Note("RewardAdReward");
    RaiseComplete("ADVideoComplete");
  }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    // The two reward names are matched here and answered with true; for other names the result is
    // the shared dispatcher's.
    if (method == "RewardAdComplete") {
      RewardAdComplete();
    } else if (method == "RewardAdReward") {
      RewardAdReward();
    } else {
      return ReceiveCommon(method, text);
    }
    return true;
  }
};

template <int N>
class KZNumberedVideo final : public KZVideoFamily<KZNumberedVideo<N>> {
 public:
  static_assert(N >= 1 && N <= 6);
  static constexpr std::array<const char*, 6> kNames{"KZVideoADMgr1", "KZVideoADMgr2", "KZVideoADMgr3",
                                                     "KZVideoADMgr4", "KZVideoADMgr5", "KZVideoADMgr6"};
  static constexpr std::array<const char*, 6> kLoads{"LoadReward1", "LoadReward2", "LoadReward3",
                                                     "LoadReward4", "LoadReward5", "LoadReward6"};
  // Both name arrays start at index 0 while N starts at 1: N = 3 picks kNames[2], "KZVideoADMgr3",
  // and kLoads[2], "LoadReward3".
  static constexpr const char* kClassName = kNames[N - 1];
  static constexpr const char* kObjectName = kClassName;
  // Relies on six consecutive codes from KZADVideo1 on: N = 1 gives KZADVideo1 itself, N = 6 gives
  // that code plus 5. Reordering the enumeration would shift these types.
  static constexpr EADSDKType kSDKType = static_cast<EADSDKType>(Code(EADSDKType::KZADVideo1) + N - 1);
  static constexpr const char* kLoadMethod = kLoads[N - 1];

  // Here OnAdReward is the completion and RewardAdReward just a log entry, whereas KZVideoADMgr
  // completes on RewardAdComplete and raises the event again on RewardAdReward.
  void OnAdReward() { this->Completed("OnAdReward"); }
  void RewardAdReward() { this->Note("RewardAdReward"); }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    if (method == "OnAdReward") {
      OnAdReward();
    } else if (method == "RewardAdReward") {
      RewardAdReward();
    } else {
      return this->ReceiveCommon(method, text);
    }
    return true;
  }
};
using KZVideoADMgr1 = KZNumberedVideo<1>;
using KZVideoADMgr2 = KZNumberedVideo<2>;
using KZVideoADMgr3 = KZNumberedVideo<3>;
using KZVideoADMgr4 = KZNumberedVideo<4>;
using KZVideoADMgr5 = KZNumberedVideo<5>;
using KZVideoADMgr6 = KZNumberedVideo<6>;
