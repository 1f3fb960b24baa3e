/*
 * Draws each day's adventurers and adventure offers at random and settles the running adventures.
 * OnNewDayStart drives it: the adventurers come from the tavern's prestige level, the offers from
 * the ingredients the available parties need, and then each started adventure loses a day and is
 * rolled for success when its last day ends. The levels and prices rest on the tavern and events
 * models, which are looked up at each call and may be absent. A catalogue supplies portraits and
 * titles, and ValidateLoaded brings saved lists back into the ranges the generators keep.
 */
#include "game/core/AdventuresModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/core/AllSavableModels.h"
#include "game/core/CollectionUtil.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameServices.h"
#include "game/core/TavernModel.h"

using Ingredient = ::IngredientType;

namespace {

// The adventure for an ingredient: the power that makes it certain, and the share of the parties'
// need for the ingredient that it brings. Ingredients no adventure brings have a power of 0.
struct AdventureIngredientRow {
  // Zero doubles as the mark of an ingredient that no adventure brings: both lookups below test
  // this column and throw on it.
  int powerNeededFor100PercentChance;
  float percentageMultiplier;
};

// One row per IngredientType.
constexpr AdventureIngredientRow kAdventureIngredients[] = {
    {0, 0.0f},     // None
    {0, 0.0f},     // Meat
    {0, 0.0f},     // Fruit
    {0, 0.0f},     // Vegetable
    {0, 0.0f},     // Wheat
    {40, 1.0f},    // Cheese
    {200, 0.3f},   // Coconut
    {120, 0.35f},  // Walnut
    {50, 0.7f},    // Strawberry
    {100, 0.35f},  // Ham
    {240, 0.3f},   // Turkey
    {80, 0.4f},    // GreenPeas
    {60, 0.5f},    // Mushroom
    {160, 0.3f},   // Trout
};

}  // namespace

int AdventureData::ChanceInt() const {
  return engine::Mathf::RoundToInt(Chance * 100.0f);
}

// ---- Catalogue ---------------------------------------------------------------------------------------

const AdventureCatalogue& AdventureCatalogue::Default() {
  // Built once on first use and kept for the rest of the program, so references and pointers into
  // it stay valid.
  static const AdventureCatalogue catalogue = [] {
    AdventureCatalogue c;
    for (int seed : {11, 23, 37, 41, 53, 67, 71, 89, 97, 101})
      c.AdventurerIcons.push_back({seed, "adventurer_portrait_" + std::to_string(seed)});
    // Each key also names its picture: "adventure_hunt" gets the icon "icon_adventure_hunt". The
    // position of a key in its list is what an offer stores as TypeIndex, so reordering keys
    // changes the titles of saved adventures.
    auto add = [&c](Ingredient ingredient, std::initializer_list<const char*> keys) {
      AdventureIconData data;
      data.Ingredient = ingredient;
      for (const char* key : keys)
        data.Types.push_back({key, std::string("icon_") + key});
      c.AdventureIcons.push_back(std::move(data));
    };
    add(Ingredient::Cheese, {"adventure_market", "adventure_village"});
    add(Ingredient::Strawberry, {"adventure_searchForest", "adventure_village"});
    add(Ingredient::Mushroom, {"adventure_searchMistyForest", "adventure_searchForest"});
    add(Ingredient::GreenPeas, {"adventure_village", "adventure_market"});
    add(Ingredient::Ham, {"adventure_hunt", "adventure_market"});
    add(Ingredient::Walnut, {"adventure_searchForest", "adventure_roads"});
    add(Ingredient::Trout, {"adventure_fishing"});
    add(Ingredient::Coconut, {"adventure_wagon", "adventure_city"});
    add(Ingredient::Turkey, {"adventure_hunt", "adventure_bandits", "adventure_roads"});
    return c;
  }();
  return catalogue;
}

// The reference points into the catalogue and lives only as long as that does.
const AdventureIconData& AdventureCatalogue::GetAdventureIconData(Ingredient ingredient) const {
  for (const AdventureIconData& data : AdventureIcons)
    if (data.Ingredient == ingredient) return data;
  throw std::out_of_range(engine::Format("No adventure icon data for {0}", engine::EnumName(ingredient)));
}

