/*
 * Keeps a clamped volume per group and multiplies it up the parent chain whenever the effective
 * volume is asked for, so a change to a parent counts at once.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <stdexcept>

namespace engine {
namespace {
float Clamp01(float v) {
  return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}
}  // namespace

AudioMixerGroup::AudioMixerGroup(std::string name, float volume, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), volume_(Clamp01(volume)), parent_(std::move(parent)) {}

void AudioMixerGroup::set_volume(float volume) {
  volume_ = Clamp01(volume);
}

void AudioMixerGroup::set_parent(std::shared_ptr<AudioMixerGroup> parent) {
  // Checked before the assignment: a cycle would make this walk and effectiveVolume loop forever.
  // A null parent skips the loop and detaches the group.
  for (const AudioMixerGroup* g = parent.get(); g; g = g->parent_.get()) {
    if (g == this) throw std::invalid_argument("Audio mixer group '" + name_ + "' cannot be its own parent");
  }
  parent_ = std::move(parent);
}

float AudioMixerGroup::effectiveVolume() const {
  float v = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_.get())
    v *= g->volume_;
  return v;
}

}  // namespace engine
