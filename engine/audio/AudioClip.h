#pragma once

#include <string>
#include <utility>

namespace engine {

// A sound as the game refers to it: a name, a length and, for a backend that plays real sound, the
// file it comes from. Clips are shared (std::shared_ptr) between the sources that play them.
class AudioClip {
 public:
  AudioClip(std::string name, float lengthSeconds, std::string path = {})
      : name_(std::move(name)), length_(lengthSeconds > 0 ? lengthSeconds : 0.0f), path_(std::move(path)) {}

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds at pitch 1
  const std::string& path() const { return path_; }

 private:
  std::string name_;
  float length_;
  std::string path_;
};

}  // namespace engine
