/*
 * Runs the quest board and its reward track. Init repairs a loaded save, builds the track and
 * turns saved records into tasks of their kinds, in that order. A free or claimed row is filled by
 * GetNextQuest, which serves five fixed opening tasks and after that gathers counts of the tavern,
 * lets the rules propose weighted candidates and draws one. Hooks from the rest of the game raise
 * counters, and UpdateTasks turns them into completion. NumberOfQuestsEver, QuestTypesAlreadySeen
 * and ClaimedRewards are the state that steers later draws and unlocks.
 */
#include "game/core/QuestsModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameServices.h"
#include "game/core/GuestRate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/StaffUtil.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"

using QuestsData::QuestRewardId;
using Food = ::FoodType;
using Research = TechTreeModel::TechTreeResearchType;

namespace {

// Foods that only the reward track unlocks, with the reward that does.
constexpr std::pair<Food, QuestRewardId> kLockedFoods[] = {
    {Food::CoconutPudding, QuestRewardId::CoconutPudding},
    {Food::GreenPeas, QuestRewardId::GreenPeasStew},
    {Food::StrawberryCake, QuestRewardId::StrawberryDessert},
    {Food::WalnutCake, QuestRewardId::WalnutCake},
    {Food::Turkey, QuestRewardId::Turkey},
    {Food::MushroomSoup, QuestRewardId::MushroomSoup},
    {Food::Ham, QuestRewardId::Ham},
    {Food::Cheese, QuestRewardId::Cheese},
    {Food::FishStew, QuestRewardId::FishStew},
};

// The localization model must exist before the reward track is built, as it is used here without a
// check.
LanguageType CurrentLanguage() {
  return LocalizationModel::I()->Language;
}

// An integer from a to b, both included.
int RandomInt(int a, int b) {
  // The integer Range leaves out its upper end, hence b + 1: RandomInt(2, 4) gives 2, 3 or 4.
  return GameServices::Random().Range(a, b + 1);
}

int Ceil(float value) {
  return engine::Mathf::CeilToInt(value);
}

// The weight is a share of the draw, not a percentage. A weight above 100 takes the candidate out
// of the draw and makes it win outright.
struct Candidate {
  std::unique_ptr<QuestTaskData> task;
  float weight = 0;
};

// ---- The quest generator ---------------------------------------------------------------------------

// What the generator reads of the tavern, once per new quest. Random draws stay in the rules, in
// their order.
struct BoardCounts {
  // Set from a reference, so it is not null; the model pointers below may be, and each rule has to
  // check the ones it uses.
  QuestsModel* quests = nullptr;
  TavernModel* tavern = nullptr;
  const TechTreeModel* research = nullptr;
  const FoodsModel* foods = nullptr;
  const StaffModel* staff = nullptr;
  const EventsModel* events = nullptr;
  const DrinksModel* drinks = nullptr;

  // Placed props, without the shop's preview.
  int seats = 0;
  int tables = 0;
  int decorations = 0;
  int carpets = 0;
  int crates = 0;
  int podiums = 0;
  bool hasCauldron = false;
  bool hasStove = false;
  bool hasBasin = false;
  bool hasSpicesShelf = false;
  bool hasChoppingTable = false;
  bool hasPlateShelf = false;
  bool hasCounter = false;
  bool hasAdventurerTable = false;

  // Daily averages over the newest three records with served customers.
  int averageCustomers = 10;
  // The averages keep these starting values until a recent day with customers exists, so early
  // targets have something to build on.
  int averageIncome = 100;
  int averageSpending = 100;

  // Caps and targets grow with it, so a larger tavern is asked for more.
  int L = 0;  // the floors researched (TechTreeModel::MaxLevel)
  int stage = 0;
  // Weight of the dining room tasks, half of 10 - stage: 5 at stage 0, 3 at stage 4. They become
  // rarer as the tavern advances.
  float stageWeight = 0;
  bool kitchenUnlocked = false;
  bool eventsUnlocked = false;
  bool hotelUnlocked = false;
  int chefs = 0;
  int daysPassed = 0;
  int guestsPerDay = 0;

