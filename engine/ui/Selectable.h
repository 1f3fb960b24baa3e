#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image;

// The base of everything the player can press or pick: it follows the pointer and the keyboard
// selection, shows its state by tinting or swapping the sprite of its target graphic (and, when set,
// by showing a highlight graphic: the gold frame), and finds its neighbours for arrow-key navigation.
// Non-interactable when itself or any canvas group above says so.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
  struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{1.0f, 0.93f, 0.72f, 1};  // a warm gold
    Color pressedColor{0.78f, 0.70f, 0.60f, 1};
    Color selectedColor{1.0f, 0.93f, 0.72f, 1};
    Color disabledColor{0.62f, 0.6f, 0.58f, 0.6f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
  };
  struct SpriteState {
    const Sprite* highlightedSprite = nullptr;
    const Sprite* pressedSprite = nullptr;
    const Sprite* selectedSprite = nullptr;
    const Sprite* disabledSprite = nullptr;
  };
  struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    Handle<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
  };

  Selectable();

  bool interactable() const { return interactable_; }
  void set_interactable(bool on);
  // Interactable, and no canvas group above forbids it.
  bool IsInteractable() const;

  Transition transition() const { return transition_; }
  void set_transition(Transition t);
  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& c);
  const SpriteState& spriteState() const { return spriteState_; }
  void set_spriteState(const SpriteState& s);
  const Navigation& navigation() const { return navigation_; }
  void set_navigation(const Navigation& n) { navigation_ = n; }

  // The graphic the transition acts on (usually the background image).
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void set_targetGraphic(Graphic* g);
  Image* image() const;
  // Shown while highlighted, pressed or selected.
  Graphic* highlightGraphic() const { return highlight_.get(); }
  void set_highlightGraphic(Graphic* g);

  RectTransform& rectTransform() const { return *rect_; }
  SelectionState currentSelectionState() const;
  bool IsHighlighted() const { return pointerInside_ && IsInteractable(); }
  bool IsPressed() const { return pointerDown_ && pointerInside_ && IsInteractable(); }
  bool hasSelection() const { return hasSelection_; }

  // Becomes the event system's selected object.
  void Select();

  Selectable* FindSelectableOnLeft();
  Selectable* FindSelectableOnRight();
  Selectable* FindSelectableOnUp();
  Selectable* FindSelectableOnDown();

  // Canvases tell it each frame whether the canvas groups above allow interaction.
  void SyncCanvasGroups(bool allow);

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Shows the state; instant skips the fade.
  virtual void DoStateTransition(SelectionState state, bool instant);
  void UpdateState(bool instant = false);
  Selectable* FindSelectable(Vec2 direction);
  void Navigate(AxisEventData& e, Selectable* target);

 private:
  RectTransform* rect_ = nullptr;
  bool interactable_ = true;
  bool groupsAllowed_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState spriteState_;
  Navigation navigation_;
  Handle<Graphic> targetGraphic_;
  Handle<Graphic> highlight_;
  const Sprite* normalSprite_ = nullptr;
  bool normalSpriteKnown_ = false;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
  SelectionState shown_ = SelectionState::Normal;
  bool shownOnce_ = false;
};

// Calls onClick when clicked (released over it) or submitted with Return while selected.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<>& onClick() { return onClick_; }
  // Clicks it as the player would (nothing when not interactable).
  void Press();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  Event<> onClick_;
};

class ToggleGroup;

// An on/off switch; its graphic (a check mark) shows while on. In a group, turning one on turns the
// others off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ~Toggle() override;

  bool isOn() const { return isOn_; }
  void set_isOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  Event<bool>& onValueChanged() { return onValueChanged_; }

  Graphic* graphic() const { return graphic_.get(); }
  void set_graphic(Graphic* g);
  ToggleGroup* group() const { return group_.get(); }
  void set_group(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = true;
  Event<bool> onValueChanged_;
  Handle<Graphic> graphic_;
  Handle<ToggleGroup> group_;
};

// Keeps at most one of its toggles on (exactly one unless switching all off is allowed).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void set_allowSwitchOff(bool on) { allowSwitchOff_ = on; }

  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // Turns every other toggle off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // One toggle on when switching off is not allowed.
  void EnsureValidState();

 private:
  std::vector<Handle<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

}  // namespace engine
