#pragma once

// The background music, the scene's ambient loops and the crowd murmur per floor, all at the volumes
// of the settings read every frame.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "game/core/TechTreeModel.h"
#include "game/ui/IHudScene.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class CameraRotate;

// The music as an endless playlist; the thief alarm loops in its place during a thief night.
class AudioListPlay : public engine::Component {
 public:
  AudioListPlay();
  ~AudioListPlay() override;
  static AudioListPlay* I;

  std::vector<std::shared_ptr<engine::AudioClip>> tracks;
  std::shared_ptr<engine::AudioClip> thiefLoop;
  engine::Handle<engine::AudioSource> aSource;
  int currentTrack = 0;

  void PlayThiefMusic();
  void StopThiefMusic();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool thiefPlaying_ = false;
};

// Keeps every audio source on its object at the effects volume.
class AmbientSoundManager : public engine::Component {
 public:
  std::vector<engine::AudioSource*> sources;

 protected:
  void Awake() override;
  void Update() override;
};

// One crowd channel: the crowd loop's loudness follows its intensity times its volume multiplier.
class CrowdAmbienceMixer : public engine::Component {
 public:
  struct SoundElement {
    float intensity = 0;
    float volumeMultiplier = 0;
  };
  SoundElement& Crowd() { return _crowd; }
  engine::Handle<engine::AudioSource> source;

 protected:
  void Update() override;

 private:
  SoundElement _crowd;
};

// Drives one crowd channel per floor from the guests on that floor, the floor shown and the zoom.
class CrowdSoundManager : public engine::Component {
 public:
  // One entry per storey the tavern can have.
  static constexpr int CountedFloors = TechTreeModel::MaxPossibleLevel + 1;

  std::vector<engine::Handle<CrowdAmbienceMixer>> crowdMixers;
  engine::AnimationCurve numberOfGuestsToIntensity;
  engine::AnimationCurve levelDiffToVolumeMultiplier;
  // The scene whose edit modes soften the crowd.
  HudSceneRef scene;
  CameraRotate* cameraRotate = nullptr;
  // The camera's normalised zoom (CameraRotate's CurrentZoomNormalized); none reads as the middle.
  std::function<float()> currentZoomNormalized;
  std::array<int, CountedFloors> customersPerLevel{};
  // Adds each customer in the tavern that is not a hotel guest to the entry of its floor (the
  // customer spawner's list); none counts nobody.
  std::function<void(std::span<int>)> countCustomers;

  // The curves the scene uses.
  static engine::AnimationCurve DefaultIntensityCurve();
  static engine::AnimationCurve DefaultLevelDiffCurve();

  void Step(float zoomNormalized);
  // Whether the scene is in the furnishing or the build mode.
  bool IsEditing() const;

 protected:
  void Update() override;
};

// Puts the music playlist (the sound list's "music" tracks and "thiefAlarm") on the object, on the
// music group.
AudioListPlay& SetUpBackgroundMusic(engine::Object& object);
// The tavern's ambient loop and one crowd channel per storey under `parent`.
CrowdSoundManager& SetUpTavernSounds(engine::Object& parent);
