#include "game/building/DragAreaButton.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/core/SingleInstances.h"

bool DragAreaButton::AllowDrag = false;

namespace {

// The primary pointer: the first touch on phones, the left mouse button elsewhere.
bool IsCursorPressing(const engine::Input& input) {
  return input.touchCount() > 0 || input.GetMouseButton(0);
}

engine::Vec2 CursorPosition(const engine::Input& input) {
  if (input.touchCount() > 0) return input.touches().front().position;
  const engine::Vec3 mouse = input.mousePosition();
  return engine::Vec2(mouse.x, mouse.y);
}

}  // namespace

void DragAreaButton::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  // Every scene and every test starts without a drag.
  static const bool registered = [] {
    SingleInstances::Register(&AllowDrag, [] { AllowDrag = false; });
    return true;
  }();
  (void)registered;
  AllowDrag = true;
}

void DragAreaButton::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  StartRoutine(EndDragAfterAFrame());
}

engine::Routine DragAreaButton::EndDragAfterAFrame() {
  co_await engine::WaitFrames{1};
  if (!IsCursorPressing(runtime().input())) AllowDrag = false;
}

bool DragAreaButton::IsCursorOutsideTheGame(engine::Runtime& runtime) {
  const engine::Vec2 p = CursorPosition(runtime.input());
  const auto& screen = runtime.screen();
  return p.x < 0.0f || p.x > static_cast<float>(screen.width()) || p.y < 0.0f ||
         p.y > static_cast<float>(screen.height());
}

bool DragAreaButton::IsPointerOverUIObject(engine::EventSystem& eventSystem) {
  // Asked every frame while the shop's preview follows the pointer; the list keeps its memory.
  thread_local std::vector<engine::UiRaycastResult> hits;
  eventSystem.RaycastAll(CursorPosition(eventSystem.runtime().input()), hits);
  int count = 0;
  for (const auto& hit : hits) {
    if (hit.tag() != "SeatIcon") ++count;
  }
  return count > 1;
}

bool DragAreaButton::IsPointerOverUIObject(std::span<const std::string_view> hitTags) {
  int count = 0;
  for (std::string_view tag : hitTags) {
    if (tag != "SeatIcon") ++count;
  }
  return count > 1;
}
