/*
 * Manages the kitchen: stars and experience per dish, the menu, and the stock of ingredients in
 * the crates. Fixed dish data comes from one constant table, while the changing state sits in
 * parallel key and value lists and in CrateInfos, one record per crate prop. Init repairs a loaded
 * state first, then counts unlocked dishes, creates missing crate records and adds missing dishes.
 * A dish is cooked by picking it from the menu with GetFoodSelectedInMenuWithEnoughIngredients,
 * which checks locks and stock, and then taking its recipe out of one crate with
 * DecreaseIngredients. Buying and rewards fill the same crate slots, limited by their free space.
 */
#include "game/core/FoodsModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/io/LoadRepairs.h"
#include "engine/math/Random.h"
#include "game/core/AdventuresModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TextPlaceholders.h"
#include "game/core/TimeModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/core/VisualSettings.h"

namespace {

using Ingredient = IngredientType;

// One dish's fixed data. A recipe with one unit, such as Turkey, has None in its second place and
// a recipeLength of 1, so readers must stop at recipeLength. Rows are found by the enumeration
// value, so their order has to follow FoodType.
struct DishRow {
  const char* key;
  std::array<Ingredient, 2> recipe;
  int recipeLength;
  float scale;
};

// One row per FoodType.
constexpr DishRow kDishes[] = {
    {nullptr, {Ingredient::None, Ingredient::None}, 0, 1.0f},                             // None
    {"food_roastedFish", {Ingredient::Meat, Ingredient::Vegetable}, 2, 0.75f},            // Fish1
    {"food_fishSteak", {Ingredient::Meat, Ingredient::Vegetable}, 2, 0.75f},              // FishAlt
    {"food_chickenBowl", {Ingredient::Meat, Ingredient::Meat}, 2, 1.0f},                  // DrumstickBucket
    {"food_steak", {Ingredient::Meat, Ingredient::Vegetable}, 2, 0.75f},                  // Steak
    {"food_fruit", {Ingredient::Fruit, Ingredient::Fruit}, 2, 0.5f},                      // FruitBowl
    {"food_cherryCake", {Ingredient::Wheat, Ingredient::Fruit}, 2, 0.75f},                // Cake
    {"food_tomatoSoup", {Ingredient::Vegetable, Ingredient::Vegetable}, 2, 0.75f},        // TomatoSoup
    {"food_vegetableSoup", {Ingredient::Vegetable, Ingredient::Vegetable}, 2, 0.75f},     // VegetableSoup
    {"food_leekSoup", {Ingredient::Vegetable, Ingredient::Vegetable}, 2, 0.75f},          // LeekSoup
    {"food_bread", {Ingredient::Wheat, Ingredient::Wheat}, 2, 0.75f},                     // Bread
    {"food_rolls", {Ingredient::Wheat, Ingredient::Wheat}, 2, 0.75f},                     // Rolls
    {"food_pie", {Ingredient::Wheat, Ingredient::Fruit}, 2, 0.75f},                       // Pie
    {"food_coconutPudding", {Ingredient::Coconut, Ingredient::None}, 1, 0.75f},           // CoconutPudding
    {"food_greenPeas", {Ingredient::GreenPeas, Ingredient::Meat}, 2, 0.75f},              // GreenPeas
    {"food_strawberryCake", {Ingredient::Strawberry, Ingredient::Strawberry}, 2, 0.75f},  // StrawberryCake
    {"food_walnutCake", {Ingredient::Walnut, Ingredient::Wheat}, 2, 0.75f},               // WalnutCake
    {"food_turkey", {Ingredient::Turkey, Ingredient::None}, 1, 0.75f},                    // Turkey
    {"food_mushroomSoup", {Ingredient::Mushroom, Ingredient::Mushroom}, 2, 0.75f},        // MushroomSoup
    {"food_ham", {Ingredient::Ham, Ingredient::Vegetable}, 2, 0.75f},                     // Ham
    {"food_cheese", {Ingredient::Cheese, Ingredient::None}, 1, 0.75f},                    // Cheese
    {"food_fishStew", {Ingredient::Trout, Ingredient::Vegetable}, 2, 0.75f},              // FishStew
};

// The text key of each IngredientType.
constexpr const char* kIngredientKeys[] = {
    nullptr,                  // None
    "ingredient_meat",        // Meat
    "ingredient_fruit",       // Fruit
    "ingredient_vegetables",  // Vegetable
    "ingredient_wheat",       // Wheat
    "ingredient_cheese",      // Cheese
    "ingredient_coconut",     // Coconut
    "ingredient_walnut",      // Walnut
    "ingredient_strawberry",  // Strawberry
    "ingredient_ham",         // Ham
    "ingredient_turkey",      // Turkey
    "ingredient_greenPeas",   // GreenPeas
    "ingredient_mushroom",    // Mushroom
    "ingredient_trout",       // Trout
};

// The order of a new crate's slots, one per ingredient; the four basic ones come first.
constexpr Ingredient kCrateSlots[] = {
    Ingredient::Wheat,      Ingredient::Fruit,    Ingredient::Vegetable, Ingredient::Meat, Ingredient::Cheese,
    Ingredient::Strawberry, Ingredient::Mushroom, Ingredient::GreenPeas, Ingredient::Ham,  Ingredient::Walnut,
    Ingredient::Trout,      Ingredient::Coconut,  Ingredient::Turkey};
// A new ingredient needs a slot in the list before this compiles; without one, GetIngredientInfo
// would throw for it on new crates.
static_assert(std::size(kCrateSlots) == engine::EnumCount<Ingredient> - 1,
              "a crate has a slot per ingredient");
// These must be the same four that open kCrateSlots, because NewCrateInfo uses the length of this
// list to decide which slots start filled. Refilling a whole crate and pricing that refill also
// cover just these.
constexpr Ingredient kBasicIngredients[] = {Ingredient::Wheat, Ingredient::Fruit, Ingredient::Vegetable,
                                            Ingredient::Meat};

// Returns nullptr for None and for values outside the enumeration. Callers turn that into an empty
// recipe, a scale of 1 or an exception.
const DishRow* FindDish(FoodType food) {
  return IsDish(food) ? engine::EnumRow(kDishes, food) : nullptr;
}

// Folds two cases into one nullptr: a value without a row, and the row of None, whose key is
// itself null.
const char* FindIngredientKey(Ingredient ingredient) {
  const char* const* key = engine::EnumRow(kIngredientKeys, ingredient);
  return key ? *key : nullptr;
}

// Distinct ingredients of a recipe in order of first appearance, with how often each occurs. A recipe
// has at most two units; no allocation, since cost bids ask every frame.
struct IngredientCounts {
  // Entries from size onwards are unused filler; begin and end leave them out.
  std::array<std::pair<Ingredient, int>, 2> items{};
  std::size_t size = 0;
  const std::pair<Ingredient, int>* begin() const { return items.data(); }
  const std::pair<Ingredient, int>* end() const { return items.data() + size; }
};

// Bread gives one entry, Wheat with 2, while GreenPeas gives GreenPeas with 1 and Meat with 1.
// Stock checks need these totals, since testing the units one by one would accept a single Wheat
// for Bread.
IngredientCounts CountIngredients(FoodType food) {
  IngredientCounts counts;
  for (Ingredient ingredient : FoodsModel::Recipe(food)) {
    auto* it =
        std::find_if(counts.items.begin(), counts.items.begin() + static_cast<std::ptrdiff_t>(counts.size),
                     [&](const auto& c) { return c.first == ingredient; });
    if (it == counts.items.begin() + static_cast<std::ptrdiff_t>(counts.size)) {
      // Stays in bounds because a recipe has no more units than items has places.
      counts.items[counts.size++] = {ingredient, 1};
    } else {
      ++it->second;
    }
  }
  return counts;
}

// The lookup for callers that can go on without a slot; CrateInfo::GetIngredientInfo throws
// instead.
const FoodsModel::IngredientInfo* FindSlot(const FoodsModel::CrateInfo& crate, Ingredient type) {
  for (const auto& slot : crate.Ingredients) {
    if (slot.Type == type) return &slot;
  }
  return nullptr;
}

// Two decimals, halves to the even digit.
double RoundTo2(double value) {
  // 0.125 becomes 12.5, whose whole part 12 is even, so the result is 0.12. 0.375 becomes 37.5,
  // and the odd 37 goes up to give 0.38.
  const double scaled = value * 100.0;
  double rounded = std::floor(scaled);
  const double fraction = scaled - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  return rounded / 100.0;
}

// Lets quests count the ingredients gained. Without a quest model the call does nothing.
void ReportIngredientsBought(int amount) {
  if (QuestsModel* quests = QuestsModel::I()) quests->OnIngredientsBought(amount);
}

}  // namespace

