#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/models/ModelDefinition.h"
#include "engine/render/models/ModelMeshBuilder.h"

namespace engine {

class Material;
class Object;
class Runtime;

// The models of a folder (data/models/*.json and its palette.json) and the meshes built from them,
// once per model and chosen colour.
class ModelLibrary {
 public:
  ModelLibrary();
  ~ModelLibrary();
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;

  // Reads every model file of the folder (and palette.json when present). A file that is malformed
  // is left out and its error logged; the errors are returned, one per file. A folder that does not
  // exist is one error.
  std::vector<std::string> LoadFolder(const std::filesystem::path& folder);
  // Adds or replaces a model by its name (tests, generated models). Its cached meshes are dropped.
  void Add(ModelDefinition model);
  void SetPalette(const ModelPalette& palette);

  const ModelDefinition* Find(std::string_view name) const;
  // Throws ModelError naming the model when there is none.
  const ModelDefinition& Get(std::string_view name) const;
  std::vector<std::string> names() const;
  const ModelPalette& palette() const { return palette_; }

  // The model's meshes in that chosen colour, built on first use.
  const ModelMeshes& Meshes(std::string_view name, const Color& chosen);
  const ModelMeshes& Meshes(std::string_view name);  // in the model's default colour
  std::size_t cachedMeshCount() const { return meshes_.size(); }

  // Shared by every model: the lit body material and the glow material of emissive parts.
  const std::shared_ptr<Material>& bodyMaterial() const { return bodyMaterial_; }
  const std::shared_ptr<Material>& glowMaterial() const { return glowMaterial_; }

  // An object showing the model: its MeshRenderer, a "Glow" child for the glowing parts, a child per
  // anchor (named as the anchor) and a "Light" child per light. Throws ModelError for an unknown model.
  Object& Instantiate(Runtime& runtime, std::string_view name, const Color& chosen, Object* parent = nullptr);
  Object& Instantiate(Runtime& runtime, std::string_view name, Object* parent = nullptr);
  // The same for a model this library's Find returned, in its default colour or a chosen one, without
  // looking it up again.
  Object& Instantiate(Runtime& runtime, const ModelDefinition& model, Object* parent = nullptr);
  Object& Instantiate(Runtime& runtime, const ModelDefinition& model, const Color& chosen,
                      Object* parent = nullptr);
  // For callers that spawn one model in one colour many times: the meshes its instances show, found
  // once, and an instance built from them (meshes this library returned for that model).
  const ModelMeshes& MeshesFor(const ModelDefinition& model, const Color& chosen) {
    return MeshesOf(model, chosen);
  }
  Object& Instantiate(Runtime& runtime, const ModelDefinition& model, const ModelMeshes& meshes,
                      Object* parent = nullptr);

  // The model in its default colour repeated over columns x rows, `spacing` apart on x and z from the
  // object's origin, drawn as one mesh per material: ground that is never picked or moved builds and
  // draws as one object instead of hundreds. Anchors and lights are left out. Built once per model
  // and grid.
  const ModelMeshes& TiledMeshes(const ModelDefinition& model, int columns, int rows, float spacing);
  Object& InstantiateTiled(Runtime& runtime, const ModelDefinition& model, int columns, int rows,
                           float spacing, Object* parent = nullptr);

 private:
  struct Key {
    std::string name;
    std::uint32_t color;
  };
  // Looks a key up by a view of its name, without copying it.
  struct KeyView {
    std::string_view name;
    std::uint32_t color;
  };
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const std::string_view an = a.name, bn = b.name;
      return an != bn ? an < bn : a.color < b.color;
    }
  };

  // The same meshes looked up by the model's address, which every instance of a model repeats.
  struct ModelKey {
    const ModelDefinition* model;
    std::array<std::uint32_t, 4> color;  // the bits of the chosen colour's channels
    bool operator==(const ModelKey&) const = default;
  };
  struct ModelKeyHash {
    std::size_t operator()(const ModelKey& k) const {
      std::size_t h = std::hash<const void*>()(k.model);
      for (std::uint32_t channel : k.color)
        h = (h ^ channel) * 0x9E3779B97F4A7C15ull;
      return h;
    }
  };

  struct TiledKey {
    const ModelDefinition* model;
    int columns;
    int rows;
    float spacing;
    auto operator<=>(const TiledKey&) const = default;
  };

  const ModelMeshes& MeshesOf(const ModelDefinition& model, const Color& chosen);
  Object& Build(Runtime& runtime, const ModelDefinition& model, const Color& chosen, Object* parent);
  Object& Build(Runtime& runtime, const ModelDefinition& model, const ModelMeshes& meshes, Object* parent);
  // The object and its renderers, without the model's anchors and lights.
  Object& BuildBody(Runtime& runtime, const ModelDefinition& model, const ModelMeshes& meshes,
                    Object* parent);

  // Kept in name order (names()); found through the index, as every prop spawned looks its model up.
  std::map<std::string, ModelDefinition, std::less<>> models_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string_view, const ModelDefinition*, NameHash, std::equal_to<>> index_;
  std::map<Key, ModelMeshes, KeyLess> meshes_;
  std::unordered_map<ModelKey, const ModelMeshes*, ModelKeyHash> meshesByModel_;
  std::map<TiledKey, ModelMeshes> tiled_;
  ModelPalette palette_;
  std::shared_ptr<Material> bodyMaterial_;
  std::shared_ptr<Material> glowMaterial_;
};

}  // namespace engine
