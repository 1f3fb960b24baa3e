/*
 * Turns the saved points of an employee into the speeds and bonuses used in play, and answers what
 * each kind of wall segment allows. For a speed, the staff type selects a stat and a curve from
 * StaffSettings, the stat's share of its maximum is looked up on that curve, and the result is
 * rounded. Nothing is cached, so a changed stat or trait shows in the next call. Values a staff
 * type cannot do without throw when the stat is missing, while optional ones fall back to a fixed
 * number.
 */
#include "game/core/TavernData.h"

#include <algorithm>
#include <stdexcept>

#include "engine/io/Format.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"
#include "game/core/StaffSettings.h"
#include "game/core/StructureModel.h"

namespace TavernData {
namespace {

// Rounds to one decimal: 1.26 becomes 12.6, then 13, then 1.3.
float InTenths(float value) {
  return static_cast<float>(engine::Mathf::RoundToInt(value * 10.0f)) / 10.0f;
}

// Same with two decimals: 0.458 becomes 45.8, then 46, then 0.46.
float InHundredths(float value) {
  return static_cast<float>(engine::Mathf::RoundToInt(value * 100.0f)) / 100.0f;
}

// A stat with no maximum reads as 0 on its curve rather than 0/0.
float Normalized(const Stat& stat) {
  if (stat.MaxPoints == 0) return 0.0f;
  return static_cast<float>(stat.Points) / static_cast<float>(stat.MaxPoints);
}

// With 3 of 12 points the curve is read at 0.25.
float OnCurve(const Stat& stat, const engine::AnimationCurve& curve) {
  return curve.Evaluate(Normalized(stat));
}

}  // namespace

const Stat* StaffInfo::FindStat(StatType type) const {
  for (const auto& stat : Stats) {
    if (stat.Type == type) return &stat;
  }
  return nullptr;
}

// The mutable twin of the lookup above, which lets AddStat change the points in place. The pointer
// is good only until Stats is resized.
Stat* StaffInfo::FindStat(StatType type) {
  for (auto& stat : Stats) {
    if (stat.Type == type) return &stat;
  }
  return nullptr;
}

bool StaffInfo::HasTrait(TraitEnum trait) const {
  return std::find(Traits.begin(), Traits.end(), trait) != Traits.end();
}

// The raw points are the answer here, with no curve. A missing stat throws instead of passing as
// zero drinks.
int StaffInfo::NumberOfDrinksToCarry() const {
  const Stat* stat = FindStat(StatType::NumberOfDrinksToCarry);
  if (!stat) {
    throw std::runtime_error(engine::Format(
        "Could not find stat of type NumberOfDrinks for staff {0} with id {1}", engine::EnumName(Type), Id));
  }
  return stat->Points;
}

// Bartenders and waitresses have a separate stat for walking empty-handed, while chefs and
// scientists use TotalSpeed. Guards have no case and end in the exception.
float StaffInfo::WalkingSpeedEmptyHanded() const {
  const StaffSettings& settings = *StaffSettings::I();
  const Stat* stat = nullptr;
  const engine::AnimationCurve* curve = nullptr;
  switch (Type) {
    case StaffType::Bartender:
      stat = FindStat(StatType::WalkingSpeedEmptyHanded);
      curve = &settings.StatBartenderWalkingSpeedEmpty;
      break;
    case StaffType::Waitress:
      stat = FindStat(StatType::WalkingSpeedEmptyHanded);
      curve = &settings.StatWaitressWalkingSpeedEmpty;
      break;
    case StaffType::Chef:
      stat = FindStat(StatType::TotalSpeed);
      curve = &settings.StatChefSpeed;
      break;
    case StaffType::Scientist:
      stat = FindStat(StatType::TotalSpeed);
      curve = &settings.StatScientistWalkingSpeed;
      break;
    default:
      break;
  }
  // Catches both failures: a type without a case leaves both pointers null, and a known type
  // without the stat leaves only stat null.
  if (!stat || !curve) {
    throw std::runtime_error(
        engine::Format("No stat for walking speed for staff type {0}", engine::EnumName(Type)));
  }
  return InTenths(OnCurve(*stat, *curve));
}

float StaffInfo::WalkingSpeedCarrying() const {
  const StaffSettings* settings = nullptr;
  const Stat* stat = nullptr;
  const engine::AnimationCurve* curve = nullptr;
  switch (Type) {
    case StaffType::Bartender:
      settings = StaffSettings::I();
      stat = FindStat(StatType::WalkingSpeedCarrying);
      curve = &settings->StatBartenderWalkingSpeedCarrying;
      break;
    case StaffType::Waitress:
      settings = StaffSettings::I();
      stat = FindStat(StatType::WalkingSpeedCarrying);
      curve = &settings->StatWaitressWalkingSpeedCarrying;
      break;
    case StaffType::Chef:
    case StaffType::Scientist:
      // These two types have no carrying stat, so they walk at three quarters of their
      // empty-handed speed unless the trait cancels the loss. The product is not rounded again:
      // 1.2 gives about 0.9 and 1.3 gives about 0.975.
      return WalkingSpeedEmptyHanded() * (HasTrait(TraitEnum::NoSpeedLossWhenCarry) ? 1.0f : 0.75f);
    default:
      break;
  }
  if (!stat || !curve) {
    throw std::runtime_error(engine::Format("No stat for walking speed while carrying for staff type {0}",
                                            engine::EnumName(Type)));
  }
  return InTenths(OnCurve(*stat, *curve));
}

int StaffInfo::TipBonus() const {
  if (Type != StaffType::Waitress) return 0;
  const Stat* stat = FindStat(StatType::TipBonus);
  return stat ? stat->Points : 0;
}

// 2.0 is the speed for everyone but waitresses, and for a waitress without the stat.
float StaffInfo::StairClimbingSpeed() const {
  if (Type != StaffType::Waitress) return 2.0f;
  const Stat* stat = FindStat(StatType::ClimbingStairsSpeed);
  if (!stat) return 2.0f;
  return InTenths(OnCurve(*stat, StaffSettings::I()->StatWaitressClimbingStairs));
}

float StaffInfo::DrinkPourSpeed() const {
  // A wrong type and a bartender without the stat both give null here, so one check covers both.
  const Stat* stat = Type == StaffType::Bartender ? FindStat(StatType::DrinkFillingSpeed) : nullptr;
  if (!stat) {
    throw std::runtime_error(
        engine::Format("Type {0} doesn't know how to pour drinks", engine::EnumName(Type)));
  }
  return InHundredths(OnCurve(*stat, StaffSettings::I()->StatBartenderDrinkFillingSpeed));
}

namespace {
// The trait adds 2 to existing points, so 3 points give 5. Without the stat the result is 0 even
// when the trait is present.
int ChefBonus(const StaffInfo& info, StatType statType, TraitEnum extra) {
  if (info.Type != StaffType::Chef) return 0;
  const Stat* stat = info.FindStat(statType);
  if (!stat) return 0;
  return stat->Points + (info.HasTrait(extra) ? 2 : 0);
}
}  // namespace

int StaffInfo::DessertBonus() const {
  return ChefBonus(*this, StatType::DessertMaking, TraitEnum::DessertsExtra);
}

int StaffInfo::MainCourseBonus() const {
  return ChefBonus(*this, StatType::MainCourseMaking, TraitEnum::MainCourseExtra);
}

int StaffInfo::SoupBonus() const {
  return ChefBonus(*this, StatType::SoupMaking, TraitEnum::SoupExtra);
}

// Other staff types read at speed 0, so callers must be ready for zero before dividing by it.
float StaffInfo::ReadingSpeed() const {
  if (Type != StaffType::Scientist) return 0.0f;
  const Stat* stat = FindStat(StatType::ReadingSpeed);
  if (!stat) return 0.0f;
  return InTenths(OnCurve(*stat, StaffSettings::I()->StatScientistReadingSpeed));
}

void StaffInfo::AddStat(StatType type) {
  // Points may pass MaxPoints, and the curve is then read beyond 1: 6 of 5 points gives 1.2.
  if (Stat* stat = FindStat(type)) stat->Points += 1;
}

bool WallData::CanMorphToWallWindowDoor() const {
  return StructureType == StructureType::Wall || StructureType == StructureType::Door ||
         StructureType == StructureType::Window;
}

bool WallData::CanSupportWallProps() const {
  return CanMorphToWallWindowDoor();
}

// Static, so a type can be tested before any segment of that type exists. Mesh and both fences are
// refused.
bool WallData::CanBePaintedImpl(TavernData::StructureType structureType) {
  switch (structureType) {
    case StructureType::Wall:
    case StructureType::Door:
    case StructureType::Window:
    case StructureType::ShortWall:
    case StructureType::ShortWallShortPillar:
    case StructureType::Arch:
    case StructureType::ArchFence:
      return true;
    default:
      return false;
  }
}

// Not the same set as for painting: Mesh is accepted here and ShortWallShortPillar is not.
bool WallData::CanSupportPillarProps() const {
  switch (StructureType) {
    case StructureType::Wall:
    case StructureType::Door:
    case StructureType::Window:
    case StructureType::ShortWall:
    case StructureType::Arch:
    case StructureType::ArchFence:
    case StructureType::Mesh:
      return true;
    default:
      return false;
  }
}

// ShortWall is not in this set, in spite of its name.
bool WallData::IsShort() const {
  return StructureType == StructureType::ShortWallShortPillar ||
         StructureType == StructureType::FenceWooden || StructureType == StructureType::FenceNice;
}

int FloorData::Level() const {
  // The level is worked out from the height on each call, so it follows Position without a second
  // field to keep in step.
  return StructureModel::CalculateLevel(Position.y);
}

}  // namespace TavernData