// The order in which dishes are added to the level lists and the menu. A dish new to the
// enumeration must be listed here too: a list that is too short still compiles and leaves None in
// the last places.
const std::array<FoodType, kDishCount> FoodsModel::AllFoodTypes = {
    FoodType::Fish1,      FoodType::FishAlt,        FoodType::DrumstickBucket, FoodType::Steak,
    FoodType::FruitBowl,  FoodType::Cake,           FoodType::TomatoSoup,      FoodType::VegetableSoup,
    FoodType::LeekSoup,   FoodType::Bread,          FoodType::Rolls,           FoodType::Pie,
    FoodType::Cheese,     FoodType::FishStew,       FoodType::MushroomSoup,    FoodType::GreenPeas,
    FoodType::WalnutCake, FoodType::StrawberryCake, FoodType::CoconutPudding,  FoodType::Turkey,
    FoodType::Ham};

// Derived from the constant dish table, so the map and Recipe cannot disagree. The table is
// constexpr and therefore ready before this initialiser runs.
const std::map<FoodType, std::vector<IngredientType>> FoodsModel::Recipes = [] {
  std::map<FoodType, std::vector<IngredientType>> recipes;
  for (FoodType food : engine::EnumValues<FoodType>()) {
    if (!IsDish(food)) continue;
    const auto recipe = Recipe(food);
    recipes.emplace(food, std::vector<IngredientType>(recipe.begin(), recipe.end()));
  }
  return recipes;
}();

const std::map<FoodType, float> FoodsModel::FoodScales = [] {
  std::map<FoodType, float> scales;
  for (FoodType food : engine::EnumValues<FoodType>())
    if (IsDish(food)) scales.emplace(food, FoodScale(food));
  return scales;
}();

// The span points into the constant table, so it stays valid for the whole run and costs no
// allocation. None and unknown values give an empty span, which makes loops over the recipe do
// nothing.
std::span<const IngredientType> FoodsModel::Recipe(FoodType food) {
  const DishRow* dish = FindDish(food);
  if (!dish) return {};
  return std::span<const IngredientType>(dish->recipe.data(), static_cast<std::size_t>(dish->recipeLength));
}

