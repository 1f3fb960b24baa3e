/*
 * Turns pointer, selection and move events into a visual state, and builds buttons and grouped
 * toggles on top. Handlers set pointerInside_, pointerDown_ or hasSelection_ and call UpdateState,
 * which derives one state and passes it to DoStateTransition for tinting or sprite swapping.
 * Selection itself belongs to the event system: Select only asks for it, and hasSelection_ follows
 * through OnSelect and OnDeselect. A Toggle changes through Set, which consults its ToggleGroup,
 * and the group writes the other toggles' isOn_ directly. Toggles count in a group only while
 * registered, which OnEnable and OnDisable see to.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiContext.h"

namespace engine {

namespace {

// Null when no canvas lies above, so callers test the result.
EventSystem* EventSystemOf(const Component& c) {
  Canvas* canvas = c.object().GetComponentInParent<Canvas>(true);
  return canvas ? canvas->context().eventSystem() : nullptr;
}

}  // namespace

Selectable::Selectable() {
  rect_ = object().GetComponent<RectTransform>();
  if (!rect_) rect_ = &object().AddComponent<RectTransform>();
}

// Walks from this object up through its parents. An enabled group that forbids interaction ends it
// with false; one with ignoreParentGroups ends the walk after its own object, so a forbidding
// group higher up no longer counts.
bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  for (const Object* o = &object(); o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      if (const CanvasGroup* g = Object::As<CanvasGroup>(c.get()); g && g->enabled()) {
        if (!g->interactable()) return false;
        stop = stop || g->ignoreParentGroups();
      }
    }
    if (stop) break;
  }
  return true;
}

void Selectable::SyncCanvasGroups(bool allow) {
  if (allow == groupsAllowed_) return;
  groupsAllowed_ = allow;
  UpdateState(true);
}

void Selectable::set_interactable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  // Drops the press and the selection but keeps pointerInside_, so switching back on under the
  // pointer highlights it at once.
  if (!on) {
    pointerDown_ = false;
    if (EventSystem* es = EventSystemOf(*this); es && es->currentSelectedGameObject() == &object())
      es->SetSelectedGameObject(nullptr);
  }
  UpdateState(true);
}

void Selectable::set_transition(Transition t) {
  transition_ = t;
  UpdateState(true);
}

void Selectable::set_colors(const ColorBlock& c) {
  colors_ = c;
  UpdateState(true);
}

void Selectable::set_spriteState(const SpriteState& s) {
  spriteState_ = s;
  UpdateState(true);
}

void Selectable::set_targetGraphic(Graphic* g) {
  targetGraphic_ = Handle<Graphic>(g);
  // The new graphic has its own normal sprite, which the next sprite swap has to read afresh.
  normalSpriteKnown_ = false;
  UpdateState(true);
}

void Selectable::set_highlightGraphic(Graphic* g) {
  highlight_ = Handle<Graphic>(g);
  UpdateState(true);
}

Image* Selectable::image() const {
  return dynamic_cast<Image*>(targetGraphic_.get());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order sets the priority: a selected object under the pointer shows Selected, and a press
  // dragged outside falls back to Selected or Normal because IsPressed needs the pointer inside.
  if (!IsInteractable() || !groupsAllowed_) return SelectionState::Disabled;
  if (IsPressed()) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (IsHighlighted()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateState(bool instant) {
  const SelectionState s = currentSelectionState();
  // instant forces a redraw of an unchanged state, which the setters need after new colours or
  // sprites. shownOnce_ lets the first Normal through, as shown_ starts out Normal.
  if (shownOnce_ && s == shown_ && !instant) return;
  shown_ = s;
  shownOnce_ = true;
  DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // Comes before the target test, so a highlight works without a target graphic.
  if (Graphic* h = highlight_.get()) {
    const bool show = state == SelectionState::Highlighted || state == SelectionState::Pressed ||
                      state == SelectionState::Selected;
    h->CrossFadeAlpha(show ? 1.0f : 0.0f, instant ? 0.0f : colors_.fadeDuration, true);
  }
  Graphic* target = targetGraphic_.get();
  if (!target) return;
  switch (transition_) {
    case Transition::None:
      break;
    case Transition::ColorTint: {
      Color c = colors_.normalColor;
      switch (state) {
        case SelectionState::Highlighted:
          c = colors_.highlightedColor;
          break;
        case SelectionState::Pressed:
          c = colors_.pressedColor;
          break;
        case SelectionState::Selected:
          c = colors_.selectedColor;
          break;
        case SelectionState::Disabled:
          c = colors_.disabledColor;
          break;
        case SelectionState::Normal:
          break;
      }
      c = c * colors_.colorMultiplier;
      target->CrossFadeColor(c, instant ? 0.0f : colors_.fadeDuration, true, true);
      break;
    }
    case Transition::SpriteSwap: {
      Image* img = image();
      if (!img) break;
      // Captured before the first swap, while the image still holds its ordinary sprite. States
      // without a sprite of their own fall back to this one.
      if (!normalSpriteKnown_) {
        normalSprite_ = img->sprite();
        normalSpriteKnown_ = true;
      }
      const Sprite* s = normalSprite_;
      switch (state) {
        case SelectionState::Highlighted:
          s = spriteState_.highlightedSprite ? spriteState_.highlightedSprite : s;
          break;
        case SelectionState::Pressed:
          s = spriteState_.pressedSprite ? spriteState_.pressedSprite : s;
          break;
        case SelectionState::Selected:
          s = spriteState_.selectedSprite ? spriteState_.selectedSprite : s;
          break;
        case SelectionState::Disabled:
          s = spriteState_.disabledSprite ? spriteState_.disabledSprite : s;
          break;
        case SelectionState::Normal:
          break;
      }
      img->set_sprite(s);
      break;
    }
  }
}

void Selectable::OnEnable() {
  UpdateState(true);
}

void Selectable::Start() {
  UpdateState(true);
}

void Selectable::OnDisable() {
  pointerInside_ = false;
  pointerDown_ = false;
  hasSelection_ = false;
  if (EventSystem* es = EventSystemOf(*this); es && es->currentSelectedGameObject() == &object())
    es->SetSelectedGameObject(nullptr);
  // Called directly, since UpdateState would pick Disabled for a non-interactable object; shown_
  // is then set by hand to match.
  DoStateTransition(SelectionState::Normal, true);
  shown_ = SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystemOf(*this);
  // A request made during a running selection change is dropped, so changes do not nest.
  if (es && !es->alreadySelecting()) es->SetSelectedGameObject(&object());
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateState();
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  // Navigation mode None keeps a click from taking the selection.
  if (IsInteractable() && navigation_.mode != Navigation::Mode::None) Select();
  pointerDown_ = true;
  UpdateState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  UpdateState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  UpdateState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  UpdateState();
}

// Scores candidates by distance along dir over squared distance, so near and straight ahead wins.
// At an equal distance of 100, one straight ahead gets 100 / 10000 = 0.01 and one at (80, 60) gets
// 0.008. Those level with or behind the starting edge are skipped, and a tie keeps the earlier
// one.
Selectable* Selectable::FindSelectable(Vec2 dir) {
  EventSystem* es = EventSystemOf(*this);
  if (!es) return nullptr;
  const Rect me = rectTransform().worldRect();
  // From the edge of this rectangle in that direction.
  const Vec2 from = me.center() + Vec2(dir.x * me.width * 0.5f, dir.y * me.height * 0.5f);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : es->NavigableSelectables()) {
    if (s == this) continue;
    const Vec2 d = s->rectTransform().worldRect().center() - from;
    const float along = glm::dot(dir, d);
    if (along <= 0) continue;
    const float score = along / std::max(1e-4f, glm::dot(d, d));
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

// Explicit mode returns the stored neighbour even when it is null, with no search. Vertical mode
// blocks sideways moves; Horizontal and Automatic search by position.
Selectable* Selectable::FindSelectableOnLeft() {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnLeft.get();
  if (navigation_.mode == Navigation::Mode::Vertical || navigation_.mode == Navigation::Mode::None)
    return nullptr;
  return FindSelectable(Vec2(-1, 0));
}
Selectable* Selectable::FindSelectableOnRight() {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnRight.get();
  if (navigation_.mode == Navigation::Mode::Vertical || navigation_.mode == Navigation::Mode::None)
    return nullptr;
  return FindSelectable(Vec2(1, 0));
}
Selectable* Selectable::FindSelectableOnUp() {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnUp.get();
  if (navigation_.mode == Navigation::Mode::Horizontal || navigation_.mode == Navigation::Mode::None)
    return nullptr;
  return FindSelectable(Vec2(0, 1));
}
Selectable* Selectable::FindSelectableOnDown() {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnDown.get();
  if (navigation_.mode == Navigation::Mode::Horizontal || navigation_.mode == Navigation::Mode::None)
    return nullptr;
  return FindSelectable(Vec2(0, -1));
}

// Without an active target the event stays unused and the selection stays where it is.
void Selectable::Navigate(AxisEventData& e, Selectable* target) {
  if (!target || !target->isActiveAndEnabled()) return;
  e.Use();
  target->Select();
}

void Selectable::OnMove(AxisEventData& e) {
  switch (e.moveDir) {
    case MoveDirection::Left:
      Navigate(e, FindSelectableOnLeft());
      break;
    case MoveDirection::Right:
      Navigate(e, FindSelectableOnRight());
      break;
    case MoveDirection::Up:
      Navigate(e, FindSelectableOnUp());
      break;
    case MoveDirection::Down:
      Navigate(e, FindSelectableOnDown());
      break;
    case MoveDirection::None:
      break;
  }
}

// Shared path for clicks, submits and calls from code, so the same tests hold for all three.
void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
}

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(*this);
}

void Toggle::set_graphic(Graphic* g) {
  graphic_ = Handle<Graphic>(g);
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

// An inactive toggle only stores the group and joins it in OnEnable. One that joins while on wins
// over the toggle that was on before.
void Toggle::set_group(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(*this);
  group_ = Handle<ToggleGroup>(group);
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(*this);
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::Set(bool on, bool notify) {
  const bool before = isOn_;
  // Written before asking the group, because AnyTogglesOn reads it back through the group's list.
  // Clicking the lit toggle in a group that forbids all off sets false, finds none on, returns to
  // true, and fires no event as the value equals before.
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      isOn_ = true;
      g->NotifyToggleOn(*this, notify);
    }
  }
  ShowGraphic();
  if (notify && isOn_ != before) onValueChanged_.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (isActiveAndEnabled() && IsInteractable()) set_isOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) set_isOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(*this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  // Leaving the group keeps a disabled toggle from counting in AnyTogglesOn.
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(*this);
  Selectable::OnDisable();
}

void ToggleGroup::RegisterToggle(Toggle& t) {
  for (auto& h : toggles_) {
    if (h.get() == &t) return;
  }
  toggles_.push_back(Handle<Toggle>(&t));
}

// Also sweeps out handles whose toggle is gone.
void ToggleGroup::UnregisterToggle(Toggle& t) {
  std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.get() == &t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // Indexed with a fresh size() each round, since a callback may register toggles and move the
  // vector's storage, which would break iterators.
  for (std::size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (!t || t == &toggle || !t->isOn_) continue;
    // Written directly, as Set would consult the group again for each toggle.
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged_.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(),
                     [](const Handle<Toggle>& h) { return h && h->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_) {
    if (Toggle* t = h.get(); t && t->isOn()) out.push_back(t);
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allow = allowSwitchOff_;
  // Lifted for the loop, as Set would otherwise turn the last toggle straight back on in an active
  // group.
  allowSwitchOff_ = true;
  for (std::size_t i = 0; i < toggles_.size(); ++i) {
    if (Toggle* t = toggles_[i].get()) t->Set(false, sendCallback);
  }
  allowSwitchOff_ = allow;
}

// Picks the first live toggle in registration order and uses set_isOn, so listeners hear of it. An
// empty group stays as it is.
void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff_ || AnyTogglesOn()) return;
  for (auto& h : toggles_) {
    if (Toggle* t = h.get()) {
      t->set_isOn(true);
      return;
    }
  }
}

}  // namespace engine
