/*
 * Builds employee records from a type, a level and a random generator, and checks typed names.
 * GenerateNew is the centre: it fills the basic fields, type, salary and stat layout, then either
 * raises the stats to their caps for gold or spreads a budget of points over them. The per-type
 * generators and the day's candidates go through it, and the conversion of old records borrows its
 * stats. No state is kept here. The sequence of draws decides the outcome, so adding, dropping or
 * reordering a draw changes the candidates a date gives.
 */
#include "game/core/StaffUtil.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "engine/io/Format.h"
#include "game/core/CollectionUtil.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"

namespace {

// A draw picks a position in these arrays, so their order is part of the result: swapping two
// entries gives other candidates for the same date. The entries match the stats CreateStats lays
// out for the same staff type; one left out here would get no random points.
constexpr StatType kWaitressPool[] = {StatType::WalkingSpeedEmptyHanded, StatType::WalkingSpeedCarrying,
                                      StatType::ClimbingStairsSpeed, StatType::NumberOfDrinksToCarry,
                                      StatType::TipBonus};
constexpr StatType kBartenderPool[] = {StatType::WalkingSpeedEmptyHanded, StatType::WalkingSpeedCarrying,
                                       StatType::DrinkFillingSpeed, StatType::NumberOfDrinksToCarry};
constexpr StatType kChefPool[] = {StatType::TotalSpeed, StatType::DessertMaking, StatType::MainCourseMaking,
                                  StatType::SoupMaking};
constexpr StatType kScientistPool[] = {StatType::TotalSpeed, StatType::ReadingSpeed};

// The arrays have static storage, so the returned span stays valid. Other types get an empty span,
// on which SpendRandomPoints returns at once.
std::span<const StatType> RandomPool(StaffType type) {
  switch (type) {
    case StaffType::Waitress:
      return kWaitressPool;
    case StaffType::Bartender:
      return kBartenderPool;
    case StaffType::Chef:
      return kChefPool;
    case StaffType::Scientist:
      return kScientistPool;
    default:
      return {};
  }
}

// Skill points a candidate gets to spread at random, before the waitress's first points.
int RandomBudget(StaffType type, int level) {
  // One more point per level. A level 9 scientist gets 3 + 9 = 12, exactly the room CreateStats
  // leaves with two stats running from 1 to 7, so a larger budget or a lower cap would leave
  // points unspent.
  switch (type) {
    case StaffType::Waitress:
      return 6 + level;
    case StaffType::Bartender:
      return 7 + level;
    case StaffType::Chef:
      return 9 + level;
    case StaffType::Scientist:
      return 3 + level;
    default:
      return 0;
  }
}

// A stat missing from the record counts as full. SpendRandomPoints depends on that: it skips
// missing stats without lowering the budget, so counting them as room could keep its loop running.
bool HasRoom(const StaffInfo& info, std::span<const StatType> pool) {
  for (StatType type : pool) {
    const Stat* stat = info.FindStat(type);
    if (stat && stat->Points < stat->MaxPoints) return true;
  }
  return false;
}

// Like Environment.TickCount: the clock's milliseconds, wrapped into an int.
std::int32_t ClockSeed() {
  const auto now = GameServices::Installed() ? GameServices::Now() : std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The mask clears the top bit, so the seed is never negative. It runs from 0 to 2147483647 and
  // starts again after just under 25 days.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms) & 0x7fffffffu);
}

StaffInfo Generate(StaffType type, engine::SystemRandom& rnd, int level, const std::string& name, int bodyId,
                   int materialId, TraitEnum trait, bool isGold) {
  return StaffUtil::GenerateNew(type, rnd, level, name, bodyId, materialId, trait, isGold);
}

}  // namespace

StaffInfo StaffUtil::GenerateBasicInfo(int level, const std::string& name, int bodyId, int materialId,
                                       TraitEnum trait) {
  const StaffModel* roster = StaffModel::I();
  // Reading the counter does not advance it, so the four candidates of a day all carry the same
  // id.
  return GenerateBasicInfo(level, name, bodyId, materialId, trait, roster ? roster->PeopleHiredEver : 0);
}

