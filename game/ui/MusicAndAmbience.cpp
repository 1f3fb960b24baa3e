#include "game/ui/MusicAndAmbience.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "game/core/GameServices.h"
#include "game/core/SettingsModel.h"
#include "game/core/TavernController.h"
#include "game/core/TemporaryModel.h"

namespace {
float SfxVolume() {
  const SettingsModel* settings = SettingsModel::I();
  return settings ? settings->SfxVolume : 1.0f;
}
}  // namespace

AudioListPlay* AudioListPlay::I = nullptr;

AudioListPlay::AudioListPlay() = default;

AudioListPlay::~AudioListPlay() {
  if (I == this) I = nullptr;
}

void AudioListPlay::Start() {
  I = this;
  const int n = static_cast<int>(tracks.size());
  currentTrack = n > 0 && GameServices::Installed() ? GameServices::Random().Range(0, n) : 0;
}

void AudioListPlay::Update() {
  engine::AudioSource* source = aSource.get();
  if (!source) return;
  const SettingsModel* settings = SettingsModel::I();
  source->set_volume((settings ? settings->MusicVolume : 1.0f) * 0.7f);
  if (thiefPlaying_ || source->isPlaying() || tracks.empty()) return;
  currentTrack = (currentTrack + 1) % static_cast<int>(tracks.size());
  source->set_clip(tracks[static_cast<std::size_t>(currentTrack)]);
  source->set_loop(false);
  source->Play();
}

void AudioListPlay::PlayThiefMusic() {
  engine::AudioSource* source = aSource.get();
  if (!source) return;
  source->Stop();
  source->set_clip(thiefLoop);
  source->set_loop(true);
  source->Play();
  thiefPlaying_ = true;
}

void AudioListPlay::StopThiefMusic() {
  engine::AudioSource* source = aSource.get();
  thiefPlaying_ = false;
  if (!source) return;
  source->Stop();
  if (!tracks.empty()) source->set_clip(tracks[static_cast<std::size_t>(currentTrack) % tracks.size()]);
  source->set_loop(false);
  source->Play();
}

void AmbientSoundManager::Awake() {
  sources = object().GetComponents<engine::AudioSource>();
}

void AmbientSoundManager::Update() {
  const float volume = SfxVolume();
  for (engine::AudioSource* s : sources)
    s->set_volume(volume);
}

void CrowdAmbienceMixer::Update() {
  if (auto* s = source.get())
    s->set_volume(std::clamp(_crowd.intensity * _crowd.volumeMultiplier, 0.0f, 1.0f));
}

engine::AnimationCurve CrowdSoundManager::DefaultIntensityCurve() {
  return engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(1, 0.25f),
                                 engine::Keyframe(10, 0.7f), engine::Keyframe(30, 1)});
}

engine::AnimationCurve CrowdSoundManager::DefaultLevelDiffCurve() {
  return engine::AnimationCurve::Linear(0, 0, 3, 0.9f);
}

bool CrowdSoundManager::IsEditing() const {
  const TavernController* hub = tavernController.get();
  return hub && (hub->ActiveMode == TavernController::CameraMode::DinningRoom ||
                 hub->ActiveMode == TavernController::CameraMode::Build);
}

void CrowdSoundManager::Step(float zoomNormalized) {
  const float z = std::clamp(zoomNormalized + 0.5f, 0.0f, 1.0f);
  const float m = IsEditing() ? 0.5f : 1.0f;
  const int shown = TemporaryModel::I() ? TemporaryModel::I()->CurrentLevel : 0;
  const float sfx = SfxVolume();
  for (std::size_t i = 0; i < crowdMixers.size(); ++i) {
    CrowdAmbienceMixer* mixer = crowdMixers[i].get();
    if (!mixer) continue;
    const int level = static_cast<int>(i);
    mixer->Crowd().volumeMultiplier =
        level > shown
            ? 0.0f
            : z * (1.0f - levelDiffToVolumeMultiplier.Evaluate(static_cast<float>(shown - level))) * m * sfx;
  }
  customersPerLevel.fill(0);
  if (countCustomers) countCustomers(customersPerLevel);
  for (std::size_t i = 0; i < customersPerLevel.size() && i < crowdMixers.size(); ++i) {
    if (CrowdAmbienceMixer* mixer = crowdMixers[i].get())
      mixer->Crowd().intensity = numberOfGuestsToIntensity.Evaluate(static_cast<float>(customersPerLevel[i]));
  }
}

void CrowdSoundManager::Update() {
  Step(currentZoomNormalized ? currentZoomNormalized() : 0.5f);
}
