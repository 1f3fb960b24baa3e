/*
 * Ties a grant callback to the completion of a rewarded video through the ad hub's OnADComplete
 * event. Ask records the grant and the expected network, subscribes, then starts the show;
 * OnComplete checks the report against that state and runs the grant. The static current_ pointer
 * is shared by all instances and marks the live request.
 */
#include "game/publisher/RewardRequest.h"

#include "engine/core/Log.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/ConfigDyncmicClient.h"

RewardRequest::~RewardRequest() {
  Cancel();
}

bool RewardRequest::Ask(std::function<void()> grant) {
  ADMgr* hub = ADMgr::Instance();
  if (!hub || !grant) return false;
  const auto& order = ConfigDyncmicClient::ins().OrderADReward;
  const EADSDKType expected =
      order.empty() ? EADSDKType::None : AdMgrHelper::RewardTypeOfNetwork(order.front());
  if (expected == EADSDKType::None || !ConfigDyncmicClient::ins().EnableADReward) {
    Cancel();
    return false;
  }
  if (current_ && current_ != this) current_->Cancel();
  current_ = this;
  grant_ = std::move(grant);
  // A video already shown still counts when the same network is asked again; a change of network
  // clears it.
  if (expected != expected_) shown_ = false;
  expected_ = expected;
  if (!subscription_.active()) {
    subscription_ =
        hub->OnADComplete.Subscribe([this](EADSDKType type, const std::string&) { OnComplete(type); });
  }
  const bool started = AdMgrHelper::ShowReward(0);
  if (started) shown_ = true;
  return started;
}

void RewardRequest::Cancel() {
  subscription_.Reset();
  grant_ = nullptr;
  expected_ = EADSDKType::None;
  shown_ = false;
  if (current_ == this) current_ = nullptr;
}

void RewardRequest::OnComplete(EADSDKType type) {
  if (!grant_ || !shown_ || type != expected_) {
    engine::Log::Debug("Reward request: a completion of " + EADSDKTypeName(type) + " does not answer it");
    return;
  }
  // The grant is moved out because Cancel clears grant_, and it runs last so that a new Ask made
  // inside it is not cancelled here.
  std::function<void()> grant = std::move(grant_);
  Cancel();
  grant();
}
