/*
 * Implements two ad backends: one whose ads refuse every request, and a simulated one that records
 * calls and answers through a queue. An ad's Load or Show puts a callback in the SDK's pending
 * list and Tick runs it, so reports arrive only while something calls Tick. Two shared flags cover
 * lifetimes: the SDK's tells an ad that the SDK is gone, and the ad's token tells queued callbacks
 * that the ad is gone.
 */
#include "engine/platform/AudienceNetworkSdk.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

class NullAd final : public AudienceAd {
 public:
  void Register(std::string_view) override {}
  void SetHandlers(AudienceAdHandlers) override {}
  void Load() override {}
  bool IsValid() override { return false; }
  bool Show() override { return false; }
  bool ShowAt(double, double) override { return false; }
  bool ShowAtEdge(AudienceEdge) override { return false; }
  void Dispose() override {}
};

}  // namespace

std::unique_ptr<AudienceAd> NullAudienceNetworkSdk::CreateBannerView(std::string_view, int) {
  return std::make_unique<NullAd>();
}
std::unique_ptr<AudienceAd> NullAudienceNetworkSdk::CreateInterstitial(std::string_view) {
  return std::make_unique<NullAd>();
}
std::unique_ptr<AudienceAd> NullAudienceNetworkSdk::CreateRewardedVideo(std::string_view, AudienceReward) {
  return std::make_unique<NullAd>();
}

class SimAudienceNetworkSdk::Ad final : public AudienceAd {
 public:
  Ad(SimAudienceNetworkSdk& sdk, std::string kind)
      : sdk_(sdk), alive_(sdk.alive_), kind_(std::move(kind)), token_(std::make_shared<bool>(true)) {}
  ~Ad() override { *token_ = false; }

  void Register(std::string_view) override { Note("Register"); }
  void SetHandlers(AudienceAdHandlers handlers) override { handlers_ = std::move(handlers); }
  void Load() override {
    if (!Usable()) return;
    Note("Load");
    // Sampled now, not when the answer runs: changing failLoads before the next Tick does not
    // alter a load already queued.
    const bool fail = sdk_.failLoads;
    After([this, fail] {
      if (fail) {
        if (handlers_.failed) handlers_.failed("sim: no fill");
      } else {
        loaded_ = true;
        if (handlers_.loaded) handlers_.loaded();
      }
    });
  }
  bool IsValid() override { return Usable() && loaded_ && sdk_.validBanners; }
  bool Show() override {
    if (!Usable()) return false;
    Note("Show");
    if (!loaded_) return false;
    // One load pays for one Show; a second Show returns false until another load succeeds. ShowAt
    // and ShowAtEdge leave the flag set.
    loaded_ = false;
    After([this] {
      if (handlers_.impression) handlers_.impression();
      if (kind_ == "rewarded" && handlers_.rewardValidated) handlers_.rewardValidated();
      // Queued while Tick is already running its batch, so it waits for the following one:
      // impression on the first Tick after Show, closed on the second.
      After([this] {
        if (handlers_.closed) handlers_.closed();
      });
    });
    return true;
  }
  bool ShowAt(double, double) override {
    if (!Usable()) return false;
    Note("ShowAt");
    return loaded_;
  }
  bool ShowAtEdge(AudienceEdge edge) override {
    if (!Usable()) return false;
    Note(edge == AudienceEdge::Top ? "ShowAtTop" : "ShowAtBottom");
    return loaded_;
  }
  void Dispose() override {
    if (disposed_) return;
    // Note writes into the SDK's records, so it is skipped once the SDK has been destroyed.
    if (*alive_) Note("Dispose");
    disposed_ = true;
  }

 private:
  bool Usable() const { return !disposed_ && *alive_; }
  void Note(const char* what) {
    sdk_.records.push_back({what, kind_});
    Log::Info(std::string("[sim-ad] audience ") + kind_ + " " + what);
  }
  // Runs a frame later, unless the ad is disposed or gone by then.
  void After(std::function<void()> action) {
    // The queued callback holds a raw `this`, so it may touch a member only after the token proves
    // the ad still exists. The weak pointer keeps the queue from extending the token's life.
    std::weak_ptr<bool> token = token_;
    sdk_.Later([this, token, action = std::move(action)] {
      auto live = token.lock();
      if (live && *live && !disposed_) action();
    });
  }

  SimAudienceNetworkSdk& sdk_;
  // Shared with the SDK so it can still be read after the SDK, and with it sdk_, is gone.
  std::shared_ptr<bool> alive_;
  std::string kind_;
  std::shared_ptr<bool> token_;
  AudienceAdHandlers handlers_;
  bool loaded_ = false;
  bool disposed_ = false;
};

void SimAudienceNetworkSdk::Initialize() {
  ++initializeCalls;
  initialized = true;
  Log::Info("[sim-ad] audience Initialize");
}

std::unique_ptr<AudienceAd> SimAudienceNetworkSdk::Make(std::string kind) {
  // Copies the kind before the next line moves it away.
  records.push_back({"Create", kind});
  return std::make_unique<Ad>(*this, std::move(kind));
}

std::unique_ptr<AudienceAd> SimAudienceNetworkSdk::CreateBannerView(std::string_view, int) {
  return Make("banner");
}
std::unique_ptr<AudienceAd> SimAudienceNetworkSdk::CreateInterstitial(std::string_view) {
  return Make("interstitial");
}
std::unique_ptr<AudienceAd> SimAudienceNetworkSdk::CreateRewardedVideo(std::string_view,
                                                                       AudienceReward reward) {
  rewards.push_back(std::move(reward));
  return Make("rewarded");
}

void SimAudienceNetworkSdk::Tick() {
  std::vector<std::function<void()>> due;
  // Callbacks may queue more work while they run. Swapping the list out first keeps this loop's
  // vector from growing under it and leaves the new entries for the next Tick.
  due.swap(pending_);
  for (auto& action : due)
    action();
}

}  // namespace engine
