/*
 * Turns passers-by on the road into tavern customers and hotel guests. Wanted arrivals wait in two
 * queues, one filled by a timer or a party and one by the hotel spawner; Tick matches them with
 * walkers near the centre of the road, gives each a seat or bed and switches the walker's
 * component on. A customer in use stands in two lists: customersUsingTavern until its remove
 * callback, and instantiatedCustomers until its destroy callback hands it back to the road. Init
 * must run before the first Tick, as it sets the road and the hotel spawner.
 */
#include "game/characters/CustomerSpawner.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/building/BedPropController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/SittingProp.h"
#include "game/building/TableProp.h"
#include "game/characters/CustomerController.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/core/AllSavableModels.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"

namespace {

using engine::Vec3;

// The groups are tested in order and the first match wins; a type in no group gives None.
StatsModel::CustomerClass ClassOf(CustomerType type) {
  if (CustomerTypeExtensions::IsCommon(type)) return StatsModel::CustomerClass::Common;
  if (CustomerTypeExtensions::IsRare(type)) return StatsModel::CustomerClass::Rare;
  if (CustomerTypeExtensions::IsGold(type)) return StatsModel::CustomerClass::Gold;
  if (CustomerTypeExtensions::IsRoyal(type)) return StatsModel::CustomerClass::Royal;
  return StatsModel::CustomerClass::None;
}

bool PartyInProgress() {
  const EventsModel* events = EventsModel::I();
  return events && events->IsEventInProgress();
}

// Without a time model it is never too late.
bool TooLateToComeIn() {
  const TimeModel* time = TimeModel::I();
  return time && time->IsTooLateToComeIn();
}

const PropState* StateOf(int propId) {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetPropState(propId) : nullptr;
}

// An id without a snapshot counts as unchanged, which covers the table id -1 of hotel guests. A
// prop that had a snapshot but has no state any more counts as changed.
bool ChangedSince(const std::map<int, PropState>& saved, int id) {
  const auto it = saved.find(id);
  if (it == saved.end()) return false;
  const PropState* now = StateOf(id);
  return !now || now->X != it->second.X || now->Y != it->second.Y || now->Rotation != it->second.Rotation;
}

// A copy by value, since the live state may be altered while the player builds. Just the three
// fields that ChangedSince compares are filled.
PropState Snapshot(const PropState& state) {
  PropState s;
  s.X = state.X;
  s.Y = state.Y;
  s.Rotation = state.Rotation;
  return s;
}

}  // namespace

// The party queue is filled before the road is told of the new day, because the road receives that
// queue to prepare its walkers.
void CustomerSpawner::Init(CustomerWalkPath* customerPath) {
  customerWalkPath = customerPath;
  hotelCustomerSpawner = std::make_unique<HotelCustomerSpawner>(
      [this](const HotelCustomerSpawner::SpawnData& entry) { SpawnHotelCustomer(entry); });
  customerPrefab_.name = "Customer";
  customerPrefab_.build = [](engine::Object& root) { CustomerController::BuildTemplate(root); };
  if (customerPath) customerPath->SetCustomerSource(this);
  // A game loaded in the middle of a day goes on with that day's log: new customers take ids after
  // the ones it holds, so that no one's story is mixed into another's.
  if (const StatsModel* stats = StatsModel::I(); stats && !stats->DayFinancialData.empty()) {
    // With 41 as the highest id in today's log, the next customer gets 42.
    for (const LogData& log : stats->Today().Logs)
      customerCounter = std::max(customerCounter, log.CustomerId + 1);
  }
  // A head start: once staff is ready, an interval of 20 seconds turns these 100 seconds into five
  // arrivals at once. OnNewDayStart begins from 0 instead.
  spawnTimer = 100.0f;
  GenerateCustomersForEvent();
  if (customerPath) customerPath->OnNewDayStart(customersToBeSpawned);
}

// Null until Init has set the build function.
const engine::Prefab* CustomerSpawner::GetCustomerPrefab(CustomerType) const {
  // Every template is the articulated figure; the type chooses its looks.
  return customerPrefab_.build ? &customerPrefab_ : nullptr;
}

