#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Random.h"
#include "game/core/TavernData.h"
#include "game/localisation/Language.h"

// Generators of employee records: a basic record, the stat layout of each staff type, the random
// spread of skill points, the gold variant, the day's hire candidates and the conversion of records
// saved before stats existed. Salaries and looks come from StaffSettings::I().
class StaffUtil {
 public:
  StaffUtil() = delete;

  static constexpr int CandidatesPerDay = 4;
  // At most this many characters (code points) in an employee's name.
  static constexpr std::size_t MaxNameLength = 24;

  // A typed name, trimmed; none when it is empty, too long or holds control characters or tags.
  static std::optional<std::string> ValidName(std::string_view typed);

  // Name, looks and level as given, portrait = material, mood 100, the id the next hire will carry
  // (nextId, StaffModel::PeopleHiredEver), the one trait, all floors.
  static StaffInfo GenerateBasicInfo(int level, const std::string& name, int bodyId, int materialId,
                                     TraitEnum trait, int nextId);
  // As above with the next id of the current save root's roster (0 without one).
  static StaffInfo GenerateBasicInfo(int level, const std::string& name, int bodyId, int materialId,
                                     TraitEnum trait);
  static StaffInfo GenerateNewWaitress(engine::SystemRandom& rnd, int level, const std::string& name,
                                       int bodyId, int materialId, TraitEnum trait, bool isGold);
  static StaffInfo GenerateNewBartender(engine::SystemRandom& rnd, int level, const std::string& name,
                                        int bodyId, int materialId, TraitEnum trait, bool isGold);
  static StaffInfo GenerateNewChef(engine::SystemRandom& rnd, int level, const std::string& name, int bodyId,
                                   int materialId, TraitEnum trait, bool isGold);
  static StaffInfo GenerateNewScientist(engine::SystemRandom& rnd, int level, const std::string& name,
                                        int bodyId, int materialId, TraitEnum trait);
  // The generator of the type (scientists have no gold variant); throws for a guard.
  static StaffInfo GenerateNew(StaffType type, engine::SystemRandom& rnd, int level, const std::string& name,
                               int bodyId, int materialId, TraitEnum trait, bool isGold);

  // Gives a record without stats the stats (and responsibilities) of a fresh record of its type;
  // name, level, experience, salary, mood, dock and traits stay. Guards are left as they are.
  static void RegenerateStaffToNewFormat(StaffInfo& oldStaff);

  // The four hire candidates of a staff type: the same date, stage and language always give the
  // same candidates.
  // goldSlot, when 0 to 3, makes that slot's candidate gold and of the highest level; its draws stay
  // those of the ordinary candidate.
  static std::vector<StaffInfo> GenerateDayCandidates(StaffType type, int dateId, int stage,
                                                      ::LanguageType language, int goldSlot = -1);
  // Today's candidates: the day clock's date id and the tavern's stage of the current save root.
  static std::vector<StaffInfo> GenerateDayCandidates(StaffType type, ::LanguageType language);
  // ...in the interface language.
  static std::vector<StaffInfo> GenerateDayCandidates(StaffType type);

 private:
  static void CreateStats(StaffInfo& info, TraitEnum trait);
  static void SpendRandomPoints(StaffInfo& info, engine::SystemRandom& rnd, int budget);
};
