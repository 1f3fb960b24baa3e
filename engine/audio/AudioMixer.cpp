/*
 * Builds a fixed tree of three volume groups and passes volume settings and name lookups on to
 * them.
 */
#include "engine/audio/AudioMixer.h"

namespace engine {

// master_ is declared first and so initialised first, which lets the other two take it as their
// parent.
AudioMixer::AudioMixer()
    : master_(std::make_shared<AudioMixerGroup>("Master")),
      music_(std::make_shared<AudioMixerGroup>("Music", 1.0f, master_)),
      effects_(std::make_shared<AudioMixerGroup>("Effects", 1.0f, master_)) {}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
  for (const auto& g : {master_, music_, effects_}) {
    if (g->name() == name) return g;
  }
  return nullptr;
}

void AudioMixer::SetVolumes(float master, float music, float effects) {
  master_->set_volume(master);
  music_->set_volume(music);
  effects_->set_volume(effects);
}

}  // namespace engine
