#pragma once

// The on-screen keys of a touch screen: a movement pad, a rotation pad, floor up and down, prop
// rotation, Escape, zoom and a camera-height slider. The panel does not act by itself: its buttons set
// and clear the flags below, and the camera, the tavern scene, the wall editor and prop placement read
// them each frame beside their keys. The flags are static so that readers need no panel: without a
// touch screen there is none and every flag stays false.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventData.h"

namespace engine {
class Object;
class Slider;
}  // namespace engine

class ButtonPanel : public engine::Component {
 public:
  // The one panel, or none. A second panel destroys its object at once when created.
  static ButtonPanel* instance() { return instance_.get(); }

  // Held directions of the movement pad; IsMove while any of its buttons is held.
  static inline bool IsW = false, IsS = false, IsA = false, IsD = false;
  static inline bool IsMove = false;
  // Held rotations of the rotation pad (W and S tilt, A and D turn); IsCameraMove while any is held.
  static inline bool IsWRoate = false, IsSRoate = false, IsARoate = false, IsDRoate = false;
  static inline bool IsCameraMove = false;
  // Floor up and down, prop rotation and Escape: set while pressed; the reader clears it when it acts,
  // so one press acts once.
  static inline bool IsR = false, IsF = false;
  static inline bool IsZ = false, IsX = false;
  static inline bool IsESC = false;
  // The zoom buttons, held. Recorded only: nothing reads them.
  static inline bool IsMagnify = false, IsShrink = false;
  // The pointer held on a pad's background outside its buttons.
  static inline bool IsDontMove = false;
  static inline bool IsDontMoveCamare = false;
  // Set on every release on either pad: the next build action in the world is swallowed by whoever
  // reads it, so a finger lifted from the pad does not also build or put a prop down.
  static inline bool DontMoveUP = false;
  // The watch-a-video coin button beside the not-enough-money message: shown with the message where
  // an ad network is bound, hidden whenever a popup closes.
  static inline engine::Handle<engine::Object> AddMoney;

  // Any flag that keeps a touch on the panel from also acting in the world.
  static bool IsBlockingWorld() { return IsDontMove || IsDontMoveCamare || IsMove || IsCameraMove; }
  // Every flag false, as at the panel's start.
  static void ClearFlags();
  // Shows or hides the panel's build-mode group, when there is a panel.
  static void ShowCameraRoate(bool shown);

  engine::Handle<engine::Object> Move;
  engine::Handle<engine::Object> Slider;
  // The group shown only in build mode, hotel mode and the structure shop.
  engine::Handle<engine::Object> CameraRoate;

  // The rotation pad, at "bg/RoateCamera" under the panel; none when the path is missing.
  engine::Object* RotationPad() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline engine::Handle<ButtonPanel> instance_;
};

// The pointer handlers the panel's buttons call on pointer down and up. Each writes only the flags of
// ButtonPanel. On a button, the component calls the pair it is bound to; a finger that slides off the
// button still lifts it, since the release goes to the object that was pressed.
class ButtonContol : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
 public:
  using Handler = void (*)();
  void Bind(Handler down, Handler up) {
    onDown_ = down;
    onUp_ = up;
  }
  void OnPointerDown(engine::PointerEventData&) override {
    if (onDown_) onDown_();
  }
  void OnPointerUp(engine::PointerEventData&) override {
    if (onUp_) onUp_();
  }

  static void IsWDown();
  static void IsSDown();
  static void IsADown();
  static void IsDDown();
  static void IsWUp();
  static void IsSUp();
  static void IsAUp();
  static void IsDUp();
  static void IsWDownCamera();
  static void IsSDownCamera();
  static void IsADownCamera();
  static void IsDDownCamera();
  static void IsWUpCamera();
  static void IsSUpRoateCamera();
  static void IsAUpCamera();
  static void IsDUpCamera();
  static void IsRDownCamera();
  static void IsRUpCamera();
  static void IsFDown();
  static void IsFUp();
  static void IsZDown();
  static void IsZUp();
  static void IsXDown();
  static void IsXUp();
  static void IsESCDown();
  static void IsESCUp();
  static void IsMagnifyDown();
  static void IsMagnifyUp();
  static void IsShrinkDown();
  static void IsShrinkUp();
  static void DontMoveDown();
  static void DontMoveUp();
  static void DontMoveCamareDown();
  static void DontMoveCamareUp();

 private:
  Handler onDown_ = nullptr;
  Handler onUp_ = nullptr;
};

// The camera-height slider: the main camera's height at the slider's start times the slider's value.
class SliderMove : public engine::Component {
 public:
  static SliderMove* instance() { return instance_.get(); }

  engine::Handle<engine::Slider> slider;
  // The camera it lifts; set by whoever builds the panel.
  engine::Handle<engine::Object> mainCamera;
  float CameraY = 0.0f;

  void SliderChange(float value);
  // Calls SliderChange whenever the slider's value changes.
  void Subscribe(engine::Slider& changed);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline engine::Handle<SliderMove> instance_;
  engine::Subscription valueChanged_;
};