float FoodsModel::FoodScale(FoodType food) {
  const DishRow* dish = FindDish(food);
  return dish ? dish->scale : 1.0f;
}

// A slot holding more than its maximum reports 0 instead of a negative amount, so callers can use
// the result as an upper bound.
int FoodsModel::IngredientInfo::FreeSpace() const {
  return std::max(0, Max - Amount);
}

// The reference points into the crate's slot list and becomes invalid when that list grows or
// shrinks.
FoodsModel::IngredientInfo& FoodsModel::CrateInfo::GetIngredientInfo(IngredientType type) {
  for (auto& slot : Ingredients) {
    if (slot.Type == type) return slot;
  }
  throw std::runtime_error(
      engine::Format("Ingredient info for type {0} doesn't exist", engine::EnumName(type)));
}

const FoodsModel::IngredientInfo& FoodsModel::CrateInfo::GetIngredientInfo(IngredientType type) const {
  // Dropping const is harmless here because the shared lookup changes nothing, and the result is
  // const again.
  return const_cast<CrateInfo*>(this)->GetIngredientInfo(type);
}

FoodsModel* FoodsModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->FoodsModel() : nullptr;
}

// ---- Set-up and records ----------------------------------------------------------------------------

void FoodsModel::Init(bool isFirstTime, TavernModel& tavernModel, QuestsModel& questsModel) {
  // Repairs have to come before the other steps, which read the crate records and level lists.
  if (isFirstTime) {
    SetInitialState();
  } else {
    ValidateLoaded();
  }
  RefreshNumberOfFoodUnlocked(tavernModel, questsModel);
  RecreateCrateInfos(tavernModel);
  // Dishes the save does not know, and those whose level entry was dropped during repair, come
  // back with 0 stars.
  AddMissingFood();
}

// Dish and ingredient values index tables, and stock stays within its capacity; a save that says
// otherwise is corrected once here.
void FoodsModel::ValidateLoaded() {
  engine::LoadRepairs repairs("The saved kitchen");
  // Cuts both lists to the shorter length, then keeps the first entry of each valid dish. Keys
  // Steak, Steak, None with values 3, 1 are cut to two pairs, and the second Steak is dropped,
  // which leaves Steak with 3 and two entries counted as dropped.
  const auto fixParallel = [&](std::vector<FoodType>& keys, std::vector<int>& values) {
    const std::size_t n = std::min(keys.size(), values.size());
    repairs.Dropped(static_cast<int>(std::max(keys.size(), values.size()) - n));
    keys.resize(n);
    values.resize(n);
    std::vector<FoodType> goodKeys;
    std::vector<int> goodValues;
    for (std::size_t i = 0; i < n; ++i) {
      if (!IsDish(keys[i]) || std::find(goodKeys.begin(), goodKeys.end(), keys[i]) != goodKeys.end()) {
        repairs.Dropped();
        continue;
      }
      goodKeys.push_back(keys[i]);
      goodValues.push_back(values[i]);
    }
    keys = std::move(goodKeys);
    values = std::move(goodValues);
  };
  fixParallel(LevelKeys, LevelValues);
  fixParallel(XpKeys, XpValues);
  // Levels are corrected before experience, because the experience limit below is computed from
  // the level.
  for (int& level : LevelValues)
    repairs.Clamp(level, 0, MaxFoodLevel);
  // At the top level XpNeededForNextStar returns -1. The inner max turns that into 0, so the clamp
  // gets a valid range and a finished dish holds no experience.
  for (std::size_t i = 0; i < XpKeys.size(); ++i)
    repairs.Clamp(XpValues[i], 0, std::max(0, XpNeededForNextStar(XpKeys[i])));
  repairs.DropIf(FoodSelected, [](FoodType f) { return !IsDish(f); });

  for (CrateInfo& crate : CrateInfos) {
    // An empty first record makes the whole list be rebuilt; leave it to that.
    if (crate.Ingredients.empty()) continue;
    repairs.DropIf(crate.Ingredients, [](const IngredientInfo& s) { return !IsIngredient(s.Type); });
    for (IngredientInfo& slot : crate.Ingredients) {
      // The maximum is corrected first, since it is the upper bound for the amount in the next
      // line.
      repairs.Clamp(slot.Max, 0, std::max(slot.Max, 0));
      repairs.Clamp(slot.Amount, 0, slot.Max);
    }
    // Gives the crate an empty slot of normal capacity for each ingredient it lacks. Buying,
    // claiming and cooking use GetIngredientInfo, which throws when a slot is missing.
    for (Ingredient type : kCrateSlots) {
      if (!FindSlot(crate, type)) {
        crate.Ingredients.emplace_back(type, 0, CrateSlotCapacity);
        repairs.Corrected();
      }
    }
  }
  repairs.Report();
}

// Adds to the level and experience lists together, which keeps each key at the same index as its
// value. Event dishes get stars and experience but do not enter the menu by themselves.
void FoodsModel::AppendDish(FoodType food) {
  LevelKeys.push_back(food);
  LevelValues.push_back(0);
  XpKeys.push_back(food);
  XpValues.push_back(0);
  if (!UtilExtensionMethods::IsEventFood(food)) FoodSelected.push_back(food);
}

void FoodsModel::SetInitialState() {
  for (FoodType food : AllFoodTypes)
    AppendDish(food);
}

