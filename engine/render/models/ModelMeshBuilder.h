#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/models/ModelDefinition.h"

namespace engine {

class Mesh;

// The meshes of one model in one chosen colour: the body, lit, with the parts' colours as vertex
// colours; and the glowing parts (none when the model has none), whose vertex colours are their
// emission times its intensity.
struct ModelMeshes {
  std::shared_ptr<Mesh> body;
  std::shared_ptr<Mesh> glow;
};

// How finely shapes are cut: Low makes the stand-ins drawn at low quality, of the same size, with
// rounded boxes as plain boxes, fewer segments round cylinders, cones, spheres and tori (four round
// thin ones), spheres in three bands and round caps as plain polygons.
enum class MeshDetail { Full, Low };

// Builds flat-shaded meshes: every triangle has its own three vertices with the triangle's normal,
// so the low-poly faces read clearly. Triangles face outwards (clockwise seen from outside).
class ModelMeshBuilder {
 public:
  ModelMeshBuilder() = default;
  explicit ModelMeshBuilder(MeshDetail detail) : detail_(detail) {}

  // One part at its size, offset and rotation, in one colour.
  void AddPart(const ModelPart& part, const Color& color);
  // Appends a shape filling a box of `size` centred on the origin, then placed by `pose`. At low detail
  // round shapes get `lowSegments` corners when it is 3 or more, else half theirs (at least six), and
  // four when they are at most a tenth of a metre across.
  void AddShape(PartShape shape, const Vec3& size, const Mat4& pose, const Color& color, int segments = 0,
                float bevel = -1.0f, int lowSegments = 0);

  std::size_t triangleCount() const { return positions_.size() / 3; }
  bool empty() const { return positions_.empty(); }
  // Makes the mesh of what was added and starts over.
  std::shared_ptr<Mesh> Finish(const std::string& name);

  // The body carries a low-detail stand-in (Mesh::lowDetail) when that has fewer triangles.
  static ModelMeshes Build(const ModelDefinition& model, const ModelPalette& palette, const Color& chosen);
  // A shape of its own, filling the box of `size` around the origin, in white (the figure's limbs),
  // with a low-detail stand-in when that has fewer triangles (with `lowSegments` as for AddShape: a
  // shape built at unit size and scaled where it is drawn knows its size only from its caller).
  static std::shared_ptr<Mesh> BuildShape(PartShape shape, const Vec3& size, int segments = 0,
                                          float bevel = -1.0f, int lowSegments = 0);

 private:
  // Adds a convex face given in order around it; `inside` is any point behind it, inside the solid.
  void Face(std::initializer_list<Vec3> corners, const Vec3& inside);
  void Box(const Vec3& h);
  void RoundedBox(const Vec3& h, float bevel);
  void Cylinder(const Vec3& h, int segments);
  void Cone(const Vec3& h, int segments);
  void Sphere(const Vec3& h, int segments);
  void Wedge(const Vec3& h);
  void Torus(const Vec3& h, int segments);

  MeshDetail detail_ = MeshDetail::Full;
  // The shape being built, in its own space, before it is placed.
  std::vector<Vec3> shape_;
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Color> colors_;
};

}  // namespace engine
