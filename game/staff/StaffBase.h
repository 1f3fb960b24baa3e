#pragma once

// The scene agent of one hired employee (bartender, waitress, chef or scientist): the link to its
// saved record, its base location at a dock prop, its walking speeds from the record, the per-frame
// bookkeeping the order bidding relies on, the mood face and the walk-out when it is fired. The four
// concrete agents add their jobs. Main thread only.

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/characters/service/OrderOverseer.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/TavernData.h"
#include "game/staff/IStaffScene.h"

namespace engine {
class Collider;
}
class GlowObject;
class ICustomerRegistry;
class KitchenProp;
class PropController;
class StaffTaskBubble;

class IStaffDock;
// The dock points of a staff type on a dock prop; none for a guard.
std::vector<engine::Handle<engine::Object>> DockFieldsOf(const IStaffDock& dock,
                                                         TavernData::StaffType staffType);

// Keeps the mood icon over an employee's head facing the camera upright.
class MoodFaceController : public engine::Component {
 protected:
  void LateUpdate() override;
};

// The tavern's entrance, where characters appear and leave: the middle point of the road of
// passers-by; none in a scene without the road.
engine::Object* TavernSpawnPoint(const IStaffScene* scene);

class StaffBase : public AiAgentBase, public IEmployeeAgent, public IOrderBidder {
 public:
  using Order = OrdersModel::Order;
  using OrderType = OrdersModel::OrderType;

  static constexpr int OrderModStep = 30;
  // The bid of an agent that is not eligible; sums that include it stay negative.
  static constexpr float NegInf = -std::numeric_limits<float>::max();
  static constexpr float WaitressPriorityCost = 100000.0f;
  static constexpr int CostPerStaircase = 8;

  // ---- Set with the template ---------------------------------------------------------------------
  engine::Handle<engine::Object> moodFace;
  engine::Handle<GlowObject> outline;
  engine::Handle<engine::Collider> capsuleCollider;
  // What the employee is doing, over its head.
  engine::Handle<StaffTaskBubble> taskBubble;

  // ---- Set by Setup ------------------------------------------------------------------------------
  OrderOverseer* orderOverseer = nullptr;
  engine::ComponentRef<ICustomerRegistry> customerSpawner;
  StaffSceneRef tavernController;

  float lastFrameDeltaTime = 0.0f;
  engine::Vec3 positionLastFrame{0.0f, 0.0f, 0.0f};
  float normalizedDeltaPos = 0.0f;
  int orderMod = 0;
  bool isBusy = false;
  bool isCarrying = false;
  bool isCarryingFood = false;
  bool isGoingOutside = false;
  engine::Handle<engine::Object> BaseLocation;
  bool IsNewHire = false;
  bool IsFired = false;
  bool IsWaiting = false;

  // The employee record, read live from StaffModel by id; once the record has left the roster (a
  // fired employee) the last copy seen.
  const StaffInfo& Info() const;
  // Keeps the copy up to date; the hub calls it on every roster change.
  void RefreshInfoCopy();
  int Id() const override { return id_; }
  TavernData::StaffType StaffType() const { return type_; }
  float AnimationSpeed() const;

  // ---- AiAgentBase -------------------------------------------------------------------------------
  float AgentSpeed() const override;
  float StairClimbingSpeed() const override;
  void UpdateImpl(bool shouldSetVisibility) override;
  void LateUpdateImpl() override;

  // ---- Employee operations -----------------------------------------------------------------------
  virtual void Setup(IStaffScene* tavernController, ICustomerRegistry* customerSpawner, const StaffInfo& info,
                     bool isNewHire, OrderOverseer* orderOverseer);
  virtual void ResetState();
  void StopEverything(bool shouldDestroyFired) override;
  virtual void OnFired();

  void RecalculateStartPoint();
  void MoveToStartPointIfNotBusy();
  void HandleGettingFiredLogic();
  engine::Routine RotateTowards(engine::Handle<engine::Object> target);
  // The rotation about the vertical axis that faces `point`; none when the point stands right above
  // or below the employee.
  std::optional<engine::Quat> RotationFacing(const engine::Vec3& point) const;
  // Faces `point` at once; stays as it is when the point stands right above or below.
  void FaceAt(const engine::Vec3& point);
  // A 0.2 s turn from the current rotation to `end`.
  engine::Routine TurnTo(engine::Quat end);
  bool ShouldServeOrder(const Order& order) const;
  void ActivateOutline();
  void DeactivateOutline();
  engine::Vec3 GetDestination() const { return ai.Destination; }

  // ---- Bidding -----------------------------------------------------------------------------------
  float GetCostForOrder(const Order& order, bool shouldDoCleanOrders) override;
  float GetPathCost(const engine::Vec3& from, const engine::Vec3& to) const;
  float GetAdditionalCostForWaitress(const Order& order) const;
  float GetResponsibilityPriorityPenalty(OrderType orderType) const;
  // The counter a food order is reported to: the nearest with a chef docked, else the nearest.
  KitchenProp* GetClosestChefCounter() const;
  static engine::Vec3 GetStairsPosition(const IRouteStairs& stairs);
  // Throws "No responsibility type for order type {0}" for FillDrink, MakeFood and unknown values.
  static ResponsibilityEnum OrderTypeToResponsibility(OrderType orderType);

  // The walking-character base's walk blend, written to "WalkIdle".
  void UpdateWalkBlend(bool isCarryingAnything);
  // The entry point of the tavern, or none.
  engine::Object* SpawnPoint() const;
  // Sets the task bubble's icon; empty hides it.
  void ShowTask(const char* icon);

 protected:
  // Every concrete Setup: the base, then the base location, the walk-in of a new hire.
  void SetupBaseLocation(bool isNewHire);
  // Unless fired: placed at the base location and sent there.
  void PlaceAtBase();
  // The StaffBase part of StopEverything; the concrete agent then runs its ResetState.
  void StopEverythingBase(bool shouldDestroyFired);
  // The walk to the base, or the walk-out of a fired agent.
  void GoBackOrLeave();
  // The orders a job holds go back to the queue when the job is dropped before its end (firing, no
  // route any more); the agents that hold orders override it.
  virtual void ReturnOrdersToQueue() {}
  // While busy: a destination that stayed unreachable for UnreachableTimeout seconds drops the job,
  // so that an agent never waits for good for a route that is gone.
  void CheckRouteStillExists();

  // The job routines of the agent; stopping them leaves the walking base's own routines (a climb under
  // way, the route search) alone.
  engine::RoutineHandle StartJob(engine::Routine routine);
  void StopJobs();
  bool IsJobRunning() const;

  // The concrete agents run their frame in Update; every agent ends it here.
  void LateUpdate() override;

  static constexpr float UnreachableTimeout = 3.0f;

 private:
  void MoveTowardsBar();
  float unreachableTime_ = 0.0f;
  std::vector<engine::RoutineHandle> jobs_;

  int id_ = -1;
  TavernData::StaffType type_ = TavernData::StaffType::Bartender;
  StaffInfo lastInfo_;
};