void FoodsModel::AddMissingFood() {
  for (FoodType food : AllFoodTypes) {
    if (std::find(LevelKeys.begin(), LevelKeys.end(), food) == LevelKeys.end()) AppendDish(food);
  }
}

void FoodsModel::RefreshNumberOfFoodUnlocked(TavernModel& tavernModel, QuestsModel& questsModel) {
  int count = 0;
  KitchenPropsOwned owned(tavernModel);
  // The values include None. IsUnlockedNow filters it out before the lock test, which would throw
  // for it.
  for (FoodType food : engine::EnumValues<FoodType>()) {
    if (IsUnlockedNow(food, owned, questsModel)) ++count;
  }
  UnlockedFoodCount = count;
}

void FoodsModel::RecreateCrateInfos(TavernModel& tavernModel) {
  // Looks at the first record alone: if it has slots, the whole saved stock is kept. Otherwise the
  // list is built anew from the owned crate props, with the starting amounts of a new crate.
  if (!CrateInfos.empty() && !CrateInfos.front().Ingredients.empty()) return;
  CrateInfos.clear();
  if (!tavernModel.IsKitchenPropOwned(KitchenPropType::Crate)) return;
  // Read after the ownership test, so a kitchen without a crate does not need VisualSettings.
  const int crateId = VisualSettings::I()->GetKitchenPropInfo(KitchenPropType::Crate).PrefabId;
  for (const PropState& prop : tavernModel.PropStates) {
    if (prop.PrefabId == crateId) AddNewCrateInfo(prop.Id);
  }
}

FoodsModel::CrateInfo FoodsModel::NewCrateInfo(int id) {
  CrateInfo crate;
  crate.Id = id;
  // The first four places, Wheat, Fruit, Vegetable and Meat, start with CrateBasicStartAmount and
  // the others empty. This works by position, so reordering kCrateSlots changes what a new crate
  // contains.
  for (std::size_t i = 0; i < std::size(kCrateSlots); ++i)
    crate.Ingredients.emplace_back(
        kCrateSlots[i], i < std::size(kBasicIngredients) ? CrateBasicStartAmount : 0, CrateSlotCapacity);
  return crate;
}

// The id is that of the crate's PropState, which ties the stock to the placed prop. Adding a
// record can move the others, so references from GetCrateInfo must not be kept across this call.
void FoodsModel::AddNewCrateInfo(int id) {
  CrateInfos.push_back(NewCrateInfo(id));
}

void FoodsModel::RemoveCrateInfo(int id) {
  auto it =
      std::find_if(CrateInfos.begin(), CrateInfos.end(), [id](const CrateInfo& c) { return c.Id == id; });
  // The stock of the crate goes with its record. An unknown id is ignored.
  if (it != CrateInfos.end()) CrateInfos.erase(it);
}

FoodsModel::CrateInfo& FoodsModel::GetCrateInfo(int id) {
  for (CrateInfo& crate : CrateInfos) {
    if (crate.Id == id) return crate;
  }
  throw std::runtime_error(engine::Format("No crate for crate id {0}", id));
}

// ---- Stars and experience --------------------------------------------------------------------------

int FoodsModel::IndexOfLevel(FoodType food) const {
  // Returns -1 for a dish without an entry. Levels and experience have separate key lists, so an
  // index from one must not be used in the other.
  auto it = std::find(LevelKeys.begin(), LevelKeys.end(), food);
  return it == LevelKeys.end() ? -1 : static_cast<int>(it - LevelKeys.begin());
}

int FoodsModel::IndexOfXp(FoodType food) const {
  auto it = std::find(XpKeys.begin(), XpKeys.end(), food);
  return it == XpKeys.end() ? -1 : static_cast<int>(it - XpKeys.begin());
}

// A dish without an entry has no stars and no experience yet.
int FoodsModel::GetFoodLevel(FoodType food) const {
  const int i = IndexOfLevel(food);
  // The index comes from the key list but is used in the value list, so it is checked against that
  // list's length too.
  return i >= 0 && i < static_cast<int>(LevelValues.size()) ? LevelValues[static_cast<std::size_t>(i)] : 0;
}

int FoodsModel::GetFoodXp(FoodType food) const {
  const int i = IndexOfXp(food);
  return i >= 0 && i < static_cast<int>(XpValues.size()) ? XpValues[static_cast<std::size_t>(i)] : 0;
}

// The requirement grows with the stars already earned: at 2 stars a soup or main course needs 10 x
// 3 = 30, another dish 15 x 3 = 45. The result -1 means there is no next star.
int FoodsModel::XpNeededForNextStar(FoodType food) const {
  const int level = GetFoodLevel(food);
  if (level < 0 || level > MaxFoodLevel - 1) return -1;
  const bool quick = UtilExtensionMethods::IsSoup(food) || UtilExtensionMethods::IsMainCourse(food);
  return (quick ? 10 : 15) * (level + 1);
}

void FoodsModel::AddXp(FoodType food, int amount) {
  // Leaves at the top level, where the limit would be -1 and the clamp below would get an upper
  // bound under its lower one.
  if (GetFoodLevel(food) > MaxFoodLevel - 1) return;
  const int i = IndexOfXp(food);
  if (i < 0 || i >= static_cast<int>(XpValues.size())) return;
  int& xp = XpValues[static_cast<std::size_t>(i)];
  // Experience stops at the requirement and the surplus is lost: with 25 of 30, adding 10 gives
  // 30. The star itself is not granted here; that is the job of AddLevel.
  xp = std::clamp(xp + amount, 0, XpNeededForNextStar(food));
  OnFoodXpChanged();
}

