#pragma once

#include <functional>
#include <string>

#include "game/characters/DrinksModel.h"
#include "game/characters/FoodsModel.h"

class TransitionController;

// Opens the popups by kind through the scene's PopupOpener, from their templates, and sets them up.
// Openers with shouldOpenInstantly false wait for the when-free scheduler. Nothing happens when the
// scene has no opener.
class PopupUtility {
 public:
  PopupUtility() = delete;

  static void OpenMessagePopup(const std::string& title, const std::string& message,
                               bool shouldOpenInstantly);
  static void OpenNotEnoughMoneyPopup();
  static void OpenSettingsPopup(bool isMainMenu);
  static void OpenLoadGamePopup(TransitionController* transitionController, bool isMainMenu);

  // The screens of the save files, settings, pause menu and tavern name (game/core).
  static void OpenSaveGamePopup();
  static void OpenPauseMenuPopup(TransitionController* transitionController);
  static void OpenEnterSaveFileNamePopup(std::function<void(const std::string&)> onConfirm);
  static void OpenTavernNamePopup();
  // The community links, in the system browser.
  static void OpenDiscord();
  static void OpenQQ();

  // The bar and kitchen screens (game/characters).
  static void OpenDrinkPricePopup();
  static void OpenDrinkRefillPopup(const DrinksModel::DrinkInfo& drinkInfo, const DrinksModel::BarInfo& barInfo);
  static void OpenIngredientRefillPopup(const FoodsModel::CrateInfo& crateInfo);
  static void OpenKitchenMenuPopup();
  static void OpenKitchenExplainPopup(bool isUnlocked, bool shouldOpenInstantly);
};
