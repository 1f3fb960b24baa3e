#pragma once

// The small saved records and the enumerations the whole game shares. TavernData holds no state; it
// is a namespace, and the game uses the short global aliases at the end of this file.
//
// This header includes only the engine, so that every model header can include it. Each enum is
// described once (engine/core/EnumInfo.h), which gives its names, count and validity. Values are
// saved: new ones go at the end. The records that need the kitchen or bar enumerations live beside
// their models, still in TavernData:
//   TavernData::PartyData                              game/core/PartyData.h
//   TavernData::DayFinancialData, TavernData::FinancialItem   game/core/StatsModel.h

#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/io/Json.h"
#include "engine/math/Vector.h"

namespace TavernData {

BRIMWOLD_ENUM(StaffType, Bartender = 0, Waitress = 1, Chef = 2, Guard = 3, Scientist = 4)

BRIMWOLD_ENUM(PropType, Seat = 0, Table = 1, Decoration = 2, Light = 3, KitchenProp = 4, Bar = 5, Stairs = 6,
              Bed = 7, Wardrobe = 8, HotelMisc = 9, Curtain = 10, AutoRefillBarrel = 11, Heating = 12,
              RemovableObject = 13, ResearchDesk = 14, Carpet = 15, AdventurersTable = 16,
              MusiciansPodium = 17, SpiralStairs = 18)

BRIMWOLD_ENUM(KitchenPropType, Crate = 0, Cauldron = 1, Stove = 2, Oven = 3, Basin = 4, SpicesShelf = 5,
              ChoppingTable = 6, PlateShelf = 7, Counter = 8)

BRIMWOLD_ENUM(SummaryItem, None = 0, DrinksSold = 1, FoodSold = 2, Bonuses = 3, Purchases = 4, Refills = 5,
              Salaries = 6, Taxes = 7, RoomProfit = 8, Adventures = 9)

BRIMWOLD_ENUM(StatType, None = 0, NumberOfDrinksToCarry = 1, WalkingSpeedEmptyHanded = 2,
              WalkingSpeedCarrying = 3, TotalSpeed = 4, WalkingSpeed = 5, DrinkFillingSpeed = 6, TipBonus = 7,
              ClimbingStairsSpeed = 8, DessertMaking = 9, MainCourseMaking = 10, SoupMaking = 11,
              ReadingSpeed = 12)

BRIMWOLD_ENUM(TraitEnum, None = 0, TipDrink = 1, TipFood = 2, CleaningMood = 3, NoSpeedLossWhenCarry = 4,
              WaitressCarryMoreDrinks = 5, BartenderCarryMoreDrinks = 6, LowerMoodDrop = 7, DessertsExtra = 8,
              MainCourseExtra = 9, SoupExtra = 10, DoubleSoupPreparation = 11, DoubleExperience = 12,
              Loyal = 13, NoDaysOff = 14, Famous = 15)

BRIMWOLD_ENUM(FloorToServeEnum, AllFloors = 0, First = 1, Second = 2, Third = 3, Fourth = 4, Fifth = 5,
              Sixth = 6)

BRIMWOLD_ENUM(FurnitureColor, None = 0, Black = 1, Blue = 2, Red = 3, Orange = 4, Green = 5, Pink = 6,
              Purple = 7, White = 8)

BRIMWOLD_ENUM(ResponsibilityEnum, None = 0, Drinks = 1, Cleaning = 2, Food = 3, CleanRoom = 4)

BRIMWOLD_ENUM(ResponsibilityPriority, Low = 0, Medium = 1, High = 2)

BRIMWOLD_ENUM(PartyType, None = 0, BattleVictory = 1, Regular = 2, WorkAnniversary = 3,
              ExecutionersMeetup = 4, KingAndQueen = 5, Prince = 6, Pirate = 7, Viking = 8, WineTasting = 9,
              Wizard = 10)

BRIMWOLD_ENUM(StructureType, None = 0, Wall = 1, Door = 2, Window = 3, ShortWall = 4,
              ShortWallShortPillar = 5, Arch = 6, ArchFence = 7, Mesh = 8, FenceWooden = 9, FenceNice = 10)

BRIMWOLD_ENUM(WallType, None = 0, NormalStone = 1, Wood = 2, Stone = 3, StoneWood = 4, NormalBeam = 5,
              YellowLux = 6)

BRIMWOLD_ENUM(FloorType, None = 0, Wood = 1, StoneBig = 2, StoneSmall = 3, BlackWhite = 4, Stone2 = 5,
              Boards = 6)

// A placed prop. Ids are unique within a tavern; see TavernModel for the special ids.
struct PropState {
  int Id = 0;
  int PrefabId = 0;
  int X = 0;
  int Y = 0;
  int Level = 0;
  int Width = 0;
  int Height = 0;
  int Rotation = 0;
  bool IsFlipped = false;
  TavernData::PropType PropType = TavernData::PropType::Seat;
  FurnitureColor Color = FurnitureColor::None;

