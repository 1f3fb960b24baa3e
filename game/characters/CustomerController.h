#pragma once

// The customer: a walking agent that starts as a passer-by on the road, is turned into a customer by
// the spawner, walks to a place at a table (or to a hotel bed), sits down, orders, waits with limited
// patience, is served, pays on each delivery, drinks or eats and walks back to the road. It leaves
// angry when its patience runs out or its seat, table, bed or route goes.
//
// Its frame callbacks run only while its component is switched on; on the road the road moves it.
// Main thread only.

#include <array>
#include <functional>
#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "game/building/BedPropController.h"
#include "game/building/PropController.h"
#include "game/characters/CustomerTypes.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/ICustomerScene.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/core/DrinkTypes.h"
#include "game/core/FoodTypes.h"

class PropController;
class CustomerBubble;
class DrinkController;
class DrinksHolder;
class FoodPlateController;
class SittingProp;

namespace engine {
class CapsuleCollider;
class Figure;
}  // namespace engine

class CustomerController : public AiAgentBase, public IRoadCustomer {
 public:
  using CustomerType = ::CustomerType;
  using Callback = std::function<void(int)>;

  static constexpr float DrinkWaitingTimeBase = 180.0f;
  static constexpr float FoodWaitingTimeBase = 380.0f;
  static constexpr float PartyWaitingTime = 1000.0f;
  // How long a leaving customer without any route to the entrance waits before it is put on the road.
  static constexpr float ShutInGiveUpSeconds = 10.0f;

  // ---- Public state ------------------------------------------------------------------------------
  int Id = 0;
  CustomerType CustType = CustomerType::Peasant;
  engine::Handle<SittingProp> Bench;
  int TableId = -1;
  // The hotel bed; none for a table customer.
  engine::Handle<BedPropController> Bed;
  int BedPriceRemembered = 0;
  bool IsGoingToHotel = false;
  bool IsSitting = false;
  bool HasLeft = false;
  bool IsAngry = false;
  float TimeRemaining = 0.0f;
  float TimeRemainingOriginal = 0.0f;
  // Never set: customers are no obstacles for placement.
  std::optional<engine::Bounds> Bounds;

  // ---- Template parts ----------------------------------------------------------------------------
  engine::Handle<DrinksHolder> drinksHolder;
  engine::Handle<DrinkController> mugInHand;
  // Above the head: the angry and sleep faces, the awaited order and the patience ring.
  engine::Handle<CustomerBubble> angryIcon;
  engine::Handle<engine::Object> utensilObj;
  engine::Handle<engine::Object> kingCrown;
  engine::Handle<engine::Object> queenCrown;
  engine::Handle<engine::CapsuleCollider> capsuleCollider;
  engine::Handle<engine::Figure> figure;

  // The customer templates of the catalogue build this.
  static void BuildTemplate(engine::Object& root);

  bool IsEventActive() const;
  // StructureModel::CalculateLevel of the height (hides AiAgentBase::CurrentLevel on purpose: the
  // customer's floor is that of the building).
  int CurrentLevel() const;

  static float DrinkWaitingTime(int floor);
  static float FoodWaitingTime(int floor);

  // IRoadCustomer
  CustomerType GetCustomerType() const override { return CustType; }
  bool HasLeftTavern() const override { return HasLeft; }
  void RandomizeBody(CustomerType customerType) override;
  void SetAnimation(float value) override;

  void Initialize(int id, SittingProp* bench, ICustomerScene* tavernController, int seatId, int tableId,
                  Callback onRemoveCallback, Callback onDestroyCallback, bool isGoingToHotel,
                  BedPropController* bed, int bedPrice);
  void SetDestination(engine::Object& target, const engine::Vec3& animStartPosOffset,
                      const engine::Vec3& animEndPos, const engine::Quat& animEndRotation);
  bool IsPathPossible(const engine::Vec3& pos) const;

  // ---- Deliveries by the waitress ----------------------------------------------------------------
  void OnDrinkReceived(DrinkType drinkType);
  void OnFoodOrderTaken(int waitressId, FoodType foodType);
  void OnFoodReceived(FoodType foodType, FoodPlateController* foodPlatter);

