#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
}

// The game's one-shot sound effects. Lives across scenes (the boot keeps its object); I is the
// latest one created. Only the button click so far.
class SoundManager : public engine::Component {
 public:
  SoundManager();
  ~SoundManager() override;

  static SoundManager* I;

  engine::Handle<engine::AudioSource> effectsSource;

  // The click of a button at half volume, when the sound list has a "click"; else nothing.
  static void PlayButtonClick();
  // Clicks asked for since start (tests and the debugger look at it).
  int buttonClicks = 0;

 protected:
  void Awake() override;
};