  bool Done(Research kind) const { return research && research->IsResearchDone(kind); }
  // Looks at the kinds that were ever put on the board, not just the present ones, which is what
  // makes a quest appear once per game.
  bool Seen(QuestTaskType type) const {
    const auto& seen = quests->QuestTypesAlreadySeen;
    return std::find(seen.begin(), seen.end(), type) != seen.end();
  }
  // False without a drinks model as well, in which case a barrel counts as not yet bought.
  bool BarrelUnlocked(::DrinkType drink) const { return drinks && drinks->IsBarrelUnlocked(drink); }
  // A party's dish can be served and the tavern's prestige is above the party's.
  bool PartyPossible(TavernData::PartyType type) const {
    // Keeps gold and royal tasks away until their party can be held. The quality has to be
    // strictly above the party's requirement; an equal value is not enough.
    if (!events || !tavern) return false;
    const PartyData& party = events->GetPartyData(type);
    return !FoodsModel::IsFoodTypeLocked(party.FoodNeeded, *tavern, *quests) &&
           tavern->GetQuality() > party.RequiredQuality;
  }
};

// Copies everything into plain numbers so that the rules see one consistent state. Without a hub
// all prop counts are 0, and without a model its values keep their defaults.
BoardCounts GatherBoardCounts(QuestsModel& quests, const PlacedPropsView* hub) {
  using PT = TavernData::PropType;
  using KT = TavernData::KitchenPropType;
  auto count = [hub](PT type) { return hub ? hub->CountPlacedProps(type) : 0; };
  auto kitchen = [hub](KT kind) { return hub ? hub->CountPlacedKitchenProps(kind) : 0; };
  BoardCounts b;
  b.quests = &quests;
  b.seats = count(PT::Seat);
  b.tables = count(PT::Table);
  b.decorations = count(PT::Decoration);
  b.carpets = count(PT::Carpet);
  b.crates = kitchen(KT::Crate);
  b.hasCauldron = kitchen(KT::Cauldron) > 0;
  b.hasStove = kitchen(KT::Stove) > 0;
  b.hasBasin = kitchen(KT::Basin) > 0;
  b.hasSpicesShelf = kitchen(KT::SpicesShelf) > 0;
  b.hasChoppingTable = kitchen(KT::ChoppingTable) > 0;
  b.hasPlateShelf = kitchen(KT::PlateShelf) > 0;
  b.hasCounter = kitchen(KT::Counter) > 0;
  b.hasAdventurerTable = count(PT::AdventurersTable) > 0;
  b.podiums = count(PT::MusiciansPodium);

  if (const StatsModel* stats = StatsModel::I()) {
    const auto& days = stats->DayFinancialData;
    int k = 0;
    int served = 0;
    int income = 0;
    int spending = 0;
    // The size is compared first because the subtraction is unsigned and would wrap below 3. With
    // 5 records the loop reads 2, 3 and 4; with 2 records it starts at 0.
    for (std::size_t i = days.size() > 3 ? days.size() - 3 : 0; i < days.size(); ++i) {
      const auto& day = days[i];
      const int customers = day.CustomersServedCommon + day.CustomersServedRare + day.CustomersServedGold +
                            day.CustomersServedRoyal;
      // A day without customers is left out but not replaced by an older one: days with 0, 12 and
      // 20 customers average 32 / 2 = 16.
      if (customers <= 0) continue;
      ++k;
      served += customers;
      income += day.TotalIncome();
      spending += day.TotalOutcome();
    }
    // Guards the division; with no usable day the defaults stay.
    if (k > 0) {
      const float n = static_cast<float>(k);
      b.averageCustomers = engine::Mathf::RoundToInt(static_cast<float>(served) / n);
      b.averageIncome = engine::Mathf::RoundToInt(static_cast<float>(income) / n);
      b.averageSpending = engine::Mathf::RoundToInt(static_cast<float>(spending) / n);
    }
  }

  b.research = TechTreeModel::I();
  b.tavern = TavernModel::I();
  b.foods = FoodsModel::I();
  b.staff = StaffModel::I();
  b.events = EventsModel::I();
  b.drinks = DrinksModel::I();
  const TimeModel* time = TimeModel::I();
  b.L = b.research ? b.research->MaxLevel() : 0;
  b.stage = b.tavern ? b.tavern->Stage() : 0;
  b.stageWeight = static_cast<float>(10 - b.stage) * 0.5f;
  b.kitchenUnlocked = b.research && b.research->IsKitchenUnlocked();
  b.eventsUnlocked = b.research && b.research->AreEventsUnlocked();
  b.hotelUnlocked = b.research && b.research->IsHotelUnlocked();
  b.chefs = b.staff ? b.staff->NumberOfStaffHired(StaffType::Chef) : 0;
  b.daysPassed = time ? time->DaysPassed : 0;
  b.guestsPerDay = GuestRate::RoundedGuestsPerDay(b.tavern);
  return b;
}

struct Candidates {
  std::vector<Candidate> list;

