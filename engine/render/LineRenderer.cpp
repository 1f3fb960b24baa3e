/*
 * Stores a line's points and keeps the line listed in the runtime's render scene while it is
 * enabled. The destructor removes it only if it is still registered.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/RenderScene.h"

namespace engine {

// Starts as a segment of length 1 along z.
LineRenderer::LineRenderer() : positions_(2, Vec3(0.0f)) {
  positions_[1] = Vec3(0.0f, 0.0f, 1.0f);
}

LineRenderer::~LineRenderer() {
  if (registered_) scene().RemoveLine(*this);
}

RenderScene& LineRenderer::scene() const {
  return runtime().renderScene();
}

void LineRenderer::OnEnable() {
  scene().AddLine(*this);
  registered_ = true;
}

void LineRenderer::OnDisable() {
  scene().RemoveLine(*this);
  registered_ = false;
}

// Shrinking drops points from the end, growing adds points at the origin, and a negative count
// empties the line. SetPosition never grows the line, so the count has to be set first.
void LineRenderer::set_positionCount(int count) {
  positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vec3(0.0f));
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vec3(0.0f);
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
  positions_.assign(positions.begin(), positions.end());
}

// An index outside the points counts as (0, 0, 0), which in local space comes out as the object's
// own position.
Vec3 LineRenderer::WorldPosition(int index) const {
  const Vec3 p = GetPosition(index);
  return useWorldSpace_ ? p : transform().TransformPoint(p);
}

}  // namespace engine