// Each guest is asked for with specials allowed, so the party's special guests come first in the
// queue and the ordinary ones follow.
void CustomerSpawner::GenerateCustomersForEvent() {
  EventsModel* events = EventsModel::I();
  if (!events || !events->IsEventInProgress()) return;
  // The party's remaining guests, re-read before each; capped so a bad count cannot hang the start.
  for (int i = 0;
       i < 1000 && static_cast<int>(customersToBeSpawned.size()) < events->CustomersRemainingToday(); ++i)
    customersToBeSpawned.push_back(GetCustomerTypeToSpawn(true, true));
}

// Seconds between two arrivals. At 6 people per minute this is 60 / 6 * 0.857, about 8.6 seconds;
// the floor of 0.48 is reached at about 107 per minute. FLT_MAX means no timed arrivals: during a
// party the guests come from GenerateCustomersForEvent, and a rate of zero, below zero or NaN
// would give no usable interval.
float CustomerSpawner::WantedInterval() {
  const TavernModel* tavern = TavernModel::I();
  const float ppm = tavern ? tavern->PeoplePerMinute() : 0.0f;
  if (PartyInProgress() || !(ppm > 0.0f)) return FLT_MAX;
  return std::max(60.0f / ppm * 0.85714287f, 0.48f);
}

// Drops handles whose customer no longer exists. Tick and ResetCustomers use the handles
// afterwards without testing them, so this has to come first there.
void CustomerSpawner::Prune() {
  const auto gone = [](const engine::Handle<CustomerController>& c) { return !c; };
  customersUsingTavern.erase(std::remove_if(customersUsingTavern.begin(), customersUsingTavern.end(), gone),
                             customersUsingTavern.end());
  instantiatedCustomers.erase(
      std::remove_if(instantiatedCustomers.begin(), instantiatedCustomers.end(), gone),
      instantiatedCustomers.end());
  RefreshView();
}

// The view holds raw pointers copied from instantiatedCustomers, so it must be rebuilt after every
// change to that list or it would point at customers no longer in it.
void CustomerSpawner::RefreshView() {
  instantiatedView_.clear();
  for (const auto& c : instantiatedCustomers)
    instantiatedView_.push_back(c.get());
}

// The queues are served before new arrivals are rolled, so a customer rolled in this tick is
// matched in the next one at the earliest. Arrivals still queued when the day has ended are
// dropped.
void CustomerSpawner::Tick() {
  Prune();
  if (hotelCustomerSpawner) hotelCustomerSpawner->Tick();
  PickPotentialHotelCustomer();
  PickPotentialTavernCustomer();
  TimeModel* time = TimeModel::I();
  if (time && time->IsDayEnded) customersToBeSpawned.clear();

  const StaffModel* staff = StaffModel::I();
  const ICustomerScene* scene = tavernController;
  // Somebody must make the orders, a chef or a bartender, and a waitress must bring them. Being
  // hired is not enough: the scene must also report such staff ready to work.
  const bool hired =
      staff && (staff->IsStaffHired(StaffType::Chef, 1) || staff->IsStaffHired(StaffType::Bartender, 1)) &&
      staff->IsStaffHired(StaffType::Waitress, 1);
  const bool ready =
      scene &&
      (scene->HasStaffReadyToWork(StaffType::Chef) || scene->HasStaffReadyToWork(StaffType::Bartender)) &&
      scene->HasStaffReadyToWork(StaffType::Waitress);
  if (hired && ready) {
    // Time counts only while the staff is ready, so a tavern without staff does not build up a
    // crowd.
    spawnTimer += this->time().deltaTime();
    const float interval = WantedInterval();
    if (interval < spawnTimer && !TooLateToComeIn()) {
      // A long frame may owe several arrivals: with an interval of 20 and the timer at 45, two are
      // queued and 5 seconds are kept. The loop ends because WantedInterval never goes below 0.48.
      while (interval < spawnTimer) {
        spawnTimer -= interval;
        customersToBeSpawned.push_back(GetCustomerTypeToSpawn(false, true));
      }
    }
  }

  // Hotel guests stay overnight and do not hold up the end of the day; table customers do. An
  // empty list counts as only hotel guests.
  bool onlyHotelGuests = true;
  for (const auto& c : customersUsingTavern)
    onlyHotelGuests = onlyHotelGuests && c->IsGoingToHotel;
  if (onlyHotelGuests && time && time->IsDayEnded && !time->IsWaitingForNewDay) {
    // Setting this flag first keeps later ticks from reporting the end of the same day again.
    time->IsWaitingForNewDay = true;
    if (tavernController) tavernController->OnBusinessDayEnded();
  }
}

