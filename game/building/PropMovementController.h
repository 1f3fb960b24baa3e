#pragma once

// Moving props in furnishing mode: the player drags a placed prop (alone or with a selection), turns
// it while dragging, and lets go; the put-down is tested and each prop either snaps onto its new tiles
// or returns where it was, with at most one warning. Buying uses the same machinery: the shop's
// preview prop follows the pointer and a put-down that passes the tests buys a new prop there. Also
// the selection of props (Control or Shift clicks, the rectangle), the action buttons beside the
// selected prop (rotate, flip, sell, colours) and selling.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
}  // namespace engine
namespace VisualSettingsTypes {}
class ITavernScene;
class MasterGridController;
class PlacementGeometry;
class PropController;
class SittingProp;
class UiController;

class PropMovementController : public engine::Component {
 public:
  // One individual seat taking part in a seat-to-table matching.
  struct SeatAccessibilityData {
    engine::Handle<SittingProp> Seat;
    int IndividualSeatId = 0;
    // The tables this seat can use, in the order found.
    std::vector<int> TablesClose;
  };

  // One selected prop: where its state stood when it was selected.
  struct SecondaryMovementData {
    engine::Handle<PropController> Prop;
    engine::Vec2 OriginalPosition{0.0f};
    int OriginalRotation = 0;
    int OriginalLevel = 0;
  };

  // A press that ends within this share of the screen height from its start is a click.
  static constexpr float ClickDistance = 0.01f;
  // A press shorter than this (seconds of real time) shows or hides the action buttons.
  static constexpr float ShortPressSeconds = 0.2f;

  // ---- Scene references ----------------------------------------------------------------------------
  engine::Handle<engine::RectTransform> canvas;
  engine::Handle<engine::RectTransform> rotatePropButton;
  engine::Handle<engine::RectTransform> flipPropButton;
  engine::Handle<engine::RectTransform> sellPropButton;
  engine::Handle<engine::RectTransform> colorPalette;
  ITavernScene* tavernController = nullptr;
  engine::Handle<engine::Button> sellAllButton;
  engine::Handle<engine::Text> sellAllLabel;
  // The selection rectangle (the HUD's selectImage).
  engine::Handle<engine::Image> selectImage;

  // ---- State, in order -------------------------------------------------------------------------------
  std::vector<int> secondaryPropsToMoveOnMouseDown;
  MasterGridController* masterGridController = nullptr;
  UiController* uiController = nullptr;
  engine::Vec3 startMovementMousePos{0.0f};
  engine::Vec3 rightClickStartMovementMousePos{0.0f};
  engine::Vec3 mouseDownPos{0.0f};
  engine::Vec3 moveOffset{0.0f};
  engine::Vec2 propOriginalPos{0.0f};
  int propOriginalRotation = 0;
  int propOriginalLevel = 0;
  bool clickedButtonThisFrame = false;
  bool hasCheckedIfMove = false;
  bool hasInitiatedClickOnAllowedArea = false;
  float stashButtonHoldTimer = 0.0f;
  bool hasRightClickMoved = false;
  bool isPropBeingMovedNextToPillar = false;
  bool isPropBeingMovedNextToWall = false;
  bool IsMovingProp = false;
  bool HasMoved = false;
  engine::Handle<PropController> MoveToStashProp;
  engine::Handle<PropController> PropBeingMoved;
  std::vector<SecondaryMovementData> SecondaryPropsToMove;

  PropMovementController();
  ~PropMovementController() override;

  // Keeps the master grid; the scene calls it at start and again when furnishing mode is entered.
  void Init(MasterGridController* masterGridController, UiController* uiController);
  // The frame; isInBuildMode is true in furnishing mode.
  void Tick(bool isInBuildMode);
  // Places the action buttons beside the selected prop.
  void LateTick();

  // The centre of tile (X, Y) on floor Level (the zero vector when the tile does not exist), at
  // height Level x 4, moved by (WorldWidth / 2 - 0.5, 0, WorldHeight / 2 - 0.5): the centre of the
  // footprint on the floor's surface. Without a master grid, as for a missing tile.
  engine::Vec3 GetPropWorldPos(const PropState& propState) const;
  void StopMovingFakeProp();

  std::span<PropController* const> InstantiatedProps() const;
  std::vector<PropState>& PropStateList() const;
  bool IsAwayFromStartPos() const;
  bool IsPressingExtraSelectKey() const;
  int GetPropIdFromMousePosition();
  engine::Object* GetPropIdFromScreenRay();
  void DoPropMovement();
  void MoveSingleProp(PropController& propController, bool isSecondaryMovement,
                      bool shouldTriggerPropChanged);
  void PutPropDown();
  void NewPutPropDown();
  bool PutSinglePropDown(PropController& propController, bool shouldShowWarning, int originalLevel,
                         int originalRotation, engine::Vec2 originalPosition, bool returnToOriginal);
  bool IsThereAlreadySecondBarrelStorage(const PropController& propBeingMoved) const;

  // ---- Selection and action buttons --------------------------------------------------------------
  void OnRotatePropClick();
  void OnFlipPropClick();
  void OnChangeColorClick(FurnitureColor colorId);
  void OnSellPropClick();
  void OnSellAllClick();
  void SellAll();
  void HideButtons();
  engine::Vec2 GetButtonsPosFromProp(const engine::Object& propTransform) const;
  void OnBackToNormalMode();
  void OnLevelChange();
  std::vector<int> TableIds() const;
  std::vector<SittingProp*> Seats() const;

  // The building area's outer edges for the put-down: the outermost buildable-tile centres widened
  // by 2 (from the ground floor's grid).
  struct AreaEdges {
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
  };
  AreaEdges BuildingAreaEdges() const;
  // The placement questions, answered for the scene's controller.
  const PlacementGeometry* Geometry() const;

 private:
  void CheckForPropMove(bool isInBuildMode);
  void HandleStashButtons();
  void HandleExtraSelectClick(bool isInBuildMode);
  void HandlePlainClick();
  void HandleSelectOutline(bool isInBuildMode);
  void HandleSellAllButton(bool isInBuildMode);
  void ClearSelection() { SecondaryPropsToMove.clear(); }
  bool IsSelected(int id) const;
  bool MaySelect(const PropController& prop) const;
  bool IsKitchenPropInUse(const PropController& prop) const;
  bool IsPopupOpen() const;
  // A staff figurine is being dragged (the staff dock's drag wins).
  bool IsFigurineBeingMoved() const;
  void AddToSelection(PropController& prop);
  // Raises PropStateChanged and recolours the grid with the dragged prop and the selection.
  void RaisePropStateChanged();
  void RefreshGrids();
  void Warn(const std::string& key);
  bool IsOutside(const engine::Vec3& position, const PropState& state, const engine::Vec3& right) const;
  void BuyWithPreview(bool isClick);
  // The wall or pillar prop of the viewed floor whose drawn box the pointer's ray meets first, or -1.
  int GetHangingPropIdUnderPointer();
  bool IsShown(const engine::Handle<engine::RectTransform>& button) const;
  void SetShown(const engine::Handle<engine::RectTransform>& button, bool shown);
  // The prop left its window: the drag ends as if Escape was pressed.
  bool ShouldCancelDrag() const;
  int PropStateIndex(int id) const;
  // Puts the held prop and the rest of the selection back where they were grabbed, silently.
  void ReturnHeldProps();

  std::unique_ptr<PlacementGeometry> geometry_;
};
