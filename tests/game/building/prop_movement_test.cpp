// Furnishing mode with scripted pointer and keys: buying in the prop shop, dragging, turning, putting
// down, refusals and selling.
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/building/PropController.h"
#include "game/publisher/ButtonPanel.h"
#include "tests/game/building/BuildModeFixture.h"

namespace buildmode {
namespace {

constexpr int kSimpleTable = 1;  // 3x2, 50 coins
constexpr int kStartingTableId = 2;
constexpr int kStartingBenchId = 1;

std::string Text(const char* key) {
  return LocalizationModel::GetText(key);
}

TEST_F(BuildModeTest, ABoughtTableStandsOnFreeCellsAndABlockedClickBuysNothing) {
  StartTavern();
  const auto spot = FreeSpot(3, 2);
  ASSERT_TRUE(spot);
  const int money = TavernModel::I()->GetMoney();
  ShopItem(0, kSimpleTable).OnSelectClick();
  Frame();
  ASSERT_NE(tavern->FakePropBeingMoved(), nullptr);

  // The preview follows the pointer tile by tile.
  MoveTo(ScreenOfCell(spot->x, spot->y, 3, 2));
  MoveTo(ScreenOfCell(spot->x, spot->y, 3, 2));
  const PropState* preview = TavernModel::I()->GetPropState(TavernModel::FakePropId);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->X, spot->x);
  EXPECT_EQ(preview->Y, spot->y);

  ClickAt(ScreenOfCell(spot->x, spot->y, 3, 2));
  EXPECT_EQ(Popups(), 0) << TopMessage();
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - 50);
  const PropState* bought = StateAt(kSimpleTable, spot->x, spot->y);
  ASSERT_NE(bought, nullptr);
  tavern->masterGridController->UpdateIds(true);  // without the preview, which still stands there
  EXPECT_EQ(tavern->masterGridController->GetGrid(0)->TileId(
                tavern->masterGridController->GetGrid(0)->GetIndexWithCoordinates(spot->x + 2, spot->y + 1)),
            bought->Id);
  // The preview stays for the next purchase.
  EXPECT_NE(tavern->FakePropBeingMoved(), nullptr);

  // Over the starting table the cells are taken: a warning and no purchase.
  const PropState startingTable = *TavernModel::I()->GetPropState(kStartingTableId);
  const std::size_t count = TavernModel::I()->PropStates.size();
  MoveTo(ScreenOfProp(kStartingTableId));
  ClickAt(ScreenOfProp(kStartingTableId));
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - 50);
  EXPECT_EQ(TavernModel::I()->PropStates.size(), count);
  ASSERT_EQ(Popups(), 1);
  EXPECT_EQ(TopMessage(), Text("messagePopup_propsInvalid"));
  CloseAllPopups();
  EXPECT_EQ(TavernModel::I()->GetPropState(kStartingTableId)->X, startingTable.X);

  // Leaving furnishing mode takes the preview away.
  Press("BackButton");
  Frame();
  EXPECT_EQ(tavern->FakePropBeingMoved(), nullptr);
  EXPECT_EQ(TavernModel::I()->GetPropState(TavernModel::FakePropId), nullptr);
}

TEST_F(BuildModeTest, TheShopRefusesWhatCannotBeBoughtWithItsMessage) {
  StartTavern();
  // Too little money: the not-enough-money popup and no preview.
  TavernModel::I()->money = 10;
  ShopItem(0, kSimpleTable).OnSelectClick();
  Frame();
  EXPECT_EQ(tavern->FakePropBeingMoved(), nullptr);
  ASSERT_EQ(Popups(), 1);
  EXPECT_EQ(TopMessage(), Text("messagePopup_notEnoughMoney"));
  CloseAllPopups();

  // A second bar goes over the limit of one: picked, but refused when put down.
  TavernModel::I()->money = 100000;
  const VisualSettings::PropInfo& bar = VisualSettings::I()->BarPropInfos.front();
  ASSERT_FALSE(TavernModel::I()->CanBuyMoreProps(bar.PrefabId));
  ShopItem(4, bar.PrefabId).OnSelectClick();
  Frame();
  ASSERT_NE(tavern->FakePropBeingMoved(), nullptr);
  const auto spot = FreeSpot(bar.Width, bar.Height);
  ASSERT_TRUE(spot);
  MoveTo(ScreenOfCell(spot->x, spot->y, bar.Width, bar.Height));
  ClickAt(ScreenOfCell(spot->x, spot->y, bar.Width, bar.Height));
  EXPECT_EQ(TavernModel::I()->GetMoney(), 100000);
  ASSERT_EQ(Popups(), 1);
  EXPECT_EQ(TopMessage(), Text("messagePopup_maxPropsBought"));
  CloseAllPopups();

  // The limit shows on the item as placed / limit.
  EXPECT_EQ(PropItemRenderer::QuantityText(bar), "1/1");
  EXPECT_EQ(PropItemRenderer::QuantityText(VisualSettings::I()->GetPropInfo(kSimpleTable)), "");
}

