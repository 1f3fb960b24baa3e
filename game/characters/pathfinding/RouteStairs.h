#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"

// What routes over stairs read of a placed staircase. The stairs prop implements it.
class IRouteStairs {
 public:
  // Where a character steps on at the lower floor and off at the upper floor.
  virtual engine::Vec3 GetBottomPoint() const = 0;
  virtual engine::Vec3 GetTopPoint() const = 0;
  // The prop's own position.
  virtual engine::Vec3 GetStairsPosition() const = 0;

 protected:
  ~IRouteStairs() = default;
};

// A staircase of a route: the prop (none once it is destroyed), its end points while the prop lives,
// and the lower floor it starts on (its saved record's Level).
struct RouteStairs {
  engine::Handle<engine::Component> prop;
  const IRouteStairs* ends = nullptr;
  int Level = 0;

  bool Exists() const { return static_cast<bool>(prop); }
  // None once the prop is gone.
  const IRouteStairs* get() const { return prop ? ends : nullptr; }
};

// A placed staircase as the scene's hub lists it; level is none when the prop has no saved record.
struct PlacedStairs {
  engine::Handle<engine::Component> prop;
  const IRouteStairs* ends = nullptr;
  std::optional<int> level;
};

// The scene's hub: the placed staircases in the order they were placed, each with its record's Level.
class IStairsSource {
 public:
  virtual std::vector<PlacedStairs> GetInstantiatedStairs() const = 0;

 protected:
  ~IStairsSource() = default;
};
