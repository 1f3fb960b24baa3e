#pragma once

// Stand-in: the touch edition's on-screen button panel (its flags only); replaced by the publisher screens.

#include "engine/core/Handle.h"

namespace engine {
class Object;
}  // namespace engine

// The on-screen buttons of the touch edition for Escape and the floor keys. Each flag is set while its
// button is pressed; the tavern scene clears it when it acts, so one press acts once.
struct ButtonPanel {
  static inline bool IsESC = false;
  static inline bool IsR = false;
  static inline bool IsF = false;
  // The hold-still, move and camera buttons, held; DontMoveUP is set when one of them is let go, and
  // the next release of the pointer is swallowed by whoever reads it.
  static inline bool IsDontMove = false;
  static inline bool IsDontMoveCamare = false;
  static inline bool IsMove = false;
  static inline bool IsCameraMove = false;
  static inline bool DontMoveUP = false;
  // The watch-a-video coin button beside the not-enough-money message: shown with the message where
  // an ad network is bound, hidden whenever a popup closes.
  static inline engine::Handle<engine::Object> AddMoney;
  // The camera-rotate button: shown in the edit modes, hidden on every mode change; none without a
  // touch panel.
  static inline engine::Handle<engine::Object> CameraRoate;
};
