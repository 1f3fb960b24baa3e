#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"

namespace engine {

class Selectable;
class UiContext;

// Routes the pointer and the keyboard to the interface. The scene holds one, on an object of its own;
// it works in its Update, so interface callbacks run during the Update phase of the frame.
//
// Pointer: the object under it is the top-most raycast target of all canvases (higher sorting order
// first, then later drawing). Enter and exit go to each object entered or left: exits first, the
// deepest first; then enters, the deepest first. Down goes to the first object up the tree that
// handles it; click only when the button is released over the object that took the press; drag
// starts once the pointer has moved pixelDragThreshold from where it was pressed. The wheel scrolls
// what is under the pointer. Touches act as pointers of their own.
//
// Keyboard: Tab and Shift+Tab move the selection through the interactable selectables in reading
// order (top to bottom, then left to right); arrows move it by the selectables' navigation; Return
// and keypad Enter submit; Escape cancels. The selected object is told every frame (input fields).
class EventSystem final : public Component {
 public:
  explicit EventSystem(UiContext& context);
  ~EventSystem() override;

  UiContext& context() const { return context_; }

  // Everything under a screen point, top-most first.
  void RaycastAll(Vec2 screenPosition, std::vector<UiRaycastResult>& out);
  std::vector<UiRaycastResult> RaycastAll(Vec2 screenPosition);
  // Whether the mouse (or the first finger) is over any raycast target of the interface.
  bool IsPointerOverGameObject();
  bool IsPointerOverUIObject() { return IsPointerOverGameObject(); }
  // The object under the mouse as of this frame's processing (none outside the interface).
  Object* hoveredObject() const { return mouse_[0].pointerEnter.get(); }

  Object* currentSelectedGameObject() const { return selected_.get(); }
  // The selected object reads the keyboard itself (a text field being typed in), or did when this
  // frame's keys came: they are its text (its Escape or Return too), not shortcuts of the game.
  bool IsKeyboardCaptured() const;
  // Deselects the current object, then selects this one (none: just deselect).
  void SetSelectedGameObject(Object* object);
  bool alreadySelecting() const { return selecting_; }

  int pixelDragThreshold() const { return dragThreshold_; }
  void set_pixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }
  bool sendNavigationEvents() const { return sendNavigation_; }
  void set_sendNavigationEvents(bool on) { sendNavigation_ = on; }

  // Selectables that can take the keyboard now, in reading order.
  std::vector<Selectable*> NavigableSelectables();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released, bool hover);
  void HandleEnterExit(PointerEventData& data, Object* target);
  void ProcessDrag(PointerEventData& data);
  void ProcessKeyboard();
  bool SelectedCapturesKeyboard() const;
  void Raycast(Vec2 position, UiRaycastResult& top, bool& hit);
  PointerEventData& TouchData(int fingerId);

  UiContext& context_;
  std::array<PointerEventData, 3> mouse_;
  struct TouchPointer {
    int fingerId;
    PointerEventData data;
  };
  std::vector<TouchPointer> touches_;
  std::vector<UiRaycastResult> hits_;
  Handle<Object> selected_;
  Vec2 lastMouse_{0, 0};
  bool mouseSeen_ = false;
  // Whether a text field had the keyboard when the frame `capturedFrame_` began to be processed.
  bool capturedAtFrameStart_ = false;
  std::int64_t capturedFrame_ = -1;
  bool selecting_ = false;
  bool sendNavigation_ = true;
  int dragThreshold_ = 10;
};

}  // namespace engine
