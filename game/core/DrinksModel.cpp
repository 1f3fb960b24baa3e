/*
 * Holds the stock of a tavern's bars, where a barrel is an id in the bar's unlocked list plus a
 * drink record with the same BarrelId. Both lists must change together, as installing and stealing
 * do before they raise their events. Loaded stock is repaired once in Init, and the stock methods
 * then look bars up by id and treat an unknown bar as having nothing. The theft methods run in
 * sequence: choose a bar, choose a barrel on it, then remove it. Names and colours come from one
 * table of drinks.
 */
#include "game/core/DrinksModel.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/io/LoadRepairs.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"

namespace {

struct Rgb {
  int r, g, b;
};

// The text key of a drink's name and its colour in 0..255 channels. The rows follow the enum's
// values, so a new drink needs its row in the same position.
struct DrinkRow {
  const char* key;
  Rgb rgb;
};

// One row per DrinkType.
constexpr DrinkRow kDrinks[] = {
    {"", {0, 255, 0}},                     // None
    {"drink_beer", {197, 136, 0}},         // Beer
    {"drink_wine", {226, 21, 133}},        // Wine
    {"drink_cider", {236, 170, 89}},       // Cider
    {"drink_mead", {242, 222, 46}},        // Mead
    {"drink_lemonade", {240, 247, 124}},   // Lemonade
    {"drink_water", {62, 165, 207}},       // Water
    {"drink_ale", {165, 17, 3}},           // Ale
    {"drink_milk", {255, 255, 255}},       // Milk
    {"drink_blackTea", {108, 90, 86}},     // BlackTea
    {"drink_fruitTea", {226, 0, 18}},      // FruitTea
    {"drink_mulledWine", {226, 21, 133}},  // MulledWine
    {"drink_coffee", {108, 76, 53}},       // Coffee
    {"drink_warmMilk", {255, 255, 255}},   // WarmMilk
    {"drink_rum", {165, 17, 3}},           // Rum
    {"drink_orangeJuice", {255, 195, 0}},  // OrangeJuice
    {"drink_grog", {241, 63, 1}},          // Grog
    {"drink_gin", {191, 236, 239}},        // Gin
    {"drink_whiteWine", {232, 227, 141}},  // WhiteWine
    {"drink_peanuts", {248, 214, 164}},    // Peanuts
};

// Scales 0..255 channels to 0..1 with full opacity: orange juice {255, 195, 0} becomes about (1,
// 0.765, 0, 1).
constexpr engine::Color ToColor(Rgb c) {
  return engine::Color(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                       static_cast<float>(c.b) / 255.0f, 1.0f);
}

const DrinkRow* FindDrink(DrinkType type) {
  return engine::EnumRow(kDrinks, type);
}

// Uses the row without a null check, so it is only for enumerators that have a row;
// GetColorFromDrinkType is the checked form for values from elsewhere.
engine::Color ColorOf(DrinkType type) {
  return ToColor(FindDrink(type)->rgb);
}

constexpr int kWaterCapacity = 150;

// The single barrels that a thief may take.
bool IsStealableBarrelId(int barrelId) {
  return barrelId >= 1 && barrelId <= 4;
}

// Falls back to the base tavern when there is no save root.
AllSavableModels::TavernType SelectedTavernType() {
  return AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : AllSavableModels::TavernType::Base;
}

// Gives the theft overloads without a tavern argument a clear error instead of a null dereference.
TavernModel& RequireTavern() {
  TavernModel* tavern = TavernModel::I();
  if (!tavern) throw std::logic_error("There is no tavern model to draw from");
  return *tavern;
}

}  // namespace

// The index is the barrel id, so the order of entries matters here and in the flipped table.
const std::array<engine::Vec3, DrinksModel::MaxBarrelsPerBar> DrinksModel::BarrelFillBarOffsets = {
    engine::Vec3(0, 0.7f, 0), engine::Vec3(0, 0.7f, 0), engine::Vec3(0, 0.6f, 0), engine::Vec3(0, 0.5f, 0),
    engine::Vec3(0, 0.1f, 0), engine::Vec3(0, 0.3f, 0), engine::Vec3(0, 0.6f, 0), engine::Vec3(0, 0.9f, 0)};
