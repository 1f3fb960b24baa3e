/*
 * Checks the counters, drinks, dishes and props of the bar and the kitchen in a small running
 * engine with a new game behind it. Tests change the game's models or call a component directly,
 * then read back which objects are active, which mesh or texture is chosen and which customer owns
 * a place. Components take model changes in when their update method is called or when a frame
 * runs, so the order of change, call and check matters throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/DrinksHolder.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinkController.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/FoodPlateController.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "tests/support/GameTestServices.h"

namespace {

using engine::Color;
using engine::Vec3;

// Holds one new game and one engine for a test. The models are reached through static accessors
// such as DrinksModel::I(), so NewGame runs in the constructor, before a test can ask for them. At
// the end the runtime shuts down while the services still exist, and their pointer to it is
// cleared before `rt` is destroyed.
struct ServiceScene {
  testsupport::GameTestServices services;
  engine::Runtime rt;
  AllSavableModels& root;
  ServiceScene() : root(AllSavableModels::NewGame(false)) { services.services().runtime = &rt; }
  ~ServiceScene() {
    rt.Shutdown();
    services.services().runtime = nullptr;
  }
  DrinksReadyStation& Station() { return rt.CreateObject("Counter").AddComponent<DrinksReadyStation>(); }
  // The null template stands for a bar without its model, which is why the dock test finds a
  // single waiter dock.
  BarController& Bar(int id) {
    engine::Object& o = rt.CreateObject("Bar");
    BarController& bar = o.AddComponent<BarController>();
    bar.Id = id;
    bar.SetupTemplate(nullptr);
    return bar;
  }
};

std::vector<int> Customers(const DrinksReadyStation& s) {
  return {s.drinkCustomerIds.begin(), s.drinkCustomerIds.end()};
}

// Three drinks are put down, one is taken and one is added, so 20 - 3 = 17 places stay free.
// Taking a drink goes by customer id, not by place, and sets the type of the place back to None.
TEST(DrinksReadyStation, FillsTheLowestFreePlaceAndFreesByCustomer) {
  ServiceScene scene;
  DrinksReadyStation& station = scene.Station();
  EXPECT_EQ(station.SpaceAvailable(), 20);
  station.AddDrink(DrinkType::Beer, 1);
  station.AddDrink(DrinkType::Wine, 2);
  station.AddDrink(DrinkType::Ale, 3);
  station.GetDrink(2);
  EXPECT_EQ(station.drinkTypesArray[1], DrinkType::None);
  EXPECT_FALSE(station.drinks[1]->object().activeSelf()) << "a freed place hides its drink";
  station.AddDrink(DrinkType::Water, 4);
  EXPECT_EQ(station.drinkTypesArray[1], DrinkType::Water) << "places 0 and 2 taken: the next goes to 1";
  EXPECT_TRUE(station.drinks[1]->object().activeSelf());
  EXPECT_TRUE(station.drinks[1]->IsFull());
  EXPECT_EQ(station.SpaceAvailable(), 17);
  station.GetDrink(99);
  EXPECT_EQ(station.SpaceAvailable(), 17) << "nothing for a customer without a drink";

  // The 17 free places fill up and the other 13 drinks are turned away without an error.
  for (int i = 0; i < 30; ++i)
    station.AddDrink(DrinkType::Beer, 10 + i);
  EXPECT_EQ(station.SpaceAvailable(), 0) << "a full counter takes nothing more";
  station.Clear();
  EXPECT_EQ(station.SpaceAvailable(), 20);
  EXPECT_EQ(Customers(station), std::vector<int>(20, -1));
}

// An abandoned drink and an empty place both have customer -1; the drink type tells them apart.
// That is why the space stays at 17 after AbandonDrinks, and why the cider of customer 7 is not
// offered to others.
TEST(DrinksReadyStation, DrinksOfACustomerWhoLeftAreReclaimedWithoutANewPour) {
  ServiceScene scene;
  DrinksReadyStation& station = scene.Station();
  station.AddDrink(DrinkType::Cider, 7);
  station.AddDrink(DrinkType::Beer, 5);
  station.AddDrink(DrinkType::Beer, 5);
  EXPECT_FALSE(station.HasAbandonedDrink(DrinkType::Beer));
  station.AbandonDrinks(5);
  EXPECT_EQ(Customers(station)[1], -1);
  EXPECT_EQ(Customers(station)[2], -1);
  EXPECT_EQ(station.SpaceAvailable(), 17) << "abandoned drinks stay on the counter";
  EXPECT_TRUE(station.HasAbandonedDrink(DrinkType::Beer));
  EXPECT_FALSE(station.HasAbandonedDrink(DrinkType::Cider));

  station.ReclaimDrink(DrinkType::Beer, 9);
  EXPECT_EQ(Customers(station)[1], 9) << "the first abandoned one";
  EXPECT_EQ(Customers(station)[2], -1);
  station.ReclaimDrink(DrinkType::Beer, 10);
  EXPECT_FALSE(station.HasAbandonedDrink(DrinkType::Beer));
  try {
    // Both beers have new owners by now. The cider is still on the counter, but it has an owner
    // and is of another type, so the call has to throw.
    station.ReclaimDrink(DrinkType::Beer, 11);
    FAIL() << "nothing left to reclaim";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Couldn't reclaim the drink!");
  }
}

// Beer and rum have a mesh of their own for a full mug. Mead and warm milk use the empty mug and
// show the drink as a separate content object, so for them `full` changes `contentShown` and not
// the vessel.
TEST(DrinkController, VesselsAndContentsFollowTheDrinksTable) {
  struct Case {
    DrinkType drink;
    bool full;
    bool hand;
    DrinkController::VesselMesh vessel;
    DrinkController::VesselMaterial material;
    float scale;
    bool content;
  };
  using VM = DrinkController::VesselMesh;
  using Mat = DrinkController::VesselMaterial;
  const Case cases[] = {
      {DrinkType::Beer, true, true, VM::MugFullMesh, Mat::MugMaterial, 1.65f, false},
      {DrinkType::Beer, false, false, VM::MugEmptyMesh, Mat::MugMaterial, 1.65f, false},
      {DrinkType::Rum, true, false, VM::MugDarkFullMesh, Mat::MugMaterial, 1.65f, false},
      {DrinkType::Mead, true, false, VM::MugDarkEmptyMesh, Mat::MugMaterial, 1.65f, true},
      {DrinkType::Mead, false, false, VM::MugDarkEmptyMesh, Mat::MugMaterial, 1.65f, false},
      {DrinkType::WarmMilk, true, false, VM::MugMetalEmptyMesh, Mat::MugMaterial, 1.65f, true},
      {DrinkType::Cider, true, true, VM::SilverGobletMesh, Mat::GobletMaterial, 1.8f, true},
      {DrinkType::Water, false, false, VM::WoodenGobletMesh, Mat::GobletMaterial, 1.8f, false},
      {DrinkType::Coffee, true, false, VM::BronzeGobletMesh, Mat::GobletMaterial, 1.8f, true},
      {DrinkType::MulledWine, true, false, VM::GoldGobletMesh, Mat::GobletMaterial, 1.8f, true},
      {DrinkType::Peanuts, true, true, VM::WoodenBowlMesh, Mat::WoodenBowlMaterial, 1.65f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.drink));
    const DrinkController::Looks l = DrinkController::LooksFor(c.drink, c.full, c.hand);
    EXPECT_EQ(l.vessel, c.vessel);
    EXPECT_EQ(l.material, c.material);
    EXPECT_FLOAT_EQ(l.vesselScale, c.scale);
    EXPECT_EQ(l.contentShown, c.content);
    // The expected offset follows from the material: beer and peanuts in the hand move by 0.11 and
    // 0.013, while cider in the hand stays at zero because it comes in a goblet.
    const bool handAdjusted = c.hand && c.material != Mat::GobletMaterial;
    EXPECT_EQ(l.vesselLocalPosition, handAdjusted ? Vec3(0.11f, 0.0f, 0.013f) : Vec3(0.0f))
        << "goblets are never moved to the hand";
  }
  const auto bowl = DrinkController::LooksFor(DrinkType::Peanuts, true, false);
  EXPECT_EQ(bowl.contentLocalPosition, Vec3(0.0f, 0.082f, 0.0f));
  EXPECT_EQ(bowl.contentScale, Vec3(0.11f, 0.01f, 0.11f));
  EXPECT_EQ(DrinkController::LooksFor(DrinkType::Gin, true, false).contentScale, Vec3(0.08f, 0.01f, 0.08f));
  EXPECT_EQ(DrinkController::LooksFor(DrinkType::None, true, false).vessel, VM::None);
}

// At height 4.9 the drink is above level 0 and visible from level 1. The level changes without
// another SetData, so the frame in between has to bring the renderer up to date.
TEST(DrinkController, ADrinkOnAFloorAboveTheViewIsNotDrawn) {
  ServiceScene scene;
  engine::Object& o = scene.rt.CreateObject("Drink");
  o.transform().set_position(Vec3(0.0f, 4.9f, 0.0f));
  DrinkController& drink = o.AddComponent<DrinkController>();
  TemporaryModel::I()->CurrentLevel = 0;
  drink.SetData(DrinkType::Beer, true, false);
  EXPECT_FALSE(drink.IsDrawn());
  EXPECT_FALSE(drink.cupRenderer->enabled());
  TemporaryModel::I()->CurrentLevel = 1;
  scene.rt.Frame(1.0 / 60.0);
  EXPECT_TRUE(drink.IsDrawn()) << "checked every frame";
  EXPECT_TRUE(drink.cupRenderer->enabled());
  // A type outside 1..19 keeps the looks.
  drink.SetData(static_cast<DrinkType>(25), false, false);
  // The call also asked for an empty vessel, but the full beer mug from before remains, so the
  // whole request is ignored and not just the type.
  EXPECT_EQ(drink.looks().vessel, DrinkController::VesselMesh::MugFullMesh);
}

TEST(DrinksHolder, ShowsHiddenMugsAndRedrawsThem) {
  ServiceScene scene;
  DrinksHolder& holder = scene.rt.CreateObject("Holder").AddComponent<DrinksHolder>();
  ASSERT_EQ(holder.MugsCount(), DrinksHolder::DefaultMugs);
  EXPECT_FALSE(holder.AreAnyMugsActive());
  std::vector<int> taken;
  // The order of the draws is random, so the indices are sorted before the comparison. Three draws
  // from three hidden mugs must give each index once; a fourth finds none and returns -1.
  for (int i = 0; i < holder.MugsCount(); ++i)
    taken.push_back(holder.SetRandomMugActive(DrinkType::Wine));
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2})) << "each draw picks a mug still hidden";
  EXPECT_EQ(holder.SetRandomMugActive(DrinkType::Wine), -1);
  EXPECT_TRUE(holder.mugs[1]->IsFull());
  holder.FillMug(1, false);
  EXPECT_FALSE(holder.mugs[1]->IsFull());
  EXPECT_EQ(holder.GetDrinkType(1), DrinkType::Wine);
  holder.DisableAllMugs();
  EXPECT_FALSE(holder.AreAnyMugsActive());
  // Unlike SetRandomMugActive, which shows a full mug, SetMugActive leaves it empty until FillMug
  // is called.
  holder.SetMugActive(2, true, DrinkType::Ale);
  EXPECT_TRUE(holder.mugs[2]->object().activeSelf());
  EXPECT_FALSE(holder.mugs[2]->IsFull()) << "shown empty";
}

TEST(BarController, ShowsTheBoughtBarrelsAndTheTripleFrame) {
  ServiceScene scene;
  DrinksModel& drinks = *DrinksModel::I();
  drinks.AddNewBarInfo(30);
  // A reference to the model's own entry: the later change to `UnlockedBarrels` reaches the bar
  // through it, but shows only after ActivateBarrels runs again.
  DrinksModel::BarInfo& info = *drinks.GetBarInfo(30);
  info.UnlockedBarrels = {0, 1, 5, 6, 7};
  BarController& bar = scene.Bar(30);
  bar.ActivateBarrels();
  int shown = 0;
  for (const auto& barrel : bar.Barrels())
    shown += barrel->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 5);
  EXPECT_TRUE(bar.tripleBarrel->activeSelf());
  EXPECT_TRUE(bar.Barrels()[6]->activeSelf());
  EXPECT_FALSE(bar.Barrels()[2]->activeSelf());

  info.UnlockedBarrels = {0, 1};
  bar.ActivateBarrels();
  EXPECT_FALSE(bar.tripleBarrel->activeSelf());

  // No bar info is added for this id, and ActivateBarrels must cope with that by showing no
  // barrel.
  BarController& preview = scene.Bar(TavernModel::FakePropId);
  preview.ActivateBarrels();
  for (const auto& barrel : preview.Barrels())
    EXPECT_FALSE(barrel->activeSelf()) << "the shop's preview bar";
}

// The icon needs two things at once, an empty barrel and the argument true. The amount is read
// from the model during the call, so the test calls UpdateNotification again after emptying the
// barrel.
TEST(BarController, TheEmptyBarrelIconShowsOnlyInNormalMode) {
  ServiceScene scene;
  DrinksModel& drinks = *DrinksModel::I();
  drinks.AddNewBarInfo(31);
  BarController& bar = scene.Bar(31);
  bar.UpdateNotification(true);
  EXPECT_FALSE(bar.notificationIcon->activeSelf()) << "a full water barrel";
  drinks.GetBarInfo(31)->DrinkInfos[0].Amount = 0;
  bar.UpdateNotification(true);
  EXPECT_TRUE(bar.notificationIcon->activeSelf());
  bar.UpdateNotification(false);
  EXPECT_FALSE(bar.notificationIcon->activeSelf()) << "other modes and camera moves";
}

TEST(BarController, DocksAndCauldron) {
  ServiceScene scene;
  BarController& bar = scene.Bar(4);
  ASSERT_TRUE(bar.StartPoint());
  ASSERT_EQ(bar.GetWaitressDockFields().size(), 1u) << "one waiter dock without the bar model";
  EXPECT_EQ(bar.GetBartenderDockFields().size(), 1u);
  EXPECT_TRUE(bar.GetChefDockFields().empty());
  bar.ShowAll();
  EXPECT_TRUE(bar.StartPoint()->activeSelf());
  bar.TurnOnVfx(TavernData::StaffType::Bartender);
  // The effect is the first child of the dock's first child, so this lookup depends on the order
  // in which the dock's children are created.
  engine::Object* effect = &bar.StartPoint()->transform().children()[0]->children()[0]->object();
  EXPECT_TRUE(effect->activeSelf());
  // The bar has no chef docks, so this call has nothing to light and must still return normally.
  // TurnOffVfx then has to put out the bartender's effect from the call before.
  bar.TurnOnVfx(TavernData::StaffType::Chef);
  bar.TurnOffVfx();
  EXPECT_FALSE(effect->activeSelf());
  bar.HideAll();
  EXPECT_FALSE(bar.StartPoint()->activeSelf());

  bar.SetLiquid(true, DrinkType::Coffee);
  EXPECT_EQ(bar.CurrentLiquidTexture(), BarController::LiquidTexture::Coffee);
  bar.SetLiquid(true, DrinkType::Beer);
  EXPECT_EQ(bar.CurrentLiquidTexture(), BarController::LiquidTexture::Coffee)
      << "other drinks keep the texture";
  EXPECT_TRUE(bar.cauldronLiquid->object().activeSelf());
  bar.SetLiquid(false, DrinkType::Coffee);
  EXPECT_FALSE(bar.cauldronLiquid->object().activeSelf());
  // With the pointer null, SetLiquid must not touch the surface, and the last texture, coffee,
  // stays recorded.
  bar.cauldronLiquid = nullptr;
  bar.SetLiquid(true, DrinkType::WarmMilk);  // a bar without a cauldron liquid
  EXPECT_EQ(bar.CurrentLiquidTexture(), BarController::LiquidTexture::Coffee);
}

// ---- Kitchen -----------------------------------------------------------------------------------

struct KitchenScene : ServiceScene {
  // Built after the ServiceScene base, so the runtime and the new game exist by the time the
  // spawner is created.
  CustomerSpawner& spawner = rt.CreateObject("Spawner").AddComponent<CustomerSpawner>();
  // The plates are attached before the component is added and initialised, because the counter
  // takes its spots from them: three plates give three entries in `emptySpots`.
  KitchenCounterController& Counter(int spots) {
    engine::Object& o = rt.CreateObject("Counter");
    for (int i = 0; i < spots; ++i)
      rt.CreateObject("plate", &o);
    auto& counter = o.AddComponent<KitchenCounterController>();
    counter.Init(1007, &spawner);
    return counter;
  }
};

// Follows three spots through putting down, taking, abandoning and reclaiming. HasAbandonedFood
// looks for dishes without an owner, such as the bread put down with -1. HasFoodReadyAndAbandoned
// also accepts a dish whose owner is not in the tavern, such as the steak of customer 5.
TEST(FoodsReadyStation, AbandonedAndReclaimedDishes) {
  KitchenScene scene;
  KitchenCounterController& counter = scene.Counter(3);
  EXPECT_EQ(counter.Type, TavernData::KitchenPropType::Counter);
  FoodsReadyStation& station = *counter.FoodReadyStation();
  ASSERT_EQ(station.emptySpots.size(), 3u) << "the model's plate anchors";
  station.PutFoodDown(FoodType::Steak, 5);
  station.PutFoodDown(FoodType::Pie, 7);
  station.PutFoodDown(FoodType::Bread, -1);
  EXPECT_FALSE(station.IsThereEmptySpace());
  EXPECT_EQ(station.FindEmptyIndex(), -1);
  EXPECT_NE(station.emptySpots[0]->GetComponentInChildren<FoodPlateController>(), nullptr);
  EXPECT_TRUE(station.HasAbandonedFood(FoodType::Bread));
  EXPECT_FALSE(station.HasAbandonedFood(FoodType::Steak));
  EXPECT_TRUE(station.HasFoodReadyAndAbandoned(FoodType::Steak)) << "customer 5 is not in the tavern";
  EXPECT_FALSE(station.HasFoodReadyAndAbandoned(FoodType::Cake));

  station.GetFood(7);
  // The dish object is gone from its spot only after a frame, so the child lookup below has to
  // wait for one.
  scene.rt.Frame(1.0 / 60.0);
  EXPECT_EQ(station.FindEmptyIndex(), 1);
  EXPECT_EQ(station.emptySpots[1]->GetComponentInChildren<FoodPlateController>(), nullptr)
      << "the dish object is destroyed";
  // The second steak goes to spot 1, which GetFood has just freed. Abandoning customer 5 therefore
  // clears spots 0 and 1, and spot 2 already held -1.
  station.PutFoodDown(FoodType::Steak, 5);
  station.AbandonFood(5);
  EXPECT_EQ(station.spotCustomerIds, (std::vector<int>{-1, -1, -1})) << "both of customer 5's dishes";
  station.ReclaimFood(FoodType::Steak, 8);
  EXPECT_EQ(station.spotCustomerIds[0], 8);
  // Takes the steak on spot 1. Only the bread is left without an owner then, so a third request
  // for steak throws.
  station.ReclaimFood(FoodType::Steak, 9);
  EXPECT_THROW(station.ReclaimFood(FoodType::Steak, 10), std::runtime_error);
  station.Clear();
  scene.rt.Frame(1.0 / 60.0);
  EXPECT_EQ(station.FindEmptyIndex(), 0);
  EXPECT_EQ(station.emptySpots[2]->GetComponentInChildren<FoodPlateController>(), nullptr);
}

TEST(FoodPlateController, PartsShownRoundHalfToEven) {
  struct Case {
    int parts;
    float amount;
    int shown;
  };
  // 4 x 0.375 = 1.5 and 4 x 0.625 = 2.5 both give 2, as a half goes to the even number. With a
  // single part, 0.001 would round to 0, yet the part is shown, so a dish that is not quite empty
  // does not look empty.
  const Case cases[] = {{4, 0.375f, 2}, {4, 0.625f, 2}, {4, 1.0f, 4}, {4, 0.0f, 0},
                        {1, 0.001f, 1}, {1, 0.0f, 0},   {3, 0.5f, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(FoodPlateController::PartsShown(c.parts, c.amount), c.shown) << c.parts << " " << c.amount;

  ServiceScene scene;
  FoodPlateController& plate = FoodPlateController::Create(scene.rt.CreateObject("Table"), FoodType::Steak);
  plate.Fill(0.4f);
  int active = 0;
  for (const auto& part : plate.foodInside)
    active += part->object().activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 1) << "3 x 0.4 = 1.2";
  // Without separate food parts the plate mesh has to show the state instead. An amount of
  // 0.000001 already counts as empty here, while 0.5 shows the full plate.
  plate.foodInside.clear();
  plate.Fill(0.000001f);
  EXPECT_EQ(plate.plateMesh(), FoodPlateController::PlateMesh::EmptyPlate);
  plate.Fill(0.5f);
  EXPECT_EQ(plate.plateMesh(), FoodPlateController::PlateMesh::FullPlate);

  plate.transform().set_position(Vec3(0.0f, 8.5f, 0.0f));
  TemporaryModel::I()->CurrentLevel = 1;
  plate.ApplyFloorVisibility();
  EXPECT_FALSE(plate.IsDrawn()) << "a dish on the third floor while the second is viewed";
}

// Covers a cauldron and a crate, both made from KitchenProp and told apart by the number given to
// Init. A colour without a matching texture, here grey, keeps the last texture but still shows the
// surface.
TEST(KitchenProp, CauldronSurfaceAndCrateIcon) {
  KitchenScene scene;
  engine::Object& o = scene.rt.CreateObject("Cauldron");
  KitchenProp& cauldron = o.AddComponent<KitchenProp>();
  cauldron.Init(1005, &scene.spawner);
  ASSERT_EQ(cauldron.Type, TavernData::KitchenPropType::Cauldron);
  cauldron.SetLiquid(3, true, Color(1.0f, 0.92156863f, 0.015686275f, 1.0f));
  EXPECT_EQ(cauldron.CurrentLiquidTexture(), KitchenProp::LiquidTexture::Yellow);
  cauldron.SetLiquid(3, true, Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(cauldron.CurrentLiquidTexture(), KitchenProp::LiquidTexture::Yellow) << "keeps its texture";
  EXPECT_TRUE(cauldron.cauldronLiquid->object().activeSelf());
  cauldron.SetLiquid(0, false, Color::white);
  EXPECT_FALSE(cauldron.cauldronLiquid->object().activeSelf());

  FoodsModel& foods = *FoodsModel::I();
  const int crateId = 40;
  foods.AddNewCrateInfo(crateId);
  KitchenProp& crate = scene.rt.CreateObject("Crate").AddComponent<KitchenProp>();
  // The id links the crate to the entry added to the foods model above, so the test sets it before
  // Init and before the first notification update.
  crate.Id = crateId;
  crate.Init(1000, &scene.spawner);
  foods.FoodSelected = {FoodType::Bread};
  crate.UpdateNotification(true);
  EXPECT_FALSE(crate.notificationIcon->activeSelf());
  foods.GetCrateInfo(crateId).GetIngredientInfo(IngredientType::Wheat).Amount = 0;
  crate.UpdateNotification(true);
  // The expectation is asked from the model, because an empty ingredient matters only if the
  // selected food needs it. The test holds whether or not bread uses wheat.
  EXPECT_EQ(crate.notificationIcon->activeSelf(), foods.IsIngredientNeeded(IngredientType::Wheat));
  crate.UpdateNotification(false);
  EXPECT_FALSE(crate.notificationIcon->activeSelf());
  cauldron.UpdateNotification(true);  // not a crate: nothing
}

// Checks that effects are switched by staff type: lighting the waitress docks reaches the second
// one as well and leaves the chef dock dark.
TEST(KitchenCounterController, Docks) {
  KitchenScene scene;
  KitchenCounterController& counter = scene.Counter(2);
  ASSERT_EQ(counter.GetChefDockFields().size(), 1u);
  ASSERT_EQ(counter.GetWaitressDockFields().size(), 2u);
  EXPECT_TRUE(counter.GetBartenderDockFields().empty());
  counter.ShowAll();
  EXPECT_TRUE(counter.chefDocks[0]->activeSelf());
  counter.TurnOnVfx(TavernData::StaffType::Waitress);
  // Reads the effect two levels below the dock, the first child of its first child, the same
  // layout as on the bar.
  auto effect = [](engine::Object* dock) {
    return dock->transform().children()[0]->children()[0]->object().activeSelf();
  };
  EXPECT_TRUE(effect(counter.waitressDocks[1].get()));
  EXPECT_FALSE(effect(counter.chefDocks[0].get()));
  counter.TurnOffVfx();
  EXPECT_FALSE(effect(counter.waitressDocks[1].get()));
  engine::Object& camera = scene.rt.CreateObject("Camera");
  // The camera stands above and to the side, yet the tilt around x is expected to stay at 90
  // degrees, so turning towards the camera must not change that angle.
  camera.transform().set_position(Vec3(0.0f, 10.0f, 10.0f));
  counter.mainCamera = &camera;
  counter.RotateAllTowardsCamera();
  const Vec3 e = counter.chefDocks[0]->transform().children()[0]->eulerAngles();
  EXPECT_NEAR(e.x, 90.0f, 0.01f);
  counter.HideAll();
  EXPECT_FALSE(counter.waitressDocks[0]->activeSelf());
}

}  // namespace
