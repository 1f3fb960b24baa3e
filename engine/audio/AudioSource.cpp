#include "engine/audio/AudioSource.h"

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

AudioSource::~AudioSource() {
  // Normally OnDisable has already let go; this covers a source that never got it.
  if (engaged_) Silence();
}

void AudioSource::set_volume(float volume) {
  volume_ = volume >= 0.0f ? (volume <= 1.0f ? volume : 1.0f) : 0.0f;
}

float AudioSource::effectiveVolume() const {
  if (mute_) return 0.0f;
  return volume_ * (group_ ? group_->effectiveVolume() : 1.0f);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource.") + what + ": cannot play a disabled audio source on '" + name() +
               "'");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play") || !clip_) return;
  paused_ = false;
  engaged_ = true;
  runtime().audio().Play(*this);
}

void AudioSource::Stop() {
  paused_ = false;
  if (engaged_) Silence();
}

void AudioSource::Silence() {
  engaged_ = false;
  runtime().audio().Stop(*this);
}

void AudioSource::Pause() {
  if (paused_ || !engaged_) return;
  paused_ = true;
  runtime().audio().Pause(*this);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  runtime().audio().UnPause(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource.PlayOneShot: no clip on '" + name() + "'");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  engaged_ = true;
  runtime().audio().OneShot(*this, *clip, volumeScale);
}

bool AudioSource::isPlaying() const {
  return engaged_ && !paused_ && runtime().audio().IsPlaying(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
