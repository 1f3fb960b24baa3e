#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// The volume stages of the game's sound: "Master", and under it "Music" and "Effects". The player's
// volume settings go here; a source picks its stage with set_outputAudioMixerGroup(mixer.music()).
class AudioMixer {
 public:
  AudioMixer();

  const std::shared_ptr<AudioMixerGroup>& master() const { return master_; }
  const std::shared_ptr<AudioMixerGroup>& music() const { return music_; }
  const std::shared_ptr<AudioMixerGroup>& effects() const { return effects_; }
  // "Master", "Music" or "Effects"; null for any other name.
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;

  // Each clamped to 0..1.
  void SetVolumes(float master, float music, float effects);

 private:
  std::shared_ptr<AudioMixerGroup> master_;
  std::shared_ptr<AudioMixerGroup> music_;
  std::shared_ptr<AudioMixerGroup> effects_;
};

}  // namespace engine
