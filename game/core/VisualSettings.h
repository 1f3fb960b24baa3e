#pragma once

// The catalogue of everything buyable, read from data/catalogue.json: prop entries by catalogue id,
// barrels, kitchen, quest and hotel entries, and the colours code picks by name. Asset fields
// (icons, templates) hold asset names; the scenes resolve them.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/Json.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinkTypes.h"
#include "game/core/QuestsData.h"
#include "game/core/TavernData.h"
#include "game/core/TechTreeModel.h"

class HotelSettings;

class VisualSettings {
 public:
  using ResearchType = TechTreeModel::TechTreeResearchType;

  static constexpr const char* FileName = "catalogue.json";
  static constexpr int FireplacePrefabId = 1104;
  static constexpr const char* GoldTextCode = "#FFCF00";
  static constexpr const char* GreenTextCode = "#C6F000";
  static constexpr const char* RedTextCode = "#FF1111";
  static constexpr const char* BoboGrayCode = "#B0B0B0";
  static constexpr const char* BronzeCode = "#FF5500";
  static constexpr const char* DessertColorCode = "#FFFF77";
  static constexpr const char* MainCourseColorCode = "#FF7777";
  static constexpr const char* SoupColorCode = "#77FF77";

  struct PropInfo {
    TavernData::PropType PropType = TavernData::PropType::Seat;
    ResearchType ResearchRequirement{};
    int PrefabId = 0;
    std::string LocalizationKey;
    int Width = 0;
    int Height = 0;
    bool HasNumberOfPeople = false;
    int NumberOfPeople = 0;
    bool IsPlacedNearPillars = false;
    bool IsPlacedNearWalls = false;
    bool IsHighProp = false;
    std::string Icon;
    int Price = 0;
    int Quality = 0;
    bool ShouldRiseWhenMoved = false;
    bool ShouldHaveArrowsInGrid = false;
    std::string Prefab;
    FurnitureColor DefaultColor = FurnitureColor::None;

    virtual ~PropInfo() = default;
    PropInfo() = default;
    PropInfo(const PropInfo&) = default;
    PropInfo& operator=(const PropInfo&) = default;
    PropInfo(PropInfo&&) = default;
    PropInfo& operator=(PropInfo&&) = default;

    // The name in the current language.
    const std::string& Name() const;
    // True while the research requirement is not done.
    bool IsLocked() const;
    // Price x the sell share, halves to even.
    int SellPrice() const;

    BRIMWOLD_FIELDS(PropInfo, PropType, ResearchRequirement, PrefabId, LocalizationKey, Width, Height,
                    HasNumberOfPeople, NumberOfPeople, IsPlacedNearPillars, IsPlacedNearWalls, IsHighProp,
                    Icon, Price, Quality, ShouldRiseWhenMoved, ShouldHaveArrowsInGrid, Prefab, DefaultColor)
  };

  struct KitchenPropInfo : PropInfo {
    TavernData::KitchenPropType KitchenPropType = TavernData::KitchenPropType::Crate;

    BRIMWOLD_FIELDS_DERIVED(KitchenPropInfo, PropInfo, KitchenPropType)
  };

  struct QuestPropInfo : PropInfo {
    QuestsData::QuestRewardId RequiredQuest{};

    BRIMWOLD_FIELDS_DERIVED(QuestPropInfo, PropInfo, RequiredQuest)
  };

  struct BarrelPropInfo {
    int Id = 0;
    std::string LocalizationKey;
    int Capacity = 0;
    std::string Icon;
    std::string DrinkIcon;
    int Price = 0;
    bool IsTripleBarrel = false;
    bool IsStealable = false;
    ResearchType ResearchRequirement{};
    std::vector<::DrinkType> DrinkTypes;

    const std::string& Name() const;
    bool IsLocked() const;

    BRIMWOLD_FIELDS(BarrelPropInfo, Id, LocalizationKey, Capacity, Icon, DrinkIcon, Price, IsTripleBarrel,
                    IsStealable, ResearchRequirement, DrinkTypes)
  };

