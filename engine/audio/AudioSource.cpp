/*
 * Keeps the play, pause and fade state of one source and leaves the sound itself to
 * runtime().audio(). Play and FadeIn set a fade and then go through StartPlaying, which marks the
 * source engaged; Stop and the destructor call Silence only while that mark is set. Fade levels
 * are worked out from the unscaled clock when asked for, so Update only has to stop a source whose
 * fade-out is over.
 */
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
  return volume_ * fadeLevel() * (group_ ? group_->effectiveVolume() : 1.0f);
}

// Only the target is clamped; the callers pass 0, 1 or the current fadeLevel() as the start.
void AudioSource::SetFade(float from, float to, float seconds, bool stopAtEnd) {
  fadeFrom_ = from;
  fadeTo_ = to >= 0.0f ? (to <= 1.0f ? to : 1.0f) : 0.0f;
  fadeSeconds_ = seconds > 0.0f ? seconds : 0.0f;  // NaN and negative finish at once
  fadeStart_ = time().unscaledTimeAsDouble();
  stopWhenFaded_ = stopAtEnd;
}

float AudioSource::fadeLevel() const {
  // Also keeps the division below from dividing by zero.
  if (fadeSeconds_ <= 0.0f) return fadeTo_;
  const double t = (time().unscaledTimeAsDouble() - fadeStart_) / fadeSeconds_;
  if (t >= 1.0) return fadeTo_;
  return fadeFrom_ + (fadeTo_ - fadeFrom_) * static_cast<float>(t > 0.0 ? t : 0.0);
}

bool AudioSource::fadedOut() const {
  return stopWhenFaded_ && time().unscaledTimeAsDouble() >= fadeStart_ + fadeSeconds_;
}

void AudioSource::FadeIn(float seconds) {
  if (!CanPlay("FadeIn") || !clip_) return;
  SetFade(0.0f, 1.0f, seconds, false);
  StartPlaying();
}

void AudioSource::FadeOut(float seconds) {
  if (!engaged_) return;
  // Starting from the current level avoids a jump: from 0.5 over 2 seconds, the level is 0.25
  // after 1 second.
  SetFade(fadeLevel(), 0.0f, seconds, true);
  if (fadedOut()) Stop();
}

void AudioSource::FadeTo(float level, float seconds) {
  // Passing false also cancels the stop that an unfinished FadeOut had pending.
  SetFade(fadeLevel(), level, seconds, false);
}

void AudioSource::Update() {
  if (engaged_ && fadedOut()) Stop();
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource.") + what + ": cannot play a disabled audio source on '" + name() +
               "'");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play") || !clip_) return;
  // A zero-length fade at full level wipes out whatever fade was left from before.
  SetFade(1.0f, 1.0f, 0.0f, false);
  StartPlaying();
}

void AudioSource::StartPlaying() {
  paused_ = false;
  engaged_ = true;
  runtime().audio().Play(*this);
}

void AudioSource::Stop() {
  paused_ = false;
  stopWhenFaded_ = false;
  fadeFrom_ = fadeTo_ = 1.0f;
  fadeSeconds_ = 0.0f;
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
  // fadedOut() makes this false as soon as the fade-out time has passed, even before Update has
  // called Stop.
  return engaged_ && !paused_ && !fadedOut() && runtime().audio().IsPlaying(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
