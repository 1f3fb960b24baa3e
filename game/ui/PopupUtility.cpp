#include "game/ui/PopupUtility.h"

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string_view>
#include <thread>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "game/core/AllSavableModels.h"
#include "game/ui/LocalizationModel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SummaryPopup.h"

extern char** environ;

namespace {

// A screen whose template is not registered yet opens nothing and says so.
bool TemplateReady(const engine::Prefab& prefab) {
  if (prefab.build) return true;
  engine::Log::Warning("PopupUtility: no template for " + prefab.name + " yet");
  return false;
}

Popup* OpenAtOnce(const engine::Prefab& prefab) {
  PopupOpener* opener = PopupOpener::I;
  if (!opener || !TemplateReady(prefab)) return nullptr;
  return opener->OpenPopup(prefab);
}

// At once, or through the when-free scheduler.
void OpenWhenAsked(bool shouldOpenInstantly, std::function<void()> open) {
  if (shouldOpenInstantly) {
    open();
  } else if (PopupOpener* opener = PopupOpener::I) {
    opener->SchedulePopupOpen(std::move(open));
  }
}

void OpenLink(std::string_view link) {
  if (!link.starts_with("https://")) {
    engine::Log::Warning("PopupUtility: only https links are opened");
    return;
  }
  std::string url(link);
  char opener[] = "xdg-open";
  char* argv[] = {opener, url.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    engine::Log::Warning("PopupUtility: no browser could be started");
    return;
  }
  // Reaped aside, so the opener leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace

void PopupUtility::OpenMessagePopup(const std::string& title, const std::string& message,
                                    bool shouldOpenInstantly) {
  OpenWhenAsked(shouldOpenInstantly, [title, message] {
    if (auto* popup = dynamic_cast<MessagePopup*>(OpenAtOnce(PopupTemplates::MessagePopup()))) {
      popup->Setup(title, message);
    }
  });
}

void PopupUtility::OpenNotEnoughMoneyPopup() {
  OpenMessagePopup(LocalizationModel::GetText("messagePopup_notEnoughTitle"),
                   LocalizationModel::GetText("messagePopup_notEnoughMoney"), true);
}

void PopupUtility::OpenSummaryPopup(std::vector<DayFinancialData> dataList, int tabToOpen, int customerId,
                                    bool shouldOpenInstantly) {
  OpenWhenAsked(shouldOpenInstantly, [dataList = std::move(dataList), tabToOpen, customerId] {
    if (auto* popup = dynamic_cast<SummaryPopup*>(OpenAtOnce(PopupTemplates::SummaryPopup()))) {
      popup->Setup(dataList, tabToOpen, customerId);
    }
  });
}

void PopupUtility::OpenKitchenExplainPopup(bool, bool shouldOpenInstantly) {
  OpenWhenAsked(shouldOpenInstantly, [] { OpenAtOnce(PopupTemplates::KitchenExplainPopup()); });
}

void PopupUtility::OpenHotelExplainPopup(bool, bool shouldOpenInstantly) {
  OpenWhenAsked(shouldOpenInstantly, [] { OpenAtOnce(PopupTemplates::HotelExplainPopup()); });
}

void PopupUtility::OpenEventsExplainPopup(bool, bool shouldOpenInstantly) {
  OpenWhenAsked(shouldOpenInstantly, [] { OpenAtOnce(PopupTemplates::EventsExplainPopup()); });
}

Popup* PopupUtility::OpenSettingsPopup(bool) {
  return OpenAtOnce(PopupTemplates::SettingsPopup());
}

Popup* PopupUtility::OpenSaveGamePopup() {
  return OpenAtOnce(PopupTemplates::SaveGamePopup());
}

Popup* PopupUtility::OpenLoadGamePopup(TransitionController*, bool) {
  return OpenAtOnce(PopupTemplates::LoadGamePopup());
}

Popup* PopupUtility::OpenPauseMenuPopup(TransitionController*) {
  return OpenAtOnce(PopupTemplates::PauseMenuPopup());
}

Popup* PopupUtility::OpenEnterSaveFileNamePopup(std::function<void(const std::string&)>) {
  return OpenAtOnce(PopupTemplates::EnterSaveFileNamePopup());
}

Popup* PopupUtility::OpenTavernNamePopup() {
  return OpenAtOnce(PopupTemplates::TavernNamePopup());
}

// The staff screens' openers (staff, hire, employee and band booking) are defined with the screens,
// in game/staff/StaffPopupOpeners.cpp.

Popup* PopupUtility::OpenGuardInfoPopup(TavernData::GuardInfo&) {
  return OpenAtOnce(PopupTemplates::GuardInfoPopup());
}

Popup* PopupUtility::OpenHireGuardPopup(TavernData::StaffType, TavernController*) {
  return OpenAtOnce(PopupTemplates::HireGuardPopup());
}

Popup* PopupUtility::OpenQuestsPopup(TavernController*) {
  return OpenAtOnce(PopupTemplates::QuestsPopup());
}

Popup* PopupUtility::OpenTechTreePopup() {
  using Type = AllSavableModels::TavernType;
  const Type type = AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : Type::Base;
  switch (type) {
    case Type::Base:
      return OpenAtOnce(PopupTemplates::TechTreePopup());
    case Type::Winter:
      return OpenAtOnce(PopupTemplates::TechTreePopupWinter());
    case Type::Beach:
      return OpenAtOnce(PopupTemplates::TechTreePopupBeach());
    default:
      throw std::invalid_argument("No tech tree popup for tavern type " +
                                  std::string(engine::EnumName(type)));
  }
}

Popup* PopupUtility::OpenWeeklyEventPopup() {
  return OpenAtOnce(PopupTemplates::WeeklyEventsPopup());
}

Popup* PopupUtility::OpenPickEventPopup(std::function<void(TavernData::PartyType)>) {
  return OpenAtOnce(PopupTemplates::PickEventPopup());
}

Popup* PopupUtility::OpenAdventuresPopup(AdventurerSpawner*) {
  return OpenAtOnce(PopupTemplates::AdventuresPopup());
}

Popup* PopupUtility::OpenAdventureStartPopup(const AdventureData&, std::function<void(bool)>) {
  return OpenAtOnce(PopupTemplates::AdventureStartPopup());
}

Popup* PopupUtility::OpenRoomInfoPopup(const RoomData&) {
  return OpenAtOnce(PopupTemplates::RoomInfoPopup());
}

Popup* PopupUtility::OpenDrinkPricePopup() {
  return OpenAtOnce(PopupTemplates::DrinkPricePopup());
}

Popup* PopupUtility::OpenDrinkRefillPopup(DrinksModel::DrinkInfo&, DrinksModel::BarInfo&) {
  return OpenAtOnce(PopupTemplates::DrinkRefillPopup());
}

Popup* PopupUtility::OpenIngredientRefillPopup(FoodsModel::CrateInfo&) {
  return OpenAtOnce(PopupTemplates::RefillIngredientsPopup());
}

Popup* PopupUtility::OpenKitchenMenuPopup() {
  return OpenAtOnce(PopupTemplates::KitchenMenuPopup());
}

Popup* PopupUtility::OpenGuestsPerDayInfoPopup() {
  return OpenAtOnce(PopupTemplates::GuestsPerDayInfoPopup());
}

Popup* PopupUtility::OpenAutoRefillPopup() {
  return OpenAtOnce(PopupTemplates::AutoRefillPopup());
}

Popup* PopupUtility::OpenHelpPopup() {
  return OpenAtOnce(PopupTemplates::HelpPopup());
}

void PopupUtility::OpenDiscord() {
  OpenLink(DiscordLink);
}

void PopupUtility::OpenQQ() {
  OpenLink(QQLink);
}