// Returns the first fitting walker and its index in the given list, or null and -1. Outside a
// party a wish for a common or rare type accepts a walker of either group, so a guest need not
// wait for the exact type to pass; in a party, and for the other types, it must match exactly. The
// index holds only until the list changes.
std::pair<CustomerController*, int> CustomerSpawner::PickPotentialCustomerAndIndex(
    const std::vector<engine::Handle<AiAgentBase>>& candidates, CustomerType type) const {
  const bool loose =
      (CustomerTypeExtensions::IsCommon(type) || CustomerTypeExtensions::IsRare(type)) && !PartyInProgress();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    auto* c = dynamic_cast<CustomerController*>(candidates[i].get());
    if (!c) continue;
    const CustomerType t = c->CustType;
    if (t == type || (loose && (CustomerTypeExtensions::IsCommon(t) || CustomerTypeExtensions::IsRare(t))))
      return {c, static_cast<int>(i)};
  }
  return {nullptr, -1};
}

void CustomerSpawner::CalculateHotelGuestSpawnTimes() {
  if (hotelCustomerSpawner) hotelCustomerSpawner->CalculateSpawnTimes();
}

void CustomerSpawner::CalculateSingleHotelGuestSpawnTime(const PropState& bed, const RoomData& room) {
  // A room with an error gets no guests, neither in the whole roll nor for a bed bought into it.
  if (hotelCustomerSpawner && !room.HasError()) hotelCustomerSpawner->CalculateSingleSpawnTime(bed, room);
}

void CustomerSpawner::SpawnHotelCustomer(const HotelCustomerSpawner::SpawnData& entry) {
  customersToBeSpawnedHotel.push_back(entry);
}

// Guests are sought as Peasant, under the matching rules of PickPotentialCustomerAndIndex. An
// entry without a walker stays queued for a later tick.
void CustomerSpawner::PickPotentialHotelCustomer() {
  CustomerWalkPath* road = customerWalkPath.get();
  if (!road || customersToBeSpawnedHotel.empty()) return;
  std::vector<engine::Handle<AiAgentBase>> candidates = road->GetCustomersCloseToCenter();
  for (std::size_t i = 0; i < customersToBeSpawnedHotel.size();) {
    auto [c, k] = PickPotentialCustomerAndIndex(candidates, CustomerType::Peasant);
    if (!c) {
      ++i;
      continue;
    }
    // Copied because the entry is erased before it is used. It leaves the queue even if its bed
    // cannot be reached, unlike a table customer's entry; the walker then stays a candidate for
    // the next entry, which has moved to the same index.
    const HotelCustomerSpawner::SpawnData entry = customersToBeSpawnedHotel[i];
    customersToBeSpawnedHotel.erase(customersToBeSpawnedHotel.begin() + static_cast<std::ptrdiff_t>(i));
    if (!ActivateHotelCustomer(*c, entry)) continue;
    // The walker leaves both the road's pool and the local candidates, so it cannot be picked
    // twice. Its component is switched on last, once it has a destination.
    road->RemovePotentialCustomerFromPool(*c);
    candidates.erase(candidates.begin() + k);
    c->set_enabled(true);
  }
}

