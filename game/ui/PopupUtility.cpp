#include "game/ui/PopupUtility.h"

#include "game/ui/LocalizationModel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/SmallPopups.h"

void PopupUtility::OpenMessagePopup(const std::string& title, const std::string& message,
                                    bool shouldOpenInstantly) {
  auto open = [title, message] {
    PopupOpener* opener = PopupOpener::I;
    if (!opener) return;
    if (auto* popup = dynamic_cast<MessagePopup*>(opener->OpenPopup(PopupTemplates::MessagePopup()))) {
      popup->Setup(title, message);
    }
  };
  if (shouldOpenInstantly) {
    open();
  } else if (PopupOpener::I) {
    PopupOpener::I->SchedulePopupOpen(open);
  }
}

void PopupUtility::OpenNotEnoughMoneyPopup() {
  OpenMessagePopup(LocalizationModel::GetText("messagePopup_notEnoughTitle"),
                   LocalizationModel::GetText("messagePopup_notEnoughMoney"), true);
}

// The settings and load screens open through their own files (game/core).
