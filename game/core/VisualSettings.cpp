/*
 * Loads the catalogue of props, barrels, colours and curves from a JSON file, checks it and
 * answers lookups on it. The first call of I() runs LoadFile, then FromJson, which reads the
 * fields, prepares the hotel settings, converts colours and curves in ResolveColors and indexes
 * the props in BuildDictionary. A bad entry throws and no catalogue is produced.
 * propInfoDictionary points into the prop lists, so those lists must not grow, shrink or be
 * replaced after indexing unless BuildDictionary runs again.
 */
#include "game/core/VisualSettings.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "game/core/DataFileError.h"
#include "game/core/DrinksModel.h"
#include "game/core/Economy.h"
#include "game/core/GameServices.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SingleInstances.h"

namespace {

// Built on first use, so it does not depend on the order in which static objects of other sources
// are initialised. I() and SetInstance also pass its address to SingleInstances::Register.
std::unique_ptr<VisualSettings>& Instance() {
  static std::unique_ptr<VisualSettings> instance;
  return instance;
}

// None means that no research is needed and is accepted separately from the real research types.
bool IsResearchRequirementValid(TechTreeModel::TechTreeResearchType type) {
  return type == TechTreeModel::TechTreeResearchType::None || TechTreeModel::IsValidResearchType(type);
}

// Without a tech tree model nothing counts as researched, so every entry with a requirement reads
// as locked.
bool IsResearchDone(TechTreeModel::TechTreeResearchType type) {
  const TechTreeModel* research = TechTreeModel::I();
  return research && research->IsResearchDone(type);
}

[[noreturn]] void Invalid(const VisualSettings::PropInfo& info, std::string_view what) {
  throw std::runtime_error(
      engine::Format("Catalogue entry {0} ({1}): {2}", info.PrefabId, info.LocalizationKey, what));
}

// Runs on each prop before it enters the dictionary and stops at the first broken rule. A price or
// number of people of 0 is accepted; width and height start at 1.
void CheckEntry(const VisualSettings::PropInfo& info) {
  if (!engine::IsValidEnum(info.PropType)) Invalid(info, "unknown prop type");
  if (!IsResearchRequirementValid(info.ResearchRequirement)) Invalid(info, "unknown research requirement");
  if (info.Width < 1 || info.Height < 1) Invalid(info, "a size below one tile");
  if (info.Price < 0) Invalid(info, "a negative price");
  if (info.NumberOfPeople < 0) Invalid(info, "a negative number of people");
  if (!engine::IsValidEnum(info.DefaultColor)) Invalid(info, "unknown default colour");
  if (info.LocalizationKey.empty()) Invalid(info, "no text key");
}

// Each failed check throws, so later checks can rely on earlier ones. The Id is a place at the
// bar, from 0 to MaxBarrelsPerBar - 1, not a prefab id.
void CheckBarrel(const VisualSettings::BarrelPropInfo& barrel) {
  auto fail = [&barrel](std::string_view what) {
    throw std::runtime_error(
        engine::Format("Barrel {0} ({1}): {2}", barrel.Id, barrel.LocalizationKey, what));
  };
  if (barrel.Id < 0 || barrel.Id >= DrinksModel::MaxBarrelsPerBar)
    fail("an id outside the bar's barrel places");
  if (barrel.Capacity < 1) fail("no capacity");
  if (barrel.Price < 0) fail("a negative price");
  if (!IsResearchRequirementValid(barrel.ResearchRequirement)) fail("unknown research requirement");
  if (barrel.DrinkTypes.empty()) fail("no drinks");
  for (auto drink : barrel.DrinkTypes) {
    // None is refused by name because it is itself a member of the enum.
    if (drink == DrinkType::None || !engine::IsValidEnum(drink)) fail("unknown drink");
  }
}

engine::Color ParseColor(const std::string& text, std::string_view name) {
  engine::Color color;
  if (!engine::TryParseHtmlString(text, color)) {
    throw std::runtime_error(engine::Format("Catalogue colour {0} is not a colour: \"{1}\"", name, text));
  }
  return color;
}

// A template because the lists hold different entry types; it appends in list order and does not
// look for repeats.
template <class Entry>
void AppendIds(std::vector<int>& ids, const std::vector<Entry>& list) {
  for (const auto& entry : list)
    ids.push_back(entry.PrefabId);
}

}  // namespace

