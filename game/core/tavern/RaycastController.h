#pragma once

// What lies under the pointer in the tavern scene: picking on the viewed floor, short clicks turned
// into actions, and the hover feedback (outlines of the hovered employee, prop or removable object,
// the glow camera, the pointer image and the bar and crate tooltips).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
struct Image2D;
class Object;
}  // namespace engine
class PropController;
class StaffBase;
class TavernController;

class RaycastController : public engine::Component {
 public:
  // How far the pointer may wander, in screen heights, before a press stops being a click.
  static constexpr float ClickThreshold = 0.05f;
  static constexpr float PickDistance = 100.0f;
  // The catalogue entry a hovered prop without a saved state (the name board) is looked up under.
  static constexpr int UnsavedPropPrefabId = 1000;

  TavernController* tavernController = nullptr;
  // The pointer images (not owned; the scene keeps them, CursorIcons). None is the system arrow.
  const engine::Image2D* defaultCursorIcon = nullptr;
  const engine::Image2D* actionCursorIcon = nullptr;
  const engine::Image2D* staffActionCursorIcon = nullptr;
  engine::Vec3 dragStartPos{0.0f};
  bool isValid = false;
  int hoverStaffId = -1;
  int hoverPropId = -1;
  int hoverRemovablePropId = 0;
  float timeNotHovering = 0.0f;

  virtual void Tick();
  // The object on the viewed floor under the pointer whose reference point is nearest the main camera.
  engine::Object* GetClosestObjectFromRaycast(bool allowAnyProp, bool allowAgents);
  // The hover pass: outlines, glow camera, pointer image and tooltips for this frame.
  void SetCursorTexture();

  // The press that ended this frame was a click (for tests and the HUD).
  bool WasClickThisFrame() const { return clickThisFrame_; }
  // The pointer image this controller shows now.
  const engine::Image2D* shownCursor() const { return shownCursor_; }

 protected:
  void OnDestroy() override {}

 private:
  void ClickActions();
  // The HUD's glow pre-pass camera.
  void SetGlowCamera(bool on);
  void Outline(PropController& prop);
  void Outline(StaffBase& staff);
  void PutOutOutlines();
  void ShowCursor(const engine::Image2D* image);
  void ShowTooltips();
  bool clickThisFrame_ = false;
  bool cursorSet_ = false;
  const engine::Image2D* shownCursor_ = nullptr;
  // The props, removable objects, name board and employees whose outline this controller lit and has
  // not put out yet. Nothing else lights these outlines, so only these need putting out, not every
  // one every frame.
  std::vector<engine::Handle<PropController>> outlined_;
  std::vector<engine::Handle<StaffBase>> outlinedStaff_;
};
