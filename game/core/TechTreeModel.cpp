/*
 * Runs research as a countdown: StartResearch copies a tree node's costs into a counter, served
 * guests and collected light bulbs lower it, and once nothing is left to pay the kind joins
 * ResearchedTechs and OnResearchDone is raised. One research runs at a time; a stopped one keeps
 * its counter in StoppedResearches until it is started again. Staff, bar and kitchen limits are
 * not stored but worked out from ResearchedTechs at each query. The tree in allTechs is shared by
 * the whole program and must be loaded before saved state is checked against it, the order that
 * Init keeps.
 */
#include "game/core/TechTreeModel.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "game/core/GameDate.h"
#include "game/core/GuestRate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SingleInstances.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"

using Kind = TechTreeModel::TechTreeResearchType;

std::vector<TechTreeModel::TechTreeData> TechTreeModel::allTechs;

namespace {

// Keeps repeated tree loads from registering the same reset more than once.
bool allTechsResetRegistered = false;

void RegisterAllTechsReset() {
  if (allTechsResetRegistered) return;
  allTechsResetRegistered = true;
  SingleInstances::Register(&TechTreeModel::allTechs, [] {
    TechTreeModel::allTechs.clear();
    // Lowering the flag lets the next SetAllTechs register again after a reset.
    allTechsResetRegistered = false;
  });
}

// Stops at 0, so surplus guests of one class cannot make up for another class still owed.
void LowerIfAbove0(int& counter) {
  if (counter > 0) --counter;
}

bool AllPaid(const TechTreeModel::TechTreeData& d) {
  return d.CommonCustomersNeeded <= 0 && d.RareCustomersNeeded <= 0 && d.GoldCustomersNeeded <= 0 &&
         d.RoyalCustomersNeeded <= 0 && d.LightBulbsNeeded <= 0;
}

}  // namespace

// None has to be excluded by hand because it is a named value of the enumeration.
bool TechTreeModel::IsValidResearchType(TechTreeResearchType kind) {
  return kind != TechTreeResearchType::None && engine::IsValidEnum(kind);
}

// For a tree node this is the full price, for a counter what is still to pay; ProgressOf divides
// the second by the first.
int TechTreeModel::TechTreeData::TotalCost() const {
  return CommonCustomersNeeded + RareCustomersNeeded + GoldCustomersNeeded + RoyalCustomersNeeded +
         LightBulbsNeeded;
}

void TechTreeModel::SetAllTechs(std::vector<TechTreeData> techs) {
  RegisterAllTechsReset();
  allTechs = std::move(techs);
}

TechTreeModel* TechTreeModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->TechTreeModel() : nullptr;
}

// ---- Set-up ------------------------------------------------------------------------------------------

void TechTreeModel::Init(bool /*isFirstTime*/, AllSavableModels::TavernType tavernType, bool isSandbox) {
  // The tree comes first because ValidateLoaded looks up the saved kinds in it. The sandbox step
  // comes last so that it overrides whatever the save held.
  LoadAllTechs(tavernType);
  ValidateLoaded();
  if (isSandbox) {
    TechResearchInProgress.reset();
    ResearchedTechs = GetAllTechTypesInUse();
  }
}

void TechTreeModel::LoadAllTechs(AllSavableModels::TavernType tavernType) {
  try {
    GameDate::LoadAllTechs(tavernType);
  } catch (const std::exception&) {
    // The loader has logged why and left the list as it was: a tree read earlier still serves.
    if (allTechs.empty()) throw;
    engine::Log::Error(
        engine::Format("Research tree: going on with the tree read before ({0} nodes)", allTechs.size()));
  }
}

