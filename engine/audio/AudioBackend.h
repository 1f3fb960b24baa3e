#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

class Runtime;

// What makes the sound. Sources call it; the frame loop calls Update once per frame after rendering.
// A backend may keep references to the sources it plays until Stop, which every source calls before
// it goes away. Volumes are read from the source (effectiveVolume) for as long as it plays.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // The source's clip from its start, replacing the source's main clip.
  virtual void Play(const AudioSource& source) = 0;
  // Everything the source plays: main clip and one-shots.
  virtual void Stop(const AudioSource& source) = 0;
  virtual void Pause(const AudioSource& source) = 0;
  virtual void UnPause(const AudioSource& source) = 0;
  // clip once, over whatever the source plays, at the source's volume times volumeScale.
  virtual void OneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
  // Whether the source's main clip still sounds (paused counts as not).
  virtual bool IsPlaying(const AudioSource& source) = 0;
  virtual void Update(Runtime& runtime) = 0;
};

// One call a source made on the null backend.
struct AudioCall {
  std::string kind;    // "Play", "Stop", "Pause", "UnPause", "OneShot"
  std::string clip;    // clip name; empty for Stop, Pause, UnPause
  float volume = 0;    // what would be heard: source's effectiveVolume() (x the one-shot's scale)
  bool loop = false;   // Play: the source's loop flag
  std::string source;  // name of the source's object
  float scale = 1.0f;  // OneShot: the volume scale asked for
};

// Plays nothing, records every call in order, and keeps time as if it played: a clip sounds for its
// length (divided by the source's pitch) of the runtime's unscaled time, paused time not counting.
class NullAudioBackend : public AudioBackend {
 public:
  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Pause(const AudioSource& source) override;
  void UnPause(const AudioSource& source) override;
  void OneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
  bool IsPlaying(const AudioSource& source) override;
  // Drops the sounds that have ended.
  void Update(Runtime& runtime) override;

  const std::vector<AudioCall>& calls() const { return calls_; }
  // The calls of one kind ("OneShot"), in order.
  std::vector<AudioCall> CallsOf(std::string_view kind) const;
  void ClearCalls() { calls_.clear(); }
  // Sounds still going (main clips and one-shots, paused ones included) as of the last Update or call.
  std::size_t voiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    const AudioSource* source;
    float length;
    double position;  // seconds into the clip
    double lastTime;  // unscaled time of the last advance
    bool oneShot;
    bool paused;
  };
  static void Advance(Voice& voice, double now);
  static bool Finished(const Voice& voice);
  void Record(std::string kind, const AudioSource& source, std::string clip, float volume, bool loop,
              float scale = 1.0f);

  std::vector<AudioCall> calls_;
  std::vector<Voice> voices_;
};

}  // namespace engine