  // Only the exact quarter turns 90 and 270 swap the sides.
  int WorldWidth() const { return Rotation == 90 || Rotation == 270 ? Height : Width; }
  int WorldHeight() const { return Rotation == 90 || Rotation == 270 ? Width : Height; }

  BRIMWOLD_FIELDS(PropState, Id, PrefabId, X, Y, Level, Width, Height, Rotation, IsFlipped, PropType, Color)
};

struct Stat {
  StatType Type = StatType::None;
  int Points = 0;
  int MaxPoints = 0;

  Stat() = default;
  Stat(StatType type, int points, int maxPoints) : Type(type), Points(points), MaxPoints(maxPoints) {}

  BRIMWOLD_FIELDS(Stat, Type, Points, MaxPoints)
};

struct ResponsibilityItem {
  ResponsibilityEnum Type = ResponsibilityEnum::None;
  ResponsibilityPriority Priority = ResponsibilityPriority::Low;

  BRIMWOLD_FIELDS(ResponsibilityItem, Type, Priority)
};

struct StaffInfoTemplate {
  float WalkingSpeed = 0;
  int Salary = 0;

  BRIMWOLD_FIELDS(StaffInfoTemplate, WalkingSpeed, Salary)
};

// An employee. The computed speeds read the stat curves of StaffSettings::I().
struct StaffInfo {
  StaffType Type = StaffType::Bartender;
  int Id = 0;
  std::string Name;
  int Salary = 0;
  int Level = 0;
  int Xp = 0;
  int BodyId = 0;
  int MaterialId = 0;
  int PortraitSpriteId = 0;
  float TimeOfWeekPassedBeforeEmployment = 0;
  int Mood = 0;
  int StuffServedToday = 0;
  int SalaryAtStartOfDay = 0;
  std::vector<ResponsibilityItem> ResponsibilitiesNew;
  int DockPropId = 0;
  int DockIndex = 0;
  std::vector<TraitEnum> Traits;
  FloorToServeEnum FloorToServe = FloorToServeEnum::AllFloors;
  bool IsGold = false;
  int FreePoints = 0;
  std::vector<Stat> Stats;

  // The first stat of that type, or nullptr.
  const Stat* FindStat(StatType type) const;
  Stat* FindStat(StatType type);
  bool HasTrait(TraitEnum trait) const;

  int NumberOfDrinksToCarry() const;
  float WalkingSpeedEmptyHanded() const;
  float WalkingSpeedCarrying() const;
  int TipBonus() const;
  float StairClimbingSpeed() const;
  float DrinkPourSpeed() const;
  int DessertBonus() const;
  int MainCourseBonus() const;
  int SoupBonus() const;
  float ReadingSpeed() const;
  // No check against MaxPoints; nothing when there is no such stat.
  void AddStat(StatType type);
  void SetDock(int dockId, int dockIndex) {
    DockPropId = dockId;
    DockIndex = dockIndex;
  }