void TechTreeModel::ValidateLoaded() {
  // Kinds outside the enumeration and repeats would break the caps (six floors at most).
  std::vector<TechTreeResearchType> researched;
  // Only the enumeration is checked here, not the tree: a finished kind that this tavern's tree
  // lacks stays in the list.
  researched.reserve(ResearchedTechs.size());
  for (TechTreeResearchType kind : ResearchedTechs) {
    if (!IsValidResearchType(kind)) {
      engine::Log::Error(
          engine::Format("Research save: dropped researched kind {0}", static_cast<int>(kind)));
      continue;
    }
    if (std::find(researched.begin(), researched.end(), kind) != researched.end()) {
      engine::Log::Error("Research save: dropped a repeat of researched kind " + engine::EnumName(kind));
      continue;
    }
    researched.push_back(kind);
  }
  // Must be stored before the counters are checked, since usable() asks IsResearchDone, which
  // reads this list.
  ResearchedTechs = std::move(researched);

  // A counter is usable only for a kind of the tree that is not done; each kind has at most one.
  std::vector<TechTreeResearchType> seen;
  auto usable = [&](TechTreeData& counter, const char* what) {
    // None marks an empty record, so it is refused without an error in the log.
    if (counter.Type == TechTreeResearchType::None) return false;
    if (!FindData(counter.Type) || IsResearchDone(counter.Type) ||
        std::find(seen.begin(), seen.end(), counter.Type) != seen.end()) {
      engine::Log::Error(std::string("Research save: dropped the ") + what + " research of kind " +
                         engine::EnumName(counter.Type));
      return false;
    }
    // A negative remainder counts as paid. A counter left with nothing to pay is still kept, and
    // completes at the next guest or light bulb.
    for (int* c : {&counter.CommonCustomersNeeded, &counter.RareCustomersNeeded, &counter.GoldCustomersNeeded,
                   &counter.RoyalCustomersNeeded, &counter.LightBulbsNeeded})
      *c = std::max(*c, 0);
    seen.push_back(counter.Type);
    return true;
  };
  // The running research is checked before the stopped ones, so if a kind appears in both places
  // the running counter is kept and the stopped one dropped.
  if (TechResearchInProgress && TechResearchInProgress->Type != TechTreeResearchType::None &&
      !usable(*TechResearchInProgress, "running"))
    TechResearchInProgress.reset();
  std::erase_if(StoppedResearches, [&](TechTreeData& counter) { return !usable(counter, "stopped"); });
}

// ---- Queries -----------------------------------------------------------------------------------------

int TechTreeModel::CountDone(TechTreeResearchType kind) const {
  // Yields 0 or 1 as long as the list holds no repeats, which ValidateLoaded and CompleteResearch
  // see to. The limit formulas below rely on this when they multiply by it.
  return static_cast<int>(std::count(ResearchedTechs.begin(), ResearchedTechs.end(), kind));
}

int TechTreeModel::MaxLevel() const {
  // Counts the floor researches without regard to which they are: Floor2 and Floor4 alone give
  // level 2.
  const int level = CountDone(Kind::Floor2) + CountDone(Kind::Floor3) + CountDone(Kind::Floor4) +
                    CountDone(Kind::Floor5) + CountDone(Kind::Floor6);
  return std::min(level, MaxPossibleLevel);
}

float TechTreeModel::GetBonusPeoplePerMinute() const {
  // The bonuses add up rather than replace each other: with all four done the result is 1 + 2 + 3
  // + 4 = 10.
  return 1.0f * CountDone(Kind::PeoplePerMin1) + 2.0f * CountDone(Kind::PeoplePerMin2) +
         3.0f * CountDone(Kind::PeoplePerMin3) + 4.0f * CountDone(Kind::PeoplePerMin4);
}

bool TechTreeModel::IsResearchDone(TechTreeResearchType kind) const {
  return CountDone(kind) > 0;
}

bool TechTreeModel::IsResearchInProgress() const {
  return TechResearchInProgress.has_value() && TechResearchInProgress->Type != TechTreeResearchType::None;
}

int TechTreeModel::MaxBartenders() const {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->BarsOwned() : 0;
}

int TechTreeModel::MaxWaitresses() const {
  // Starts at 3 and the three upgrades bring it to 3 + 1 + 2 + 3 = 9. The unlimited research adds
  // 10000 instead of returning -1 as MaxBars does, so the result is always an ordinary count.
  return 3 + CountDone(Kind::Waitress2) + 2 * CountDone(Kind::Waitress3) + 3 * CountDone(Kind::Waitress4) +
         10000 * CountDone(Kind::UnlimitedWaitress);
}

int TechTreeModel::MaxChefs() const {
  // There is no base amount, so without the kitchen research and its upgrades no chef is allowed.
  // Kitchen, Chef2 and Kitchen2 together give 2 + 1 + 2 = 5.
  return 2 * CountDone(Kind::Kitchen) + CountDone(Kind::Chef2) + 2 * CountDone(Kind::Kitchen2) +
         10000 * CountDone(Kind::UnlimitedChef);
}

int TechTreeModel::MaxBars() const {
  // Callers have to test for -1 before comparing it with a count of bars; the numbered limit runs
  // from 1 to 5.
  if (IsResearchDone(Kind::UnlimitedBar)) return -1;
  return 1 + CountDone(Kind::Bar2) + CountDone(Kind::Bar3) + CountDone(Kind::Bar4) + CountDone(Kind::Bar5);
}