// Nothing is changed until a bed with the wanted id and a reachable side is found, so a false
// result leaves the customer a passer-by.
bool CustomerSpawner::ActivateHotelCustomer(CustomerController& customer,
                                            const HotelCustomerSpawner::SpawnData& entry) {
  if (!tavernController) return false;
  // The bed's own cells are in the walkers' way: the guest must reach the side it lies down from.
  BedPropController* bed = nullptr;
  engine::Object* place = nullptr;
  for (PropController* prop : tavernController->InstantiatedProps()) {
    auto* candidate = dynamic_cast<BedPropController*>(prop);
    if (!candidate || candidate->Id != entry.BedId) continue;
    engine::Object* side = candidate->InteractionPoint(entry.IndividualSeatId);
    if (side && customer.IsPathPossible(side->transform().position())) {
      bed = candidate;
      place = side;
      break;
    }
  }
  if (!bed) return false;
  // The current counter value becomes the customer's id, and the callbacks later find the customer
  // by it. The counter moves on only after success.
  customer.Initialize(
      customerCounter, nullptr, tavernController, entry.IndividualSeatId, -1,
      [this](int id) { RemoveCustomer(id); }, [this](int id) { DestroyCustomer(id); }, true, bed,
      entry.Price);
  customer.SetDestination(*place, Vec3(0.0f), Vec3(0.0f), engine::Quaternion::Identity());
  bed->SetTaken(entry.IndividualSeatId, true);
  customersUsingTavern.emplace_back(&customer);
  ++customerCounter;
  instantiatedCustomers.emplace_back(&customer);
  RefreshView();
  return true;
}

// A party lets its guests in even after the closing hour. A wish that finds no walker or cannot be
// activated is skipped and stays queued.
void CustomerSpawner::PickPotentialTavernCustomer() {
  if (!PartyInProgress() && TooLateToComeIn()) return;
  CustomerWalkPath* road = customerWalkPath.get();
  if (!road || customersToBeSpawned.empty()) return;
  std::vector<engine::Handle<AiAgentBase>> candidates = road->GetCustomersCloseToCenter();
  for (std::size_t i = 0; i < customersToBeSpawned.size();) {
    auto [c, k] = PickPotentialCustomerAndIndex(candidates, customersToBeSpawned[i]);
    if (!c) {
      ++i;
      continue;
    }
    // Computed afresh for each customer, since the one before may have taken a place. With no free
    // place nobody further down the queue could sit either, so the whole pass ends.
    const std::vector<TablePositionData> seats = GetAvailableSeats();
    if (seats.empty()) return;
    if (!ActivateCustomer(*c, seats)) {
      ++i;
      continue;
    }
    customersToBeSpawned.erase(customersToBeSpawned.begin() + static_cast<std::ptrdiff_t>(i));
    road->RemovePotentialCustomerFromPool(*c);
    candidates.erase(candidates.begin() + k);
    c->set_enabled(true);
    if (EventsModel* events = EventsModel::I(); events && events->IsEventInProgress()) {
      // The customer is already on its way here, so an exception from the party's count is logged
      // and does not stop the others.
      try {
        events->ReduceCustomerRemaining(ClassOf(c->CustType));
      } catch (const std::exception& e) {
        engine::Log::Error(e.what());
      }
    }
  }
}

// The level comes from the saved prop state, and the placeholder with FakePropId is left out, as
// is a prop without a state.
std::vector<int> CustomerSpawner::GetTableIds(int level) const {
  std::vector<int> ids;
  if (!tavernController) return ids;
  for (PropController* prop : tavernController->InstantiatedProps()) {
    if (!dynamic_cast<TableProp*>(prop) || prop->Id == TavernModel::FakePropId) continue;
    const PropState* state = StateOf(prop->Id);
    if (state && state->Level == level) ids.push_back(prop->Id);
  }
  return ids;
}

std::vector<SittingProp*> CustomerSpawner::GetSeats(int level) const {
  std::vector<SittingProp*> seats;
  if (!tavernController) return seats;
  for (PropController* prop : tavernController->InstantiatedProps()) {
    auto* seat = dynamic_cast<SittingProp*>(prop);
    if (!seat || prop->Id == TavernModel::FakePropId) continue;
    const PropState* state = StateOf(prop->Id);
    if (state && state->Level == level) seats.push_back(seat);
  }
  return seats;
}

