/*
 * Keeps the tavern's roster: who is hired, what they earn, how content they are and how they grow.
 * Hiring finds a free dock, then appends the person; work adds experience and a count of things
 * served. At the start of a day that count is turned into an expected salary, and the gap to the
 * real one moves the mood or makes the person leave. Pay is settled separately through the
 * tavern's money. Loaded rosters are repaired before use because levels and gear index fixed
 * tables, and most changes end by raising OnStaffUpdated.
 */
#include "game/core/StaffModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/io/LoadRepairs.h"
#include "engine/math/Mathf.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/StaffUtil.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"

// These four lists are the pools for GetRandomTrait. A trait listed here also needs a text key in
// TraitTextKey, or GetTraitsString leaves it out.
const std::array<TraitEnum, 7> StaffModel::WaitressTraits = {
    TraitEnum::TipDrink,      TraitEnum::TipFood,
    TraitEnum::CleaningMood,  TraitEnum::WaitressCarryMoreDrinks,
    TraitEnum::LowerMoodDrop, TraitEnum::DoubleExperience,
    TraitEnum::Famous};
const std::array<TraitEnum, 4> StaffModel::BartenderTraits = {TraitEnum::BartenderCarryMoreDrinks,
                                                              TraitEnum::LowerMoodDrop,
                                                              TraitEnum::DoubleExperience, TraitEnum::Famous};
const std::array<TraitEnum, 8> StaffModel::ChefTraits = {
    TraitEnum::NoSpeedLossWhenCarry,  TraitEnum::LowerMoodDrop,
    TraitEnum::DoubleExperience,      TraitEnum::Famous,
    TraitEnum::DoubleSoupPreparation, TraitEnum::SoupExtra,
    TraitEnum::DessertsExtra,         TraitEnum::MainCourseExtra};
const std::array<TraitEnum, 3> StaffModel::ScientistTraits = {TraitEnum::LowerMoodDrop,
                                                              TraitEnum::DoubleExperience, TraitEnum::Famous};

namespace {

// Indexed by the current level: leaving level 0 takes 50, leaving level 1 takes 125. LevelUp
// subtracts the amount spent, so these are costs per level and not running totals.
constexpr int kXpNeeded[] = {50, 125, 225, 350, 500, 675, 875, 1100, 1350, 1000000};
// A day's candidates have slots 0 to 3; ValidateLoaded drops any other number from the hired-today
// lists.
constexpr int kCandidateSlots = 4;

}  // namespace

// Null while no savable models exist, so callers have to check.
StaffModel* StaffModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->StaffModel() : nullptr;
}

// ---- Queries ---------------------------------------------------------------------------------------

StaffInfo* StaffModel::GetStaffInfo(int staffId) {
  for (auto& info : StaffInfos) {
    // Points into the vector, so the pointer goes stale once AddNewStaff grows the list or
    // RecalculateMood rebuilds it. Guards in GuardInfos are not searched.
    if (info.Id == staffId) return &info;
  }
  return nullptr;
}

const StaffInfo* StaffModel::GetStaffInfo(int staffId) const {
  // The cast only shares the search above; nothing is changed and the result is const again.
  return const_cast<StaffModel*>(this)->GetStaffInfo(staffId);
}

bool StaffModel::IsStaffHired(StaffType type, int amount) const {
  int count = 0;
  for (const auto& info : StaffInfos) {
    if (info.Type != type) continue;
    // Stops at the first match that reaches the amount. An amount of 0 still needs one person of
    // the type, as the test runs only after a match.
    if (++count >= amount) return true;
  }
  return false;
}

int StaffModel::NumberOfStaffHired(StaffType type) const {
  return static_cast<int>(std::count_if(StaffInfos.begin(), StaffInfos.end(),
                                        [type](const StaffInfo& s) { return s.Type == type; }));
}

