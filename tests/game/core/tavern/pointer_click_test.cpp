// Every kind of thing a player can click in the tavern, clicked as the player clicks it: the pointer
// goes to where the thing shows on the screen, presses and lets go through the input backend, the
// event system and the scene's pointer picking, and the thing's screen or mode must open. A press
// that wanders off and back, a press on the interface, a thing on another floor than the one viewed
// and the furnishing mode open nothing (a removable object answers in every mode).
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/building/RemovablePropController.h"
#include "game/building/RemovablePropsContainer.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/core/StaffModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/TavernNameBoard.h"
#include "game/progression/AdventuresPopup.h"
#include "game/staff/MusiciansPopup.h"
#include "game/staff/StaffBase.h"
#include "game/staff/StaffInfoPopup.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SummaryPopup.h"
#include "tests/game/core/tavern/TavernClickFixture.h"

namespace clicks {
namespace {

using Mode = TavernController::CameraMode;

class PointerClickTest;

// One kind of clickable thing: how the tavern comes to hold one, and what its click opens.
struct ClickableKind {
  const char* name;
  // The thing to click (made when the kind needs one made; found again after a mode or floor change).
  engine::Object* (PointerClickTest::*find)();
  // What the player sees once the click went through.
  bool (PointerClickTest::*opened)();
  // A removable object is clicked away in every mode.
  bool opensInFurnishing = false;
};

class PointerClickTest : public TavernClickTest, public ::testing::WithParamInterface<ClickableKind> {
 public:
  void SetUp() override {
    // Two storeys, so that another floor can be viewed.
    StartClickableTavern(
        [] { TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2); });
  }

  // ---- The kinds ---------------------------------------------------------------------------------

  engine::Object* Bar() {
    bar_ = tavern->InstantiatedBars.empty() ? nullptr : tavern->InstantiatedBars.front();
    return bar_ ? &bar_->object() : nullptr;
  }
  bool BarPanelOpened() {
    const BarShopController* shop = BarShopController::instance;
    return tavern->ActiveMode == Mode::Bar && shop && shop->object().activeSelf() &&
           shop->barClicked.get() == bar_ && Played("openBar");
  }

  engine::Object* Crate() {
    return Bought(VisualSettings::I()->GetKitchenPropInfo(KitchenPropType::Crate).PrefabId);
  }
  bool CrateScreenOpened() {
    const auto* popup = Top<RefillIngredientsPopup>();
    return popup && popup->crateId == bought_->Id;
  }

  engine::Object* Podium() { return Bought(54); }
  bool BandBookingOpened() {
    const auto* popup = Top<MusiciansPopup>();
    return popup && popup->podiumId == bought_->Id && Played("openMusicians");
  }

  engine::Object* AdventurersTable() { return Bought(53); }
  bool AdventuresAskedFor() {
    const auto* popup = Top<AdventuresPopup>();
    return popup && popup->adventurerSpawner.get() == tavern->adventurerSpawner.get() &&
           Played("openAdventures");
  }

  engine::Object* NameBoard() {
    engine::Object* board = tavern->environmentSpawner->TavernNameBoard.get();
    // It stands by the road, at the edge of the starting view.
    if (board) BringIntoView(board->transform().position());
    return board;
  }
  bool NameModeOpened() { return tavern->ActiveMode == Mode::TavernNameBoard && Top<TavernNamePopup>(); }

  // Hired today, walked in from the road to the bar.
  engine::Object* Bartender() {
    if (!staff_) staff_ = Hire(StaffType::Bartender);
    if (!staff_) return nullptr;
    UntilWalked([&] { return !staff_->IsNewHire; });
    return &staff_->object();
  }
  bool EmployeeScreenOpened() {
    const auto* popup = Top<StaffInfoPopup>();
    return popup && popup->staffInfo.Id == staff_->Info().Id;
  }

  engine::Object* AngryCustomer() {
    if (!customer_ || !customer_->IsAngry) customer_ = MakeAngryCustomer();
    return customer_ ? &customer_->object() : nullptr;
  }
  bool CustomerLogOpened() {
    const auto* popup = Top<SummaryPopup>();
    return popup && popup->currentlySelectedTab == 1 && customer_ &&
           popup->customerIdSelected == customer_->Id;
  }

