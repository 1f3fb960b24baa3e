#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"

struct Mix_Chunk;

namespace engine {

// Real sound through SDL_mixer. Every sound is a mixer channel: a source's main clip, looped or not,
// and each of its one-shots. Clips made in memory (AudioSamples) and files (WAV, Ogg Vorbis, Opus) are
// decoded once, on their first play or by Preload, and kept until the backend goes.
//
// Volumes are read from the sources every frame (Update) and on every call, so fades, mixer groups
// and the settings' volumes apply as they change. SDL_mixer cannot play louder than the clip itself:
// a one-shot's volume scale above 1 is heard as 1. Pitch 0 holds a sound where it is; other pitches
// play at the normal speed.
//
// One backend at a time: the mixer is a device of the process.
class SdlMixerAudioBackend : public AudioBackend {
 public:
  struct Options {
    int frequency = 44100;
    int outputChannels = 2;
    int bufferFrames = 1024;  // about 23 ms: latency against the risk of gaps
    int voices = 32;          // mixer channels to begin with; more come as needed, up to kMaxVoices
  };
  static constexpr int kMaxVoices = 256;

  // Opens the default output device (SDL_AUDIODRIVER picks the driver). Null when there is none or a
  // backend is already open, with the reason in *error.
  static std::unique_ptr<SdlMixerAudioBackend> Open(std::string* error = nullptr);
  static std::unique_ptr<SdlMixerAudioBackend> Open(const Options& options, std::string* error = nullptr);
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Pause(const AudioSource& source) override;
  void UnPause(const AudioSource& source) override;
  void OneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
  bool IsPlaying(const AudioSource& source) override;
  void Update(Runtime& runtime) override;

  // Decodes the clip now, so its first play does not wait for it. False when it cannot be played
  // (logged once per clip).
  bool Preload(const AudioClip& clip);
  // Every clip of the library whose sound is at hand; sounds made in code wait for their first
  // play. False when any cannot be played.
  bool Preload(const AudioClipLibrary& library);

  // What sounds now, for tests and the developer overlay.
  struct VoiceState {
    const AudioSource* source;
    int channel;
    int volume;  // 0..128 as the mixer has it
    bool oneShot;
    bool paused;
    bool looping;
  };
  std::vector<VoiceState> voices() const;
  int channelCount() const { return static_cast<int>(busy_.size()); }
  // The device as opened.
  int frequency() const { return frequency_; }
  int outputChannels() const { return outputChannels_; }

 private:
  SdlMixerAudioBackend() = default;

  struct Voice {
    const AudioSource* source;
    Mix_Chunk* chunk;
    int channel;
    float scale;   // one-shot volume scale; 1 for the main clip
    float length;  // seconds
    bool oneShot;
    bool looping;  // as the mixer plays it
    bool paused;   // by Pause
    bool held;     // by pitch 0
    int volume;    // last set, -1 before the first
    std::uint64_t startTicks;
    std::uint64_t pausedTicks;  // spent paused or held so far
    std::uint64_t pauseStart;
  };

  Mix_Chunk* ChunkFor(const AudioClip& clip);
  void WarnOnce(const std::string& key, const std::string& message);
  int TakeChannel();
  void Start(const AudioSource& source, const AudioClip& clip, bool oneShot, float scale);
  void Halt(Voice& voice);
  void Hold(Voice& voice, bool hold);
  void ApplyVolume(Voice& voice);
  // Follows the source's loop flag and pitch; false once the voice has ended for good.
  bool Refresh(Voice& voice);

  struct MemoryChunk {
    std::shared_ptr<const AudioSamples> samples;  // kept so that its address stays unique
    Mix_Chunk* chunk;
  };
  std::unordered_map<const AudioSamples*, MemoryChunk> memoryChunks_;
  std::unordered_map<std::string, Mix_Chunk*> fileChunks_;  // by path; null where loading failed
  std::unordered_set<std::string> warned_;
  std::vector<Voice> voices_;
  std::vector<bool> busy_;  // per mixer channel: a voice owns it
  int frequency_ = 0;
  int outputChannels_ = 0;
};

}  // namespace engine
