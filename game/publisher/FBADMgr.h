#pragma once

// The managers that use the Meta ad network's SDK directly, without a platform class of the maker:
// a banner view, an interstitial and a rewarded video. Their placement ids are fixed (delivered in
// the publisher keys), so the configuration cannot set them. The SDK reports through handlers set on
// each ad object; ad objects that are let go are released a frame later, never inside their own
// report.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/AudienceNetworkSdk.h"
#include "game/publisher/CADManager.h"

template <class T>
class FBFamily : public CADManager<T> {
 public:
  void SetAPPKEY(const std::string&) override {
    throw std::logic_error("The method or operation is not implemented.");
  }
  void SetPOSID(const std::string&) override {
    throw std::logic_error("The method or operation is not implemented.");
  }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override { return isLoaded; }
  bool ReceiveBridgeMessage(std::string_view, const std::string&) override { return false; }

  void OnADShow() {
    Debug("OnADShow");
    this->RaiseShow("ADVIDEO_SHOW");
  }
  void OnADClose() {
    Debug("OnADClose");
    this->RaiseClose("ADVIDEO_CLOSE");
    this->HandOnReward();
  }
  void OnADComplete() {
    Debug("OnADComplete");
    this->RaiseComplete("ADVideoComplete");
    this->m_IsCompleted = true;
  }
  void OnADLoadFail(const std::string& code_message) {
    this->RaiseLoadFail("ADVideoLoadFail");
    Debug("OnADLoadFail " + code_message);
  }
  void OnADClicked() { Debug("OnADClicked"); }

  bool isLoaded = false;  // an ad is loaded and has not been shown since
  bool didClose = false;  // the ad reported its close since it last loaded

 protected:
  static engine::AudienceNetworkSdk& Sdk();
  void Debug(const std::string& text) const {
    if (this->m_IsDebug) engine::Log::Debug(std::string(T::kClassName) + " " + text);
  }
  // Releases the ad with the SDK; the object itself goes a frame later.
  void Retire(std::unique_ptr<engine::AudienceAd>& ad) {
    if (!ad) return;
    ad->Dispose();
    retired_.push_back(std::move(ad));
  }
  void Update() override { retired_.clear(); }

  std::vector<std::unique_ptr<engine::AudienceAd>> retired_;
};

class FBBanner final : public FBFamily<FBBanner> {
 public:
  static constexpr const char* kClassName = "FBBanner";
  static constexpr const char* kObjectName = "FBBanner";
  static constexpr EADSDKType kSDKType = EADSDKType::FBBanner;
  static constexpr EADStyle kStyle = EADStyle::Banner;
  enum class AdPosition { CUSTOM = 0, TOP = 1, BOTTOM = 2 };

  FBBanner();

  void InitSDK() override;
  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;
  void OnADLoadOk();
  void SetAdViewPosition(AdPosition position);
  // The engine's notice that the layout rectangle of the manager's object changed (a rotation).
  void OnRectTransformDimensionsChange();

  const std::string ADUINTID;
  AdPosition currentAdViewPosition = AdPosition::TOP;
  engine::ScreenOrientation currentScreenOrientation = engine::ScreenOrientation::LandscapeLeft;

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<engine::AudienceAd> adView;
};

class FBInterstitial final : public FBFamily<FBInterstitial> {
 public:
  static constexpr const char* kClassName = "FBInterstitial";
  static constexpr const char* kObjectName = "FBInterstitial";
  static constexpr EADSDKType kSDKType = EADSDKType::FBInterstitial;
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;

  FBInterstitial();

  void InitSDK() override;
  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;
  void OnADLoadOk();

  const std::string ADUINTID;

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<engine::AudienceAd> interstitialAd;
};

class FBReward final : public FBFamily<FBReward> {
 public:
  static constexpr const char* kClassName = "FBReward";
  static constexpr const char* kObjectName = "FBReward";
  static constexpr EADSDKType kSDKType = EADSDKType::FBReward;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;

  FBReward();

  void InitSDK() override;
  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;
  void OnADLoadOk();

  const std::string ADUINTID;

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<engine::AudienceAd> rewardedVideoAd;
};
