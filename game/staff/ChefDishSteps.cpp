// The dish routines of the chef: a table of the dishes, each running one of three generic chains
// (grill, soup, crate) of prop steps with their animations and waits. Waits after an animation last its
// nominal length divided by AnimationSpeed.

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/staff/ChefController.h"
#include "game/ui/GlowObject.h"

using KitchenPropType = TavernData::KitchenPropType;

// ---- The dishes ------------------------------------------------------------------------------------

namespace {

// The dishes: each dish routine runs one generic routine to its end, with the plate (grill and crate)
// or the liquid colour (soup) of its row.
struct Dish {
  FoodType food;
  const char* routine;  // the name the dish's routine goes by
  ChefController::Chain chain;
  // None in the soup rows, since the soup chain takes a Bowl for its dish whatever the row says.
  PlateType plate;
  // Null in the grill and crate rows. A soup row must set it, because DishRoutine dereferences it
  // without a check.
  const engine::Color* liquid;
};

using Chain = ChefController::Chain;
// One row per food type, since DishOf stops at the first match. Only the address of a colour is
// stored, which is a constant even where the colour's value is not, so the table can be constexpr.
constexpr Dish kDishes[] = {
    {FoodType::Fish1, "PrepareFish1Flow", Chain::Grill, PlateType::SilverTray, nullptr},
    {FoodType::FishAlt, "PrepareFish2Flow", Chain::Grill, PlateType::StonePlate, nullptr},
    {FoodType::DrumstickBucket, "PrepareDrumstickBucketFlow", Chain::Grill, PlateType::Bowl, nullptr},
    {FoodType::Steak, "PrepareSteakFlow", Chain::Grill, PlateType::SilverMediumTray, nullptr},
    {FoodType::FruitBowl, "PrepareFruitBowlFlow", Chain::Crate, PlateType::Bowl, nullptr},
    {FoodType::Cake, "PrepareCakeFlow", Chain::Crate, PlateType::StonePlate, nullptr},
    {FoodType::TomatoSoup, "PrepareTomatoSoupFlow", Chain::Soup, PlateType::None, &engine::Color::red},
    {FoodType::VegetableSoup, "PrepareVegetableSoupFlow", Chain::Soup, PlateType::None,
     &engine::Color::yellow},
    {FoodType::LeekSoup, "PrepareLeekSoupFlow", Chain::Soup, PlateType::None, &engine::Color::green},
    {FoodType::Bread, "PrepareBreadFlow", Chain::Crate, PlateType::WoodPlate, nullptr},
    {FoodType::Rolls, "PrepareRollsFlow", Chain::Crate, PlateType::WoodBowl, nullptr},
    {FoodType::Pie, "PreparePieFlow", Chain::Crate, PlateType::WoodTray, nullptr},
    {FoodType::CoconutPudding, "PrepareCoconutPuddingFlow", Chain::Crate, PlateType::WoodBowlDeep, nullptr},
    {FoodType::GreenPeas, "PrepareGreenPeasStewFlow", Chain::Soup, PlateType::None, &engine::Color::green},
    {FoodType::StrawberryCake, "PrepareStrawberryCakeFlow", Chain::Crate, PlateType::Bowl, nullptr},
    {FoodType::WalnutCake, "PrepareWalnutCakeFlow", Chain::Crate, PlateType::WoodPlate, nullptr},
    {FoodType::Turkey, "PrepareTurkeyFlow", Chain::Grill, PlateType::SilverMediumTray, nullptr},
    {FoodType::MushroomSoup, "PrepareMushroomSoupFlow", Chain::Soup, PlateType::None, &engine::Color::white},
    {FoodType::Ham, "PrepareHamFlow", Chain::Crate, PlateType::SilverTrayHandles, nullptr},
    {FoodType::Cheese, "PrepareCheeseFlow", Chain::Crate, PlateType::WoodTray, nullptr},
    {FoodType::FishStew, "PrepareFishStewFlow", Chain::Soup, PlateType::None, &engine::Color::red},
};

// Null for FoodType::None and for a food without a row. Callers turn that into their own fallback.
const Dish* DishOf(FoodType foodType) {
  for (const Dish& dish : kDishes)
    if (dish.food == foodType) return &dish;
  return nullptr;
}

}  // namespace

ChefController::Chain ChefController::ChainOf(FoodType foodType) {
  const Dish* dish = DishOf(foodType);
  return dish ? dish->chain : Chain::None;
}

PlateType ChefController::PlateOf(FoodType foodType) {
  const Dish* dish = DishOf(foodType);
  return dish ? dish->plate : PlateType::None;
}