const std::array<engine::Vec3, DrinksModel::MaxBarrelsPerBar> DrinksModel::BarrelFillBarOffsetsFlipped = {
    engine::Vec3(0, 0.7f, 0), engine::Vec3(0, 0.7f, 0), engine::Vec3(0, 0.7f, 0), engine::Vec3(0, 0.6f, 0),
    engine::Vec3(0, 1.0f, 0), engine::Vec3(0, 1.0f, 0), engine::Vec3(0, 0.6f, 0), engine::Vec3(0, 0.3f, 0)};

// These constants read the same table as GetColorFromDrinkType, so the two cannot drift apart. The
// table is constexpr and therefore ready before any of them is initialised.
const engine::Color DrinksModel::BeerColor = ColorOf(DrinkType::Beer);
const engine::Color DrinksModel::WineColor = ColorOf(DrinkType::Wine);
const engine::Color DrinksModel::CiderColor = ColorOf(DrinkType::Cider);
const engine::Color DrinksModel::MeadColor = ColorOf(DrinkType::Mead);
const engine::Color DrinksModel::LemonadeColor = ColorOf(DrinkType::Lemonade);
const engine::Color DrinksModel::WaterColor = ColorOf(DrinkType::Water);
const engine::Color DrinksModel::AleColor = ColorOf(DrinkType::Ale);
const engine::Color DrinksModel::MilkColor = ColorOf(DrinkType::Milk);
const engine::Color DrinksModel::BlackTeaColor = ColorOf(DrinkType::BlackTea);
const engine::Color DrinksModel::FruitTeaColor = ColorOf(DrinkType::FruitTea);
const engine::Color DrinksModel::CoffeeColor = ColorOf(DrinkType::Coffee);
const engine::Color DrinksModel::RumColor = ColorOf(DrinkType::Rum);
const engine::Color DrinksModel::OrangeJuiceColor = ColorOf(DrinkType::OrangeJuice);
const engine::Color DrinksModel::GrogColor = ColorOf(DrinkType::Grog);
const engine::Color DrinksModel::GinColor = ColorOf(DrinkType::Gin);
const engine::Color DrinksModel::WhiteWineColor = ColorOf(DrinkType::WhiteWine);
const engine::Color DrinksModel::PeanutsColor = ColorOf(DrinkType::Peanuts);

// The casts come before the division, since 75 / 150 in integers would give 0 instead of 0.5.
float DrinksModel::DrinkInfo::AmountNormalized() const {
  return Capacity != 0 ? static_cast<float>(Amount) / static_cast<float>(Capacity) : 0.0f;
}

DrinksModel* DrinksModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->DrinksModel() : nullptr;
}

// ---- Lifetime and bars -----------------------------------------------------------------------------

void DrinksModel::Init(bool isFirstTime, TavernModel& tavernModel, int rootSaveFileVersion) {
  if (isFirstTime) SetInitialState();
  // Runs for a new game as well, whose starting stock already lies within the limits and passes
  // unchanged.
  ValidateLoaded();
  if (rootSaveFileVersion <= LastVersionWithStrayBars) {
    // A bar needs a prop with the same id; a record without one is dropped.
    std::erase_if(BarInfos, [&](const BarInfo& bar) { return tavernModel.GetPropState(bar.Id) == nullptr; });
  }
}

// Barrel ids index the bar's eight barrel objects, and a barrel holds between nothing and its
// capacity; a save that says otherwise is corrected here rather than failing at every frame.
void DrinksModel::ValidateLoaded() {
  engine::LoadRepairs repairs("The saved bar stock");
  for (BarInfo& bar : BarInfos) {
    // Rebuilds the list with the first occurrence of each valid id, in the saved order: {0, 3, 3,
    // 9} becomes {0, 3} and counts two drops.
    std::vector<int> barrels;
    for (int id : bar.UnlockedBarrels) {
      if (id < 0 || id >= MaxBarrelsPerBar ||
          std::find(barrels.begin(), barrels.end(), id) != barrels.end()) {
        repairs.Dropped();
        continue;
      }
      barrels.push_back(id);
    }
    bar.UnlockedBarrels = std::move(barrels);
    // Removes the whole record, because neither a barrel place nor a drink type can be derived
    // from a bad value.
    repairs.DropIf(bar.DrinkInfos, [](const DrinkInfo& d) {
      return d.BarrelId < 0 || d.BarrelId >= MaxBarrelsPerBar || !engine::IsValidEnum(d.DrinkType);
    });
    for (DrinkInfo& d : bar.DrinkInfos) {
      // The upper bound is the capacity itself, so only a negative one changes. It must be
      // corrected before the amount, which is limited by it: capacity -5 with amount 20 ends as 0
      // and 0.
      repairs.Clamp(d.Capacity, 0, std::max(d.Capacity, 0));
      repairs.Clamp(d.Amount, 0, d.Capacity);
    }
  }
  repairs.Report();
}

