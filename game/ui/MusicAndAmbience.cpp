/*
 * Plays the background music and keeps the ambient and crowd loops at their current volumes.
 * AudioListPlay runs a playlist through one source and swaps in the thief loop while thiefPlaying_
 * is set. For the crowd, CrowdSoundManager::Step writes an intensity and a volume multiplier into
 * each channel, and CrowdAmbienceMixer::Update turns their product into the source's volume. The
 * two SetUp functions build the objects, and the position of a channel in crowdMixers is its floor
 * number.
 */
#include "game/ui/MusicAndAmbience.h"

#include <algorithm>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/core/GameServices.h"
#include "game/core/SettingsModel.h"
#include "game/core/TemporaryModel.h"

namespace {
// Without a settings model the effects play at full volume.
float SfxVolume() {
  const SettingsModel* settings = SettingsModel::I();
  return settings ? settings->SfxVolume : 1.0f;
}
}  // namespace

AudioListPlay* AudioListPlay::I = nullptr;

AudioListPlay::AudioListPlay() = default;

AudioListPlay::~AudioListPlay() {
  // A newer player may already have taken over the pointer, so only the player it still refers to
  // clears it.
  if (I == this) I = nullptr;
}

void AudioListPlay::Start() {
  I = this;
  const int n = static_cast<int>(tracks.size());
  // This only picks the position to count on from: Update advances before it plays, so with three
  // tracks and a 2 here, track 0 is heard first.
  currentTrack = n > 0 && GameServices::Installed() ? GameServices::Random().Range(0, n) : 0;
}

void AudioListPlay::Update() {
  engine::AudioSource* source = aSource.get();
  if (!source) return;
  const SettingsModel* settings = SettingsModel::I();
  // The volume is set before the early return below, so the thief loop follows the music setting
  // too. A setting of 0.5 gives 0.35.
  source->set_volume((settings ? settings->MusicVolume : 1.0f) * 0.7f);
  if (thiefPlaying_ || source->isPlaying() || tracks.empty()) return;
  // The modulo wraps the list, and a single track simply repeats, as (0 + 1) % 1 is 0.
  currentTrack = (currentTrack + 1) % static_cast<int>(tracks.size());
  source->set_clip(tracks[static_cast<std::size_t>(currentTrack)]);
  // The source must not loop, because the next track starts only once isPlaying turns false.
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
  // From now on Update leaves the clip alone. Without a source the method returns before this, and
  // the playlist stays in charge.
  thiefPlaying_ = true;
}

void AudioListPlay::StopThiefMusic() {
  engine::AudioSource* source = aSource.get();
  // The flag is cleared even when the source is gone, so the playlist isn't left blocked.
  thiefPlaying_ = false;
  if (!source) return;
  source->Stop();
  // Goes back to the track the alarm interrupted, from its beginning. The modulo keeps the index
  // valid if the list has become shorter since.
  if (!tracks.empty()) source->set_clip(tracks[static_cast<std::size_t>(currentTrack) % tracks.size()]);
  source->set_loop(false);
  source->Play();
}

void AmbientSoundManager::Awake() {
  // The list is taken once, so a source added to the object after this isn't followed.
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

// Maps guests to loudness, steeply at first: one guest gives 0.25, ten give 0.7 and thirty give 1.
engine::AnimationCurve CrowdSoundManager::DefaultIntensityCurve() {
  return engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(1, 0.25f),
                                 engine::Keyframe(10, 0.7f), engine::Keyframe(30, 1)});
}

engine::AnimationCurve CrowdSoundManager::DefaultLevelDiffCurve() {
  // The share of volume lost per floor of distance: one floor below the shown one loses 0.3, two
  // lose 0.6 and three lose 0.9.
  return engine::AnimationCurve::Linear(0, 0, 3, 0.9f);
}

bool CrowdSoundManager::IsEditing() const {
  const IHudScene* s = scene.get();
  return s && (s->ActiveMode() == CameraMode::DinningRoom || s->ActiveMode() == CameraMode::Build);
}

