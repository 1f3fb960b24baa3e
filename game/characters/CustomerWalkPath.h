#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/characters/CustomerTypes.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/characters/agents/AiAgentSeams.h"

namespace engine {
struct Prefab;
}

// A character as the road sees a customer. CustomerController implements it.
class IRoadCustomer {
 public:
  virtual CustomerType GetCustomerType() const = 0;
  // Whether it has already been a customer (HasLeft); such a passer-by is never taken again.
  virtual bool HasLeftTavern() const = 0;
  // Sets the type and the look.
  virtual void RandomizeBody(CustomerType customerType) = 0;
  // The walk blend ("WalkIdle"); the road sets 1.
  virtual void SetAnimation(float value) = 0;

 protected:
  ~IRoadCustomer() = default;
};

// Where new passers-by come from: the catalogue's character template of a type
// (VisualSettings::GetCustomerPrefab) and the spawner's choice of type
// (CustomerSpawner::GetCustomerTypeToSpawn). The scene wires a component that answers both.
class IRoadCustomerSource {
 public:
  // None when the type has no template.
  virtual const engine::Prefab* GetCustomerPrefab(CustomerType type) const = 0;
  virtual CustomerType GetCustomerTypeToSpawn(bool shouldSpawnSpecial) = 0;

 protected:
  ~IRoadCustomerSource() = default;
};

// The road in front of the tavern, with the characters walking along it both ways all day. The
// customer spawner turns passers-by near the entrance into customers; characters that go home are
// handed back with AddNewPuppet and walk off an end. The road moves every character on it in one loop,
// without path finding, while their own components are switched off; it owns their objects and
// destroys them at the road's ends. Main thread only.
class CustomerWalkPath : public engine::Component {
 public:
  struct CustomerPuppetData {
    // Walking from point 0 towards the last point.
    bool IsCastleToForest = false;
    engine::Handle<AiAgentBase> Agent;
    // The road point walked to.
    int NextPointIndex = 0;
    // Sideways distance from the centre line.
    float RandomOffset = 0.0f;
    engine::Quat TargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float Speed = 0.0f;
    int FramesAlive = 0;
  };

  static constexpr int MinPeoplePerMinute = 10;
  static constexpr int MaxCustomersToSpawnOnNewDay = 50;

  // Set with the scene: the road as a polyline from the castle end (0) to the forest end, and the
  // point in front of the tavern, one of them and not the last (the tavern's entrance).
  std::vector<engine::Handle<engine::Object>> points;
  engine::Handle<engine::Object> centralPoint;

  // Keeps the parent of the passers-by and measures the road.
  void Init(engine::Object& customerPool);
  // The component implementing IRoadCustomerSource; without one no passer-by is made.
  void SetCustomerSource(engine::Component* source) { customerSource = source; }

  engine::Object* CentralPoint() const { return centralPoint.get(); }
  // Seconds between two new passers-by: during a party 420 / (its guests + 100), otherwise
  // max(60 / (max(10, guests per minute) x 1.5), 0.32).
  static float Rate();

  // Puts a new character of the type (Peasant when none) distancePassed along the road from the end it
  // starts at.
  void SpawnCustomer(float distancePassed, bool isCastleToForest, std::optional<CustomerType> customerType);
  // Takes over a character standing at the entrance: it walks to the road point beside it and on to
  // either end, chosen at random.
  void AddNewPuppet(AiAgentBase& agent);
  // The customers on the road within 3 units of the central point (and 1 in height) that have not
  // been customers yet, in road order.
  std::vector<engine::Handle<AiAgentBase>> GetCustomersCloseToCenter() const;
  // When the spawner takes a passer-by as a customer; nothing when it is not on the road.
  void RemovePotentialCustomerFromPool(const AiAgentBase& customer);
  void DestroyAll();
  // Refills the road for a new day: the queued party guests (at most 50) before the tavern, then as
  // many passers-by as the road holds at the steady rate. Nothing once the day has ended.
  void OnNewDayStart(const std::vector<CustomerType>& customersToSpawnList);

  float totalLength() const { return totalLength_; }
  int centerNodeIndex() const { return centerNodeIndex_; }
  const std::vector<engine::Handle<AiAgentBase>>& allCustomers() const { return allCustomers_; }
  const std::vector<CustomerPuppetData>& allCustomersPuppetData() const { return allCustomersPuppetData_; }
  float timer() const { return timer_; }

 protected:
  void Update() override;

 private:
  void MovePuppets(float deltaTime);
  void RemoveAt(std::size_t index);
  engine::Vec3 PointPosition(int index) const;
  int PointCount() const { return static_cast<int>(points.size()); }

  engine::Handle<engine::Object> customerPool;
  engine::ComponentRef<IRoadCustomerSource> customerSource;
  float totalLength_ = 0.0f;
  int centerNodeIndex_ = -1;
  std::vector<engine::Handle<AiAgentBase>> allCustomers_;
  std::vector<CustomerPuppetData> allCustomersPuppetData_;
  float timer_ = 0.0f;
};
