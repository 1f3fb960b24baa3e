#include "game/ui/PopupUtility.h"

#include "engine/core/Log.h"
#include "game/ui/LocalizationModel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/SmallPopups.h"

namespace {

// A screen whose template is not built yet opens nothing and says so.
bool TemplateReady(const engine::Prefab& prefab) {
  if (prefab.build) return true;
  engine::Log::Warning("PopupUtility: no template for " + prefab.name + " yet");
  return false;
}

}  // namespace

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

void PopupUtility::OpenSettingsPopup(bool) {
  const engine::Prefab& prefab = PopupTemplates::SettingsPopup();
  if (PopupOpener::I && TemplateReady(prefab)) PopupOpener::I->OpenPopup(prefab);
}

void PopupUtility::OpenLoadGamePopup(TransitionController*, bool) {
  const engine::Prefab& prefab = PopupTemplates::LoadGamePopup();
  if (PopupOpener::I && TemplateReady(prefab)) PopupOpener::I->OpenPopup(prefab);
}
