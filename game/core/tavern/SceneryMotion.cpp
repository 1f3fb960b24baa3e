/*
 * Moves scenery a little each frame by writing to child transforms. TreeSwinger and Float_on_water
 * list their direct children in Start, with random values that then stay fixed per child, so a
 * child added later stays still until the list is rebuilt. Trees get an absolute rotation computed
 * from game time, while floating objects are nudged from wherever they are now.
 */
#include "game/core/tavern/SceneryMotion.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"

void TreeSwinger::Start() {
  DrawTrees();
}

void TreeSwinger::DrawTrees() {
  trees.clear();
  engine::Random& random = runtime().random();
  // The spread goes both ways: a base of 2 with a randomness of 0.5 draws between 1.5 and 2.5.
  const auto around = [&random](float base, float randomness) {
    return base + random.Range(-randomness, randomness);
  };
  for (engine::Transform* child : transform().children()) {
    const float speedX = around(swingSpeedX, swingSpeedRandomnessX);
    const float speedY = around(swingSpeedY, swingSpeedRandomnessY);
    const float angleX = around(swingMaxAngleX, swingMaxAngleRandomnessX);
    const float angleY = around(swingMaxAngleY, swingMaxAngleRandomnessY);
    const float dir = around(direction, directionRandomness);
    trees.emplace_back(child->object().handle(), speedX, speedY, angleX, angleY, dir);
  }
}

void TreeSwinger::OnValidate() {
  // Straightens the old list before DrawTrees clears it, so a tree that is no longer a child
  // doesn't keep its last tilt.
  for (const SwingingTree& t : trees) {
    if (engine::Object* tree = t.tree.get()) tree->transform().set_localEulerAngles(engine::Vec3(0.0f));
  }
  DrawTrees();
}

void TreeSwinger::Update() {
  const float time = runtime().time().time();
  for (const SwingingTree& t : trees) {
    engine::Object* tree = t.tree.get();
    if (!tree) continue;
    const float x = t.maxAngleX * std::sin(time * t.speedX);
    // Without the y swing the tree keeps its drawn direction as a fixed heading; with it the
    // direction is not used.
    const float y = enableYAxisSwinging ? t.maxAngleY * std::sin(time * t.speedY) : t.direction;
    tree->transform().set_localEulerAngles(engine::Vec3(x, y, 0.0f));
  }
}

void Float_on_water::Start() {
  Floating_objects.clear();
  Randoms.clear();
  for (engine::Transform* child : transform().children()) {
    Floating_objects.push_back(child->object().handle());
    Randoms.push_back(runtime().random().Range(0, 90));
  }
}

void Float_on_water::Update() {
  const float time = runtime().time().time();
  for (std::size_t i = 0; i < Floating_objects.size() && i < Randoms.size(); ++i) {
    engine::Object* o = Floating_objects[i].get();
    if (!o) continue;
    // A step per frame: the objects rise and sink around where they were put.
    const float step = std::sin(Speed * time + static_cast<float>(Randoms[i])) / 5000.0f * Range;
    o->transform().Translate(engine::Vec3(0.0f, step, 0.0f), engine::Space::World);
  }
}

void AutoRotate::Update() {
  engine::Transform& t = transform();
  const engine::Vec3 euler = t.eulerAngles();
  // At a speed of 90, a frame of 0.02 seconds adds 1.8 degrees.
  t.set_eulerAngles(engine::Vec3(euler.x, euler.y + speed * runtime().time().unscaledDeltaTime(), euler.z));
}
