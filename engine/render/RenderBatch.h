#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/math/Bounds.h"
#include "engine/render/ResourceToken.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;

// Per-instance values of an instanced draw: the object's local-to-world matrix as three rows (the
// fourth is 0 0 0 1) and the instance colour in linear light.
struct InstanceData {
  glm::vec4 row0;
  glm::vec4 row1;
  glm::vec4 row2;
  glm::vec4 color;
};

// The renderers that share a mesh, a material, a layer and a shadow mode, with their instance values
// kept up to date frame by frame: a renderer whose object has not moved costs one version check.
// Owned by the RenderScene; backends keep their instance buffers by the batch's address and token,
// uploading again when version() changed.
class RenderBatch {
 public:
  struct Key {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int layer = 0;
    bool castShadows = true;
    bool operator==(const Key&) const = default;
  };

  explicit RenderBatch(const Key& key) : key_(key) {}
  RenderBatch(const RenderBatch&) = delete;
  RenderBatch& operator=(const RenderBatch&) = delete;

  const Key& key() const { return key_; }
  const Mesh& mesh() const { return *key_.mesh; }
  const Material& material() const { return *key_.material; }
  int layer() const { return key_.layer; }
  bool castShadows() const { return key_.castShadows; }

  std::size_t size() const { return renderers_.size(); }
  bool empty() const { return renderers_.empty(); }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<InstanceData>& instances() const { return instances_; }
  // Bumped whenever an instance value changed.
  std::uint64_t version() const { return version_; }
  const ResourceToken& token() const { return token_; }

  // World box of one instance (for sorting and visibility).
  Bounds InstanceBounds(std::size_t index) const;

 private:
  friend class RenderScene;
  friend class MeshRenderer;
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  // Copies the values of renderers whose pose or colour changed. Returns false when a renderer's
  // layer no longer matches (it is then listed in `moved`).
  void Refresh(std::vector<MeshRenderer*>& moved);
  void Write(std::size_t index);

  Key key_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<InstanceData> instances_;
  std::vector<std::uint32_t> seenVersions_;  // the transforms' world versions last copied
  std::uint64_t version_ = 1;
  ResourceToken token_;
};

}  // namespace engine