StaffInfo StaffUtil::GenerateBasicInfo(int level, const std::string& name, int bodyId, int materialId,
                                       TraitEnum trait, int nextId) {
  StaffInfo info;
  info.Name = name;
  info.BodyId = bodyId;
  info.MaterialId = materialId;
  info.Level = level;
  info.PortraitSpriteId = materialId;
  info.Mood = StaffModel::MaxMood;
  info.Id = nextId;
  info.Traits = {trait};
  info.FloorToServe = FloorToServeEnum::AllFloors;
  return info;
}

// Switches on info.Type, so the type must be set before the call. The two numbers of a stat are
// its starting points and its cap: a waitress begins with 3 drinks out of 5, and the carry trait
// replaces only the cap.
void StaffUtil::CreateStats(StaffInfo& info, TraitEnum trait) {
  switch (info.Type) {
    case StaffType::Waitress:
      info.Stats = {
          Stat(StatType::NumberOfDrinksToCarry, 3,
               trait == TraitEnum::WaitressCarryMoreDrinks ? StaffModel::WaitressDrinksWithUpgrade : 5),
          Stat(StatType::WalkingSpeedEmptyHanded, 1, 7),
          Stat(StatType::WalkingSpeedCarrying, 1, 7),
          Stat(StatType::ClimbingStairsSpeed, 0, 4),
          Stat(StatType::TipBonus, 0, 3),
      };
      break;
    case StaffType::Bartender:
      info.Stats = {
          Stat(StatType::NumberOfDrinksToCarry, 2,
               trait == TraitEnum::BartenderCarryMoreDrinks ? StaffModel::BartenderDrinksWithUpgrade : 6),
          Stat(StatType::WalkingSpeedEmptyHanded, 1, 7),
          Stat(StatType::WalkingSpeedCarrying, 1, 7),
          Stat(StatType::DrinkFillingSpeed, 0, 6),
      };
      break;
    case StaffType::Chef:
      info.Stats = {
          Stat(StatType::TotalSpeed, 1, 7),
          Stat(StatType::DessertMaking, 0, 6),
          Stat(StatType::MainCourseMaking, 0, 6),
          Stat(StatType::SoupMaking, 0, 6),
      };
      break;
    case StaffType::Scientist:
      info.Stats = {
          Stat(StatType::TotalSpeed, 1, 7),
          Stat(StatType::ReadingSpeed, 1, 7),
      };
      break;
    default:
      break;
  }
}

// A draw that hits a full stat costs nothing and is drawn again. For levels 0 to 9 the budget never
// exceeds the free room; the room check keeps a record of any other level from looping for ever.
void StaffUtil::SpendRandomPoints(StaffInfo& info, engine::SystemRandom& rnd, int budget) {
  const std::span<const StatType> pool = RandomPool(info.Type);
  if (pool.empty()) return;
  while (budget > 0 && HasRoom(info, pool)) {
    // Next leaves out its upper bound, so the index runs from 0 to size - 1. A draw that lands on
    // a full stat still moves the generator on.
    const StatType type = pool[static_cast<std::size_t>(rnd.Next(0, static_cast<std::int32_t>(pool.size())))];
    const Stat* stat = info.FindStat(type);
    if (!stat || stat->Points >= stat->MaxPoints) continue;
    info.AddStat(type);
    --budget;
  }
}