  // The order of insertion matters: among must-do candidates the first one in the list wins.
  void Add(std::unique_ptr<QuestTaskData> task, float weight) { list.push_back({std::move(task), weight}); }
  // The text key ends in the catalogue id, as in quest_task_BuyProp_1000, so each id used by a
  // rule needs a text of its own.
  void BuyProp(int prefabId) {
    Add(std::make_unique<QuestTaskDataBuyProp>("quest_task_BuyProp_" + std::to_string(prefabId), 5, prefabId),
        QuestsModel::MustDoWeight);
  }
};

// A rule adds the candidates of one part of the tavern; the rules run in the order of the list.
using CandidateRule = void (*)(const BoardCounts& b, Candidates& out);

// Proposes growth until a cap per floor is reached. With L = 0 the table task stops at 15 tables,
// with L = 2 at 45, so a well furnished tavern is no longer asked for more.
void DiningRoomRules(const BoardCounts& b, Candidates& out) {
  const int L = b.L;
  if (b.tables < 15 * (L + 1)) {
    // Drawn in a statement of its own: C++ does not fix the order in which arguments are
    // evaluated, and two draws inside one call could swap their random numbers.
    const int points = RandomInt(2, 4);
    // With 6 tables and L = 1 the target is 6 + 2 plus 1 or 2, so 9 or 10 in total.
    out.Add(std::make_unique<QuestTaskDataTablesOwned>("quest_task_tablesOwned", points,
                                                       b.tables + RandomInt(1, 2) + 2 * L),
            b.stageWeight);
  }
  if (b.seats < 30 * (L + 1)) {
    const int points = RandomInt(2, 4);
    // With 12 seats and L = 0 the target is 14 or 15.
    out.Add(std::make_unique<QuestTaskDataSeatsOwned>("quest_task_seatsOwned", points,
                                                      b.seats + RandomInt(2, 3) + 3 * L),
            b.stageWeight);
  }
  // Carpets and decorations scale the cap with L but not the step, so their tasks stay about the
  // same size on every floor.
  if (b.carpets < 6 * (L + 1)) {
    const int points = RandomInt(2, 4);
    out.Add(std::make_unique<QuestTaskDataOwnCarpets>("quest_task_OwnCarpets", points,
                                                      b.carpets + RandomInt(1, 2)),
            b.stageWeight);
  }
  if (b.decorations < 30 * (L + 1)) {
    const int points = RandomInt(2, 4);
    out.Add(std::make_unique<QuestTaskDataOwnDecoration>("quest_task_OwnDecoration", points,
                                                         b.decorations + RandomInt(2, 4)),
            b.stageWeight);
  }
}

// Has no condition, so it puts a candidate into every list, before the tasks already on the board
// are filtered out. An average of 10 customers gives a target from 15 to 20.
void CustomersServedRule(const BoardCounts& b, Candidates& out) {
  const int points = RandomInt(2, 4);
  const float f = GameServices::Random().Range(1.5f, 2.0f);
  out.Add(std::make_unique<QuestTaskDataCustomersServed>(
              "quest_task_CustomersServed", points,
              engine::Mathf::RoundToInt(f * static_cast<float>(b.averageCustomers))),
          5);
}

void DishRules(const BoardCounts& b, Candidates& out) {
  if (!b.kitchenUnlocked || !b.foods) return;
  const FoodsModel& foods = *b.foods;
  // Without a chef nobody could prepare the dish. The target grows by 7 per chef: two chefs give
  // 14 to 18 dishes.
  if (b.chefs >= 1) {
    const Food food = foods.GetRandomUnlockedFood();
    // None means there is no dish to ask for; the points are not drawn then, so the random
    // sequence moves on differently.
    if (food != Food::None) {
      const int points = RandomInt(2, 4);
      out.Add(std::make_unique<QuestTaskDataPrepareXFoodYTimes>("quest_task_PrepareXFoodYTimes", points, food,
                                                                RandomInt(0, 4) + 7 * b.chefs),
              5);
    }
  }
  // The added 0.1 lifts a whole average to the next star before rounding up: 2.5 pays 2 * 3 = 6
  // points, 3.0 pays 2 * 4 = 8. The target lies just 0.05 per floor above the present average.
  const float average = foods.GetAverageStars();
  if (average < 4.5f) {
    out.Add(std::make_unique<QuestTaskDataHaveAverageStars>("quest_task_HaveAverageStars",
                                                            2 * Ceil(average + 0.1f),
                                                            average + 0.05f * static_cast<float>(b.L + 1)),
            5);
  }
  // Stays 0 when no food has a level, which asks for a first star. The check against 4 below keeps
  // the target at 5 or less.
  int bestLevel = 0;
  for (int level : foods.LevelValues)
    bestLevel = std::max(bestLevel, level);
  if (bestLevel <= 4)
    out.Add(std::make_unique<QuestTaskDataHaveStarMeal>("quest_task_HaveStarMeal", 4, bestLevel + 1), 5);
  // Each of the whole-day tasks is offered once a dish of its course is unlocked; before that the
  // day could not be filled.
  if (foods.IsAnyDessertUnlocked())
    out.Add(
        std::make_unique<QuestTaskDataServeOnlyDessertsWholeDay>("quest_task_ServeOnlyDessertsWholeDay", 4),
        5);
  if (foods.IsAnyMainCourseUnlocked())
    out.Add(std::make_unique<QuestTaskDataServeOnlyMainCoursesWholeDay>(
                "quest_task_ServeOnlyMainCoursesWholeDay", 4),
            5);
  if (foods.IsAnySoupUnlocked())
    out.Add(std::make_unique<QuestTaskDataServeOnlySoupsWholeDay>("quest_task_ServeOnlySoupsWholeDay", 4), 5);
}

void KitchenRules(const BoardCounts& b, Candidates& out) {
  if (!b.kitchenUnlocked) return;
  // Asks for 50 ingredients per crate, 150 with three crates, and for 50 while there is none.
  out.Add(std::make_unique<QuestTaskDataBuyIngredients>("quest_task_BuyIngredients", 3,
                                                        b.crates > 0 ? 50 * b.crates : 50),
          5);
  // The order sets what the player is told to buy first: crate, counter and plate shelf need no
  // further research, so they come before the props that do.
  if (b.crates == 0) out.BuyProp(1000);
  if (!b.hasCounter) out.BuyProp(1007);
  if (!b.hasPlateShelf) out.BuyProp(1006);
  if (!b.hasStove && b.Done(Research::Fireplace)) out.BuyProp(1001);
  if (!b.hasChoppingTable && b.Done(Research::ChoppingTable)) out.BuyProp(1002);
  // One research opens three props. They are proposed basin first, then spices shelf, then
  // cauldron, and may share the board because their ids differ.
  if (!b.hasBasin && b.Done(Research::SoupProps)) out.BuyProp(1003);
  if (!b.hasSpicesShelf && b.Done(Research::SoupProps)) out.BuyProp(1004);
  if (!b.hasCauldron && b.Done(Research::SoupProps)) out.BuyProp(1005);
  // Waits for the counter, so the player is sent to hire a chef after being sent to buy one of the
  // props the kitchen needs.
  if (b.hasCounter && b.chefs == 0)
    out.Add(std::make_unique<QuestTaskDataHireChef>("quest_task_HireChef", 5), QuestsModel::MustDoWeight);
}

void PartyRules(const BoardCounts& b, Candidates& out) {
  if (!b.eventsUnlocked) return;
  const int L = b.L;
  out.Add(std::make_unique<QuestTaskDataOrganizeEvent>("quest_task_OrganizeEvent", 3), 3);
  // Needs no party check, unlike the gold and royal tasks. With L = 2 it asks for 150 customers.
  out.Add(std::make_unique<QuestTaskDataServeRareCustomers>("quest_task_ServeRareCustomers", 4, 50 * (L + 1)),
          3);
  if (b.PartyPossible(TavernData::PartyType::BattleVictory))
    out.Add(
        std::make_unique<QuestTaskDataServeGoldCustomers>("quest_task_ServeGoldCustomers", 6, 50 * (L + 1)),
        3);
  // Royal customers are asked for in far smaller numbers than gold ones: with L = 1 the targets
  // are 4 and 100.
  if (b.PartyPossible(TavernData::PartyType::Wizard))
    out.Add(
        std::make_unique<QuestTaskDataServeRoyalCustomers>("quest_task_ServeRoyalCustomers", 8, 2 * (L + 1)),
        3);
}

void HotelRules(const BoardCounts& b, Candidates& out) {
  if (!b.hotelUnlocked) return;
  const TemporaryModel* temporary = TemporaryModel::I();
  if (!temporary) return;
  const int rooms = static_cast<int>(temporary->AllRoomData.size());
  // Asks for one room more than there are, and so for four at most.
  if (rooms <= 3) {
    const int points = RandomInt(2, 4);
    out.Add(std::make_unique<QuestTaskDataHaveHotelRooms>("quest_task_HaveHotelRooms", points, rooms + 1), 5);
  }
  // The best room counts, not the average; without rooms it stays 0 and the task asks for one
  // star.
  int stars = 0;
  for (const RoomData& room : temporary->AllRoomData)
    stars = std::max(stars, room.NumberOfStars());
  // Stops the task from asking for a star that research has not opened yet. Up to one star needs
  // nothing, two or three need HotelMisc1, four needs both researches, and a five-star room ends
  // these tasks. A best room of 3 with HotelMisc1 done gives a target of 4.
  if (stars <= 1 || ((stars == 2 || stars == 3) && b.Done(Research::HotelMisc1)) ||
      (stars == 4 && b.Done(Research::HotelMisc1) && b.Done(Research::HotelMisc2)))
    out.Add(std::make_unique<QuestTaskDataHaveStarHotelRoom>("quest_task_HaveStarHotelRoom", 3, stars + 1),
            5);
}

void StaffAndBooksRules(const BoardCounts& b, Candidates& out) {
  const int L = b.L;
  // One employee with a mood below 70 is enough. The weight of 10 is twice the usual 5, so the
  // task turns up more readily when staff are unhappy; with no staff it is not proposed.
  if (b.staff && std::any_of(b.staff->StaffInfos.begin(), b.staff->StaffInfos.end(),
                             [](const StaffInfo& s) { return s.Mood < 70; }))
    out.Add(std::make_unique<QuestTaskDataAllStaffHappy>("quest_task_AllStaffHappy", 5), 10);
  if (L <= 3 && b.daysPassed > 20) {
    const int points = RandomInt(3, 4);
    // Rounds the average up to a full hundred: 340 becomes 400, 300 stays 300. An income of zero
    // or less would give no usable target, so 200 takes its place.
    const int target = 100 * Ceil(static_cast<float>(b.averageIncome) / 100.0f);
    out.Add(std::make_unique<QuestTaskDataEarnMoreThanXInDay>("quest_task_EarnMoreThanXInDay", points,
                                                              target > 0 ? target : 200),
            5);
  }
  if (L <= 3) {
    // From here the tasks need no history of past days, so they have no minimum of days passed.
    out.Add(std::make_unique<QuestTaskDataLevelUpEmployee>("quest_task_LevelUpEmployee", 2), 5);
    out.Add(std::make_unique<QuestTaskDataReachCustomersPerDay>("quest_task_ReachCustomersPerDay", 3,
                                                                b.guestsPerDay + 20 * L + RandomInt(5, 9)),
            5);
  }
  // Unlike the earning task this one has no floor limit, so large taverns keep getting it.
  if (b.daysPassed > 20) {
    const int points = RandomInt(3, 4);
    const int target = 100 * Ceil(static_cast<float>(b.averageSpending) / 100.0f);
    out.Add(std::make_unique<QuestTaskDataSpendMoneyInDay>("quest_task_SpendMoneyInDay", points,
                                                           target > 0 ? target : 300),
            5);
  }
  // Rounds up to full tens, so an average of 23 asks for 30 in one day.
  const int target = 10 * Ceil(static_cast<float>(b.averageCustomers) / 10.0f);
  out.Add(std::make_unique<QuestTaskDataServeMoreThanXCustomersInDay>(
              "quest_task_ServeMoreThanXCustomersInDay", 3, target > 0 ? target : 15),
          3);
}

void ResearchRule(const BoardCounts& b, Candidates& out) {
  // With everything researched the task could not be completed, so it is not proposed.
  if (!b.research || b.research->AreAllResearchesDone()) return;
  const int points = RandomInt(2, 4);
  out.Add(std::make_unique<QuestTaskDataFinishResearch>("quest_task_FinishResearch", points,
                                                        static_cast<int>(b.research->ResearchedTechs.size())),
          5);
}

void BarRules(const BoardCounts& b, Candidates& out) {
  // Sums the unlocked barrels over all bars; at 50 liters each, three barrels ask for 150 liters.
  int barrels = 0;
  if (b.drinks)
    for (const auto& bar : b.drinks->BarInfos)
      barrels += static_cast<int>(bar.UnlockedBarrels.size());
  out.Add(
      std::make_unique<QuestTaskDataRefillLitersOfDrinks>("quest_task_RefillLitersOfDrinks", 3, 50 * barrels),
      5);
  // Held back until the player has been through one complete thief sequence and knows what the
  // task is about.
  if (b.tavern && b.tavern->HasSeenOneFullThiefSequence)
    out.Add(std::make_unique<QuestTaskDataDefendAgainstThieves>("quest_task_DefendAgainstThieves", 5), 5);
}

// The tasks that open a new part of the game once its research is done.
void MustDoRules(const BoardCounts& b, Candidates& out) {
  // Seen makes this a one-time quest: once it has been on the board it does not return, even if no
  // table was bought.
  if (!b.hasAdventurerTable && b.Done(Research::Adventures) && !b.Seen(QuestTaskType::BuyAdventurerTable))
    out.Add(std::make_unique<QuestTaskDataBuyAdventurerTable>("quest_task_BuyAdventurerTable", 5),
            QuestsModel::MustDoWeight);
  // Has no such memory, so it can come back whenever the last podium is gone.
  if (b.podiums == 0 && b.Done(Research::Musicians)) out.BuyProp(54);
  // A barrel is proposed from the moment its research is done until the drink is unlocked. Up to
  // three can be pending, but two barrel tasks never share the board, so they come one after
  // another in the order below.
  auto buyBarrel = [&](::DrinkType drink, Research kind) {
    if (!b.BarrelUnlocked(drink) && b.Done(kind))
      out.Add(std::make_unique<QuestTaskDataBuyBarrel>("quest_task_BuyBarrel", 3, static_cast<int>(drink)),
              QuestsModel::MustDoWeight);
  };
  buyBarrel(::DrinkType::Lemonade, Research::Lemonade);
  buyBarrel(::DrinkType::Wine, Research::Wine);
  buyBarrel(::DrinkType::Ale, Research::Ale);
  // Each part rules out a pointless request: musicians need the research and a podium, and a
  // tavern that has some scheduled has already done the task.
  if (b.Done(Research::Musicians) && b.podiums >= 1 && b.tavern && b.tavern->ScheduledMusicians.empty() &&
      !b.Seen(QuestTaskType::HireMusicians))
    out.Add(std::make_unique<QuestTaskDataHireMusicians>("quest_task_HireMusicians", 5),
            QuestsModel::MustDoWeight);
}

// The order decides two things: which random number each rule gets, and which must-do candidate
// comes first. A missing kitchen prop therefore goes ahead of a barrel.
constexpr CandidateRule kCandidateRules[] = {
    DiningRoomRules, CustomersServedRule, DishRules,    KitchenRules, PartyRules,
    HotelRules,      StaffAndBooksRules,  ResearchRule, BarRules,     MustDoRules,
};

// The first must-do candidate, else a weighted draw. Two unclaimed tasks of one kind never share the
// board (BuyProp: of one catalogue id).
std::unique_ptr<QuestTaskData> DrawCandidate(std::vector<Candidate> candidates,
                                             const std::vector<std::unique_ptr<QuestTaskData>>& board) {
  std::erase_if(candidates, [&board](const Candidate& c) {
    return std::any_of(board.begin(), board.end(), [&c](const std::unique_ptr<QuestTaskData>& task) {
      // A claimed task does not block its kind. The row being refilled still holds its claimed
      // task at this moment, so the same kind may follow itself.
      if (task->IsClaimed || task->Type != c.task->Type) return false;
      return c.task->Type != QuestTaskType::BuyProp || task->PrefabIdNeeded == c.task->PrefabIdNeeded;
    });
  });

  // Returns before any random number is used for the draw. The task is a member of the candidate,
  // so it needs the explicit move.
  for (Candidate& c : candidates) {
    if (c.weight > 100) {
      c.task->IsNew = true;
      return std::move(c.task);
    }
  }
  float total = 0;
  for (const Candidate& c : candidates)
    total += c.weight;
  // With an empty list no number is drawn, and the code runs on to the exception.
  const float draw = candidates.empty() ? 0.0f : GameServices::Random().Range(0.0f, total);
  float sum = 0;
  for (Candidate& c : candidates) {
    sum += c.weight;
    // Walks the weights until the running sum passes the draw: with weights 5, 5 and 3 a draw of
    // 7.2 passes 5 but not 10 and takes the second. A weight of 0 does not raise the sum, so this
    // loop cannot pick it.
    if (sum > draw) {
      c.task->IsNew = true;
      return std::move(c.task);
    }
  }
  // A draw of exactly the total (both ends are included) takes the last candidate.
  if (!candidates.empty()) {
    candidates.back().task->IsNew = true;
    return std::move(candidates.back().task);
  }
  // Reached when the filter has removed every candidate. The exception leaves RefillQuests, and
  // the rows filled before it stay filled.
  throw std::runtime_error("Could not find a new quest: " + engine::ToString(total) + " " +
                           engine::ToString(sum) + " " + engine::ToString(draw));
}

}  // namespace

