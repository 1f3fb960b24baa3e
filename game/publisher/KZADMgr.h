/*
 * Declares the managers that share one platform class but differ in method names, placement keys
 * and callbacks. KZADManager does the binding and the guarded calls; the interstitial family adds
 * the show-or-load logic and its callbacks, steered by constants in each derived class. Every
 * manager has its own placement id and bound class, so InitSDK must run on each one before its
 * loads reach the platform. Reports come in by name through ReceiveBridgeMessage and leave as
 * events or log lines.
 */
#pragma once

// The banner, interstitial, splash and half-screen managers of the store platform's ad network.
// The placement points reach the banner and the first interstitial manager through NewADLoad and
// ADLoadNew; the platform puts those ads on screen as the outcome of the load.

#include <array>

#include "game/publisher/KZADManager.h"

class KZBannerADMgr final : public KZADManager<KZBannerADMgr> {
 public:
  static constexpr const char* kClassName = "KZBannerADMgr";
  static constexpr const char* kObjectName = "KZBannerADMgr";

  // The key names the starting placement in the publisher keys; SetPOSID replaces it later.
  KZBannerADMgr() : KZADManager("BannerPosId") {}

  EADStyle ADStyle() const override { return EADStyle::Banner; }
  EADSDKType SDKType() const override { return EADSDKType::KZADBanner; }
  void ADLoad(const std::string& userId, bool useCount) override;
  // The placement points' banner: loads (and so shows) the given placement; VIDEO_POSID stays.
  void NewADLoad(const std::string& pos);
  // Sends the show without asking HasCached first, unlike the interstitial and splash managers.
  bool ADShow() override;
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override { return AskReady("hasBannerCache"); }

  void BannerShow();
  void BannerClose();
  void BannerClick();
  void BannerLoadOk();
  void BannerLoadError(const std::string& message);
  void BannerShowFail(const std::string& message);
  void OnADComplete();

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override;
};

// The interstitial and half-screen managers share their callbacks; they differ in their methods.
template <class T>
class KZInterstitialFamily : public KZADManager<T> {
 public:
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return EADStyle::Interstitial; }

  void ADLoad(const std::string&, bool) override {
    // The flag decides the argument list: with placement "p1", KZInterstitialADMgr sends
    // LoadInter("p1", true) and KZHalfFullMrg sends LoadInterstitial("p1"). Both user id and
    // reload flag are ignored, and the base ADLoad is not called.
    if constexpr (T::kLoadTakesFlag) {
      this->SendLoad(T::kLoadMethod, {this->VIDEO_POSID, true});
    } else {
      this->SendLoad(T::kLoadMethod, {this->VIDEO_POSID});
    }
  }
  bool ADShow() override {
    engine::Log::Info(this->ObjectName() + " ADShow");
    // Runs before the bound and readiness tests, so the base step also happens when no ad can be
    // shown.
    ADManagerCore::ADShow();
    if (!this->_plugin) return false;
    // With nothing ready, the call starts a load and returns false. That load does not show the ad
    // by a later step here; the caller must call ADShow again once one is ready.
    if (!HasCached()) {
      ADLoad(_userId, false);
      return false;
    }
    return this->SendShow(T::kShowMethod);
  }
  // All managers of this family ask the same platform method, and no placement is passed with the
  // question.
  bool HasCached() override { return this->AskReady("hasInterstitialCache"); }

  void InterShow() { this->RaiseShow("ADVIDEO_SHOW"); }
  void OnADComplete() {
    this->RaiseComplete("ADVideoComplete");
    // Written after RaiseComplete, so code run by that event sees the flag as it was before.
    this->m_IsCompleted = true;
  }
  void InterLoadError(const std::string& message) {
    // This is the report that tells listeners of a failed load; OnAdLoadError below writes a log
    // line and raises nothing.
    this->RaiseLoadFail("ADVideoLoadFail");
    this->Note("InterLoadError", message);
  }
  void InterLoadOk() { this->RaiseLoadOk("ADVIDEO_LOAD_SUCCESS"); }
  void InterClosed() { this->Note("InterClosed"); }
  void InterClicked() { this->Note("InterClicked"); }
  void InterShowFail(const std::string& message) { this->Note("InterShowFail", message); }
  void InterAdRenderFailed() { this->Note("InterAdRenderFailed"); }
  void InterAdSkipped() { this->Note("InterAdSkipped"); }
  void OnAdLoadError(const std::string& message) { this->Note("OnAdLoadError", message); }

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    using Self = KZInterstitialFamily<T>;
    static constexpr std::array table{
        BRIMWOLD_CALLBACK(Self, InterShow),           BRIMWOLD_CALLBACK(Self, OnADComplete),
        BRIMWOLD_CALLBACK_TEXT(Self, InterLoadError), BRIMWOLD_CALLBACK(Self, InterLoadOk),
        BRIMWOLD_CALLBACK(Self, InterClosed),         BRIMWOLD_CALLBACK(Self, InterClicked),
        BRIMWOLD_CALLBACK_TEXT(Self, InterShowFail),  BRIMWOLD_CALLBACK(Self, InterAdRenderFailed),
        BRIMWOLD_CALLBACK(Self, InterAdSkipped),
    };
    if (DispatchBridgeCallback(*this, table, method, text)) return true;
    // Kept out of the shared table because not every derived class accepts it. For KZHalfFullMrg
    // this block is not compiled in, and the name is answered with false.
    if constexpr (T::kHasOnAdLoadError) {
      if (method == "OnAdLoadError") {
        OnAdLoadError(text);
        return true;
      }
    }
    return false;
  }

 protected:
  // Every manager of the family starts from the same placement key but holds its own copy, so
  // SetPOSID on one leaves the others unchanged.
  KZInterstitialFamily() : KZADManager<T>("InterstitialPosId") {}

  // Only fills the argument of the load that ADShow starts; this family's ADLoad does not read it.
  std::string _userId = "user123";
};

