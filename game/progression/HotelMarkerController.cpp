/*
 * Builds a room's floating marker and keeps its direction, size, colour, glow and text in step
 * with the room and the camera. Create assembles the parts and leaves the marker inactive; Init
 * then gives it the zoom source and a copy of the room, and Refresh does the work each time it
 * runs. The hover flag is consumed by Refresh, while outlineLit_ remembers the glow's state so
 * that it is switched only on a change. OnClick reads the same stored room to choose between the
 * room screen and a warning.
 */
#include "game/progression/HotelMarkerController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SceneLayers.h"
#include "game/ui/GlowObject.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Hotel settings are only asked for once the visual settings exist; callers must handle null and
// fall back to defaults.
const HotelSettings* Settings() {
  return VisualSettings::I() ? HotelSettings::I() : nullptr;
}

}  // namespace

// Refreshes at once, so the marker already shows this room before its first Tick. It does not
// activate the object.
void HotelMarkerController::Init(std::function<float()> cameraZoom, const ::RoomData& roomData) {
  tavernCameraController = std::move(cameraZoom);
  RoomData = roomData;
  Refresh();
}

engine::Color HotelMarkerController::MarkerColor() const {
  // Built once with default values, so a colour is available even without settings.
  static const HotelSettings fallback;
  const HotelSettings* settings = Settings();
  const HotelSettings& s = settings ? *settings : fallback;
  return RoomData.HasError() ? s.MarkerErrorColor : s.MarkerNormalColor;
}

// A room worth 120 with two stars gives 120 and the coin on the first line, then two star sprites
// on the second.
std::string HotelMarkerController::MarkerText(const ::RoomData& room) {
  std::string stars;
  for (int i = 0; i < room.NumberOfStars(); ++i)
    stars += "<sprite index=7>";
  return std::to_string(room.TotalCost()) + "<sprite index=0>\n" + stars;
}

const char* HotelMarkerController::FirstWarningKey(const ::RoomData& room) {
  // The order sets the priority: a room with seven beds and no door reports the beds first. Null
  // means that all six checks passed.
  if (room.NumberOfBeds >= 6) return "messagePopup_tooManyBedsInRoom";
  if (!room.HasDoor) return "messagePopup_roomNoDoor";
  if (!room.HasWardrobe) return "messagePopup_roomNoWardrobe";
  if (room.NumberOfWindows <= 0) return "messagePopup_roomNoWindow";
  if (room.HasIllegalProps) return "messagePopup_roomHasIllegalProps";
  if (room.NumberOfDecorations <= 0) return "messagePopup_noDecorationsInsideRoom";
  return nullptr;
}

void HotelMarkerController::Refresh() {
  const engine::Camera* camera = runtime().renderScene().mainCamera();
  engine::Transform& t = transform();
  if (camera) {
    const Vec3 toCamera = camera->transform().position() - t.position();
    // Only the heading is taken, so the marker stays upright however high the camera is. A camera
    // straight along +x gives 90 degrees, one along +z gives 0.
    const float heading = glm::degrees(std::atan2(toCamera.x, toCamera.z));
    t.set_eulerAngles(Vec3(0.0f, heading, 0.0f));
  }
  // Clamped, so the scale stays between NearScale and FarScale. A zoom of 0.5 gives 1.5 + (0.3 -
  // 1.5) * 0.5 = 0.9.
  const float zoom = std::clamp(tavernCameraController ? tavernCameraController() : 0.0f, 0.0f, 1.0f);
  const float scale = FarScale + (NearScale - FarScale) * zoom;
  t.set_localScale(Vec3(scale, scale, scale));
  if (engine::MeshRenderer* c = capsule.get(); c && camera) {
    // The capsule is a child and turns with the marker, so it must be aimed after the marker's own
    // rotation is set.
    c->transform().LookAt(camera->transform().position());
    const Vec3 e = c->transform().eulerAngles();
    c->transform().set_eulerAngles(Vec3(e.x + 90.0f, e.y, e.z - 90.0f));
  }
  if (IsHoveredOver) {
    ActivateOutline();
  } else {
    DeactivateOutline();
  }
  RefreshMarkerColor();
  // Cleared after use: the glow lasts only if the flag is set again before the next refresh.
  IsHoveredOver = false;
  if (engine::Text* label = textLabel.get()) {
    const std::string text = MarkerText(RoomData);
    // Unchanged text is not set again, as this runs on each Tick.
    if (label->text() != text) label->set_text(text);
  }
}

void HotelMarkerController::ActivateOutline() {
  GlowObject* glow = outline.get();
  if (!glow) return;
  // Updated even while already lit, so the glow follows the room into or out of its error state.
  glow->GlowColor = MarkerColor();
  if (outlineLit_) return;
  outlineLit_ = true;
  const HotelSettings* settings = Settings();
  glow->TurnOn(settings ? settings->RoomMarkerHover : "RoomMarkerHover");
}

void HotelMarkerController::DeactivateOutline() {
  GlowObject* glow = outline.get();
  // Does nothing unless the glow is lit, so a new material is made only when the pointer leaves,
  // not on each refresh.
  if (!glow || !outlineLit_) return;
  outlineLit_ = false;
  const HotelSettings* settings = Settings();
  glow->TurnOff(std::make_shared<engine::Material>(settings ? settings->RoomMarkerNormal : "RoomMarkerNormal",
                                                   MarkerColor()));
}

