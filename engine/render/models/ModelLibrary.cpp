/*
 * Reads a folder of model files and a palette, builds their meshes when first asked for, and turns
 * models into objects in the scene. A request by name resolves to a definition, then to meshes for
 * a colour, then to a root object with its glow, anchors and lights below it. meshes_ owns the
 * built meshes, meshesByModel_ is a quicker way to the same entries, and tiled_ keeps grids made
 * from them. All three depend on the definitions and the palette, so Add and SetPalette must drop
 * whatever they make stale.
 */
#include "engine/render/models/ModelLibrary.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ParallelFor.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/models/ModelLoader.h"

namespace engine {

namespace {
constexpr const char* kPaletteFile = "palette.json";

// Lays copies out from the tile's own place towards +x and +z. A tile of 24 vertices at 2 by 3
// gives 6 copies and 144 vertices; the copy at i = 1, j = 2 starts at vertex 120 and is moved by
// (spacing, 0, 2 * spacing). With no columns or no rows the mesh comes out empty.
std::shared_ptr<Mesh> Repeat(const Mesh& tile, int columns, int rows, float spacing) {
  const std::size_t copies = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  const std::size_t n = tile.vertexCount();
  std::vector<Vec3> vertices, normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  std::vector<std::uint32_t> triangles;
  vertices.reserve(n * copies);
  normals.reserve(tile.normals().size() * copies);
  uv.reserve(tile.uv().size() * copies);
  colors.reserve(tile.colors().size() * copies);
  triangles.reserve(tile.triangles().size() * copies);
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      const Vec3 offset(spacing * static_cast<float>(i), 0.0f, spacing * static_cast<float>(j));
      // Read before this copy's vertices go in, so that its triangles point at its own vertices
      // and not at the first tile's.
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (const Vec3& v : tile.vertices())
        vertices.push_back(v + offset);
      // Copies are only moved, never turned or scaled, so normals, texture coordinates and colours
      // are taken over unchanged.
      normals.insert(normals.end(), tile.normals().begin(), tile.normals().end());
      uv.insert(uv.end(), tile.uv().begin(), tile.uv().end());
      colors.insert(colors.end(), tile.colors().begin(), tile.colors().end());
      for (std::uint32_t index : tile.triangles())
        triangles.push_back(base + index);
    }
  }
  auto mesh = std::make_shared<Mesh>(tile.name() + " x" + std::to_string(copies));
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetUVs(uv);
  mesh->SetColors(colors);
  mesh->SetTriangles(std::span<const std::uint32_t>(triangles));
  return mesh;
}
}  // namespace

ModelLibrary::ModelLibrary()
    : bodyMaterial_(std::make_shared<Material>("Model", Color::white)),
      glowMaterial_(std::make_shared<Material>("Model glow", Color::black)) {
  // Glowing parts carry their colour in the vertices; the material only lets it shine.
  glowMaterial_->set_emission(Color::white);
}

ModelLibrary::~ModelLibrary() = default;

// Returns one message per failure and goes on with the rest, so an empty result means everything
// loaded. A palette that fails to parse leaves the earlier one in use.
std::vector<std::string> ModelLibrary::LoadFolder(const std::filesystem::path& folder) {
  std::vector<std::string> errors;
  if (!Files::DirectoryExists(folder)) {
    errors.push_back(folder.string() + ": no such folder of models");
    Log::Error(errors.back());
    return errors;
  }
  std::vector<std::filesystem::path> files = Files::ListFiles(folder);
  // Fixes the order in which models are added and errors reported, whatever order the listing has.
  std::sort(files.begin(), files.end());
  if (Files::Exists(folder / kPaletteFile)) {
    try {
      const std::optional<std::string> text = Files::ReadAllText(folder / kPaletteFile);
      if (!text) throw ModelError((folder / kPaletteFile).string() + ": cannot read the file");
      SetPalette(ModelLoader::ParsePalette(*text, (folder / kPaletteFile).string()));
    } catch (const ModelError& e) {
      errors.push_back(e.what());
      Log::Error(e.what());
    } catch (const std::exception& e) {
      // A ModelError already names its file; other exceptions do not, so the path is put in front.
      // The ModelError handler has to come first, as this one would catch it too.
      errors.push_back((folder / kPaletteFile).string() + ": " + e.what());
      Log::Error(errors.back());
    }
  }
  // The files are read here, in order, and parsed on a few threads: parsing is most of a start's
  // model time, and each file parses on its own. They are added in name order as before.
  struct Parsed {
    std::filesystem::path file;
    std::optional<std::string> text;
    std::optional<ModelDefinition> model;
    std::string error;
  };
  // Filled completely before the threads start and not resized afterwards, so references to its
  // elements hold while they work. Fewer than 16 files ask for 0 threads, 40 files for 2, and 48
  // or more for 3.
  std::vector<Parsed> parsed;
  for (const std::filesystem::path& file : files) {
    if (file.extension() != ".json" || file.filename() == kPaletteFile) continue;
    Parsed& p = parsed.emplace_back();
    p.file = file;
    p.text = Files::ReadAllText(file);
  }
  // Few files are not worth a thread.
  ParallelFor(parsed.size(), std::min<std::size_t>(3, parsed.size() / 16), [&parsed](std::size_t i) {
    // Each call touches just its own element, so no lock is needed. Errors are stored here and
    // logged later, in file order.
    Parsed& p = parsed[i];
    try {
      if (!p.text) throw ModelError(p.file.string() + ": cannot read the file");
      p.model = ModelLoader::Parse(*p.text, p.file.stem().string(), p.file.string());
    } catch (const ModelError& e) {
      p.error = e.what();
    } catch (const std::exception& e) {
      // Whatever else a file brings up, it is left out: one bad model never stops the game.
      p.error = p.file.string() + ": " + e.what();
    }
    p.text.reset();
  });
  // Back on the calling thread, because Add changes the shared maps without a lock.
  for (Parsed& p : parsed) {
    if (p.model) {
      Add(std::move(*p.model));
    } else {
      errors.push_back(p.error);
      Log::Error(p.error);
    }
  }
  return errors;
}