// A wall light or a curtain held over the open floor, far from any wall, is not bought; the player is
// told why both after a click and after letting the mouse go at the end of a drag.
TEST_F(BuildModeTest, AWallPropPutDownOnTheOpenFloorSaysWhereItBelongs) {
  StartTavern();
  const struct {
    const char* what;
    int tab, prefabId;
    const char* message;
  } props[] = {{"torch", 3, 24, "messagePopup_notNearWall"},
               {"curtain", 2, 1107, "messagePopup_notNearWindow"}};
  const int money = TavernModel::I()->GetMoney();
  const std::size_t count = TavernModel::I()->PropStates.size();
  for (const auto& prop : props) {
    for (const bool dragged : {false, true}) {
      SCOPED_TRACE(testing::Message() << prop.what << (dragged ? " let go after a drag" : " clicked"));
      ShopItem(prop.tab, prop.prefabId).OnSelectClick();
      Frame();
      ASSERT_NE(tavern->FakePropBeingMoved(), nullptr);
      // The middle of the room, where the starting table stood.
      const Vec2 floor = ScreenOf(Vec3(-18.0f, 0.0f, 1.0f));
      if (dragged) {
        Drag(floor - Vec2(0.0f, 60.0f), floor);
      } else {
        MoveTo(floor);
        ClickAt(floor);
      }
      EXPECT_EQ(Popups(), 1);
      EXPECT_EQ(TopMessage(), Text(prop.message));
      CloseAllPopups();
      EXPECT_EQ(TavernModel::I()->GetMoney(), money);
      EXPECT_EQ(TavernModel::I()->PropStates.size(), count + 1) << "only the preview was added";
      shop->StopSelectedPropAnimation();
      Frame();
    }
  }
}

TEST_F(BuildModeTest, ATorchTakenOffItsWallAndLetGoOnTheFloorGoesBackWithTheWallMessage) {
  StartTavern();
  ShopItem(3, 24).OnSelectClick();
  Frame();
  // Next to the right wall of the starting room: the torch hangs on it.
  const Vec2 wall = ScreenOf(Vec3(-10.7f, 0.0f, 1.5f));
  MoveTo(wall);
  ClickAt(wall);
  ASSERT_EQ(Popups(), 0) << TopMessage();
  shop->StopSelectedPropAnimation();
  Frame();
  const PropState* bought = nullptr;
  for (const PropState& s : TavernModel::I()->PropStates) {
    if (s.PrefabId == 24 && s.Id != TavernModel::FakePropId) bought = &s;
  }
  ASSERT_NE(bought, nullptr);
  const PropState before = *bought;
  PropController* torch = tavern->GetPropController(before.Id);
  const auto* body = torch->BodyRenderer();
  ASSERT_NE(body, nullptr);
  const Vec2 onTorch = ScreenOf(body->bounds().center());

  Drag(onTorch, ScreenOf(Vec3(-18.0f, 0.0f, 1.0f)), false);
  ASSERT_EQ(movement->PropBeingMoved, torch) << "the torch is picked by its drawn body";
  script->At(NextFrame()).MouseUp(0);
  Frames(3);
  EXPECT_EQ(Popups(), 1);
  EXPECT_EQ(TopMessage(), Text("messagePopup_notNearWall"));
  const PropState* after = TavernModel::I()->GetPropState(before.Id);
  EXPECT_EQ(after->X, before.X);
  EXPECT_EQ(after->Y, before.Y);
  EXPECT_EQ(after->Rotation, before.Rotation);
}

TEST_F(BuildModeTest, APreviewLetGoAfterADragOverFreeCellsIsBoughtOnce) {
  StartTavern();
  const auto spot = FreeSpot(3, 2);
  ASSERT_TRUE(spot);
  const int money = TavernModel::I()->GetMoney();
  ShopItem(0, kSimpleTable).OnSelectClick();
  Frame();
  const Vec2 at = ScreenOfCell(spot->x, spot->y, 3, 2);
  Drag(at + Vec2(-70.0f, 40.0f), at);
  EXPECT_EQ(Popups(), 0) << TopMessage();
  EXPECT_NE(StateAt(kSimpleTable, spot->x, spot->y), nullptr);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - 50);
}

