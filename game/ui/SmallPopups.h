#pragma once

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "game/ui/Popup.h"

namespace engine {
class Text;
}

// A title and a message.
class MessagePopup : public Popup {
 public:
  engine::Handle<engine::Text> titleLabel;
  engine::Handle<engine::Text> messageLabel;

  void Setup(const std::string& title, const std::string& message);
};

// The shared yes/no confirmation. Return or keypad Enter answer yes.
class AreYouSurePopup : public Popup {
 public:
  engine::Handle<engine::Text> messageLabel;
  std::function<void()> onYesCallback;
  std::function<void()> onNoCallback;

  // onNo may be none.
  void Setup(const std::string& message, std::function<void()> onYes, std::function<void()> onNo = {});
  // Bound to the yes and no buttons.
  void OnConfirmClick(bool isYes);

 protected:
  void Update() override;
};

// The help popup: its three buttons explain the kitchen, the parties and the hotel as they work once
// unlocked, whether or not they are.
class HelpPopup : public Popup {
 public:
  void OnKitchenClick();
  void OnEventsClick();
  void OnHotelClick();
};
