#pragma once

// Sits beside the hub: logs every ad event, keeps the one pending retry of ADMgr::ADShowBase and runs
// it once after a second of real time, and paces out the reward requests that managers hand on when
// a watched ad closes, one every 0.7 seconds. It grants nothing.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/publisher/ADTypes.h"
#include "game/publisher/SingletonComponent.h"

class ADMgrListener : public SingletonComponent<ADMgrListener> {
 public:
  void Register(std::function<void(bool)> callback);
  void Clear();
  void RequestReward(EADSDKType adSdkType);

  void OnADShow(EADSDKType adSDKType, const std::string& msg);
  void OnADClose(EADSDKType adSDKType, const std::string& msg);
  void OnADComplete(EADSDKType adSDKType, const std::string& msg);
  void OnADLoadFail(EADSDKType adSDKType, const std::string& msg);
  void OnADLoadOk(EADSDKType adSDKType, const std::string& msg);
  void OnADClicked(EADSDKType adSDKType, const std::string& msg);
  void OnADSkiped(EADSDKType adSDKType, const std::string& msg);

  std::deque<EADSDKType> _requestQueue;
  float m_RewardTime = 0;
  float m_ShowADTime = 0;
  static inline std::function<void(bool)> m_ShowADCallback;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  float Now() const;
  std::vector<engine::Subscription> subscriptions_;
};