void DrinksModel::SetInitialState() {
  BarInfo bar;
  // The id must belong to a prop of the tavern, or Init may drop this bar again right after
  // creating it.
  bar.Id = 4;
  bar.UnlockedBarrels = {0};
  bar.DrinkInfos = {DrinkInfo(DrinkType::Water, kWaterCapacity, kWaterCapacity, 0)};
  BarInfos.push_back(std::move(bar));
}

void DrinksModel::AddNewBarInfo(int id) {
  // Picks the starting stock by the selected tavern type; without a save root that is the ordinary
  // water-only bar.
  AddNewBarInfo(id, SelectedTavernType() == AllSavableModels::TavernType::Beach);
}

void DrinksModel::AddNewBarInfo(int id, bool isBeachTavern) {
  BarInfo bar;
  bar.Id = id;
  bar.UnlockedBarrels = {0};
  bar.DrinkInfos = {DrinkInfo(DrinkType::Water, kWaterCapacity, kWaterCapacity, 0)};
  // Peanuts are stocked like a drink, in barrel 1 and with the same capacity as the water.
  if (isBeachTavern) {
    bar.UnlockedBarrels.push_back(1);
    bar.DrinkInfos.emplace_back(DrinkType::Peanuts, kWaterCapacity, kWaterCapacity, 1);
  }
  BarInfos.push_back(std::move(bar));
}

void DrinksModel::RemoveBarInfo(int id) {
  // An unknown id leaves the list as it is.
  auto it = std::find_if(BarInfos.begin(), BarInfos.end(), [id](const BarInfo& b) { return b.Id == id; });
  if (it != BarInfos.end()) BarInfos.erase(it);
}

bool DrinksModel::InstallBarrel(int barId, int firstBarrelId, std::span<const DrinkType> drinkTypes,
                                int capacity) {
  BarInfo* bar = GetBarInfo(barId);
  // The last id the entry needs: three drinks from id 5 end at 7 and fit, while from id 6 they
  // would end at 8 and be refused. All checks come before the first change, so a refusal leaves
  // the bar untouched.
  const int last = firstBarrelId + static_cast<int>(drinkTypes.size()) - 1;
  if (!bar || drinkTypes.empty() || firstBarrelId < 0 || last >= MaxBarrelsPerBar) return false;
  for (std::size_t i = 0; i < drinkTypes.size(); ++i) {
    const int id = firstBarrelId + static_cast<int>(i);
    // An id that is already unlocked is not listed twice, since ids in this list are unique.
    if (std::find(bar->UnlockedBarrels.begin(), bar->UnlockedBarrels.end(), id) == bar->UnlockedBarrels.end())
      bar->UnlockedBarrels.push_back(id);
    bar->DrinkInfos.emplace_back(drinkTypes[i], 0, std::max(capacity, 0), id);
  }
  OnBarrelBought();
  return true;
}

// The pointer leads into BarInfos, so adding or removing a bar may invalidate it. Don't keep it
// across such calls.
DrinksModel::BarInfo* DrinksModel::GetBarInfo(int barId) {
  for (BarInfo& bar : BarInfos) {
    if (bar.Id == barId) return &bar;
  }
  return nullptr;
}

const DrinksModel::BarInfo* DrinksModel::GetBarInfo(int barId) const {
  // The cast only shares the search; the other overload changes nothing, and the result is const
  // again.
  return const_cast<DrinksModel*>(this)->GetBarInfo(barId);
}

// ---- Stock -----------------------------------------------------------------------------------------

bool DrinksModel::HasAvailable(DrinkType drinkType, int barId) const {
  const BarInfo* bar = GetBarInfo(barId);
  if (!bar) return false;
  return std::any_of(bar->DrinkInfos.begin(), bar->DrinkInfos.end(),
                     [drinkType](const DrinkInfo& d) { return d.DrinkType == drinkType && d.Amount > 0; });
}

