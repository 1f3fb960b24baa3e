#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/TechTreeModel.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The game's one-shot sound effects, one clip per event, all on one source of the effects group, at
// the effects volume of the settings. Lives across scenes (the boot keeps its object); I is the latest
// one created. Every Play operation is static and does nothing without an instance.
class SoundManager : public engine::Component {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  SoundManager();
  ~SoundManager() override;

  static SoundManager* I;

  engine::Handle<engine::AudioSource> aSource;
  Clip buttonClickSound, researchDoneSound, weaponBuySound, helmetBuySound, armorBuySound, buyCoinsSound,
      soldSound, newDaySound, refillingDrinkSound, assignStatSound, levelUpSound, doorOrWindowSound,
      placeWallSound, newPropSound, hireSound, wallDestroySound, questRewardSound, scheduleEventSound,
      dayEndedSound, openBarSound, openAdventuresSound, openMusiciansSound, questPointsSound;
  std::vector<Clip> paintSounds;

  // Subscribes the research sound to the selected tavern's research model.
  void Init();

  static void PlayButtonClick();
  static void PlayResearchDone(TechTreeModel::TechTreeResearchType researchType, bool shouldPlaySound,
                               bool shouldOpenExplanationPopup);
  static void PlayWeaponSelect();
  static void PlayHelmetSelect();
  static void PlayArmorSelect();
  static void PlayBuyCoins();
  static void PlaySold();
  static void PlayNewDay();
  static void PlayRefillDrink();
  static void PlayAssignStat();
  static void PlayLevelUp();
  static void PlayDoorOrWindow();
  static void PlayWallBuy();
  static void PlayNewProp();
  static void PlayHire();
  static void PlayWallDestroy();
  static void PlayPaint();
  static void PlayQuestReward();
  static void PlayScheduleEvent();
  static void PlayDayEnded();
  static void PlayOpenBar();
  static void PlayOpenAdventures();
  static void PlayOpenMusicians();
  static void PlayQuestPoint();

  // Clicks asked for since start (tests and the debugger look at it).
  int buttonClicks = 0;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void Play(Clip SoundManager::*clip, float scale);
  engine::Subscription researchDone_;
};