  engine::Object* RemovableObject() {
    if (!tree_) tree_ = ReloadWithSavedTree();
    return tree_ ? &tree_->object() : nullptr;
  }
  bool RemovalAsked() {
    const auto* popup = Top<AreYouSurePopup>();
    return popup && popup->messageLabel && popup->messageLabel->text().find("100") != std::string::npos;
  }

  // ---- Steps -------------------------------------------------------------------------------------

  engine::Object* Target() { return (this->*GetParam().find)(); }
  // A mode opens once the camera has flown there.
  bool Opened() {
    Settle();
    return (this->*GetParam().opened)();
  }
  // Sounds and log lines of the steps before are not this step's.
  void Forget() {
    Audio().ClearCalls();
    log_.Clear();
  }

  // Where the target shows: the point of its colliders under a screen point that picks it, so that
  // it can be clicked again after the camera moved.
  std::optional<Vec3> SpotOn(engine::Object& target) {
    const std::optional<Vec2> p = PointOn(target);
    if (!p) return std::nullopt;
    const engine::Ray ray = camera->ScreenPointToRay(Vec3(*p, 0.0f));
    std::optional<Vec3> spot;
    float nearest = 1e9f;
    for (engine::Collider* collider : target.GetComponentsInChildren<engine::Collider>()) {
      engine::RaycastHit hit;
      if (collider->Raycast(ray, 1000.0f, hit) && hit.distance < nearest) {
        nearest = hit.distance;
        spot = hit.point;
      }
    }
    return spot;
  }

  void Back() {
    Click("BackButton");
    Settle();
    ASSERT_EQ(tavern->ActiveMode, Mode::Normal);
  }

  BarController* bar_ = nullptr;
  PropController* bought_ = nullptr;
  StaffBase* staff_ = nullptr;
  engine::Handle<CustomerController> customer_;
  engine::Handle<RemovablePropController> tree_;
  engine::LogCapture log_;

 private:
  engine::Object* Bought(int prefabId) {
    if (!bought_) bought_ = Place(prefabId);
    return bought_ ? &bought_->object() : nullptr;
  }
};

void PrintTo(const ClickableKind& kind, std::ostream* os) {
  *os << kind.name;
}

TEST_P(PointerClickTest, AClickOnTheThingOpensItsScreenAndNothingElseDoes) {
  engine::Object* target = Target();
  ASSERT_NE(target, nullptr);

  // Wandering more than 5 % of the screen height (54 pixels) and back makes it a drag.
  Forget();
  WanderOn(*Target(), 60.0f);
  EXPECT_FALSE(Opened()) << "a drag";

  // A press on the interface over the thing (a message on the screen) is no click on the scene.
  const std::optional<Vec2> covered = PointOn(*Target());
  ASSERT_TRUE(covered);
  PopupUtility::OpenMessagePopup("", "", true);
  Frames(2);
  EXPECT_FALSE(OnPlayArea(*covered));
  Forget();
  ClickAt(*covered);
  EXPECT_FALSE(Opened()) << "a press on the interface";
  CloseAllPopups();

  // Viewed from the floor above, the thing on the ground floor is not picked.
  std::optional<Vec3> spot = SpotOn(*Target());
  ASSERT_TRUE(spot);
  Click("FloorUpButton");
  Settle();
  ASSERT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  Forget();
  ClickAt(ScreenOfWorld(*spot));
  EXPECT_FALSE(Opened()) << "another floor";
  Click("FloorDownButton");
  Settle();
  ASSERT_EQ(TemporaryModel::I()->CurrentLevel, 0);

  // In the furnishing mode only a removable object answers.
  spot = SpotOn(*Target());
  ASSERT_TRUE(spot);
  Click("DinningRoomButton");
  Settle();
  ASSERT_EQ(tavern->ActiveMode, Mode::DinningRoom);
  Forget();
  ClickAt(ScreenOfWorld(*spot));
  EXPECT_EQ(Opened(), GetParam().opensInFurnishing) << "the furnishing mode";
  CloseAllPopups();
  Back();

  // A short click on it.
  Forget();
  ASSERT_TRUE(ClickOn(*Target()));
  EXPECT_TRUE(Opened());
}

const ClickableKind kKinds[] = {
    {"Bar", &PointerClickTest::Bar, &PointerClickTest::BarPanelOpened},
    {"FoodCrate", &PointerClickTest::Crate, &PointerClickTest::CrateScreenOpened},
    {"BandPodium", &PointerClickTest::Podium, &PointerClickTest::BandBookingOpened},
    {"AdventurersTable", &PointerClickTest::AdventurersTable, &PointerClickTest::AdventuresAskedFor},
    {"NameBoard", &PointerClickTest::NameBoard, &PointerClickTest::NameModeOpened},
    {"Employee", &PointerClickTest::Bartender, &PointerClickTest::EmployeeScreenOpened},
    {"AngryCustomer", &PointerClickTest::AngryCustomer, &PointerClickTest::CustomerLogOpened},
    {"RemovableObject", &PointerClickTest::RemovableObject, &PointerClickTest::RemovalAsked, true},
};

// The whole removal: the price asked, Yes pressed, the money paid and the tree gone from the ground.
TEST_F(TavernClickTest, ATreeClickedAwayIsPaidForAndLeavesTheGround) {
  StartClickableTavern();
  RemovablePropController* tree = ReloadWithSavedTree();
  ASSERT_NE(tree, nullptr);
  const engine::Handle<RemovablePropController> handle(tree);
  const int money = TavernModel::I()->GetMoney();
  ASSERT_TRUE(ClickOn(tree->object()));
  ASSERT_NE(Top<AreYouSurePopup>(), nullptr);
  Frames(60);  // it has sprung open
  Click("YesButton");
  Frames(2);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - 100);
  EXPECT_TRUE(TavernModel::I()->RemovableObjects.empty());
  EXPECT_FALSE(handle) << "the tree is gone";
}

