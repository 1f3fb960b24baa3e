#pragma once

// The invisible interface element over the play area. A press that begins on it, and not on the
// interface, allows the drags of the camera, the wall editor, prop movement, pointer picking and the
// staff dock until one frame after the press ends, so code that runs on the release frame still sees
// it.

#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventData.h"

namespace engine {
class EventSystem;
class Runtime;
}  // namespace engine

class DragAreaButton : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
 public:
  // True from a press on the play area until one frame after its release.
  static bool AllowDrag;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  // One frame later the drag ends, unless the pointer is pressed again by then.
  void OnPointerUp(engine::PointerEventData& eventData) override;

  // The pointer's screen position lies left of or below 0, or right of or above the screen's size.
  static bool IsCursorOutsideTheGame(engine::Runtime& runtime);
  // Casts the pointer into the interface: more than one element hit that is not a seat icon
  // ("SeatIcon"), the drag area itself being one of them, means the pointer is over the interface.
  static bool IsPointerOverUIObject(engine::EventSystem& eventSystem);
  // The same count over the tags of the elements hit.
  static bool IsPointerOverUIObject(std::span<const std::string_view> hitTags);

 private:
  engine::Routine EndDragAfterAFrame();
};
