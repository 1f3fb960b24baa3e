/*
 * Drives five kinds of ad through one bridge class: calls go out as static methods, and the
 * answers come back by name through ReceiveBridgeMessage. The CSJFamily template holds the shared
 * flow and takes what differs, such as method names, callback table and flags, from constants of
 * the derived class at compile time. The app id has to be set before InitSDK, which looks up the
 * class and hands the id over. From then on the stored class reference opens the readiness query,
 * and each incoming message is looked up in the table and turned into a show, close, complete or
 * load report.
 */
#pragma once

// The CSJ managers, through "com.kvo.csjsdk.CSJAdBridge": rewarded video, full-screen video, banner,
// interstitial and the new interstitial. No id is built in: the configuration supplies them all.

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "game/publisher/CADManager.h"

// Each manager's InitSDK looks this class up for itself and keeps its own reference in _ttADJC.
inline constexpr const char* kCSJAdBridge = "com.kvo.csjsdk.CSJAdBridge";

// The role of a callback in the family's table.
enum class CSJReport { Shown, Closed, Completed, Skipped, LoadFailed, Loaded, Clicked };

// T is the derived manager and must supply the constants and CachedErrorPrefix used below. They
// are read only inside function bodies, where T is complete. Using one in a member declaration
// here would not compile, because T is still incomplete when its base class is instantiated.
template <class T>
class CSJFamily : public CADManager<T> {
 public:
  // Only stores the key. InitSDK passes it to bind, so a key set afterwards is not bound until
  // InitSDK runs again.
  void SetAPPKEY(const std::string& appKey) override { APPID = appKey; }
  // Writes through the virtual placement() into the derived class's own id member, for example
  // ADUINTREWARD in the reward manager.
  void SetPOSID(const std::string& posID) override { placement() = posID; }
  EADSDKType SDKType() const override { return T::kSDKType; }
  EADStyle ADStyle() const override { return T::kStyle; }

  // Without an activity nothing is bound and nothing is logged.
  void InitSDK() override {
    // The explicit this-> is required: CADManager<T> depends on T, so its members are not found by
    // plain name lookup.
    this->m_IsDebug = this->DebugBuild();
    engine::BridgeObjectRef activity = this->Host().CurrentActivity();
    if (!activity) return;
    this->Guarded(engine::LogType::Warning, "[TTADMgr] init sdk fail: ", [&] {
      // On the early return above, this reference keeps its former value. After a first call
      // without an activity it is still empty, HasCachedAll answers false, and InitSDK can be
      // called again later.
      _ttADJC = this->Host().FindClass(kCSJAdBridge);
      if (this->m_IsDebug)
        this->Host().CallStatic(_ttADJC, "enableDebug", {this->m_IsDebug, this->m_IsDebug});
      this->Host().CallStatic(_ttADJC, "bind", {activity, APPID, std::string(T::kAppName)});
    });
  }
  bool HasCached() override { return HasCachedAll(); }
  bool HasCachedAll() override {
    // Before InitSDK has found the class there is nothing to ask, so the answer is false and no
    // bridge call is made.
    if (!_ttADJC) return false;
    // Stays false unless the call returns a value, so a query that throws is logged and reads as
    // "no ad ready".
    bool ready = false;
    this->Guarded(engine::LogType::Error, T::CachedErrorPrefix(*this),
                  [&] { ready = this->Host().CallStaticBool(_ttADJC, T::kReadyMethod, {}); });
    return ready;
  }