const AdventurerIconData* AdventureCatalogue::FindAdventurerIcon(int seed) const {
  for (const AdventurerIconData& icon : AdventurerIcons)
    if (icon.Seed == seed) return &icon;
  return nullptr;
}

// ---- Model -------------------------------------------------------------------------------------------

AdventuresModel* AdventuresModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->AdventuresModel() : nullptr;
}

void AdventuresModel::SetCatalogue(const AdventureCatalogue* catalogue) {
  catalogue_ = catalogue;
}

const AdventureCatalogue& AdventuresModel::Catalogue() const {
  return catalogue_ ? *catalogue_ : AdventureCatalogue::Default();
}

// Later thresholds overwrite earlier ones, so the table must stay ascending. A prestige of 3600
// passes 1000, 2000 and 3500 and gives level 3; anything below 1000, negative values included,
// gives level 0.
int AdventuresModel::AdventureLevelFor(int prestige) {
  int level = 0;
  for (std::size_t i = 1; i < PrestigeNeededForLevels.size(); ++i)
    if (prestige >= PrestigeNeededForLevels[i]) level = static_cast<int>(i);
  return level;
}

// Without a tavern the prestige counts as 0, which still yields a valid index into both level
// tables.
int AdventuresModel::AdventureLevel() const {
  const TavernModel* tavern = TavernModel::I();
  return AdventureLevelFor(tavern ? tavern->GetQuality() : 0);
}

// At level 3 this is entry 4, a prestige of 5500; the last level has no entry after it.
int AdventuresModel::NextPrestigeMilestone() const {
  const int level = AdventureLevel();
  if (level + 1 >= static_cast<int>(PrestigeNeededForLevels.size())) return -1;
  return PrestigeNeededForLevels[static_cast<std::size_t>(level + 1)];
}

int AdventuresModel::CurrentPrestigeMilestone() const {
  return PrestigeNeededForLevels[static_cast<std::size_t>(AdventureLevel())];
}

std::string AdventuresModel::GetAdventurerPowerRange() const {
  // At level 0 the base is 10, so the text reads "7-12".
  const int base = PowerPerLevel[static_cast<std::size_t>(AdventureLevel())];
  // The powers actually drawn (GenerateAdventurers).
  return engine::Format("{0}-{1}", base - 3, base + 2);
}

// Adventurers and offers are replaced outright, while adventures in progress carry over and only
// lose a day. All three steps draw from the game's random source, so changing their order changes
// the results for a given sequence of draws.
void AdventuresModel::OnNewDayStart() {
  GenerateAdventurers();
  GenerateAdventures();
  UpdateAdventuresInProgress();
}

void AdventuresModel::GenerateAdventurers() {
  // Cleared before the table check, so a tavern that has lost its adventurers' table has no
  // adventurers left over from the day before.
  Adventurers.clear();
  const TavernModel* tavern = TavernModel::I();
  if (!tavern || tavern->GetCountForPrefabId(AdventurerTablePrefabId) == 0) return;
  const int base = PowerPerLevel[static_cast<std::size_t>(AdventureLevel())];
  // A shuffled copy: taking its first entries gives each adventurer of the day a different
  // portrait entry.
  std::vector<AdventurerIconData> portraits = Catalogue().AdventurerIcons;
  CollectionUtil::Shuffle(portraits);
  engine::Random& random = GameServices::Random();
  // The upper bound of an integer Range is exclusive, hence the + 1 for five to eight adventurers.
  int count = random.Range(5, MaxAdventurersPerDay + 1);
  // The built-in catalogue has ten portraits, so only a replaced one can fall short; the day then
  // gets fewer adventurers rather than an index past the end.
  if (count > static_cast<int>(portraits.size())) {
    engine::Log::Error(
        engine::Format("Only {0} adventurer portraits for {1} adventurers", portraits.size(), count));
    count = static_cast<int>(portraits.size());
  }
  for (int j = 0; j < count; ++j) {
    Adventurer adventurer;
    // Ids are positions within the day and start again at 0, which is why ValidateLoaded accepts
    // only 0 to 7.
    adventurer.Id = j;
    adventurer.IsAvailable = true;
    adventurer.Power = random.Range(base - 3, base + 3);
    adventurer.Seed = portraits[static_cast<std::size_t>(j)].Seed;
    Adventurers.push_back(adventurer);
  }
}

