/*
 * Loads the staff and musician settings from a JSON file and answers lookups on them by staff
 * type, band, clothes colour and language. The text is parsed into a plain mirror struct, copied
 * into a StaffSettings with its key lists turned into animation curves, and then validated, so a
 * failed check throws before a caller gets the object. One shared instance is loaded on the first
 * call of I(), unless SetInstance has put one there, and stays until it is reset or replaced. Most
 * lookups go through constant tables of member pointers, which name a field once and apply it to
 * the settings object at the call.
 */
#include "game/core/StaffSettings.h"

#include <stdexcept>
#include <utility>

#include "engine/io/Files.h"
#include "engine/io/Format.h"
#include "engine/io/Json.h"
#include "game/core/DataFileError.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SingleInstances.h"

namespace {

// The file's shape: curves are lists of keys with tangents as slopes.
struct KeyData {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  BRIMWOLD_FIELDS(KeyData, time, value, inTangent, outTangent)
};

using Curve = std::vector<KeyData>;
using Names = std::vector<std::string>;

// Mirrors StaffSettings field by field, except that curves are still lists of keys here, because
// the reader fills plain records and not engine curves. A new setting needs a member here, an
// entry in the field list below and a line in FromJson that carries it over; without that line it
// is parsed and then dropped.
struct SettingsFile {
  StaffInfoTemplate BartenderTemplate, WaitressTemplate, ChefTemplate, ScientistTemplate;
  Names BartenderBodies, WaitressBodies, ChefBodies, ScientistBodies;
  Names BodyMaterials, BodyMaterialsOutline, ScientistBodyMaterials, ScientistBodyMaterialsOutline;
  Names BartenderSprites, WaitressSprites, ChefSprites, ScientistSprites;
  std::string MusicianLuteBody, MusicianRecorderBody, MusicianViolinBody, MusicianDrumBody;
  std::string MusicianRedMaterial, MusicianGreenMaterial, MusicianPurpleMaterial, MusicianGrayMaterial;
  Names RedBands, PurpleBands, GreenBands, GrayBands;
  Curve DrinksServedToSalary, FoodServedToSalary, LightBulbsToSalary;
  Curve StatWaitressWalkingSpeedEmpty, StatWaitressWalkingSpeedCarrying, StatWaitressClimbingStairs;
  Curve StatBartenderWalkingSpeedEmpty, StatBartenderWalkingSpeedCarrying, StatBartenderDrinkFillingSpeed;
  Curve StatChefSpeed, StatScientistWalkingSpeed, StatScientistReadingSpeed;
  Names MaleNamesEnglish, FemaleNamesEnglish, MaleNamesChineseSimplified, FemaleNamesChineseSimplified;
  Names MaleNamesChineseTraditional, FemaleNamesChineseTraditional, MaleNamesJapanese, FemaleNamesJapanese;
  Names MaleNamesKorean, FemaleNamesKorean;