int StaffModel::NumberOfStaffHiredServingFloor(StaffType type, int floor) const {
  int count = 0;
  for (const auto& info : StaffInfos) {
    if (info.Type == type && TavernModel::FloorToServeToLevel(info.FloorToServe) == floor) ++count;
  }
  return count;
}

int StaffModel::NumberOfStaffAtProp(StaffType staffType, int propId) const {
  return static_cast<int>(std::count_if(StaffInfos.begin(), StaffInfos.end(), [&](const StaffInfo& s) {
    return s.Type == staffType && s.DockPropId == propId;
  }));
}

bool StaffModel::HasTrait(int id, TraitEnum trait) const {
  const StaffInfo* info = GetStaffInfo(id);
  return info && info->HasTrait(trait);
}

// Throws outside 0 to MaxStaffLevel, so a level has to be in range before it is passed in.
int StaffModel::GetXpNeededForLevelUp(int currentLevel) {
  if (currentLevel < 0 || currentLevel > MaxStaffLevel)
    throw std::runtime_error(engine::Format("Level {0} is too high for level up!", currentLevel));
  return kXpNeeded[currentLevel];
}

// Throws when the person lacks the responsibility, while ChangeResponsibilityPriority quietly
// ignores that case. Ask only about duties the staff type has.
ResponsibilityPriority StaffModel::GetResponsibilityPriority(const StaffInfo& staff,
                                                             ResponsibilityEnum responsibility) {
  for (const auto& item : staff.ResponsibilitiesNew) {
    if (item.Type == responsibility) return item.Priority;
  }
  throw std::runtime_error(engine::Format("Staff type {0} doesn't have responsibility {1}",
                                          engine::EnumName(staff.Type), engine::EnumName(responsibility)));
}

// The salary minus what the day's work is worth on the type's curve. With a salary of 20 and work
// worth 26 the result is -6; were MoodDropPercentage 50, LowerMoodDrop would soften that to -3. A
// surplus is returned in full, trait or not.
int StaffModel::CalculateMoodDiff(const StaffInfo& staffInfo) {
  const engine::AnimationCurve& curve = StaffSettings::I()->GetSalaryCurve(staffInfo.Type);
  // With keys at 0 and 40, someone who served 60 is valued as if at 40. The first key's time must
  // not exceed the second's, or the clamp is undefined.
  float x = static_cast<float>(staffInfo.StuffServedToday);
  // Only the first two keys bound the work value.
  if (curve.length() >= 2) x = std::clamp(x, curve[0].time, curve[1].time);
  const int expected = engine::Mathf::RoundToInt(curve.Evaluate(x));
  int diff = staffInfo.Salary - expected;
  if (diff < 0 && staffInfo.HasTrait(TraitEnum::LowerMoodDrop)) {
    const float keep = 1.0f - static_cast<float>(MoodDropPercentage) / 100.0f;
    diff = engine::Mathf::RoundToInt(static_cast<float>(diff) * keep);
  }
  return diff;
}

// True when the coming drop is larger than the mood left: mood 4 with a difference of -6 leaves,
// mood 6 stays. A raise since the start of the day cancels the danger. RecalculateMood applies the
// same test, so the two must be changed together or the warning will not match who goes.
bool StaffModel::IsStaffInDangerOfLeaving(const StaffInfo& staffInfo) {
  const int diff = CalculateMoodDiff(staffInfo);
  return diff < 0 && staffInfo.Mood < -diff && staffInfo.Salary <= staffInfo.SalaryAtStartOfDay;
}

bool StaffModel::IsStaffInDangerOfLeaving(int id) const {
  const StaffInfo* info = GetStaffInfo(id);
  return info && IsStaffInDangerOfLeaving(*info);
}

bool StaffModel::IsAnyStaffInDangerOfLeaving() const {
  return std::any_of(StaffInfos.begin(), StaffInfos.end(),
                     [](const StaffInfo& s) { return IsStaffInDangerOfLeaving(s); });
}

