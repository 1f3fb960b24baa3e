#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"

namespace engine {

class Material;
class Mesh;
class RenderBatch;
class RenderScene;

enum class ShadowCastingMode { Off, On };

// Draws a mesh with a material at its object's pose while enabled and active. Renderers with the
// same mesh, material, layer and shadow mode are drawn together in one instanced call; each may carry
// its own colour (instanceColor) that multiplies the material's, so characters of one material differ
// in skin and clothes without breaking the batch.
class MeshRenderer final : public Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void set_sharedMesh(std::shared_ptr<Mesh> mesh);
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void set_sharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material: on first use a copy of the shared one (or a new white one), which
  // then replaces it here only.
  Material& material();
  void set_material(std::shared_ptr<Material> material) { set_sharedMaterial(std::move(material)); }

  // As picked (sRGB); white leaves the material's colour as it is.
  const Color& instanceColor() const { return instanceColor_; }
  void set_instanceColor(const Color& color);

  ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
  void set_shadowCastingMode(ShadowCastingMode mode);

  // The mesh's box at the object's current pose (world axes).
  Bounds bounds() const;
  // In the view of an enabled camera (a box test, so partly hidden objects count).
  bool isVisible() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderScene;
  friend class RenderBatch;
  RenderScene& scene() const;
  void Rebatch();

  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  Color instanceColor_ = Color::white;
  glm::vec4 linearColor_{1.0f, 1.0f, 1.0f, 1.0f};  // instanceColor_ in linear light, for the batch
  ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
  bool ownMaterial_ = false;  // material_ was made for this renderer by material()
  bool registered_ = false;
  // Kept by the render scene while registered.
  RenderBatch* batch_ = nullptr;
  std::uint32_t slot_ = 0;
  static constexpr std::uint32_t kNotPending = UINT32_MAX;
  std::uint32_t pendingSlot_ = kNotPending;  // in the scene's list of renderers yet to join a batch
  int layer_ = 0;
};

// Holds the mesh an object shows; hands it to the MeshRenderer of the same object.
class MeshFilter final : public Component {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const;
  void set_sharedMesh(std::shared_ptr<Mesh> mesh);
  const std::shared_ptr<Mesh>& mesh() const { return sharedMesh(); }
  void set_mesh(std::shared_ptr<Mesh> mesh) { set_sharedMesh(std::move(mesh)); }

 protected:
  void Awake() override;

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