// Grants a star without looking at the experience, so the caller decides when it has been earned.
// Experience restarts at 0 for the new level.
void FoodsModel::AddLevel(FoodType food) {
  const int li = IndexOfLevel(food);
  if (li < 0 || li >= static_cast<int>(LevelValues.size())) return;
  int& level = LevelValues[static_cast<std::size_t>(li)];
  // Five stars is the top; prices and experience tables end there.
  if (level >= MaxFoodLevel) return;
  level += 1;
  const int xi = IndexOfXp(food);
  if (xi >= 0 && xi < static_cast<int>(XpValues.size())) XpValues[static_cast<std::size_t>(xi)] = 0;
  OnFoodXpChanged();
}

float FoodsModel::GetAverageStars() const {
  // The average runs over all entries, locked and event dishes included, so a dish that cannot be
  // cooked yet pulls it down. The early return avoids a division by zero.
  if (LevelValues.empty()) return 0.0f;
  int sum = 0;
  for (int level : LevelValues)
    sum += level;
  return static_cast<float>(sum) / static_cast<float>(LevelValues.size());
}

double FoodsModel::GetChanceForRareGuest() const {
  // An average of 3.2 stars gives 0.128, rounded to 0.13. Five stars give 0.2.
  return RoundTo2(static_cast<double>(GetAverageStars()) * 0.04);
}

double FoodsModel::GetChanceForGoldGuest() const {
  return RoundTo2(static_cast<double>(GetAverageStars()) * 0.02);
}

double FoodsModel::GetChanceForRoyalGuest() const {
  // With two decimals the small factor gives few steps: an average of 1 star gives 0.004, which
  // rounds to 0, and 5 stars give 0.02.
  return RoundTo2(static_cast<double>(GetAverageStars()) * 0.004);
}

// ---- Locks and menu --------------------------------------------------------------------------------

bool FoodsModel::IsFoodTypeLocked(FoodType food, TavernModel& tavernModel, QuestsModel& questsModel) {
  KitchenPropsOwned owned(tavernModel);
  return IsFoodTypeLocked(food, owned, questsModel);
}

// A quest lock decides before any prop is looked at. After that the first matching group sets the
// props needed, so the order of the tests matters for a dish that belongs to more than one. Every
// group needs a crate, and dishes outside the named groups need a stove as well.
bool FoodsModel::IsFoodTypeLocked(FoodType food, KitchenPropsOwned& kitchen, QuestsModel& questsModel) {
  if (questsModel.IsFoodLocked(food)) return true;
  if (food == FoodType::None) throw std::runtime_error("You cannot check if food type None is unlocked");
  const auto owned = [&kitchen](KitchenPropType type) { return kitchen.Has(type); };
  if (UtilExtensionMethods::IsSoup(food))
    return !(owned(KitchenPropType::Crate) && owned(KitchenPropType::Basin) &&
             owned(KitchenPropType::SpicesShelf) && owned(KitchenPropType::Cauldron));
  if (UtilExtensionMethods::IsCrateFood(food)) return !owned(KitchenPropType::Crate);
  if (UtilExtensionMethods::RequiresChoppingTable(food))
    return !(owned(KitchenPropType::Crate) && owned(KitchenPropType::Stove) &&
             owned(KitchenPropType::ChoppingTable));
  return !(owned(KitchenPropType::Crate) && owned(KitchenPropType::Stove));
}

// The variant for callers whose models may be absent: nullptr or a value that is no dish counts as
// not unlocked, so the lock test's exception for None cannot occur.
bool FoodsModel::IsUnlockedNow(FoodType food, TavernModel* tavernModel, QuestsModel* questsModel) {
  if (!tavernModel || !questsModel || !IsDish(food)) return false;
  return !IsFoodTypeLocked(food, *tavernModel, *questsModel);
}

bool FoodsModel::IsUnlockedNow(FoodType food, KitchenPropsOwned& owned, QuestsModel& questsModel) {
  return IsDish(food) && !IsFoodTypeLocked(food, owned, questsModel);
}

template <class Foods, class Test>
bool FoodsModel::AnyUnlocked(const Foods& foods, Test test) {
  // Shared by the questions about dish groups and the menu. Without a tavern or quest model the
  // answer is false. The caller's test runs before the lock test, so kitchen props are looked up
  // just for dishes of the wanted group.
  TavernModel* tavern = TavernModel::I();
  QuestsModel* quests = QuestsModel::I();
  if (!tavern || !quests) return false;
  KitchenPropsOwned owned(*tavern);
  return std::any_of(foods.begin(), foods.end(),
                     [&](FoodType f) { return test(f) && IsUnlockedNow(f, owned, *quests); });
}

::FoodType FoodsModel::GetRandomUnlockedFood() const {
  TavernModel* tavern = TavernModel::I();
  QuestsModel* quests = QuestsModel::I();
  std::vector<FoodType> unlocked;
  // Draws from all unlocked dishes, event dishes included, without regard to the menu or the
  // stock. If nothing is unlocked, the result is None, so callers must handle that value.
  if (tavern && quests) {
    KitchenPropsOwned owned(*tavern);
    for (FoodType food : AllFoodTypes) {
      if (IsUnlockedNow(food, owned, *quests)) unlocked.push_back(food);
    }
  }
  if (unlocked.empty()) return FoodType::None;
  // Using the result as an index relies on Range leaving out its upper bound.
  const int index = GameServices::Random().Range(0, static_cast<int>(unlocked.size()));
  return unlocked[static_cast<std::size_t>(index)];
}

