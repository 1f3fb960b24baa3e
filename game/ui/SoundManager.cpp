#include "game/ui/SoundManager.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "game/core/GameServices.h"
#include "game/core/SettingsModel.h"

SoundManager* SoundManager::I = nullptr;

// The newest manager takes over as the current one.
SoundManager::SoundManager() {
  I = this;
}

SoundManager::~SoundManager() {
  if (I == this) I = nullptr;
}

void SoundManager::Awake() {
  // A source assigned beforehand is kept as it is, including its mixer group.
  if (!aSource) {
    auto& source = object().AddComponent<engine::AudioSource>();
    // The source only serves one-shot clips, so it has nothing to start by itself.
    source.set_playOnAwake(false);
    if (GameServices::Installed()) {
      if (engine::AudioMixer* mixer = GameServices::Current().mixer)
        source.set_outputAudioMixerGroup(mixer->effects());
    }
    aSource = engine::Handle<engine::AudioSource>(&source);
  }
  const engine::AudioClipLibrary* clips = GameServices::Installed() ? GameServices::Current().clips : nullptr;
  // Without a library the fields stay as they are, and Play skips the empty ones.
  if (!clips) return;
  // The clips by the names of the sound list (data/sounds/sounds.json).
  const std::pair<Clip SoundManager::*, const char*> table[] = {
      {&SoundManager::buttonClickSound, "click"},
      {&SoundManager::researchDoneSound, "researchDone"},
      {&SoundManager::weaponBuySound, "weaponBuy"},
      {&SoundManager::helmetBuySound, "helmetBuy"},
      {&SoundManager::armorBuySound, "armorBuy"},
      {&SoundManager::buyCoinsSound, "buyCoins"},
      {&SoundManager::soldSound, "sold"},
      {&SoundManager::newDaySound, "newDay"},
      {&SoundManager::refillingDrinkSound, "refillDrink"},
      {&SoundManager::assignStatSound, "assignStat"},
      {&SoundManager::levelUpSound, "levelUp"},
      {&SoundManager::doorOrWindowSound, "doorOrWindow"},
      {&SoundManager::placeWallSound, "placeWall"},
      {&SoundManager::newPropSound, "newProp"},
      {&SoundManager::hireSound, "hire"},
      {&SoundManager::wallDestroySound, "wallDestroy"},
      {&SoundManager::questRewardSound, "questReward"},
      {&SoundManager::scheduleEventSound, "scheduleEvent"},
      {&SoundManager::dayEndedSound, "dayEnded"},
      {&SoundManager::openBarSound, "openBar"},
      {&SoundManager::openAdventuresSound, "openAdventures"},
      {&SoundManager::openMusiciansSound, "openMusicians"},
      {&SoundManager::questPointsSound, "questPoint"}};
  // Only empty fields are filled, so clips assigned earlier survive. A new sound needs both a
  // field and a row in the table.
  for (const auto& [field, name] : table) {
    if (!(this->*field)) this->*field = clips->Get(name);
  }
  if (paintSounds.empty()) {
    for (const char* name : {"paint1", "paint2"}) {
      // Missing clips are left out, so PlayPaint chooses only among loaded ones: if just one is
      // found, the list has one entry.
      if (Clip clip = clips->Get(name)) paintSounds.push_back(std::move(clip));
    }
  }
}

void SoundManager::Init() {
  // Dropping the old subscription first keeps a second Init from playing the sound twice, and
  // leaves nothing connected when there is no research model.
  researchDone_.Reset();
  if (TechTreeModel* research = TechTreeModel::I()) {
    // Captures nothing: the static function looks up the current manager when the event fires.
    researchDone_ =
        research->OnResearchDone.Subscribe([](TechTreeModel::TechTreeResearchType type, bool sound,
                                              bool popup) { PlayResearchDone(type, sound, popup); });
  }
}

void SoundManager::OnDestroy() {
  researchDone_.Reset();
}

// Copied each frame, so a changed setting takes effect without any notification.
void SoundManager::Update() {
  if (auto* source = aSource.get()) {
    if (const SettingsModel* settings = SettingsModel::I()) source->set_volume(settings->SfxVolume);
  }
}

