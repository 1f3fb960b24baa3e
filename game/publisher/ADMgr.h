#pragma once

// The ad hub: the registry of the ad-network managers that the remote configuration set up, keyed by
// their code; their creation from the configuration text once per run; loads, readiness queries and
// shows by code or by format; and the seven ad events through which every manager reports what its
// network did. Game screens never talk to a manager for rewards: they go through RewardRequest (or
// subscribe to OnADComplete) and AdMgrHelper::ShowReward.
//
// One hub object is meant to live for the whole run (CreateHubObject); the registry, the flag and
// the id counter are static and outlive hub objects in any case.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/publisher/ADTypes.h"
#include "game/publisher/IADManager.h"
#include "game/publisher/SingletonComponent.h"

struct ADManagerClass;

// A registry entry. An entry whose manager is gone counts as no entry.
struct ADMgrInfo {
  engine::Handle<engine::Component> owner;
  IADManager* _adMgr = nullptr;
  IADManager* manager() const { return owner ? _adMgr : nullptr; }
};

class ADMgr : public SingletonComponent<ADMgr> {
 public:
  using AdEvent = engine::Event<EADSDKType, const std::string&>;

  ADMgr();

  // A persistent object "ADMgr" carrying the hub and the event listener; the first call of a run
  // makes it, later calls return the hub that exists.
  static ADMgr& CreateHubObject(engine::Runtime& runtime);

  AdEvent OnADLoadOk;
  AdEvent OnADLoadFail;  // only managers with m_WhenLoadFailIsReload report it
  AdEvent OnADShow;
  AdEvent OnADClose;
  AdEvent OnADComplete;  // the ad was watched to its end: the reward signal
  AdEvent OnADClicked;
  AdEvent OnADSkiped;

  void TriggerADLoadOk(EADSDKType type, std::string_view msg) { OnADLoadOk.Invoke(type, std::string(msg)); }
  void TriggerADLoadFail(EADSDKType type, std::string_view msg) {
    OnADLoadFail.Invoke(type, std::string(msg));
  }
  void TriggerADShow(EADSDKType type, std::string_view msg) { OnADShow.Invoke(type, std::string(msg)); }
  void TriggerADClose(EADSDKType type, std::string_view msg) { OnADClose.Invoke(type, std::string(msg)); }
  void TriggerADComplete(EADSDKType type, std::string_view msg) {
    OnADComplete.Invoke(type, std::string(msg));
  }
  void TriggerADClicked(EADSDKType type, std::string_view msg) { OnADClicked.Invoke(type, std::string(msg)); }
  void TriggerADSkiped(EADSDKType type, std::string_view msg) { OnADSkiped.Invoke(type, std::string(msg)); }

  // The user id of the hub's own load requests.
  static std::string DEFAULT_USER();

  // Configuration. InitSDK applies a configuration document once per run.
  void InitSDK(const std::string& jsonConfig);
  // InitSDK on the hub when there is one; otherwise the next hub that starts applies the text.
  static void InitSDKWhenHubExists(const std::string& jsonConfig);
  // Creates, configures, initialises and registers one manager per member of the document named
  // after a manager class, in document order. A bad entry is skipped with one log line and the rest
  // are still read; names that are neither manager classes nor configuration fields are listed in one
  // log line. False for an empty text or a text that is not a JSON object.
  bool InitSDKByJsonConfig(const std::string& jsonConfig);
  // A new scene object named after the class, with a new manager of that class; none (and the object
  // destroyed) when the manager cannot be added.
  IADManager* CreateADMgrGameobjectByType(const ADManagerClass& managerClass);
  // The single instance of the class fixed for the code (made when missing), initialised and
  // registered under sdkType; other codes log "other ad sdk".
  void InitSDKByType(std::int32_t sdkType);
  // Appends the comma-separated codes to mAllADType; false for an empty text.
  bool ParseConfig(const std::string& config);
  static bool IsConfigAD();

  // Loads, readiness and shows. A code without a registered manager does nothing and answers false.
  void LoadAD(std::int32_t sdkType, const std::string& userId, bool useCount);
  // With a generated user id ("2" first); the counter moves only for a registered code.
  void LoadAD(std::int32_t sdkType);
  void ADLoad(std::int32_t sdkType);
  void LoadADMultiply();
  void LoadADBySDKType(std::int32_t adType);
  void LoadADAutoAll();
  bool HasCahced(std::int32_t sdkType, EADStyle style);
  bool HasCachedByType(std::int32_t sdkType) { return HasCahced(sdkType, EADStyle::None); }
  bool HasCached(std::int32_t adStyle);
  bool HasCachedByStyle(EADStyle style);
  const ADMgrInfo* TryGetOneAD(std::int32_t sdkType, EADStyle style);
  EADStyle GetADStyle(std::int32_t sdkType);
  bool ShowADByADType(std::int32_t sdkType);
  void ADShowBase(EADStyle style);
  void ADForceClose(std::int32_t sdkType);

  // The codes registered through this hub, in order; a code twice when two classes report it.
  std::vector<std::int32_t> mAllADType;

  static inline std::map<std::int32_t, ADMgrInfo> mAdMgrDic;
  static inline bool mHasInitSDK = false;
  static inline std::int64_t id_gen = 1;

 protected:
  void Awake() override;
  void Start() override;

 private:
  IADManager* Registered(std::int32_t sdkType) const;
  // One pass of ADShowBase; true when an ad was shown.
  bool ShowPass(EADStyle style);
  static void ResetStatics();
  static inline std::string pendingConfig_;

  engine::Subscription reloadAfterComplete_;
  engine::Subscription reloadAfterFail_;
};