const std::string& VisualSettings::PropInfo::Name() const {
  return LocalizationModel::GetText(LocalizationKey);
}

const std::string& VisualSettings::BarrelPropInfo::Name() const {
  return LocalizationModel::GetText(LocalizationKey);
}

// The arguments fill the text's placeholders by position, not by sprite number: {0} gets sprite 1,
// {1} sprite 5, {2} sprite 2 and {3} sprite 3. Reordering them changes the icons in every
// language.
std::string VisualSettings::GetCustomersTooltipMessage() {
  return engine::Format(LocalizationModel::GetText("tooltip_customers"), "<sprite index=1>",
                        "<sprite index=5>", "<sprite index=2>", "<sprite index=3>");
}

// The enum name becomes part of the sprite path, so renaming a PartyType value also requires
// renaming its sprite. None and unknown values throw instead of yielding a path.
std::string VisualSettings::GetEventSprite(TavernData::PartyType partyType) {
  if (partyType == TavernData::PartyType::None || !engine::IsValidEnum(partyType))
    throw std::out_of_range(
        engine::Format("No event sprite for party type {0}", static_cast<int>(partyType)));
  return "EventSprites/" + std::string(engine::EnumName(partyType));
}

bool VisualSettings::PropInfo::IsLocked() const {
  if (ResearchRequirement == ResearchType::None) return false;
  return !IsResearchDone(ResearchRequirement);
}

// Rounded rather than cut off: a product of 12.7 sells for 13, not 12.
int VisualSettings::PropInfo::SellPrice() const {
  return engine::Mathf::RoundToInt(Economy::SellPriceMultiplier * static_cast<float>(Price));
}

bool VisualSettings::BarrelPropInfo::IsLocked() const {
  if (ResearchRequirement == ResearchType::None) return false;
  return !IsResearchDone(ResearchRequirement);
}

VisualSettings::VisualSettings() = default;
VisualSettings::~VisualSettings() = default;

// Loads on the first call and keeps the result. If LoadFile throws, the instance stays empty and
// the next call tries the file again.
VisualSettings* VisualSettings::I() {
  auto& instance = Instance();
  if (!instance) {
    instance = LoadFile(GameServices::StreamingAssetsPath() + "/" + FileName);
    // Registered only after a successful load. Once the callback has cleared the instance, the
    // next I() reads the file anew, and pointers or references taken from the old catalogue are
    // dead.
    SingleInstances::Register(&Instance(), [] { Instance().reset(); });
  }
  return instance.get();
}

// Takes ownership and destroys the previous catalogue, so references into that one must no longer
// be used. After a null argument the next I() loads the file.
void VisualSettings::SetInstance(std::unique_ptr<VisualSettings> settings) {
  Instance() = std::move(settings);
  SingleInstances::Register(&Instance(), [] { Instance().reset(); });
}

std::unique_ptr<VisualSettings> VisualSettings::LoadFile(const std::string& path) {
  auto text = engine::Files::ReadAllText(path);
  if (!text) throw DataFileError(path, "the file cannot be read");
  try {
    return FromJson(*text);
  } catch (const std::exception& e) {
    // Rewraps parse errors and failed catalogue checks alike, so that each message also carries
    // the file path.
    throw DataFileError(path, e.what());
  }
}

// The order of the steps matters: ReadInto fills the lists, the hotel settings must exist before
// BuildDictionary reads their lists, and indexing comes last because it stores addresses of
// entries.
std::unique_ptr<VisualSettings> VisualSettings::FromJson(std::string_view text) {
  auto settings = std::make_unique<VisualSettings>();
  std::string error;
  const auto document = engine::ParseJson(text, &error);
  if (!document) throw engine::JsonError("", error);
  engine::ReadInto(*document, *settings);
  // A document without hotel settings gets default ones, so hotelSettings_ can be used without a
  // null check from here on.
  if (!settings->hotelSettings_) settings->hotelSettings_ = std::make_unique<HotelSettings>();
  settings->hotelSettings_->Prepare();
  settings->ResolveColors();
  // The stored addresses survive the return, since moving the unique_ptr leaves the settings
  // object where it is on the heap.
  settings->BuildDictionary();
  return settings;
}