int TechTreeModel::MaxKitchenProps(TavernData::KitchenPropType kind) const {
  using K = TavernData::KitchenPropType;
  // Tested before the kind, so it lifts the limit for each prop, including those that otherwise
  // fall to the default of 1.
  if (IsResearchDone(Kind::UnlimitedKitchen)) return -1;
  switch (kind) {
    case K::Crate:
      return IsResearchDone(Kind::Kitchen2) ? 4 : 2;
    case K::PlateShelf:
    case K::Counter:
      return IsResearchDone(Kind::Kitchen2) ? 2 : 1;
    case K::Stove:
      return IsResearchDone(Kind::Fireplace2) ? 2 : 1;
    case K::Cauldron:
    case K::Basin:
    case K::SpicesShelf:
      return IsResearchDone(Kind::SoupProps2) ? 2 : 1;
    default:
      return 1;
  }
}

bool TechTreeModel::IsLockedBy(TechTreeResearchType requirement) const {
  return requirement != TechTreeResearchType::None && !IsResearchDone(requirement);
}

bool TechTreeModel::AreAllResearchesDone() const {
  // Also true while no tree is loaded, because all_of holds for an empty list.
  return std::all_of(allTechs.begin(), allTechs.end(),
                     [this](const TechTreeData& node) { return IsResearchDone(node.Type); });
}

std::vector<TechTreeModel::TechTreeResearchType> TechTreeModel::GetAllTechTypesInUse() {
  std::vector<TechTreeResearchType> kinds;
  kinds.reserve(allTechs.size());
  for (const TechTreeData& node : allTechs)
    kinds.push_back(node.Type);
  return kinds;
}

// The pointer refers into allTechs, so it must not be kept across SetAllTechs or a reset. GetData
// hands out a reference with the same limit.
const TechTreeModel::TechTreeData* TechTreeModel::FindData(TechTreeResearchType kind) {
  for (const TechTreeData& node : allTechs)
    if (node.Type == kind) return &node;
  return nullptr;
}

const TechTreeModel::TechTreeData& TechTreeModel::GetData(TechTreeResearchType kind) {
  if (const TechTreeData* node = FindData(kind)) return *node;
  throw std::out_of_range(engine::Format("No tech data for {0}", engine::EnumName(kind)));
}

bool TechTreeModel::IsReadyForResearch(const TechTreeData& node) const {
  if (IsResearchInProgress() || IsResearchDone(node.Type)) return false;
  // A node without requirements passes, which is how the roots of the tree become available.
  return std::all_of(node.TechRequirements.begin(), node.TechRequirements.end(),
                     [this](TechTreeResearchType kind) { return IsResearchDone(kind); });
}

namespace {
// 1 - remaining / cost; a node that costs nothing has made no progress.
float ProgressOf(const TechTreeModel::TechTreeData& counter) {
  // The counter holds only the remainder, so the full price is read from the tree; GetData throws
  // if the kind is not in it. With 10 common guests and 5 bulbs as the price and 12 still owed,
  // the result is 1 - 12 / 15 = 0.2.
  const int total = TechTreeModel::GetData(counter.Type).TotalCost();
  if (total <= 0) return 0.0f;
  return 1.0f - static_cast<float>(counter.TotalCost()) / static_cast<float>(total);
}
}  // namespace

float TechTreeModel::GetNormalizedProgress() const {
  if (!IsResearchInProgress()) return 0.0f;
  return ProgressOf(*TechResearchInProgress);
}

float TechTreeModel::GetNormalizedProgressForStoppedResearch(TechTreeResearchType kind) const {
  for (const TechTreeData& counter : StoppedResearches)
    if (counter.Type == kind) return ProgressOf(counter);
  // A kind that was never stopped reads the same as one stopped before any payment.
  return 0.0f;
}

int TechTreeModel::GetKitchenCost() {
  // Only the common guests are returned; other costs of the node are not included.
  if (const TechTreeData* node = FindData(Kind::Kitchen)) return node->CommonCustomersNeeded;
  throw std::out_of_range("No kitchen for research!");
}

