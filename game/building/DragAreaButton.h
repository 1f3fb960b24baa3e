#pragma once

// The invisible interface element over the play area. A press that begins on it, and not on the
// interface, allows the drags of the camera, the wall editor, prop movement, pointer picking and the
// staff dock until one frame after the press ends, so code that runs on the release frame still sees
// it.

#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Runtime;
}

class DragAreaButton : public engine::Component {
 public:
  // True from a press on the play area until one frame after its release.
  static bool AllowDrag;

  // The element's pointer events, as the interface delivers them.
  void OnPointerDown();
  // One frame later the drag ends, unless the pointer is pressed again by then.
  void OnPointerUp();

  // The pointer's screen position lies left of or below 0, or right of or above the screen's size.
  static bool IsCursorOutsideTheGame(engine::Runtime& runtime);
  // The tags of every interface element under the pointer (the drag area itself among them): more
  // than one that is not a seat icon ("SeatIcon") means the pointer is over the interface.
  static bool IsPointerOverUIObject(std::span<const std::string_view> hitTags);

 private:
  engine::Routine EndDragAfterAFrame();
};