// The board starts present but empty, which differs from absent: Init treats an absent board as a
// save without one.
QuestsModel::QuestsModel() : ActiveQuests(std::vector<std::unique_ptr<QuestTaskData>>{}) {}
QuestsModel::~QuestsModel() = default;
// Tasks and rewards are held by unique_ptr, so the model can be moved but not copied.
QuestsModel::QuestsModel(QuestsModel&&) noexcept = default;
QuestsModel& QuestsModel::operator=(QuestsModel&&) noexcept = default;

// Null until the savable models are set up, so callers that may run early have to check.
QuestsModel* QuestsModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->QuestsModel() : nullptr;
}

std::vector<std::unique_ptr<QuestTaskData>>& QuestsModel::Quests() {
  // Creates a missing board, so writers need no check; note that this turns absent into empty.
  if (!ActiveQuests) ActiveQuests.emplace();
  return *ActiveQuests;
}

const std::vector<std::unique_ptr<QuestTaskData>>& QuestsModel::Quests() const {
  // The const reader must not create a board, so it hands out one shared empty list.
  static const std::vector<std::unique_ptr<QuestTaskData>> none;
  return ActiveQuests ? *ActiveQuests : none;
}

// ---- Set-up ------------------------------------------------------------------------------------------

void QuestsModel::Init(bool isFirstTime, bool isSandbox) {
  // The steps depend on each other: the claimed ids are cleaned before the track copies them into
  // its flags, and the tasks are rebuilt last so that their own Update takes over from the base
  // one.
  if (isFirstTime) {
    SetInitialState();
  } else {
    ValidateLoaded();
  }
  // A save that lacks either part is completed here. Unclaimed tasks that are present stay,
  // because RefillQuests replaces claimed rows and adds missing ones.
  if (!ClaimedRewards || !ActiveQuests) SetInitialState();
  PopulateQuestRewards();
  RecreateActiveTasks();
  // Has to come after the track is built, since it claims every reward listed there. The sandbox
  // has no open tasks and nothing left to unlock.
  if (isSandbox) {
    ActiveQuests.emplace();
    ClaimedRewards.emplace();
    for (const auto& reward : questRewards)
      ClaimedRewards->push_back(reward->Id);
    // The flags were copied from the saved ids before the sandbox filled them, so they are set
    // here as well.
    for (const auto& reward : questRewards)
      reward->IsClaimed = true;
    // The length of the track, 42, is well above the six prop rewards on it.
    MostQuestPropsSeen = static_cast<int>(questRewards.size());
  }
}

