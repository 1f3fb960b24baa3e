#pragma once

// Decides how many customers come and of which types, turns passers-by at the entrance into customers
// and sends each to a free, reachable, lit (and, where the game needs it, heated) place at a table;
// notices the end of the business day; after an edit mode sends away the customers whose table or
// seat changed; clears the customers at the start of each day. Staff and the kitchen's ready stations
// ask it about customers by id. A scene component driven by the hub. Main thread only.

#include <cfloat>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "game/characters/CustomerTypes.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/ICustomerScene.h"
#include "game/core/TavernData.h"

class CustomerController;
class HotelController;
class SittingProp;

class CustomerSpawner : public engine::Component, public IRoadCustomerSource {
 public:
  // Set with the scene.
  ICustomerScene* tavernController = nullptr;

  // ---- Called by the hub ---------------------------------------------------------------------------
  void Init(CustomerWalkPath* customerPath);
  void Tick();
  void OnEnterBuildMode(const std::vector<int>& tables, const std::vector<SittingProp*>& seats);
  void OnExitBuildMode(HotelController* hotelController);
  void ResetState();
  void OnNewDayStart();
  // Hotel guests come with the hotel's beds; until then there is no schedule to make.
  void CalculateHotelGuestSpawnTimes() {}

  // ---- Queries -----------------------------------------------------------------------------------
  bool IsCustomerInTavern(int customerId) const { return GetCustomerWithId(customerId) != nullptr; }
  engine::Object* GetCustomerPosition(int customerId) const;
  CustomerController* GetCustomerWithId(int id) const;
  // The customers seated at a table now (not hotel guests), for the occupancy statistics.
  int SeatedCustomersCount() const;

  // The type of the next wanted customer by the party in progress, or by chance.
  static CustomerType GetCustomerTypeToSpawn(bool shouldSpawnSpecial, bool mayMarkSpecial = true);
  // Seconds between two wanted customers: max(60 / PeoplePerMinute x 6/7, 0.48), or the largest float
  // during a party or without guests.
  static float WantedInterval();

  // ---- Callbacks handed to each customer --------------------------------------------------------------
  void RemoveCustomer(int customerId);
  void DestroyCustomer(int customerId);

  // IRoadCustomerSource
  const engine::Prefab* GetCustomerPrefab(CustomerType type) const override;
  CustomerType GetCustomerTypeToSpawn(bool shouldSpawnSpecial) override {
    return GetCustomerTypeToSpawn(shouldSpawnSpecial, true);
  }

  // ---- State -------------------------------------------------------------------------------------
  engine::Handle<CustomerWalkPath> customerWalkPath;
  // Handles: a customer object destroyed from outside reads as none and is dropped.
  std::vector<engine::Handle<CustomerController>> customersUsingTavern;
  std::vector<engine::Handle<CustomerController>> InstantiatedCustomers;
  int customerCounter = 0;
  float spawnTimer = 0.0f;
  std::vector<CustomerType> customersToBeSpawned;
  std::map<int, PropState> savedTableStates;
  std::map<int, PropState> savedSeatStates;
  std::map<int, PropState> savedBedStates;

  std::vector<TablePositionData> GetAvailableSeats();
  bool ActivateCustomer(CustomerController& customer, const std::vector<TablePositionData>& seats);

 protected:
  void OnDestroy() override;

 private:
  void GenerateCustomersForEvent();
  void PickPotentialTavernCustomer();
  std::pair<CustomerController*, int> PickPotentialCustomerAndIndex(
      const std::vector<engine::Handle<AiAgentBase>>& candidates, CustomerType type) const;
  std::vector<int> GetTableIds(int level) const;
  std::vector<SittingProp*> GetSeats(int level) const;
  // Drops the entries of destroyed customers.
  void Prune();

  engine::Prefab customerPrefab_;
};