TechTreeModel::TechNameKey TechTreeModel::GetTechNameKey(TechTreeResearchType kind) {
  auto plain = [](std::string_view key) { return TechNameKey{key, TechNameKey::ArgKind::None, 0.0f, 0}; };
  // The rates passed in below match the weights in GetBonusPeoplePerMinute, and the waitress
  // counts match those in MaxWaitresses. Change them together, or the names will promise something
  // other than the effect.
  auto guests = [](float perMinute) {
    return TechNameKey{"techTree_guestsPerMin", TechNameKey::ArgKind::Float,
                       GuestRate::GuestsPerDay(perMinute), 0};
  };
  auto waitress = [](int count) {
    return TechNameKey{"techTree_waitress", TechNameKey::ArgKind::Int, 0.0f, count};
  };
  switch (kind) {
    case Kind::Kitchen:
      return plain("techTree_kitchen");
    case Kind::Lemonade:
      return plain("techTree_lemonade");
    case Kind::PeoplePerMin1:
      return guests(1.0f);
    case Kind::PeoplePerMin2:
      return guests(2.0f);
    case Kind::PeoplePerMin3:
      return guests(3.0f);
    case Kind::PeoplePerMin4:
      return guests(4.0f);
    case Kind::Waitress2:
      return waitress(1);
    case Kind::Waitress3:
      return waitress(2);
    case Kind::Chef2:
      return plain("techTree_chef");
    case Kind::Events:
      return plain("techTree_events");
    case Kind::Wine:
      return plain("techTree_wine");
    case Kind::Fireplace:
      return plain("techTree_grill");
    case Kind::ChoppingTable:
      return plain("techTree_choppingTable");
    case Kind::SoupProps:
      return plain("techTree_soup");
    case Kind::Ale:
      return plain("techTree_ale");
    case Kind::Bar2:
      return plain("techTree_bar");
    case Kind::MilkCiderMead:
      return plain("techTree_milkCiderMead");
    case Kind::Kitchen2:
      return plain("techTree_extraCounter");
    case Kind::Fireplace2:
      return plain("techTree_extraFireplace");
    case Kind::SoupProps2:
      return plain("techTree_extraSoup");
    case Kind::Floor2:
      return plain("techTree_newFloor");
    case Kind::Floor3:
      return plain("techTree_newFloor");
    case Kind::Floor4:
      return plain("techTree_newFloor");
    case Kind::Floor5:
      return plain("techTree_newFloor");
    case Kind::Bar3:
      return plain("techTree_bar");
    case Kind::Bar4:
      return plain("techTree_bar");
    case Kind::Waitress4:
      return waitress(3);
    case Kind::Bar5:
      return plain("techTree_bar");
    case Kind::Hotel:
      return plain("techTree_hotel");
    case Kind::RefillBarrels:
      return plain("techTree_refillBarrels");
    case Kind::UnlimitedWaitress:
      return plain("techTree_unlimitedWaitress");
    case Kind::UnlimitedChef:
      return plain("techTree_unlimitedChef");
    case Kind::HotelMisc1:
      return plain("techTree_hotelMisc1");
    case Kind::HotelMisc2:
      return plain("techTree_hotelMisc2");
    case Kind::DrinkPrice:
      return plain("techTree_drinkPrice");
    case Kind::UnlimitedBar:
      return plain("techTree_unlimitedBar");
    case Kind::UnlimitedKitchen:
      return plain("techTree_unlimitedKitchen");
    case Kind::FruitTea:
      return plain("drink_fruitTea");
    case Kind::MulledWine:
      return plain("drink_mulledWine");
    case Kind::TeaMilkCoffee:
      return plain("drink_teamMilkCoffee");
    case Kind::Floor6:
      return plain("techTree_newFloor");
    case Kind::OrangeJuice:
      return plain("drink_orangeJuice");
    case Kind::Rum:
      return plain("drink_rum");
    case Kind::GrogGinWhiteWine:
      return plain("drink_grogGinWhiteWine");
    case Kind::Scientists:
      return plain("techTree_light_bulb");
    case Kind::Adventures:
      return plain("techTree_adventures");
    case Kind::Musicians:
      return plain("techTree_musicians");
    case Kind::None:
      break;
  }
  // The switch has no default, so None and numbers outside the enumeration both end up here.
  throw std::invalid_argument(engine::Format("Unknown tech type {0}", engine::EnumName(kind)));
}

// ---- Commands ----------------------------------------------------------------------------------------

