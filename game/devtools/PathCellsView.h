#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {
class Mesh;
class Object;
}  // namespace engine

// The developer view of the path-finding cells of one storey (PathfindingMaster::levelToDrawGizmo):
// a flat square over each cell, green where walkable, orange where walking costs more, red where
// blocked. Rebuilt every few frames while shown, since placing props changes the cells.
class PathCellsView : public engine::Component {
 public:
  static constexpr int kRefreshFrames = 30;
  static const engine::Color kWalkable;
  static const engine::Color kHigherCost;
  static const engine::Color kBlocked;

  bool shown = false;

  // The storey of the picture on screen; -1 when nothing is drawn.
  int drawnLevel() const { return drawnLevel_; }
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void Rebuild();

  std::shared_ptr<engine::Mesh> mesh_;
  engine::Object* picture_ = nullptr;  // a child of this object, so it goes with it
  std::vector<engine::Vec3> vertices_;
  std::vector<engine::Color> colors_;
  std::vector<int> triangles_;
  int drawnLevel_ = -1;
  int framesToRefresh_ = 0;
};
