#pragma once

// The sign with the tavern's name in front of the tavern, and the popup that renames the tavern.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "game/building/PropController.h"
#include "game/ui/Popup.h"

namespace engine {
class InputField;
class ModelLibrary;
class Runtime;
class Text;
struct Prefab;
}  // namespace engine

class TavernNameBoardController : public PropController {
 public:
  engine::Handle<engine::Text> textFront;
  engine::Handle<engine::Text> textBack;
  // Brightness of the lettering over the day, from 0 (start) to 1 (end).
  engine::AnimationCurve lightIntensity;
  engine::Color originalTextColor;

  // Puts the text on both faces.
  void ChangeText(const std::string& text);
  void OnTavernNameChanged();
  // The lettering's brightness at that day time: the curve, to the nearest tenth.
  float BrightnessAt(float dayTimer) const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Subscription nameChanged_;
};

class TavernNamePopup : public Popup {
 public:
  engine::Handle<engine::InputField> inputField;

  void Setup();
  // Bound to the field's changes: every keystroke renames the tavern.
  void OnValueChanged();

 protected:
  void OnDestroy() override;

 private:
  engine::Subscription valueChanged_;
};

namespace TavernNameBoard {
const engine::Prefab& TavernNamePopupTemplate();
// The sign: posts and a board from the model library (when it has "tavernNameBoard") and the two
// lettered faces, at `position` facing the road along +z turned by `yaw` degrees.
TavernNameBoardController& Create(engine::Runtime& runtime, engine::ModelLibrary* library,
                                  const engine::Vec3& position, float yaw);
// The day's lettering: dim in the morning light, brightest at night.
engine::AnimationCurve DefaultLightIntensity();
}  // namespace TavernNameBoard
