#pragma once

// What a layout still lacks, shown while the player furnishes the tavern or arranges the hotel: an
// icon over every seat place without light (or, where the tavern needs it, without heating), an icon
// at every bed that is not inside a room, and on every table the seats matched to it out of its
// places. Hovering an icon shows what is missing. The HUD spawns the icons when the furnishing or
// hotel mode opens, removes them on every mode change and positions them after each frame.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Camera;
class Image;
class Object;
class RectTransform;
struct Sprite;
class Text;
class UiContext;
}  // namespace engine

class ITavernScene;
class MasterGridController;
class PropController;
class SittingProp;
class TableProp;

class BuildModeIconsController : public engine::Component {
 public:
  static constexpr std::size_t PoolCapacity = 1000;
  // A seat's icon floats this far above its place.
  static constexpr float SeatIconRaise = 0.7f;
  static constexpr float TooltipOffset = 70.0f;
  // The child of the icon template drawn across the no-light sprite (a struck-through bulb).
  static constexpr const char* NoLightMarkName = "NoLightMark";
  static const engine::Color FullTableColor;
  static const engine::Color OpenTableColor;

  // ---- Set in the scene --------------------------------------------------------------------------
  engine::Handle<engine::RectTransform> canvasRect;
  const engine::Sprite* noLightSprite = nullptr;
  const engine::Sprite* noHeatingSprite = nullptr;
  const engine::Sprite* notInRoomSprite = nullptr;
  // An image tagged "SeatIcon".
  engine::Prefab iconTemplate;
  engine::Handle<engine::RectTransform> iconContainer;
  engine::Handle<MasterGridController> masterGridController;
  engine::Handle<engine::RectTransform> tooltipBox;
  engine::Handle<engine::Text> tooltipText;
  engine::UiContext* uiContext = nullptr;

  // ---- Icons, in step ----------------------------------------------------------------------------
  std::vector<engine::Image*> seatIcons;
  std::vector<engine::Handle<engine::Object>> seatTargets;
  std::vector<int> seatIds;
  std::vector<int> individualSeatIndexes;
  std::vector<engine::Image*> iconsPool;
  std::vector<engine::Image*> bedIcons;
  std::vector<engine::Handle<engine::Object>> bedTargets;
  std::vector<int> bedIds;

  // The scene, the main camera and the HUD's screen point to canvas position.
  void Init(ITavernScene* tavernScene, engine::Camera* camera,
            std::function<engine::Vec2(const engine::Vec3&)> screenToCanvas);
  // Positions the icons, then the tooltip.
  void LateTick();
  void SpawnIcons();
  void SpawnIconsForSingleSeat(SittingProp& seat);
  void SpawnIconsForSingleBed(PropController& bed);
  void DestroySpecificIcon(int propId);
  void UpdateAllIcons();
  void ResetAll();

  // The capacity label of a table, shown while icons are.
  engine::Text* TableCapacityLabel(int tableId) const;

 protected:
  void OnDestroy() override;

 private:
  struct TableLabel {
    int tableId = 0;
    engine::Handle<PropController> table;
    engine::Text* label = nullptr;
  };

  engine::Image& TakeIcon(const engine::Vec3& world);
  void ShowTableText(TableProp& table);
  void HandleTooltip();
  engine::Vec2 CanvasPoint(const engine::Vec3& world) const;

  ITavernScene* tavern_ = nullptr;
  engine::Camera* camera_ = nullptr;
  std::function<engine::Vec2(const engine::Vec3&)> screenToCanvas_;
  std::vector<TableLabel> tableLabels_;
  // The interface under the pointer, kept between frames.
  std::vector<engine::UiRaycastResult> hits_;
  // The scene's event system, found once rather than every frame.
  engine::Handle<engine::EventSystem> events_;
};