bool TechTreeModel::StartResearch(const TechTreeData& node) {
  // The node's requirements are not tested here; IsReadyForResearch is the query that covers them.
  if (IsResearchInProgress() || IsResearchDone(node.Type) || node.Type == TechTreeResearchType::None) {
    engine::Log::Warning("Research not started: " + engine::EnumName(node.Type) +
                         (IsResearchInProgress() ? " (another research is in progress)" : ""));
    return false;
  }
  for (auto it = StoppedResearches.begin(); it != StoppedResearches.end(); ++it) {
    if (it->Type == node.Type) {
      // Resuming takes the saved remainder, not the node's full costs: stopped with 4 of 10 guests
      // still owed, it goes on from 4. The move must come before the erase, which invalidates the
      // iterator.
      TechResearchInProgress = std::move(*it);
      StoppedResearches.erase(it);
      return true;
    }
  }
  // The counter is a separate copy because paying lowers its costs, while the shared node must
  // keep the full price. Layout fields stay at their defaults.
  TechTreeData counter;
  counter.Type = node.Type;
  counter.TechRequirements = node.TechRequirements;
  counter.CommonCustomersNeeded = node.CommonCustomersNeeded;
  counter.RareCustomersNeeded = node.RareCustomersNeeded;
  counter.GoldCustomersNeeded = node.GoldCustomersNeeded;
  counter.RoyalCustomersNeeded = node.RoyalCustomersNeeded;
  counter.LightBulbsNeeded = node.LightBulbsNeeded;
  TechResearchInProgress = std::move(counter);
  return true;
}

void TechTreeModel::StopResearch() {
  if (!IsResearchInProgress()) return;
  StoppedResearches.push_back(std::move(*TechResearchInProgress));
  // Needed because a moved-from optional still holds a value, and its Type is unchanged by the
  // move, so the research would still count as running.
  TechResearchInProgress.reset();
}

void TechTreeModel::OnCustomerServed(StatsModel::CustomerClass customerClass) {
  if (!IsResearchInProgress()) return;
  TechTreeData& counter = *TechResearchInProgress;
  switch (customerClass) {
    case StatsModel::CustomerClass::Common:
      LowerIfAbove0(counter.CommonCustomersNeeded);
      break;
    case StatsModel::CustomerClass::Rare:
      LowerIfAbove0(counter.RareCustomersNeeded);
      break;
    case StatsModel::CustomerClass::Gold:
      LowerIfAbove0(counter.GoldCustomersNeeded);
      break;
    case StatsModel::CustomerClass::Royal:
      LowerIfAbove0(counter.RoyalCustomersNeeded);
      break;
    case StatsModel::CustomerClass::None:
      break;
  }
  // Must stay the last use of the counter: CompleteResearch resets the optional that the reference
  // points into.
  if (AllPaid(counter)) CompleteResearch();
}

void TechTreeModel::OnLightBulbCollected() {
  if (!IsResearchInProgress()) return;
  LowerIfAbove0(TechResearchInProgress->LightBulbsNeeded);
  if (AllPaid(*TechResearchInProgress)) CompleteResearch();
}

// Does not look at the remaining costs, so a direct call finishes the running research whatever is
// still owed.
void TechTreeModel::CompleteResearch() {
  if (!IsResearchInProgress()) return;
  // Copied out because the reset on the next line destroys the record.
  const TechTreeResearchType kind = TechResearchInProgress->Type;
  TechResearchInProgress.reset();
  if (!IsResearchDone(kind)) ResearchedTechs.push_back(kind);
  // Raised after the state has changed, so handlers already see the kind as done and no research
  // running, and may start the next one.
  OnResearchDone.Invoke(kind, true, true);
}

void TechTreeModel::ReduceAllCustomers() {
  if (!IsResearchInProgress()) return;
  TechTreeData& counter = *TechResearchInProgress;
  // Costs of 3, 0, 1, 0 and 2 become 2, 0, 0, 0 and 1. Once each cost is at most 1, the next call
  // completes the research.
  LowerIfAbove0(counter.RareCustomersNeeded);
  LowerIfAbove0(counter.GoldCustomersNeeded);
  LowerIfAbove0(counter.RoyalCustomersNeeded);
  LowerIfAbove0(counter.CommonCustomersNeeded);
  LowerIfAbove0(counter.LightBulbsNeeded);
  if (AllPaid(counter)) CompleteResearch();
}

std::string TechTreeModel::GetTechName(TechTreeResearchType kind) {
  const TechNameKey name = GetTechNameKey(kind);
  const std::string& text = LocalizationModel::GetText(name.Key);
  // Arg tells which argument field is valid. Texts without an argument skip Format and are
  // returned as they stand.
  switch (name.Arg) {
    case TechNameKey::ArgKind::Float:
      return engine::Format(text, name.FloatArg);
    case TechNameKey::ArgKind::Int:
      return engine::Format(text, name.IntArg);
    case TechNameKey::ArgKind::None:
      break;
  }
  return text;
}
