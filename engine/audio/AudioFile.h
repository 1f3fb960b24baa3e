#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// What a sound file holds, read from its headers without decoding it.
struct AudioFileInfo {
  bool ok = false;
  std::string error;   // why not, when !ok
  std::string format;  // "wav", "vorbis", "opus"
  int sampleRate = 0;
  int channels = 0;
  double seconds = 0;
};

// WAV (PCM or float) and Ogg Vorbis / Opus files.
AudioFileInfo ProbeAudioFile(const std::filesystem::path& path);
AudioFileInfo ProbeAudioBytes(std::span<const std::uint8_t> bytes);

// A 16-bit PCM WAV file image of the samples, as SDL_mixer and every player read it.
std::vector<std::uint8_t> EncodeWav(const AudioSamples& samples);

}  // namespace engine
