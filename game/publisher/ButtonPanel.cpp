/*
 * Turns presses on the on-screen controls into static flags for other code to poll, and sets a
 * camera's height from a slider. The down and up handlers of ButtonContol write ButtonPanel's
 * flags directly; the two pads go through four small helpers that also keep the pad-wide flag and
 * the release mark. ButtonPanel itself guards the single live instance, resets the flags when it
 * starts and when it goes, and shows its parts by the tutorial's state. SliderMove works apart
 * from the flags: Start records the camera's height, and later slider changes scale it.
 */
#include "game/publisher/ButtonPanel.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "game/core/TutorialModel.h"

// ---- ButtonPanel -----------------------------------------------------------------------------------

void ButtonPanel::ClearFlags() {
  IsW = IsS = IsA = IsD = IsMove = false;
  IsWRoate = IsSRoate = IsARoate = IsDRoate = IsCameraMove = false;
  IsR = IsF = IsZ = IsX = IsESC = false;
  IsMagnify = IsShrink = false;
  IsDontMove = IsDontMoveCamare = DontMoveUP = false;
}

void ButtonPanel::ShowCameraRoate(bool shown) {
  if (ButtonPanel* panel = instance())
    if (engine::Object* group = panel->CameraRoate.get()) group->SetActive(shown);
}

engine::Object* ButtonPanel::RotationPad() const {
  engine::Transform* pad = transform().Find("bg/RoateCamera");
  return pad ? &pad->object() : nullptr;
}

void ButtonPanel::Awake() {
  // A duplicate returns right after destroying its object, so it never takes over instance_ and
  // the first panel stays registered.
  if (instance_ && instance_.get() != this) {
    runtime().DestroyImmediate(object());
    return;
  }
  instance_ = this;
}

void ButtonPanel::Start() {
  // The flags are static and outlive a panel, so a new one begins by dropping whatever was left
  // set.
  ClearFlags();
  if (engine::Object* group = CameraRoate.get()) group->SetActive(false);
  if (engine::Object* coins = AddMoney.get()) coins->SetActive(false);
}

void ButtonPanel::Update() {
  const TutorialModel* tutorial = TutorialModel::I();
  // Without a tutorial model the three parts keep the state they have. With one, this runs on each
  // update, so a SetActive on them from elsewhere is overwritten by the next.
  if (!tutorial) return;
  const bool shown = tutorial->IsFinished;
  for (engine::Object* part : {Slider.get(), RotationPad(), Move.get()})
    if (part) part->SetActive(shown);
}

void ButtonPanel::OnDestroy() {
  // A duplicate stops here: it must neither unregister the live panel nor clear flags that a
  // finger is still holding.
  if (instance_.get() != this) return;
  instance_.Reset();
  // A finger on the panel as it goes leaves nothing held for the readers.
  ClearFlags();
}

// ---- ButtonContol ----------------------------------------------------------------------------------

namespace {

void MoveDown(bool& direction) {
  ButtonPanel::IsMove = true;
  direction = true;
}
// One flag stands for the whole pad: letting go of one of two held buttons stops the pad.
void MoveUp(bool& direction) {
  ButtonPanel::IsMove = false;
  direction = false;
  ButtonPanel::DontMoveUP = true;
}
void RotateDown(bool& rotation) {
  ButtonPanel::IsCameraMove = true;
  rotation = true;
}
void RotateUp(bool& rotation) {
  ButtonPanel::IsCameraMove = false;
  rotation = false;
  ButtonPanel::DontMoveUP = true;
}

}  // namespace

