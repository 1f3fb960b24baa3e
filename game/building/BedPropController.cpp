/*
 * Finds or makes the parts of a hotel bed and switches its look between made and messy. Init has
 * to come first: it fills the handles to the lying places, pillows and sheet that the other
 * methods move, and ends by making the bed. MakeAMess and MakeBed undo each other and keep IsMessy
 * in step with the pillow's turn and the sheet's scale; the taken flags change apart from both.
 */
#include "game/building/BedPropController.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"

namespace {

// Passes over skip earlier children of the same name; the count drops on a name match alone, so
// skip 1 gives the second match. Null when there are too few.
engine::Object* ChildNamed(engine::Object& parent, std::string_view name, int skip = 0) {
  for (engine::Transform* child : parent.transform().children()) {
    if (child->object().name() == name && skip-- == 0) return &child->object();
  }
  return nullptr;
}

engine::Object& FindOrMake(engine::Runtime& runtime, engine::Object& parent, std::string_view name, int skip,
                           const engine::Vec3& localPosition) {
  // The position is for a new part: one the prop already has stays where it is, and a repeated
  // Init finds it again.
  if (engine::Object* found = ChildNamed(parent, name, skip)) return *found;
  engine::Object& made = runtime.CreateObject(std::string(name), &parent);
  made.transform().set_localPosition(localPosition);
  return made;
}

}  // namespace

void BedPropController::Init(bool isDoubleBed, int width, int height) {
  IsDoubleBed = isDoubleBed;
  engine::Object& self = object();
  engine::Runtime& rt = runtime();
  // The model's sleeping anchors give the heads' depth; a bed without a model sleeps a quarter in.
  const float halfWidth = static_cast<float>(width) * 0.5f;
  // A height of 4 puts this fallback head at -1.2, and the hips further down at -0.4.
  const float headZ = -static_cast<float>(height) * 0.3f;
  std::vector<engine::Vec3> heads;
  for (engine::Transform* child : self.transform().children()) {
    if (child->object().name() == "sleep") heads.push_back(child->localPosition());
  }
  if (heads.empty()) heads.push_back(engine::Vec3(0.0f, 0.7f, headZ));
  for (int side = 0; side < 2; ++side) {
    const float sign = side == 0 ? -1.0f : 1.0f;
    // With a single anchor both sides share it: side 1 takes min(1, 0) = 0.
    const engine::Vec3 head = heads[std::min<std::size_t>(static_cast<std::size_t>(side), heads.size() - 1)];
    // Beside the upper half of the bed, clear of a wall at its head.
    engine::Object& place = FindOrMake(rt, self, LyingPlaceName, side,
                                       engine::Vec3(sign * (halfWidth + 1.0f), 0.0f, head.z * 0.5f));
    // Facing the bed from its side.
    place.transform().set_localRotation(engine::Quaternion::Euler(0.0f, side == 0 ? 90.0f : -90.0f, 0.0f));
    interactionPoints[static_cast<std::size_t>(side)] = &place;
    // The head on the pillow, the hips a little below it.
    lyingSpots_[static_cast<std::size_t>(side)] =
        engine::Vec3(isDoubleBed ? head.x : 0.0f, 0.0f, head.z + 0.8f);
    if (side == 0 || isDoubleBed) {
      pillows[static_cast<std::size_t>(side)] =
          &FindOrMake(rt, self, PillowName, side, engine::Vec3(head.x, head.y, head.z - 0.1f));
    } else {
      // Side 0 has run by now, so pillows[0] is set.
      pillows[1] = pillows[0];
    }
  }
  sheets = &FindOrMake(rt, self, SheetName, 0, engine::Vec3(0.0f, 0.6f, static_cast<float>(height) * 0.15f));
  MakeBed();
}

engine::Object* BedPropController::InteractionPoint(int side) const {
  if (side < 0 || side > 1) return nullptr;
  return interactionPoints[static_cast<std::size_t>(side)].get();
}

void BedPropController::SetTaken(int side, bool taken) {
  // Any side but 0 counts as side 1, as in IsTaken.
  if (side != 0) {
    IsInteractionPoint1Taken = taken;
  } else {
    IsInteractionPoint0Taken = taken;
  }
}

// An index other than 0 or 1 turns no pillow, yet the bed still becomes messy.
void BedPropController::MakeAMess(int pillowIndex) {
  IsMessy = true;
  RotatePillow(pillowIndex);
  ShrinkBedSheet();
}

void BedPropController::RotatePillow(int index) {
  if (index < 0 || index > 1) return;
  engine::Object* pillow = pillows[static_cast<std::size_t>(index)].get();
  if (!pillow) return;
  engine::Random& random = runtime().random();
  const float v = random.Range(0.0f, 1.0f);
  // The first draw picks the direction, the second the angle: v = 0.3 gives -15 to -10 degrees.
  // The rotation is set, not added, so repeated messes do not build up.
  const float yaw = v < 0.5f ? random.Range(-15.0f, -10.0f) : random.Range(10.0f, 15.0f);
  pillow->transform().set_localRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
}

void BedPropController::ShrinkBedSheet() {
  if (engine::Object* sheet = sheets.get()) sheet->transform().set_localScale(engine::Vec3(1.0f, 1.0f, 0.6f));
}

void BedPropController::MakeBed() {
  IsMessy = false;
  for (const PropPart<engine::Object>& pillow : pillows) {
    if (engine::Object* p = pillow.get()) p->transform().set_localRotation(engine::Quaternion::Identity());
  }
  if (engine::Object* sheet = sheets.get()) sheet->transform().set_localScale(engine::Vec3(1.0f, 1.0f, 1.0f));
}
