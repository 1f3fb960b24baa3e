#pragma once

// What the building classes read of the tavern scene and ask it to do: placement geometry, light and
// heating coverage, prop movement, the prop shop and the build-mode HUD. The tavern scene's adapter
// (TavernBuildingScene) answers it from TavernController; tests implement it directly.

#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"
#include "game/core/VisualSettings.h"

class IWallEditorQueries;
class MasterGridController;
class PropController;
class TableProp;

class ITavernScene {
 public:
  // The views of the tavern the build-mode HUD follows; every other view is Other.
  enum class EditMode { Other, Furnishing, Building };

  // Where MouseWorldPos answers in every coordinate when no ground lies under the pointer.
  static constexpr float NoGroundCoordinate = 10000.0f;

  // ---- Props -------------------------------------------------------------------------------------
  // TavernController::InstantiatedProps: every spawned prop, the shop's preview included, in spawn
  // order. The span may change with any call that spawns or destroys a prop.
  virtual std::span<PropController* const> InstantiatedProps() const = 0;
  // The spawned tables in spawn order, the preview left out; changes as InstantiatedProps does.
  virtual std::span<TableProp* const> InstantiatedTables() const = 0;
  // The shop's preview prop while one exists.
  virtual PropController* FakePropBeingMoved() const = 0;
  // The first spawned prop with the id; none when there is none.
  virtual PropController* GetPropController(int propId) const = 0;
  // PropMovementController::GetPropWorldPos: the centre of the state's footprint on its floor.
  virtual engine::Vec3 GetPropWorldPos(const PropState& state) const = 0;
  // The ids of the kitchen props a cook is using, which may be neither moved nor sold.
  virtual std::vector<int> KitchenPropsInUse() const = 0;
  // The ids of the hotel's beds that stand in no room.
  virtual std::vector<int> BedsOutsideOfRooms() const = 0;
  // The placement grids of the six storeys; none in a scene without them.
  virtual MasterGridController* MasterGrid() const = 0;

  // ---- Changes to the props ------------------------------------------------------------------------
  // Buys a new prop of the catalogue entry at the tile, on the viewed storey, for the price.
  virtual void PlaceNewProp(const VisualSettings::PropInfo& propInfo, int price, int x, int y,
                            int rotation) = 0;
  // Spawns the shop's preview of the entry (which FakePropBeingMoved then answers), and removes it.
  virtual void PlaceFakeProp(const VisualSettings::PropInfo& propInfo) = 0;
  virtual void DestroyFakeProp() = 0;
  // Parents the prop to the storey its saved state names.
  virtual void PutPropInAppropriateLevel(PropController& prop) = 0;
  // Turns the prop by 90 degrees where the grid lets it, with a warning where it does not.
  virtual void RotateDiningRoomPropIfPossible(int propId, bool rotateByAnyMeans) = 0;
  // Mirrors every spawned prop as its saved state says.
  virtual void RefreshPropsFlippedState() = 0;
  virtual void ChangePropColor(int propId, FurnitureColor color) = 0;
  // TavernController::SellProp: destroys the prop and refunds its sell price, unless it is refused.
  virtual void SellProp(int propId) = 0;
  // The shop's tab changed: the selection is dropped, and the grids show carpets or the rest.
  virtual void OnPropShopTabChanged(bool isCarpets) = 0;

  // ---- The rest of the scene ---------------------------------------------------------------------
  // None until the wall editor has started.
  virtual IWallEditorQueries* WallEditor() const = 0;
  // Where the main camera stands; wall props face it.
  virtual engine::Vec3 MainCameraPosition() const = 0;
  // The boxes of the customers on a storey that have one (CustomerController::Bounds).
  virtual void CollectCustomerBounds(int level, std::vector<engine::Bounds>& boxes) const = 0;
  // Whether a light (or a heating prop) of the tavern reaches the position; false before they exist.
  virtual bool IsTargetVisibleFromAnyLight(const engine::Vec3& position) const = 0;
  virtual bool IsTargetVisibleFromAnyHeating(const engine::Vec3& position) const = 0;
  // The view the tavern is in.
  virtual EditMode ActiveEditMode() const = 0;
  // A staff figurine is being dragged; its drag wins over a prop's.
  virtual bool IsFigurineBeingMoved() const = 0;

  // ---- The pointer in this frame: the first touch on phones, the left mouse button elsewhere --------
  virtual bool IsCursorDown() const = 0;
  virtual bool IsCursorPressing() const = 0;
  virtual bool IsCursorUp() const = 0;
  // Screen pixels, origin bottom left; (0, 0, 0) on a phone without a touch.
  virtual engine::Vec3 CursorPosition() const = 0;
  // The ground under the mouse; NoGroundCoordinate in every coordinate when there is none.
  virtual engine::Vec3 MouseWorldPos() const = 0;
  // A text field has the keyboard: the building hotkeys are not read then.
  virtual bool IsTextFieldFocused() const = 0;
  // The pointer is a touch screen's.
  virtual bool IsMobile() const = 0;

 protected:
  ~ITavernScene() = default;
};
