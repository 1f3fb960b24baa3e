#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Samples made the first time something asks for them, then kept: a sound made in code costs
// nothing until a backend that plays real sound wants it. Shared by the clips that fall back on the
// same sound. Main thread only.
class LazySamples {
 public:
  using Maker = std::function<std::shared_ptr<const AudioSamples>()>;
  // `seconds` is the length the samples will have, known without making them.
  LazySamples(float seconds, Maker make) : seconds_(seconds > 0 ? seconds : 0.0f), make_(std::move(make)) {}

  float seconds() const { return seconds_; }
  bool made() const { return made_ != nullptr; }
  // Makes them on the first call; null when the maker gave nothing.
  const std::shared_ptr<const AudioSamples>& Get() const {
    if (make_) {
      made_ = make_();
      make_ = nullptr;
    }
    return made_;
  }

 private:
  float seconds_;
  mutable Maker make_;
  mutable std::shared_ptr<const AudioSamples> made_;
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
  // Samples made at the first play; its length is known before.
  AudioClip(std::string name, std::shared_ptr<const LazySamples> lazy)
      : name_(std::move(name)), length_(lazy ? lazy->seconds() : 0.0f), lazy_(std::move(lazy)) {}

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds at pitch 1
  const std::string& path() const { return path_; }
  // Null for a clip that comes from a file or has no sound at all. Makes samples made at the first
  // play: only a backend that plays real sound should ask.
  const std::shared_ptr<const AudioSamples>& samples() const { return lazy_ ? lazy_->Get() : samples_; }
  // Whether the samples are in memory now, without making them.
  bool samplesMade() const { return lazy_ ? lazy_->made() : samples_ != nullptr; }
  // Whether the sound is samples (made now or at the first play) rather than a file.
  bool hasSamples() const { return lazy_ != nullptr || samples_ != nullptr; }

 private:
  std::string name_;
  float length_;
  std::string path_;
  std::shared_ptr<const AudioSamples> samples_;
  std::shared_ptr<const LazySamples> lazy_;
};

}  // namespace engine
