/*
 * Fills the message and confirmation popups and answers their input. A confirmation stores its
 * callbacks in Setup, then runs the chosen one from a button or the keyboard before it closes.
 */
#include "game/ui/SmallPopups.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"

void MessagePopup::Setup(const std::string& title, const std::string& message) {
  if (auto* label = titleLabel.get()) label->set_text(title);
  if (auto* label = messageLabel.get()) label->set_text(message);
}

void AreYouSurePopup::Setup(const std::string& message, std::function<void()> onYes,
                            std::function<void()> onNo) {
  onYesCallback = std::move(onYes);
  onNoCallback = std::move(onNo);
  if (auto* label = messageLabel.get()) label->set_text(message);
}

// The callback runs before Close, so the popup is still open while it works. A missing callback
// just closes the popup.
void AreYouSurePopup::OnConfirmClick(bool isYes) {
  // Once closing, neither the buttons nor the keys answer again.
  if (isClosing) return;
  if (isYes) {
    if (onYesCallback) onYesCallback();
  } else if (onNoCallback) {
    onNoCallback();
  }
  SoundManager::PlayButtonClick();
  Close();
}

void AreYouSurePopup::Update() {
  if (isClosing) return;
  const engine::Input& input = runtime().input();
  if (input.GetKeyDown(engine::KeyCode::Return) || input.GetKeyDown(engine::KeyCode::KeypadEnter)) {
    // Same order as a click on yes, but without the click sound.
    if (onYesCallback) onYesCallback();
    Close();
  }
}

// The flags are isUnlocked false and shouldOpenInstantly true, so the explanation doesn't wait for
// the scheduler.
void HelpPopup::OnKitchenClick() {
  PopupUtility::OpenKitchenExplainPopup(false, true);
}

void HelpPopup::OnEventsClick() {
  PopupUtility::OpenEventsExplainPopup(false, true);
}

void HelpPopup::OnHotelClick() {
  PopupUtility::OpenHotelExplainPopup(false, true);
}
