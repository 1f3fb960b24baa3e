#pragma once

// The staff docks in the furnishing mode: the employees stand as small figurines on their docks (the
// walking agents are hidden), and the player drags a figurine onto another dock point of the same staff
// type to move the employee there, swapping with whoever stood there. The agents take their new docks
// when the mode is left (the hub's re-planning).

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"
#include "game/staff/IStaffScene.h"

class FigurineController;
class WiggleAddon;

// The body of a figurine: the employee's figure in its role's clothes, at a small scale.
class FigurineReferences : public engine::Component {
 public:
  // Throws "No figurine references for stafff type {0}" for a type without a figurine (a guard).
  void Setup(const StaffInfo& info);
};

class FigurineController : public engine::Component {
 public:
  engine::Handle<engine::Object> baseCylinder;
  engine::Vec3 heightOffset{0.0f, 0.5f, 0.0f};
  StaffInfo staffInfo;
  // Rocks the body while the figurine is carried; made by Init.
  engine::Handle<WiggleAddon> wiggleAddon;

  void Init(const StaffInfo& info);
  void OnPickUp();
  void OnPutDown();
};

class StaffDockController : public engine::Component {
 public:
  static constexpr float DropDistance = 2.0f;
  static constexpr float PickDistance = 100.0f;

  StaffSceneRef tavernController;
  std::vector<engine::Handle<FigurineController>> allFigurines;
  engine::Handle<FigurineController> figurineBeingMoved;
  engine::Vec3 originalPosition{0.0f, 0.0f, 0.0f};
  engine::Handle<engine::Object> originalParent;
  bool isInitialized = false;

  bool IsMoving() const { return static_cast<bool>(figurineBeingMoved); }
  // A staff figurine is being dragged.
  virtual bool IsFigurineBeingMoved() const { return IsMoving(); }

  virtual void Init(IStaffScene* tavernController);
  virtual void OnDiningModeEnter();
  virtual void OnNormalModeEnter();
  void ShowAll();
  void HideAll();
  void RotateAllTowardsCamera();
  void TurnOnVfx(TavernData::StaffType staffType);
  void TurnOffVfx();

  // The drag, step by step (the frame callback feeds them from the pointer).
  // Picks the nearest hit on the current floor when it is a figurine; false otherwise.
  bool PickUp(const engine::Ray& ray);
  void DragTo(const engine::Vec3& position);
  // The result of a drop: docked (possibly swapped), refused as unreachable, or sent back.
  enum class DropResult { None, Docked, Inaccessible, Returned };
  DropResult Drop();
  // Shows the message of a refused drop (title and text keys); none: the scene's message popup.
  std::function<void(const char* titleKey, const char* textKey)> showMessage;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  void InstantiateFigurines();
  void DestroyFigurines();
  // The dock point of a record, or none.
  engine::Object* DockPointOf(const StaffInfo& info) const;
  void AttachTo(FigurineController& figurine, engine::Object& point);
  bool IsFurnishing() const;
};
