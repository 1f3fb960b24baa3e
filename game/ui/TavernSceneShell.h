#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/ITavernSceneShell.h"

class TransitionController;

// What the tavern hub asks of the popup layer, the sounds and the publisher.
class TavernSceneShell : public engine::Component, public ITavernSceneShell {
 public:
  engine::Handle<engine::EventSystem> eventSystem;
  engine::Handle<TransitionController> transitionController;

  int NumberOfPopups() const override;
  PopupKind PopupOnTop() const override;
  void ClosePopupOnTop() override;
  void OpenPauseMenuPopup() override;
  bool IsPointerOverUIObject() const override;
  void ShowADS(int point) override;
  void PlayButtonClick() override;
  void InitSounds() override;
  void PlayThiefMusic() override;
  void OpenExplainPopup(TechTreeModel::TechTreeResearchType research) override;

 private:
  // Kept between frames: asked every frame while a preview follows the pointer.
  mutable std::vector<engine::UiRaycastResult> hits_;
};