  // The JSON reader learns the members from this list, so a member left out of it keeps its
  // default value.
  BRIMWOLD_FIELDS(SettingsFile, BartenderTemplate, WaitressTemplate, ChefTemplate, ScientistTemplate,
                  BartenderBodies, WaitressBodies, ChefBodies, ScientistBodies, BodyMaterials,
                  BodyMaterialsOutline, ScientistBodyMaterials, ScientistBodyMaterialsOutline,
                  BartenderSprites, WaitressSprites, ChefSprites, ScientistSprites, MusicianLuteBody,
                  MusicianRecorderBody, MusicianViolinBody, MusicianDrumBody, MusicianRedMaterial,
                  MusicianGreenMaterial, MusicianPurpleMaterial, MusicianGrayMaterial, RedBands, PurpleBands,
                  GreenBands, GrayBands, DrinksServedToSalary, FoodServedToSalary, LightBulbsToSalary,
                  StatWaitressWalkingSpeedEmpty, StatWaitressWalkingSpeedCarrying, StatWaitressClimbingStairs,
                  StatBartenderWalkingSpeedEmpty, StatBartenderWalkingSpeedCarrying,
                  StatBartenderDrinkFillingSpeed, StatChefSpeed, StatScientistWalkingSpeed,
                  StatScientistReadingSpeed, MaleNamesEnglish, FemaleNamesEnglish, MaleNamesChineseSimplified,
                  FemaleNamesChineseSimplified, MaleNamesChineseTraditional, FemaleNamesChineseTraditional,
                  MaleNamesJapanese, FemaleNamesJapanese, MaleNamesKorean, FemaleNamesKorean)
};

// Keeps the keys in file order and does not check them. An empty list gives a curve of length 0,
// which Validate then rejects.
engine::AnimationCurve ToCurve(const Curve& keys) {
  std::vector<engine::Keyframe> frames;
  frames.reserve(keys.size());
  for (const KeyData& k : keys)
    frames.emplace_back(k.time, k.value, k.inTangent, k.outTangent);
  return engine::AnimationCurve(std::move(frames));
}

// A function-local static is built on first use, so it does not depend on the initialization order
// of other files. It returns the owning pointer by reference, which lets callers fill, replace or
// clear it, and its address stays the same for the whole run.
std::unique_ptr<StaffSettings>& Instance() {
  static std::unique_ptr<StaffSettings> instance;
  return instance;
}

// Registers a way to drop the shared settings. The lambda captures nothing and goes through
// Instance() when it runs, so it clears whatever object is held at that time, and the next I()
// loads the file again.
void RegisterReset() {
  SingleInstances::Register(&Instance(), [] { Instance().reset(); });
}

// Gives nullptr for a type without a row; each band getter below turns that into an exception with
// its own message.
const BandRow* FindBand(BandType type) {
  return engine::EnumRow(kBands, type);
}

using S = StaffSettings;

// The lists and curves of each staff type; a guard has none of its own.
struct StaffTypeRow {
  // Null for a guard, as is bodies, which makes GetTemplate and GetBodies throw for that type. The
  // other two members are set in every row.
  StaffInfoTemplate S::*staffTemplate;
  Names S::*bodies;
  Names S::*materials;
  engine::AnimationCurve S::*salary;
};

// One row per StaffType.
constexpr StaffTypeRow kStaffTypes[] = {
    {&S::BartenderTemplate, &S::BartenderBodies, &S::BodyMaterials, &S::DrinksServedToSalary},  // Bartender
    {&S::WaitressTemplate, &S::WaitressBodies, &S::BodyMaterials, &S::DrinksServedToSalary},    // Waitress
    {&S::ChefTemplate, &S::ChefBodies, &S::BodyMaterials, &S::FoodServedToSalary},              // Chef
    {nullptr, nullptr, &S::BodyMaterials, &S::DrinksServedToSalary},                            // Guard
    {&S::ScientistTemplate, &S::ScientistBodies, &S::ScientistBodyMaterials,
     &S::LightBulbsToSalary},  // Scientist
};

// The looks of each band colour; None has none.
struct MusicianColorRow {
  // Both members are null in the row for None, so a lookup must test the member as well as the row
  // before applying it.
  std::string S::*material;
  Names S::*bands;
};

// One row per MusicianClothesColor.
constexpr MusicianColorRow kMusicianColors[] = {
    {nullptr, nullptr},                             // None
    {&S::MusicianRedMaterial, &S::RedBands},        // Red
    {&S::MusicianGreenMaterial, &S::GreenBands},    // Green
    {&S::MusicianPurpleMaterial, &S::PurpleBands},  // Purple
    {&S::MusicianGrayMaterial, &S::GrayBands},      // Gray
};

// The given names of an interface language; the languages without lists of their own take English.
struct NamesRow {
  Names S::*male;
  Names S::*female;
};

// Shared by the table rows of languages without their own lists and by the fallback in FindNames,
// so English is named in one place.
constexpr NamesRow kEnglishNames = {&S::MaleNamesEnglish, &S::FemaleNamesEnglish};

// One row per LanguageType.
constexpr NamesRow kNames[] = {
    kEnglishNames,                                                         // English
    kEnglishNames,                                                         // Russian
    kEnglishNames,                                                         // Spanish
    kEnglishNames,                                                         // French
    kEnglishNames,                                                         // German
    kEnglishNames,                                                         // Italian
    kEnglishNames,                                                         // Portuguese
    kEnglishNames,                                                         // Turkish
    {&S::MaleNamesChineseSimplified, &S::FemaleNamesChineseSimplified},    // ChineseSimplified
    {&S::MaleNamesChineseTraditional, &S::FemaleNamesChineseTraditional},  // ChineseTraditional
    {&S::MaleNamesJapanese, &S::FemaleNamesJapanese},                      // Japanese
    {&S::MaleNamesKorean, &S::FemaleNamesKorean},                          // Korean
};

// Never fails: a language outside the table gets the English lists. The returned reference stays
// valid because both the table and the fallback have static storage.
const NamesRow& FindNames(LanguageType language) {
  const NamesRow* row = engine::EnumRow(kNames, language);
  return row ? *row : kEnglishNames;
}

// Throws at the first failed condition, so a file with several mistakes reports them one load at a
// time.
void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("Staff settings: " + what);
}

}  // namespace

