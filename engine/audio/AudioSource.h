#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace engine {

// Plays sounds from its object through the runtime's audio backend (runtime().audio()).
//
// One main clip (Play / Stop / Pause / UnPause, optionally looped) plus any number of overlapping
// one-shots. isPlaying() speaks of the main clip only: a one-shot never makes it true. A non-looping
// clip stops by itself once its length (divided by the pitch) has passed in real time, whatever the
// time scale. Everything the source plays stops when it is disabled, its object deactivated or
// destroyed. With playOnAwake (the default) the clip starts whenever the source becomes enabled and
// active: set the clip in the constructor, or before a deferred wake-up (templates, scene builders).
class AudioSource : public Component {
 public:
  explicit AudioSource(std::shared_ptr<AudioClip> clip = nullptr, bool loop = false)
      : clip_(std::move(clip)), loop_(loop) {}
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Takes effect at the next Play; what plays now goes on.
  void set_clip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void set_volume(float volume);  // clamped to 0..1, applies to what plays now
  float pitch() const { return pitch_; }
  void set_pitch(float pitch) { pitch_ = pitch; }  // playback speed; 0 holds the sound where it is
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }  // applies to what plays now
  bool mute() const { return mute_; }
  void set_mute(bool mute) { mute_ = mute; }
  const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
  void set_outputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

  // Plays the clip from its start, replacing the main clip if one plays. A disabled source or one
  // on an inactive object plays nothing and logs a warning; no clip plays nothing.
  void Play();
  // Stops the main clip and the one-shots.
  void Stop();
  void Pause();
  void UnPause();
  bool isPaused() const { return paused_; }
  // Plays clip once over whatever plays, at volume() x volumeScale (the scale may exceed 1).
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  bool isPlaying() const;

  // Fades run in real time and scale everything the source plays; Play and Stop end them.
  // Plays the clip as Play does, rising from silence to full volume over `seconds`.
  void FadeIn(float seconds);
  // Falls to silence over `seconds`, then stops as Stop does; 0 stops at once.
  void FadeOut(float seconds);
  // Moves to `level` (0..1) of full volume over `seconds`; what plays goes on.
  void FadeTo(float level, float seconds);
  // The fade's share of the volume now (1 without a fade).
  float fadeLevel() const;

  // What the listener hears for volume 1: 0 when muted, else volume() times the fade and the mixer
  // chain.
  float effectiveVolume() const;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool CanPlay(const char* what) const;
  void StartPlaying();
  void Silence();
  void SetFade(float from, float to, float seconds, bool stopAtEnd);
  bool fadedOut() const;

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioMixerGroup> group_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool paused_ = false;
  bool engaged_ = false;  // the backend may hold sounds of this source
  float fadeFrom_ = 1.0f;
  float fadeTo_ = 1.0f;
  float fadeSeconds_ = 0.0f;
  double fadeStart_ = 0.0;  // unscaled time
  bool stopWhenFaded_ = false;
};

}  // namespace engine