void AdventuresModel::GenerateAdventures() {
  AvailableAdventures.clear();
  std::vector<Ingredient> candidates(AdventureIngredients.begin(), AdventureIngredients.end());
  engine::Random& random = GameServices::Random();
  // Below level 3 the first four ingredients (Cheese, Strawberry, Mushroom, GreenPeas) are out of
  // reach of the removal, so three of the other five go and two stay. From level 3 on, all nine
  // can be removed. Both the order of AdventureIngredients and this index therefore matter.
  const int lo = AdventureLevel() < 3 ? 4 : 0;
  while (static_cast<int>(candidates.size()) > OffersPerDay) {
    const int index = random.Range(lo, static_cast<int>(candidates.size()));
    candidates.erase(candidates.begin() + index);
  }
  for (Ingredient ingredient : candidates) {
    AdventureData offer;
    offer.Ingredient = ingredient;
    offer.Amount = GetIngredientAmount(ingredient);
    // The cost is worked out from the amount just drawn, so the amount must be set first.
    offer.Cost = GetAdventureCost(ingredient, offer.Amount);
    offer.PowerNeededFor100 = GetPowerNeededFor100PercentChance(ingredient);
    // The counter is saved and never restarts with the day, so offers of different days get
    // different ids.
    offer.Id = AdventuresCreatedEver++;
    offer.TypeIndex = GetTypeIndex(ingredient);
    AvailableAdventures.push_back(std::move(offer));
  }
}

void AdventuresModel::UpdateAdventuresInProgress() {
  engine::Random& random = GameServices::Random();
  for (AdventureData& adventure : AdventuresInProgress) {
    // Offers that were never started have no days to count down.
    if (!adventure.HasStarted || adventure.TimeRemaining <= 0) continue;
    --adventure.TimeRemaining;
    // The roll happens once, on the step from 1 to 0; later days skip the adventure above. An
    // adventure started with 2 days goes to 1 on the first new day and is decided on the second.
    if (adventure.TimeRemaining == 0) adventure.IsSuccessful = random.value() <= adventure.Chance;
  }
}

// Adds up what the parties that want the ingredient need, then takes the ingredient's share with
// up to 10 % variation. Parties needing 20 and 30 Ham give 50 x 0.35 = 17.5, so between 16 and 19
// are offered. If no party wants it, or there is no events model, the amount is 0.
int AdventuresModel::GetIngredientAmount(Ingredient ingredient) const {
  int sum = 0;
  if (const EventsModel* events = EventsModel::I()) {
    for (const PartyData& party : events->AvailableParties) {
      const auto& needed = party.IngredientsRequired;
      if (std::find(needed.begin(), needed.end(), ingredient) != needed.end())
        sum += party.IngredientsRequirementAmount();
    }
  }
  const float r = GameServices::Random().Range(0.9f, 1.1f);
  return engine::Mathf::RoundToInt(IngredientPercentageMultiplier(ingredient) * static_cast<float>(sum) * r);
}

// The base is 40 to 50 % of the refill price of the whole amount: 20 pieces at 10 cost 80 to 100.
// Each party that wants the ingredient then adds an eighth, ninth or tenth of its reward, drawn
// anew per party, so a reward of 720 adds 90, 80 or 72.
int AdventuresModel::GetAdventureCost(Ingredient ingredient, int amount) const {
  engine::Random& random = GameServices::Random();
  const float r = random.Range(0.4f, 0.5f);
  int cost = engine::Mathf::RoundToInt(
      static_cast<float>(amount) * static_cast<float>(FoodsModel::GetIngredientRefillPrice1(ingredient)) * r);
  if (const EventsModel* events = EventsModel::I()) {
    for (const PartyData& party : events->AvailableParties) {
      const auto& needed = party.IngredientsRequired;
      if (std::find(needed.begin(), needed.end(), ingredient) != needed.end())
        cost += party.Reward() / random.Range(8, 11);
    }
  }
  return cost;
}