void QuestsModel::SetInitialState() {
  // There is no scene yet, so null stands for a tavern with nothing placed.
  RefillQuests(nullptr);
  ClaimedRewards.emplace();
}

void QuestsModel::PopulateQuestRewards() {
  using namespace QuestsData;
  // The elite employees are the same on every build: one generator seeded with 0, in this order.
  const StaffSettings& settings = *StaffSettings::I();
  // The names are read in the language set at this moment and follow a later change once the track
  // is built again.
  const LanguageType language = CurrentLanguage();
  const auto& male = settings.MaleNames(language);
  const auto& female = settings.FemaleNames(language);
  // A name list shorter than the index gives an empty name instead of reading past its end.
  auto name = [](const std::vector<std::string>& names, std::size_t index) {
    return index < names.size() ? names[index] : std::string();
  };
  engine::SystemRandom rnd(0);
  StaffInfo eliteChef1 =
      StaffUtil::GenerateNewChef(rnd, 9, name(male, 3), 0, 5, TraitEnum::DoubleSoupPreparation, true);
  StaffInfo eliteWaitress1 =
      StaffUtil::GenerateNewWaitress(rnd, 9, name(female, 3), 0, 2, TraitEnum::WaitressCarryMoreDrinks, true);
  StaffInfo eliteBartender1 =
      StaffUtil::GenerateNewBartender(rnd, 9, name(male, 7), 0, 6, TraitEnum::BartenderCarryMoreDrinks, true);
  StaffInfo eliteChef2 =
      StaffUtil::GenerateNewChef(rnd, 9, name(male, 3), 0, 1, TraitEnum::DessertsExtra, true);

  std::vector<std::unique_ptr<QuestReward>> track;
  track.reserve(42);
  auto money = [&](QuestRewardId id, int points, int amount) {
    track.push_back(std::make_unique<QuestRewardMoney>(id, points, amount));
  };
  auto food = [&](QuestRewardId id, int points, Food foodType) {
    track.push_back(std::make_unique<QuestRewardFood>(id, points, foodType));
  };
  auto prop = [&](QuestRewardId id, int points) {
    track.push_back(std::make_unique<QuestRewardProp>(id, points));
  };
  auto staff = [&](QuestRewardId id, int points, StaffInfo info) {
    track.push_back(std::make_unique<QuestRewardStaff>(id, points, std::move(info)));
  };
  auto tile = [&](QuestRewardId id, int points, TavernData::FloorType floor) {
    track.push_back(std::make_unique<QuestRewardFloorTile>(id, points, floor));
  };
  // Thresholds run from 10 to 420 in steps of 10, with money on every other row. Claims are saved
  // by id, so a row can move to another threshold without touching old saves, but an id must not
  // be reused for a different reward.
  money(QuestRewardId::Money1, 10, 100);
  tile(QuestRewardId::FloorTile1, 20, TavernData::FloorType::Stone2);
  money(QuestRewardId::Money2, 30, 150);
  prop(QuestRewardId::DutchShips, 40);
  money(QuestRewardId::Money3, 50, 200);
  food(QuestRewardId::Cheese, 60, Food::Cheese);
  money(QuestRewardId::Money4, 70, 250);
  food(QuestRewardId::StrawberryDessert, 80, Food::StrawberryCake);
  money(QuestRewardId::Money5, 90, 300);
  food(QuestRewardId::GreenPeasStew, 100, Food::GreenPeas);
  money(QuestRewardId::Money6, 110, 350);
  staff(QuestRewardId::EliteWaitress1, 120, std::move(eliteWaitress1));
  money(QuestRewardId::Money7, 130, 400);
  food(QuestRewardId::MushroomSoup, 140, Food::MushroomSoup);
  money(QuestRewardId::Money8, 150, 450);
  prop(QuestRewardId::Harvest, 160);
  money(QuestRewardId::Money9, 170, 500);
  tile(QuestRewardId::FloorTile2, 180, TavernData::FloorType::Boards);
  money(QuestRewardId::Money10, 190, 550);
  prop(QuestRewardId::ArnolfiniPortrait, 200);
  money(QuestRewardId::Money11, 210, 600);
  prop(QuestRewardId::StarryNight, 220);
  money(QuestRewardId::Money12, 230, 650);
  staff(QuestRewardId::EliteChef1, 240, std::move(eliteChef1));
  money(QuestRewardId::Money13, 250, 700);
  food(QuestRewardId::Ham, 260, Food::Ham);
  money(QuestRewardId::Money14, 270, 800);
  food(QuestRewardId::FishStew, 280, Food::FishStew);
  money(QuestRewardId::Money15, 290, 900);
  prop(QuestRewardId::MonaLisa, 300);
  money(QuestRewardId::Money16, 310, 1000);
  staff(QuestRewardId::EliteBartender1, 320, std::move(eliteBartender1));
  money(QuestRewardId::Money17, 330, 1100);
  food(QuestRewardId::WalnutCake, 340, Food::WalnutCake);
  money(QuestRewardId::Money18, 350, 1200);
  food(QuestRewardId::CoconutPudding, 360, Food::CoconutPudding);
  money(QuestRewardId::Money19, 370, 1400);
  staff(QuestRewardId::EliteChef2, 380, std::move(eliteChef2));
  money(QuestRewardId::Money20, 390, 1600);
  food(QuestRewardId::Turkey, 400, Food::Turkey);
  money(QuestRewardId::Money21, 410, 1800);
  prop(QuestRewardId::Venus, 420);

  // A quest prop missing from the catalogue fails here, once per load, rather than on every opening
  // of the quests screen.
  if (const VisualSettings* catalogue = VisualSettings::I()) {
    for (const auto& reward : track)
      if (reward->Type == QuestRewardType::Prop) catalogue->GetQuestPropInfo(reward->Id);
  }
  for (auto& reward : track)
    reward->IsClaimed = IsClaimed(reward->Id);
  // Replaces the old track as the last step, so a failed catalogue lookup above leaves it as it
  // was. Pointers from FindReward into the old track end here.
  questRewards = std::move(track);
}

