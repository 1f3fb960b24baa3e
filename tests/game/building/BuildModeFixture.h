/*
 * Loads the tavern scene from a fresh game, finds the controllers that the tests talk to, and
 * offers helpers to aim, drag, find room and read the result. StartTavern has to run first,
 * because the other helpers use the pointers it fills in. Positions go from grid cells or props to
 * world points and through the main camera to screen points, which the scripted pointer then uses.
 * Results are read back from the saved prop states and from the popups.
 */
#pragma once

// The tavern scene of a new game in furnishing mode, driven by scripted pointer and key input.

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropController.h"
#include "game/building/PropMovementController.h"
#include "game/building/PropShopController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernSceneBuilding.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"

namespace buildmode {

using engine::Vec2;
using engine::Vec3;

class BuildModeTest : public testsupport::SceneTest {
 protected:
  // The screen's middle, where edge scrolling leaves the camera alone.
  static constexpr Vec2 kMiddle{700.0f, 540.0f};

  // `prepare` changes the new game before the scene loads.
  void StartTavern(bool enterFurnishing = true, const std::function<void()>& prepare = {}) {
    // The order counts: the new game comes first, then the caller's changes to it, then the load,
    // so the scene is built from the changed models.
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    if (prepare) prepare();
    // Queued before the load, so the pointer already rests in the middle while the opening frames
    // run and edge scrolling does not move the camera.
    script->Queue(engine::InputEvent::MouseMove(kMiddle));
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(80);  // the opening glide
    tavern = TavernController::tavernController.get();
    // A failed ASSERT leaves this function but not the test that called it, so later steps of that
    // test can still meet a null pointer.
    ASSERT_NE(tavern, nullptr);
    movement = tavern->propMovementController.get();
    shop = runtime.FindObjectOfType<PropShopController>(true);
    camera = runtime.renderScene().mainCamera();
    ASSERT_NE(movement, nullptr);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(camera, nullptr);
    if (enterFurnishing) {
      Press("DinningRoomButton");
      Frame();
      ASSERT_EQ(tavern->ActiveMode, TavernController::CameraMode::DinningRoom);
    }
  }

  Vec2 ScreenOf(const Vec3& world) const {
    const Vec3 p = camera->WorldToScreenPoint(world);
    return Vec2(p.x, p.y);
  }
  // Fills in a temporary state and lets the movement controller place it, so the tests aim at the
  // same point the game computes for such a footprint and rotation.
  Vec2 ScreenOfCell(int x, int y, int width, int height, int rotation = 0) const {
    PropState s;
    s.X = x, s.Y = y, s.Width = width, s.Height = height, s.Rotation = rotation;
    return ScreenOf(movement->GetPropWorldPos(s));
  }
  // The prop must exist, as the controller found for the id is used without a check.
  Vec2 ScreenOfProp(int id) const { return ScreenOf(tavern->GetPropController(id)->transform().position()); }

  // Presses at `from`, moves in steps to `to` and, unless told not to, lets go there.
  void Drag(Vec2 from, Vec2 to, bool release = true, int steps = 8) {
    // The pointer arrives one frame before the button goes down, and Frames(2) plays both.
    script->At(NextFrame()).MouseMove(from);
    script->At(NextFrame() + 1).MouseDown(0);
    Frames(2);
    // Equal steps that end exactly on the target: from x 100 to 180 in 8 steps the pointer moves
    // 10 at a time.
    for (int i = 1; i <= steps; ++i)
      MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    // With release false the button stays down, and the caller has to queue the MouseUp.
    if (release) {
      script->At(NextFrame()).MouseUp(0);
      Frames(3);
    }
  }

  // A free spot of the ground floor for a footprint, shown in the left part of the screen.
  std::optional<glm::ivec2> FreeSpot(int width, int height, int skip = 0) const {
    const GridController* grid = tavern->masterGridController->GetGrid(0);
    for (int slot = 0; slot < grid->TileCount(); ++slot) {
      const glm::ivec2 c = grid->TileCoordinates(slot);
      bool free = true;
      // Runs from -1 to width inclusive to take in the ring: a 3 x 2 footprint checks 5 x 4 tiles.
      for (int i = -1; i <= width && free; ++i) {
        for (int j = -1; j <= height && free; ++j) {
          const int index = grid->GetIndexWithCoordinates(c.x + i, c.y + j);
          const bool inside = i >= 0 && j >= 0 && i < width && j < height;
          // A negative index means the coordinates are off the grid. That is fine for the ring but
          // not for the footprint, so a spot may touch the grid's edge.
          if (index < 0) {
            free = !inside;
            continue;
          }
          // A ring of free tiles keeps the spot clear of walls and neighbours.
          if (grid->TileId(index) != 0 || !grid->TileHasFloor(index)) free = false;
        }
      }
      if (!free) continue;
      const Vec2 p = ScreenOfCell(c.x, c.y, width, height);
      // Judged through the camera as it stands now, so moving the camera can change which spot is
      // found.
      if (p.x < 150.0f || p.x > 1150.0f || p.y < 200.0f || p.y > 950.0f) continue;
      // Counts down for spots that passed every test: skip 1 returns the second one. The spots
      // passed over are not reserved, so the one returned can overlap them.
      if (skip-- > 0) continue;
      return c;
    }
    return std::nullopt;
  }

  int Popups() const { return PopupOpener::I ? PopupOpener::I->NumberOfPopups() : 0; }
  std::string TopMessage() const {
    auto* popup = PopupOpener::I ? dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
    // An empty string can mean no popup, a top popup of another kind, or a message without text.
    return popup && popup->messageLabel ? popup->messageLabel->text() : "";
  }
  void CloseAllPopups() {
    while (Popups() > 0)
      PopupOpener::I->ClosePopupOnTop();
    Frames(2);
  }
  // The pointer leads into the model's own list, so fetch it again after props are added or
  // removed. The preview prop is left out by its id.
  const PropState* StateAt(int prefabId, int x, int y) const {
    for (const PropState& s : TavernModel::I()->PropStates) {
      if (s.PrefabId == prefabId && s.X == x && s.Y == y && s.Id != TavernModel::FakePropId) return &s;
    }
    return nullptr;
  }
  PropItemRenderer& ShopItem(int tab, int prefabId) {
    for (PropItemRenderer* item : shop->ItemsOfTab(tab)) {
      if (item->propInfo->PrefabId == prefabId) return *item;
    }
    // Throws because a reference cannot be empty; the test then fails with the id in the message.
    throw std::runtime_error("no shop item " + std::to_string(prefabId));
  }

  // Null until StartTavern has filled them in. The scene owns these objects, so loading another
  // scene makes the pointers stale.
  TavernController* tavern = nullptr;
  PropMovementController* movement = nullptr;
  PropShopController* shop = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace buildmode
