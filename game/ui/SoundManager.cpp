#include "game/ui/SoundManager.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/core/GameServices.h"

SoundManager* SoundManager::I = nullptr;

SoundManager::SoundManager() {
  I = this;
}

SoundManager::~SoundManager() {
  if (I == this) I = nullptr;
}

void SoundManager::Awake() {
  if (effectsSource) return;
  auto& source = object().AddComponent<engine::AudioSource>();
  source.set_playOnAwake(false);
  if (GameServices::Installed()) {
    if (engine::AudioMixer* mixer = GameServices::Current().mixer)
      source.set_outputAudioMixerGroup(mixer->effects());
  }
  effectsSource = engine::Handle<engine::AudioSource>(&source);
}

void SoundManager::PlayButtonClick() {
  SoundManager* manager = I;
  if (!manager) return;
  ++manager->buttonClicks;
  if (!GameServices::Installed() || !GameServices::Current().clips) return;
  auto clip = GameServices::Current().clips->Get("click");
  engine::AudioSource* source = manager->effectsSource.get();
  if (clip && source) source->PlayOneShot(clip, 0.5f);
}