void QuestsModel::RecreateActiveTasks() {
  std::vector<std::unique_ptr<QuestTaskData>> rebuilt;
  for (const auto& saved : Quests()) {
    if (!saved) continue;
    std::unique_ptr<QuestTaskData> task = QuestTaskData::CreateOfType(saved->Type);
    // Drops the record and goes on with the rest, so one unusable task does not cost the whole
    // board. The free row is filled by the next RefillQuests.
    if (!task) {
      engine::Log::Error(
          engine::Format("Quest save: dropped a task of kind {0}", static_cast<int>(saved->Type)));
      continue;
    }
    task->TextKey = saved->TextKey;
    task->Points = saved->Points;
    task->Type = saved->Type;
    // Each kind takes over just the fields that describe its goal; the rest keep what the default
    // constructor gave them.
    switch (saved->Type) {
      case QuestTaskType::PrepareXFoodYTimes:
        task->FoodType = saved->FoodType;
        task->VariableNeeded = saved->VariableNeeded;
        break;
      case QuestTaskType::HaveAverageStars:
        task->VariableNeededFloat = saved->VariableNeededFloat;
        break;
      case QuestTaskType::BuyProp:
        task->PrefabIdNeeded = saved->PrefabIdNeeded;
        break;
      case QuestTaskType::OwnDecorationsOfType:
        task->PrefabIdNeeded = saved->PrefabIdNeeded;
        task->VariableNeeded = saved->VariableNeeded;
        break;
      // One event or one level-up is the goal by definition, so the saved number is not consulted.
      case QuestTaskType::OrganizeEvent:
      case QuestTaskType::LevelUpEmployee:
        task->VariableNeeded = 1;
        break;
      case QuestTaskType::TablesOwned:
      case QuestTaskType::SeatsOwned:
      case QuestTaskType::CustomersServed:
      case QuestTaskType::HaveHotelRooms:
      case QuestTaskType::OwnCarpets:
      case QuestTaskType::OwnDecoration:
      case QuestTaskType::ServeRareCustomers:
      case QuestTaskType::ServeGoldCustomers:
      case QuestTaskType::ServeRoyalCustomers:
      case QuestTaskType::OwnTablesFor8:
      case QuestTaskType::EarnMoreThanXInDay:
      case QuestTaskType::ServeMoreThanXCustomersInDay:
      case QuestTaskType::HaveStarHotelRoom:
      case QuestTaskType::HaveStarMeal:
      case QuestTaskType::BuyIngredients:
      case QuestTaskType::RefillLitersOfDrinks:
      case QuestTaskType::SpendMoneyInDay:
      case QuestTaskType::ReachCustomersPerDay:
      case QuestTaskType::BuyBarrel:
        task->VariableNeeded = saved->VariableNeeded;
        break;
      default:
        break;
    }
    // Progress is restored for every kind. Without it a task at 12 of 20 customers would start
    // again at 0, and a claimed one could be claimed twice.
    task->IsCompleted = saved->IsCompleted;
    task->IsClaimed = saved->IsClaimed;
    task->VariableCurrent = saved->VariableCurrent;
    rebuilt.push_back(std::move(task));
  }
  // Swapped in after the loop, because the loop still reads the old board by reference.
  ActiveQuests = std::move(rebuilt);
}

