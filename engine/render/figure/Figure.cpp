/*
 * Builds and animates a person made of simple scaled shapes hung on a tree of bone transforms.
 * Create makes the object, has Build lay out bones and shapes, then calls Apply so the pose shows
 * at once. Each Update advances a cycle phase at the pose's rate, and Apply has Evaluate turn that
 * phase into bone angles and a hips height, which it writes to the transforms. Evaluate and
 * CycleRate work from their arguments alone, so a pose can be computed without a scene. Attach
 * hangs an item on a bone and needs Build to have run.
 */
#include "engine/render/figure/Figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/models/ModelMeshBuilder.h"

namespace engine {

namespace {

// The lengths in Build and most of those in Evaluate are written for a figure this tall and
// multiplied by height / kRestHeight.
constexpr float kRestHeight = 1.7f;
// Matches the leg offsets in Build: 0.9 - 0.03 (thigh) - 0.43 (shin) - 0.4 (shoe) puts the shoe's
// centre 0.04 above the figure's origin. Change them together or the feet sink or float.
constexpr float kRestHips = 0.9f;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Of the hips of a figure lying on a bed's mattress.
constexpr float kLyingHips = 0.74f;

// Index into the per-bone arrays. Count is no bone, so it must be tested for before it gets here.
std::size_t I(FigureBone b) {
  return static_cast<std::size_t>(b);
}

// A hanging limb swings forward for positive degrees (the engine pitches forward-down for positive x).
Vec3 Forward(float degrees, float yaw = 0.0f, float roll = 0.0f) {
  return Vec3(-degrees, yaw, roll);
}

}  // namespace

// Makes unit-sized shapes that Build and Attach stretch through each part's local scale. Batches
// are keyed by mesh and material, so figures draw together only when they share one kit; every
// call here makes new meshes and a new material.
FigureKit FigureKit::Make() {
  FigureKit kit;
  const Vec3 unit(1.0f);
  kit.box = ModelMeshBuilder::BuildShape(PartShape::Box, unit);
  kit.roundedBox = ModelMeshBuilder::BuildShape(PartShape::RoundedBox, unit, 0, 0.22f);
  kit.sphere = ModelMeshBuilder::BuildShape(PartShape::Sphere, unit, 8);
  kit.hand = ModelMeshBuilder::BuildShape(PartShape::Sphere, unit, 8, -1.0f, 4);
  kit.cylinder = ModelMeshBuilder::BuildShape(PartShape::Cylinder, unit, 8);
  kit.cone = ModelMeshBuilder::BuildShape(PartShape::Cone, unit, 8);
  kit.material = std::make_shared<Material>("Figure", Color::white);
  return kit;
}

// Cycles per second at speed 1. Walk at 1.5 finishes a full cycle, one swing of each leg, in about
// 0.67 s.
float Figure::CycleRate(FigurePose pose) {
  switch (pose) {
    case FigurePose::Walk:
    case FigurePose::Carry:
      return 1.5f;
    case FigurePose::Pour:
      return 0.6f;
    case FigurePose::Play:
      return 2.0f;
    case FigurePose::Cheer:
      return 1.6f;
    case FigurePose::Sneak:
      return 1.0f;
    case FigurePose::Run:
      return 2.6f;
    case FigurePose::Stab:
    case FigurePose::SwordAttack:
      return 0.8f;
    case FigurePose::Cower:
      return 2.0f;
    case FigurePose::Stand:
    case FigurePose::Sit:
    case FigurePose::Lie:
    case FigurePose::Count:
      break;
  }
  return 0.3f;  // breathing
}

// Computes the angles and hips height of one instant. Angles are in degrees, relative to the
// parent bone. The phase is expected in 0 to 1, since Stab and SwordAttack read it directly, not
// through a sine.
FigureFrame Figure::Evaluate(FigurePose pose, float phase, float walkBlend, float height, float seatHeight) {
  const float s = height / kRestHeight;
  const float t = kTau * phase;
  const float b = std::clamp(walkBlend, 0.0f, 1.0f);
  FigureFrame f;
  auto& r = f.rotation;
  // Bones that a pose doesn't mention stay at zero, so nothing of the previous pose lingers when
  // Apply writes the frame.
  r.fill(Vec3(0.0f));
  f.hipsHeight = kRestHips * s;
  // Arms hang a little away from the body.
  r[I(FigureBone::UpperArmLeft)] = Vec3(0.0f, 0.0f, -4.0f);
  // A case that sets an upper arm replaces this roll, so it has to pass its own.
  r[I(FigureBone::UpperArmRight)] = Vec3(0.0f, 0.0f, 4.0f);

  // The leg cycle shared by Walk, Carry and Sneak. It also assigns torso and head and shifts the
  // hips, so call it before a case sets its own values for those.
  auto legsWalk = [&](float blend) {
    const float swing = std::sin(t);
    r[I(FigureBone::ThighLeft)] = Forward(30.0f * blend * swing);
    r[I(FigureBone::ThighRight)] = Forward(-30.0f * blend * swing);
    // The knee folds while its leg swings through.
    r[I(FigureBone::ShinLeft)] = Vec3(blend * (5.0f + 35.0f * std::max(0.0f, std::cos(t))), 0.0f, 0.0f);
    // The legs are half a cycle apart: with blend 1, the left knee is bent 40 degrees and the
    // right 5 at phase 0, and the reverse at phase 0.5.
    r[I(FigureBone::ShinRight)] = Vec3(blend * (5.0f + 35.0f * std::max(0.0f, -std::cos(t))), 0.0f, 0.0f);
    // The body bobs twice per cycle, highest as the legs pass each other and lowest at full
    // stride. At height 1.7 and blend 1 the hips go from 0.905 at phase 0 to 0.88 at phase 0.25.
    f.hipsHeight += blend * s * (0.025f * std::abs(std::cos(t)) - 0.02f);
    r[I(FigureBone::Torso)] = Vec3(2.0f * blend, 4.0f * blend * swing, 0.0f);
    // The head hangs from the torso and inherits its twist. Turning it 3 degrees back against the
    // torso's 4 keeps the face nearly straight ahead.
    r[I(FigureBone::Head)] = Vec3(0.0f, -3.0f * blend * swing, 0.0f);
  };

  // There is no default case: each pose is listed, and Count gets the standing pose.
  switch (pose) {
    case FigurePose::Stand:
    case FigurePose::Count:
      r[I(FigureBone::Torso)] = Vec3(1.0f * std::sin(t), 0.0f, 0.0f);
      break;
    case FigurePose::Walk: {
      legsWalk(b);
      const float swing = std::sin(t);
      // Each arm swings against the leg on its own side: at phase 0.25 and full blend the left
      // thigh is 30 degrees forward and the left arm 24 back. At blend 0 the sines drop out and
      // the figure holds still.
      r[I(FigureBone::UpperArmLeft)] = Forward(-24.0f * b * swing, 0.0f, -4.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(24.0f * b * swing, 0.0f, 4.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(8.0f + 12.0f * b);
      r[I(FigureBone::ForearmRight)] = Forward(8.0f + 12.0f * b);
      break;
    }
    case FigurePose::Sit:
      // seatHeight belongs to the furniture, so it isn't scaled with the figure; only the hips'
      // clearance above it is. A seat at 0.45 puts the hips of a 1.7 tall figure at 0.51.
      f.hipsHeight = seatHeight + 0.06f * s;
      r[I(FigureBone::ThighLeft)] = Forward(90.0f, -4.0f);
      r[I(FigureBone::ThighRight)] = Forward(90.0f, 4.0f);
      // Cancels the thigh's 90 degrees forward, so the lower leg hangs straight down.
      r[I(FigureBone::ShinLeft)] = Vec3(90.0f, 0.0f, 0.0f);
      r[I(FigureBone::ShinRight)] = Vec3(90.0f, 0.0f, 0.0f);
      r[I(FigureBone::UpperArmLeft)] = Forward(25.0f, 0.0f, -6.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(25.0f, 0.0f, 6.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(45.0f);
      r[I(FigureBone::ForearmRight)] = Forward(45.0f);
      r[I(FigureBone::Torso)] = Vec3(-3.0f + 1.0f * std::sin(t), 0.0f, 0.0f);
      break;
    case FigurePose::Lie:
      // The whole body tips back from the hips: the torso and head along -z, the legs along +z.
      f.hipsHeight = kLyingHips;
      // Torso and thighs are children of the hips, so this one turn lays the whole figure down;
      // the angles below are relative to the lying body. The hips height isn't scaled, so short
      // and tall figures lie at the same level.
      r[I(FigureBone::Hips)] = Vec3(-90.0f, 0.0f, 0.0f);
      r[I(FigureBone::ThighLeft)] = Forward(4.0f, 0.0f, -3.0f);
      r[I(FigureBone::ThighRight)] = Forward(4.0f, 0.0f, 3.0f);
      r[I(FigureBone::ShinLeft)] = Vec3(6.0f, 0.0f, 0.0f);
      r[I(FigureBone::ShinRight)] = Vec3(6.0f, 0.0f, 0.0f);
      r[I(FigureBone::UpperArmLeft)] = Vec3(0.0f, 0.0f, -8.0f);
      r[I(FigureBone::UpperArmRight)] = Vec3(0.0f, 0.0f, 8.0f);
      r[I(FigureBone::Torso)] = Vec3(1.0f * std::sin(t), 0.0f, 0.0f);
      r[I(FigureBone::Head)] = Vec3(-10.0f, 0.0f, 0.0f);
      break;
    case FigurePose::Carry:
      legsWalk(b);
      r[I(FigureBone::UpperArmLeft)] = Forward(22.0f, 0.0f, -8.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(22.0f, 0.0f, 8.0f);
      // Adds to the upper arm's 22 degrees to make 90, which holds the forearms level in front
      // while the legs walk.
      r[I(FigureBone::ForearmLeft)] = Forward(68.0f);
      r[I(FigureBone::ForearmRight)] = Forward(68.0f);
      break;
    case FigurePose::Pour: {
      // Moves the sine into 0 to 1: 0.5 at phase 0, 1 at 0.25 and 0 at 0.75. The hand's roll
      // therefore runs between -20 and -50 degrees.
      const float tip = 0.5f + 0.5f * std::sin(t);
      r[I(FigureBone::Torso)] = Vec3(6.0f, 0.0f, 0.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(55.0f, 0.0f, 6.0f);
      r[I(FigureBone::ForearmRight)] = Forward(25.0f + 10.0f * tip);
      r[I(FigureBone::HandRight)] = Vec3(0.0f, 0.0f, -20.0f - 30.0f * tip);
      r[I(FigureBone::UpperArmLeft)] = Forward(35.0f, 0.0f, -10.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(55.0f);
      break;
    }
    case FigurePose::Play: {
      const float strum = std::sin(t);
      r[I(FigureBone::UpperArmLeft)] = Forward(40.0f, 0.0f, -35.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(60.0f, 0.0f, 0.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(20.0f, 0.0f, 10.0f);
      // The strumming comes from the elbow alone, between 58 and 82 degrees; the upper arm stays
      // put.
      r[I(FigureBone::ForearmRight)] = Forward(70.0f + 12.0f * strum, 0.0f, 0.0f);
      r[I(FigureBone::Head)] = Vec3(6.0f * std::sin(t * 0.5f), 0.0f, 5.0f * std::sin(t * 0.25f));
      break;
    }
    case FigurePose::Cheer: {
      const float wave = std::sin(t);
      // The arms wave in turn: at phase 0.25 the left is at 170 degrees and the right at 150.
      r[I(FigureBone::UpperArmLeft)] = Forward(160.0f + 10.0f * wave, 0.0f, -20.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(160.0f - 10.0f * wave, 0.0f, 20.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(15.0f);
      r[I(FigureBone::ForearmRight)] = Forward(15.0f);
      r[I(FigureBone::Head)] = Vec3(-10.0f, 0.0f, 0.0f);
      // A hop in the first half of the cycle only. The legs stay straight, so the feet leave the
      // ground along with the hips.
      f.hipsHeight += 0.05f * s * std::max(0.0f, wave);
      break;
    }
    case FigurePose::Sneak: {
      // Has to come first: the thigh and shin angles below are added to what it assigns.
      legsWalk(0.6f * b);
      const float crouch = 0.14f * s;
      f.hipsHeight -= crouch;
      // Bent knees carry the lowered hips.
      r[I(FigureBone::ThighLeft)] += Forward(35.0f);
      // At full blend and phase 0.25 the walk gives the thighs 18 and -18 degrees, so with the
      // crouch they end at 53 and 17 forward.
      r[I(FigureBone::ThighRight)] += Forward(35.0f);
      r[I(FigureBone::ShinLeft)] += Vec3(45.0f, 0.0f, 0.0f);
      r[I(FigureBone::ShinRight)] += Vec3(45.0f, 0.0f, 0.0f);
      // Torso and head are assigned, not added to, and so replace the values from legsWalk.
      r[I(FigureBone::Torso)] = Vec3(22.0f, 3.0f * b * std::sin(t), 0.0f);
      r[I(FigureBone::Head)] = Vec3(-14.0f, 10.0f * std::sin(0.5f * t), 0.0f);
      r[I(FigureBone::UpperArmLeft)] = Forward(30.0f, 0.0f, -10.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(40.0f, 0.0f, 10.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(70.0f);
      r[I(FigureBone::ForearmRight)] = Forward(50.0f);
      break;
    }
    case FigurePose::Stab: {
      // A quick thrust at the start of the cycle, then a slow pull back.
      const float thrust = phase < 0.25f ? phase / 0.25f : std::max(0.0f, 1.0f - (phase - 0.25f) / 0.75f);
      // thrust is 0 at phase 0, 1 at 0.25, 0.5 at 0.625 and back to 0 at the end, so the cycle
      // repeats without a jump.
      r[I(FigureBone::Torso)] = Vec3(8.0f + 10.0f * thrust, -15.0f * thrust, 0.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(30.0f + 60.0f * thrust, 0.0f, 6.0f);
      // The elbow opens from 80 to 10 degrees while the upper arm rises from 30 to 90, which
      // drives the hand forward.
      r[I(FigureBone::ForearmRight)] = Forward(80.0f - 70.0f * thrust);
      r[I(FigureBone::UpperArmLeft)] = Forward(-15.0f, 0.0f, -12.0f);
      r[I(FigureBone::ThighLeft)] = Forward(25.0f);
      r[I(FigureBone::ShinLeft)] = Vec3(25.0f, 0.0f, 0.0f);
      r[I(FigureBone::ThighRight)] = Forward(-15.0f);
      break;
    }
    case FigurePose::SwordAttack: {
      // Raised over the head, then brought down in front in the first third of the cycle.
      const float cut = phase < 0.35f ? phase / 0.35f : 1.0f - std::min(1.0f, (phase - 0.35f) / 0.65f);
      r[I(FigureBone::Torso)] = Vec3(-6.0f + 20.0f * cut, 0.0f, 0.0f);
      // From 170 degrees overhead down to 60 in front at phase 0.35, then slowly up again: at
      // phase 0.675 cut is 0.5 and the arm is at 115.
      r[I(FigureBone::UpperArmRight)] = Forward(170.0f - 110.0f * cut, 0.0f, 8.0f);
      r[I(FigureBone::ForearmRight)] = Forward(20.0f + 10.0f * cut);
      r[I(FigureBone::UpperArmLeft)] = Forward(20.0f, 0.0f, -14.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(40.0f);
      r[I(FigureBone::ThighLeft)] = Forward(20.0f);
      r[I(FigureBone::ShinLeft)] = Vec3(15.0f, 0.0f, 0.0f);
      r[I(FigureBone::ThighRight)] = Forward(-12.0f);
      break;
    }
    case FigurePose::Cower: {
      const float shake = std::sin(t);
      f.hipsHeight -= 0.3f * s;
      r[I(FigureBone::ThighLeft)] = Forward(80.0f, -8.0f);
      r[I(FigureBone::ThighRight)] = Forward(80.0f, 8.0f);
      // Less the thigh's 80 degrees forward, this leaves the lower leg tilted 30 degrees back.
      r[I(FigureBone::ShinLeft)] = Vec3(110.0f, 0.0f, 0.0f);
      r[I(FigureBone::ShinRight)] = Vec3(110.0f, 0.0f, 0.0f);
      // Head and arms hang from the torso, so this small roll makes the whole upper body tremble.
      r[I(FigureBone::Torso)] = Vec3(30.0f, 0.0f, 2.0f * shake);
      r[I(FigureBone::Head)] = Vec3(20.0f, 0.0f, 0.0f);
      r[I(FigureBone::UpperArmLeft)] = Forward(150.0f, 0.0f, -30.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(150.0f, 0.0f, 30.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(100.0f);
      r[I(FigureBone::ForearmRight)] = Forward(100.0f);
      break;
    }
    case FigurePose::Run: {
      const float swing = std::sin(t);
      // Like legsWalk with a wider swing and deeper knee bend, but walkBlend has no effect here: a
      // run is always at full stride.
      r[I(FigureBone::ThighLeft)] = Forward(50.0f * swing);
      r[I(FigureBone::ThighRight)] = Forward(-50.0f * swing);
      r[I(FigureBone::ShinLeft)] = Vec3(20.0f + 70.0f * std::max(0.0f, std::cos(t)), 0.0f, 0.0f);
      r[I(FigureBone::ShinRight)] = Vec3(20.0f + 70.0f * std::max(0.0f, -std::cos(t)), 0.0f, 0.0f);
      // At height 1.7 the hips move between 0.92 as the legs pass and 0.86 at full stride.
      f.hipsHeight += s * (0.06f * std::abs(std::cos(t)) - 0.04f);
      r[I(FigureBone::Torso)] = Vec3(14.0f, 6.0f * swing, 0.0f);
      // Takes back part of the torso's lean and twist, so the runner looks ahead and not at the
      // ground.
      r[I(FigureBone::Head)] = Vec3(-8.0f, -4.0f * swing, 0.0f);
      r[I(FigureBone::UpperArmLeft)] = Forward(-50.0f * swing, 0.0f, -6.0f);
      r[I(FigureBone::UpperArmRight)] = Forward(50.0f * swing, 0.0f, 6.0f);
      r[I(FigureBone::ForearmLeft)] = Forward(80.0f);
      r[I(FigureBone::ForearmRight)] = Forward(80.0f);
      break;
    }
  }
  return f;
}

Figure& Figure::Create(Runtime& runtime, const FigureKit& kit, const FigureLooks& looks, Object* parent) {
  Object& root = runtime.CreateObject("Figure", parent);
  Figure& figure = root.AddComponent<Figure>();
  figure.Build(kit, looks);
  // Without this the bones would keep their unrotated rest positions until the first Update.
  figure.Apply();
  return figure;
}

// Creates the bones first, then the shapes on them. It always adds new objects and removes none,
// so it is meant to run once per figure. Kit and looks are kept because Attach and Apply need them
// later.
void Figure::Build(const FigureKit& kit, const FigureLooks& looks) {
  kit_ = kit;
  looks_ = looks;
  // Three scales: s for lengths, w for widths, which also follow the build, and hs for the head.
  // Height 1.87 with build 1.2 gives s = 1.1 and w = 1.32.
  const float s = looks.height / kRestHeight;
  const float w = looks.build * s;
  const float hs = looks.headSize * s;
  Runtime& rt = runtime();

  struct BoneSpec {
    FigureBone bone;
    FigureBone parent;
    Vec3 position;
  };
  // A parent must stand above its children, because the loop below looks up the parent's finished
  // transform. Count as parent means the figure's own object. Positions are relative to the parent
  // bone.
  const BoneSpec specs[kFigureBoneCount] = {
      {FigureBone::Hips, FigureBone::Count, Vec3(0.0f, kRestHips * s, 0.0f)},
      {FigureBone::Torso, FigureBone::Hips, Vec3(0.0f, 0.06f * s, 0.0f)},
      {FigureBone::Head, FigureBone::Torso, Vec3(0.0f, 0.56f * s, 0.0f)},
      {FigureBone::UpperArmLeft, FigureBone::Torso, Vec3(-0.235f * w, 0.5f * s, 0.0f)},
      {FigureBone::ForearmLeft, FigureBone::UpperArmLeft, Vec3(0.0f, -0.29f * s, 0.0f)},
      {FigureBone::HandLeft, FigureBone::ForearmLeft, Vec3(0.0f, -0.26f * s, 0.0f)},
      {FigureBone::UpperArmRight, FigureBone::Torso, Vec3(0.235f * w, 0.5f * s, 0.0f)},
      {FigureBone::ForearmRight, FigureBone::UpperArmRight, Vec3(0.0f, -0.29f * s, 0.0f)},
      {FigureBone::HandRight, FigureBone::ForearmRight, Vec3(0.0f, -0.26f * s, 0.0f)},
      {FigureBone::ThighLeft, FigureBone::Hips, Vec3(-0.1f * w, -0.03f * s, 0.0f)},
      {FigureBone::ShinLeft, FigureBone::ThighLeft, Vec3(0.0f, -0.43f * s, 0.0f)},
      {FigureBone::ThighRight, FigureBone::Hips, Vec3(0.1f * w, -0.03f * s, 0.0f)},
      {FigureBone::ShinRight, FigureBone::ThighRight, Vec3(0.0f, -0.43f * s, 0.0f)},
  };
  for (const BoneSpec& spec : specs) {
    Object* parent = spec.parent == FigureBone::Count ? &object() : &bones_[I(spec.parent)]->object();
    Object& o = rt.CreateObject(std::string(kFigureBoneNames[I(spec.bone)]), parent);
    o.transform().set_localPosition(spec.position);
    bones_[I(spec.bone)] = &o.transform();
    // Apply takes the hips' x and z from here and replaces only the height.
    restPositions_[I(spec.bone)] = spec.position;
  }

  // Hangs one coloured shape on a bone; size and offset are in the bone's space.
  auto part = [&](FigureBone bone, const std::shared_ptr<Mesh>& mesh, const Vec3& size, const Vec3& offset,
                  const Color& color, const char* name) {
    Object& o = rt.CreateObject(name, &bones_[I(bone)]->object());
    o.transform().set_localPosition(offset);
    // The scale goes on the shape's own object, never on the bone, where it would stretch all the
    // bones below it as well.
    o.transform().set_localScale(size);
    auto& r = o.AddComponent<MeshRenderer>();
    r.set_sharedMaterial(kit.material);
    r.set_sharedMesh(mesh);
    // Colour is an instance value and not part of the batch key, so differently coloured parts
    // with the same mesh can still share a draw call.
    r.set_instanceColor(color);
  };
  part(FigureBone::Hips, kit.roundedBox, Vec3(0.34f * w, 0.2f * s, 0.21f * w), Vec3(0.0f), looks.trousers,
       "Pelvis");
  part(FigureBone::Torso, kit.roundedBox, Vec3(0.4f * w, 0.54f * s, 0.24f * w), Vec3(0.0f, 0.28f * s, 0.0f),
       looks.shirt, "Body");
  // The apron hangs from the hips, so it doesn't tilt when the torso leans. Its offset of 0.115 *
  // w lies just beyond half the pelvis depth, 0.105 * w.
  if (looks.apron)
    part(FigureBone::Hips, kit.box, Vec3(0.36f * w, 0.55f * s, 0.03f * s), Vec3(0.0f, -0.1f * s, 0.115f * w),
         looks.apronColor, "Apron");
  // Head parts scale sizes and offsets alike by hs, so face, hair, beard and hat stay fitted to
  // each other at any headSize.
  part(FigureBone::Head, kit.sphere, Vec3(0.24f, 0.27f, 0.25f) * hs, Vec3(0.0f, 0.14f * hs, 0.0f), looks.skin,
       "Face");
  // The nose marks the front of the figure, which faces +z.
  part(FigureBone::Head, kit.box, Vec3(0.045f, 0.06f, 0.06f) * hs, Vec3(0.0f, 0.12f * hs, 0.125f * hs),
       looks.skin, "Nose");
  if (looks.hair)
    part(FigureBone::Head, kit.sphere, Vec3(0.26f, 0.16f, 0.27f) * hs, Vec3(0.0f, 0.22f * hs, -0.012f * hs),
         looks.hairColor, "Hair");
  if (looks.beard)
    part(FigureBone::Head, kit.roundedBox, Vec3(0.19f, 0.13f, 0.09f) * hs,
         Vec3(0.0f, 0.04f * hs, 0.095f * hs), looks.beardColor, "Beard");
  switch (looks.hat) {
    case FigureHat::None:
      break;
    case FigureHat::Cap:
      part(FigureBone::Head, kit.cylinder, Vec3(0.27f, 0.08f, 0.27f) * hs, Vec3(0.0f, 0.28f * hs, 0.0f),
           looks.hatColor, "Hat");
      part(FigureBone::Head, kit.box, Vec3(0.2f, 0.02f, 0.12f) * hs, Vec3(0.0f, 0.25f * hs, 0.15f * hs),
           looks.hatColor, "Brim");
      break;
    case FigureHat::Tall:
      part(FigureBone::Head, kit.cylinder, Vec3(0.25f, 0.26f, 0.25f) * hs, Vec3(0.0f, 0.36f * hs, 0.0f),
           looks.hatColor, "Hat");
      break;
    case FigureHat::Pointed:
      part(FigureBone::Head, kit.cone, Vec3(0.3f, 0.32f, 0.3f) * hs, Vec3(0.0f, 0.4f * hs, 0.0f),
           looks.hatColor, "Hat");
      break;
    case FigureHat::Helmet:
      part(FigureBone::Head, kit.sphere, Vec3(0.29f, 0.22f, 0.3f) * hs, Vec3(0.0f, 0.24f * hs, -0.005f * hs),
           looks.hatColor, "Helmet");
      part(FigureBone::Head, kit.box, Vec3(0.04f, 0.12f, 0.05f) * hs, Vec3(0.0f, 0.16f * hs, 0.15f * hs),
           looks.hatColor, "NoseGuard");
      part(FigureBone::Head, kit.cylinder, Vec3(0.32f, 0.025f, 0.33f) * hs, Vec3(0.0f, 0.2f * hs, 0.0f),
           looks.hatColor, "HelmetRim");
      break;
  }
  // Armour is added over the shirt, so it has to be larger: the breastplate is 0.43 * w wide
  // against the body's 0.4 * w. The pauldrons sit on the upper arm bones and follow the arms.
  if (looks.armour) {
    part(FigureBone::Torso, kit.roundedBox, Vec3(0.43f * w, 0.42f * s, 0.27f * w),
         Vec3(0.0f, 0.33f * s, 0.0f), looks.armourColor, "Breastplate");
    for (FigureBone upper : {FigureBone::UpperArmLeft, FigureBone::UpperArmRight})
      part(upper, kit.sphere, Vec3(0.16f * w, 0.12f * s, 0.16f * w), Vec3(0.0f, 0.0f, 0.0f),
           looks.armourColor, "Pauldron");
  }
  // Sleeve, forearm and leg pieces are slightly longer than the distance between their joints
  // (0.31 against 0.29 for the sleeve), which helps cover the joints when they bend.
  for (FigureBone upper : {FigureBone::UpperArmLeft, FigureBone::UpperArmRight})
    part(upper, kit.roundedBox, Vec3(0.1f * w, 0.31f * s, 0.11f * w), Vec3(0.0f, -0.13f * s, 0.0f),
         looks.shirt, "Sleeve");
  for (FigureBone fore : {FigureBone::ForearmLeft, FigureBone::ForearmRight})
    part(fore, kit.roundedBox, Vec3(0.09f * w, 0.27f * s, 0.1f * w), Vec3(0.0f, -0.12f * s, 0.0f),
         looks.shirt, "Forearm");
  for (FigureBone hand : {FigureBone::HandLeft, FigureBone::HandRight})
    part(hand, kit.hand, Vec3(0.09f, 0.1f, 0.09f) * s, Vec3(0.0f, -0.03f * s, 0.0f), looks.skin, "Palm");
  for (FigureBone thigh : {FigureBone::ThighLeft, FigureBone::ThighRight})
    part(thigh, kit.roundedBox, Vec3(0.14f * w, 0.45f * s, 0.15f * w), Vec3(0.0f, -0.2f * s, 0.0f),
         looks.trousers, "Leg");
  for (FigureBone shin : {FigureBone::ShinLeft, FigureBone::ShinRight}) {
    part(shin, kit.roundedBox, Vec3(0.12f * w, 0.4f * s, 0.13f * w), Vec3(0.0f, -0.2f * s, 0.0f),
         looks.trousers, "Shin");
    // There is no foot bone: the shoe is fixed to the shin and tilts with it.
    part(shin, kit.roundedBox, Vec3(0.12f * w, 0.07f * s, 0.22f * s), Vec3(0.0f, -0.4f * s, 0.04f * s),
         looks.shoes, "Shoe");
  }
}

// Builds the item under a holder object, so it can be moved or removed as one through the returned
// reference. The figure doesn't remember it, and a second call adds a second item. The colour is
// for grip and guard or for the staves; blade and hoops have fixed colours.
Object& Figure::Attach(FigureItem item, const Color& color) {
  const float s = looks_.height / kRestHeight;
  Runtime& rt = runtime();
  const bool onShoulder = item == FigureItem::Barrel;
  Object& holder =
      rt.CreateObject(onShoulder ? "Barrel" : (item == FigureItem::Sword ? "Sword" : "Dagger"),
                      &bone(onShoulder ? FigureBone::UpperArmRight : FigureBone::HandRight).object());
  auto shape = [&](const std::shared_ptr<Mesh>& mesh, const Vec3& size, const Vec3& offset, const Color& c,
                   const char* name) {
    Object& o = rt.CreateObject(name, &holder);
    o.transform().set_localPosition(offset);
    o.transform().set_localScale(size);
    auto& r = o.AddComponent<MeshRenderer>();
    r.set_sharedMaterial(kit_.material);
    r.set_sharedMesh(mesh);
    r.set_instanceColor(c);
  };
  const Color steel(0.78f, 0.8f, 0.84f, 1.0f);
  switch (item) {
    case FigureItem::Dagger:
    case FigureItem::Sword: {
      // Held in the fist, the blade pointing forward along the hand's front.
      const float length = (item == FigureItem::Sword ? 0.8f : 0.28f) * s;
      holder.transform().set_localPosition(Vec3(0.0f, -0.05f * s, 0.0f));
      shape(kit_.box, Vec3(0.035f, 0.035f, 0.1f) * s, Vec3(0.0f, 0.0f, 0.0f), color, "Grip");
      shape(kit_.box, Vec3(0.14f, 0.03f, 0.03f) * s, Vec3(0.0f, 0.0f, 0.06f * s), color, "Guard");
      // length already includes s and must not be scaled again. Adding half of it to the offset
      // starts both blades at the same point: for a 1.7 tall figure the sword's blade is 0.8 long
      // and centred at 0.07 + 0.4 = 0.47.
      shape(kit_.box, Vec3(0.05f * s, 0.012f * s, length), Vec3(0.0f, 0.0f, 0.07f * s + 0.5f * length), steel,
            "Blade");
      break;
    }
    case FigureItem::Barrel:
      holder.transform().set_localPosition(Vec3(0.05f * s, 0.2f * s, -0.05f * s));
      // Lays the barrel on its side. The hoops are children of the holder, so their y offsets
      // below still run along the barrel's length.
      holder.transform().set_localEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
      shape(kit_.cylinder, Vec3(0.34f, 0.46f, 0.34f) * s, Vec3(0.0f), color, "Staves");
      for (const float y : {-0.15f, 0.15f})
        shape(kit_.cylinder, Vec3(0.36f, 0.04f, 0.36f) * s, Vec3(0.0f, y * s, 0.0f),
              Color(0.25f, 0.22f, 0.2f, 1.0f), "Hoop");
      break;
  }
  return holder;
}

// Asking for the current pose again changes nothing, so it can be called every frame without
// restarting the cycle. A new pose starts at phase 0 and appears without blending at the next
// Apply.
void Figure::SetPose(FigurePose pose) {
  if (pose == pose_) return;
  pose_ = pose;
  phase_ = 0.0f;
}

void Figure::set_walkBlend(float blend) {
  walkBlend_ = std::clamp(blend, 0.0f, 1.0f);
}

void Figure::Apply() {
  const FigureFrame frame = Evaluate(pose_, phase_, walkBlend_, looks_.height, seatHeight_);
  for (std::size_t i = 0; i < kFigureBoneCount; ++i) {
    // Before Build there are no bones; returning here also keeps the hips lines below from using a
    // null pointer.
    if (!bones_[i]) return;
    Transform& bone = *bones_[i];
    // Skips bones that already have the wanted angles. Comparing the actual rotation too catches a
    // bone that other code has turned since, which is then set back to the pose.
    if (frame.rotation[i] == appliedAngles_[i] && bone.localRotation() == appliedRotations_[i]) continue;
    bone.set_localEulerAngles(frame.rotation[i]);
    appliedAngles_[i] = frame.rotation[i];
    // Read back from the transform, so that the exact comparison above is made against the value
    // it really holds.
    appliedRotations_[i] = bone.localRotation();
  }
  // The hips are placed anew on every call. To move the figure through the world, move its own
  // object, not this bone.
  Vec3 hips = restPositions_[I(FigureBone::Hips)];
  hips.y = frame.hipsHeight;
  bones_[I(FigureBone::Hips)]->set_localPosition(hips);
}

void Figure::Update() {
  phase_ += time().deltaTime() * CycleRate(pose_) * speed_;
  // Keeps only the fraction, also after a long frame or with negative speed: 2.3 becomes 0.3 and
  // -0.1 becomes 0.9.
  phase_ -= std::floor(phase_);
  Apply();
}

}  // namespace engine