// The returned pointer is owned by the shared instance and dangles once that is reset or replaced,
// so fetch it again and don't store it. If loading throws, nothing is assigned and the next call
// tries the file again.
StaffSettings* StaffSettings::I() {
  auto& instance = Instance();
  if (!instance) {
    instance = LoadFile(GameServices::StreamingAssetsPath() + "/" + FileName);
    RegisterReset();
  }
  return instance.get();
}

// Destroys the settings held before, including every list and curve that callers still refer to.
// Passing null empties the slot, and the next I() then loads from the file.
void StaffSettings::SetInstance(std::unique_ptr<StaffSettings> settings) {
  Instance() = std::move(settings);
  RegisterReset();
}

std::unique_ptr<StaffSettings> StaffSettings::LoadFile(const std::string& path) {
  auto text = engine::Files::ReadAllText(path);
  // Thrown outside the try block, so this error is not caught below and wrapped with the path a
  // second time.
  if (!text) throw DataFileError(path, "the file cannot be read");
  try {
    return FromJson(*text);
  } catch (const std::exception& e) {
    // Parse and validation errors know nothing of the file, so they are rethrown here with its
    // path.
    throw DataFileError(path, e.what());
  }
}

// Builds settings from text alone, without a path or the shared instance. The result belongs to
// the caller.
std::unique_ptr<StaffSettings> StaffSettings::FromJson(std::string_view text) {
  SettingsFile file;
  try {
    file = engine::FromJson<SettingsFile>(text);
  } catch (const engine::JsonError& e) {
    // Adds the same prefix that Require uses. Validate runs outside this try block, so its
    // messages carry the prefix only once.
    throw std::runtime_error(std::string("Staff settings: ") + e.what());
  }
  auto s = std::make_unique<StaffSettings>();
  s->BartenderTemplate = file.BartenderTemplate;
  s->WaitressTemplate = file.WaitressTemplate;
  s->ChefTemplate = file.ChefTemplate;
  s->ScientistTemplate = file.ScientistTemplate;
  // The lists are moved, not copied, so file must not be read for them after this point; the
  // checks therefore run on the finished object.
  s->BartenderBodies = std::move(file.BartenderBodies);
  s->WaitressBodies = std::move(file.WaitressBodies);
  s->ChefBodies = std::move(file.ChefBodies);
  s->ScientistBodies = std::move(file.ScientistBodies);
  s->BodyMaterials = std::move(file.BodyMaterials);
  s->BodyMaterialsOutline = std::move(file.BodyMaterialsOutline);
  s->ScientistBodyMaterials = std::move(file.ScientistBodyMaterials);
  s->ScientistBodyMaterialsOutline = std::move(file.ScientistBodyMaterialsOutline);
  s->BartenderSprites = std::move(file.BartenderSprites);
  s->WaitressSprites = std::move(file.WaitressSprites);
  s->ChefSprites = std::move(file.ChefSprites);
  s->ScientistSprites = std::move(file.ScientistSprites);
  s->MusicianLuteBody = std::move(file.MusicianLuteBody);
  s->MusicianRecorderBody = std::move(file.MusicianRecorderBody);
  s->MusicianViolinBody = std::move(file.MusicianViolinBody);
  s->MusicianDrumBody = std::move(file.MusicianDrumBody);
  s->MusicianRedMaterial = std::move(file.MusicianRedMaterial);
  s->MusicianGreenMaterial = std::move(file.MusicianGreenMaterial);
  s->MusicianPurpleMaterial = std::move(file.MusicianPurpleMaterial);
  s->MusicianGrayMaterial = std::move(file.MusicianGrayMaterial);
  s->RedBands = std::move(file.RedBands);
  s->PurpleBands = std::move(file.PurpleBands);
  s->GreenBands = std::move(file.GreenBands);
  s->GrayBands = std::move(file.GrayBands);
  s->DrinksServedToSalary = ToCurve(file.DrinksServedToSalary);
  s->FoodServedToSalary = ToCurve(file.FoodServedToSalary);
  s->LightBulbsToSalary = ToCurve(file.LightBulbsToSalary);
  s->StatWaitressWalkingSpeedEmpty = ToCurve(file.StatWaitressWalkingSpeedEmpty);
  s->StatWaitressWalkingSpeedCarrying = ToCurve(file.StatWaitressWalkingSpeedCarrying);
  s->StatWaitressClimbingStairs = ToCurve(file.StatWaitressClimbingStairs);
  s->StatBartenderWalkingSpeedEmpty = ToCurve(file.StatBartenderWalkingSpeedEmpty);
  s->StatBartenderWalkingSpeedCarrying = ToCurve(file.StatBartenderWalkingSpeedCarrying);
  s->StatBartenderDrinkFillingSpeed = ToCurve(file.StatBartenderDrinkFillingSpeed);
  s->StatChefSpeed = ToCurve(file.StatChefSpeed);
  s->StatScientistWalkingSpeed = ToCurve(file.StatScientistWalkingSpeed);
  s->StatScientistReadingSpeed = ToCurve(file.StatScientistReadingSpeed);
  s->MaleNamesEnglish = std::move(file.MaleNamesEnglish);
  s->FemaleNamesEnglish = std::move(file.FemaleNamesEnglish);
  s->MaleNamesChineseSimplified = std::move(file.MaleNamesChineseSimplified);
  s->FemaleNamesChineseSimplified = std::move(file.FemaleNamesChineseSimplified);
  s->MaleNamesChineseTraditional = std::move(file.MaleNamesChineseTraditional);
  s->FemaleNamesChineseTraditional = std::move(file.FemaleNamesChineseTraditional);
  s->MaleNamesJapanese = std::move(file.MaleNamesJapanese);
  s->FemaleNamesJapanese = std::move(file.FemaleNamesJapanese);
  s->MaleNamesKorean = std::move(file.MaleNamesKorean);
  s->FemaleNamesKorean = std::move(file.FemaleNamesKorean);
  // Must come after the last assignment, since it reads the lists and curves of the new object.
  s->Validate();
  return s;
}

