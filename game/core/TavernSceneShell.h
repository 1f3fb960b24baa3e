#pragma once

// What the tavern scene's controller asks of the popups, the sounds and the publisher, answered with
// the scene's popup opener and event system.

#include "engine/core/Handle.h"
#include "game/core/TavernController.h"

namespace engine {
class EventSystem;
}

class TavernSceneShell final : public ITavernSceneShell {
 public:
  explicit TavernSceneShell(engine::EventSystem* eventSystem) : eventSystem_(eventSystem) {}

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
  engine::EventSystem* eventSystem_;
};
