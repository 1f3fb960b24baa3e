#pragma once

// Points kept in x order, so that "is any of them close to p" (StructureModel::AreClose) looks only at
// those within reach in x instead of at all of them. Points that are not finite are never close to
// anything and are not kept.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Vector.h"
#include "game/core/StructureModel.h"

class NearbyPoints {
 public:
  void clear() { byX_.clear(); }
  void reserve(std::size_t n) { byX_.reserve(n); }

  void Add(const engine::Vec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    byX_.insert(std::upper_bound(byX_.begin(), byX_.end(), p.x,
                                 [](float x, const engine::Vec3& q) { return x < q.x; }),
                p);
  }

  bool AnyClose(const engine::Vec3& p, float distance) const {
    // Twice the distance in x, so rounding at the window's edge never leaves a point out.
    const float window = 2.0f * distance;
    auto it = std::lower_bound(byX_.begin(), byX_.end(), p.x - window,
                               [](const engine::Vec3& q, float x) { return q.x < x; });
    for (; it != byX_.end() && it->x <= p.x + window; ++it) {
      if (StructureModel::AreClose(*it, p, distance)) return true;
    }
    return false;
  }

 private:
  std::vector<engine::Vec3> byX_;
};