StaffInfo StaffUtil::GenerateNew(StaffType type, engine::SystemRandom& rnd, int level,
                                 const std::string& name, int bodyId, int materialId, TraitEnum trait,
                                 bool isGold) {
  if (type != StaffType::Bartender && type != StaffType::Waitress && type != StaffType::Chef &&
      type != StaffType::Scientist) {
    throw std::runtime_error(engine::Format("No generator for staff type {0}", engine::EnumName(type)));
  }
  StaffInfo info = GenerateBasicInfo(level, name, bodyId, materialId, trait);
  info.Type = type;
  if (type != StaffType::Scientist) info.IsGold = isGold;
  // The base salary of the type plus one increment per level, so level 0 earns exactly the base.
  // The start-of-day figure is set to the same amount.
  info.Salary = StaffSettings::I()->GetTemplate(type).Salary + StaffModel::SalaryIncrement * level;
  info.SalaryAtStartOfDay = info.Salary;
  if (type == StaffType::Waitress) {
    for (ResponsibilityEnum r : {ResponsibilityEnum::Drinks, ResponsibilityEnum::Cleaning,
                                 ResponsibilityEnum::Food, ResponsibilityEnum::CleanRoom})
      info.ResponsibilitiesNew.push_back(ResponsibilityItem{r, ResponsibilityPriority::High});
  }
  CreateStats(info, trait);
  // Gold returns before the random spread and takes no draws from rnd. Whatever the caller draws
  // next from the same generator therefore differs from what follows an ordinary candidate.
  if (info.IsGold) {
    for (Stat& stat : info.Stats)
      stat.Points = stat.MaxPoints;
    return info;
  }
  int budget = RandomBudget(type, level);
  // The waitress's first points are paid from the same budget. At level 0 she has 6: the carry
  // trait spends 2 without a draw and leaves 4. Otherwise two draws are made whatever their
  // results, leaving 4, 5 or 6 for the random spread.
  if (type == StaffType::Waitress) {
    if (trait == TraitEnum::WaitressCarryMoreDrinks) {
      info.AddStat(StatType::NumberOfDrinksToCarry);
      info.AddStat(StatType::NumberOfDrinksToCarry);
      budget -= 2;
    } else {
      if (rnd.NextDouble() < 0.5) {
        info.AddStat(StatType::NumberOfDrinksToCarry);
        --budget;
      }
      if (rnd.NextDouble() < 0.5) {
        info.AddStat(StatType::TipBonus);
        --budget;
      }
    }
  }
  SpendRandomPoints(info, rnd, budget);
  return info;
}

StaffInfo StaffUtil::GenerateNewWaitress(engine::SystemRandom& rnd, int level, const std::string& name,
                                         int bodyId, int materialId, TraitEnum trait, bool isGold) {
  return Generate(StaffType::Waitress, rnd, level, name, bodyId, materialId, trait, isGold);
}

StaffInfo StaffUtil::GenerateNewBartender(engine::SystemRandom& rnd, int level, const std::string& name,
                                          int bodyId, int materialId, TraitEnum trait, bool isGold) {
  return Generate(StaffType::Bartender, rnd, level, name, bodyId, materialId, trait, isGold);
}

StaffInfo StaffUtil::GenerateNewChef(engine::SystemRandom& rnd, int level, const std::string& name,
                                     int bodyId, int materialId, TraitEnum trait, bool isGold) {
  return Generate(StaffType::Chef, rnd, level, name, bodyId, materialId, trait, isGold);
}

StaffInfo StaffUtil::GenerateNewScientist(engine::SystemRandom& rnd, int level, const std::string& name,
                                          int bodyId, int materialId, TraitEnum trait) {
  return Generate(StaffType::Scientist, rnd, level, name, bodyId, materialId, trait, false);
}

void StaffUtil::RegenerateStaffToNewFormat(StaffInfo& oldStaff) {
  // Returning here keeps other types away from GenerateNew, which would throw for them.
  if (oldStaff.Type != StaffType::Bartender && oldStaff.Type != StaffType::Waitress &&
      oldStaff.Type != StaffType::Chef && oldStaff.Type != StaffType::Scientist)
    return;
  // The seed comes from the clock and not from the record, so converting the same old record at
  // another time can give other stats.
  engine::SystemRandom rnd(ClockSeed());
  const TraitEnum trait = oldStaff.Traits.empty() ? TraitEnum::None : oldStaff.Traits.front();
  // The fresh record only serves as a source: its stats are copied, while its new id and salary
  // are dropped. It is generated as not gold, so the stats come from the ordinary spread for the
  // level.
  StaffInfo fresh = GenerateNew(oldStaff.Type, rnd, oldStaff.Level, oldStaff.Name, oldStaff.BodyId,
                                oldStaff.MaterialId, trait, false);
  oldStaff.FreePoints = 0;
  oldStaff.Stats = fresh.Stats;
  // GenerateNew adds responsibilities only for waitresses; the other types keep what they had.
  if (!fresh.ResponsibilitiesNew.empty()) oldStaff.ResponsibilitiesNew = fresh.ResponsibilitiesNew;
}

