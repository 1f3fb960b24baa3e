#pragma once

#include <string>

#include "game/core/TavernData.h"

class TavernController;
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

  // The staff screens (defined with them, in game/staff).
  static void OpenStaffPopup(TavernController* tavernController);
  static void OpenStaffInfoPopup(const StaffInfo& staffInfo);
  static void OpenHirePopup(StaffType staffType, TavernController* tavernController);
  // The hire screen of the publisher's rewarded candidate.
  static void OpenHirePopups(StaffType staffType, TavernController* tavernController);
  static void OpenMusiciansPopup(TavernController* tavernController, int podiumId);
};