// What the generators and lookups index into, so that no record can point past a list.
void StaffSettings::Validate() const {
  // Zero is accepted as a base salary; only negative values are refused.
  for (auto* t : {&BartenderTemplate, &WaitressTemplate, &ChefTemplate, &ScientistTemplate})
    Require(t->Salary >= 0, "a base salary is negative");
  Require(!BartenderBodies.empty() && !WaitressBodies.empty() && !ChefBodies.empty(),
          "every staff type needs at least one body");
  // Exactly two, because the scientist materials are split in halves, one per body.
  Require(ScientistBodies.size() == 2, "scientists need exactly two bodies");
  Require(!BodyMaterials.empty(), "BodyMaterials is empty");
  // Equal lengths let one material index serve for the plain and the outlined version.
  Require(BodyMaterialsOutline.size() == BodyMaterials.size(),
          "BodyMaterialsOutline must match BodyMaterials");
  // The empty test is needed besides the remainder test, since 0 % 2 is 0 as well. With 6 entries,
  // each of the two bodies has 3.
  Require(!ScientistBodyMaterials.empty() && ScientistBodyMaterials.size() % 2 == 0,
          "ScientistBodyMaterials needs an even number of entries, half per body");
  Require(ScientistBodyMaterialsOutline.size() == ScientistBodyMaterials.size(),
          "ScientistBodyMaterialsOutline must match ScientistBodyMaterials");
  // Portraits may outnumber the materials but not fall short: with 5 materials, index 4 must exist
  // in each portrait list.
  Require(BartenderSprites.size() >= BodyMaterials.size() && WaitressSprites.size() >= BodyMaterials.size() &&
              ChefSprites.size() >= BodyMaterials.size(),
          "portrait lists must be as long as BodyMaterials");
  Require(ScientistSprites.size() >= ScientistBodyMaterials.size(),
          "ScientistSprites must be as long as ScientistBodyMaterials");
  // GetBandIcon uses the band type's number as the index, so a list must reach the last type.
  // Extra entries are harmless.
  for (auto* bands : {&RedBands, &PurpleBands, &GreenBands, &GrayBands})
    Require(bands->size() >= static_cast<std::size_t>(engine::EnumCount<BandType>),
            "band icon lists need one entry per band type");
  for (auto* c : {&DrinksServedToSalary, &FoodServedToSalary, &LightBulbsToSalary})
    Require(c->length() >= 2, "salary curves need at least two keys");
  for (auto* c :
       {&StatWaitressWalkingSpeedEmpty, &StatWaitressWalkingSpeedCarrying, &StatWaitressClimbingStairs,
        &StatBartenderWalkingSpeedEmpty, &StatBartenderWalkingSpeedCarrying, &StatBartenderDrinkFillingSpeed,
        &StatChefSpeed, &StatScientistWalkingSpeed, &StatScientistReadingSpeed})
    Require(c->length() >= 1, "stat curves need at least one key");
  // The day's candidates take names up to index 11 of each list.
  for (auto* names :
       {&MaleNamesEnglish, &FemaleNamesEnglish, &MaleNamesChineseSimplified, &FemaleNamesChineseSimplified,
        &MaleNamesChineseTraditional, &FemaleNamesChineseTraditional, &MaleNamesJapanese,
        &FemaleNamesJapanese, &MaleNamesKorean, &FemaleNamesKorean})
    Require(names->size() >= 12, "name lists need at least 12 names");
}

