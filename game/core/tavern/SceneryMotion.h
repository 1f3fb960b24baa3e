#pragma once

// The small motions of the surroundings: trees swaying, objects bobbing on the water, ornaments
// turning.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

struct SwingingTree {
  engine::Handle<engine::Object> tree;
  float speedX = 0.0f, speedY = 0.0f, maxAngleX = 0.0f, maxAngleY = 0.0f, direction = 0.0f;

  SwingingTree(engine::Handle<engine::Object> tree, float speedX, float speedY, float maxAngleX,
               float maxAngleY, float direction)
      : tree(tree),
        speedX(speedX),
        speedY(speedY),
        maxAngleX(maxAngleX),
        maxAngleY(maxAngleY),
        direction(direction) {}
};

// Sways every direct child of its object, each with its own draw of the settings around the base
// values. Speeds are radians of the sine per second of game time (so the trees stand still while the
// game is paused); angles and the direction are degrees.
class TreeSwinger : public engine::Component {
 public:
  float swingSpeedX = 1.0f, swingSpeedRandomnessX = 0.0f;
  float swingSpeedY = 1.0f, swingSpeedRandomnessY = 0.0f;
  float swingMaxAngleX = 2.0f, swingMaxAngleRandomnessX = 0.0f;
  float swingMaxAngleY = 2.0f, swingMaxAngleRandomnessY = 0.0f;
  float direction = 0.0f, directionRandomness = 0.0f;
  bool enableYAxisSwinging = false;
  std::vector<SwingingTree> trees;

  // After the settings changed: every tree upright again with its values drawn anew.
  void OnValidate();

 protected:
  void Start() override;
  void Update() override;

 private:
  void DrawTrees();
};

// Bobs every direct child of its object up and down on the water, each at its own phase.
class Float_on_water : public engine::Component {
 public:
  float Speed = 1.0f;
  float Range = 1.0f;
  std::vector<engine::Handle<engine::Object>> Floating_objects;
  std::vector<int> Randoms;  // a phase per object

 protected:
  void Start() override;
  void Update() override;
};

// Turns its object about the vertical axis, also while the game is paused.
class AutoRotate : public engine::Component {
 public:
  float speed = 0.0f;  // degrees per second

 protected:
  void Update() override;
};