  BRIMWOLD_FIELDS(StaffInfo, Type, Id, Name, Salary, Level, Xp, BodyId, MaterialId, PortraitSpriteId,
                  TimeOfWeekPassedBeforeEmployment, Mood, StuffServedToday, SalaryAtStartOfDay,
                  ResponsibilitiesNew, DockPropId, DockIndex, Traits, FloorToServe, IsGold, FreePoints, Stats)
};

struct GuardInfo : StaffInfo {
  int Helmet = 0;
  int BodyArmor = 0;
  int Weapon = 0;
  std::vector<bool> IsHelmetBought;
  std::vector<bool> IsBodyArmorBought;
  std::vector<bool> IsWeaponBought;

  int GetPower() const { return Helmet * Helmet + BodyArmor * BodyArmor + Weapon * Weapon; }

  BRIMWOLD_FIELDS_DERIVED(GuardInfo, StaffInfo, Helmet, BodyArmor, Weapon, IsHelmetBought, IsBodyArmorBought,
                          IsWeaponBought)
};

// A wall-like segment on the edge of a buildable tile; see StructureModel.
struct WallData {
  TavernData::StructureType StructureType = TavernData::StructureType::None;
  engine::Vec3 Position{0.0f, 0.0f, 0.0f};
  WallType WallType0 = WallType::None;
  WallType WallType1 = WallType::None;
  int Rotation = 0;
  int Level = 0;

  bool CanMorphToWallWindowDoor() const;
  bool CanSupportWallProps() const;
  bool CanBePainted() const { return CanBePaintedImpl(StructureType); }
  static bool CanBePaintedImpl(TavernData::StructureType structureType);
  bool CanSupportPillarProps() const;
  // The segments that stand with short pillars.
  bool IsShort() const;

  BRIMWOLD_FIELDS(WallData, StructureType, Position, WallType0, WallType1, Rotation, Level)
};

struct FloorData {
  engine::Vec3 Position{0.0f, 0.0f, 0.0f};
  TavernData::FloorType FloorType = TavernData::FloorType::None;

  // The storey of the tile's height.
  int Level() const;

  BRIMWOLD_FIELDS(FloorData, Position, FloorType)
};

struct BedPriceData {
  int BedId = 0;
  int Price = 0;

  BedPriceData DeepClone() const { return BedPriceData{BedId, Price}; }

  BRIMWOLD_FIELDS(BedPriceData, BedId, Price)
};

// Built by the placement grid at run time; never saved.
struct TablePositionData {
  int SeatId = 0;
  int TableId = 0;
  int IndividualSeatId = 0;
  bool IsFront = false;
  bool IsBack = false;
  bool IsLeft = false;
  bool IsRight = false;
};

}  // namespace TavernData

using PropState = TavernData::PropState;
using StaffInfo = TavernData::StaffInfo;
using GuardInfo = TavernData::GuardInfo;
using Stat = TavernData::Stat;
using ResponsibilityItem = TavernData::ResponsibilityItem;
using StaffInfoTemplate = TavernData::StaffInfoTemplate;
using WallData = TavernData::WallData;
using FloorData = TavernData::FloorData;
using BedPriceData = TavernData::BedPriceData;
using TablePositionData = TavernData::TablePositionData;

using StaffType = TavernData::StaffType;
using PropType = TavernData::PropType;
using KitchenPropType = TavernData::KitchenPropType;
using SummaryItem = TavernData::SummaryItem;
using StatType = TavernData::StatType;
using TraitEnum = TavernData::TraitEnum;
using FloorToServeEnum = TavernData::FloorToServeEnum;
using FurnitureColor = TavernData::FurnitureColor;
using ResponsibilityEnum = TavernData::ResponsibilityEnum;
using ResponsibilityPriority = TavernData::ResponsibilityPriority;
using PartyType = TavernData::PartyType;
using StructureType = TavernData::StructureType;
using WallType = TavernData::WallType;
using FloorType = TavernData::FloorType;