// Adds full salaries, without the reduction PaySalaries makes for people hired during the week, so
// it can exceed what is really charged.
int StaffModel::TotalSalaries() const {
  int total = 0;
  for (const auto& info : StaffInfos)
    total += info.Salary;
  if (!GuardInfos.empty()) total += GuardInfos.front().Salary;
  return total;
}

float StaffModel::GetPeoplePerMinuteBonusFromStaff() const {
  float bonus = 0.0f;
  for (const auto& info : StaffInfos) {
    // Counts per person, so two Famous employees give twice the bonus.
    if (info.HasTrait(TraitEnum::Famous)) bonus += BonusPeoplePerMinuteFromTrait;
  }
  return bonus;
}

// The spans view static arrays and stay valid. Types without a pool get an empty one, which
// GetRandomTrait turns into None.
std::span<const TraitEnum> StaffModel::TraitPool(StaffType staffType) {
  switch (staffType) {
    case StaffType::Waitress:
      return WaitressTraits;
    case StaffType::Bartender:
      return BartenderTraits;
    case StaffType::Chef:
      return ChefTraits;
    case StaffType::Scientist:
      return ScientistTraits;
    default:
      return {};
  }
}

// Draws at random and repeats until the trait is not to be avoided. A scientist avoiding
// DoubleExperience and Famous can only end with LowerMoodDrop. An empty pool also passes the
// all_of test, so it returns None before anything is indexed. Redraws use up extra numbers from
// the generator, which shifts later results from the same one.
TraitEnum StaffModel::GetRandomTrait(engine::SystemRandom& rnd, StaffType staffType,
                                     const std::vector<TraitEnum>* traitsToAvoid) {
  const std::span<const TraitEnum> pool = TraitPool(staffType);
  const auto avoided = [traitsToAvoid](TraitEnum t) {
    return traitsToAvoid &&
           std::find(traitsToAvoid->begin(), traitsToAvoid->end(), t) != traitsToAvoid->end();
  };
  // Drawing again could never end when every trait of the pool is to be avoided.
  if (std::all_of(pool.begin(), pool.end(), avoided)) return TraitEnum::None;
  const auto size = static_cast<std::int32_t>(pool.size());
  TraitEnum trait = pool[static_cast<std::size_t>(rnd.Next(0, size))];
  while (avoided(trait))
    trait = pool[static_cast<std::size_t>(rnd.Next(0, size))];
  return trait;
}

// An empty key means there is no text for the trait; GetTraitsString skips it.
std::string_view StaffModel::TraitTextKey(TraitEnum trait) {
  switch (trait) {
    case TraitEnum::TipDrink:
      return "staffTrait_tipDrink";
    case TraitEnum::TipFood:
      return "staffTrait_tipFood";
    case TraitEnum::CleaningMood:
      return "staffTrait_cleaningMood";
    case TraitEnum::NoSpeedLossWhenCarry:
      return "staffTrait_noSpeedLoss";
    case TraitEnum::WaitressCarryMoreDrinks:
      return "staffTrait_waitressCarryMoreDrinks";
    case TraitEnum::BartenderCarryMoreDrinks:
      return "staffTrait_bartenderCarryMoreDrinks";
    case TraitEnum::LowerMoodDrop:
      return "staffTrait_lowerMoodDrop";
    case TraitEnum::DessertsExtra:
      return "staffTrait_dessertsExtra";
    case TraitEnum::MainCourseExtra:
      return "staffTrait_mainCourseExtra";
    case TraitEnum::SoupExtra:
      return "staffTrait_soupExtra";
    case TraitEnum::DoubleSoupPreparation:
      return "staffTrait_doubleSoup";
    case TraitEnum::DoubleExperience:
      return "staffTrait_doubleExperience";
    case TraitEnum::Famous:
      return "staffTrait_famous";
    default:
      return {};
  }
}

