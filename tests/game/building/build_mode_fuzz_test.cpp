// Thousands of random pointer and key events in furnishing mode against a furnished tavern; after
// every frame the tavern must be consistent.
#include <map>
#include <random>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "game/building/PlacementGeometry.h"
#include "tests/game/building/BuildModeFixture.h"

namespace buildmode {
namespace {

using engine::KeyCode;

class BuildModeFuzzTest : public BuildModeTest {
 protected:
  // Every placed (not previewed) prop stands on existing floor tiles, off the walls, and no two
  // furniture props share a cell.
  void ExpectConsistent(int step) {
    const bool holdingPlacedProp = movement->IsMovingProp && !tavern->FakePropBeingMoved();
    std::set<std::tuple<int, int, int, int>> taken;
    for (const PropState& s : TavernModel::I()->PropStates) {
      if (s.Id == TavernModel::FakePropId) continue;
      const GridController* grid = tavern->masterGridController->GetGrid(s.Level);
      ASSERT_NE(grid, nullptr);
      ASSERT_TRUE(grid->IsStateValid(s)) << "step " << step << ": prop " << s.Id << " leaves the grid";
      if (holdingPlacedProp) continue;  // the held prop may cross others until it is let go
      const bool high = VisualSettings::I()->IsPlacedHigh(s.PrefabId);
      ASSERT_FALSE(!high && movement->Geometry()->IsPropOverlappingWithAnyWall(s.Id))
          << "step " << step << ": prop " << s.Id << " stands in a wall";
      if (high) continue;
      const int layer = s.PropType == TavernData::PropType::Carpet ? 1 : 0;
      for (int i = 0; i < s.WorldWidth(); ++i) {
        for (int j = 0; j < s.WorldHeight(); ++j) {
          const int index = grid->GetIndexWithCoordinates(s.X + i, s.Y + j);
          ASSERT_TRUE(index >= 0 && grid->TileHasFloor(index))
              << "step " << step << ": prop " << s.Id << " on a cell without floor";
          ASSERT_TRUE(taken.emplace(s.Level, layer, s.X + i, s.Y + j).second)
              << "step " << step << ": prop " << s.Id << " shares cell " << s.X + i << ", " << s.Y + j;
        }
      }
    }
  }

  // Money moves only with a prop bought (its price) or sold (its sell price).
  void ExpectMoneyMatches(int step) {
    std::map<int, int> now;
    for (const PropState& s : TavernModel::I()->PropStates) {
      if (s.Id != TavernModel::FakePropId) now.emplace(s.Id, s.PrefabId);
    }
    int expected = money_;
    for (const auto& [id, prefab] : now) {
      if (!known_.contains(id)) {
        expected -= VisualSettings::I()->GetPropInfo(prefab).Price;
        ++bought;
      }
    }
    for (const auto& [id, prefab] : known_) {
      if (!now.contains(id)) {
        expected += VisualSettings::I()->GetPropInfo(prefab).SellPrice();
        ++sold;
      }
    }
    ASSERT_EQ(TavernModel::I()->GetMoney(), expected) << "step " << step;
    known_ = std::move(now);
    money_ = TavernModel::I()->GetMoney();
  }
  // Takes the current props and money as the reckoning's start.
  void Resync() {
    known_.clear();
    for (const PropState& s : TavernModel::I()->PropStates) {
      if (s.Id != TavernModel::FakePropId) known_.emplace(s.Id, s.PrefabId);
    }
    money_ = TavernModel::I()->GetMoney();
  }

  int bought = 0, sold = 0;

 private:
  std::map<int, int> known_;
  int money_ = 0;
};

class BuildModeFuzzSeeds : public BuildModeFuzzTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(BuildModeFuzzSeeds, RandomPointerAndKeyInputKeepsTheTavernConsistent) {
  StartTavern();
  TavernModel::I()->money = 5000;
  // Furnish: a few more tables and benches on free cells.
  for (int n = 0; n < 4; ++n) {
    const auto spot = FreeSpot(3, 2, n * 3);
    if (!spot) break;
    tavern->PlaceNewProp(VisualSettings::I()->GetPropInfo(n % 2 ? 0 : 1), 0, spot->x, spot->y, 0);
    tavern->masterGridController->UpdateIds(true);
  }
  Frame();
  Resync();
  ExpectConsistent(-1);
  ASSERT_FALSE(HasFatalFailure());

