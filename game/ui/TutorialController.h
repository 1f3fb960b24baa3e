#pragma once

// Stand-in: the scripted first game (an empty component, but for the quests screen's one-time pointer);
// replaced by the tutorial.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class RectTransform;
}  // namespace engine

class TutorialController : public engine::Component {
 public:
  // Points the popup hand at a completed task's points button of the quests screen, half a second
  // from now, until no popup is open or the pointer is pressed.
  void DoQuestsPopupTutorial(engine::RectTransform* target);

  // Where the popup hand points now; none while it is hidden.
  engine::RectTransform* PopupHandTarget() const { return popupHandTarget_.get(); }
  // The hints asked for since the scene started.
  int QuestsHintsAsked() const { return questsHintsAsked_; }

 private:
  engine::Routine QuestsPopupTutorial(engine::Handle<engine::RectTransform> target);

  engine::Handle<engine::RectTransform> popupHandTarget_;
  int questsHintsAsked_ = 0;
};
