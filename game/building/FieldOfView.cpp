/*
 * Tests single points against a sector around the object's forward axis and builds the fan mesh
 * that shows the sector with its obstacles. A drawing sweeps rays from one end of the opening to
 * the other, bisects wherever two neighbouring rays disagree, and turns the collected world points
 * into local vertices. Point test and rays share viewRadius and obstacleMask, so the mask must be
 * filled before either can report an obstacle; Awake does this when it is 0, and the first drawing
 * sets it again.
 */
#include "game/building/FieldOfView.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kAreaAboveProp = 0.04f;

bool IsZero(const engine::Vec3& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

void FieldOfView::Awake() {
  // The template's mask is the same pair of layers; taking it now keeps walls blocking for tests of
  // the area made before its first drawing (seats are asked about from the scene's first frame).
  if (obstacleMask == 0) obstacleMask = ObstacleLayers();
}

int FieldOfView::ObstacleLayers() const {
  return runtime().physics().layers().GetMask({"Obstacle", "BlockLight"});
}

bool FieldOfView::IsTargetVisible(const engine::Vec3& position) const {
  const engine::Vec3 origin = transform().position();
  const float d = engine::Vector3::Distance(origin, position);
  if (d > viewRadius) return false;
  const engine::Vec3 dir = engine::Vector3::Normalize(position - origin);
  // The comparison is strict: an opening of 90 degrees accepts a point 44.9 degrees off the axis
  // and refuses one at 45.
  if (engine::Vector3::Angle(transform().forward(), dir) < viewAngle / 2.0f) {
    // The ray is only as long as the distance to the point, so an obstacle behind the point does
    // not hide it.
    return !runtime().physics().Raycast(origin, dir, d, obstacleMask);
  }
  return false;
}

engine::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
  const float a = angleInDegrees * kDegToRad;
  return engine::Vec3(std::sin(a), 0.0f, std::cos(a));
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
  const engine::Vec3 dir = DirFromAngle(globalAngle, true);
  const engine::Vec3 origin = transform().position();
  engine::RaycastHit hit;
  if (runtime().physics().Raycast(origin, dir, hit, viewRadius, obstacleMask)) {
    return {true, hit.point, hit.distance, globalAngle};
  }
  // A miss counts as a point on the rim at full radius, so the fan reaches its edge there and two
  // misses never differ in distance.
  return {false, origin + dir * viewRadius, viewRadius, globalAngle};
}

FieldOfView::EdgeInfo FieldOfView::FindEdge(const ViewCastInfo& minViewCast,
                                            const ViewCastInfo& maxViewCast) const {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  engine::Vec3 minPoint(0.0f);
  engine::Vec3 maxPoint(0.0f);
  // Each round halves the gap: rays 5 degrees apart end 5/16, about 0.31 degrees, apart after four
  // rounds. A middle ray that resembles the lower one moves the lower bound, otherwise the upper
  // bound moves. A bound that never moved keeps a zero point, which DrawFieldOfView leaves out.
  for (int i = 0; i < edgeResolveIterations; ++i) {
    const float angle = (minAngle + maxAngle) / 2.0f;
    const ViewCastInfo cast = ViewCast(angle);
    const bool edgeDstThresholdExceeded = std::abs(minViewCast.dst - cast.dst) > edgeDstThreshold;
    if (cast.hit == minViewCast.hit && !edgeDstThresholdExceeded) {
      minAngle = angle;
      minPoint = cast.point;
    } else {
      maxAngle = angle;
      maxPoint = cast.point;
    }
  }
  return {minPoint, maxPoint};
}

void FieldOfView::DrawFieldOfView() {
  if (!isInitialized_) {
    isInitialized_ = true;
    viewMesh_ = std::make_shared<engine::Mesh>("View Mesh");
    if (viewMeshFilter) viewMeshFilter->set_sharedMesh(viewMesh_);
    obstacleMask = ObstacleLayers();
  }

  // An opening of 360 degrees gives 72 steps of 5 degrees and so 73 rays, the last closing the
  // circle.
  const int steps = engine::Mathf::RoundToInt(viewAngle * MeshResolution);
  // An opening too narrow for one step casts its single ray instead of dividing by zero.
  const float stepAngleSize = steps > 0 ? viewAngle / static_cast<float>(steps) : 0.0f;
  const float yaw = transform().eulerAngles().y;

  viewPoints_.clear();
  ViewCastInfo oldViewCast;
  for (int i = 0; i <= steps; ++i) {
    const float angle = yaw - viewAngle / 2.0f + stepAngleSize * static_cast<float>(i);
    const ViewCastInfo newViewCast = ViewCast(angle);
    if (i > 0) {
      const bool edgeDstThresholdExceeded = std::abs(oldViewCast.dst - newViewCast.dst) > edgeDstThreshold;
      if (oldViewCast.hit != newViewCast.hit ||
          (oldViewCast.hit && newViewCast.hit && edgeDstThresholdExceeded)) {
        const EdgeInfo edge = FindEdge(oldViewCast, newViewCast);
        if (!IsZero(edge.pointA)) viewPoints_.push_back(edge.pointA);
        if (!IsZero(edge.pointB)) viewPoints_.push_back(edge.pointB);
      }
    }
    viewPoints_.push_back(newViewCast.point);
    oldViewCast = newViewCast;
  }

  const std::size_t n = viewPoints_.size();
  vertices_.resize(n + 1);
  // Neighbouring points share a triangle with vertex 0: 73 points make 72 triangles, or 216
  // indices, and a single point makes none.
  triangles_.resize(n >= 2 ? (n - 1) * 3 : 0);
  vertices_[0] = engine::Vec3(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    vertices_[i + 1] = transform().InverseTransformPoint(viewPoints_[i]);
    if (i + 1 < n) {
      triangles_[i * 3] = 0;
      triangles_[i * 3 + 1] = static_cast<int>(i + 1);
      triangles_[i * 3 + 2] = static_cast<int>(i + 2);
    }
  }

  // Emptied before refilling: the number of vertices varies with the edges found, and old
  // triangles could index past a shorter list.
  viewMesh_->Clear();
  viewMesh_->SetVertices(vertices_);
  viewMesh_->SetTriangles(triangles_);
  viewMesh_->RecalculateNormals();
}

void FieldOfView::FollowHeightOf(const engine::Transform& prop) {
  const engine::Vec3 p = transform().position();
  transform().set_position(engine::Vec3(p.x, prop.position().y + kAreaAboveProp, p.z));
}