class KZInterstitialADMgr final : public KZInterstitialFamily<KZInterstitialADMgr> {
 public:
  static constexpr const char* kClassName = "KZInterstitialADMgr";
  static constexpr const char* kObjectName = "KZInterstitialADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::KZADInter;
  static constexpr const char* kLoadMethod = "LoadInter";
  // Differs from the "ShowInterstitial" of the numbered and half-screen managers, so the constant
  // cannot move up into the family.
  static constexpr const char* kShowMethod = "ShowInterstitialAd";
  static constexpr bool kLoadTakesFlag = true;
  static constexpr bool kHasOnAdLoadError = true;

  // The placement points' interstitial: loads (and so shows) the given placement; VIDEO_POSID stays.
  void ADLoadNew(const std::string& psoid);
};

// One body for three managers that differ only in name and type code. Each N is a separate class
// with its own placement and binding.
template <int N>
class KZNumberedInterstitial : public KZInterstitialFamily<KZNumberedInterstitial<N>> {
 public:
  // Without this limit N = 4 would compile, take the name "KZInterstitialADMgr3" from the last
  // branch below and get a type code past the third manager's.
  static_assert(N >= 1 && N <= 3);
  static constexpr const char* kClassName = N == 1   ? "KZInterstitialADMgr1"
                                            : N == 2 ? "KZInterstitialADMgr2"
                                                     : "KZInterstitialADMgr3";
  static constexpr const char* kObjectName = kClassName;
  // Relies on the three type codes being consecutive: N = 1 gives KZADInter1 itself, and N = 3
  // gives its code plus 2. Another enumerator placed between them would shift the later managers
  // to a wrong type.
  static constexpr EADSDKType kSDKType = static_cast<EADSDKType>(Code(EADSDKType::KZADInter1) + N - 1);
  static constexpr const char* kLoadMethod = "LoadInter";
  static constexpr const char* kShowMethod = "ShowInterstitial";
  static constexpr bool kLoadTakesFlag = true;
  static constexpr bool kHasOnAdLoadError = true;
};
using KZInterstitialADMgr1 = KZNumberedInterstitial<1>;
using KZInterstitialADMgr2 = KZNumberedInterstitial<2>;
using KZInterstitialADMgr3 = KZNumberedInterstitial<3>;

// The half-screen manager.
class KZHalfFullMrg final : public KZInterstitialFamily<KZHalfFullMrg> {
 public:
  static constexpr const char* kClassName = "KZHalfFullMrg";
  static constexpr const char* kObjectName = "KZHalfFullMrg";
  static constexpr EADSDKType kSDKType = EADSDKType::KZADHalfFull;
  static constexpr const char* kLoadMethod = "LoadInterstitial";
  static constexpr const char* kShowMethod = "ShowInterstitial";
  // Makes ADLoad send the placement alone, without the extra true argument.
  static constexpr bool kLoadTakesFlag = false;
  static constexpr bool kHasOnAdLoadError = false;
};

// The splash manager: its show is a "LoadSplash" of a ready ad.
class KZKaiPingADMgr final : public KZADManager<KZKaiPingADMgr> {
 public:
  static constexpr const char* kClassName = "KZKaiPingADMgr";
  static constexpr const char* kObjectName = "KZKaiPingADMgr";

  // Starts from the same placement key as the interstitial family, though the style reported below
  // is FullScreenVideo.
  KZKaiPingADMgr() : KZADManager("InterstitialPosId") {}

  EADStyle ADStyle() const override { return EADStyle::FullScreenVideo; }
  EADSDKType SDKType() const override { return EADSDKType::KZADKaiPing; }
  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;
  // Decides whether ADShow shows or only loads; it is false when unbound or when the call fails.
  bool HasCached() override { return AskReady("hasNativeCache"); }

  void SplashShow();
  void SplashClose();
  void SplashClicked();
  void SplashSkip();
  void LoadError(const std::string& message);
  void SplashLoadError(const std::string& message);
  void OnADComplete();

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override;

 private:
  // Passed to ADLoad when ADShow finds no ready ad; the platform call itself carries only the
  // placement.
  std::string _userId = "user123";
};
