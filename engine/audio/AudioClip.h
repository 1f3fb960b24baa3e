#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Sound held in memory: interleaved signed 16-bit frames.
struct AudioSamples {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> data;

  std::size_t frames() const { return channels > 0 ? data.size() / static_cast<std::size_t>(channels) : 0; }
  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0.0f;
  }
};

// A sound as the game refers to it: a name, a length and, for a backend that plays real sound, where
// the sound is: a file, or samples made in memory. Clips are shared (std::shared_ptr) between the
// sources that play them.
class AudioClip {
 public:
  AudioClip(std::string name, float lengthSeconds, std::string path = {})
      : name_(std::move(name)), length_(lengthSeconds > 0 ? lengthSeconds : 0.0f), path_(std::move(path)) {}
  // Its length is the samples' length.
  AudioClip(std::string name, std::shared_ptr<const AudioSamples> samples)
      : name_(std::move(name)), length_(samples ? samples->seconds() : 0.0f), samples_(std::move(samples)) {}

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds at pitch 1
  const std::string& path() const { return path_; }
  // Null for a clip that comes from a file or has no sound at all.
  const std::shared_ptr<const AudioSamples>& samples() const { return samples_; }

 private:
  std::string name_;
  float length_;
  std::string path_;
  std::shared_ptr<const AudioSamples> samples_;
};

}  // namespace engine
