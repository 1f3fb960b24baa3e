#pragma once

#include <memory>
#include <string>

namespace engine {

// A named volume stage between sources and the output ("Music", "Effects" under "Master"). A source
// sends its sound through one group; the group's volume and every parent's multiply.
class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name, float volume = 1.0f,
                           std::shared_ptr<AudioMixerGroup> parent = nullptr);

  const std::string& name() const { return name_; }
  float volume() const { return volume_; }
  // Clamped to 0..1 (NaN counts as 0).
  void set_volume(float volume);
  const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
  // Throws std::invalid_argument when the group would end up among its own parents.
  void set_parent(std::shared_ptr<AudioMixerGroup> parent);

  // This group's volume times every parent's.
  float effectiveVolume() const;

 private:
  std::string name_;
  float volume_ = 1.0f;
  std::shared_ptr<AudioMixerGroup> parent_;
};

}  // namespace engine