// Lists free places that have a table, can be reached from the spawn point, and are lit and, when
// required, heated. Levels are searched from 0 upwards and the search stops at the first with a
// usable place: one free chair on level 0 keeps level 1 from being looked at. The result is empty
// without a scene, grid or spawn point.
std::vector<TablePositionData> CustomerSpawner::GetAvailableSeats() {
  std::vector<TablePositionData> result;
  ICustomerScene* scene = tavernController;
  MasterGridController* grid = scene ? scene->MasterGrid() : nullptr;
  engine::Object* spawn = scene ? scene->SpawnPoint() : nullptr;
  if (!grid || !spawn) return result;
  const TechTreeModel* tech = TechTreeModel::I();
  const int maxLevel = tech ? tech->MaxLevel() : 0;
  const bool heating = AllSavableModels::I && AllSavableModels::I->RequireHeating();
  for (int level = 0; level <= maxLevel && result.empty(); ++level) {
    const std::vector<int> tables = GetTableIds(level);
    const std::vector<SittingProp*> seats = GetSeats(level);
    if (tables.empty() || seats.empty()) continue;
    // The matching's cache is not keyed by the lists asked about: start afresh for these.
    grid->ResetCache();
    const SeatTableMatching matching = grid->CalculateAvailableSeatsAndTablesAtLevel(
        level, tables, seats, &PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall);
    for (const SeatTableEntry& entry : matching.availableSeats) {
      if (entry.TableId < 0) continue;
      SittingProp* seat = entry.Seat.Seat.get();
      const int place = entry.Seat.IndividualSeatId;
      // The place number indexes two separate lists of the seat, so it is checked against the
      // length of each.
      if (!seat || place < 0 || place >= static_cast<int>(seat->IndividualSeats().size())) continue;
      if (place >= static_cast<int>(seat->IsSeatFree().size()) ||
          !seat->IsSeatFree()[static_cast<std::size_t>(place)])
        continue;
      engine::Object* node = seat->IndividualSeats()[static_cast<std::size_t>(place)].get();
      if (!node ||
          !PathUtilityProxy::IsPathPossible(spawn->transform().position(), node->transform().position()))
        continue;
      const PropState* state = StateOf(seat->Id);
      if (!state) continue;
      // The prop's position from its saved state plus the offset of this place within the seat, so
      // on a long bench each place is tested for light and heat where the guest will sit.
      const Vec3 p =
          scene->GetPropWorldPos(*state) + (node->transform().position() - seat->transform().position());
      if (!scene->IsTargetVisibleFromAnyLight(p)) continue;
      if (heating && !scene->IsTargetVisibleFromAnyHeating(p)) continue;
      TablePositionData data;
      data.SeatId = seat->Id;
      data.TableId = entry.TableId;
      data.IndividualSeatId = place;
      // The flags for the table's side, which ActivateCustomer reads, are not set by the lines
      // above and depend on this call.
      grid->FillTableData(level, data, *seat);
      result.push_back(data);
    }
  }
  return result;
}