std::vector<StaffInfo> StaffUtil::GenerateDayCandidates(StaffType type, int dateId, int stage,
                                                        LanguageType language, int goldSlot) {
  const StaffSettings& settings = *StaffSettings::I();
  // The staff type and stage are not part of the seed, so on one date all types see the name lists
  // in the same shuffled order.
  const std::int32_t seed = dateId + 1;
  engine::SystemRandom rnd(seed);
  // Copies, because the shuffle works in place and would otherwise reorder the lists held by the
  // shared settings.
  std::vector<std::string> male = settings.MaleNames(language);
  std::vector<std::string> female = settings.FemaleNames(language);
  CollectionUtil::ShuffleWithSeed(male, seed);
  CollectionUtil::ShuffleWithSeed(female, seed);

  const auto bodies = static_cast<std::int32_t>(settings.GetBodies(type).size());
  std::vector<StaffInfo> candidates;
  candidates.reserve(CandidatesPerDay);
  for (int i = 0; i < CandidatesPerDay; ++i) {
    const TraitEnum trait = StaffModel::GetRandomTrait(rnd, type, nullptr);
    const int body = rnd.Next(0, bodies);
    int material = 0;
    if (type == StaffType::Scientist) {
      // Keeps the material within the half that belongs to the body. With 6 materials half is 3,
      // so body 0 draws from 0 to 2 and body 1 from 3 to 5.
      const auto half = static_cast<std::int32_t>(settings.ScientistBodyMaterials.size() / 2);
      material = rnd.Next(0, half) + body * half;
    } else {
      material = rnd.Next(0, static_cast<std::int32_t>(settings.BodyMaterials.size()));
    }
    const auto at = [](const std::vector<std::string>& list, int index) -> const std::string& {
      return list[static_cast<std::size_t>(index)];
    };
    std::string name;
    // The offsets keep the types apart in the shared order: bartenders take male names 0 to 3,
    // chefs 4 to 7 and scientists 8 to 11 of either list. The index is not checked, so both lists
    // need at least 12 names.
    switch (type) {
      case StaffType::Bartender:
        name = at(male, i);
        break;
      case StaffType::Waitress:
        name = at(female, i);
        break;
      case StaffType::Chef:
        name = at(male, i + 4);
        break;
      case StaffType::Scientist:
        name = body == 0 ? at(female, i + 8) : at(male, i + 8);
        break;
      default:
        break;
    }
    // Scientists are left out here as well as in GenerateNew, since the flag also raises the
    // level. The default slot of -1 matches no candidate.
    const bool gold = i == goldSlot && type != StaffType::Scientist;
    candidates.push_back(
        GenerateNew(type, rnd, gold ? StaffModel::MaxStaffLevel : stage, name, body, material, trait, gold));
  }
  return candidates;
}

std::vector<StaffInfo> StaffUtil::GenerateDayCandidates(StaffType type, LanguageType language) {
  const TimeModel* clock = TimeModel::I();
  const TavernModel* tavern = TavernModel::I();
  return GenerateDayCandidates(type, clock ? clock->CurrentDateId : 0, tavern ? tavern->Stage() : 0,
                               language);
}

std::vector<StaffInfo> StaffUtil::GenerateDayCandidates(StaffType type) {
  return GenerateDayCandidates(type, LocalizationModel::I()->Language);
}

std::optional<std::string> StaffUtil::ValidName(std::string_view typed) {
  // Only these four characters are trimmed, and only at the ends. Spaces inside a name stay, while
  // a tab or newline inside it is refused below.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!typed.empty() && space(typed.front()))
    typed.remove_prefix(1);
  while (!typed.empty() && space(typed.back()))
    typed.remove_suffix(1);
  if (typed.empty()) return std::nullopt;
  std::size_t codePoints = 0;
  // The byte must be unsigned: as a signed char, the bytes of non-ASCII letters would be negative
  // and fail the control character test.
  for (unsigned char c : typed) {
    if (c < 0x20 || c == 0x7f) return std::nullopt;
    // Tags would turn the name into markup on every label that shows it.
    if (c == '<' || c == '>') return std::nullopt;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a three-byte
    // character counts once and 24 of them, 72 bytes, still fit.
    if ((c & 0xc0) != 0x80) ++codePoints;
  }
  if (codePoints > MaxNameLength) return std::nullopt;
  return std::string(typed);
}