TEST_F(BuildModeTest, ADraggedTableTurnsWithRAndSnapsOntoFreeCells) {
  StartTavern();
  const auto spot = FreeSpot(3, 3);
  ASSERT_TRUE(spot);
  const int money = TavernModel::I()->GetMoney();
  // Turned, the 3x2 table covers 2x3 cells.
  Drag(ScreenOfProp(kStartingTableId), ScreenOfCell(spot->x, spot->y, 3, 2), false);
  EXPECT_TRUE(movement->IsMovingProp);
  EXPECT_TRUE(movement->HasMoved);
  TapKey(engine::KeyCode::R);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0) << "R turns the held prop instead of going up";
  MoveTo(ScreenOfCell(spot->x, spot->y, 3, 2, 90));
  MoveTo(ScreenOfCell(spot->x, spot->y, 3, 2, 90));
  script->At(NextFrame()).MouseUp(0);
  Frames(3);
  const PropState* table = TavernModel::I()->GetPropState(kStartingTableId);
  EXPECT_FALSE(movement->IsMovingProp);
  EXPECT_EQ(table->Rotation, 90);
  EXPECT_EQ(table->X, spot->x);
  EXPECT_EQ(table->Y, spot->y);
  EXPECT_EQ(Popups(), 0) << TopMessage();
  EXPECT_EQ(TavernModel::I()->GetMoney(), money);
  const Vec3 placed = tavern->GetPropController(kStartingTableId)->transform().position();
  const Vec3 expected = movement->GetPropWorldPos(*table);
  EXPECT_NEAR(placed.x, expected.x, 1e-4f);
  EXPECT_NEAR(placed.z, expected.z, 1e-4f);
}

// The touch panel's keys, as its buttons leave them: the rotation keys turn the held prop once per
// press, and while a finger holds the panel the pointer's release does not put the prop down.
TEST_F(BuildModeTest, TheTouchPanelTurnsTheHeldPropAndHoldsItWhileAFingerIsOnThePanel) {
  StartTavern();
  const auto spot = FreeSpot(3, 3);
  ASSERT_TRUE(spot);
  Drag(ScreenOfProp(kStartingTableId), ScreenOfCell(spot->x, spot->y, 3, 2), false);
  ASSERT_TRUE(movement->IsMovingProp);
  const auto rotation = [] { return TavernModel::I()->GetPropState(kStartingTableId)->Rotation; };
  ButtonPanel::IsZ = true;
  Frame();
  EXPECT_EQ(rotation(), 270);
  EXPECT_FALSE(ButtonPanel::IsZ) << "one press turns once";
  ButtonPanel::IsX = true;
  Frames(3);
  EXPECT_EQ(rotation(), 0);
  EXPECT_FALSE(ButtonPanel::IsX);

  ButtonPanel::IsDontMove = true;
  script->At(NextFrame()).MouseUp(0);
  Frames(3);
  EXPECT_TRUE(movement->IsMovingProp) << "the release belonged to the panel";
  ButtonPanel::IsDontMove = false;
  ButtonPanel::DontMoveUP = false;
}

// Held turned at the edge of the floor with the pointer out past it, a table whose next turn would
// reach past the edge keeps its turn.
TEST_F(BuildModeTest, AHeldPropTurnedWithThePointerOffTheFloorStaysOnTheFloor) {
  StartTavern();
  const GridController* grid = tavern->masterGridController->GetGrid(0);
  const auto floor = [&](int x, int y) {
    const int index = grid->GetIndexWithCoordinates(x, y);
    return index >= 0 && grid->TileHasFloor(index);
  };
  const auto free = [&](int x, int y) {
    const int index = grid->GetIndexWithCoordinates(x, y);
    return floor(x, y) && (grid->TileId(index) == 0 || grid->TileId(index) == kStartingTableId);
  };
  const auto cellWorld = [&](int x, int y) {
    PropState state;
    state.X = x, state.Y = y, state.Width = 1, state.Height = 1;
    return movement->GetPropWorldPos(state);
  };
  const auto onScreen = [](Vec2 p) { return p.x > 150.0f && p.x < 1700.0f && p.y > 150.0f && p.y < 950.0f; };
  // Turned once, the 3x2 table covers two columns; turned again, three, the last past the edge.
  std::optional<glm::ivec2> corner;
  for (int slot = 0; slot < grid->TileCount() && !corner; ++slot) {
    const glm::ivec2 c = grid->TileCoordinates(slot);
    bool fits = !floor(c.x + 2, c.y);
    for (int i = 0; i < 2 && fits; ++i) {
      for (int j = 0; j < 3 && fits; ++j)
        fits = free(c.x + i, c.y + j);
    }
    if (fits && onScreen(ScreenOfCell(c.x, c.y, 3, 2, 90))) corner = c;
  }
  ASSERT_TRUE(corner) << "no free cells along the floor's edge in view";
  const Vec3 pastTheEdge = cellWorld(corner->x + 1, corner->y) +
                           (cellWorld(corner->x + 1, corner->y) - cellWorld(corner->x, corner->y)) * 3.0f;

  Drag(ScreenOfProp(kStartingTableId), ScreenOfCell(corner->x, corner->y, 3, 2), false);
  TapKey(engine::KeyCode::R);
  MoveTo(ScreenOfCell(corner->x, corner->y, 3, 2, 90));
  MoveTo(ScreenOfCell(corner->x, corner->y, 3, 2, 90));
  const PropState* held = TavernModel::I()->GetPropState(kStartingTableId);
  ASSERT_TRUE(movement->IsMovingProp);
  ASSERT_EQ(held->Rotation, 90);
  ASSERT_EQ(held->X, corner->x);
  MoveTo(ScreenOf(pastTheEdge));
  TapKey(engine::KeyCode::R);
  held = TavernModel::I()->GetPropState(kStartingTableId);
  EXPECT_TRUE(grid->IsStateValid(*held))
      << "turned to " << held->Rotation << " at " << held->X << ", " << held->Y;
  EXPECT_EQ(held->Rotation, 90);
}