// Puts the customer on a random place from the list and sends it there. Returns false if the seat
// is gone, the place does not exist or no path leads to it; the caller then keeps the queue entry.
bool CustomerSpawner::ActivateCustomer(CustomerController& customer,
                                       const std::vector<TablePositionData>& seats) {
  if (seats.empty() || !tavernController) return false;
  TavernModel* tavern = TavernModel::I();
  // The upper bound must be exclusive, because the number is used as an index. Without a tavern
  // model the first place is taken.
  const TablePositionData& entry =
      seats[static_cast<std::size_t>(tavern ? tavern->GetRandomInt(0, static_cast<int>(seats.size())) : 0)];
  SittingProp* seat = nullptr;
  for (PropController* prop : tavernController->InstantiatedProps()) {
    if (prop && prop->Id == entry.SeatId) seat = dynamic_cast<SittingProp*>(prop);
    if (seat) break;
  }
  if (!seat) return false;
  const auto place = static_cast<std::size_t>(entry.IndividualSeatId);
  if (place >= seat->IsSeatFree().size() || place >= seat->IndividualSeats().size()) return false;
  engine::Object* node = seat->IndividualSeats()[place].get();
  if (!node) return false;
  // Claimed before the path is tested, and given back below if there is none.
  seat->IsSeatFree()[place] = false;
  customer.Initialize(
      customerCounter, seat, tavernController, entry.IndividualSeatId, entry.TableId,
      [this](int id) { RemoveCustomer(id); }, [this](int id) { DestroyCustomer(id); }, false, nullptr, 0);

  const engine::Transform& t = node->transform();
  const Vec3 forward = t.forward();
  const Vec3 right = t.right();
  const PropState* state = StateOf(seat->Id);
  const float r = state ? static_cast<float>(state->Rotation) : 0.0f;
  const auto approach = seat->IndividualSeatApproachFromRight();
  const auto fromForward = seat->IndividualSeatApproachFromForward();
  // The side from which the customer steps up to its place, where a seat may be open on one side
  // only. Places missing from the approach lists use left and back.
  const Vec3 s = place < approach.size() && approach[place] ? right : -right;
  const Vec3 g = place < fromForward.size() && fromForward[place] ? forward : -forward;
  Vec3 end, offset;
  float heading = r;
  // The end point lies 0.6 from the place on the table's side, and the offset adds 0.8 along the
  // seat towards the open side. For a front table, forward (0, 0, 1), right (1, 0, 0) and approach
  // from the right, a place at the origin gives end (0, 0, 0.6) and offset (0.8, 0, 0.6). The
  // heading starts at the seat's rotation and turns by quarter steps: a seat at 90 with its table
  // behind gives 270.
  if (entry.IsFront) {
    end = t.position() + forward * 0.6f;
    offset = forward * 0.6f + s * 0.8f;
  } else if (entry.IsBack) {
    end = t.position() - forward * 0.6f;
    offset = -forward * 0.6f + s * 0.8f;
    heading = r + 180.0f;
  } else if (entry.IsRight) {
    end = t.position() + right * 0.6f;
    offset = right * 0.6f + g * 0.8f;
    heading = r + 90.0f;
  } else {
    end = t.position() - right * 0.6f;
    offset = -right * 0.6f + g * 0.8f;
    heading = r + 270.0f;
  }
  if (!customer.IsPathPossible(end)) {
    seat->IsSeatFree()[place] = true;
    return false;
  }
  customer.SetDestination(*node, offset, end, engine::Quaternion::Euler(0.0f, heading, 0.0f));
  customersUsingTavern.emplace_back(&customer);
  ++customerCounter;
  instantiatedCustomers.emplace_back(&customer);
  RefreshView();
  return true;
}

// During a party its type alone decides the guest; otherwise chance does. Special guests come once
// a day, remembered by flags in the events model: with specials allowed, the first three calls for
// KingAndQueen give King, Queen and Knight. The second argument is ignored.
CustomerType CustomerSpawner::GetCustomerTypeToSpawn(bool shouldSpawnSpecial, bool) {
  EventsModel* events = EventsModel::I();
  const TavernData::PartyType party = events ? events->OngoingParty.PartyType : TavernData::PartyType::None;
  using P = TavernData::PartyType;
  switch (party) {
    case P::None:
      break;
    case P::BattleVictory:
      return CustomerType::Knight;
    case P::Regular:
    case P::WineTasting:
      return CustomerType::PeasantRare;
    case P::WorkAnniversary:
      if (shouldSpawnSpecial && !events->HasSpawnedBlacksmithToday) {
        events->HasSpawnedBlacksmithToday = true;
        return CustomerType::BlacksmithRare;
      }
      return CustomerType::PeasantRare;
    case P::ExecutionersMeetup:
      return CustomerType::ExecutionerRare;
    case P::KingAndQueen:
      if (shouldSpawnSpecial) {
        if (!events->HasSpawnedKingToday) {
          events->HasSpawnedKingToday = true;
          return CustomerType::King;
        }
        if (!events->HasSpawnedQueenToday) {
          events->HasSpawnedQueenToday = true;
          return CustomerType::Queen;
        }
      }
      return CustomerType::Knight;
    case P::Prince:
      if (shouldSpawnSpecial && !events->HasSpawnedPrinceToday) {
        events->HasSpawnedPrinceToday = true;
        return CustomerType::Prince;
      }
      return CustomerType::Knight;
    case P::Pirate:
      return CustomerType::Pirate;
    case P::Viking:
      return CustomerType::Viking;
    case P::Wizard:
      if (shouldSpawnSpecial && !events->HasSpawnedWizardToday) {
        events->HasSpawnedWizardToday = true;
        return CustomerType::Wizard;
      }
      return CustomerType::PeasantRare;
    // Party types not named above bring plain peasants.
    default:
      return CustomerType::Peasant;
  }
  TavernModel* tavern = TavernModel::I();
  const FoodsModel* foods = FoodsModel::I();
  if (!tavern) return CustomerType::Peasant;
  const double rare = foods ? foods->GetChanceForRareGuest() : 0.0;
  const double gold = foods ? foods->GetChanceForGoldGuest() : 0.0;
  const double royal = foods ? foods->GetChanceForRoyalGuest() : 0.0;
  // One roll is compared with stacked chances. With rare 0.2, gold 0.05 and royal 0.01, a roll of
  // 0.22 gives a Knight, 0.255 a Wizard and 0.5 a common guest.
  const double r = tavern->GetRandomValue();
  if (r < rare) {
    const int a = tavern->GetRandomInt(0, 100);
    // Rolls up to 89 give PeasantRare, 90 to 94 ExecutionerRare and 95 upwards BlacksmithRare; the
    // common guests below are split the same way.
    return a < 90    ? CustomerType::PeasantRare
           : a <= 94 ? CustomerType::ExecutionerRare
                     : CustomerType::BlacksmithRare;
  }
  if (r < rare + gold) return CustomerType::Knight;
  if (r < rare + gold + royal) return CustomerType::Wizard;
  const int a = tavern->GetRandomInt(0, 100);
  return a < 90 ? CustomerType::Peasant : a <= 94 ? CustomerType::Executioner : CustomerType::Blacksmith;
}