void QuestsModel::ValidateLoaded() {
  // An absent list is left absent, so that Init can still tell it from an empty one.
  if (ClaimedRewards) {
    const std::size_t before = ClaimedRewards->size();
    std::vector<QuestRewardId> claimed;
    for (QuestRewardId id : *ClaimedRewards) {
      // The first copy of an id stays and the order is kept: 1, 1, 0 becomes 1, and the log
      // reports 2 dropped.
      if (id == QuestRewardId::None || !engine::IsValidEnum(id)) continue;
      if (std::find(claimed.begin(), claimed.end(), id) == claimed.end()) claimed.push_back(id);
    }
    if (claimed.size() != before)
      engine::Log::Error(engine::Format("Quest save: dropped {0} unknown or repeated claimed rewards",
                                        before - claimed.size()));
    ClaimedRewards = std::move(claimed);
  }
  if (ActiveQuests) {
    // The rest of the model uses board entries without a null check, so empty ones have to go
    // before anything reads them.
    std::erase_if(*ActiveQuests, [](const std::unique_ptr<QuestTaskData>& t) { return !t; });
    if (ActiveQuests->size() > MaxActiveQuests) {
      engine::Log::Error(
          engine::Format("Quest save: {0} tasks on a board of {1}", ActiveQuests->size(), MaxActiveQuests));
      // Keeps the first rows. RefillQuests adds and replaces but does not shrink, so a board that
      // is too long would stay that way.
      ActiveQuests->resize(MaxActiveQuests);
    }
  }
  std::erase_if(QuestTypesAlreadySeen,
                [](QuestTaskType t) { return t == QuestTaskType::None || !engine::IsValidEnum(t); });
  // A negative balance would put even the first rewards further away than their thresholds say.
  QuestPoints = std::max(QuestPoints, 0);
  NumberOfQuestsEver = std::max(NumberOfQuestsEver, 0);
}

// ---- The board ---------------------------------------------------------------------------------------

void QuestsModel::AddGenerated(std::unique_ptr<QuestTaskData> task, std::size_t row, bool append) {
  // Records the kind once, at the moment its task reaches the board; candidates that were not
  // drawn leave no trace.
  if (std::find(QuestTypesAlreadySeen.begin(), QuestTypesAlreadySeen.end(), task->Type) ==
      QuestTypesAlreadySeen.end())
    QuestTypesAlreadySeen.push_back(task->Type);
  // When appending, row is ignored; otherwise it has to be an existing row, whose old task is
  // destroyed.
  if (append) {
    Quests().push_back(std::move(task));
  } else {
    Quests()[row] = std::move(task);
  }
  // Counted after each single task, so the next call of GetRiggedQuest moves on to the next
  // opening task within the same refill.
  ++NumberOfQuestsEver;
}

void QuestsModel::RefillQuests(const PlacedPropsView* tavernController) {
  // Each new task is on the board before the next is drawn, which is what keeps kinds from
  // repeating within one refill.
  while (Quests().size() < MaxActiveQuests)
    AddGenerated(GetNextQuest(tavernController), 0, true);
  // Replaces in place, so the other tasks keep their rows. A task that is complete but unclaimed
  // stays, and its points are not lost.
  for (std::size_t row = 0; row < Quests().size(); ++row)
    if (Quests()[row]->IsClaimed) AddGenerated(GetNextQuest(tavernController), row, false);
}

void QuestsModel::UpdateTasks(const PlacedPropsView* tavernController) {
  // Visits completed and claimed tasks too.
  for (auto& task : Quests())
    task->Update(tavernController);
}

std::unique_ptr<QuestTaskData> QuestsModel::GetRiggedQuest() const {
  // Works on the number of tasks ever made, not on the rows, so the opening plays once per game.
  // These five skip the filter against the board and use no random numbers.
  switch (NumberOfQuestsEver) {
    case 0:
      return std::make_unique<QuestTaskDataTablesOwned>("quest_task_tablesOwned", 3, 4);
    case 1:
      return std::make_unique<QuestTaskDataSeatsOwned>("quest_task_seatsOwned", 2, 8);
    case 2:
      return std::make_unique<QuestTaskDataChangeTavernName>("quest_task_ChangeTavernName", 2);
    case 3:
      // The 0 is the baseline of finished researches.
      return std::make_unique<QuestTaskDataFinishResearch>("quest_task_FinishResearch", 2, 0);
    case 4:
      return std::make_unique<QuestTaskDataCustomersServed>("quest_task_CustomersServed", 3, 20);
    default:
      // Null tells GetNextQuest that the opening is over and the generator takes its place.
      return nullptr;
  }
}

std::unique_ptr<QuestTaskData> QuestsModel::GetNextQuest(const PlacedPropsView* tavernController) {
  // Checked first, so the opening tasks come whatever the state of the tavern.
  if (auto rigged = GetRiggedQuest()) return rigged;
  const BoardCounts board = GatherBoardCounts(*this, tavernController);
  Candidates candidates;
  for (CandidateRule rule : kCandidateRules)
    rule(board, candidates);
  return DrawCandidate(std::move(candidates.list), Quests());
}

