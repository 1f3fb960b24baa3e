// The dish routines of the chef: three generic chains (grill, soup, crate) of prop steps with their
// animations and waits. Waits after an animation last its nominal length divided by AnimationSpeed.

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/building/StructureModel.h"
#include "game/characters/FoodsModel.h"
#include "game/characters/KitchenCounterController.h"
#include "game/characters/KitchenProp.h"
#include "game/staff/ChefController.h"
#include "game/staff/StaffModel.h"

using KitchenPropType = TavernData::KitchenPropType;

ChefController::Chain ChefController::ChainOf(FoodType foodType) {
  switch (foodType) {
    case FoodType::Fish1:
    case FoodType::FishAlt:
    case FoodType::DrumstickBucket:
    case FoodType::Steak:
    case FoodType::Turkey:
      return Chain::Grill;
    case FoodType::TomatoSoup:
    case FoodType::VegetableSoup:
    case FoodType::LeekSoup:
    case FoodType::GreenPeas:
    case FoodType::MushroomSoup:
    case FoodType::FishStew:
      return Chain::Soup;
    case FoodType::FruitBowl:
    case FoodType::Cake:
    case FoodType::Bread:
    case FoodType::Rolls:
    case FoodType::Pie:
    case FoodType::CoconutPudding:
    case FoodType::StrawberryCake:
    case FoodType::WalnutCake:
    case FoodType::Ham:
    case FoodType::Cheese:
      return Chain::Crate;
    default:
      return Chain::None;
  }
}

PlateType ChefController::PlateOf(FoodType foodType) {
  switch (foodType) {
    case FoodType::Fish1:
      return PlateType::SilverTray;
    case FoodType::FishAlt:
    case FoodType::Cake:
      return PlateType::StonePlate;
    case FoodType::DrumstickBucket:
    case FoodType::FruitBowl:
    case FoodType::StrawberryCake:
      return PlateType::Bowl;
    case FoodType::Steak:
    case FoodType::Turkey:
      return PlateType::SilverMediumTray;
    case FoodType::Bread:
    case FoodType::WalnutCake:
      return PlateType::WoodPlate;
    case FoodType::Rolls:
      return PlateType::WoodBowl;
    case FoodType::Pie:
    case FoodType::Cheese:
      return PlateType::WoodTray;
    case FoodType::CoconutPudding:
      return PlateType::WoodBowlDeep;
    case FoodType::Ham:
      return PlateType::SilverTrayHandles;
    default:
      return PlateType::None;
  }
}

engine::Color ChefController::SoupColorOf(FoodType foodType) {
  switch (foodType) {
    case FoodType::TomatoSoup:
    case FoodType::FishStew:
      return engine::Color::red;
    case FoodType::VegetableSoup:
      return engine::Color::yellow;
    case FoodType::LeekSoup:
    case FoodType::GreenPeas:
      return engine::Color::green;
    case FoodType::MushroomSoup:
      return engine::Color::white;
    default:
      return engine::Color::blue;
  }
}

ChefController::RawPieceLooks ChefController::RawPrefabOf(FoodType foodType) {
  const engine::Vec3 fillet(0.3f, 0.06f, 0.14f);
  switch (foodType) {
    case FoodType::Fish1:
    case FoodType::FishStew:
      return {"Fish1RawPrefab", engine::Color(0.75f, 0.78f, 0.82f), fillet};
    case FoodType::FishAlt:
      return {"Fish2RawPrefab", engine::Color(0.85f, 0.6f, 0.5f), fillet};
    case FoodType::Steak:
      return {"MeatRawPrefab", engine::Color(0.8f, 0.25f, 0.25f), engine::Vec3(0.25f, 0.08f, 0.18f)};
    case FoodType::Turkey:
      return {"TurkeyRawPrefab", engine::Color(0.95f, 0.8f, 0.7f), engine::Vec3(0.3f, 0.2f, 0.25f)};
    case FoodType::DrumstickBucket:
    case FoodType::GreenPeas:
      return {"DrumstickRawPrefab", engine::Color(0.95f, 0.75f, 0.65f), engine::Vec3(0.16f, 0.07f, 0.07f)};
    default:
      return {"", engine::Color(0.85f, 0.45f, 0.4f), engine::Vec3(0.2f, 0.08f, 0.15f)};
  }
}

