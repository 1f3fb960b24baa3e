/*
 * Implements what the ad managers share: counting reloads, reaching the platform and the hub, and
 * passing on a finished ad's reward. The Raise methods forward a message to the hub under the
 * manager's own SDKType, and drop it when no hub exists. m_IsCompleted links showing to rewarding:
 * ADShow clears it, and HandOnReward acts only while it is set.
 */
#include "game/publisher/CADManager.h"

#include "engine/core/Log.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/ADMgrListener.h"
#include "game/publisher/PublisherPlatform.h"

ADManagerCore::ADManagerCore() {
  m_WhenLoadFailCount = 5;
  m_WhenLoadFailTimes = 5;
}

void ADManagerCore::ADLoad(const std::string&, bool useCount) {
  if (useCount) {
    engine::Log::Info("ADLoad Times:" + std::to_string(m_WhenLoadFailTimes) + " Name:" + ObjectName());
    // Logged before it is lowered: a full budget of 5 logs 5 and leaves 4. Nothing here stops at
    // zero, so the limit is for callers to check.
    --m_WhenLoadFailTimes;
  } else {
    m_WhenLoadFailTimes = m_WhenLoadFailCount;
  }
}

bool ADManagerCore::ADShow() {
  m_IsCompleted = false;
  return false;
}

engine::BridgeHost& ADManagerCore::Host() {
  return PublisherPlatform::Current().bridge();
}

bool ADManagerCore::DebugBuild() {
  return PublisherPlatform::Current().debugBuild;
}

ADMgr* ADManagerCore::Hub() {
  return ADMgr::Instance();
}

void ADManagerCore::RaiseShow(std::string_view msg) {
  if (ADMgr* hub = Hub()) hub->TriggerADShow(SDKType(), msg);
}

void ADManagerCore::RaiseClose(std::string_view msg) {
  if (ADMgr* hub = Hub()) hub->TriggerADClose(SDKType(), msg);
}

void ADManagerCore::RaiseComplete(std::string_view msg) {
  if (ADMgr* hub = Hub()) hub->TriggerADComplete(SDKType(), msg);
}

void ADManagerCore::RaiseLoadOk(std::string_view msg) {
  if (ADMgr* hub = Hub()) hub->TriggerADLoadOk(SDKType(), msg);
}

void ADManagerCore::RaiseSkiped(std::string_view msg) {
  if (ADMgr* hub = Hub()) hub->TriggerADSkiped(SDKType(), msg);
}

void ADManagerCore::RaiseLoadFail(std::string_view msg) {
  if (!m_WhenLoadFailIsReload) return;
  if (ADMgr* hub = Hub()) hub->TriggerADLoadFail(SDKType(), msg);
}

void ADManagerCore::HandOnReward() {
  if (!m_IsCompleted) return;
  if (ADMgrListener* listener = ADMgrListener::Instance()) listener->RequestReward(SDKType());
  // Cleared after the request, so a second close of the same ad asks for no further reward.
  m_IsCompleted = false;
}

void ADManagerCore::LogCallback(std::string_view callback) const {
  if (m_IsDebug) engine::Log::Debug("from android/ios, " + std::string(callback));
}