  std::mt19937 random(GetParam());
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto anywhere = [&] {
    return Vec2(static_cast<float>(static_cast<int>(random() % 2020) - 50),
                static_cast<float>(static_cast<int>(random() % 1180) - 50));
  };
  // Mostly over the tavern, where the props are.
  const auto overTavern = [&] {
    const auto& props = tavern->InstantiatedPropsList;
    Vec2 p = props.empty() ? kMiddle : ScreenOf(props[random() % props.size()]->transform().position());
    return p + Vec2(static_cast<float>(static_cast<int>(random() % 240) - 120),
                    static_cast<float>(static_cast<int>(random() % 160) - 80));
  };
  const KeyCode keys[] = {KeyCode::R,      KeyCode::Z,      KeyCode::X,        KeyCode::Escape,
                          KeyCode::Delete, KeyCode::PageUp, KeyCode::PageDown, KeyCode::Q,
                          KeyCode::E,      KeyCode::W,      KeyCode::Return};
  bool leftDown = false, rightDown = false, controlDown = false;
  constexpr int kSteps = 4000;
  for (int step = 0; step < kSteps; ++step) {
    // Escape or Return may have left furnishing mode: the player comes back.
    if (tavern->ActiveMode == TavernController::CameraMode::Normal && Popups() == 0 && chance(20)) {
      if (engine::Object* b = runtime.Find("DinningRoomButton")) b->GetComponent<engine::Button>()->Press();
    }
    auto frame = script->At(NextFrame());
    const int kind = static_cast<int>(random() % 100);
    if (kind < 35) {
      frame.MouseMove(chance(80) ? overTavern() : anywhere());
    } else if (kind < 50) {
      leftDown = !leftDown;
      if (leftDown)
        frame.MouseDown(0);
      else
        frame.MouseUp(0);
    } else if (kind < 56) {
      rightDown = !rightDown;
      if (rightDown)
        frame.MouseDown(1);
      else
        frame.MouseUp(1);
    } else if (kind < 66) {
      frame.Tap(keys[random() % std::size(keys)]);
    } else if (kind < 69) {
      controlDown = !controlDown;
      if (controlDown)
        frame.KeyDown(KeyCode::LeftControl);
      else
        frame.KeyUp(KeyCode::LeftControl);
    } else if (kind < 74) {
      // The player picks something in the shop.
      const int tab = static_cast<int>(random() % 4);
      const auto items = shop->ItemsOfTab(tab);
      // Or a tab, which ends the preview.
      if (chance(50))
        shop->SelectTab(tab);
      else if (!items.empty())
        items[random() % items.size()]->OnSelectClick();
    } else if (kind < 80) {
      // An action button beside the selected prop.
      const char* buttons[] = {"RotatePropButton", "SellPropButton", "FlipPropButton"};
      if (engine::Object* b = runtime.Find(buttons[random() % 3])) b->GetComponent<engine::Button>()->Press();
    } else if (kind < 88) {
      // The player answers the popup on top.
      if (auto* sure =
              PopupOpener::I ? dynamic_cast<AreYouSurePopup*>(PopupOpener::I->GetPopupOnTop()) : nullptr)
        sure->OnConfirmClick(chance(50));
      else if (Popups() > 0)
        PopupOpener::I->ClosePopupOnTop();
    } else if (kind < 91) {
      frame.FocusLost();
      frame.FocusGained();
    } else if (kind < 94) {
      frame.Scroll(chance(50) ? 1.0f : -1.0f);
    } else if (kind < 97) {
      // A click in one frame.
      frame.Click(0, overTavern());
      leftDown = false;
    } else if (TavernModel::I()->GetMoney() < 200) {
      TavernModel::I()->money += 1000;  // a day's takings, outside the test's reckoning
      Resync();
    }
    Frame();
    ExpectConsistent(step);
    ExpectMoneyMatches(step);
    if (HasFatalFailure()) return;
  }
  // The run did buy and sell, so the checks saw both.
  EXPECT_GT(bought, 0);
  EXPECT_GT(sold, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BuildModeFuzzSeeds, ::testing::Values(19u, 7u, 2026u));

}  // namespace
}  // namespace buildmode