// Adds a model or replaces the one of the same name. References to that name's meshes obtained
// earlier are no longer valid afterwards.
void ModelLibrary::Add(ModelDefinition model) {
  // A replaced definition keeps its address, so entries keyed by that address would still be found
  // and show the old shape.
  for (auto it = tiled_.begin(); it != tiled_.end();)
    it = it->first.model->name == model.name ? tiled_.erase(it) : std::next(it);
  for (auto it = meshesByModel_.begin(); it != meshesByModel_.end();)
    it = it->first.model->name == model.name ? meshesByModel_.erase(it) : std::next(it);
  for (auto it = meshes_.begin(); it != meshes_.end();)
    it = it->first.name == model.name ? meshes_.erase(it) : std::next(it);
  // Copied first, because the definition itself is moved from in the same call that needs its name
  // as the key.
  std::string name = model.name;
  auto [it, added] = models_.insert_or_assign(std::move(name), std::move(model));
  // Replacing assigns into the existing node, so the index entry made the first time still points
  // at the right definition.
  if (added) index_.emplace(it->first, &it->second);
}

// Palette colours are built into the meshes, so every cached one is out of date. meshesByModel_
// points into meshes_ and must be emptied along with it.
void ModelLibrary::SetPalette(const ModelPalette& palette) {
  palette_ = palette;
  tiled_.clear();
  meshesByModel_.clear();
  meshes_.clear();
}

// Null when there is no such model.
const ModelDefinition* ModelLibrary::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : it->second;
}

const ModelDefinition& ModelLibrary::Get(std::string_view name) const {
  if (const ModelDefinition* m = Find(name)) return *m;
  throw ModelError("no model \"" + std::string(name) + "\" (data/models/" + std::string(name) + ".json)");
}

std::vector<std::string> ModelLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, model] : models_)
    out.push_back(name);
  return out;
}

// The reference holds until Add replaces this model or SetPalette is called.
const ModelMeshes& ModelLibrary::Meshes(std::string_view name, const Color& chosen) {
  return MeshesOf(Get(name), chosen);
}

const ModelMeshes& ModelLibrary::MeshesOf(const ModelDefinition& model, const Color& chosen) {
  // Found by the colour's exact values first: every prop of a model and colour repeats them, and
  // turning them into bytes costs more than the lookup.
  const ModelKey byModel{&model, std::bit_cast<std::array<std::uint32_t, 4>>(chosen)};
  if (auto known = meshesByModel_.find(byModel); known != meshesByModel_.end()) return *known->second;
  const Color32 c = Color32::FromColor(chosen);
  // One byte per channel, red highest: (255, 128, 0, 255) becomes 0xFF8000FF. Colours that differ
  // too little to change a byte share one set of meshes.
  const std::uint32_t packed =
      std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | c.a;
  // This key holds the name, not the address: a second definition of the same name and colour gets
  // the meshes already built. Building from the rounded colour makes the result independent of
  // which close shade came first.
  auto it = meshes_.find(KeyView{model.name, packed});
  if (it == meshes_.end())
    it =
        meshes_.emplace(Key{model.name, packed}, ModelMeshBuilder::Build(model, palette_, c.ToColor())).first;
  // Map nodes stay put, so the entry can be pointed at.
  meshesByModel_.emplace(byModel, &it->second);
  return it->second;
}

const ModelMeshes& ModelLibrary::Meshes(std::string_view name) {
  const ModelDefinition& model = Get(name);
  return MeshesOf(model, model.defaultColor);
}

