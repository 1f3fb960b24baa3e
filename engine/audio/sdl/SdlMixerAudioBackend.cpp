/*
 * Plays clips through SDL_mixer, giving each sounding clip a voice tied to one mixer channel.
 * Start finds or loads the chunk, takes a channel and adds the voice; Update then checks once per
 * call whether voices still play and passes on changes of volume, loop and pitch. Of the pitch
 * only zero matters: it holds the voice still. The voice list and the busy flags must change
 * together, since a channel left marked busy is not handed out again. Elapsed time is kept in SDL
 * ticks, less the time spent paused.
 */
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// SDL_mixer has one output per process.
std::atomic<bool> g_deviceOpen{false};

std::uint64_t Now() {
  return SDL_GetTicks64();
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string* error) {
  return Open(Options{}, error);
}

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(const Options& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<SdlMixerAudioBackend> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Claims the single output in one atomic step, so two threads cannot both pass. Each failure
  // below has to give the claim back.
  if (g_deviceOpen.exchange(true)) return fail("an SDL_mixer audio backend is already open");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    g_deviceOpen = false;
    return fail(std::string("no audio: ") + SDL_GetError());
  }
  // SDL_mixer marks a paused channel with the tick count, and a pause in SDL's first millisecond
  // would be marked 0, which reads as not paused.
  while (SDL_GetTicks() == 0)
    SDL_Delay(1);
  if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.outputChannels, options.bufferFrames) !=
      0) {
    std::string why = std::string("cannot open the audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
    return fail(std::move(why));
  }
  std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
  Uint16 format = 0;
  // The device may not run at the requested rate or channel count, so the real values are read
  // back.
  Mix_QuerySpec(&backend->frequency_, &format, &backend->outputChannels_);
  const int voices = std::clamp(options.voices, 1, kMaxVoices);
  // Sized by what the mixer allocated, not by what was asked, so that an index is always a real
  // channel.
  backend->busy_.assign(static_cast<std::size_t>(Mix_AllocateChannels(voices)), false);
  Mix_ChannelFinished(nullptr);
  Log::Info("Audio: SDL_mixer on '" +
            std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + "' at " +
            std::to_string(backend->frequency_) + " Hz, " + std::to_string(backend->outputChannels_) +
            " channels");
  return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  // Channels stop before their chunks are freed, and the output is given up last, so a new Open
  // cannot start in the middle of the shutdown.
  Mix_HaltChannel(-1);
  for (auto& [key, entry] : memoryChunks_)
    Mix_FreeChunk(entry.chunk);
  for (auto& [path, chunk] : fileChunks_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_deviceOpen = false;
}

void SdlMixerAudioBackend::WarnOnce(const std::string& key, const std::string& message) {
  if (warned_.insert(key).second) Log::Warning(message);
}

// Chunks are cached by sample buffer or by path, so clips that share one share the chunk. A file
// that fails to load stays in the cache as null and is not tried again; failed samples are tried
// again on the next call.
Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const AudioClip& clip) {
  if (const auto& samples = clip.samples()) {
    if (auto it = memoryChunks_.find(samples.get()); it != memoryChunks_.end()) return it->second.chunk;
    // Through a WAV image, so that SDL_mixer converts it to the device's format.
    const std::vector<std::uint8_t> wav = EncodeWav(*samples);
    // The memory is only borrowed, so the WAV image must live until this call has converted it;
    // the final 1 makes the mixer close the reader.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
      WarnOnce("clip:" + clip.name(),
               "Audio: clip '" + clip.name() + "' cannot be played: " + Mix_GetError());
      return nullptr;
    }
    memoryChunks_.emplace(samples.get(), MemoryChunk{samples, chunk});
    return chunk;
  }
  if (!clip.path().empty()) {
    auto [it, fresh] = fileChunks_.try_emplace(clip.path(), nullptr);
    if (fresh) {
      it->second = Mix_LoadWAV(clip.path().c_str());
      if (!it->second) {
        WarnOnce("file:" + clip.path(), "Audio: clip '" + clip.name() + "' cannot be played from '" +
                                            clip.path() + "': " + Mix_GetError());
      }
    }
    return it->second;
  }
  WarnOnce("clip:" + clip.name(), "Audio: clip '" + clip.name() + "' has neither samples nor a file");
  return nullptr;
}

bool SdlMixerAudioBackend::Preload(const AudioClip& clip) {
  return ChunkFor(clip) != nullptr;
}