int AdventuresModel::GetPowerNeededFor100PercentChance(Ingredient ingredient) {
  const AdventureIngredientRow* row = engine::EnumRow(kAdventureIngredients, ingredient);
  if (row && row->powerNeededFor100PercentChance > 0) return row->powerNeededFor100PercentChance;
  throw std::out_of_range(
      engine::Format("Unknown power needed for ingredient {0}", engine::EnumName(ingredient)));
}

float AdventuresModel::IngredientPercentageMultiplier(Ingredient ingredient) {
  const AdventureIngredientRow* row = engine::EnumRow(kAdventureIngredients, ingredient);
  // Tests the power, not the multiplier, so that this and the power lookup accept exactly the same
  // ingredients.
  if (row && row->powerNeededFor100PercentChance > 0) return row->percentageMultiplier;
  throw std::out_of_range(engine::Format("No multiplier for ingredient {0}", engine::EnumName(ingredient)));
}

int AdventuresModel::GetTypeIndex(Ingredient ingredient) const {
  for (const AdventureIconData& data : Catalogue().AdventureIcons) {
    // An entry without titles is passed over, since a draw from an empty list has no valid index;
    // the search then ends in the exception.
    if (data.Ingredient == ingredient && !data.Types.empty())
      return GameServices::Random().Range(0, static_cast<int>(data.Types.size()));
  }
  throw std::out_of_range(
      engine::Format("Cannot find type index for ingredient {0}", engine::EnumName(ingredient)));
}

bool AdventuresModel::IsAdventureIngredient(Ingredient ingredient) {
  return std::find(AdventureIngredients.begin(), AdventureIngredients.end(), ingredient) !=
         AdventureIngredients.end();
}

float AdventuresModel::GetChance(std::span<const Adventurer> adventurers, int powerNeededFor100) {
  // Keeps the division below from a zero or negative divisor. Powers of 25 and 30 against 100 give
  // 0.55, 130 against 120 is cut to 1, and no adventurers give 0.
  if (powerNeededFor100 <= 0) return 0.0f;
  int power = 0;
  for (const Adventurer& adventurer : adventurers)
    power += adventurer.Power;
  return engine::Mathf::Clamp01(static_cast<float>(power) / static_cast<float>(powerNeededFor100));
}

void AdventuresModel::ValidateLoaded() {
  auto fix = [this](std::vector<AdventureData>& list, const char* what) {
    const std::size_t before = list.size();
    // Must come before the loop below, because GetAdventureIconData throws for an ingredient
    // without an entry.
    std::erase_if(list, [](const AdventureData& a) { return !IsAdventureIngredient(a.Ingredient); });
    if (list.size() != before)
      engine::Log::Error(engine::Format("Adventures save: dropped {0} {1} adventures of unknown ingredients",
                                        before - list.size(), what));
    for (AdventureData& a : list) {
      a.TimeRemaining = engine::Mathf::Clamp(a.TimeRemaining, 0, AdventureDays);
      // Clamping does not reliably remove a NaN, so values that are not finite become 0 first.
      a.Chance = std::isfinite(a.Chance) ? engine::Mathf::Clamp01(a.Chance) : 0.0f;
      a.Amount = std::max(a.Amount, 0);
      a.Cost = std::max(a.Cost, 0);
      // The chance is stored on its own, so the later success roll does not need this list.
      a.AdventurersActive.clear();
      const auto& types = Catalogue().GetAdventureIconData(a.Ingredient).Types;
      if (a.TypeIndex < 0 || a.TypeIndex >= static_cast<int>(types.size())) a.TypeIndex = 0;
      // Moves the counter past the highest id kept: with a saved counter of 4 and an offer with id
      // 11, the next offer gets 12.
      AdventuresCreatedEver = std::max(AdventuresCreatedEver, a.Id + 1);
    }
  };
  fix(AvailableAdventures, "offered");
  fix(AdventuresInProgress, "started");
  const std::size_t before = Adventurers.size();
  std::erase_if(Adventurers, [](const Adventurer& a) { return a.Id < 0 || a.Id >= MaxAdventurersPerDay; });
  if (Adventurers.size() != before)
    engine::Log::Error(engine::Format("Adventures save: dropped {0} adventurers with unknown numbers",
                                      before - Adventurers.size()));
  AdventuresCreatedEver = std::max(AdventuresCreatedEver, 0);
}