// Any amount above zero counts as enough. An unknown bar gives an empty list.
std::vector<int> DrinksModel::GetBarrelIndexWithEnoughDrink(DrinkType drinkType, int barId) const {
  std::vector<int> barrels;
  if (const BarInfo* bar = GetBarInfo(barId)) {
    for (const DrinkInfo& d : bar->DrinkInfos) {
      if (d.DrinkType == drinkType && d.Amount > 0) barrels.push_back(d.BarrelId);
    }
  }
  return barrels;
}

std::vector<DrinkType> DrinksModel::GetAvailableDrinks() const {
  std::vector<DrinkType> drinks;
  for (const BarInfo& bar : BarInfos) {
    for (const DrinkInfo& d : bar.DrinkInfos) {
      // Lists a drink once, in the order first met, however many barrels or bars hold it.
      if (d.Amount > 0 && std::find(drinks.begin(), drinks.end(), d.DrinkType) == drinks.end())
        drinks.push_back(d.DrinkType);
    }
  }
  return drinks;
}

// Looks for a record of the drink in any bar and ignores the amount, so an empty barrel still
// counts.
bool DrinksModel::IsBarrelUnlocked(DrinkType drinkType) const {
  for (const BarInfo& bar : BarInfos) {
    for (const DrinkInfo& d : bar.DrinkInfos) {
      if (d.DrinkType == drinkType) return true;
    }
  }
  return false;
}

void DrinksModel::EmptyBarrel(int barrelIndex, int amount, int barId) {
  BarInfo* bar = GetBarInfo(barId);
  if (!bar) return;
  for (DrinkInfo& d : bar->DrinkInfos) {
    if (d.BarrelId == barrelIndex) {
      // Taking 50 from a barrel with 20 leaves 0. Only the first record with this barrel id is
      // changed.
      d.Amount = std::clamp(d.Amount - amount, 0, std::max(d.Capacity, 0));
      return;
    }
  }
}

int DrinksModel::RefillDrink(DrinkInfo& drinkInfo, int amount) {
  // With 140 of 150 in the barrel there is space for 10, so a refill of 30 adds 10. The lower
  // limit of 0 keeps the bounds of the clamp below in order, as std::clamp requires.
  const int space = std::max(0, drinkInfo.Capacity - drinkInfo.Amount);
  const int added = std::clamp(amount, 0, space);
  drinkInfo.Amount += added;
  // The quests are told the amount really added, which is 0 for a full barrel.
  if (QuestsModel* quests = QuestsModel::I()) quests->OnRefillDrink(added);
  return added;
}

// Each unlocked barrel counts as 1, whatever it holds: bars with 3 and 2 barrels give 5.
float DrinksModel::GetPeoplePerMinuteBonus() const {
  std::size_t barrels = 0;
  for (const BarInfo& bar : BarInfos)
    barrels += bar.UnlockedBarrels.size();
  return static_cast<float>(barrels);
}

// ---- Theft -----------------------------------------------------------------------------------------

int DrinksModel::GetBarWithStealableBarrels() {
  return GetBarWithStealableBarrels(RequireTavern());
}

// Prefers the lowest floor and returns -1 if no bar with a prop has a barrel from the stealable
// range. The first candidate wins against the starting floor of 100 with either comparison,
// provided its own floor is below that.
int DrinksModel::GetBarWithStealableBarrels(TavernModel& tavernModel) const {
  int chosen = -1;
  int bestFloor = 100;
  for (const BarInfo& bar : BarInfos) {
    if (!std::any_of(bar.UnlockedBarrels.begin(), bar.UnlockedBarrels.end(), IsStealableBarrelId)) continue;
    const PropState* prop = tavernModel.GetPropState(bar.Id);
    if (!prop) continue;
    // Bars on the same floor replace each other with even odds.
    const float r = tavernModel.GetRandomValue();
    // Only a tie depends on the draw. With three bars on the lowest floor the last is chosen half
    // the time and the other two a quarter each. The draw is made even when the floors differ, so
    // each candidate uses up one random value.
    const bool replaces = r < 0.5f ? prop->Level < bestFloor : prop->Level <= bestFloor;
    if (replaces) {
      chosen = bar.Id;
      bestFloor = prop->Level;
    }
  }
  return chosen;
}

