#pragma once

// What the tutorial asks of the tavern scene: its mode, the camera, the shops' and screens' controls
// it points at, the placement grid it marks, and the save. The scene answers through its adapter.

#include <optional>
#include <span>
#include <utility>

#include "engine/math/Vector.h"
#include "game/core/CameraMode.h"

// A control as the screen shows it: its pivot in screen pixels and its size in its canvas's units.
struct TutorialTarget {
  engine::Vec2 screenPoint{0};
  engine::Vec2 size{0};
};

class ITutorialScene {
 public:
  enum class Control {
    BuildWallItem,
    BuildDoorItem,
    BuildWindowItem,
    FirstTableItem,
    SeatsTab,
    FirstBenchItem,
    ShowLightsCheckbox,
    LightsTab,
    FirstLightItem,
    FirstBarrelBuyButton,  // of the bar panel
    SecondFillBar,         // of the bar panel
    FullRefillButton,      // of the open refill screen
    FirstBartenderSlot,    // of the open staff screen
    FirstWaitressSlot,
    KitchenResearchButton,  // of the open research screen
  };
  enum class WallTool { Other, WallsAdd, Doors, Windows };

  virtual ~ITutorialScene() = default;

  virtual CameraMode ActiveMode() const = 0;
  virtual WallTool ActiveWallTool() const = 0;
  // None while the control is not shown.
  virtual std::optional<TutorialTarget> Find(Control control) const = 0;
  virtual engine::Vec2 WorldToScreen(const engine::Vec3& world) const = 0;
  virtual void MoveCamera(const engine::Vec3& target, float yaw, float seconds) = 0;
  virtual bool IsCameraMoving() const = 0;
  // The shop's preview of an entry is being placed.
  virtual bool IsPreviewPropBeingPlaced() const = 0;
  virtual int PropShopTabSelected() const = 0;
  virtual void DeselectShopItem() = 0;
  // Paints tiles of the ground floor's grid as the tutorial's target, for this frame.
  virtual void MarkTiles(std::span<const std::pair<int, int>> tiles) = 0;
  // Where on the prop of that id a click picks it; none when there is none.
  virtual std::optional<engine::Vec3> PropWorldPos(int propId) const = 0;
  // A change of mode is under way (until the camera has arrived).
  virtual bool IsModeTransitionRunning() const = 0;
  // The camera's part of it.
  virtual bool IsCameraTransitionRunning() const = 0;
  virtual void SaveGame() = 0;
};
