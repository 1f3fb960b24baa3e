/*
 * Completes stairs, seats, lights and heaters from child objects found by name or from the size
 * and prefab name of the catalogue entry. Seat places and glow ranges that are already present are
 * kept, while a seat's side and approach flags are written again on every call. Lights and heaters
 * share one helper for the glow child and differ only in its colour.
 */
#include "game/building/PropTemplates.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace PropTemplates {

// Looks at direct children only. The first "bottom" and "top" win and ends already set are kept,
// but "up" and "down" are appended, so a second call on the same stairs would list each waypoint
// twice.
void ApplyStairs(StairsController& stairs) {
  for (engine::Transform* child : stairs.transform().children()) {
    engine::Object& anchor = child->object();
    const std::string_view name = anchor.name();
    if (name == "bottom" && !stairs.bottomPosition) stairs.bottomPosition = &anchor;
    if (name == "top" && !stairs.topPosition) stairs.topPosition = &anchor;
    if (name == "up") stairs.spiralStairsUpPositions.emplace_back(&anchor);
    if (name == "down") stairs.spiralStairsDownPositions.emplace_back(&anchor);
  }
}

void ApplySeat(SittingProp& seat, const VisualSettings::PropInfo& info) {
  if (seat.individualSeats.empty()) {
    const auto& children = seat.transform().children();
    for (engine::Transform* child : children) {
      if (child->object().name() == "seat") seat.individualSeats.emplace_back(&child->object());
    }
  }
  if (seat.individualSeats.empty()) {
    // A model without anchors: one place in the middle per tile of the width.
    seat.individualSeats.reserve(static_cast<std::size_t>(std::max(1, info.Width)));
    for (int i = 0; i < std::max(1, info.Width); ++i) {
      engine::Object& place = seat.runtime().CreateObject("seat", &seat.object());
      // Centres the row on the object: width 2 gives x -0.5 and 0.5, width 3 gives -1, 0 and 1.
      place.transform().set_localPosition(
          engine::Vec3(static_cast<float>(i) - (static_cast<float>(info.Width) - 1.0f) * 0.5f, 0.45f, 0.0f));
      seat.individualSeats.emplace_back(&place);
    }
  }
  const std::string_view prefab = info.Prefab;
  const bool chair = prefab.find("Chair") != std::string_view::npos;
  // The prefab name goes before the size: a 1 x 1 entry with "Chair" in its prefab is faced from
  // the front only, any other 1 x 1 from all four sides, and a 2 x 1 from front and back.
  const bool stool = info.Width == 1 && info.Height == 1 && !chair;
  seat.canSitFront = true;
  seat.canSitBack = !chair;
  seat.canSitLeft = stool;
  seat.canSitRight = stool;
  // Sized after the places are known, so that index i here belongs to place i.
  seat.individualSeatApproachFromRight.assign(seat.individualSeats.size(), false);
  seat.individualSeatApproachFromForward.assign(seat.individualSeats.size(), false);
}

namespace {

// The area is drawn as a see-through fan in the colour of what it gives: warm light or red heat.
FieldOfView& MakeRange(PropController& prop, float radius, const engine::Color& colour) {
  engine::Object& o = prop.runtime().CreateObject("GlowRange", &prop.object());
  o.transform().set_localPosition(engine::Vec3(0.0f, 0.04f, 0.0f));
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  renderer.set_sharedMaterial(
      std::make_shared<engine::Material>("GlowRange", colour, engine::RenderMode::Transparent));
  renderer.set_shadowCastingMode(engine::ShadowCastingMode::Off);
  auto& range = o.AddComponent<FieldOfView>();
  range.viewMeshFilter = &o.AddComponent<engine::MeshFilter>();
  range.viewRadius = radius;
  range.viewAngle = 360.0f;
  // Switched off only once it is complete; the caller keeps the returned component and shows the
  // area by activating its object.
  o.SetActive(false);
  return range;
}

}  // namespace

float LightRadius(const VisualSettings::PropInfo& info) {
  // Lamps and chandeliers hung high reach furthest, candles on a table least.
  if (info.IsHighProp) return 7.0f;
  // The footprint decides for low props: 1 x 1 reaches 5, 2 x 1 reaches 6.
  return info.Width * info.Height >= 2 ? 6.0f : 5.0f;
}

void ApplyLight(LightProp& light, const VisualSettings::PropInfo& info) {
  // A range that is already set keeps its own radius, and a repeated call adds no second child.
  if (!light.glowRange)
    light.glowRange = &MakeRange(light, LightRadius(info), engine::Color(1.0f, 0.86f, 0.35f, 0.35f));
}

void ApplyHeating(HeatingProp& heating, const VisualSettings::PropInfo& info) {
  if (!heating.glowRange)
    heating.glowRange = &MakeRange(heating, LightRadius(info), engine::Color(0.95f, 0.35f, 0.2f, 0.35f));
}

}  // namespace PropTemplates