bool FoodsModel::IsAnyDessertUnlocked() const {
  return AnyUnlocked(AllFoodTypes, [](FoodType f) { return UtilExtensionMethods::IsDessert(f); });
}

bool FoodsModel::IsAnyMainCourseUnlocked() const {
  return AnyUnlocked(AllFoodTypes, [](FoodType f) { return UtilExtensionMethods::IsMainCourse(f); });
}

bool FoodsModel::IsAnySoupUnlocked() const {
  return AnyUnlocked(AllFoodTypes, [](FoodType f) { return UtilExtensionMethods::IsSoup(f); });
}

bool FoodsModel::IsAnyFoodSelectedInMenu() const {
  // A dish on the menu that is still locked does not count, so a menu with entries can still give
  // false.
  return AnyUnlocked(FoodSelected, [](FoodType) { return true; });
}

int FoodsModel::GetSelectedUnlockedFoodCount() const {
  TavernModel* tavern = TavernModel::I();
  QuestsModel* quests = QuestsModel::I();
  if (!tavern || !quests) return 0;
  // Every frame, for the guest rate: the kitchen props are looked up once, not per food and prop type.
  KitchenPropsOwned owned(*tavern);
  return static_cast<int>(std::count_if(FoodSelected.begin(), FoodSelected.end(),
                                        [&](FoodType f) { return IsUnlockedNow(f, owned, *quests); }));
}

float FoodsModel::GetBonusGuestsPerDayFromSelectedFood() const {
  return static_cast<float>(GetSelectedUnlockedFoodCount() * PeoplePerMinuteBonusFromFoodSelected);
}

std::string FoodsModel::GetBonusGuestsFromSelectedFoodString() const {
  // With 4 unlocked dishes on the menu and a multiplier of 3, the text reads 4 x 3 = 12, with the
  // sprite tag behind the 3 and the 12.
  const int count = GetSelectedUnlockedFoodCount();
  const auto multiplier = static_cast<float>(TimeModel::PeoplePerMinuteMultiplier());
  return engine::Format("{0} x {1}{2} = {3:F0}{4}", count, multiplier, "<sprite index=4>",
                        multiplier * static_cast<float>(count), "<sprite index=4>");
}

// ---- Cooking ---------------------------------------------------------------------------------------

std::vector<FoodType> FoodsModel::GetFoodSelectedInMenuWithEnoughIngredients() const {
  TavernModel* tavern = TavernModel::I();
  QuestsModel* quests = QuestsModel::I();
  const EventsModel* events = EventsModel::I();
  std::vector<FoodType> foods;
  for (FoodType food : FoodSelected) {
    // The order of the menu is kept. When the tavern or quest model is absent, IsUnlockedNow is
    // false for all dishes and the list stays empty.
    if (IsUnlockedNow(food, tavern, quests) && AreIngredientsAvailable(food, events)) foods.push_back(food);
  }
  return foods;
}

bool FoodsModel::AreIngredientsAvailable(FoodType food) const {
  return AreIngredientsAvailable(food, EventsModel::I());
}

bool FoodsModel::AreIngredientsAvailable(FoodType food, const EventsModel* eventsModel) const {
  // Outside a party, what coming parties need is kept back.
  if (!eventsModel || !eventsModel->IsEventInProgress()) {
    // Compares the stock of all crates together with the recipe plus the reserve. StrawberryCake
    // needs 2; if a scheduled party lists Strawberry and asks for 10 per entry, the crates must
    // hold 12 in total. During a party this test is skipped, so the reserve can be used.
    for (const auto& [ingredient, count] : CountIngredients(food)) {
      int need = count;
      if (eventsModel) {
        for (const PartyData& party : eventsModel->ScheduledParties) {
          const int perEntry = party.IngredientsRequirementAmount();
          for (Ingredient required : party.IngredientsRequired) {
            // Adds once per listing, so an ingredient that a party names twice is reserved twice.
            if (required == ingredient) need += perEntry;
          }
        }
      }
      if (GetTotalIngredients(ingredient) < need) return false;
    }
  }
  // One crate must hold the whole recipe, because DecreaseIngredients takes it from a single
  // crate. Two crates with one Wheat each do not allow Bread, although the total is enough.
  return std::any_of(CrateInfos.begin(), CrateInfos.end(),
                     [food](const CrateInfo& crate) { return DoesCrateHaveIngredients(crate, food); });
}

bool FoodsModel::DoesCrateHaveIngredients(const CrateInfo& crate, FoodType food) {
  for (const auto& [ingredient, count] : CountIngredients(food)) {
    const IngredientInfo* slot = FindSlot(crate, ingredient);
    if (!slot || slot->Amount < count) return false;
  }
  return true;
}

void FoodsModel::DecreaseIngredients(FoodType food, int crateId) {
  CrateInfo& crate = GetCrateInfo(crateId);
  // Goes through the recipe unit by unit, so Bread takes two from the Wheat slot. The stock is not
  // checked first: the clamp stops at 0, and callers should pass a crate for which
  // DoesCrateHaveIngredients is true.
  for (Ingredient ingredient : Recipe(food)) {
    IngredientInfo& slot = crate.GetIngredientInfo(ingredient);
    slot.Amount = std::clamp(slot.Amount - 1, 0, std::max(slot.Max, 0));
  }
}

