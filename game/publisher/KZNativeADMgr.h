#pragma once

// The native-ad managers of the store platform's ad network. KZNativeADMgr serves the placement
// points (ADLoadNew loads and, through the platform, shows a native ad; its callbacks only log). The
// ten numbered managers come in five pairs (KZNative1Mgr with KZNativeADMgr1, ...) that report one
// code per pair and differ in their show and ready methods.

#include <array>

#include "game/publisher/KZADManager.h"

template <class T>
class KZNativeFamily : public KZADManager<T> {
 public:
  EADStyle ADStyle() const override { return EADStyle::FullScreenVideo; }
  EADSDKType SDKType() const override { return T::kSDKType; }

  // Always an uncounted load: the reload budget is filled on every call.
  void ADLoad(const std::string& userId, bool) override {
    ADManagerCore::ADLoad(userId, false);
    this->SendLoad(T::kLoadMethod, {this->VIDEO_POSID});
  }
  bool ADShow() override {
    engine::Log::Info(this->ObjectName() + " native ADShow");
    ADManagerCore::ADShow();
    if (!this->_plugin) return false;
    if (!HasCached()) {
      ADLoad(_userId, false);
      return false;
    }
    engine::Log::Info(this->ObjectName() + " native ad ready");
    return this->SendShow(T::kShowMethod);
  }
  bool HasCached() override { return this->AskReady(T::kReadyMethod); }

  void AdShow() {
    this->Note("AdShow");
    if constexpr (T::kRaisesHubEvents) this->RaiseShow("ADVIDEO_SHOW");
  }
  void InterClosed() { this->Note("InterClosed"); }
  void OnADComplete() {
    this->Note("OnADComplete");
    if constexpr (T::kRaisesHubEvents) this->RaiseComplete("ADVideoComplete");
    this->m_IsCompleted = true;
  }
  void LoadError(const std::string& message) {
    this->Note("LoadError", message);
    if constexpr (T::kRaisesHubEvents) {
      this->RaiseLoadFail("ADVideoLoadFail");
      this->Note("LoadError", message);
    }
  }
  void LoadOk() {
    if constexpr (T::kRaisesHubEvents) this->RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
    this->Note("LoadOk");
  }
  void AdClick() { this->Note("AdClick"); }
  void ADError(const std::string& message) { this->Note("ADError", message); }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    using Self = KZNativeFamily<T>;
    static constexpr std::array table{
        BRIMWOLD_CALLBACK(Self, AdShow),       BRIMWOLD_CALLBACK(Self, InterClosed),
        BRIMWOLD_CALLBACK(Self, OnADComplete), BRIMWOLD_CALLBACK_TEXT(Self, LoadError),
        BRIMWOLD_CALLBACK(Self, LoadOk),       BRIMWOLD_CALLBACK(Self, AdClick),
        BRIMWOLD_CALLBACK_TEXT(Self, ADError),
    };
    return DispatchBridgeCallback(*this, table, method, text);
  }

 protected:
  KZNativeFamily() : KZADManager<T>("NativePosId") {}

  std::string _userId = "user123";  // handed to its own ADLoad; never sent
};

class KZNativeADMgr final : public KZNativeFamily<KZNativeADMgr> {
 public:
  static constexpr const char* kClassName = "KZNativeADMgr";
  static constexpr const char* kObjectName = "KZNativeADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::KZADNative;
  static constexpr const char* kLoadMethod = "LoadNewNativeAD";
  static constexpr const char* kShowMethod = "ShowNewNativeAD";
  static constexpr const char* kReadyMethod = "hasNewNativeCache";
  static constexpr bool kRaisesHubEvents = false;

  // The placement points' native ad: the platform loads it for that placement and puts it on
  // screen. Returns at once; throws nothing.
  void ADLoadNew(const std::string& psoid);
};

// KZNative1Mgr to KZNative5Mgr (Second false) and KZNativeADMgr1 to KZNativeADMgr5 (Second true).
template <int N, bool Second>
class KZNumberedNative final : public KZNativeFamily<KZNumberedNative<N, Second>> {
 public:
  static_assert(N >= 1 && N <= 5);
  static constexpr std::array<const char*, 5> kFirstNames{"KZNative1Mgr", "KZNative2Mgr", "KZNative3Mgr",
                                                          "KZNative4Mgr", "KZNative5Mgr"};
  static constexpr std::array<const char*, 5> kSecondNames{
      "KZNativeADMgr1", "KZNativeADMgr2", "KZNativeADMgr3", "KZNativeADMgr4", "KZNativeADMgr5"};
  static constexpr const char* kClassName = Second ? kSecondNames[N - 1] : kFirstNames[N - 1];
  static constexpr const char* kObjectName = kClassName;
  static constexpr EADSDKType kSDKType = static_cast<EADSDKType>(Code(EADSDKType::KZADNative) + N);
  static constexpr const char* kLoadMethod = "LoadNativeAd";
  static constexpr const char* kShowMethod = Second ? "ShowNewNativeAD" : "ShowNativeAD";
  static constexpr const char* kReadyMethod = Second ? "hasNewNativeCache" : "hasNativeCache";
  static constexpr bool kRaisesHubEvents = true;
};
using KZNative1Mgr = KZNumberedNative<1, false>;
using KZNative2Mgr = KZNumberedNative<2, false>;
using KZNative3Mgr = KZNumberedNative<3, false>;
using KZNative4Mgr = KZNumberedNative<4, false>;
using KZNative5Mgr = KZNumberedNative<5, false>;
using KZNativeADMgr1 = KZNumberedNative<1, true>;
using KZNativeADMgr2 = KZNumberedNative<2, true>;
using KZNativeADMgr3 = KZNumberedNative<3, true>;
using KZNativeADMgr4 = KZNumberedNative<4, true>;
using KZNativeADMgr5 = KZNumberedNative<5, true>;