// ---- The dishes ------------------------------------------------------------------------------------

engine::Routine ChefController::PrepareFish1Flow(Order o) {
  co_await PrepareGrillFoodFlow(o, PlateType::SilverTray);
}
engine::Routine ChefController::PrepareFish2Flow(Order o) {
  co_await PrepareGrillFoodFlow(o, PlateType::StonePlate);
}
engine::Routine ChefController::PrepareDrumstickBucketFlow(Order o) {
  co_await PrepareGrillFoodFlow(o, PlateType::Bowl);
}
engine::Routine ChefController::PrepareSteakFlow(Order o) {
  co_await PrepareGrillFoodFlow(o, PlateType::SilverMediumTray);
}
engine::Routine ChefController::PrepareFruitBowlFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::Bowl);
}
engine::Routine ChefController::PrepareCakeFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::StonePlate);
}
engine::Routine ChefController::PrepareTomatoSoupFlow(Order o) {
  co_await PrepareSoupFlow(o, engine::Color::red);
}
engine::Routine ChefController::PrepareVegetableSoupFlow(Order o) {
  co_await PrepareSoupFlow(o, engine::Color::yellow);
}
engine::Routine ChefController::PrepareLeekSoupFlow(Order o) {
  co_await PrepareSoupFlow(o, engine::Color::green);
}
engine::Routine ChefController::PrepareBreadFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::WoodPlate);
}
engine::Routine ChefController::PrepareRollsFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::WoodBowl);
}
engine::Routine ChefController::PreparePieFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::WoodTray);
}
engine::Routine ChefController::PrepareCoconutPuddingFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::WoodBowlDeep);
}
engine::Routine ChefController::PrepareGreenPeasStewFlow(Order o) {
  co_await PrepareSoupFlow(o, engine::Color::green);
}
engine::Routine ChefController::PrepareStrawberryCakeFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::Bowl);
}
engine::Routine ChefController::PrepareWalnutCakeFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::WoodPlate);
}
engine::Routine ChefController::PrepareTurkeyFlow(Order o) {
  co_await PrepareGrillFoodFlow(o, PlateType::SilverMediumTray);
}
engine::Routine ChefController::PrepareMushroomSoupFlow(Order o) {
  co_await PrepareSoupFlow(o, engine::Color::white);
}
engine::Routine ChefController::PrepareHamFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::SilverTrayHandles);
}
engine::Routine ChefController::PrepareCheeseFlow(Order o) {
  co_await PrepareEasyFoodFlow(o, PlateType::WoodTray);
}
engine::Routine ChefController::PrepareFishStewFlow(Order o) {
  co_await PrepareSoupFlow(o, engine::Color::red);
}

std::optional<engine::Routine> ChefController::DishRoutine(const Order& order) {
  switch (order.FoodType) {
    case FoodType::Fish1:
      return PrepareFish1Flow(order);
    case FoodType::FishAlt:
      return PrepareFish2Flow(order);
    case FoodType::DrumstickBucket:
      return PrepareDrumstickBucketFlow(order);
    case FoodType::Steak:
      return PrepareSteakFlow(order);
    case FoodType::FruitBowl:
      return PrepareFruitBowlFlow(order);
    case FoodType::Cake:
      return PrepareCakeFlow(order);
    case FoodType::TomatoSoup:
      return PrepareTomatoSoupFlow(order);
    case FoodType::VegetableSoup:
      return PrepareVegetableSoupFlow(order);
    case FoodType::LeekSoup:
      return PrepareLeekSoupFlow(order);
    case FoodType::Bread:
      return PrepareBreadFlow(order);
    case FoodType::Rolls:
      return PrepareRollsFlow(order);
    case FoodType::Pie:
      return PreparePieFlow(order);
    case FoodType::CoconutPudding:
      return PrepareCoconutPuddingFlow(order);
    case FoodType::GreenPeas:
      return PrepareGreenPeasStewFlow(order);
    case FoodType::StrawberryCake:
      return PrepareStrawberryCakeFlow(order);
    case FoodType::WalnutCake:
      return PrepareWalnutCakeFlow(order);
    case FoodType::Turkey:
      return PrepareTurkeyFlow(order);
    case FoodType::MushroomSoup:
      return PrepareMushroomSoupFlow(order);
    case FoodType::Ham:
      return PrepareHamFlow(order);
    case FoodType::Cheese:
      return PrepareCheeseFlow(order);
    case FoodType::FishStew:
      return PrepareFishStewFlow(order);
    default:
      return std::nullopt;
  }
}