// Remembers where tables, seats and beds stand, so that OnExitBuildMode can tell which were moved
// or removed. Old snapshots are cleared first. The beds are gathered here because the caller
// passes only tables and seats.
void CustomerSpawner::OnEnterBuildMode(std::span<const int> tables, std::span<SittingProp* const> seats) {
  savedTableStates.clear();
  savedSeatStates.clear();
  savedBedStates.clear();
  for (int id : tables) {
    if (const PropState* state = StateOf(id)) savedTableStates[id] = Snapshot(*state);
  }
  for (SittingProp* seat : seats) {
    if (!seat) continue;
    if (const PropState* state = StateOf(seat->Id)) savedSeatStates[seat->Id] = Snapshot(*state);
  }
  if (!tavernController) return;
  for (PropController* prop : tavernController->InstantiatedProps()) {
    if (!prop || prop->PropType != TavernData::PropType::Bed) continue;
    if (const PropState* state = StateOf(prop->Id)) savedBedStates[prop->Id] = Snapshot(*state);
  }
}

// Sends away each customer whose table, seat or bed was moved or removed, and logs why. A hotel
// guest also goes when its bed stands where it was but no longer lies in a proper room. Customers
// already leaving are passed over.
void CustomerSpawner::OnExitBuildMode(HotelController*) {
  Prune();
  for (std::size_t i = 0; i < customersUsingTavern.size();) {
    CustomerController* c = customersUsingTavern[i].get();
    const std::size_t before = customersUsingTavern.size();
    if (c && !c->HasLeft) {
      const bool tableChanged = ChangedSince(savedTableStates, c->TableId);
      bool seatChanged = false, bedChanged = false;
      if (c->IsGoingToHotel) {
        bedChanged = !c->Bed || ChangedSince(savedBedStates, c->Bed->Id) ||
                     !IsBedInsideAnyProperRoom(TemporaryModel::I()->AllRoomData, c->Bed->Id);
      } else {
        seatChanged = !c->Bench || ChangedSince(savedSeatStates, c->Bench->Id);
      }
      if (tableChanged || seatChanged || bedChanged) {
        // Read before the customer stands up, so the log names the floor it was on when disturbed.
        const int level = c->CurrentLevel();
        c->AngryStandUp(true, tableChanged);
        if (StatsModel* stats = StatsModel::I())
          stats->AddLog(c->Id, level, LogReason::CustomerLeftAngryMovedTableOrBench, -1, -1, false,
                        DrinkType::None, FoodType::None);
      }
    }
    // Standing up can call RemoveCustomer and shorten this list during the loop. The next customer
    // then sits at the same index, so the index moves on only if the size is unchanged.
    if (customersUsingTavern.size() == before) ++i;
  }
}