void CrowdSoundManager::Step(float zoomNormalized) {
  // A zoom of 0 gives half volume, and 0.5 or more gives full volume.
  const float z = std::clamp(zoomNormalized + 0.5f, 0.0f, 1.0f);
  const float m = IsEditing() ? 0.5f : 1.0f;
  const int shown = TemporaryModel::I() ? TemporaryModel::I()->CurrentLevel : 0;
  const float sfx = SfxVolume();
  for (std::size_t i = 0; i < crowdMixers.size(); ++i) {
    CrowdAmbienceMixer* mixer = crowdMixers[i].get();
    if (!mixer) continue;
    const int level = static_cast<int>(i);
    // Floors above the shown one are silent. With floor 2 shown, z and m at 1 and effects at 0.5,
    // floor 0 gets 1 * (1 - 0.6) * 1 * 0.5 = 0.2.
    mixer->Crowd().volumeMultiplier =
        level > shown
            ? 0.0f
            : z * (1.0f - levelDiffToVolumeMultiplier.Evaluate(static_cast<float>(shown - level))) * m * sfx;
  }
  // The callback adds to the entries, so last frame's counts have to go first.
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

namespace {
std::shared_ptr<engine::AudioClip> Clip(std::string_view name) {
  const engine::AudioClipLibrary* clips = GameServices::Installed() ? GameServices::Current().clips : nullptr;
  return clips ? clips->Get(name) : nullptr;
}

engine::AudioSource& Source(engine::Object& o, std::shared_ptr<engine::AudioClip> clip, bool loop,
                            bool music) {
  auto& source = o.AddComponent<engine::AudioSource>(std::move(clip), loop);
  // Loops start by themselves, while a source that doesn't loop waits for a Play call.
  source.set_playOnAwake(loop);
  if (engine::AudioMixer* mixer = GameServices::Installed() ? GameServices::Current().mixer : nullptr)
    source.set_outputAudioMixerGroup(music ? mixer->music() : mixer->effects());
  return source;
}
}  // namespace

AudioListPlay& SetUpBackgroundMusic(engine::Object& object) {
  auto& player = object.AddComponent<AudioListPlay>();
  // The source starts without a clip; AudioListPlay::Update gives it one.
  player.aSource = engine::Handle<engine::AudioSource>(&Source(object, nullptr, false, true));
  if (auto track = Clip("music")) player.tracks.push_back(std::move(track));
  player.thiefLoop = Clip("thiefAlarm");
  return player;
}

CrowdSoundManager& SetUpTavernSounds(engine::Object& parent) {
  engine::Runtime& runtime = parent.runtime();
  engine::Object& ambient = runtime.CreateObject("AmbientSounds", &parent);
  // The volume is set at once so that the loop doesn't wait for the manager's first Update to
  // follow the setting.
  if (auto loop = Clip("ambience")) Source(ambient, std::move(loop), true, false).set_volume(SfxVolume());
  ambient.AddComponent<AmbientSoundManager>();
  engine::Object& crowd = runtime.CreateObject("CrowdSounds", &parent);
  auto& manager = crowd.AddComponent<CrowdSoundManager>();
  manager.numberOfGuestsToIntensity = CrowdSoundManager::DefaultIntensityCurve();
  manager.levelDiffToVolumeMultiplier = CrowdSoundManager::DefaultLevelDiffCurve();
  for (int level = 0; level < CrowdSoundManager::CountedFloors; ++level) {
    engine::Object& channel = runtime.CreateObject("Crowd " + std::to_string(level), &crowd);
    auto& mixer = channel.AddComponent<CrowdAmbienceMixer>();
    auto& source = Source(channel, Clip("crowd"), true, false);
    // Silent until Step has filled in the channel's intensity and multiplier, which both start at
    // 0.
    source.set_volume(0);
    mixer.source = engine::Handle<engine::AudioSource>(&source);
    manager.crowdMixers.emplace_back(&mixer);
  }
  return manager;
}