void ChefController::WorkingPose() {
  if (ICharacterAnimator* a = animator.get()) a->SetBool("RootMotion", true);
  ai.Enabled = false;
}

void ChefController::LeavePose(const KitchenProp* prop) {
  if (ICharacterAnimator* a = animator.get()) a->SetBool("RootMotion", false);
  ai.Enabled = true;
  if (prop) {
    engine::Vec3 p = transform().position();
    p.y = 4.0f * static_cast<float>(StructureModel::CalculateLevel(prop->transform().position().y));
    transform().set_position(p);
  }
}

// ---- Generic chains --------------------------------------------------------------------------------

engine::Routine ChefController::PrepareGrillFoodFlow(Order order, PlateType plateType) {
  co_await GetFromCrate(order.FoodType);
  engine::Handle<KitchenProp> stove;
  co_await PlaceObjectOnStove(order.FoodType, [&stove](KitchenProp* p) { stove = p; });
  StartJob(CookFood());
  co_await GrabPlateFromShelf(plateType);
  co_await GoToProp(stove);
  co_await engine::WaitUntil{[this] { return foodIsReady; }};
  co_await GrabFromStove(order.FoodType, stove);
  co_await PutObjectOnCounter(order, std::nullopt);
  currentOrder_.reset();
  isBusy = false;
  ShowTask(nullptr);
}

engine::Routine ChefController::PrepareSoupFlow(Order order, engine::Color color) {
  co_await GrabPlateFromShelf(PlateType::Bowl);
  co_await GrabWaterFromBasin();
  engine::Handle<KitchenProp> cauldron;
  co_await PutInCauldron(engine::Color::blue, true, false, false, nullptr,
                         [&cauldron](KitchenProp* p) { cauldron = p; });
  co_await GetFromCrate(order.FoodType);
  co_await PutInCauldron(color, false, false, true, cauldron, {});
  co_await GrabFromSpiceShelf();
  co_await PutInCauldron(color, true, true, false, cauldron, {});
  co_await engine::WaitForSeconds{5.0f};
  if (StaffModel::I()->HasTrait(Id(), TraitEnum::DoubleSoupPreparation)) {
    co_await GrabFromCauldron(order.FoodType, cauldron, false);
    co_await PutObjectOnCounter(order, -1);
    co_await GrabFromCauldron(order.FoodType, cauldron, true);
  } else {
    co_await GrabFromCauldron(order.FoodType, cauldron, true);
  }
  co_await PutObjectOnCounter(order, std::nullopt);
  currentOrder_.reset();
  isBusy = false;
  ShowTask(nullptr);
}

engine::Routine ChefController::PrepareEasyFoodFlow(Order order, PlateType plateType) {
  co_await GrabPlateFromShelf(plateType);
  co_await GetFromCrate(order.FoodType);
  SetPlatterInHandActive(order.FoodType);
  SetPlateInHandActive(PlateType::None);
  SetFoodInHandActive(FoodType::None);
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("BartenderWalkMirror");
  co_await PutObjectOnCounter(order, std::nullopt);
  currentOrder_.reset();
  isBusy = false;
  ShowTask(nullptr);
}

