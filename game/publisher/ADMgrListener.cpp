/*
 * Turns hub events into log lines and runs two independent timers from Update. Start binds the
 * seven handlers to the hub, while the retry and the reward queue are fed through Register and
 * RequestReward and run even when no hub was found. Both timers use unscaled time, so a paused or
 * slowed game clock does not stretch them.
 */
#include "game/publisher/ADMgrListener.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/SingleInstances.h"
#include "game/publisher/ADMgr.h"

namespace {

void Note(const char* handler, EADSDKType type, const std::string& msg) {
  engine::Log::Info(std::string(handler) + EADSDKTypeName(type) + " Msg:" + msg);
}

}  // namespace

float ADMgrListener::Now() const {
  return runtime().time().unscaledTime();
}

void ADMgrListener::Register(std::function<void(bool)> callback) {
  // The slot is static and outlives this component, so a reset is registered for it. A second
  // Register replaces the waiting callback and restarts its second.
  SingleInstances::Register(&m_ShowADCallback, [] { m_ShowADCallback = nullptr; });
  m_ShowADTime = Now();
  m_ShowADCallback = std::move(callback);
}

void ADMgrListener::Clear() {
  m_ShowADCallback = nullptr;
}

void ADMgrListener::RequestReward(EADSDKType adSdkType) {
  _requestQueue.push_back(adSdkType);
  // Only a request that enters an empty queue starts the clock. Three requests at 10.0 leave on
  // the first frames after about 10.7, 11.4 and 12.1, a little later each time because every wait
  // starts at the previous removal.
  if (_requestQueue.size() == 1) m_RewardTime = Now();
}

void ADMgrListener::OnADShow(EADSDKType type, const std::string& msg) {
  Note("OnADShow:", type, msg);
}
void ADMgrListener::OnADClose(EADSDKType type, const std::string& msg) {
  Note("OnADClose:", type, msg);
}
void ADMgrListener::OnADComplete(EADSDKType type, const std::string& msg) {
  Note("OnADComplete:", type, msg);
}
void ADMgrListener::OnADLoadFail(EADSDKType type, const std::string& msg) {
  Note("OnADLoadFail:", type, msg);
}
void ADMgrListener::OnADLoadOk(EADSDKType type, const std::string& msg) {
  Note("OnADLoadOk:", type, msg);
}
void ADMgrListener::OnADClicked(EADSDKType type, const std::string& msg) {
  Note("OnADClicked:", type, msg);
}
void ADMgrListener::OnADSkiped(EADSDKType type, const std::string& msg) {
  Note("OnADSkiped:", type, msg);
}

void ADMgrListener::Start() {
  ADMgr* hub = ADMgr::Instance();
  if (!hub) return;
  using Handler = void (ADMgrListener::*)(EADSDKType, const std::string&);
  auto bind = [this](ADMgr::AdEvent& event, Handler handler) {
    subscriptions_.push_back(event.Subscribe(
        [this, handler](EADSDKType type, const std::string& msg) { (this->*handler)(type, msg); }));
  };
  bind(hub->OnADClicked, &ADMgrListener::OnADClicked);
  bind(hub->OnADClose, &ADMgrListener::OnADClose);
  bind(hub->OnADComplete, &ADMgrListener::OnADComplete);
  bind(hub->OnADLoadFail, &ADMgrListener::OnADLoadFail);
  bind(hub->OnADLoadOk, &ADMgrListener::OnADLoadOk);
  bind(hub->OnADShow, &ADMgrListener::OnADShow);
  bind(hub->OnADSkiped, &ADMgrListener::OnADSkiped);
}

void ADMgrListener::Update() {
  const float now = Now();
  if (m_ShowADCallback && now - m_ShowADTime > 1.0f) {
    // The copy keeps the function alive even if it calls Clear or Register itself. The slot is
    // emptied after the call, so a callback registered from inside is dropped and one retry cannot
    // chain into another.
    auto callback = m_ShowADCallback;
    callback(false);
    m_ShowADCallback = nullptr;
  }
  if (!_requestQueue.empty() && now - m_RewardTime > 0.7f) {
    _requestQueue.pop_front();
    m_RewardTime = now;
  }
}

void ADMgrListener::OnDestroy() {
  SingletonComponent<ADMgrListener>::OnDestroy();
  subscriptions_.clear();
}