void CustomerSpawner::ResetState() {
  ResetCustomers(false);
}

void CustomerSpawner::ResetStateForThiefNight() {
  ResetCustomers(true);
}

// Clears the table customers and both queues. Hotel guests are kept as objects: on a normal reset
// they are told to leave their room, and on a thief night they are left as they are.
void CustomerSpawner::ResetCustomers(bool hotelGuestsStay) {
  Prune();
  for (std::size_t i = 0; i < instantiatedCustomers.size();) {
    CustomerController* c = instantiatedCustomers[i].get();
    if (c->IsGoingToHotel) {
      if (!hotelGuestsStay) {
        c->ResetState();
        c->LeaveHotelRoom();
      }
      ++i;
      continue;
    }
    c->ResetState();
    // Taken out of the road's pool before the object is destroyed, so that the road does not offer
    // it again.
    if (CustomerWalkPath* road = customerWalkPath.get()) road->RemovePotentialCustomerFromPool(*c);
    runtime().Destroy(c->object());
    instantiatedCustomers.erase(instantiatedCustomers.begin() + static_cast<std::ptrdiff_t>(i));
  }
  RefreshView();
  customersUsingTavern.erase(std::remove_if(customersUsingTavern.begin(), customersUsingTavern.end(),
                                            [](const engine::Handle<CustomerController>& c) {
                                              // A customer marked for destruction can still have a
                                              // live handle, so the request itself is tested too.
                                              return !c || c->object().destroyRequested();
                                            }),
                             customersUsingTavern.end());
  customersToBeSpawned.clear();
  customersToBeSpawnedHotel.clear();
}

// The reset comes first because it empties the queue that the party's guests are then put into.
// The road receives the filled queue last.
void CustomerSpawner::OnNewDayStart() {
  ResetState();
  GenerateCustomersForEvent();
  if (CustomerWalkPath* road = customerWalkPath.get()) road->OnNewDayStart(customersToBeSpawned);
  spawnTimer = 0.0f;
}

engine::Object* CustomerSpawner::GetCustomerPosition(int customerId) const {
  CustomerController* c = GetCustomerWithId(customerId);
  return c ? &c->object() : nullptr;
}

// Searches only customers still using the tavern; one already removed from that list gives null,
// even while it is walking back to the road.
CustomerController* CustomerSpawner::GetCustomerWithId(int id) const {
  for (const auto& c : customersUsingTavern) {
    if (c && c->Id == id) return c.get();
  }
  return nullptr;
}

// Hotel guests are not counted, even while IsSitting is set for them.
int CustomerSpawner::SeatedCustomersCount() const {
  int n = 0;
  for (const auto& c : instantiatedCustomers)
    n += c && c->IsSitting && !c->IsGoingToHotel ? 1 : 0;
  return n;
}

// The first of two steps: the customer no longer counts as using the tavern, but stays in
// instantiatedCustomers until DestroyCustomer. The loop returns right after the erase, which makes
// its iterator invalid.
void CustomerSpawner::RemoveCustomer(int customerId) {
  for (auto it = customersUsingTavern.begin(); it != customersUsingTavern.end(); ++it) {
    if (*it && (*it)->Id == customerId) {
      customersUsingTavern.erase(it);
      return;
    }
  }
}

// Despite the name, the customer normally lives on: it goes back to the road as a walker and may
// be picked again under a new id. Its object is destroyed only when there is no road. The raw
// pointer is taken first because the handle is erased from the list before the customer is passed
// on.
void CustomerSpawner::DestroyCustomer(int customerId) {
  for (auto it = instantiatedCustomers.begin(); it != instantiatedCustomers.end(); ++it) {
    CustomerController* c = it->get();
    if (!c || c->Id != customerId) continue;
    instantiatedCustomers.erase(it);
    RefreshView();
    if (CustomerWalkPath* road = customerWalkPath.get()) {
      road->AddNewPuppet(*c);
    } else {
      runtime().Destroy(c->object());
    }
    return;
  }
}

// The road was given a pointer to this spawner in Init, which must not outlive it.
void CustomerSpawner::OnDestroy() {
  if (CustomerWalkPath* road = customerWalkPath.get()) road->SetCustomerSource(nullptr);
}
