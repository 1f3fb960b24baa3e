#pragma once

namespace engine {

class Runtime;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Update(Runtime&) {}
};

class NullAudioBackend : public AudioBackend {};

}  // namespace engine
