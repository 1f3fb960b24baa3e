#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Material;
class Mesh;
class Runtime;

// The bones of the articulated figure, parents before children.
enum class FigureBone {
  Hips,
  Torso,
  Head,
  UpperArmLeft,
  ForearmLeft,
  HandLeft,
  UpperArmRight,
  ForearmRight,
  HandRight,
  ThighLeft,
  ShinLeft,
  ThighRight,
  ShinRight,
  Count
};
inline constexpr std::size_t kFigureBoneCount = static_cast<std::size_t>(FigureBone::Count);
// Object names of the bones, in enumerator order.
inline constexpr std::array<std::string_view, kFigureBoneCount> kFigureBoneNames{
    "Hips",        // Hips
    "Torso",       // Torso
    "Head",        // Head
    "UpperArm.L",  // UpperArmLeft
    "Forearm.L",   // ForearmLeft
    "Hand.L",      // HandLeft
    "UpperArm.R",  // UpperArmRight
    "Forearm.R",   // ForearmRight
    "Hand.R",      // HandRight
    "Thigh.L",     // ThighLeft
    "Shin.L",      // ShinLeft
    "Thigh.R",     // ThighRight
    "Shin.R",      // ShinRight
};

enum class FigurePose {
  Stand,
  Walk,         // the walk cycle: swinging limbs and a small bob
  Sit,          // on a seat of seatHeight, hands on the lap
  Carry,        // both hands in front holding a mug or a plate; the legs walk as walkBlend says
  Pour,         // the right hand tips a jug forward
  Play,         // plays a lute-like instrument
  Cheer,        // arms up, bouncing
  Sneak,        // crouched, creeping steps with the arms held close
  Stab,         // the right hand thrusts forward and back
  SwordAttack,  // the right arm swings from above the head down in front
  Cower,        // crouched, the arms over the head
  Run,          // long strides, the arms pumping, the body leaning forward
  Lie,          // on its back on a bed, head towards -z, the hips at the mattress's height
  Count
};

enum class FigureHat { None, Cap, Tall, Pointed, Helmet };

// What a figure may hold or carry, built from the kit's shapes and fixed to a bone.
enum class FigureItem {
  Dagger,  // a short blade in the right hand
  Sword,   // a long blade in the right hand
  Barrel,  // a barrel on the right shoulder
};

// How a figure looks; the looks data of later scenes fills it. Colours as picked (sRGB).
struct FigureLooks {
  float height = 1.7f;  // to the top of the head, metres
  float build = 1.0f;   // width of the body
  float headSize = 1.0f;
  Color skin{0.91f, 0.72f, 0.58f, 1.0f};
  bool hair = true;
  Color hairColor{0.35f, 0.22f, 0.12f, 1.0f};
  bool beard = false;
  Color beardColor{0.35f, 0.22f, 0.12f, 1.0f};
  FigureHat hat = FigureHat::None;
  Color hatColor{0.3f, 0.25f, 0.2f, 1.0f};
  Color shirt{0.55f, 0.2f, 0.16f, 1.0f};
  Color trousers{0.3f, 0.26f, 0.22f, 1.0f};
  Color shoes{0.2f, 0.14f, 0.1f, 1.0f};
  bool apron = false;
  Color apronColor{0.92f, 0.9f, 0.84f, 1.0f};
  // A breastplate over the shirt, with pauldrons.
  bool armour = false;
  Color armourColor{0.62f, 0.64f, 0.68f, 1.0f};
};

// The shared meshes and material every figure is drawn with: all figures batch by shape.
struct FigureKit {
  std::shared_ptr<Mesh> box;
  std::shared_ptr<Mesh> roundedBox;
  std::shared_ptr<Mesh> sphere;
  // The same sphere, whose low-detail stand-in has fewer corners: hands are a few pixels across.
  std::shared_ptr<Mesh> hand;
  std::shared_ptr<Mesh> cylinder;
  std::shared_ptr<Mesh> cone;
  std::shared_ptr<Material> material;

  static FigureKit Make();
};

// One bone's pose relative to its parent: Euler degrees, and for the hips a lift above their rest
// height (negative to sit down).
struct FigureFrame {
  std::array<Vec3, kFigureBoneCount> rotation{};
  float hipsHeight = 0.0f;  // of the hips above the figure's origin (its feet), metres
};

// A low-poly character: one object per bone, each limb drawn by a child part (box, sphere...) in the
// looks' colours, posed procedurally every frame in game time (it stands still at time scale 0).
// The origin is on the floor between the feet; +z is its front.
class Figure : public Component {
 public:
  // Builds the figure's objects under a new object named "Figure".
  static Figure& Create(Runtime& runtime, const FigureKit& kit, const FigureLooks& looks,
                        Object* parent = nullptr);

  FigurePose pose() const { return pose_; }
  // Starts the pose's cycle from its beginning when it changes.
  void SetPose(FigurePose pose);
  // How much the legs of Walk and Carry stride, 0 (standing) to 1 (walking).
  float walkBlend() const { return walkBlend_; }
  void set_walkBlend(float blend);
  // Playback speed of the cycles; 1 is normal.
  float speed() const { return speed_; }
  void set_speed(float speed) { speed_ = speed < 0 ? 0 : speed; }
  // Height of the seat for Sit.
  float seatHeight() const { return seatHeight_; }
  void set_seatHeight(float height) { seatHeight_ = height; }

  Transform& bone(FigureBone bone) const { return *bones_[static_cast<std::size_t>(bone)]; }
  const FigureLooks& looks() const { return looks_; }
  // Where the cycle stands, 0 to 1.
  float phase() const { return phase_; }

  // The pose at a point of its cycle, for a figure of this height (pure: tests and tools).
  static FigureFrame Evaluate(FigurePose pose, float phase, float walkBlend, float height, float seatHeight);
  // Cycles per second of a pose at speed 1.
  static float CycleRate(FigurePose pose);

  // Puts the bones into the current pose now.
  void Apply();

  // Builds the item on its bone (the right hand, or the right shoulder for the barrel) and returns its
  // object, which the caller may hide, detach or destroy.
  Object& Attach(FigureItem item, const Color& color);

 protected:
  void Update() override;

 private:
  void Build(const FigureKit& kit, const FigureLooks& looks);

  FigureKit kit_;

  FigureLooks looks_;
  std::array<Transform*, kFigureBoneCount> bones_{};
  std::array<Vec3, kFigureBoneCount> restPositions_{};
  FigurePose pose_ = FigurePose::Stand;
  float walkBlend_ = 1.0f;
  float speed_ = 1.0f;
  float seatHeight_ = 0.45f;
  float phase_ = 0.0f;
  // What Apply last put on each bone: a bone whose angles did not change and that nobody turned since
  // is left alone (most joints hold still in most poses).
  std::array<Vec3, kFigureBoneCount> appliedAngles_{};
  std::array<Quat, kFigureBoneCount> appliedRotations_{};
};

}  // namespace engine
