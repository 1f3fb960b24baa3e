/*
 * Keeps one constant key table per keyboard layout and answers each key question from the table of
 * the layout in the settings. The layout is read anew on every call, so a changed setting takes
 * effect at the next one; the settings model must exist by then.
 */
#include "game/core/KeyBindUtil.h"

#include "game/core/SettingsModel.h"

namespace {

using engine::KeyCode;
using Layout = KeyboardType;

// The values are matched by position, so their order must follow the fields of Bindings: camera
// up, down, left, right, its two rotations, then the two prop rotations.
constexpr KeyBindUtil::Bindings kQwerty{KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D,
                                        KeyCode::Q, KeyCode::E, KeyCode::Z, KeyCode::X};
// Z, Q, A and W trade places so that the keys lie under the same fingers as on Qwerty.
constexpr KeyBindUtil::Bindings kAzerty{KeyCode::Z, KeyCode::S, KeyCode::Q, KeyCode::D,
                                        KeyCode::A, KeyCode::E, KeyCode::W, KeyCode::X};
// Only Y and Z are swapped on this layout, so just the left prop rotation differs from Qwerty.
constexpr KeyBindUtil::Bindings kQwertz{KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D,
                                        KeyCode::Q, KeyCode::E, KeyCode::Y, KeyCode::X};

const KeyBindUtil::Bindings& Current() {
  return KeyBindUtil::ForLayout(SettingsModel::I()->KeyboardType);
}

}  // namespace

const KeyBindUtil::Bindings& KeyBindUtil::ForLayout(KeyboardType layout) {
  switch (layout) {
    case Layout::Azerty:
      return kAzerty;
    case Layout::Qwertz:
      return kQwertz;
    default:
      return kQwerty;
  }
}

engine::KeyCode KeyBindUtil::CameraUpKey() {
  return Current().CameraUpKey;
}
engine::KeyCode KeyBindUtil::CameraDownKey() {
  return Current().CameraDownKey;
}
engine::KeyCode KeyBindUtil::CameraLeftKey() {
  return Current().CameraLeftKey;
}
engine::KeyCode KeyBindUtil::CameraRightKey() {
  return Current().CameraRightKey;
}
engine::KeyCode KeyBindUtil::CameraRotateLeftKey() {
  return Current().CameraRotateLeftKey;
}
engine::KeyCode KeyBindUtil::CameraRotateRightKey() {
  return Current().CameraRotateRightKey;
}
engine::KeyCode KeyBindUtil::PropRotateLeftKey() {
  return Current().PropRotateLeftKey;
}
engine::KeyCode KeyBindUtil::PropRotateRightKey() {
  return Current().PropRotateRightKey;
}