  // The result tells whether the name belongs to this manager's table, not whether a report was
  // raised. "OnADClose" and "OnADLoadOk" stand in both the banner and the interstitial table, so a
  // name alone does not identify the manager a message is meant for.
  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    // The first entry with an equal name wins and ends the search, so a duplicate name further
    // down a table would have no effect.
    for (const auto& [name, report] : T::kCallbacks) {
      if (name != method) continue;
      this->LogCallback(name);
      switch (report) {
        case CSJReport::Shown:
          this->RaiseShow(T::kShowMessage);
          break;
        case CSJReport::Closed:
          // The close report goes out before the reward step. When a Completed or Skipped message
          // came earlier, m_IsCompleted is already true at this point.
          this->RaiseClose("ADVIDEO_CLOSE");
          if (T::kRequestsReward) this->HandOnReward();
          break;
        case CSJReport::Completed:
        // A skipped video takes the same path as a finished one: same report, same flag.
        case CSJReport::Skipped:
          this->RaiseComplete(T::kCompleteMessage);
          // Set after the report, so code that runs during RaiseComplete still sees the previous
          // value.
          this->m_IsCompleted = true;
          break;
        case CSJReport::LoadFailed:
          // Both arms are made string_view so that they share one type and the text is not copied.
          // The banner passes the bridge's own text on; the other managers send the fixed word.
          this->RaiseLoadFail(T::kLoadFailPassesText ? std::string_view(text)
                                                     : std::string_view("ADVideoLoadFail"));
          // The reward manager logs each failure, the others only while m_IsDebug is set. The
          // bridge's text is therefore kept in the log even where the report carries the fixed
          // word.
          if (T::kAlwaysLogsLoadFail || this->m_IsDebug) engine::Log::Info(this->ObjectName() + " " + text);
          break;
        case CSJReport::Loaded:
          // Where the flag is false, the message still counts as handled and readiness is learned
          // through HasCached.
          if (T::kRaisesLoadOk) this->RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
          break;
        // Nothing is raised for a click; LogCallback above has already recorded it.
        case CSJReport::Clicked:
          break;
      }
      return true;
    }
    return false;
  }

  // Tells that the bridge class was found, a step that comes before bind is called.
  bool bound() const { return static_cast<bool>(_ttADJC); }

 protected:
  // Returns a reference because SetPOSID assigns through it, so an override has to name a member
  // that lives as long as the manager.
  virtual std::string& placement() = 0;

  // A load or show call; what it throws is logged with the object's name.
  bool Send(const char* what, const std::function<void()>& call) {
    // The two texts are joined without a separator, so what has to begin with its own space or
    // punctuation.
    return this->Guarded(engine::LogType::Error, this->ObjectName() + what, call);
  }

  std::string APPID;
  engine::BridgeClassRef _ttADJC;
};

class CSJRewardADMgr final : public CSJFamily<CSJRewardADMgr> {
 public:
  static constexpr const char* kClassName = "CSJRewardADMgr";
  static constexpr const char* kObjectName = "CSJRewardADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::CSJReward;
  static constexpr EADStyle kStyle = EADStyle::RewardVideo;
  static constexpr const char* kAppName = "Tollengard";
  // HasCachedAll calls this bridge method by name, without arguments, and expects a bool. The
  // compiler cannot check the name against the bridge.
  static constexpr const char* kReadyMethod = "hasCached";
  static constexpr const char* kShowMessage = "ADVIDEO_SHOW";
  static constexpr const char* kCompleteMessage = "ADVideoComplete";
  static constexpr bool kRequestsReward = true;
  static constexpr bool kLoadFailPassesText = false;
  static constexpr bool kAlwaysLogsLoadFail = true;
  static constexpr bool kRaisesLoadOk = false;
  // The size has to equal the number of entries. Surplus places would be zero-filled, and a zero
  // CSJReport is Shown.
  static constexpr std::array<std::pair<std::string_view, CSJReport>, 7> kCallbacks{{
      {"TTADVideoShow", CSJReport::Shown},
      {"TTADVideoClose", CSJReport::Closed},
      {"TTADVideoComplete", CSJReport::Completed},
      {"TTADVideoSkip", CSJReport::Skipped},
      {"TTADLoadFail", CSJReport::LoadFailed},
      {"TTADLoadOk", CSJReport::Loaded},
      {"TTADClicked", CSJReport::Clicked},
  }};
  // The manager is passed in so that the banner can put its run-time name into the text; the other
  // four ignore it and return a fixed prefix.
  static std::string CachedErrorPrefix(const ADManagerCore&) { return "[CSJ Reward HasCachedAll] error: "; }

  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;