// FindNames picks the member pointers for the language and ->* applies one to this object. French,
// for example, has the shared English row and so gives MaleNamesEnglish. The reference lives only
// as long as these settings.
const std::vector<std::string>& StaffSettings::MaleNames(LanguageType language) const {
  return this->*FindNames(language).male;
}

const std::vector<std::string>& StaffSettings::FemaleNames(LanguageType language) const {
  return this->*FindNames(language).female;
}

// Uses the current interface language, read at each call, so the localization model must exist by
// then. A list fetched earlier does not follow a change of language.
const std::vector<std::string>& StaffSettings::MaleNames() const {
  return MaleNames(LocalizationModel::I()->Language);
}

const std::vector<std::string>& StaffSettings::FemaleNames() const {
  return FemaleNames(LocalizationModel::I()->Language);
}

// Throws for a guard, whose row has no template, and for a value outside the table. In the return,
// row->staffTemplate is evaluated first and the resulting member pointer is then applied to this.
const StaffInfoTemplate& StaffSettings::GetTemplate(StaffType type) const {
  if (const StaffTypeRow* row = engine::EnumRow(kStaffTypes, type); row && row->staffTemplate)
    return this->*row->staffTemplate;
  throw std::runtime_error(engine::Format("No template for staff type {0}", static_cast<int>(type)));
}

// Throws under the same two conditions as GetTemplate. For the other types the list is not empty
// once Validate has passed.
const std::vector<std::string>& StaffSettings::GetBodies(StaffType type) const {
  if (const StaffTypeRow* row = engine::EnumRow(kStaffTypes, type); row && row->bodies)
    return this->*row->bodies;
  throw std::runtime_error(engine::Format("No bodies for staff type {0}", static_cast<int>(type)));
}

// Unlike the two getters above it does not throw: guards and unknown types count BodyMaterials.
// For scientists the count covers both bodies, so 6 entries give 6 and not the 3 of one body.
int StaffSettings::GetMaterialCount(StaffType type) const {
  const StaffTypeRow* row = engine::EnumRow(kStaffTypes, type);
  return static_cast<int>((this->*(row ? row->materials : &S::BodyMaterials)).size());
}