// ---- Prop steps ------------------------------------------------------------------------------------

engine::Routine ChefController::GetFromCrate(FoodType foodType) {
  engine::Handle<KitchenProp> crate;
  co_await WaitForPropToBeFree(
      KitchenPropType::Crate, [&crate](KitchenProp* p) { crate = p; }, foodType);
  co_await GoToProp(crate);
  if (!crate) co_return;
  {
    const engine::Quat start = transform().rotation();
    const engine::Vec3 euler = engine::Quaternion::EulerAngles(crate->transform().rotation());
    const engine::Quat end = engine::Quaternion::Euler(0.0f, euler.y + 180.0f, 0.0f);
    float v = 0.0f;
    while (v < 1.0f) {
      v += time().deltaTime() / 0.2f;
      transform().set_rotation(engine::Quaternion::Slerp(start, end, std::min(v, 1.0f)));
      if (v >= 1.0f) break;
      co_await engine::NextFrame{};
    }
  }
  const float a = AnimationSpeed();
  ICharacterAnimator* anim = animator.get();
  SetPlateInHandActive(PlateType::None);
  WorkingPose();
  if (anim) anim->SetTrigger("OpenLid");
  co_await engine::WaitForSeconds{1.0f / a};
  engine::Object* lid = nullptr;
  if (crate) {
    engine::Transform* t = &crate->transform();
    for (int depth = 0; depth < 3 && t; ++depth)
      t = t->childCount() > 0 ? &t->GetChild(0) : nullptr;
    if (t) lid = &t->object();
  }
  engine::Handle<engine::Object> lidHandle(lid);
  for (float v = 0.0f; v < 1.0f;) {
    v = std::min(1.0f, v + time().deltaTime() / 0.68f);
    if (lidHandle)
      lidHandle->transform().set_localEulerAngles(
          engine::Vec3(engine::Mathf::SmoothStep(0.0f, -85.0f, v), 0.0f, 0.0f));
    if (v >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForSeconds{0.66f / a};
  if (anim) anim->SetTrigger("PickFromFloor");
  co_await engine::WaitForSeconds{1.5f / a};
  SetFoodInHandActive(foodType);
  if (crate) FoodsModel::I()->DecreaseIngredients(foodType, crate->Id);
  co_await engine::WaitForSeconds{1.5f / a};
  SetFoodInHandActive(FoodType::None);
  if (anim) anim->SetTrigger("CloseLid");
  co_await engine::WaitForSeconds{1.0f / a};
  for (float v = 0.0f; v < 1.0f;) {
    v = std::min(1.0f, v + time().deltaTime() * a);
    if (lidHandle)
      lidHandle->transform().set_localEulerAngles(
          engine::Vec3(engine::Mathf::SmoothStep(-85.0f, 0.0f, v), 0.0f, 0.0f));
    if (v >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForSeconds{0.66f / a};
  SetFoodInHandActive(foodType);
  if (anim) anim->SetTrigger("Reset");
  LeavePose(crate.get());
  if (KitchenProp* c = crate.get()) c->IsInUseById.reset();
}

engine::Routine ChefController::PlaceObjectOnStove(FoodType foodType,
                                                   std::function<void(KitchenProp*)> callback) {
  engine::Handle<KitchenProp> stove;
  co_await WaitForPropToBeFree(
      KitchenPropType::Stove,
      [&stove, &callback](KitchenProp* p) {
        stove = p;
        if (callback) callback(p);
      },
      FoodType::None);
  co_await GoToProp(stove);
  const float a = AnimationSpeed();
  ICharacterAnimator* anim = animator.get();
  WorkingPose();
  if (anim) anim->SetTrigger("PutOnStove");
  co_await engine::WaitForSeconds{1.4f / a};
  SetFoodInHandActive(FoodType::None);
  if (KitchenProp* s = stove.get()) {
    engine::Object* parent = s->FoodParent() ? s->FoodParent() : &s->object();
    // The raw pieces: one, or the drumstick bucket's four in their fixed layout.
    struct Piece {
      engine::Vec3 position;
      float yaw;
    };
    static constexpr Piece kOne[] = {{{0.0f, 0.0f, 0.0f}, 0.0f}};
    static constexpr Piece kDrumsticks[] = {{{0.0f, 0.0f, 0.0f}, 0.0f},
                                            {{0.356f, 0.0f, 0.055f}, -137.0f},
                                            {{-0.17f, 0.0f, -0.293f}, -41.0f},
                                            {{-0.238f, 0.0f, 0.233f}, -278.0f}};
    const bool isBucket = foodType == FoodType::DrumstickBucket;
    const Piece* pieces = isBucket ? kDrumsticks : kOne;
    const int count = isBucket ? 4 : 1;
    engine::MeshRenderer* look = inHand ? inHand->GetComponent<engine::MeshRenderer>() : nullptr;
    for (int i = 0; i < count; ++i) {
      engine::Object& piece = runtime().CreateObject("RawFood", parent);
      piece.transform().set_localPosition(pieces[i].position + engine::Vec3(0.0f, 1.0f, 0.0f));
      piece.transform().set_localEulerAngles(engine::Vec3(0.0f, pieces[i].yaw, 0.0f));
      const RawPieceLooks raw = RawPrefabOf(foodType);
      piece.transform().set_localScale(raw.size);
      if (look) {
        auto& r = piece.AddComponent<engine::MeshRenderer>();
        r.set_sharedMesh(look->sharedMesh());
        r.set_sharedMaterial(look->sharedMaterial());
        r.material().SetFloat("_Blend", 0.0f);
        r.set_instanceColor(raw.color);
      }
      foodBeingPrepared.emplace_back(&piece);
    }
  }
  co_await engine::WaitForSeconds{1.0f / a};
  if (anim) anim->SetTrigger("Reset");
  LeavePose(stove.get());
}

engine::Routine ChefController::CookFood() {
  foodIsReady = false;
  float v = 0.0f;
  while (v < 1.0f) {
    v += time().deltaTime() / 15.0f;
    const float blend = std::min(v, 1.0f);
    for (const auto& piece : foodBeingPrepared) {
      engine::Object* o = piece.get();
      auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
      if (!r) continue;
      r->material().SetFloat("_Blend", blend);
      // Raw pink to roast brown.
      r->set_instanceColor(engine::Color(0.85f - 0.3f * blend, 0.45f - 0.15f * blend, 0.4f - 0.25f * blend));
    }
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForSeconds{1.0f};
  foodIsReady = true;
}

engine::Routine ChefController::GrabFromShelfLike(KitchenPropType type, const char* trigger,
                                                  PlateType plate) {
  engine::Handle<KitchenProp> shelf;
  co_await WaitForPropToBeFree(
      type, [&shelf](KitchenProp* p) { shelf = p; }, FoodType::None);
  co_await GoToProp(shelf);
  if (shelf) co_await RotateTowards(engine::Handle<engine::Object>(&shelf->object()));
  const float a = AnimationSpeed();
  ICharacterAnimator* anim = animator.get();
  WorkingPose();
  if (anim) anim->SetTrigger(trigger);
  co_await engine::WaitForSeconds{1.0f / a};
  SetPlateInHandActive(plate);
  co_await engine::WaitForSeconds{1.4f / a};
  if (anim) anim->SetTrigger("Reset");
  LeavePose(shelf.get());
  if (KitchenProp* s = shelf.get()) s->IsInUseById.reset();
}

engine::Routine ChefController::GrabPlateFromShelf(PlateType plateType) {
  co_await GrabFromShelfLike(KitchenPropType::PlateShelf, "GrabObject", plateType);
}

engine::Routine ChefController::GrabFromSpiceShelf() {
  co_await GrabFromShelfLike(KitchenPropType::SpicesShelf, "GrabObject", PlateType::Spice);
}

engine::Routine ChefController::GrabWaterFromBasin() {
  co_await GrabFromShelfLike(KitchenPropType::Basin, "PickFromStoveMirror", PlateType::Bowl);
}

engine::Routine ChefController::PutInCauldron(engine::Color liquidColor, bool isMirror, bool isHigh,
                                              bool instantRemove, engine::Handle<KitchenProp> cauldron,
                                              std::function<void(KitchenProp*)> callback) {
  if (!cauldron) {
    co_await WaitForPropToBeFree(
        KitchenPropType::Cauldron,
        [&cauldron, &callback](KitchenProp* p) {
          cauldron = p;
          if (callback) callback(p);
        },
        FoodType::None);
  }
  co_await GoToProp(cauldron);
  if (cauldron) co_await RotateTowards(engine::Handle<engine::Object>(&cauldron->object()));
  const float a = AnimationSpeed();
  ICharacterAnimator* anim = animator.get();
  WorkingPose();
  const char* trigger =
      isMirror ? (isHigh ? "PutObjectMirror" : "PutOnStoveMirror") : (isHigh ? "PutObject" : "PutOnStove");
  if (anim) anim->SetTrigger(trigger);
  co_await engine::WaitForSeconds{1.4f / a};
  if (KitchenProp* c = cauldron.get()) c->SetLiquid(Id(), true, liquidColor);
  if (instantRemove) {
    SetFoodInHandActive(FoodType::None);
    SetPlateInHandActive(PlateType::None);
  }
  co_await engine::WaitForSeconds{1.0f / a};
  if (!instantRemove) {
    SetFoodInHandActive(FoodType::None);
    SetPlateInHandActive(PlateType::None);
  }
  if (anim) anim->SetTrigger("Reset");
  LeavePose(cauldron.get());
}

engine::Routine ChefController::GrabFromCauldron(FoodType foodType, engine::Handle<KitchenProp> cauldron,
                                                 bool shouldRemoveAllFromCauldron) {
  co_await GoToProp(cauldron);
  if (cauldron) co_await RotateTowards(engine::Handle<engine::Object>(&cauldron->object()));
  ICharacterAnimator* anim = animator.get();
  WorkingPose();
  if (anim) anim->SetTrigger("PickFromStove");
  co_await engine::WaitForSeconds{1.0f};
  if (shouldRemoveAllFromCauldron) {
    if (KitchenProp* c = cauldron.get()) c->SetLiquid(Id(), false, engine::Color::clear);
  }
  SetPlatterInHandActive(foodType);
  co_await engine::WaitForSeconds{1.4f / AnimationSpeed()};
  LeavePose(cauldron.get());
  if (anim) anim->SetTrigger("BartenderWalkMirror");
  if (shouldRemoveAllFromCauldron) {
    if (KitchenProp* c = cauldron.get()) c->IsInUseById.reset();
  }
}

engine::Routine ChefController::GrabFromStove(FoodType foodType, engine::Handle<KitchenProp> stove) {
  const float a = AnimationSpeed();
  ICharacterAnimator* anim = animator.get();
  WorkingPose();
  if (anim) anim->SetTrigger("PickFromStove");
  co_await engine::WaitForSeconds{1.0f / a};
  for (const auto& piece : foodBeingPrepared) {
    if (engine::Object* o = piece.get()) runtime().Destroy(*o);
  }
  foodBeingPrepared.clear();
  if (KitchenProp* s = stove.get()) {
    if (engine::Object* parent = s->FoodParent()) {
      for (engine::Transform* child : parent->transform().children())
        runtime().Destroy(child->object());
    }
    s->IsInUseById.reset();
  }
  co_await engine::WaitForSeconds{1.4f / a};
  SetPlateInHandActive(PlateType::None);
  SetPlatterInHandActive(foodType);
  isCarrying = true;
  LeavePose(stove.get());
  if (anim) anim->SetTrigger("BartenderWalkMirror");
}