// Turns the texts and key lists read from JSON into the engine's colours, curves and gradients. It
// must run after ReadInto, and the first unreadable colour ends the load.
void VisualSettings::ResolveColors() {
  const auto curve = [](const std::vector<CurveKeyInfo>& keys) {
    std::vector<engine::Keyframe> frames;
    frames.reserve(keys.size());
    for (const CurveKeyInfo& k : keys)
      frames.emplace_back(k.time, k.value, k.inTangent, k.outTangent);
    return engine::AnimationCurve(std::move(frames));
  };
  ChanceForHighThreat = curve(ChanceForHighThreatKeys);
  ChanceForMediumThreat = curve(ChanceForMediumThreatKeys);
  BuyGoldColor = ParseColor(BuyGoldColorText, "BuyGoldColor");
  UpgradeGreen = ParseColor(UpgradeGreenText, "UpgradeGreen");
  BoboGray = ParseColor(BoboGrayText, "BoboGray");
  Red = ParseColor(RedText, "Red");
  RoyalColor = ParseColor(RoyalColorText, "RoyalColor");
  Orange = ParseColor(OrangeText, "Orange");
  auto gradient = [](const std::vector<GradientKeyInfo>& keys, std::string_view name) {
    std::vector<engine::GradientColorKey> colorKeys;
    for (const GradientKeyInfo& key : keys) {
      // Written as a negated range test so that NaN, which fails both comparisons, is rejected
      // too.
      if (!(key.Time >= 0.0f && key.Time <= 1.0f))
        throw std::runtime_error(engine::Format("Catalogue gradient {0} has a key outside 0 to 1", name));
      colorKeys.emplace_back(ParseColor(key.Color, name), key.Time);
    }
    return engine::Gradient(std::move(colorKeys), {});
  };
  HairColor = gradient(HairColorKeys, "HairColor");
  SkinColor = gradient(SkinColorKeys, "SkinColor");
  StubbleColor = gradient(StubbleColorKeys, "StubbleColor");
  SkyColor = gradient(SkyColorKeys, "SkyColor");
}

// Indexes every prop list, the hotel's included, under one shared range of prefab ids, then makes
// the checks that need more than a single PropInfo.
void VisualSettings::BuildDictionary() {
  propInfoDictionary.clear();
  auto add = [this](const PropInfo& info) {
    CheckEntry(info);
    // emplace leaves an existing entry alone and reports false, so an id used twice, even in two
    // different lists, ends the load instead of hiding one prop.
    if (!propInfoDictionary.emplace(info.PrefabId, &info).second) {
      throw std::runtime_error(engine::Format("Prefab ID {0} already in the dict", info.PrefabId));
    }
  };
  auto addAll = [&add](const auto& list) {
    for (const auto& info : list)
      add(info);
  };
  addAll(SittingPropInfos);
  addAll(TablePropInfos);
  addAll(DecorationPropInfos);
  addAll(LightPropInfos);
  addAll(BarPropInfos);
  addAll(SpecialPropInfos);
  addAll(CarpetPropInfos);
  addAll(StairsPropInfos);
  addAll(QuestPropInfos);
  addAll(KitchenPropInfos);
  addAll(hotelSettings_->BedInfos);
  addAll(hotelSettings_->WardrobeInfos);
  addAll(hotelSettings_->MiscInfos);
  // CheckEntry sees only the PropInfo part of an entry, so the kitchen type is checked over the
  // kitchen list itself.
  for (const auto& info : KitchenPropInfos) {
    if (!engine::IsValidEnum(info.KitchenPropType)) Invalid(info, "unknown kitchen prop type");
  }
  // Every bed needs a default price: the hotel's scans price new beds from it.
  for (const auto& [id, info] : propInfoDictionary) {
    if (info->PropType != TavernData::PropType::Bed) continue;
    // The cast gives null for a Bed entry that is not a HotelPropInfo, which is refused like a bad
    // rating. A bed with 3 stars for 2 people passes; one for 3 people, or with 0 stars, does not.
    const auto* bed = dynamic_cast<const HotelPropInfo*>(info);
    if (!bed || bed->Stars < 1 || bed->Stars > 5 || (bed->NumberOfPeople != 1 && bed->NumberOfPeople != 2))
      Invalid(*info, "a bed without a default price");
  }
  // Barrels are checked but not indexed: their ids are bar places that the three lists can share,
  // and GetBarrelInfo searches for them instead.
  for (const auto* list : {&BarrelInfos, &BarrelInfosWinter, &BarrelInfosBeach}) {
    for (const auto& barrel : *list)
      CheckBarrel(barrel);
  }
}