bool SdlMixerAudioBackend::Preload(const AudioClipLibrary& library) {
  bool all = true;
  for (const std::string& name : library.names()) {
    const AudioClip& clip = *library.Get(name);
    // Clips whose samples are still to be made are passed over and do not count as failures.
    if (clip.hasSamples() && !clip.samplesMade()) continue;
    // Preload stands first so that one failure does not keep the remaining clips from loading.
    all = Preload(clip) && all;
  }
  return all;
}

// The returned channel is already marked busy; -1 means that none could be had. It may erase a
// voice, so references into the list do not survive the call.
int SdlMixerAudioBackend::TakeChannel() {
  for (std::size_t i = 0; i < busy_.size(); ++i) {
    if (!busy_[i]) {
      busy_[i] = true;
      return static_cast<int>(i);
    }
  }
  if (busy_.size() < static_cast<std::size_t>(kMaxVoices)) {
    // Doubles the channels up to the limit: with 8 in use, 16 are asked for, and the first new one
    // is index 8.
    const int want = std::min(static_cast<int>(busy_.size()) * 2, kMaxVoices);
    const auto before = busy_.size();
    busy_.resize(static_cast<std::size_t>(Mix_AllocateChannels(want)), false);
    if (busy_.size() > before) {
      busy_[before] = true;
      return static_cast<int>(before);
    }
  }
  // Full: the oldest one-shot makes room; main clips are never cut for another sound.
  auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
  // Voices are appended as they start and erasing keeps their order, so the first one-shot found
  // is the oldest.
  if (oldest == voices_.end()) return -1;
  const int channel = oldest->channel;
  Mix_HaltChannel(channel);
  voices_.erase(oldest);
  // The busy flag stays set, as the channel passes straight to the new sound.
  return channel;
}

void SdlMixerAudioBackend::Start(const AudioSource& source, const AudioClip& clip, bool oneShot,
                                 float scale) {
  // Loaded before a channel is taken, so a clip that cannot be loaded does not cut off a one-shot.
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  const int channel = TakeChannel();
  if (channel < 0) {
    WarnOnce("full", "Audio: all " + std::to_string(kMaxVoices) + " voices are busy; '" + clip.name() +
                         "' is not played");
    return;
  }
  const bool loop = !oneShot && source.loop();
  // Silent until the volume is set, so the first samples are not heard at full volume.
  Mix_Volume(channel, 0);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    busy_[static_cast<std::size_t>(channel)] = false;
    WarnOnce("play:" + clip.name(), "Audio: clip '" + clip.name() + "' cannot be played: " + Mix_GetError());
    return;
  }
  const std::uint64_t now = Now();
  // The -1 is a volume no channel can have, so the first ApplyVolume cannot skip setting it.
  voices_.push_back(
      Voice{&source, chunk, channel, scale, clip.length(), oneShot, loop, false, false, -1, now, 0, now});
  Voice& voice = voices_.back();
  if (source.pitch() == 0.0f) Hold(voice, true);
  ApplyVolume(voice);
}

// Leaves the voice in the list; the caller has to erase it.
void SdlMixerAudioBackend::Halt(Voice& voice) {
  Mix_HaltChannel(voice.channel);
  busy_[static_cast<std::size_t>(voice.channel)] = false;
}

// Held (pitch 0) and paused are separate reasons to be still, and the channel runs only when
// neither applies. The first to begin sets pauseStart and the last to end adds the whole span:
// paused at 1000, held at 1500, unpaused at 2000 and released at 3000 adds 2000 ticks once.
void SdlMixerAudioBackend::Hold(Voice& voice, bool hold) {
  if (voice.held == hold) return;
  voice.held = hold;
  if (voice.paused) return;  // already still
  if (hold) {
    Mix_Pause(voice.channel);
    voice.pauseStart = Now();
  } else {
    Mix_Resume(voice.channel);
    voice.pausedTicks += Now() - voice.pauseStart;
  }
}

void SdlMixerAudioBackend::ApplyVolume(Voice& voice) {
  // Source volume 0.5 with scale 0.5 gives 0.25, which is 32 of the mixer's 128 steps.
  const float v = std::clamp(voice.source->effectiveVolume() * voice.scale, 0.0f, 1.0f);
  const int volume = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
  if (volume == voice.volume) return;
  voice.volume = volume;
  Mix_Volume(voice.channel, volume);
}