  // A colour key of a looks gradient: "#RRGGBB" at a position from 0 to 1.
  struct GradientKeyInfo {
    std::string Color;
    float Time = 0.0f;

    BRIMWOLD_FIELDS(GradientKeyInfo, Color, Time)
  };

  // A key of an editor curve; tangents are slopes.
  struct CurveKeyInfo {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    BRIMWOLD_FIELDS(CurveKeyInfo, time, value, inTangent, outTangent)
  };

  // The chance of a thief night's high and of its medium threat, 0 to 1, by the days played.
  engine::AnimationCurve ChanceForHighThreat;
  engine::AnimationCurve ChanceForMediumThreat;

  // Colours, as "#RRGGBB" or "#RRGGBBAA" in the file.
  engine::Color BuyGoldColor;
  engine::Color UpgradeGreen;
  engine::Color BoboGray;
  engine::Color Red;
  engine::Color RoyalColor;
  engine::Color Orange;
  // The characters' looks, read at a position from 0 to 1 (ModularCharacterRandomizer).
  engine::Gradient HairColor;
  engine::Gradient SkinColor;
  engine::Gradient StubbleColor;
  // The HUD sky's colour over the day, read at the sky picture's parameter (0 dawn .. 1 midnight).
  engine::Gradient SkyColor;

  std::vector<PropInfo> SittingPropInfos;
  std::vector<PropInfo> TablePropInfos;
  std::vector<PropInfo> DecorationPropInfos;
  std::vector<PropInfo> LightPropInfos;
  std::vector<KitchenPropInfo> KitchenPropInfos;
  std::vector<PropInfo> BarPropInfos;
  std::vector<PropInfo> SpecialPropInfos;
  std::vector<PropInfo> CarpetPropInfos;
  std::vector<QuestPropInfo> QuestPropInfos;
  std::vector<PropInfo> StairsPropInfos;
  std::vector<BarrelPropInfo> BarrelInfos;
  std::vector<BarrelPropInfo> BarrelInfosWinter;
  std::vector<BarrelPropInfo> BarrelInfosBeach;

  VisualSettings();
  ~VisualSettings();
  VisualSettings(const VisualSettings&) = delete;
  VisualSettings& operator=(const VisualSettings&) = delete;

  // The catalogue of the run, loaded from the read-only data folder on first use. Throws
  // DataFileError when the file is missing or invalid.
  static VisualSettings* I();
  // Replaces the single instance (tests); nullptr forgets it so the next I() loads the file again.
  static void SetInstance(std::unique_ptr<VisualSettings> settings);
  // Reads a catalogue document and builds the id map. Throws engine::JsonError for a document that
  // cannot be read and std::runtime_error "Prefab ID {0} already in the dict" for a repeated id.
  static std::unique_ptr<VisualSettings> FromJson(std::string_view text);
  // The same for a file; every failure is a DataFileError naming it.
  static std::unique_ptr<VisualSettings> LoadFile(const std::string& path);

  // Throws std::out_of_range for an id that is not in the catalogue.
  const PropInfo& GetPropInfo(int prefabId) const;
  // nullptr for an id that is not in the catalogue.
  const PropInfo* FindPropInfo(int prefabId) const;
  // Throws "Prefab with type {0} doesn't exist!".
  const KitchenPropInfo& GetKitchenPropInfo(TavernData::KitchenPropType type) const;
  // Throws "Quest prop for id {0} doesn't exist!".
  const QuestPropInfo& GetQuestPropInfo(QuestsData::QuestRewardId questId) const;
  // nullptr when nothing matches.
  const BarrelPropInfo* GetBarrelInfo(int id, AllSavableModels::TavernType tavernType) const;
  // 0 above 80, 1 above 60, 2 above 40, 3 above 20, else 4.
  static int GetMoodIcon(int mood);