// For ids that must exist: an unknown one throws. Use FindPropInfo where a missing prop is a
// normal case.
const VisualSettings::PropInfo& VisualSettings::GetPropInfo(int prefabId) const {
  auto it = propInfoDictionary.find(prefabId);
  if (it == propInfoDictionary.end()) {
    throw std::out_of_range(
        engine::Format("The given key '{0}' was not present in the dictionary.", prefabId));
  }
  return *it->second;
}

const VisualSettings::PropInfo* VisualSettings::FindPropInfo(int prefabId) const {
  auto it = propInfoDictionary.find(prefabId);
  return it == propInfoDictionary.end() ? nullptr : it->second;
}

// Searches in list order and returns the first entry of that type, so with several entries of one
// type the later ones are never returned here.
const VisualSettings::KitchenPropInfo& VisualSettings::GetKitchenPropInfo(
    TavernData::KitchenPropType type) const {
  for (const auto& info : KitchenPropInfos) {
    if (info.KitchenPropType == type) return info;
  }
  throw std::runtime_error(engine::Format("Prefab with type {0} doesn't exist!", engine::EnumName(type)));
}

const VisualSettings::QuestPropInfo& VisualSettings::GetQuestPropInfo(
    QuestsData::QuestRewardId questId) const {
  for (const auto& info : QuestPropInfos) {
    if (info.RequiredQuest == questId) return info;
  }
  throw std::runtime_error(engine::Format("Quest prop for id {0} doesn't exist!", static_cast<int>(questId)));
}

const VisualSettings::BarrelPropInfo* VisualSettings::GetBarrelInfo(
    int id, AllSavableModels::TavernType tavernType) const {
  // Beach and Winter have their own lists; any other tavern type uses BarrelInfos. There is no
  // fallback between lists, so a place absent from the chosen one gives nullptr.
  const auto& list = tavernType == AllSavableModels::TavernType::Beach    ? BarrelInfosBeach
                     : tavernType == AllSavableModels::TavernType::Winter ? BarrelInfosWinter
                                                                          : BarrelInfos;
  for (const auto& barrel : list) {
    if (barrel.Id == id) return &barrel;
  }
  return nullptr;
}

// Index 0 is the best mood and 4 the worst. The limits are strict: 81 gives 0, 80 gives 1, and 20
// or anything lower gives 4.
int VisualSettings::GetMoodIcon(int mood) {
  if (mood > 80) return 0;
  if (mood > 60) return 1;
  if (mood > 40) return 2;
  if (mood > 20) return 3;
  return 4;
}

namespace {
// The prop class queries below go by the list an entry stands in, not by its PropType, and an
// unknown id gives false instead of throwing.
template <class Entry>
bool Contains(const std::vector<Entry>& list, int prefabId) {
  return std::any_of(list.begin(), list.end(), [prefabId](const Entry& e) { return e.PrefabId == prefabId; });
}
}  // namespace

bool VisualSettings::IsStairs(int prefabId) const {
  return Contains(StairsPropInfos, prefabId);
}

bool VisualSettings::IsCarpet(int prefabId) const {
  return Contains(CarpetPropInfos, prefabId);
}

bool VisualSettings::IsBed(int prefabId) const {
  return Contains(hotelSettings_->BedInfos, prefabId);
}

bool VisualSettings::IsQuestProp(int prefabId) const {
  return Contains(QuestPropInfos, prefabId);
}