// Blue stands for a food with no liquid, the same colour PrepareSoupFlow gives plain water:
// TomatoSoup yields red, Steak yields blue.
engine::Color ChefController::SoupColorOf(FoodType foodType) {
  const Dish* dish = DishOf(foodType);
  return dish && dish->liquid ? *dish->liquid : engine::Color::blue;
}

// The chains take the order by value, so each coroutine keeps its own copy across its waits and
// the caller's order may go away in the meantime.
std::optional<engine::Routine> ChefController::DishRoutine(const Order& order) {
  const Dish* dish = DishOf(order.FoodType);
  if (!dish) return std::nullopt;
  switch (dish->chain) {
    case Chain::Grill:
      return PrepareGrillFoodFlow(order, dish->plate);
    case Chain::Soup:
      return PrepareSoupFlow(order, *dish->liquid);
    case Chain::Crate:
      return PrepareEasyFoodFlow(order, dish->plate);
    case Chain::None:
      break;
  }
  return std::nullopt;
}

// Clearing currentOrder_ matters as much as clearing isBusy: an order left there would still count
// as under way and could be returned to the queue after its dish was served.
void ChefController::DishDone() {
  currentOrder_.reset();
  isBusy = false;
  ShowTask(nullptr);
}

// Supplies the tint and scale PlaceObjectOnStove gives each raw piece. The mesh and material come
// from inHand instead.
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
      // Fallback for any other food: no template name and a plain pink piece, in the same tint
      // CookFood starts its browning from.
      return {"", engine::Color(0.85f, 0.45f, 0.4f), engine::Vec3(0.2f, 0.08f, 0.15f)};
  }
}

// Lets the animation move the chef and stops the path finder from pulling against it. Each call
// needs a later LeavePose, or the chef stays unable to walk.
void ChefController::WorkingPose() {
  if (ICharacterAnimator* a = animator.get()) a->SetBool("RootMotion", true);
  ai.Enabled = false;
}

// Undoes WorkingPose, then puts the chef's height back on the floor of the prop's level, as root
// motion may have shifted it. Floors are 4 units apart, so a prop on level 2 gives y = 8. With a
// null prop the height stays as it is.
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
  // Cooking runs as its own job, so the chef can fetch the plate while the food browns. It takes
  // about 16 seconds: 15 of blending and 1 of rest.
  StartJob(CookFood());
  co_await GrabPlateFromShelf(plateType);
  // GrabFromStove does not walk by itself, so the chef has to be back at the stove first. The wait
  // that follows covers a plate fetched faster than the food cooks.
  co_await GoToProp(stove);
  co_await engine::WaitUntil{[this] { return foodIsReady; }};
  co_await GrabFromStove(order.FoodType, stove);
  co_await PutObjectOnCounter(order, std::nullopt);
  DishDone();
}

// Fills one cauldron in three visits: water, then the ingredient, then spice. The cauldron stays
// reserved from the first visit until the last portion is taken out, so no step in between may
// release it.
engine::Routine ChefController::PrepareSoupFlow(Order order, engine::Color color) {
  co_await GrabPlateFromShelf(PlateType::Bowl);
  co_await GrabWaterFromBasin();
  engine::Handle<KitchenProp> cauldron;
  // The null handle makes this first call wait for a free cauldron. The callback hands the choice
  // back, and the later calls pass it in so that they return to the same one.
  co_await PutInCauldron(engine::Color::blue, true, false, false, nullptr,
                         [&cauldron](KitchenProp* p) { cauldron = p; });
  co_await GetFromCrate(order.FoodType);
  co_await PutInCauldron(color, false, false, true, cauldron, {});
  co_await GrabFromSpiceShelf();
  co_await PutInCauldron(color, true, true, false, cauldron, {});
  // Simmering time, which does not shorten with AnimationSpeed.
  co_await engine::WaitForSeconds{5.0f};
  if (StaffModel::I()->HasTrait(Id(), TraitEnum::DoubleSoupPreparation)) {
    // With the trait, one filling gives two portions. The first grab passes false, which leaves
    // the liquid and the reservation in place for the second. The first portion goes to the
    // counter with -1 as its customer override, the second with none.
    co_await GrabFromCauldron(order.FoodType, cauldron, false);
    co_await PutObjectOnCounter(order, -1);
    co_await GrabFromCauldron(order.FoodType, cauldron, true);
  } else {
    co_await GrabFromCauldron(order.FoodType, cauldron, true);
  }
  co_await PutObjectOnCounter(order, std::nullopt);
  DishDone();
}

