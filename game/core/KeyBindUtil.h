#pragma once

// The keys of the camera and of prop rotation for the keyboard layout chosen in the settings.

#include "engine/input/KeyCode.h"
#include "game/localisation/Language.h"

class KeyBindUtil {
 public:
  struct Bindings {
    engine::KeyCode CameraUpKey;
    engine::KeyCode CameraDownKey;
    engine::KeyCode CameraLeftKey;
    engine::KeyCode CameraRightKey;
    engine::KeyCode CameraRotateLeftKey;
    engine::KeyCode CameraRotateRightKey;
    engine::KeyCode PropRotateLeftKey;
    engine::KeyCode PropRotateRightKey;
  };

  // A value outside the enum gives the Qwerty keys.
  static const Bindings& ForLayout(::KeyboardType layout);

  // By SettingsModel::I()->KeyboardType.
  static engine::KeyCode CameraUpKey();
  static engine::KeyCode CameraDownKey();
  static engine::KeyCode CameraLeftKey();
  static engine::KeyCode CameraRightKey();
  static engine::KeyCode CameraRotateLeftKey();
  static engine::KeyCode CameraRotateRightKey();
  static engine::KeyCode PropRotateLeftKey();
  static engine::KeyCode PropRotateRightKey();
};