  std::string ADUINTREWARD;

 protected:
  std::string& placement() override { return ADUINTREWARD; }
};

// Behaves like the reward manager, reward step at close included, except that load failures are
// logged only while m_IsDebug is set.
class CSJFullscreenADMgr final : public CSJFamily<CSJFullscreenADMgr> {
 public:
  static constexpr const char* kClassName = "CSJFullscreenADMgr";
  static constexpr const char* kObjectName = "CSJFullscreenADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::CSJFullscreen;
  static constexpr EADStyle kStyle = EADStyle::FullScreenVideo;
  static constexpr const char* kAppName = "Harrowfell";
  static constexpr const char* kReadyMethod = "hasFullScreenCachedFinished";
  static constexpr const char* kShowMessage = "ADVIDEO_SHOW";
  static constexpr const char* kCompleteMessage = "ADVideoComplete";
  static constexpr bool kRequestsReward = true;
  static constexpr bool kLoadFailPassesText = false;
  static constexpr bool kAlwaysLogsLoadFail = false;
  static constexpr bool kRaisesLoadOk = false;
  // These names are not the reward names with a new prefix throughout: the click is
  // "TTFullADVideoClicked" here but "TTADClicked" there.
  static constexpr std::array<std::pair<std::string_view, CSJReport>, 7> kCallbacks{{
      {"TTFullADVideoShow", CSJReport::Shown},
      {"TTFullADVideoClose", CSJReport::Closed},
      {"TTFullADVideoComplete", CSJReport::Completed},
      {"TTFullADVideoSkip", CSJReport::Skipped},
      {"TTFullADLoadFail", CSJReport::LoadFailed},
      {"TTFullADLoadOk", CSJReport::Loaded},
      {"TTFullADVideoClicked", CSJReport::Clicked},
  }};
  static std::string CachedErrorPrefix(const ADManagerCore&) {
    return "[CSJ FullScreen HasCachedAll] error: ";
  }

  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;

  std::string ADUINTFULL;

 protected:
  std::string& placement() override { return ADUINTFULL; }
};

// The one manager here that overrides ADClose, and the one that passes the bridge's failure text
// on. Closing it triggers no reward step.
class CSJBannerADMgr final : public CSJFamily<CSJBannerADMgr> {
 public:
  static constexpr const char* kClassName = "CSJBannerADMgr";
  static constexpr const char* kObjectName = "CSJBannerADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::CSJBanner;
  static constexpr EADStyle kStyle = EADStyle::Banner;
  static constexpr const char* kAppName = "Harrowfell";
  static constexpr const char* kReadyMethod = "hasBannerCachedFinished";
  // RaiseShow and RaiseComplete are still called for a banner; they just carry an empty text.
  static constexpr const char* kShowMessage = "";
  static constexpr const char* kCompleteMessage = "";
  static constexpr bool kRequestsReward = false;
  static constexpr bool kLoadFailPassesText = true;
  static constexpr bool kAlwaysLogsLoadFail = false;
  static constexpr bool kRaisesLoadOk = true;
  // Six entries, because no skip message is listed; a name outside the table makes
  // ReceiveBridgeMessage return false.
  static constexpr std::array<std::pair<std::string_view, CSJReport>, 6> kCallbacks{{
      {"OnADShow", CSJReport::Shown},
      {"OnADClose", CSJReport::Closed},
      {"OnADComplete", CSJReport::Completed},
      {"OnADLoadFail", CSJReport::LoadFailed},
      {"OnADLoadOk", CSJReport::Loaded},
      {"OnADClicked", CSJReport::Clicked},
  }};
  static std::string CachedErrorPrefix(const ADManagerCore& self) {
    return self.ObjectName() + "[HasCachedAll] error: ";
  }

  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;
  void ADClose() override;