engine::Routine ChefController::PrepareEasyFoodFlow(Order order, PlateType plateType) {
  co_await GrabPlateFromShelf(plateType);
  co_await GetFromCrate(order.FoodType);
  // GetFromCrate ends with the ingredient showing in the hand. The finished platter replaces it,
  // and the plate and food are cleared so that they don't show together with it.
  SetPlatterInHandActive(order.FoodType);
  SetPlateInHandActive(PlateType::None);
  SetFoodInHandActive(FoodType::None);
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger("BartenderWalkMirror");
  co_await PutObjectOnCounter(order, std::nullopt);
  DishDone();
}

// ---- Prop steps ------------------------------------------------------------------------------------

engine::Routine ChefController::GetFromCrate(FoodType foodType) {
  engine::Handle<KitchenProp> crate;
  co_await WaitForPropToBeFree(
      KitchenPropType::Crate, [&crate](KitchenProp* p) { crate = p; }, foodType);
  co_await GoToProp(crate);
  // Without a crate the step ends here, before the pose or the hands are changed, and the calling
  // chain carries on.
  if (!crate) co_return;
  // Face the crate's front.
  const engine::Vec3 euler = engine::Quaternion::EulerAngles(crate->transform().rotation());
  // Turns the chef opposite to the crate's own heading: a crate at yaw 90 gives 270. Pitch and
  // roll are set to zero so the chef stays upright.
  co_await TurnTo(engine::Quaternion::Euler(0.0f, euler.y + 180.0f, 0.0f));
  const float a = AnimationSpeed();
  ICharacterAnimator* anim = animator.get();
  SetPlateInHandActive(PlateType::None);
  WorkingPose();
  if (anim) anim->SetTrigger("OpenLid");
  co_await engine::WaitForSeconds{1.0f / a};
  engine::Object* lid = nullptr;
  if (crate) {
    // The lid is the first child of the first child of the first child of the crate. A crate with
    // fewer levels leaves lid null, and the loops below then only keep the timing.
    engine::Transform* t = &crate->transform();
    for (int depth = 0; depth < 3 && t; ++depth)
      t = t->childCount() > 0 ? &t->GetChild(0) : nullptr;
    if (t) lid = &t->object();
  }
  engine::Handle<engine::Object> lidHandle(lid);
  // Swings the lid open to -85 degrees in 0.68 seconds, whatever the animation speed. The min
  // makes the last step land exactly on 1, and the break avoids waiting one more frame after it.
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
  // The stock is taken from this crate by its Id, at the moment the food appears in the hand.
  if (crate) FoodsModel::I()->DecreaseIngredients(foodType, crate->Id);
  co_await engine::WaitForSeconds{1.5f / a};
  // The food is hidden while the hands close the lid and shown again once that is done.
  SetFoodInHandActive(FoodType::None);
  if (anim) anim->SetTrigger("CloseLid");
  co_await engine::WaitForSeconds{1.0f / a};
  for (float v = 0.0f; v < 1.0f;) {
    // Closing does follow the speed: it takes 1 / a seconds, so half a second at a speed of 2.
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

// Puts the raw food down and adds its pieces to foodBeingPrepared, which CookFood then browns and
// GrabFromStove removes. The stove is not released here: it stays reserved while the food cooks,
// until GrabFromStove frees it.
engine::Routine ChefController::PlaceObjectOnStove(FoodType foodType,
                                                   std::function<void(KitchenProp*)> callback) {
  engine::Handle<KitchenProp> stove;
  co_await WaitForPropToBeFree(
      KitchenPropType::Stove,
      [&stove, &callback](KitchenProp* p) {
        stove = p;
        // Passes the stove on as soon as it is found, because the caller needs it to come back for
        // the food.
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
    // A stove without a food parent holds the pieces directly.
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
    // Without a held object to copy from, the pieces get no renderer. They are still listed, so
    // CookFood skips them and GrabFromStove destroys them.
    engine::MeshRenderer* look = inHand ? inHand->GetComponent<engine::MeshRenderer>() : nullptr;
    for (int i = 0; i < count; ++i) {
      engine::Object& piece = runtime().CreateObject("RawFood", parent);
      // Each piece sits 1 unit above its parent's origin, so the second drumstick ends up at
      // (0.356, 1, 0.055).
      piece.transform().set_localPosition(pieces[i].position + engine::Vec3(0.0f, 1.0f, 0.0f));
      piece.transform().set_localEulerAngles(engine::Vec3(0.0f, pieces[i].yaw, 0.0f));
      const RawPieceLooks raw = RawPrefabOf(foodType);
      piece.transform().set_localScale(raw.size);
      if (look) {
        auto& r = piece.AddComponent<engine::MeshRenderer>();
        r.set_sharedMesh(look->sharedMesh());
        r.set_sharedMaterial(look->sharedMaterial());
        engine::Material& own = r.material();
        // 0 is the raw end of the blend that CookFood raises to 1.
        own.SetFloat("_Blend", 0.0f);
        // The look in hand may be lit by the chef's hover glow; the food on the stove is not.
        own.SetColor(GlowObject::kGlowColorProperty, engine::Color::clear);
        r.set_instanceColor(raw.color);
      }
      foodBeingPrepared.emplace_back(&piece);
    }
  }
  co_await engine::WaitForSeconds{1.0f / a};
  if (anim) anim->SetTrigger("Reset");
  LeavePose(stove.get());
}

// Runs beside the chef's own steps and talks to them only through foodIsReady, which it clears
// first so that the previous dish's value can't end the wait in PrepareGrillFoodFlow.
engine::Routine ChefController::CookFood() {
  foodIsReady = false;
  float v = 0.0f;
  while (v < 1.0f) {
    // v can pass 1 on the last frame, so the blend is clamped and the final look is the same at
    // any frame rate.
    v += time().deltaTime() / 15.0f;
    const float blend = std::min(v, 1.0f);
    // There is no wait inside this loop, so the list can't change while it is walked. Pieces that
    // are gone or have no renderer are skipped.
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

// Shared by the plate, spice and basin steps. The prop is needed only for this one visit, so it is
// released at the end, unlike a stove or cauldron.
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
  // The item appears partway through the reach and takes the place of whatever the plate hand
  // showed before.
  SetPlateInHandActive(plate);
  co_await engine::WaitForSeconds{1.4f / a};
  if (anim) anim->SetTrigger("Reset");
  LeavePose(shelf.get());
  if (KitchenProp* s = shelf.get()) s->IsInUseById.reset();
}

engine::Routine ChefController::GrabPlateFromShelf(PlateType plateType) {
  co_await GrabFromShelfLike(KitchenPropType::PlateShelf, "GrabObject", plateType);
}

// Spice is shown as a plate type, so the plate clearing in PutInCauldron also empties it from the
// hand.
engine::Routine ChefController::GrabFromSpiceShelf() {
  co_await GrabFromShelfLike(KitchenPropType::SpicesShelf, "GrabObject", PlateType::Spice);
}

// Asks for the Bowl again because the chef already carries one from the plate shelf and should
// keep showing it.
engine::Routine ChefController::GrabWaterFromBasin() {
  co_await GrabFromShelfLike(KitchenPropType::Basin, "PickFromStoveMirror", PlateType::Bowl);
}

// Each pour uses the same steps with another gesture and colour. The cauldron is left reserved,
// since the chef comes back to it; GrabFromCauldron releases it.
engine::Routine ChefController::PutInCauldron(engine::Color liquidColor, bool isMirror, bool isHigh,
                                              bool instantRemove, engine::Handle<KitchenProp> cauldron,
                                              std::function<void(KitchenProp*)> callback) {
  // An empty handle means no cauldron has been chosen yet. A given one is already reserved by this
  // chef, so waiting for it to be free would be wrong.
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
  // The soup chain uses PutOnStoveMirror for water, PutOnStove for the ingredient and
  // PutObjectMirror for spice.
  const char* trigger =
      isMirror ? (isHigh ? "PutObjectMirror" : "PutOnStoveMirror") : (isHigh ? "PutObject" : "PutOnStove");
  if (anim) anim->SetTrigger(trigger);
  co_await engine::WaitForSeconds{1.4f / a};
  if (KitchenProp* c = cauldron.get()) c->SetLiquid(Id(), true, liquidColor);
  // Chooses when the hands empty: together with the colour change, 1.4 / a seconds in, or only at
  // the end, after 2.4 / a. At a speed of 2 that is 0.7 or 1.2 seconds.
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

// Takes one portion. With shouldRemoveAllFromCauldron the liquid is drained and the cauldron
// released; without it both stay for another portion.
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

// Expects the chef to stand at the stove and the food to be ready, as it checks neither. It swaps
// the raw pieces for the finished platter and ends the reservation made in PlaceObjectOnStove.
engine::Routine ChefController::GrabFromStove(FoodType foodType, engine::Handle<KitchenProp> stove) {
  const float a = AnimationSpeed();
  ICharacterAnimator* anim = animator.get();
  WorkingPose();
  if (anim) anim->SetTrigger("PickFromStove");
  co_await engine::WaitForSeconds{1.0f / a};
  for (const auto& piece : foodBeingPrepared) {
    if (engine::Object* o = piece.get()) runtime().Destroy(*o);
  }
  // Emptied here so that the next dish's CookFood works only on its own pieces.
  foodBeingPrepared.clear();
  if (KitchenProp* s = stove.get()) {
    // Whatever else hangs under the food parent is removed too, so the next dish starts with an
    // empty stove. Pieces put directly on a stove without such a parent were already destroyed
    // through the list above.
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