// Returns false once the voice is over; the caller must then free its channel and erase it.
bool SdlMixerAudioBackend::Refresh(Voice& voice) {
  const AudioSource& source = *voice.source;
  Hold(voice, source.pitch() == 0.0f);
  if (!voice.oneShot && voice.looping && !source.loop() && voice.length > 0) {
    // The loop was switched off: finish the round that plays.
    const std::uint64_t now = Now();
    // Includes a pause still under way. The subtraction below is unsigned, so this is capped to
    // keep it from wrapping.
    std::uint64_t still = voice.pausedTicks + (voice.paused || voice.held ? now - voice.pauseStart : 0);
    const double played =
        static_cast<double>(now - voice.startTicks - std::min(still, now - voice.startTicks));
    const double round = voice.length * 1000.0;
    // With a 2 second clip and 5000 ms played, 1000 ms of the round are gone and 1000 are left.
    const double left = round - std::fmod(played, round);
    // At least 1 ms, since 0 would remove the time limit and let the loop run on.
    Mix_ExpireChannel(voice.channel, std::max(1, static_cast<int>(std::lround(left))));
    voice.looping = false;
  }
  // The mixer counts a paused channel as playing, so paused voices are kept.
  if (Mix_Playing(voice.channel)) return true;
  if (!voice.oneShot && source.loop() && !voice.paused) {
    // The loop was switched on while the clip played once: go round again.
    if (Mix_PlayChannel(voice.channel, voice.chunk, -1) < 0) return false;
    voice.looping = true;
    // The clip starts afresh, so the round arithmetic above must count from here.
    voice.startTicks = Now();
    voice.pausedTicks = 0;
    voice.volume = -1;
    ApplyVolume(voice);
    return true;
  }
  return false;
}

void SdlMixerAudioBackend::Play(const AudioSource& source) {
  const AudioClip* clip = source.clip().get();
  if (!clip) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->source == &source && !it->oneShot) {
      Halt(*it);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  UnPause(source);  // its paused one-shots go on with the new clip
  Start(source, *clip, false, 1.0f);
}

void SdlMixerAudioBackend::Stop(const AudioSource& source) {
  std::erase_if(voices_, [&](Voice& v) {
    if (v.source != &source) return false;
    Halt(v);
    return true;
  });
}

void SdlMixerAudioBackend::Pause(const AudioSource& source) {
  for (Voice& v : voices_) {
    if (v.source != &source || v.paused) continue;
    v.paused = true;
    // A held voice is already still, and its pauseStart must keep the earlier time.
    if (!v.held) {
      Mix_Pause(v.channel);
      v.pauseStart = Now();
    }
  }
}

void SdlMixerAudioBackend::UnPause(const AudioSource& source) {
  for (Voice& v : voices_) {
    if (v.source != &source || !v.paused) continue;
    v.paused = false;
    if (!v.held) {
      Mix_Resume(v.channel);
      v.pausedTicks += Now() - v.pauseStart;
    }
  }
}

void SdlMixerAudioBackend::OneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
  Start(source, clip, true, volumeScale);
}

// Checks the mixer at once rather than waiting for Update, and removes the main voice if it has
// ended. A voice held at pitch 0 still counts as playing; a paused one does not.
bool SdlMixerAudioBackend::IsPlaying(const AudioSource& source) {
  for (auto it = voices_.begin(); it != voices_.end(); ++it) {
    if (it->source != &source || it->oneShot) continue;
    if (!Refresh(*it)) {
      busy_[static_cast<std::size_t>(it->channel)] = false;
      voices_.erase(it);
      return false;
    }
    return !it->paused;
  }
  return false;
}

void SdlMixerAudioBackend::Update(Runtime&) {
  std::erase_if(voices_, [&](Voice& v) {
    if (Refresh(v)) {
      ApplyVolume(v);
      return false;
    }
    // The channel has already stopped, so freeing its flag is enough.
    busy_[static_cast<std::size_t>(v.channel)] = false;
    return true;
  });
}

std::vector<SdlMixerAudioBackend::VoiceState> SdlMixerAudioBackend::voices() const {
  std::vector<VoiceState> out;
  out.reserve(voices_.size());
  for (const Voice& v : voices_)
    out.push_back(VoiceState{v.source, v.channel, Mix_Volume(v.channel, -1), v.oneShot, v.paused, v.looping});
  return out;
}

}  // namespace engine
