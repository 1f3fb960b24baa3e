#pragma once

// The floating marker over a hotel room in hotel mode: a cone pointing down at the room under a
// capsule, with the room's nightly value and its stars. It turns to the camera, shrinks as the camera
// zooms in, takes the error colour while the room has one, and glows while the pointer rests on it.
// A click opens the room screen, or the first warning of what keeps the room from taking guests.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "game/core/RoomData.h"

namespace engine {
class MeshRenderer;
class Object;
class Runtime;
class Text;
}  // namespace engine
class GlowObject;

class HotelMarkerController : public engine::Component {
 public:
  // The marker's size at the widest and the closest zoom.
  static constexpr float FarScale = 1.5f;
  static constexpr float NearScale = 0.3f;

  engine::Handle<engine::MeshRenderer> cone;
  engine::Handle<engine::MeshRenderer> capsule;
  engine::Handle<engine::Text> textLabel;
  engine::Handle<GlowObject> outline;
  // The camera's zoom, 0 (far) to 1 (near); none reads as far.
  std::function<float()> tavernCameraController;
  ::RoomData RoomData;
  // Set by the pointer pick every frame the pointer rests on the marker; cleared by each refresh.
  bool IsHoveredOver = false;

  void Init(std::function<float()> cameraZoom, const ::RoomData& roomData);
  void Tick() { Refresh(); }
  void Refresh();
  void OnClick();
  void ActivateOutline();
  void DeactivateOutline();
  void RefreshMarkerColor();

  // The colour the room's state gives the marker.
  engine::Color MarkerColor() const;
  // The marker's text: the room's value with the coin, then one star per star of the room.
  static std::string MarkerText(const ::RoomData& room);
  // The warning of the first check a room with an error fails (too many beds, door, wardrobe, window,
  // forbidden props, decoration); none for a room without an error.
  static const char* FirstWarningKey(const ::RoomData& room);

  // A new marker under `parent`, idle: the shapes, the text, the outline and the pick collider on the
  // layer of the markers.
  static HotelMarkerController& Create(engine::Runtime& runtime, engine::Object* parent);

 private:
  bool outlineLit_ = false;
};
