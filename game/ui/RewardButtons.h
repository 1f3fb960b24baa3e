#pragma once

// The buttons that trade a rewarded video for coins or speed. AddMoney and AddSpped ask first in the
// watch-a-video dialog (1000 coins; the fast speed of 20 for the rest of the day); AddMoneyOther, the
// button beside the not-enough-money message, asks for the video at once. Each owns its request, so a
// completion that arrives after the tavern scene is gone grants nothing. They show only where an ad
// network is bound: without one no video can ever come.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/ui/IHudScene.h"

namespace engine {
class Button;
class Object;
}  // namespace engine
class RewardRequest;

class RewardButton : public engine::Component {
 public:
  RewardButton();
  ~RewardButton() override;
  engine::Handle<engine::Button> btn;

  RewardRequest& request() { return *request_; }

 protected:
  void Start() override;
  virtual void OnClick() = 0;

 private:
  std::unique_ptr<RewardRequest> request_;
  engine::Subscription click_;
};

class AddMoney : public RewardButton {
 public:
  // The video's reward: 1000 coins, and the not-enough-money message on top closes.
  static void Instance_OnADComplete2();

 protected:
  void OnClick() override;
};

class AddSpped : public RewardButton {
 public:
  // The video's reward: the fast speed of 20 until another speed is chosen or the day ends.
  static void Instance_OnADComplete3();

 protected:
  void OnClick() override;
};

class AddMoneyOther : public RewardButton {
 public:
  // 1000 coins; the button hides, and the not-enough-money message the player was reading closes.
  static void Instance_OnADComplete2();

 protected:
  void OnClick() override;
};

// Marks the HUD's unlock buttons; the first live one is the instance, a later copy stays unregistered.
class AddHire : public engine::Component {
 public:
  static inline engine::Handle<AddHire> instance;

 protected:
  void Awake() override {
    if (!instance) instance = engine::Handle<AddHire>(this);
  }
};

// Shows the objects it holds exactly while an ad network is bound.
class AdNetworkOnly : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Object>> objects;

 protected:
  void LateUpdate() override;
};

// The HUD's reward buttons (coins and speed by the dialog, the three staff unlocks) on its left edge,
// and the coin button beside the not-enough-money message on a canvas of its own above the popups.
void BuildRewardButtons(engine::Object& hudRoot, HudSceneRef tavern);