std::string StaffModel::GetTraitsString(const std::vector<TraitEnum>& traits) {
  if (traits.empty()) return LocalizationModel::GetText("staffTrait_noTraits");
  constexpr const char* coin = "<sprite index=0>";
  std::string text = "<color=#FFFFFF>" + LocalizationModel::GetText("staffTrait_title") + "</color>\n";
  for (TraitEnum trait : traits) {
    const std::string_view key = TraitTextKey(trait);
    if (key.empty()) continue;
    const std::string& line = LocalizationModel::GetText(key);
    text += "-";
    // Each case supplies the values its translated line expects. A trait whose text has
    // placeholders needs a case of its own, because the default passes none.
    switch (trait) {
      case TraitEnum::TipDrink:
        text += engine::Format(line, DrinkTip, coin);
        break;
      case TraitEnum::TipFood:
        text += engine::Format(line, FoodTip, coin);
        break;
      case TraitEnum::WaitressCarryMoreDrinks:
        text += engine::Format(line, WaitressDrinksWithUpgrade);
        break;
      case TraitEnum::BartenderCarryMoreDrinks:
        text += engine::Format(line, BartenderDrinksWithUpgrade);
        break;
      case TraitEnum::LowerMoodDrop:
        text += engine::Format(line, MoodDropPercentage);
        break;
      case TraitEnum::DessertsExtra:
      case TraitEnum::MainCourseExtra:
      case TraitEnum::SoupExtra:
        text += engine::Format(line, FoodBonusFromTrait, coin);
        break;
      case TraitEnum::Famous:
        text += engine::Format(line, static_cast<float>(TimeModel::PeoplePerMinuteMultiplier()),
                               "<sprite index=4>");
        break;
      default:
        text += engine::Format(line);
        break;
    }
    text += "\n";
  }
  return text;
}

// ---- Changes ---------------------------------------------------------------------------------------

void StaffModel::Init(bool isFirstTime) {
  // A new game starts with an empty roster; a loaded one keeps its people but is repaired first.
  if (isFirstTime) {
    PeopleHiredEver = 0;
    StaffInfos.clear();
    GuardInfos.clear();
  } else {
    ValidateLoaded();
  }
  // Has to follow the repair, since stats are generated from records whose level must already be
  // in range.
  for (auto& info : StaffInfos) {
    if (info.Stats.empty()) StaffUtil::RegenerateStaffToNewFormat(info);
  }
}