// Needs a known id, since GetPropInfo throws otherwise. The high flag alone is not enough: the
// prop must also belong near a pillar or a wall.
bool VisualSettings::IsPlacedHigh(int prefabId) const {
  const PropInfo& info = GetPropInfo(prefabId);
  return info.IsHighProp && (info.IsPlacedNearPillars || info.IsPlacedNearWalls);
}

// Looks at seats, tables, decorations and lights only; the pillar flag of an entry in another list
// has no effect on this result.
std::vector<int> VisualSettings::PropsThatNeedToBeNextToPillars() const {
  std::vector<int> ids;
  for (const auto* list : {&SittingPropInfos, &TablePropInfos, &DecorationPropInfos, &LightPropInfos}) {
    for (const auto& info : *list) {
      if (info.IsPlacedNearPillars) ids.push_back(info.PrefabId);
    }
  }
  return ids;
}

// Returns the ids grouped by list in the order below, not sorted; the sorted copy serves the
// duplicate search and the printout. A caller must handle nullopt, which means that an id occurs
// twice.
std::optional<std::vector<int>> VisualSettings::GetAllPrefabIds(bool shouldPrint) const {
  std::vector<int> ids;
  ids.reserve(propInfoDictionary.size());
  AppendIds(ids, TablePropInfos);
  AppendIds(ids, SittingPropInfos);
  AppendIds(ids, DecorationPropInfos);
  AppendIds(ids, SpecialPropInfos);
  AppendIds(ids, CarpetPropInfos);
  AppendIds(ids, QuestPropInfos);
  AppendIds(ids, BarPropInfos);
  AppendIds(ids, LightPropInfos);
  AppendIds(ids, KitchenPropInfos);
  AppendIds(ids, StairsPropInfos);
  AppendIds(ids, hotelSettings_->BedInfos);
  AppendIds(ids, hotelSettings_->WardrobeInfos);
  AppendIds(ids, hotelSettings_->MiscInfos);
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  // Sorting puts equal ids side by side, so one pass finds them and the smallest repeated id is
  // reported: 3, 5, 5, 9 gives 5.
  auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
  if (repeated != sorted.end()) {
    engine::Log::Error("There are duplicates of prefab ids: " + std::to_string(*repeated));
    return std::nullopt;
  }
  if (shouldPrint) {
    for (int id : sorted)
      engine::Log::Error("---: " + std::to_string(id));
  }
  return ids;
}

namespace {

// An unpainted face is drawn as NormalStone, so WallTypeToDoorMesh(None) gives
// "doorFaceNormalStone". Mesh names are built from the enum names, so a renamed WallType value
// needs its meshes renamed for all five prefixes.
std::string FaceMesh(const char* prefix, TavernData::WallType paint) {
  if (paint == TavernData::WallType::None) paint = TavernData::WallType::NormalStone;
  return prefix + std::string(engine::EnumName(paint));
}

}  // namespace

std::string VisualSettings::WallTypeToWallMesh(TavernData::WallType paint) {
  return FaceMesh("wallFace", paint);
}

std::string VisualSettings::WallTypeToDoorMesh(TavernData::WallType paint) {
  return FaceMesh("doorFace", paint);
}

std::string VisualSettings::WallTypeToWindowMesh(TavernData::WallType paint) {
  return FaceMesh("windowFace", paint);
}

std::string VisualSettings::WallTypeToShortWallMesh(TavernData::WallType paint) {
  return FaceMesh("shortWallFace", paint);
}

std::string VisualSettings::WallTypeToArchMesh(TavernData::WallType paint) {
  return FaceMesh("archFace", paint);
}

// None stands for removal in the icon set and gets the trash icon, as in GetFloorTileIcon; other
// kinds take their path from the enum name.
std::string VisualSettings::GetStructureIcon(TavernData::StructureType kind) {
  if (kind == TavernData::StructureType::None) return "icon/trash";
  return "StructureIcons/" + std::string(engine::EnumName(kind));
}

std::string VisualSettings::GetFloorTileIcon(TavernData::FloorType floorType) {
  if (floorType == TavernData::FloorType::None) return "icon/trash";
  return "FloorTileIcons/" + std::string(engine::EnumName(floorType));
}

std::string VisualSettings::GetFoodIcon(::FoodType food) {
  return "FoodIcons/" + std::string(engine::EnumName(food));
}