void ButtonContol::IsWDown() {
  MoveDown(ButtonPanel::IsW);
}
void ButtonContol::IsSDown() {
  MoveDown(ButtonPanel::IsS);
}
void ButtonContol::IsADown() {
  MoveDown(ButtonPanel::IsA);
}
void ButtonContol::IsDDown() {
  MoveDown(ButtonPanel::IsD);
}
void ButtonContol::IsWUp() {
  MoveUp(ButtonPanel::IsW);
}
void ButtonContol::IsSUp() {
  MoveUp(ButtonPanel::IsS);
}
void ButtonContol::IsAUp() {
  MoveUp(ButtonPanel::IsA);
}
void ButtonContol::IsDUp() {
  MoveUp(ButtonPanel::IsD);
}
void ButtonContol::IsWDownCamera() {
  RotateDown(ButtonPanel::IsWRoate);
}
void ButtonContol::IsSDownCamera() {
  RotateDown(ButtonPanel::IsSRoate);
}
void ButtonContol::IsADownCamera() {
  RotateDown(ButtonPanel::IsARoate);
}
void ButtonContol::IsDDownCamera() {
  RotateDown(ButtonPanel::IsDRoate);
}
void ButtonContol::IsWUpCamera() {
  RotateUp(ButtonPanel::IsWRoate);
}
void ButtonContol::IsSUpRoateCamera() {
  RotateUp(ButtonPanel::IsSRoate);
}
void ButtonContol::IsAUpCamera() {
  RotateUp(ButtonPanel::IsARoate);
}
void ButtonContol::IsDUpCamera() {
  RotateUp(ButtonPanel::IsDRoate);
}
// Unlike the pads, the single buttons from here to the zoom pair leave DontMoveUP alone, and their
// release clears the flag whether or not a reader has acted on it.
void ButtonContol::IsRDownCamera() {
  ButtonPanel::IsR = true;
}
void ButtonContol::IsRUpCamera() {
  ButtonPanel::IsR = false;
}
void ButtonContol::IsFDown() {
  ButtonPanel::IsF = true;
}
void ButtonContol::IsFUp() {
  ButtonPanel::IsF = false;
}
void ButtonContol::IsZDown() {
  ButtonPanel::IsZ = true;
}
void ButtonContol::IsZUp() {
  ButtonPanel::IsZ = false;
}
void ButtonContol::IsXDown() {
  ButtonPanel::IsX = true;
}
void ButtonContol::IsXUp() {
  ButtonPanel::IsX = false;
}
void ButtonContol::IsESCDown() {
  ButtonPanel::IsESC = true;
}
void ButtonContol::IsESCUp() {
  ButtonPanel::IsESC = false;
}
void ButtonContol::IsMagnifyDown() {
  ButtonPanel::IsMagnify = true;
}
void ButtonContol::IsMagnifyUp() {
  ButtonPanel::IsMagnify = false;
}
void ButtonContol::IsShrinkDown() {
  ButtonPanel::IsShrink = true;
}
void ButtonContol::IsShrinkUp() {
  ButtonPanel::IsShrink = false;
}
void ButtonContol::DontMoveDown() {
  ButtonPanel::IsDontMove = true;
}
void ButtonContol::DontMoveUp() {
  // Once the hold flag drops, IsBlockingWorld no longer counts this touch, so DontMoveUP carries
  // the lift on to a later reader.
  ButtonPanel::DontMoveUP = true;
  ButtonPanel::IsDontMove = false;
}
void ButtonContol::DontMoveCamareDown() {
  ButtonPanel::IsDontMoveCamare = true;
}
void ButtonContol::DontMoveCamareUp() {
  ButtonPanel::DontMoveUP = true;
  ButtonPanel::IsDontMoveCamare = false;
}

// ---- SliderMove ------------------------------------------------------------------------------------

void SliderMove::Awake() {
  // The first slider stays registered; a later one is not destroyed and still moves its own
  // camera.
  if (!instance_) instance_ = this;
}

void SliderMove::Start() {
  if (!slider) slider = object().GetComponent<engine::Slider>();
  // The reference height is taken once, so mainCamera has to be set before Start runs; otherwise
  // CameraY keeps its earlier value.
  if (engine::Object* camera = mainCamera.get()) CameraY = camera->transform().position().y;
}

void SliderMove::SliderChange(float value) {
  engine::Object* camera = mainCamera.get();
  if (!camera) return;
  engine::Vec3 p = camera->transform().position();
  // Scales the recorded height, not the current one, so changes do not compound: with CameraY 10,
  // a value of 0.5 gives 5 and a following 1 gives 10 again.
  p.y = CameraY * value;
  camera->transform().set_position(p);
}

void SliderMove::Subscribe(engine::Slider& changed) {
  valueChanged_ = changed.onValueChanged().Subscribe([this](float value) { SliderChange(value); });
}

void SliderMove::OnDestroy() {
  // The subscribed lambda holds a bare this, so the subscription has to end before the component
  // does.
  valueChanged_.Reset();
  if (instance_.get() == this) instance_.Reset();
}
