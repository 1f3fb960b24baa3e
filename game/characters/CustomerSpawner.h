#pragma once

// Decides how many customers come and of which types, turns passers-by at the entrance into customers
// and sends each to a free, reachable, lit (and, where the game needs it, heated) place at a table;
// notices the end of the business day; after an edit mode sends away the customers whose table or
// seat changed; clears the customers at the start of each day. Staff and the kitchen's ready stations
// ask it about customers by id (ICustomerRegistry). A scene component driven by the hub. Main thread
// only.

#include <cfloat>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "game/characters/CustomerTypes.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/HotelCustomerSpawner.h"
#include "game/characters/ICustomerScene.h"
#include "game/characters/service/ICustomerRegistry.h"
#include "game/core/TavernData.h"

class CustomerController;
class HotelController;
class SittingProp;
struct RoomData;

class CustomerSpawner : public engine::Component, public IRoadCustomerSource, public ICustomerRegistry {
 public:
  // Set with the scene.
  ICustomerScene* tavernController = nullptr;

  // ---- Called by the hub ---------------------------------------------------------------------------
  // Virtual so that the scene's tests can record the calls.
  virtual void Init(CustomerWalkPath* customerPath);
  virtual void Tick();
  // An edit mode starts with these tables and seats; leaving it compares them with the new layout.
  virtual void OnEnterBuildMode(std::span<const int> tableIds, std::span<SittingProp* const> seats);
  virtual void OnExitBuildMode(HotelController* hotelController);
  virtual void ResetState();
  // The same at the start of a thief night, except that the hotel guests sleep on: they pay and
  // leave with the morning that ends the night, as after any other night.
  virtual void ResetStateForThiefNight();
  virtual void OnNewDayStart();
  // Tonight's hotel guests, for the whole hotel or for a bed just bought into a room without error.
  virtual void CalculateHotelGuestSpawnTimes();
  virtual void CalculateSingleHotelGuestSpawnTime(const PropState& bed, const RoomData& room);

  // ---- Queries (ICustomerRegistry) ----------------------------------------------------------------
  bool IsCustomerInTavern(int customerId) const override { return GetCustomerWithId(customerId) != nullptr; }
  engine::Object* GetCustomerPosition(int customerId) const override;
  CustomerController* GetCustomerWithId(int id) const override;
  // The customers seated at a table now (not hotel guests), for the occupancy statistics.
  virtual int SeatedCustomersCount() const;
  // The live customers, from their activation until they are back on the road.
  virtual std::span<CustomerController* const> InstantiatedCustomers() const { return instantiatedView_; }

  // The type of the next wanted customer by the party in progress, or by chance.
  static CustomerType GetCustomerTypeToSpawn(bool shouldSpawnSpecial, bool mayMarkSpecial = true);
  // Seconds between two wanted customers: max(60 / PeoplePerMinute x 6/7, 0.48), or the largest float
  // during a party or without guests.
  static float WantedInterval();

  // ---- Callbacks handed to each customer --------------------------------------------------------------
  void RemoveCustomer(int customerId);
  void DestroyCustomer(int customerId);
  // The hotel schedule's handler: queues the guest until a passer-by can be taken for it.
  void SpawnHotelCustomer(const HotelCustomerSpawner::SpawnData& entry);

  // IRoadCustomerSource
  const engine::Prefab* GetCustomerPrefab(CustomerType type) const override;
  CustomerType GetCustomerTypeToSpawn(bool shouldSpawnSpecial) override {
    return GetCustomerTypeToSpawn(shouldSpawnSpecial, true);
  }

  // ---- State -------------------------------------------------------------------------------------
  engine::Handle<CustomerWalkPath> customerWalkPath;
  // Handles: a customer object destroyed from outside reads as none and is dropped.
  std::vector<engine::Handle<CustomerController>> customersUsingTavern;
  std::vector<engine::Handle<CustomerController>> instantiatedCustomers;
  int customerCounter = 0;
  float spawnTimer = 0.0f;
  std::vector<CustomerType> customersToBeSpawned;
  std::vector<HotelCustomerSpawner::SpawnData> customersToBeSpawnedHotel;
  std::unique_ptr<HotelCustomerSpawner> hotelCustomerSpawner;
  std::map<int, PropState> savedTableStates;
  std::map<int, PropState> savedSeatStates;
  std::map<int, PropState> savedBedStates;

  std::vector<TablePositionData> GetAvailableSeats();
  bool ActivateCustomer(CustomerController& customer, const std::vector<TablePositionData>& seats);
  // Sends the passer-by to the entry's lying place; false when that bed is gone or out of reach.
  bool ActivateHotelCustomer(CustomerController& customer, const HotelCustomerSpawner::SpawnData& entry);

 protected:
  void OnDestroy() override;

 private:
  void ResetCustomers(bool hotelGuestsStay);
  void GenerateCustomersForEvent();
  void PickPotentialTavernCustomer();
  void PickPotentialHotelCustomer();
  std::pair<CustomerController*, int> PickPotentialCustomerAndIndex(
      const std::vector<engine::Handle<AiAgentBase>>& candidates, CustomerType type) const;
  std::vector<int> GetTableIds(int level) const;
  std::vector<SittingProp*> GetSeats(int level) const;
  // Drops the entries of destroyed customers.
  void Prune();

  void RefreshView();

  engine::Prefab customerPrefab_;
  std::vector<CustomerController*> instantiatedView_;
};