void HotelMarkerController::RefreshMarkerColor() {
  const engine::Color color = MarkerColor();
  for (engine::MeshRenderer* r : {capsule.get(), cone.get()}) {
    // Writes into the material itself, which works per marker because Create gives each part its
    // own.
    if (r && r->sharedMaterial()) r->sharedMaterial()->set_color(color);
  }
}

void HotelMarkerController::OnClick() {
  if (!RoomData.HasError()) {
    PopupUtility::OpenRoomInfoPopup(RoomData);
    return;
  }
  const char* warning = FirstWarningKey(RoomData);
  // An error that none of the checks explains opens nothing.
  if (!warning) return;
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText(warning), true);
}

HotelMarkerController& HotelMarkerController::Create(engine::Runtime& runtime, engine::Object* parent) {
  engine::Object& root = runtime.CreateObject("RoomMarker", parent);
  // Each marker colours its own materials.
  const auto part = [&](const char* name, engine::PartShape shape, Vec3 size,
                        Vec3 at) -> engine::MeshRenderer& {
    engine::Object& o = runtime.CreateObject(name, &root);
    o.transform().set_localPosition(at);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.set_sharedMesh(engine::ModelMeshBuilder::BuildShape(shape, size, 16));
    // The name joins the prefix and the part, such as RoomMarkerCone.
    r.set_sharedMaterial(std::make_shared<engine::Material>(std::string("RoomMarker") + name));
    return r;
  };
  engine::MeshRenderer& cone =
      part("Cone", engine::PartShape::Cone, Vec3(0.7f, 1.0f, 0.7f), Vec3(0, 1.9f, 0));
  // The cone's tip points down at the room.
  cone.transform().set_localEulerAngles(Vec3(180.0f, 0.0f, 0.0f));
  engine::MeshRenderer& capsule =
      part("Capsule", engine::PartShape::Sphere, Vec3(0.5f, 0.5f, 0.5f), Vec3(0, 2.7f, 0));

  // The value and the stars on a plaque above the shapes.
  engine::UiContext& ui = ScreenLayout::Context();
  engine::Object& canvasObject = runtime.CreateObject("Label", &root);
  auto& canvas = canvasObject.AddComponent<engine::Canvas>(ui);
  canvas.set_renderMode(engine::Canvas::RenderMode::WorldSpace);
  canvas.set_dynamicPixelsPerUnit(2.0f);
  canvas.rectTransform().set_sizeDelta(Vec2(240, 130));
  canvasObject.transform().set_localPosition(Vec3(0.0f, 4.2f, 0.0f));
  // Refresh points the marker's +z at the camera; the half turn brings the canvas's -z side round
  // to face it.
  canvasObject.transform().set_localEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
  // Scales the 240 by 130 canvas to 3.84 by 2.08 units, before the marker's own scale.
  canvasObject.transform().set_localScale(Vec3(0.016f, 0.016f, 0.016f));
  engine::Image& plaque = engine::UiControls::CreateImage(ui, canvasObject, "ui/rounded", "Plaque");
  plaque.set_type(engine::Image::Type::Sliced);
  plaque.set_color(engine::Color(0.16f, 0.1f, 0.05f, 0.85f));
  plaque.set_raycastTarget(false);
  plaque.rectTransform().Stretch();
  engine::Text& text = engine::UiControls::CreateText(ui, canvasObject, "", 44, "Text");
  text.set_alignment(engine::TextAnchor::MiddleCenter);
  text.set_color(engine::UiControls::kGold);
  text.set_fontStyle(engine::FontStyle::Bold);
  text.set_supportRichText(true);
  text.set_raycastTarget(false);
  text.rectTransform().Stretch(Vec2(8, 4), Vec2(-8, -4));

  // The pick collider sits on a child, so the pick reads the floor from the marker's own position.
  engine::Object& pick = runtime.CreateObject("Pick", &root);
  // With no layer to be had, the collider keeps the layer it was created with.
  if (const int layer = SceneLayers::Ensure(runtime.physics().layers(), SceneLayers::Marker3D); layer >= 0)
    pick.set_layer(layer);
  auto& box = pick.AddComponent<engine::BoxCollider>();
  box.set_size(Vec3(2.6f, 4.4f, 2.6f));
  // Spans heights 1.2 to 5.6 above the marker's position, taking in the shapes and the label,
  // whose top is at 5.24.
  box.set_center(Vec3(0.0f, 3.4f, 0.0f));

  auto& marker = root.AddComponent<HotelMarkerController>();
  marker.cone = engine::Handle<engine::MeshRenderer>(&cone);
  marker.capsule = engine::Handle<engine::MeshRenderer>(&capsule);
  marker.textLabel = engine::Handle<engine::Text>(&text);
  marker.outline = engine::Handle<GlowObject>(&GlowObject::AddTo(root));
  // The caller has to activate the marker once it has a room to show.
  root.SetActive(false);
  return marker;
}