// Trees are numbered apart from the placed props, so a tree may share a placed prop's id; dragging
// the tree in furnishing mode must not pick up that prop.
TEST_F(TavernClickTest, ATreeDraggedInFurnishingModeMovesNoPropOfTheSameId) {
  StartClickableTavern();
  const PropController* table = nullptr;
  for (const PropController* prop : tavern->InstantiatedPropsList)
    if (prop->PropType == TavernData::PropType::Table) table = prop;
  ASSERT_NE(table, nullptr);
  const int tableId = table->Id;
  RemovablePropController* tree = ReloadWithSavedTree(tableId);
  ASSERT_NE(tree, nullptr);
  Press("DinningRoomButton");
  Settle();
  const PropState before = *TavernModel::I()->GetPropState(tableId);
  const std::optional<Vec2> on = PointOn(tree->object());
  ASSERT_TRUE(on);
  Drag(*on, *on + Vec2(120.0f, 60.0f), false);
  EXPECT_FALSE(movement->IsMovingProp) << "the table was picked up through the tree";
  script->At(NextFrame()).MouseUp(0);
  Frames(3);
  const PropState after = *TavernModel::I()->GetPropState(tableId);
  EXPECT_EQ(after.X, before.X);
  EXPECT_EQ(after.Y, before.Y);
}

// A skipped tutorial and every loaded game build the tavern scene anew: the bar panel of the new
// scene must open on a click, not only that of the first scene of the run.
TEST_F(TavernClickTest, TheBarPanelOpensOnAClickAfterTheTavernIsLoadedAgain) {
  StartClickableTavern();
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(80);  // the opening glide
  tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  raycast = tavern->raycastController.get();
  camera = runtime.renderScene().mainCamera();
  ASSERT_FALSE(tavern->InstantiatedBars.empty());
  BarController* bar = tavern->InstantiatedBars.front();

  ASSERT_TRUE(ClickOn(bar->object()));
  Settle();
  EXPECT_EQ(tavern->ActiveMode, Mode::Bar);
  const BarShopController* shop = BarShopController::instance;
  ASSERT_NE(shop, nullptr) << "the new scene's bar panel";
  EXPECT_TRUE(shop->object().activeInHierarchy());
  EXPECT_EQ(shop->barClicked.get(), bar);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PointerClickTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<ClickableKind>& info) { return info.param.name; });

}  // namespace
}  // namespace clicks