// A refused put-down, Escape, a release outside the window and a lost focus all bring the prop back
// where it was grabbed.
TEST_F(BuildModeTest, APropLetGoWhereItCannotStayGoesBack) {
  StartTavern();
  const PropState before = *TavernModel::I()->GetPropState(kStartingBenchId);
  const auto spot = FreeSpot(3, 1);
  ASSERT_TRUE(spot);
  const auto expectBack = [&](const char* what) {
    const PropState* now = TavernModel::I()->GetPropState(kStartingBenchId);
    EXPECT_EQ(now->X, before.X) << what;
    EXPECT_EQ(now->Y, before.Y) << what;
    EXPECT_EQ(now->Rotation, before.Rotation) << what;
    EXPECT_FALSE(movement->IsMovingProp) << what;
    const Vec3 p = tavern->GetPropController(kStartingBenchId)->transform().position();
    EXPECT_NEAR(p.x, movement->GetPropWorldPos(before).x, 1e-4f) << what;
    EXPECT_EQ(Popups(), 0) << what << ": " << TopMessage();
  };

  // Onto the starting table: silently back.
  Drag(ScreenOfProp(kStartingBenchId), ScreenOfProp(kStartingTableId));
  expectBack("on another prop");

  Drag(ScreenOfProp(kStartingBenchId), ScreenOfCell(spot->x, spot->y, 3, 1), false);
  EXPECT_TRUE(movement->IsMovingProp);
  TapKey(engine::KeyCode::Escape);
  script->At(NextFrame()).MouseUp(0);
  Frames(2);
  expectBack("Escape");

  Drag(ScreenOfProp(kStartingBenchId), ScreenOfCell(spot->x, spot->y, 3, 1), false);
  MoveTo(Vec2(-40.0f, 500.0f));
  script->At(NextFrame()).MouseUp(0);
  Frames(2);
  expectBack("released outside the window");

  Drag(ScreenOfProp(kStartingBenchId), ScreenOfCell(spot->x, spot->y, 3, 1), false);
  script->At(NextFrame()).FocusLost();
  Frame();
  script->At(NextFrame()).FocusGained().MouseUp(0);
  Frames(2);
  expectBack("focus lost");
}

TEST_F(BuildModeTest, AShortClickShowsTheTablesButtonsAndSellingRefundsItsSellPrice) {
  StartTavern();
  const int money = TavernModel::I()->GetMoney();
  ClickAt(ScreenOfProp(kStartingTableId));
  ASSERT_NE(movement->MoveToStashProp, nullptr);
  EXPECT_EQ(movement->MoveToStashProp->Id, kStartingTableId);
  EXPECT_TRUE(Named("SellPropButton").activeSelf());
  EXPECT_TRUE(Named("RotatePropButton").activeSelf());
  EXPECT_EQ(runtime.Find("FlipPropButton"), nullptr) << "a table cannot be mirrored";
  // A second click on it hides them.
  ClickAt(ScreenOfProp(kStartingTableId));
  EXPECT_EQ(runtime.Find("SellPropButton"), nullptr);
  ClickAt(ScreenOfProp(kStartingTableId));
  ASSERT_TRUE(Named("SellPropButton").activeSelf());

  Press("SellPropButton");
  Frame();
  EXPECT_EQ(TavernModel::I()->GetPropState(kStartingTableId), nullptr);
  EXPECT_EQ(tavern->GetPropController(kStartingTableId), nullptr);
  // 50 x 0.7.
  EXPECT_EQ(TavernModel::I()->GetMoney(), money + 35);
  EXPECT_EQ(runtime.Find("SellPropButton"), nullptr);
}

