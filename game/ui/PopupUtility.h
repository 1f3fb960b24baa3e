#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernData.h"

namespace engine {
class Component;
}  // namespace engine
class AdventurerSpawner;
class AreYouSurePopup;
class IQuestsScene;
class IStaffScene;
class Popup;
class TavernController;
class TransitionController;
struct AdventureData;
struct RoomData;

// Opens the popups by kind through the scene's PopupOpener, from their templates, and sets them up.
// Openers with shouldOpenInstantly false wait for the when-free scheduler. Nothing happens when the
// scene has no opener. The openers that open at once return the popup (nullptr when nothing opened)
// so that a screen's own code can reach it; a screen whose template is not registered opens nothing.
class PopupUtility {
 public:
  PopupUtility() = delete;

  static void OpenMessagePopup(const std::string& title, const std::string& message,
                               bool shouldOpenInstantly);
  static void OpenNotEnoughMoneyPopup();
  static void OpenSummaryPopup(std::vector<DayFinancialData> dataList, int tabToOpen, int customerId,
                               bool shouldOpenInstantly);
  static void OpenKitchenExplainPopup(bool isUnlocked, bool shouldOpenInstantly);
  static void OpenHotelExplainPopup(bool isUnlocked, bool shouldOpenInstantly);
  static void OpenEventsExplainPopup(bool isUnlocked, bool shouldOpenInstantly);
  static Popup* OpenSettingsPopup(bool isMainMenu);
  static Popup* OpenSaveGamePopup();
  static Popup* OpenLoadGamePopup(TransitionController* transitionController, bool isMainMenu);
  static Popup* OpenPauseMenuPopup(TransitionController* transitionController);
  static Popup* OpenEnterSaveFileNamePopup(std::function<void(const std::string&)> onConfirm);
  static Popup* OpenTavernNamePopup();
  static Popup* OpenStaffPopup(IStaffScene* staffScene);
  static Popup* OpenStaffInfoPopup(TavernData::StaffInfo& staffInfo);
  static Popup* OpenHirePopup(TavernData::StaffType staffType, IStaffScene* staffScene);
  static Popup* OpenHirePopups(TavernData::StaffType staffType, IStaffScene* staffScene);
  static Popup* OpenGuardInfoPopup(TavernData::GuardInfo& guardInfo);
  // tavernController: the component of the scene hub the staff screens were opened with.
  static Popup* OpenHireGuardPopup(TavernData::StaffType staffType, engine::Component* tavernController);
  static Popup* OpenMusiciansPopup(IStaffScene* staffScene, int podiumId);
  static Popup* OpenQuestsPopup(IQuestsScene* tavernController);
  // Throws std::invalid_argument "No tech tree popup for tavern type {0}" for a type without a tree.
  static Popup* OpenTechTreePopup();
  static Popup* OpenWeeklyEventPopup();
  static Popup* OpenPickEventPopup(std::function<void(TavernData::PartyType)> onPartyChosen);
  static Popup* OpenAdventuresPopup(AdventurerSpawner* adventurerSpawner);
  static Popup* OpenAdventureStartPopup(const AdventureData& adventureData,
                                        std::function<void(bool)> onAdventureStarted);
  static Popup* OpenRoomInfoPopup(const RoomData& roomData);
  static Popup* OpenDrinkPricePopup();
  static Popup* OpenDrinkRefillPopup(DrinksModel::DrinkInfo& drinkInfo, DrinksModel::BarInfo& barInfo);
  static Popup* OpenIngredientRefillPopup(FoodsModel::CrateInfo& crateInfo);
  static Popup* OpenKitchenMenuPopup();
  static Popup* OpenGuestsPerDayInfoPopup();
  static Popup* OpenAutoRefillPopup();
  static Popup* OpenHelpPopup();
  // The watch-a-video dialog of a reward: the question of `questionKey`, Yes and No. Where no ad
  // network is bound no video can ever come: the player is told so instead, nothing runs, and the
  // answer is nullptr.
  static AreYouSurePopup* OpenWatchVideoPopup(std::string_view questionKey, std::function<void()> onYes,
                                              std::function<void()> onNo = {});
  // The message that no video can be shown.
  static void OpenNoVideoPopup();
  // The community links, opened in the system browser (https links only). When no browser starts, a
  // message tells the player and names the address.
  static void OpenDiscord();
  static void OpenQQ();
  // Any https page, the same way.
  static void OpenPage(std::string_view link);

  static constexpr const char* DiscordLink = "https://discord.gg/brimwold";
  static constexpr const char* QQLink = "https://qm.qq.com/brimwold";
};