  std::string ADUINT;

 protected:
  std::string& placement() override { return ADUINT; }
};

// Raises load success and has no reward step, unlike the new interstitial below. Its show report
// carries an empty text while its completion report carries a word.
class CSJInterstitialADMgr final : public CSJFamily<CSJInterstitialADMgr> {
 public:
  static constexpr const char* kClassName = "CSJInterstitialADMgr";
  static constexpr const char* kObjectName = "CSJInterstitialADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::CSJInterstitial;
  static constexpr EADStyle kStyle = EADStyle::Interstitial;
  static constexpr const char* kAppName = "Harrowfell";
  static constexpr const char* kReadyMethod = "hasInteractionFinished";
  static constexpr const char* kShowMessage = "";
  static constexpr const char* kCompleteMessage = "ADVideoComplete";
  static constexpr bool kRequestsReward = false;
  static constexpr bool kLoadFailPassesText = false;
  static constexpr bool kAlwaysLogsLoadFail = false;
  static constexpr bool kRaisesLoadOk = true;
  static constexpr std::array<std::pair<std::string_view, CSJReport>, 6> kCallbacks{{
      {"TTInterADVideoShow", CSJReport::Shown},
      {"OnADClose", CSJReport::Closed},
      {"TTInterADVideoComplete", CSJReport::Completed},
      {"TTInterADLoadFail", CSJReport::LoadFailed},
      {"OnADLoadOk", CSJReport::Loaded},
      {"TTInterADVideoClicked", CSJReport::Clicked},
  }};
  static std::string CachedErrorPrefix(const ADManagerCore&) {
    return "[CSJ Interaction HasCachedAll] error: ";
  }

  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;

  std::string ADUINT;

 protected:
  std::string& placement() override { return ADUINT; }
};

// Shares the Interstitial style with the manager above, so only SDKType tells the two apart. Its
// flags match the full-screen manager's: reward step at close, and no load-success report.
class CSJNewInterstitialADMgr final : public CSJFamily<CSJNewInterstitialADMgr> {
 public:
  static constexpr const char* kClassName = "CSJNewInterstitialADMgr";
  static constexpr const char* kObjectName = "CSJNewInterstitialADMgr";
  static constexpr EADSDKType kSDKType = EADSDKType::CSJNewInterstitial;
  static constexpr EADStyle kStyle = EADStyle::Interstitial;
  static constexpr const char* kAppName = "Harrowfell";
  static constexpr const char* kReadyMethod = "hasNewInteractionCachedFinished";
  static constexpr const char* kShowMessage = "ADVIDEO_SHOW";
  static constexpr const char* kCompleteMessage = "ADVideoComplete";
  static constexpr bool kRequestsReward = true;
  static constexpr bool kLoadFailPassesText = false;
  static constexpr bool kAlwaysLogsLoadFail = false;
  static constexpr bool kRaisesLoadOk = false;
  static constexpr std::array<std::pair<std::string_view, CSJReport>, 7> kCallbacks{{
      {"TTNewInterADVideoShow", CSJReport::Shown},
      {"TTNewInterADVideoClose", CSJReport::Closed},
      {"TTNewInterADVideoComplete", CSJReport::Completed},
      {"TTNewInterADVideoSkip", CSJReport::Skipped},
      {"TTNewInterADLoadFail", CSJReport::LoadFailed},
      {"TTNewInterADLoadOk", CSJReport::Loaded},
      {"TTNewInterADVideoClicked", CSJReport::Clicked},
  }};
  static std::string CachedErrorPrefix(const ADManagerCore&) {
    return "[CSJ NewInteraction HasCachedAll] error: ";
  }

  void ADLoad(const std::string& userId, bool useCount) override;
  bool ADShow() override;

  std::string ADUINTFULL;

 protected:
  std::string& placement() override { return ADUINTFULL; }
};
