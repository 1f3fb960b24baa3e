#pragma once

// One reward asked for by a rewarded video: the sound form of the reward buttons. Ask() subscribes
// to the hub's completion event and asks AdMgrHelper::ShowReward(0) for a video; the grant runs once,
// when a rewarded video of the network that the request asked completes after a show was started
// for it. Asking again while pending asks the network again (a video may be ready now) without
// adding a second grant; Cancel (a No, a closed dialog) drops the request; a newer request anywhere
// replaces an older pending one, since one video plays at a time. Completions of interstitials,
// banners, native ads and other networks, and a second completion report, grant nothing.

#include <functional>

#include "engine/core/Event.h"
#include "game/publisher/ADTypes.h"

class RewardRequest {
 public:
  RewardRequest() = default;
  ~RewardRequest();
  RewardRequest(const RewardRequest&) = delete;
  RewardRequest& operator=(const RewardRequest&) = delete;

  // True when a video started showing; false when none could (nothing ready: the network was asked
  // to load one, and the request stays pending for the next Ask). Without an ad hub nothing happens.
  bool Ask(std::function<void()> grant);
  void Cancel();

  bool pending() const { return static_cast<bool>(grant_); }
  // A video has started showing for this request.
  bool shown() const { return shown_; }
  // The manager code whose completion answers the request; None while not pending.
  EADSDKType expected() const { return expected_; }

 private:
  void OnComplete(EADSDKType type);

  std::function<void()> grant_;
  EADSDKType expected_ = EADSDKType::None;
  bool shown_ = false;
  engine::Subscription subscription_;
  static inline RewardRequest* current_ = nullptr;
};