// Levels, looks and floors index tables; a hand-edited or damaged save must not send them past the
// end (or make level-ups and stat generation run for ever).
void StaffModel::ValidateLoaded() {
  engine::LoadRepairs repairs("The saved staff roster");
  // Unknown types go first, because the looks below are looked up by type.
  repairs.DropIf(StaffInfos, [](const StaffInfo& s) { return !engine::IsValidEnum(s.Type); });

  const StaffSettings* settings = StaffSettings::I();
  const auto fixRecord = [&](StaffInfo& s, bool hasLooks) {
    // The level is clamped before the experience, whose limit is looked up by level and would
    // throw for one out of range. A record at level 2 with 400 experience ends at 225.
    repairs.Clamp(s.Level, 0, MaxStaffLevel);
    repairs.Clamp(s.Xp, 0, GetXpNeededForLevelUp(s.Level));
    repairs.Correct(s.FloorToServe, FloorToServeEnum::AllFloors);
    // NaN would pass through a clamp and spoil the pay sum. The range of 0 to one week keeps the
    // paid share in PaySalaries between 0 and 1.
    if (!std::isfinite(s.TimeOfWeekPassedBeforeEmployment)) {
      s.TimeOfWeekPassedBeforeEmployment = 0;
      repairs.Corrected();
    } else {
      repairs.Clamp(s.TimeOfWeekPassedBeforeEmployment, 0.0f, static_cast<float>(TimeModel::WeekDuration()));
    }
    repairs.DropInvalid(s.Traits);
    // Guards are left out of the looks check, as is everyone when no staff settings exist.
    // Portraits share the limit of the materials.
    if (hasLooks && settings) {
      const int bodies = static_cast<int>(settings->GetBodies(s.Type).size());
      const int materials = settings->GetMaterialCount(s.Type);
      repairs.Clamp(s.BodyId, 0, bodies - 1);
      repairs.Clamp(s.MaterialId, 0, materials - 1);
      repairs.Clamp(s.PortraitSpriteId, 0, materials - 1);
    }
  };
  for (auto& s : StaffInfos)
    fixRecord(s, s.Type != StaffType::Guard);
  for (auto& g : GuardInfos) {
    // The gear levels are clamped to 0 to 3 before they are used below as indexes into the four
    // owned flags.
    fixRecord(g, false);
    for (int* level : {&g.Helmet, &g.BodyArmor, &g.Weapon})
      repairs.Clamp(*level, 0, 3);
    // One owned flag per level; the bare level and the one worn are always owned.
    for (auto [bought, level] :
         {std::pair{&g.IsHelmetBought, g.Helmet}, std::pair{&g.IsBodyArmorBought, g.BodyArmor},
          std::pair{&g.IsWeaponBought, g.Weapon}}) {
      if (bought->size() != 4) {
        // Flags already present keep their values; added ones start as not owned.
        bought->resize(4, false);
        repairs.Corrected();
      }
      // A guard wearing level 2 gets flags 0 and 2 set, while flag 1 stays as saved. For level 0
      // both passes hit the same flag, and the second changes nothing.
      for (int owned : {0, level}) {
        if (!(*bought)[static_cast<std::size_t>(owned)]) {
          (*bought)[static_cast<std::size_t>(owned)] = true;
          repairs.Corrected();
        }
      }
    }
  }
  for (auto* list : {&WaitressesHiredToday, &BartendersHiredToday, &ChefsHiredToday, &ScientistsHiredToday})
    repairs.DropIf(*list, [](int slot) { return slot < 0 || slot >= kCandidateSlots; });
  repairs.Report();
}

// The person is in the list before OnStaffUpdated is raised, so whoever reacts sees the new
// roster. PeopleHiredEver counts hires and does not fall when someone leaves.
void StaffModel::AddNewStaff(const StaffInfo& info) {
  StaffInfos.push_back(info);
  ++PeopleHiredEver;
  OnStaffUpdated();
}

void StaffModel::AddNewStaff(const GuardInfo& info) {
  GuardInfos.push_back(info);
  ++PeopleHiredEver;
  OnStaffUpdated();
}

std::string_view StaffModel::NoDockMessageKey(StaffType type) {
  switch (type) {
    case StaffType::Waitress:
      return "messagePopup_noAccessibleBarAndKitchenCounter";
    case StaffType::Bartender:
      return "messagePopup_noAccessibleBar";
    case StaffType::Chef:
      return "messagePopup_noAccessibleKitchenCounter";
    case StaffType::Scientist:
      return "messagePopup_noAccessibleResearchDesk";
    default:
      return {};
  }
}

// Takes the record by value, so the dock is set on the hired copy and not on the caller's
// candidate. A first number of -1 means no free dock; then nobody is added and OnHireFailed gets
// the message key. Types without a dock rule return false with no message.
bool StaffModel::HirePerson(StaffInfo staffInfo, int orderIndex, StaffDockSearch& docks) {
  std::pair<int, int> dock{-1, -1};
  switch (staffInfo.Type) {
    case StaffType::Waitress:
      dock = docks.GetFirstEmptyAccessibleBar(staffInfo.Type);
      // A waitress may work from either place; the kitchen counter is tried only after no bar was
      // found.
      if (dock.first == -1) dock = docks.GetFirstEmptyAccessibleKitchenCounter(staffInfo.Type);
      break;
    case StaffType::Bartender:
      dock = docks.GetFirstEmptyAccessibleBar(staffInfo.Type);
      break;
    case StaffType::Chef:
      dock = docks.GetFirstEmptyAccessibleKitchenCounter(staffInfo.Type);
      break;
    case StaffType::Scientist:
      dock = docks.GetFirstEmptyAccessibleResearchDesk(staffInfo.Type);
      break;
    default:
      return false;
  }
  if (dock.first == -1) {
    OnHireFailed(NoDockMessageKey(staffInfo.Type));
    return false;
  }
  staffInfo.SetDock(dock.first, dock.second);
  AddNewStaff(staffInfo);
  // A negative index hires without marking a candidate slot as taken for today.
  if (orderIndex >= 0) {
    if (std::vector<int>* list = HiredTodayList(staffInfo.Type)) list->push_back(orderIndex);
  }
  return true;
}