// Bartenders, waitresses and guards share the drinks curve, which is also the answer for a type
// outside the table.
const engine::AnimationCurve& StaffSettings::GetSalaryCurve(StaffType type) const {
  const StaffTypeRow* row = engine::EnumRow(kStaffTypes, type);
  return this->*(row ? row->salary : &S::DrinksServedToSalary);
}

const std::string& StaffSettings::GetMusicianBody(MusicianType type) const {
  switch (type) {
    case MusicianType::Lute:
      return MusicianLuteBody;
    case MusicianType::Recorder:
      return MusicianRecorderBody;
    case MusicianType::Drum:
      return MusicianDrumBody;
    case MusicianType::Violin:
      return MusicianViolinBody;
    default:
      // Leaves the switch, so that types without a body reach the throw below.
      break;
  }
  throw std::runtime_error(engine::Format("No body for musician type {0}", engine::EnumName(type)));
}

// Throws for None, whose row has no material, as well as for a colour outside the table.
const std::string& StaffSettings::GetMusicianMaterial(MusicianClothesColor color) const {
  if (const MusicianColorRow* row = engine::EnumRow(kMusicianColors, color); row && row->material)
    return this->*row->material;
  throw std::runtime_error(engine::Format("No material for musician color {0}", engine::EnumName(color)));
}

// The colour chooses the list and the band type's number the entry in it. A missing colour row, a
// row without bands and an index outside the list all end in the same exception, which names both
// arguments.
const std::string& StaffSettings::GetBandIcon(BandType type, MusicianClothesColor color) const {
  const MusicianColorRow* row = engine::EnumRow(kMusicianColors, color);
  const std::vector<std::string>* list = row && row->bands ? &(this->*row->bands) : nullptr;
  const int index = static_cast<int>(type);
  // The sign is tested before the cast to size_t below, where -1 would become a huge index. For a
  // list of 4 entries, 0 to 3 pass and 4 throws.
  if (!list || index < 0 || index >= static_cast<int>(list->size())) {
    throw std::runtime_error(engine::Format("Could not find band icon for type {0} and color {1}",
                                            engine::EnumName(type), engine::EnumName(color)));
  }
  return (*list)[static_cast<std::size_t>(index)];
}

// Needs no settings object, because the band rows are constants and not part of the JSON file; the
// same holds for the band getters below.
std::string_view StaffSettings::GetBandTitleKey(BandType type) {
  if (const BandRow* row = FindBand(type)) return row->titleKey;
  throw std::runtime_error(engine::Format("Could not find band name for {0}", engine::EnumName(type)));
}

// An unknown band throws in GetBandTitleKey, before any text is looked up.
std::string StaffSettings::GetBandTitle(BandType type) {
  return LocalizationModel::GetText(GetBandTitleKey(type));
}

// Throws for an unknown band instead of returning 0, which a caller could take for a real number
// of songs.
int StaffSettings::GetBandNumberOfSongs(BandType type) {
  if (const BandRow* row = FindBand(type)) return row->songs;
  throw std::runtime_error(engine::Format("Could not find number of songs for {0}", engine::EnumName(type)));
}

float StaffSettings::GetBonusPeoplePerMinute(BandType type) {
  if (const BandRow* row = FindBand(type)) return row->bonusPeoplePerMinute;
  throw std::runtime_error(
      engine::Format("Could not find bonus people per minute for {0}", engine::EnumName(type)));
}

int StaffSettings::GetBonusSeconds(BandType type) {
  if (const BandRow* row = FindBand(type)) return row->bonusSeconds;
  throw std::runtime_error(engine::Format("Could not find bonus seconds for {0}", engine::EnumName(type)));
}

// An unknown band throws here too, so it cannot pass for one that costs nothing.
int StaffSettings::GetBandCost(BandType type) {
  if (const BandRow* row = FindBand(type)) return row->cost;
  throw std::runtime_error(engine::Format("Could not find cost for {0}", engine::EnumName(type)));
}