int FoodsModel::GetTotalIngredients(IngredientType ingredient) const {
  int total = 0;
  for (const CrateInfo& crate : CrateInfos) {
    if (const IngredientInfo* slot = FindSlot(crate, ingredient)) total += slot->Amount;
  }
  return total;
}

bool FoodsModel::IsIngredientNeeded(IngredientType ingredient) const {
  // Counts dishes on the menu even while they are locked or out of stock.
  for (FoodType food : FoodSelected) {
    const auto recipe = Recipe(food);
    if (std::find(recipe.begin(), recipe.end(), ingredient) != recipe.end()) return true;
  }
  return false;
}

// ---- Buying and filling ----------------------------------------------------------------------------

int FoodsModel::GetIngredientRefillPrice1(IngredientType ingredient) {
  // The four basic ingredients have fixed prices. The others follow the current price of a dish,
  // so the result can change between two calls and should not be stored.
  switch (ingredient) {
    case Ingredient::Wheat:
      return Economy::WheatRefillCost;
    case Ingredient::Fruit:
      return Economy::FruitRefillCost;
    case Ingredient::Vegetable:
      return Economy::VegetableRefillCost;
    case Ingredient::Meat:
      return Economy::MeatRefillCost;
    case Ingredient::Cheese:
      return Economy::CheeseCost();
    case Ingredient::Coconut:
      return Economy::CoconutCost();
    case Ingredient::Walnut:
      return Economy::WalnutCost();
    case Ingredient::Strawberry:
      return Economy::StrawberryCost();
    case Ingredient::Ham:
      return Economy::HamCost();
    case Ingredient::Turkey:
      return Economy::TurkeyCost();
    case Ingredient::GreenPeas:
      return Economy::GreenPeasCost();
    case Ingredient::Mushroom:
      return Economy::MushroomCost();
    case Ingredient::Trout:
      return Economy::TroutCost();
    default:
      break;
  }
  throw std::runtime_error(engine::Format("No price for ingredient {0}", engine::EnumName(ingredient)));
}

int FoodsModel::GetIngredientRemaining(IngredientType ingredient, const CrateInfo& crate) {
  // Throws if the crate has no slot for the ingredient.
  return crate.GetIngredientInfo(ingredient).FreeSpace();
}

// Never below 0: with debts the screens offer nothing to buy.
int FoodsModel::GetIngredientRefillMaxAmount(IngredientType ingredient, const CrateInfo& crate) {
  const int remaining = GetIngredientRemaining(ingredient, crate);
  const int price = GetIngredientRefillPrice1(ingredient);
  const TavernModel* tavern = TavernModel::I();
  const int money = tavern ? tavern->GetMoney() : 0;
  // Without a price, space is the limit; this also keeps the division below from dividing by zero.
  if (price <= 0) return remaining;
  // With 17 coins, a price of 5 and room for 40, the result is 3. A balance of -10 would give -2,
  // which the outer max raises to 0.
  return std::max(0, std::min(remaining, money / price));
}

int FoodsModel::BuyIngredient(IngredientType ingredient, CrateInfo& crate, int amount) {
  IngredientInfo& slot = crate.GetIngredientInfo(ingredient);
  // Limits the purchase to the free space, and a negative amount becomes 0. The balance is not
  // checked here; GetIngredientRefillMaxAmount gives the amount that the money covers. The caller
  // learns from the return value how much was really bought.
  const int bought = std::clamp(amount, 0, slot.FreeSpace());
  if (TavernModel* tavern = TavernModel::I())
    tavern->ChangeMoney(-bought * GetIngredientRefillPrice1(ingredient), SummaryItem::Refills);
  slot.Amount += bought;
  ReportIngredientsBought(bought);
  return bought;
}

// Goes through the same list and the same free space as BuyAllIngredients, so the total matches
// what that call charges if the crate stays unchanged in between. Room for 10 Wheat at 3 and 5
// Meat at 5 adds 30 + 25 = 55.
int FoodsModel::GetTotalIngredientsPrice(const CrateInfo& crate) {
  int total = 0;
  for (Ingredient ingredient : kBasicIngredients)
    total += GetIngredientRemaining(ingredient, crate) * GetIngredientRefillPrice1(ingredient);
  return total;
}

void FoodsModel::BuyAllIngredients(CrateInfo& crate) {
  // Fills each basic slot to its maximum whatever the balance is. Special ingredients are left as
  // they are.
  for (Ingredient ingredient : kBasicIngredients)
    BuyIngredient(ingredient, crate, GetIngredientRemaining(ingredient, crate));
}

void FoodsModel::RefillCrate(int crateId) {
  // An id without a record is ignored here, where GetCrateInfo would throw.
  for (CrateInfo& crate : CrateInfos) {
    if (crate.Id == crateId) {
      BuyAllIngredients(crate);
      return;
    }
  }
}

// The result is a number, not a yes or no: the space left after the claim. With room for 12 and a
// claim of 20 it is -8, so a negative value means that 8 units do not fit, and 0 means an exact
// fit.
int FoodsModel::CanClaimAdventureIngredients(IngredientType ingredient, int amount) const {
  int space = 0;
  for (const CrateInfo& crate : CrateInfos) {
    if (const IngredientInfo* slot = FindSlot(crate, ingredient)) space += slot->FreeSpace();
  }
  return space - amount;
}