std::vector<int>* StaffModel::HiredTodayList(StaffType type) {
  switch (type) {
    case StaffType::Waitress:
      return &WaitressesHiredToday;
    case StaffType::Bartender:
      return &BartendersHiredToday;
    case StaffType::Chef:
      return &ChefsHiredToday;
    case StaffType::Scientist:
      return &ScientistsHiredToday;
    default:
      return nullptr;
  }
}

// Experience stops at the level's need and the rest is lost: 40 plus 20 at level 0 gives 50, not
// 60. At the top level nothing changes and no update is raised.
void StaffModel::UpdateXp(int id, int amount) {
  if (HasTrait(id, TraitEnum::DoubleExperience)) amount *= 2;
  if (StaffInfo* info = GetStaffInfo(id)) {
    if (info->Level >= MaxStaffLevel) return;
    info->Xp = std::clamp(info->Xp + amount, 0, GetXpNeededForLevelUp(info->Level));
  }
  OnStaffUpdated();
}

// Raises no update. The count feeds CalculateMoodDiff until RecalculateMood sets it back to 0.
void StaffModel::IncreaseStuffServed(int id, int amount) {
  if (StaffInfo* info = GetStaffInfo(id)) info->StuffServedToday += amount;
}

// Pays for the level with experience, which LevelUp subtracts without comparing, so call it only
// once the need has been reached.
void StaffModel::LevelUpEmployee(int id) {
  LevelUp(id, true);
}

// Gives the level and leaves the experience untouched.
void StaffModel::NewLevelUpEmployee(int id) {
  LevelUp(id, false);
}

void StaffModel::LevelUp(int id, bool spendXp) {
  StaffInfo* info = GetStaffInfo(id);
  // Past the last level there is no experience table; a tenth level would break every later lookup.
  if (!info || info->Level >= MaxStaffLevel) return;
  // Has to come before the level rises. From level 0 this takes 50; one step later it would take
  // 125.
  if (spendXp) info->Xp -= GetXpNeededForLevelUp(info->Level);
  info->FreePoints += 1;
  info->Salary += SalaryIncrement;
  info->Level += 1;
  // May pass MaxMood for now; the cap is applied in RecalculateMood.
  info->Mood += LevelUpMoodBonus;
  if (info->Level == MaxStaffLevel) {
    // UpdateXp gives nothing at the top level, so DoubleExperience would be wasted here. The
    // person's first trait is avoided so that it is not given twice.
    std::vector<TraitEnum> avoid{TraitEnum::DoubleExperience};
    if (!info->Traits.empty()) avoid.push_back(info->Traits.front());
    TraitEnum trait = TraitEnum::None;
    if (TavernModel* tavern = TavernModel::I()) {
      trait = GetRandomTrait(tavern->RandomGenerator(), info->Type, &avoid);
    } else {
      // Without a tavern the id is the seed, so the same person with the same traits gets the same
      // result each time.
      engine::SystemRandom rnd(id);
      trait = GetRandomTrait(rnd, info->Type, &avoid);
    }
    info->Traits.push_back(trait);
    if (trait == TraitEnum::WaitressCarryMoreDrinks || trait == TraitEnum::BartenderCarryMoreDrinks) {
      // Raises only the limit of the stat; the points already held stay as they are.
      if (Stat* stat = info->FindStat(StatType::NumberOfDrinksToCarry))
        stat->MaxPoints = trait == TraitEnum::WaitressCarryMoreDrinks ? WaitressDrinksWithUpgrade
                                                                      : BartenderDrinksWithUpgrade;
    }
  }
  OnStaffUpdated();
  if (QuestsModel* quests = QuestsModel::I()) quests->OnEmployeeLevelUp();
}

