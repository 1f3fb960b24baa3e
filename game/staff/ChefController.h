#pragma once

// A hired chef: takes MakeFood orders, walks between the tavern's shared kitchen props (crates, stoves,
// cauldrons, basins, spice and plate shelves) to prepare the dish, reserving each prop it works at,
// puts the plated dish on the ready station of its own counter and queues a ServeFood order. The dish
// routines are in ChefDishSteps.cpp.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"
#include "game/staff/StaffBase.h"

class KitchenProp;
class KitchenCounterController;

class ChefController : public StaffBase {
 public:
  // ---- Set with the template ---------------------------------------------------------------------
  engine::Handle<engine::Object> meshRenderer;
  engine::Handle<engine::Object> drumstickInHand, tomatoInHand, carrotInHand, mushroomInHand, leekInHand;
  engine::Handle<engine::Object> bowlInHand, silverTrayInHand, stonePlateInHand, woodPlateInHand,
      woodBowlInHand, woodBowlDeepInHand, silverTrayHandlesInHand, silverMediumTrayInHand, woodTrayInHand,
      spiceInHand;
  engine::Handle<engine::Object> fish1InHand, fish2InHand, rawMeatInHand, rawTurkeyInHand;
  // The held object the raw pieces on a stove copy their look from.
  engine::Handle<engine::Object> inHand;
  engine::Handle<engine::Object> preparedMealParent;

  bool foodIsReady = false;
  std::vector<engine::Handle<engine::Object>> foodBeingPrepared;
  engine::Handle<KitchenProp> GoingToProp;

  void Setup(IStaffScene* tavernController, ICustomerRegistry* customerSpawner, const StaffInfo& info,
             bool isNewHire, OrderOverseer* orderOverseer) override;
  void ResetState() override;
  void StopEverything(bool shouldDestroyFired) override;
  void OnFired() override;
  void RefreshTrajectory();

  // ---- Kitchen tools -----------------------------------------------------------------------------
  void PrepareFood(const Order& order);
  KitchenProp* GetFreeProp(TavernData::KitchenPropType type, FoodType foodType);
  engine::Routine WaitForPropToBeFree(TavernData::KitchenPropType propType,
                                      std::function<void(KitchenProp*)> callback, FoodType foodType);
  engine::Vec3 GetDesiredPropPosition(const KitchenProp& prop) const;
  void SetDestinationToProp(KitchenProp& prop);
  engine::Routine GoToProp(engine::Handle<KitchenProp> propNeeded);
  engine::Routine PutObjectOnCounter(Order order, std::optional<int> overrideCustomerId);
  void GetBonus(const Order& order);
  void SetFoodInHandActive(FoodType foodType);
  void SetPlateInHandActive(PlateType plateType);
  void SetPlatterInHandActive(FoodType foodType);
  // The chef's dock counter, or none.
  KitchenCounterController* Counter() const;

  // What the hands show now, for tests and the figure.
  FoodType FoodInHand() const { return foodInHand_; }
  PlateType PlateInHand() const { return plateInHand_; }
  FoodType PlatterInHand() const { return platterInHand_; }

  // ---- Dish steps --------------------------------------------------------------------------------
  enum class Chain { None, Grill, Soup, Crate };
  // The generic routine of a dish and its plate (grill and crate) or liquid colour (soup).
  static Chain ChainOf(FoodType foodType);
  static PlateType PlateOf(FoodType foodType);
  static engine::Color SoupColorOf(FoodType foodType);

  // The raw pieces' looks on a stove, by their template's name.
  struct RawPieceLooks {
    const char* name;
    engine::Color color;
    engine::Vec3 size;
  };
  static RawPieceLooks RawPrefabOf(FoodType foodType);

  // The dish routine of a food type: its generic routine with the dish's plate or liquid colour;
  // none for FoodType None.
  std::optional<engine::Routine> DishRoutine(const Order& order);

  engine::Routine PrepareGrillFoodFlow(Order order, PlateType plateType);
  engine::Routine PrepareSoupFlow(Order order, engine::Color color);
  engine::Routine PrepareEasyFoodFlow(Order order, PlateType plateType);
  engine::Routine GetFromCrate(FoodType foodType);
  engine::Routine PlaceObjectOnStove(FoodType foodType, std::function<void(KitchenProp*)> callback);
  engine::Routine CookFood();
  engine::Routine GrabPlateFromShelf(PlateType plateType);
  engine::Routine GrabFromSpiceShelf();
  engine::Routine GrabWaterFromBasin();
  engine::Routine PutInCauldron(engine::Color liquidColor, bool isMirror, bool isHigh, bool instantRemove,
                                engine::Handle<KitchenProp> cauldron,
                                std::function<void(KitchenProp*)> callback);
  engine::Routine GrabFromCauldron(FoodType foodType, engine::Handle<KitchenProp> cauldron,
                                   bool shouldRemoveAllFromCauldron);
  engine::Routine GrabFromStove(FoodType foodType, engine::Handle<KitchenProp> stove);

 protected:
  void Update() override;
  void ReturnOrdersToQueue() override;

 private:
  // A shelf, basin or spice step: wait for a free prop, go there, work, take what it gives.
  engine::Routine GrabFromShelfLike(TavernData::KitchenPropType type, const char* trigger, PlateType plate);
  void WorkingPose();
  void LeavePose(const KitchenProp* prop);
  // The dish is on the counter, or there is none to cook: the chef is free again.
  void DishDone();
  void RefreshHand();
  // The hand objects of the ingredient and raw-food groups, and of the plates.
  std::vector<engine::Handle<engine::Object>*> FoodHandObjects();
  std::vector<engine::Handle<engine::Object>*> PlateHandObjects();
  void FreeReservations();

  FoodType foodInHand_ = FoodType::None;
  PlateType plateInHand_ = PlateType::None;
  FoodType platterInHand_ = FoodType::None;
  // The dish under way, returned to the queue when the chef is fired or loses its route.
  std::optional<Order> currentOrder_;
};