// ---- Rewards -----------------------------------------------------------------------------------------

bool QuestsModel::IsClaimed(QuestRewardId questId) const {
  // Without a claimed list nothing counts as claimed.
  return ClaimedRewards &&
         std::find(ClaimedRewards->begin(), ClaimedRewards->end(), questId) != ClaimedRewards->end();
}

QuestRewardId QuestsModel::RewardThatUnlocks(Food foodType) {
  for (const auto& [food, reward] : kLockedFoods)
    if (food == foodType) return reward;
  // None means that the track has no say over this food.
  return QuestRewardId::None;
}

bool QuestsModel::IsFoodLocked(Food foodType) const {
  const QuestRewardId reward = RewardThatUnlocks(foodType);
  // Answers for the reward track alone: a food that is not in the table counts as unlocked here
  // even if something else still locks it.
  return reward != QuestRewardId::None && !IsClaimed(reward);
}

// The pointer belongs to the track and stays valid until the track is built again; null for an id
// without a reward.
const QuestsData::QuestReward* QuestsModel::FindReward(QuestRewardId id) const {
  for (const auto& reward : questRewards)
    if (reward->Id == id) return reward.get();
  return nullptr;
}

void QuestsModel::MarkRewardAsClaimed(QuestRewardId questId) {
  if (!ClaimedRewards) ClaimedRewards.emplace();
  // A second call with the same id changes nothing in the list. The reward itself is not paid out
  // here; this method just records the claim and its effects on shop and menu.
  if (!IsClaimed(questId)) ClaimedRewards->push_back(questId);
  const auto& questProps = VisualSettings::I()->QuestPropInfos;
  if (std::any_of(questProps.begin(), questProps.end(),
                  [questId](const VisualSettings::QuestPropInfo& p) { return p.RequiredQuest == questId; }))
    ShouldShowPropShopNotification = true;
  TavernModel* tavern = TavernModel::I();
  FoodsModel* foods = FoodsModel::I();
  // Has to follow the claim, because the count is taken from this model and a food just claimed
  // would still be locked before it.
  if (tavern && foods) foods->RefreshNumberOfFoodUnlocked(*tavern, *this);
}

int QuestsModel::ClaimedQuestPropCount() const {
  // Counts catalogue entries, not rewards, so two props tied to one reward would both count.
  const auto& questProps = VisualSettings::I()->QuestPropInfos;
  return static_cast<int>(std::count_if(questProps.begin(), questProps.end(),
                                        [this](const auto& p) { return IsClaimed(p.RequiredQuest); }));
}

void QuestsModel::RefreshMostQuestPropsSeen() {
  MostQuestPropsSeen = ClaimedQuestPropCount();
}

void QuestsModel::AddQuestPoints(int amount) {
  // Reaching a threshold claims nothing by itself; it lets ShouldShowQuestsNotification report the
  // reward as ready.
  QuestPoints += amount;
}

bool QuestsModel::ShouldShowQuestsNotification() const {
  // True while tasks have been made that the player has not looked at, for instance with 5 seen of
  // 6.
  if (HighestQuestNumberSeen < NumberOfQuestsEver) return true;
  for (const auto& task : Quests())
    if (task->IsCompleted && !task->IsClaimed) return true;
  // Reaching a threshold exactly is enough: 10 points make the first reward claimable.
  for (const auto& reward : questRewards)
    if (!reward->IsClaimed && QuestPoints >= reward->QuestPointsNeeded) return true;
  return false;
}

// ---- Hooks -------------------------------------------------------------------------------------------

void QuestsModel::OnCustomerServed(StatsModel::CustomerClass customerClass) {
  // Raises counters and leaves completion to the task's Update. One rare customer advances both a
  // general and a rare task; a common one advances just the general.
  for (auto& task : Quests()) {
    switch (task->Type) {
      case QuestTaskType::CustomersServed:
        ++task->VariableCurrent;
        break;
      case QuestTaskType::ServeRareCustomers:
        if (customerClass == StatsModel::CustomerClass::Rare) ++task->VariableCurrent;
        break;
      case QuestTaskType::ServeGoldCustomers:
        if (customerClass == StatsModel::CustomerClass::Gold) ++task->VariableCurrent;
        break;
      case QuestTaskType::ServeRoyalCustomers:
        if (customerClass == StatsModel::CustomerClass::Royal) ++task->VariableCurrent;
        break;
      default:
        break;
    }
  }
}

void QuestsModel::OnFoodPrepared(Food foodType) {
  // Two conditions, as the task names one dish. The counter keeps rising after the target is
  // reached.
  for (auto& task : Quests())
    if (task->Type == QuestTaskType::PrepareXFoodYTimes && task->FoodType == foodType)
      ++task->VariableCurrent;
}

void QuestsModel::OnEmployeeLevelUp() {
  // Marks the task complete at once, because a single level-up is the whole goal and there is
  // nothing to count.
  for (auto& task : Quests())
    if (task->Type == QuestTaskType::LevelUpEmployee) task->IsCompleted = true;
}

void QuestsModel::OnIngredientsBought(int amount) {
  // Adds the quantity bought and not the number of purchases, in line with the target of 50 per
  // crate.
  for (auto& task : Quests())
    if (task->Type == QuestTaskType::BuyIngredients) task->VariableCurrent += amount;
}

void QuestsModel::OnRefillDrink(int amount) {
  // The amount has to be in liters, the unit of the 50 per barrel in BarRules.
  for (auto& task : Quests())
    if (task->Type == QuestTaskType::RefillLitersOfDrinks) task->VariableCurrent += amount;
}

void QuestsModel::OnDefendedAgainstThief() {
  // One defence completes the task at once, with no counter involved.
  for (auto& task : Quests())
    if (task->Type == QuestTaskType::DefendAgainstThieves) task->IsCompleted = true;
}

void QuestsModel::OnNewDayStart(const PlacedPropsView* tavernController) {
  // Rows claimed during the day get their new tasks here, measured against the props that stand in
  // the tavern at that moment.
  RefillQuests(tavernController);
}