  bool IsStairs(int prefabId) const;
  bool IsCarpet(int prefabId) const;
  bool IsBed(int prefabId) const;
  bool IsQuestProp(int prefabId) const;
  // IsHighProp, and placed against pillars or walls.
  bool IsPlacedHigh(int prefabId) const;
  // Ids with IsPlacedNearPillars of the seat, table, decoration and light entries, in that order.
  std::vector<int> PropsThatNeedToBeNextToPillars() const;
  // The text of "tooltip_customers" with the icons of common, rare, gold and royal guests.
  static std::string GetCustomersTooltipMessage();
  // The picture of a party type ("EventSprites/Pirate"); std::out_of_range for None and for values
  // the enum does not name.
  static std::string GetEventSprite(TavernData::PartyType partyType);
  // Every id, in the order tables, seats, decorations, special, carpets, quest, bars, lights,
  // kitchen, stairs, hotel beds, wardrobes, other hotel entries. Nothing (with an error logged) when
  // an id repeats; shouldPrint also logs the sorted ids.
  std::optional<std::vector<int>> GetAllPrefabIds(bool shouldPrint) const;
  // The building's looks: the model of a wall, door, window, short wall or arch face in a paint (None
  // shows as NormalStone), the four pillar models, and the icons of the structure shop.
  static std::string WallTypeToWallMesh(TavernData::WallType paint);
  static std::string WallTypeToDoorMesh(TavernData::WallType paint);
  static std::string WallTypeToWindowMesh(TavernData::WallType paint);
  static std::string WallTypeToShortWallMesh(TavernData::WallType paint);
  static std::string WallTypeToArchMesh(TavernData::WallType paint);
  static constexpr const char* TallWoodenPillar = "tallWoodenPillar";
  static constexpr const char* ShortWoodenPillar = "shortWoodenPillar";
  static constexpr const char* ShortThinWoodenPillar = "shortThinWoodenPillar";
  static constexpr const char* ShortNicePillar = "shortNicePillar";
  // "icon/trash" for None (the delete item).
  static std::string GetStructureIcon(TavernData::StructureType kind);
  static std::string GetFloorTileIcon(TavernData::FloorType floorType);
  // "FoodIcons/<food>".
  static std::string GetFoodIcon(::FoodType food);
  // The hotel settings linked to this catalogue (the file's "hotelSettings"); never null once built.
  const HotelSettings* hotelSettings() const { return hotelSettings_.get(); }

  BRIMWOLD_FIELDS(VisualSettings, (BuyGoldColorText, "BuyGoldColor"), (UpgradeGreenText, "UpgradeGreen"),
                  (BoboGrayText, "BoboGray"), (RedText, "Red"), (RoyalColorText, "RoyalColor"),
                  (OrangeText, "Orange"), SittingPropInfos, TablePropInfos, DecorationPropInfos,
                  LightPropInfos, KitchenPropInfos, BarPropInfos, SpecialPropInfos, CarpetPropInfos,
                  QuestPropInfos, StairsPropInfos, BarrelInfos, BarrelInfosWinter, BarrelInfosBeach,
                  (hotelSettings_, "hotelSettings"), (HairColorKeys, "HairColor"),
                  (SkinColorKeys, "SkinColor"), (StubbleColorKeys, "StubbleColor"),
                  (SkyColorKeys, "SkyColor"), (ChanceForHighThreatKeys, "ChanceForHighThreat"),
                  (ChanceForMediumThreatKeys, "ChanceForMediumThreat"))

 private:
  void BuildDictionary();
  void ResolveColors();

  std::string BuyGoldColorText;
  std::string UpgradeGreenText;
  std::string BoboGrayText;
  std::string RedText;
  std::string RoyalColorText;
  std::string OrangeText;
  std::vector<GradientKeyInfo> HairColorKeys;
  std::vector<GradientKeyInfo> SkinColorKeys;
  std::vector<GradientKeyInfo> StubbleColorKeys;
  std::vector<GradientKeyInfo> SkyColorKeys;
  std::vector<CurveKeyInfo> ChanceForHighThreatKeys;
  std::vector<CurveKeyInfo> ChanceForMediumThreatKeys;

  std::unique_ptr<HotelSettings> hotelSettings_;
  std::unordered_map<int, const PropInfo*> propInfoDictionary;
};