// A selection moved once and then taken back from its next drag goes back to where it stood before
// that drag, not to where it stood when it was selected: a prop bought onto those old cells meanwhile
// keeps them to itself.
TEST_F(BuildModeTest, ASelectionTakenBackGoesToWhereItStoodBeforeTheDrag) {
  StartTavern();
  script->Hold(engine::KeyCode::LeftControl, NextFrame(), NextFrame() + 12);
  ClickAt(ScreenOfProp(kStartingTableId));
  ClickAt(ScreenOfProp(kStartingBenchId));
  Frames(8);
  ASSERT_EQ(movement->SecondaryPropsToMove.size(), 2u);
  const PropState table = *TavernModel::I()->GetPropState(kStartingTableId);
  const PropState bench = *TavernModel::I()->GetPropState(kStartingBenchId);
  const int left = std::min(table.X, bench.X), bottom = std::min(table.Y, bench.Y);
  const int width = std::max(table.X + table.WorldWidth(), bench.X + bench.WorldWidth()) - left;
  const int depth = std::max(table.Y + table.WorldHeight(), bench.Y + bench.WorldHeight()) - bottom;
  const auto spot = FreeSpot(width, depth);
  ASSERT_TRUE(spot);
  const int dx = spot->x - left, dy = spot->y - bottom;
  Drag(ScreenOfProp(kStartingTableId), ScreenOfCell(table.X + dx, table.Y + dy, table.Width, table.Height));
  ASSERT_EQ(TavernModel::I()->GetPropState(kStartingBenchId)->X, bench.X + dx) << "the bench came along";
  ASSERT_EQ(TavernModel::I()->GetPropState(kStartingBenchId)->Y, bench.Y + dy);

  // Another bench on the cells the selected one left, then a drag of the selection taken back.
  tavern->PlaceNewProp(VisualSettings::I()->GetPropInfo(bench.PrefabId), 0, bench.X, bench.Y, bench.Rotation);
  tavern->masterGridController->UpdateIds(true);
  Frame();
  Drag(ScreenOfProp(kStartingTableId), ScreenOfProp(kStartingTableId) + Vec2(90.0f, 40.0f), false);
  ASSERT_TRUE(movement->IsMovingProp);
  TapKey(engine::KeyCode::Escape);
  script->At(NextFrame()).MouseUp(0);
  Frames(2);

  const PropState* back = TavernModel::I()->GetPropState(kStartingBenchId);
  EXPECT_EQ(back->X, bench.X + dx);
  EXPECT_EQ(back->Y, bench.Y + dy);
  EXPECT_EQ(TavernModel::I()->GetPropState(kStartingTableId)->X, table.X + dx);
}

TEST_F(BuildModeTest, ControlClicksBuildASelectionThatSellsTogetherAfterAsking) {
  StartTavern();
  const int money = TavernModel::I()->GetMoney();
  script->Hold(engine::KeyCode::LeftControl, NextFrame(), NextFrame() + 12);
  ClickAt(ScreenOfProp(kStartingTableId));
  ClickAt(ScreenOfProp(kStartingBenchId));
  Frames(8);
  ASSERT_EQ(movement->SecondaryPropsToMove.size(), 2u);
  Frame();
  ASSERT_TRUE(Named("SellAllButton").activeSelf());
  // 35 + 21 coins.
  EXPECT_NE(Named("SellAllButton").GetComponentInChildren<engine::Text>()->text().find("56"),
            std::string::npos);
  TapKey(engine::KeyCode::Delete);
  ASSERT_EQ(Popups(), 1);
  auto* confirm = dynamic_cast<AreYouSurePopup*>(PopupOpener::I->GetPopupOnTop());
  ASSERT_NE(confirm, nullptr);
  confirm->OnConfirmClick(true);
  Frames(2);
  EXPECT_EQ(TavernModel::I()->GetPropState(kStartingTableId), nullptr);
  EXPECT_EQ(TavernModel::I()->GetPropState(kStartingBenchId), nullptr);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money + 56);
  EXPECT_TRUE(movement->SecondaryPropsToMove.empty());
}

}  // namespace
}  // namespace buildmode
