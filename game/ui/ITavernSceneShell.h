#pragma once

// What the tavern scene's hub asks of the popup layer, the sounds and the publisher, which the HUD
// hands it (TavernSceneShell). Without one, no popup is ever open and those calls do nothing.

#include "game/core/TechTreeModel.h"

class ITavernSceneShell {
 public:
  enum class PopupKind { None, Settings, PauseMenu, Other };

  virtual int NumberOfPopups() const = 0;
  virtual PopupKind PopupOnTop() const = 0;
  virtual void ClosePopupOnTop() = 0;
  virtual void OpenPauseMenuPopup() = 0;
  virtual bool IsPointerOverUIObject() const = 0;
  virtual void ShowADS(int point) = 0;
  virtual void PlayButtonClick() = 0;
  virtual void InitSounds() = 0;
  virtual void PlayThiefMusic() = 0;
  // The hotel, events or kitchen explanation, unlocked, not at once.
  virtual void OpenExplainPopup(TechTreeModel::TechTreeResearchType research) = 0;

 protected:
  ~ITavernSceneShell() = default;
};