  // ---- Leaving -----------------------------------------------------------------------------------
  void StandUp(bool wasEatingFood, bool forced, engine::Object* foodPlatter, FoodType foodType,
               bool shouldGenerateCleanOrder, bool isAngry, bool shouldResetAnimation);
  void AngryStandUp(bool forced, bool deleteDrinksHolder);
  void LeaveHotelRoom();
  void ResetState();
  void DestroyImmediate();
  void FreeTheBed();

  // ---- Read by tests, the bubble and the log --------------------------------------------------------
  int individualSeatId() const { return individualSeatId_; }
  bool shouldOrderFood() const { return shouldOrderFood_; }
  int drinksWanted() const { return drinksWanted_; }
  DrinkType latestReceivedDrinkType() const { return latestReceivedDrinkType_; }
  int RememberedPrice(DrinkType drinkType) const;
  // What the customer waits for now: the drink or dish ordered and not yet received.
  DrinkType AwaitedDrink() const { return awaitedDrink_; }
  FoodType AwaitedFood() const { return awaitedFood_; }
  bool IsWaitingForOrder() const { return waitForOrderCoroutine.running() && TimeRemainingOriginal > 0; }
  engine::Object* foodPlatterObj() const { return foodPlatterObj_.get(); }
  FoodType foodEating() const { return foodEating_; }
  const engine::Vec3& agentEndPath() const { return agentEndPath_; }
  const engine::Vec3& animEndPos() const { return animEndPos_; }
  bool hasRotated() const { return hasRotated_; }
  bool satToRight() const { return satToRight_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override { LateUpdateImpl(); }

 private:
  engine::Routine SitDownAnim();
  engine::Routine LayDownAnim();
  engine::Routine RaiseHandAndOrderDrinkOrFood(DrinkType drinkTypeOverride);
  engine::Routine WaitForAngryStandup(float time);
  engine::Routine Drink();
  engine::Routine Eat(FoodType foodType, engine::Handle<FoodPlateController> foodPlatter);
  engine::Routine WaitUntilTableIsCleanedAndReorder(bool wasEatingFood);
  engine::Routine StandUpAnim(bool wasEatingFood, bool forced, engine::Handle<engine::Object> foodPlatter,
                              FoodType foodType, bool shouldGenerateCleanOrder, bool shouldResetAnimation,
                              int tableId);
  engine::Routine WaitForEndOfPathAndDestroy();

  void DecideWhetherToOrderFoodOrDrink();
  void CheckIfShouldOrderFoodForEvent();
  DrinkType GetDrinkToOrder();
  FoodType GetFoodToOrder();
  void RememberPrices();
  void Trigger(const char* name);
  void Log(int reason, DrinkType drink, FoodType food, bool deleteHistory);
  void StopOrderRoutine();
  engine::Vec3 SpawnPosition() const;
  void DestroyDrinksHolder();

  ICustomerScene* tavernController = nullptr;
  Callback onRemoveCallback;
  Callback onDestroyCallback;
  int individualSeatId_ = 0;
  bool sitDownTriggered = false;
  bool shouldCheckDistance = false;
  engine::Vec3 animEndPos_{0.0f};
  engine::Quat animStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat animEndRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 agentEndPath_{0.0f};
  bool satToRight_ = false;
  bool hasRotated_ = false;

  bool shouldOrderFood_ = false;
  int drinksWanted_ = 0;
  int lastActivatedDrink = -1;
  DrinkType latestReceivedDrinkType_ = DrinkType::None;
  engine::RoutineHandle waitForOrderCoroutine;
  std::array<int, 20> drinkTypeToPrice{};
  engine::Handle<engine::Object> foodPlatterObj_;
  FoodType foodEating_ = FoodType::None;
  DrinkType awaitedDrink_ = DrinkType::None;
  FoodType awaitedFood_ = FoodType::None;
  bool destroyCallbackDone_ = false;
};