int FoodsModel::CanClaimAdventureIngredients(const AdventureData& adventure) const {
  return CanClaimAdventureIngredients(adventure.Ingredient, adventure.Amount);
}

void FoodsModel::ClaimAdventureIngredients(const AdventureData& adventure) {
  // The remainder that did not fit is discarded here. CanClaimAdventureIngredients tells
  // beforehand whether there will be one.
  ClaimAdventureIngredients(adventure.Ingredient, adventure.Amount);
}

int FoodsModel::ClaimAdventureIngredients(IngredientType ingredient, int amount) {
  if (amount <= 0) return 0;
  // Without crates nothing can be stored, so the whole amount is returned; the division below also
  // needs at least one crate.
  if (CrateInfos.empty()) return amount;
  // First an even share for each crate, then the rest in list order. With 10 units and free space
  // of 1, 10 and 10, the share is 3 and the first pass stores 1, 3 and 3. The second pass puts the
  // remaining 3 into the second crate.
  const int share = amount / static_cast<int>(CrateInfos.size());
  for (CrateInfo& crate : CrateInfos) {
    IngredientInfo& slot = crate.GetIngredientInfo(ingredient);
    // The space is limited per crate, so what a full crate cannot take stays in the amount for the
    // second pass. The same holds for the rounding loss, and for the whole amount when there are
    // fewer units than crates and the share is 0.
    const int added = std::min(slot.FreeSpace(), share);
    slot.Amount += added;
    amount -= added;
  }
  for (CrateInfo& crate : CrateInfos) {
    if (amount <= 0) break;
    IngredientInfo& slot = crate.GetIngredientInfo(ingredient);
    const int added = std::min(slot.FreeSpace(), amount);
    slot.Amount += added;
    amount -= added;
  }
  // What is left did not fit in any crate; 0 means everything was stored.
  return amount;
}

// Works like BuyIngredient without the payment, and quests still count the units as bought. Units
// beyond the free space are not stored, and the return value tells how many were.
int FoodsModel::AddRewardIngredients(IngredientType ingredient, CrateInfo& crate, int amount) {
  IngredientInfo& slot = crate.GetIngredientInfo(ingredient);
  const int added = std::clamp(amount, 0, slot.FreeSpace());
  slot.Amount += added;
  ReportIngredientsBought(added);
  return added;
}

// ---- Names and keys --------------------------------------------------------------------------------

std::string_view FoodsModel::FoodTypeToKey(FoodType food) {
  const DishRow* dish = FindDish(food);
  if (!dish)
    throw std::runtime_error(engine::Format("Food type {0} doesn't have a name", engine::EnumName(food)));
  // The key is non-null here, since the one row without a key belongs to None and FindDish rejects
  // that.
  return dish->key;
}

std::string_view FoodsModel::IngredientToKey(IngredientType ingredient) {
  const char* key = FindIngredientKey(ingredient);
  if (!key)
    throw std::runtime_error(
        engine::Format("Name for ingredient {0} doesn't exist", engine::EnumName(ingredient)));
  return key;
}

std::string_view FoodsModel::GetFoodNameColor(FoodType food, bool shouldForceGray) {
  // Gray overrides the group colours. Whatever is neither soup nor main course gets the last
  // colour, without an exception for None.
  if (shouldForceGray) return "#B0B0B0";
  if (UtilExtensionMethods::IsSoup(food)) return "#77FF77";
  if (UtilExtensionMethods::IsMainCourse(food)) return "#FF7777";
  return "#FFFF77";
}

std::string FoodsModel::FoodTypeToName(FoodType food, bool shouldBeLowercase) {
  const DishRow* dish = FindDish(food);
  std::string name = dish ? LocalizationModel::GetText(dish->key) : std::string();
  // One test covers two failures: a value that is no dish, and a dish whose text comes back empty.
  if (name.empty())
    throw std::runtime_error(engine::Format("Food type {0} doesn't have a name", engine::EnumName(food)));
  const LanguageType language = LocalizationModel::I()->Language;
  const LanguageInfo* info = FindLanguageInfo(language);
  // Some languages keep the capitals of names, and their table entry switches the lowering off. A
  // language without an entry is lowered. The conversion follows the rules of the language, as
  // letters can differ in how they are lowered.
  if (shouldBeLowercase && (!info || info->lowercasesNames))
    name = DateTimeUtil::CultureFor(language).ToLower(name);
  return name;
}

std::string FoodsModel::GetColoredFoodName(FoodType food, bool shouldForceGray) {
  return "<color=" + std::string(GetFoodNameColor(food, shouldForceGray)) + ">" +
         FoodTypeToName(food, false) + "</color>";
}

std::string FoodsModel::GetIngredientName(IngredientType ingredient) {
  return LocalizationModel::GetText(IngredientToKey(ingredient));
}

std::string FoodsModel::GetRecipeString(FoodType food) {
  std::string text;
  // Repeated units are merged: Bread gives a 2 followed by the Wheat placeholder, GreenPeas a 1
  // with each of its two placeholders, separated by a space.
  for (const auto& [ingredient, count] : CountIngredients(food)) {
    text += std::to_string(count);
    text += TextPlaceholders::IngredientToPlaceholderString(ingredient);
    text += ' ';
  }
  // Removes the space after the last entry. A value that is no dish has no entries, so the text is
  // empty and there is nothing to remove.
  if (!text.empty()) text.pop_back();
  return text;
}
