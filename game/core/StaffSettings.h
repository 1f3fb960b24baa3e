#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "game/core/MusicianSchedule.h"
#include "game/core/TavernData.h"
#include "game/localisation/Language.h"

// The staff tables: base salaries, looks, the salary curves behind mood, the stat curves behind the
// employees' speeds, given names per language and the band tables. Loaded from
// data/staff_settings.json on first use. Looks are asset names; a record's BodyId, MaterialId and
// PortraitSpriteId index these lists.
class StaffSettings {
 public:
  static constexpr const char* FileName = "staff_settings.json";

  StaffInfoTemplate BartenderTemplate;
  StaffInfoTemplate WaitressTemplate;
  StaffInfoTemplate ChefTemplate;
  StaffInfoTemplate ScientistTemplate;

  std::vector<std::string> BartenderBodies;
  std::vector<std::string> WaitressBodies;
  std::vector<std::string> ChefBodies;
  std::vector<std::string> ScientistBodies;
  std::vector<std::string> BodyMaterials;
  std::vector<std::string> BodyMaterialsOutline;
  // The first half belongs to scientist body 0, the second half to body 1.
  std::vector<std::string> ScientistBodyMaterials;
  std::vector<std::string> ScientistBodyMaterialsOutline;
  std::vector<std::string> BartenderSprites;
  std::vector<std::string> WaitressSprites;
  std::vector<std::string> ChefSprites;
  std::vector<std::string> ScientistSprites;

  std::string MusicianLuteBody;
  std::string MusicianRecorderBody;
  std::string MusicianViolinBody;
  std::string MusicianDrumBody;
  std::string MusicianRedMaterial;
  std::string MusicianGreenMaterial;
  std::string MusicianPurpleMaterial;
  std::string MusicianGrayMaterial;
  // Indexed by BandType.
  std::vector<std::string> RedBands;
  std::vector<std::string> PurpleBands;
  std::vector<std::string> GreenBands;
  std::vector<std::string> GrayBands;

  // A day's work units to the salary that work is worth.
  engine::AnimationCurve DrinksServedToSalary;
  engine::AnimationCurve FoodServedToSalary;
  engine::AnimationCurve LightBulbsToSalary;

  // Points / MaxPoints of a stat (0 to 1) to a speed or a duration.
  engine::AnimationCurve StatWaitressWalkingSpeedEmpty;
  engine::AnimationCurve StatWaitressWalkingSpeedCarrying;
  engine::AnimationCurve StatWaitressClimbingStairs;
  engine::AnimationCurve StatBartenderWalkingSpeedEmpty;
  engine::AnimationCurve StatBartenderWalkingSpeedCarrying;
  engine::AnimationCurve StatBartenderDrinkFillingSpeed;
  engine::AnimationCurve StatChefSpeed;
  engine::AnimationCurve StatScientistWalkingSpeed;
  engine::AnimationCurve StatScientistReadingSpeed;

  std::vector<std::string> MaleNamesEnglish;
  std::vector<std::string> FemaleNamesEnglish;
  std::vector<std::string> MaleNamesChineseSimplified;
  std::vector<std::string> FemaleNamesChineseSimplified;
  std::vector<std::string> MaleNamesChineseTraditional;
  std::vector<std::string> FemaleNamesChineseTraditional;
  std::vector<std::string> MaleNamesJapanese;
  std::vector<std::string> FemaleNamesJapanese;
  std::vector<std::string> MaleNamesKorean;
  std::vector<std::string> FemaleNamesKorean;

  // The settings of the game, loaded from the read-only data folder on first use. Throws
  // DataFileError when the file is missing or invalid.
  static StaffSettings* I();
  // Replaces the single instance (tests); nullptr forgets it so the next I() loads the file again.
  static void SetInstance(std::unique_ptr<StaffSettings> settings);
  // Reads and checks a settings document. Throws std::runtime_error naming what is wrong.
  static std::unique_ptr<StaffSettings> FromJson(std::string_view text);
  // The same for a file; every failure is a DataFileError naming it.
  static std::unique_ptr<StaffSettings> LoadFile(const std::string& path);

  // The name lists of the interface language (the forms without a language ask the text lookup).
  // The Chinese, Japanese and Korean interfaces have their own lists; every other language uses the
  // English ones.
  const std::vector<std::string>& MaleNames(::LanguageType language) const;
  const std::vector<std::string>& FemaleNames(::LanguageType language) const;
  const std::vector<std::string>& MaleNames() const;
  const std::vector<std::string>& FemaleNames() const;

  const StaffInfoTemplate& GetTemplate(StaffType type) const;
  // Bodies of a staff type (the scientists' for Scientist); throws for a guard.
  const std::vector<std::string>& GetBodies(StaffType type) const;
  // Number of materials a record of that type may carry (scientists: both bodies together).
  int GetMaterialCount(StaffType type) const;
  const engine::AnimationCurve& GetSalaryCurve(StaffType type) const;

  const std::string& GetMusicianBody(MusicianType type) const;
  const std::string& GetMusicianMaterial(MusicianClothesColor color) const;
  const std::string& GetBandIcon(BandType type, MusicianClothesColor color) const;

  // Band tables.
  static std::string_view GetBandTitleKey(BandType type);
  // The band's title in the interface language.
  static std::string GetBandTitle(BandType type);
  static int GetBandNumberOfSongs(BandType type);
  static float GetBonusPeoplePerMinute(BandType type);
  static int GetBonusSeconds(BandType type);
  static int GetBandCost(BandType type);

 private:
  void Validate() const;
};