// Takes a pointer to a member, which is resolved against the manager only after the null check. An
// empty clip or a source that is gone plays nothing. `scale` multiplies the source's volume for
// this one sound.
void SoundManager::Play(Clip SoundManager::*clip, float scale) {
  SoundManager* manager = I;
  if (!manager) return;
  engine::AudioSource* source = manager->aSource.get();
  const Clip& c = manager->*clip;
  if (c && source) source->PlayOneShot(c, scale);
}

void SoundManager::PlayButtonClick() {
  // Counted before playing, so a click counts even when its clip is missing.
  if (I) ++I->buttonClicks;
  Play(&SoundManager::buttonClickSound, 0.5f);
}

// The signature follows the research event; only the sound flag matters here, and it lets research
// finish silently.
void SoundManager::PlayResearchDone(TechTreeModel::TechTreeResearchType, bool shouldPlaySound, bool) {
  if (shouldPlaySound) Play(&SoundManager::researchDoneSound, 1);
}

void SoundManager::PlayWeaponSelect() {
  Play(&SoundManager::weaponBuySound, 1);
}
void SoundManager::PlayHelmetSelect() {
  Play(&SoundManager::helmetBuySound, 1);
}
void SoundManager::PlayArmorSelect() {
  Play(&SoundManager::armorBuySound, 1);
}
void SoundManager::PlayBuyCoins() {
  Play(&SoundManager::buyCoinsSound, 1);
}
void SoundManager::PlaySold() {
  Play(&SoundManager::soldSound, 1);
}
void SoundManager::PlayNewDay() {
  Play(&SoundManager::newDaySound, 1);
}
// Played at scale 2, like the new prop sound, where the other effects use 1 and the button click
// 0.5.
void SoundManager::PlayRefillDrink() {
  Play(&SoundManager::refillingDrinkSound, 2);
}
void SoundManager::PlayAssignStat() {
  Play(&SoundManager::assignStatSound, 1);
}
void SoundManager::PlayLevelUp() {
  Play(&SoundManager::levelUpSound, 1);
}
void SoundManager::PlayDoorOrWindow() {
  Play(&SoundManager::doorOrWindowSound, 1);
}
void SoundManager::PlayWallBuy() {
  Play(&SoundManager::placeWallSound, 1);
}
void SoundManager::PlayNewProp() {
  Play(&SoundManager::newPropSound, 2);
}
void SoundManager::PlayHire() {
  Play(&SoundManager::hireSound, 1);
}
void SoundManager::PlayWallDestroy() {
  Play(&SoundManager::wallDestroySound, 1);
}
void SoundManager::PlayQuestReward() {
  Play(&SoundManager::questRewardSound, 1);
}
void SoundManager::PlayScheduleEvent() {
  Play(&SoundManager::scheduleEventSound, 1);
}
void SoundManager::PlayDayEnded() {
  Play(&SoundManager::dayEndedSound, 1);
}
void SoundManager::PlayOpenBar() {
  Play(&SoundManager::openBarSound, 1);
}
void SoundManager::PlayOpenAdventures() {
  Play(&SoundManager::openAdventuresSound, 1);
}
void SoundManager::PlayOpenMusicians() {
  Play(&SoundManager::openMusiciansSound, 1);
}
void SoundManager::PlayQuestPoint() {
  Play(&SoundManager::questPointsSound, 1);
}

void SoundManager::PlayPaint() {
  SoundManager* manager = I;
  // The empty check must come first: without clips `last` would be -1 and the index below invalid.
  if (!manager || manager->paintSounds.empty()) return;
  const int last = static_cast<int>(manager->paintSounds.size()) - 1;
  // Range leaves out its upper bound, hence last + 1: two clips give Range(0, 2), so 0 or 1.
  // Without installed services there is no random source, and the first clip plays.
  const int index = GameServices::Installed() ? GameServices::Random().Range(0, last + 1) : 0;
  engine::AudioSource* source = manager->aSource.get();
  if (source) source->PlayOneShot(manager->paintSounds[static_cast<std::size_t>(index)], 1);
}