// Tells an unknown bar (-1) from a bar with nothing in the stealable range (0).
int DrinksModel::GetStealableBarrelsFromBarId(int barId) const {
  const BarInfo* bar = GetBarInfo(barId);
  if (!bar) return -1;
  return static_cast<int>(
      std::count_if(bar->UnlockedBarrels.begin(), bar->UnlockedBarrels.end(), IsStealableBarrelId));
}

int DrinksModel::GetBarrelToStealId(int barId, int exceptBarrelId) {
  return GetBarrelToStealId(barId, exceptBarrelId, RequireTavern());
}

int DrinksModel::GetBarrelToStealId(int barId, int exceptBarrelId, TavernModel& tavernModel) const {
  const BarInfo* bar = GetBarInfo(barId);
  if (!bar) return -1;
  const VisualSettings* catalogue = VisualSettings::I();
  const AllSavableModels::TavernType tavernType = SelectedTavernType();
  std::vector<int> candidates;
  for (int id : bar->UnlockedBarrels) {
    if (id == exceptBarrelId) continue;
    // Here the catalogue decides for the tavern type, not the fixed id range used for choosing the
    // bar.
    const VisualSettings::BarrelPropInfo* info = catalogue->GetBarrelInfo(id, tavernType);
    if (info && info->IsStealable) candidates.push_back(id);
  }
  if (candidates.empty()) return -1;
  // The result is used as an index unchecked, so the upper bound must be exclusive. The empty list
  // has to be ruled out first.
  const int index = tavernModel.GetRandomInt(0, static_cast<int>(candidates.size()));
  return candidates[static_cast<std::size_t>(index)];
}

::DrinkType DrinksModel::StealBarrel(int barId, int barrelToStealId) {
  DrinkType stolen = DrinkType::None;
  if (BarInfo* bar = GetBarInfo(barId)) {
    std::erase(bar->UnlockedBarrels, barrelToStealId);
    // Removes every record of the barrel and reports the first drink found that is not None.
    // Erasing returns the next position, so the iterator advances only when nothing was erased.
    for (auto it = bar->DrinkInfos.begin(); it != bar->DrinkInfos.end();) {
      if (it->BarrelId == barrelToStealId) {
        if (stolen == DrinkType::None) stolen = it->DrinkType;
        it = bar->DrinkInfos.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Raised after both lists have changed, so listeners see the bar without the barrel. It also
  // fires when the bar or barrel was not found and None is returned.
  OnBarrelStolen();
  return stolen;
}

// ---- Vocabulary ------------------------------------------------------------------------------------

std::string_view DrinksModel::DrinkTypeToKey(DrinkType drinkType) {
  const DrinkRow* row = FindDrink(drinkType);
  if (!row)
    throw std::runtime_error(
        engine::Format("Drink type {0} doesn't have a name", static_cast<int>(drinkType)));
  return row->key;
}

engine::Color DrinksModel::GetColorFromDrinkType(DrinkType drinkType) {
  const DrinkRow* row = FindDrink(drinkType);
  if (!row)
    throw std::runtime_error(
        engine::Format("Drink type {0} doesn't have a color!", engine::EnumName(drinkType)));
  return ToColor(row->rgb);
}

std::string DrinksModel::GetColorHex(DrinkType drinkType) {
  const DrinkRow* row = FindDrink(drinkType);
  if (!row)
    throw std::runtime_error(
        engine::Format("Drink type {0} doesn't have a color!", engine::EnumName(drinkType)));
  // Six hex digits and the terminator need seven characters. Beer {197, 136, 0} gives "C58800".
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", row->rgb.r, row->rgb.g, row->rgb.b);
  return text;
}

std::string DrinksModel::DrinkTypeToName(DrinkType drinkType) {
  // None has no text key, so it must not reach the text lookup.
  if (drinkType == DrinkType::None) return {};
  return LocalizationModel::GetText(DrinkTypeToKey(drinkType));
}

std::string DrinksModel::GetColoredDrinkName(DrinkType drinkType, bool shouldBeLowercase) {
  std::string name = DrinkTypeToName(drinkType);
  const LanguageType language = LocalizationModel::I()->Language;
  const LanguageInfo* info = FindLanguageInfo(language);
  if (shouldBeLowercase && (!info || info->lowercasesNames))
    name = DateTimeUtil::CultureFor(language).ToLower(name);
  return "<color=#" + GetColorHex(drinkType) + ">" + name + "</color>";
}
