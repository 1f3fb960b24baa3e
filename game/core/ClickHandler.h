#pragma once

// The handlers of the HUD's buttons and of the two overlay toggles of the edit modes.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Toggle;
}
class TavernController;

class ClickHandler : public engine::Component {
 public:
  TavernController* tavernController = nullptr;
  engine::Handle<engine::Toggle> lightSwitch;
  engine::Handle<engine::Toggle> heatingSwitch;

  // Both toggles from the settings, without their change events.
  void Init();
  void OnEditModeLightSwitch();
  void OnEditModeHeatingSwitch();
  void OnSettingsButtonClick();
  void OnNewDayButtonClick();
  void OnSkipThiefButtonClick();

  // The toggles' change events, bound for as long as the handler lives.
  std::vector<engine::Subscription> bindings;

 protected:
  void OnDestroy() override { bindings.clear(); }
};
