#pragma once

// The area a light or heater covers: a circular sector in the floor plane around the object's forward
// axis, cut off by walls and pillars (the layers "Obstacle" and "BlockLight"). It answers whether a
// point is covered and draws itself as a flat fan mesh: vertex 0 at the object, then one vertex per
// ray end or refined edge point, and triangles (0, i + 1, i + 2).
//
// Drawing casts round(viewAngle x 0.2) + 1 rays plus edgeResolveIterations per edge found; it reuses
// its arrays, so redrawing every frame while a light is dragged allocates nothing once warmed up.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

class FieldOfView : public engine::Component {
 public:
  struct ViewCastInfo {
    bool hit = false;
    engine::Vec3 point{0.0f};
    float dst = 0.0f;
    float angle = 0.0f;  // degrees
  };
  struct EdgeInfo {
    engine::Vec3 pointA{0.0f};
    engine::Vec3 pointB{0.0f};
  };

  // Set with the template.
  float viewRadius = 5.0f;
  float viewAngle = 360.0f;
  // What blocks the area; the layers "Obstacle" and "BlockLight" from creation and at the first drawing.
  int obstacleMask = 0;
  static constexpr float MeshResolution = 0.2f;  // rays per degree of opening
  int edgeResolveIterations = 4;
  float edgeDstThreshold = 0.5f;
  engine::Handle<engine::MeshFilter> viewMeshFilter;

  // Within viewRadius (inclusive), less than half the opening off the forward axis, and nothing of
  // obstacleMask on the straight line to it.
  bool IsTargetVisible(const engine::Vec3& position) const;
  // Rebuilds the fan mesh; the first call makes the mesh "View Mesh" and hands it to viewMeshFilter.
  void DrawFieldOfView();

  // (sin a, 0, cos a); a local angle first gets the object's turn about the vertical axis added.
  engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  ViewCastInfo ViewCast(float globalAngle) const;
  EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) const;

  // The fan mesh; none before the first drawing.
  const std::shared_ptr<engine::Mesh>& viewMesh() const { return viewMesh_; }
  bool isInitialized() const { return isInitialized_; }

  // Keeps the area 0.04 above the given prop's height, its x and z unchanged.
  void FollowHeightOf(const engine::Transform& prop);

 protected:
  void Awake() override;

 private:
  int ObstacleLayers() const;

  std::shared_ptr<engine::Mesh> viewMesh_;
  bool isInitialized_ = false;
  std::vector<engine::Vec3> viewPoints_;
  std::vector<engine::Vec3> vertices_;
  std::vector<int> triangles_;
};
