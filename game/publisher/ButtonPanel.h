#pragma once

// The on-screen buttons of the touch edition for Escape and the floor keys. Each flag is set while its
// button is pressed; the tavern scene clears it when it acts, so one press acts once.
struct ButtonPanel {
  static inline bool IsESC = false;
  static inline bool IsR = false;
  static inline bool IsF = false;
};
