#pragma once

// What placement geometry, light support and the grids ask of the wall editor: the built segments and
// pillars of a storey, their boxes, and what lies under the pointer. WallEditorController answers it.

#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"

class IWallEditorQueries {
 public:
  // A ray pick under the pointer: the hit point and the segment or pillar object, or no object.
  struct RaycastResult {
    engine::Vec3 point{0.0f};
    engine::Object* object = nullptr;
  };

  // The scene objects of a storey (0 to 5), in build order; empty for any other storey.
  virtual std::span<engine::Object* const> GetBuiltWallsAtLevel(int level) const = 0;
  virtual std::span<engine::Object* const> GetBuiltPillarsAtLevel(int level) const = 0;
  // The world box of every enabled box collider of every segment of the storey.
  virtual std::vector<engine::Bounds> GetAllWallBounds(int level) const = 0;
  // A segment of the storey within 1 in x and z (and 1 in height) of the position.
  virtual bool IsAnyWallClose(const engine::Vec3& position, int level) const = 0;
  // The segment (tagged "Wall", its face shown) or full pillar of the viewed storey that the pointer
  // ray hits nearest the camera.
  virtual RaycastResult GetClosestWallFromRaycast() const = 0;
  virtual RaycastResult GetClosestPillarFromRaycast() const = 0;

 protected:
  ~IWallEditorQueries() = default;
};