// The Instantiate overloads all end in the Build that takes meshes. Without a colour, the model's
// defaultColor is used; an unknown name throws before any object is made.
Object& ModelLibrary::Instantiate(Runtime& runtime, std::string_view name, Object* parent) {
  const ModelDefinition& model = Get(name);
  return Build(runtime, model, model.defaultColor, parent);
}

Object& ModelLibrary::Instantiate(Runtime& runtime, const ModelDefinition& model, Object* parent) {
  return Build(runtime, model, model.defaultColor, parent);
}

Object& ModelLibrary::Instantiate(Runtime& runtime, const ModelDefinition& model, const Color& chosen,
                                  Object* parent) {
  return Build(runtime, model, chosen, parent);
}

Object& ModelLibrary::Instantiate(Runtime& runtime, std::string_view name, const Color& chosen,
                                  Object* parent) {
  return Build(runtime, Get(name), chosen, parent);
}

const ModelMeshes& ModelLibrary::TiledMeshes(const ModelDefinition& model, int columns, int rows,
                                             float spacing) {
  // Clamped before the key is made, so -2 and 0 share an entry, and Repeat never turns a negative
  // count into a huge size.
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  const TiledKey key{&model, columns, rows, spacing};
  if (auto known = tiled_.find(key); known != tiled_.end()) return known->second;
  const ModelMeshes& tile = MeshesOf(model, model.defaultColor);
  ModelMeshes repeated;
  if (tile.body) {
    repeated.body = Repeat(*tile.body, columns, rows, spacing);
    if (const Mesh* low = tile.body->lowDetail()) {
      std::shared_ptr<Mesh> standIn = Repeat(*low, columns, rows, spacing);
      // The coarser mesh may span a slightly different box, so it takes the full mesh's bounds.
      standIn->set_bounds(repeated.body->bounds());
      repeated.body->set_lowDetail(std::move(standIn));
    }
  }
  if (tile.glow) repeated.glow = Repeat(*tile.glow, columns, rows, spacing);
  return tiled_.emplace(key, std::move(repeated)).first->second;
}

Object& ModelLibrary::InstantiateTiled(Runtime& runtime, const ModelDefinition& model, int columns, int rows,
                                       float spacing, Object* parent) {
  // Goes to BuildBody and not Build, so a tiled model gets no anchors and no lights.
  return BuildBody(runtime, model, TiledMeshes(model, columns, rows, spacing), parent);
}

Object& ModelLibrary::Instantiate(Runtime& runtime, const ModelDefinition& model, const ModelMeshes& meshes,
                                  Object* parent) {
  return Build(runtime, model, meshes, parent);
}

Object& ModelLibrary::Build(Runtime& runtime, const ModelDefinition& model, const Color& chosen,
                            Object* parent) {
  return Build(runtime, model, MeshesOf(model, chosen), parent);
}

Object& ModelLibrary::BuildBody(Runtime& runtime, const ModelDefinition& model, const ModelMeshes& meshes,
                                Object* parent) {
  Object& root = runtime.CreateObject(model.name, parent);
  auto& body = root.AddComponent<MeshRenderer>();
  body.set_sharedMaterial(bodyMaterial_);
  body.set_sharedMesh(meshes.body);
  // Glowing parts need their own material, hence a child object with its own renderer; models
  // without them get no child.
  if (meshes.glow) {
    Object& glow = runtime.CreateObject("Glow", &root);
    auto& r = glow.AddComponent<MeshRenderer>();
    r.set_shadowCastingMode(ShadowCastingMode::Off);
    r.set_sharedMaterial(glowMaterial_);
    r.set_sharedMesh(meshes.glow);
  }
  return root;
}

Object& ModelLibrary::Build(Runtime& runtime, const ModelDefinition& model, const ModelMeshes& meshes,
                            Object* parent) {
  Object& root = BuildBody(runtime, model, meshes, parent);
  // Anchors become empty children placed in the root's space, so they follow the model when it
  // moves.
  for (const ModelAnchor& anchor : model.anchors) {
    Object& a = runtime.CreateObject(anchor.name, &root);
    a.transform().set_localPosition(anchor.position);
    // An unturned anchor keeps the identity it was made with.
    if (anchor.rotation != Vec3(0.0f)) a.transform().set_localEulerAngles(anchor.rotation);
  }
  // Only the position is set, since a point light shines the same in all directions.
  for (const ModelLight& light : model.lights) {
    Object& o = runtime.CreateObject("Light", &root);
    o.transform().set_localPosition(light.position);
    auto& l = o.AddComponent<Light>();
    l.set_type(LightType::Point);
    l.set_color(light.color);
    l.set_range(light.range);
    l.set_intensity(light.intensity);
  }
  return root;
}

}  // namespace engine
