#pragma once

// The seam to the ad SDK that one ad family uses directly (ad objects with report handlers, no
// platform bridge class). This desktop build has none: NullAudienceNetworkSdk's ads never load.
// SimAudienceNetworkSdk answers a frame later, through Tick, on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Screen.h"  // ScreenOrientation

namespace engine {

enum class AudienceEdge { Top, Bottom };

// What an ad reports. Any handler may be empty.
struct AudienceAdHandlers {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> failed;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> closed;
  std::function<void()> activityDestroyed;
  std::function<void()> rewardValidated;
  std::function<void()> rewardNotValidated;
};

// The reward record of a rewarded video.
struct AudienceReward {
  std::string userId;
  std::string currency;
};

// One ad object of the SDK (a banner view, an interstitial or a rewarded video).
class AudienceAd {
 public:
  virtual ~AudienceAd() = default;
  // The scene object through which the SDK delivers the ad's reports.
  virtual void Register(std::string_view objectName) = 0;
  virtual void SetHandlers(AudienceAdHandlers handlers) = 0;
  virtual void Load() = 0;
  virtual bool IsValid() = 0;  // banners
  virtual bool Show() = 0;
  virtual bool ShowAt(double x, double y) = 0;     // banners
  virtual bool ShowAtEdge(AudienceEdge edge) = 0;  // banners
  // Releases the ad; later calls do nothing and no report follows.
  virtual void Dispose() = 0;
};

class AudienceNetworkSdk {
 public:
  virtual ~AudienceNetworkSdk() = default;
  virtual bool IsInitialized() = 0;
  virtual void Initialize() = 0;
  virtual std::unique_ptr<AudienceAd> CreateBannerView(std::string_view placementId, int height) = 0;
  virtual std::unique_ptr<AudienceAd> CreateInterstitial(std::string_view placementId) = 0;
  virtual std::unique_ptr<AudienceAd> CreateRewardedVideo(std::string_view placementId,
                                                          AudienceReward reward) = 0;
  virtual ScreenOrientation Orientation() = 0;
  // Once per frame on the main thread.
  virtual void Tick() {}
};

class NullAudienceNetworkSdk final : public AudienceNetworkSdk {
 public:
  bool IsInitialized() override { return false; }
  void Initialize() override {}
  std::unique_ptr<AudienceAd> CreateBannerView(std::string_view, int) override;
  std::unique_ptr<AudienceAd> CreateInterstitial(std::string_view) override;
  std::unique_ptr<AudienceAd> CreateRewardedVideo(std::string_view, AudienceReward) override;
  ScreenOrientation Orientation() override { return ScreenOrientation::LandscapeLeft; }
};

// Loads answer "loaded" a frame later (or "failed", when failLoads); a show of an interstitial or
// rewarded video reports an impression, then closes a frame after; a rewarded video also reports
// that the server validated the reward. Logs "[sim-ad]" lines like the simulated bridge host.
class SimAudienceNetworkSdk final : public AudienceNetworkSdk {
 public:
  struct Record {
    std::string what;  // "CreateBannerView", "Load", "Show", "ShowAt", "Dispose", ...
    std::string kind;  // "banner", "interstitial", "rewarded"
  };

  SimAudienceNetworkSdk() = default;
  ~SimAudienceNetworkSdk() override { *alive_ = false; }
  SimAudienceNetworkSdk(const SimAudienceNetworkSdk&) = delete;
  SimAudienceNetworkSdk& operator=(const SimAudienceNetworkSdk&) = delete;

  bool IsInitialized() override { return initialized; }
  void Initialize() override;
  std::unique_ptr<AudienceAd> CreateBannerView(std::string_view placementId, int height) override;
  std::unique_ptr<AudienceAd> CreateInterstitial(std::string_view placementId) override;
  std::unique_ptr<AudienceAd> CreateRewardedVideo(std::string_view placementId,
                                                  AudienceReward reward) override;
  ScreenOrientation Orientation() override { return orientation; }
  void Tick() override;

  bool initialized = false;
  int initializeCalls = 0;
  bool failLoads = false;
  bool validBanners = true;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  std::vector<Record> records;
  std::vector<AudienceReward> rewards;

 private:
  class Ad;
  friend class Ad;
  std::unique_ptr<AudienceAd> Make(std::string kind);
  void Later(std::function<void()> action) { pending_.push_back(std::move(action)); }

  std::vector<std::function<void()>> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