void StaffModel::ChangeSalary(int id, int amount) {
  StaffInfo* info = GetStaffInfo(id);
  if (!info) return;
  // A cut stops at a salary of 0, and the mood then falls only for coins really taken: cutting 8
  // from a salary of 5 counts as 5.
  if (amount < 0 && -amount > info->Salary) amount = -info->Salary;
  info->Salary += amount;
  info->Mood += MoodPerSalaryCoin * amount;
  OnStaffUpdated();
}

// Does nothing for an unknown id or a duty the person lacks, and raises no update.
void StaffModel::ChangeResponsibilityPriority(int id, ResponsibilityEnum responsibility,
                                              ResponsibilityPriority priority) {
  StaffInfo* info = GetStaffInfo(id);
  if (!info) return;
  for (auto& item : info->ResponsibilitiesNew) {
    if (item.Type == responsibility) {
      item.Priority = priority;
      return;
    }
  }
}

void StaffModel::StartNewDay() {
  WaitressesHiredToday.clear();
  BartendersHiredToday.clear();
  ChefsHiredToday.clear();
  ScientistsHiredToday.clear();
  // The order matters: RecalculateMood compares today's salary with the one at the last day start.
  // Taking the new snapshot first would make them equal, and a raise would no longer keep anyone.
  RecalculateMood();
  RecalculateSalaryAtStartOfDay();
}

// Rebuilds the roster from those who stay, keeping their order. Pointers from GetStaffInfo are
// stale afterwards.
void StaffModel::RecalculateMood() {
  std::vector<StaffInfo> staying;
  staying.reserve(StaffInfos.size());
  int left = 0;
  for (auto& info : StaffInfos) {
    // Read before the served count is cleared below, as the difference depends on it.
    const int diff = CalculateMoodDiff(info);
    const bool leaves = diff < 0 && info.Mood < -diff && info.Salary <= info.SalaryAtStartOfDay;
    if (leaves) {
      ++left;
      continue;
    }
    info.Mood = std::min(MaxMood, info.Mood + diff);
    info.StuffServedToday = 0;
    staying.push_back(std::move(info));
  }
  // The new list is in place before either event is raised, since the old one holds moved-from
  // records. OnStaffLeft receives only the number of leavers.
  StaffInfos = std::move(staying);
  OnStaffUpdated();
  if (left > 0) OnStaffLeft(left);
}

void StaffModel::RecalculateSalaryAtStartOfDay() {
  for (auto& info : StaffInfos)
    info.SalaryAtStartOfDay = info.Salary;
}

// Someone hired halfway through the week with a salary of 30 is paid 15. Amounts are rounded per
// person, so the total equals the sum of the single charges. Without a tavern nothing is charged,
// yet the total is still worked out.
int StaffModel::PaySalaries() {
  TavernModel* tavern = TavernModel::I();
  const auto week = static_cast<float>(TimeModel::WeekDuration());
  int total = 0;
  for (auto& info : StaffInfos) {
    const float share = 1.0f - info.TimeOfWeekPassedBeforeEmployment / week;
    const int pay = engine::Mathf::RoundToInt(share * static_cast<float>(info.Salary));
    if (tavern) tavern->ChangeMoney(-pay, SummaryItem::Salaries);
    // Cleared so that the next payday counts a full week.
    info.TimeOfWeekPassedBeforeEmployment = 0;
    total += pay;
  }
  return total;
}
