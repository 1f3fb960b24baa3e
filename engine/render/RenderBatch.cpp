/*
 * Keeps three parallel arrays, where one index means the same renderer, its instance values and
 * the transform version they were copied from. Add and Remove change all three together and keep
 * each renderer's slot_ equal to its index, while Refresh rewrites only the entries whose version
 * differs.
 */
#include "engine/render/RenderBatch.h"

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void RenderBatch::Add(MeshRenderer& renderer) {
  renderer.batch_ = this;
  renderer.slot_ = static_cast<std::uint32_t>(renderers_.size());
  renderers_.push_back(&renderer);
  instances_.emplace_back();
  // A placeholder that Write replaces at once with the real version.
  seenVersions_.push_back(0);
  Write(renderers_.size() - 1);
}

void RenderBatch::Remove(MeshRenderer& renderer) {
  const std::size_t slot = renderer.slot_;
  const std::size_t last = renderers_.size() - 1;
  // The last entry fills the gap, so removal takes constant time but changes the order: removing
  // slot 1 of 4 moves slot 3 to 1.
  if (slot != last) {
    renderers_[slot] = renderers_[last];
    instances_[slot] = instances_[last];
    seenVersions_[slot] = seenVersions_[last];
    renderers_[slot]->slot_ = static_cast<std::uint32_t>(slot);
  }
  renderers_.pop_back();
  instances_.pop_back();
  seenVersions_.pop_back();
  renderer.batch_ = nullptr;
  ++version_;
}

void RenderBatch::Write(std::size_t index) {
  const MeshRenderer& r = *renderers_[index];
  const Transform& t = r.transform();
  const glm::mat4& m = t.localToWorldMatrix();
  InstanceData& d = instances_[index];
  // glm indexes by column first, so m[3][0] is the x translation and lands in row0.w.
  d.row0 = glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]);
  d.row1 = glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
  d.row2 = glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
  d.color = r.linearColor_;
  seenVersions_[index] = t.worldVersion();
  ++version_;
}

void RenderBatch::Refresh(std::vector<MeshRenderer*>& moved) {
  const std::size_t n = renderers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    MeshRenderer* r = renderers_[i];
    const Object& object = r->object();
    if (object.transform().worldVersion() != seenVersions_[i]) Write(i);
    // Only listed here, because moving it to another batch now would change the arrays under this
    // loop.
    if (object.layer() != key_.layer) moved.push_back(r);
  }
}

Bounds RenderBatch::InstanceBounds(std::size_t index) const {
  const Bounds& local = key_.mesh->bounds();
  const InstanceData& d = instances_[index];
  const Vec3 c = local.center(), e = local.extents();
  const Vec3 center(glm::dot(glm::vec3(d.row0), c) + d.row0.w, glm::dot(glm::vec3(d.row1), c) + d.row1.w,
                    glm::dot(glm::vec3(d.row2), c) + d.row2.w);
  // Absolute rows times half sizes give the box around the turned box: half sizes 1, 2, 3 turned
  // 90 degrees about y become 3, 2, 1.
  const Vec3 extents(glm::dot(glm::abs(glm::vec3(d.row0)), e), glm::dot(glm::abs(glm::vec3(d.row1)), e),
                     glm::dot(glm::abs(glm::vec3(d.row2)), e));
  return Bounds(center, extents * 2.0f);
}

}  // namespace engine
