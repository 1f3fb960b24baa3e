/*
 * Connects an object's mesh and material to the render scene's batches. Since mesh, material and
 * shadow mode decide the batch, changing one on a registered renderer takes it out of the scene
 * and adds it again, while a new instance colour is only written to its slot. MeshFilter passes
 * its mesh to the renderer on the same object, and the two may be set up in either order.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBatch.h"
#include "engine/render/RenderScene.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;

MeshRenderer::~MeshRenderer() {
  if (registered_) scene().RemoveRenderer(*this);
}

RenderScene& MeshRenderer::scene() const {
  return runtime().renderScene();
}

void MeshRenderer::OnEnable() {
  // Covers a filter that received its mesh before this renderer existed. It runs before
  // AddRenderer so that the renderer joins with its mesh in place.
  if (!mesh_) {
    if (auto* filter = GetComponent<MeshFilter>()) mesh_ = filter->sharedMesh();
  }
  registered_ = true;
  scene().AddRenderer(*this);
}

void MeshRenderer::OnDisable() {
  scene().RemoveRenderer(*this);
  registered_ = false;
}

void MeshRenderer::Rebatch() {
  if (!registered_) return;
  RenderScene& s = scene();
  s.RemoveRenderer(*this);
  s.AddRenderer(*this);
}

void MeshRenderer::set_sharedMesh(std::shared_ptr<Mesh> mesh) {
  if (mesh == mesh_) return;
  // The old mesh must stay alive until the renderer has left its batch.
  std::shared_ptr<Mesh> old = std::move(mesh_);
  if (registered_) scene().RemoveRenderer(*this);
  mesh_ = std::move(mesh);
  if (registered_) scene().AddRenderer(*this);
}

void MeshRenderer::set_sharedMaterial(std::shared_ptr<Material> material) {
  if (material == material_) return;
  // Holds the old material until the end of the function, so that it outlives the renderer's
  // removal from its batch.
  std::shared_ptr<Material> old = std::move(material_);
  if (registered_) scene().RemoveRenderer(*this);
  material_ = std::move(material);
  ownMaterial_ = false;
  if (registered_) scene().AddRenderer(*this);
}

Material& MeshRenderer::material() {
  if (!ownMaterial_) {
    // Copying leaves the other users of the shared material untouched.
    auto own = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>("Default");
    if (material_) own->set_name(material_->name() + " (Instance)");
    set_sharedMaterial(std::move(own));
    // Must come after set_sharedMaterial, which clears the flag. Assigning a different material
    // later clears it again, so the next call to material() makes a new copy.
    ownMaterial_ = true;
  }
  return *material_;
}

void MeshRenderer::set_instanceColor(const Color& color) {
  if (color == instanceColor_) return;
  instanceColor_ = color;
  linearColor_ = ToLinear(color);
  // Without a batch there is no slot to update yet; the linear colour is kept in the renderer.
  if (batch_) batch_->Write(slot_);
}

void MeshRenderer::set_shadowCastingMode(ShadowCastingMode mode) {
  if (mode == shadowCasting_) return;
  shadowCasting_ = mode;
  Rebatch();
}

Bounds MeshRenderer::bounds() const {
  if (!mesh_) return Bounds(transform().position(), Vec3(0.0f));
  const Bounds& local = mesh_->bounds();
  const Mat4& m = transform().localToWorldMatrix();
  const Vec3 center = Vec3(m * glm::vec4(local.center(), 1.0f));
  const Vec3 e = local.extents();
  Vec3 extents(0.0f);
  // Sums the absolute matrix columns scaled by the local half sizes, which gives the tightest
  // world-axis box around the turned one. Half sizes (1, 2, 3) turned 90 degrees about y become
  // (3, 2, 1), so the full size is (6, 4, 2).
  for (int axis = 0; axis < 3; ++axis)
    extents += glm::abs(Vec3(m[axis])) * e[axis];
  return Bounds(center, extents * 2.0f);
}

bool MeshRenderer::isVisible() const {
  if (!registered_ || !mesh_) return false;
  const Bounds b = bounds();
  for (Camera* camera : scene().cameras())
    if (camera->IsVisible(b)) return true;
  return false;
}

// The renderer's mesh wins over the stored one, so a mesh set directly on the renderer shows up
// here too.
const std::shared_ptr<Mesh>& MeshFilter::sharedMesh() const {
  if (auto* renderer = GetComponent<MeshRenderer>(); renderer && renderer->sharedMesh())
    return renderer->sharedMesh();
  return mesh_;
}

void MeshFilter::set_sharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = mesh;
  if (auto* renderer = GetComponent<MeshRenderer>()) renderer->set_sharedMesh(std::move(mesh));
}

// Fills in only a missing mesh; one already set on the renderer is kept.
void MeshFilter::Awake() {
  if (auto* renderer = GetComponent<MeshRenderer>(); renderer && !renderer->sharedMesh() && mesh_)
    renderer->set_sharedMesh(mesh_);
}

}  // namespace engine
