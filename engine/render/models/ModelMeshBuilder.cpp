#include "engine/render/models/ModelMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// The default of 0, like any count under 3, leaves the choice to the shape, since a ring needs
// three corners.
int SegmentsOr(int segments, int fallback) {
  return segments >= 3 ? segments : fallback;
}

// Half the segments, but no fewer than six, which still read as round.
int LowSegments(int segments) {
  return std::min(segments, std::max(6, segments / 2));
}

// Round parts this thin are a few pixels across when the tavern is seen whole: four corners do.
constexpr float kThinPart = 0.1f;
constexpr int kThinSegments = 4;

// How wide a round shape is across its round section; 0 for shapes with corners.
float RoundWidth(PartShape shape, const Vec3& size) {
  switch (shape) {
    case PartShape::Cylinder:
    case PartShape::Cone:
      return std::max(size.x, size.z);
    case PartShape::Sphere:
      return std::max({size.x, size.y, size.z});
    default:
      return 0.0f;
  }
}

// Points around a circle of n corners, stretched so that the polygon reaches the box on both axes
// (with 10 corners the plain circle's points would fall short of it along z).
struct Ring {
  // With n = 10 the corners stand 36 degrees apart and the greatest sine is that of 72 degrees,
  // 0.951, so Z divides by 0.951 to reach 1. Absolute values are compared: with n = 3 the corner
  // at +x reaches 1 while the other side ends at -0.5.
  explicit Ring(int n) : n(n) {
    for (int j = 0; j < n; ++j) {
      reachX = std::max(reachX, std::abs(std::cos(Angle(j))));
      reachZ = std::max(reachZ, std::abs(std::sin(Angle(j))));
    }
  }
  // The remainder makes corner n exactly equal to corner 0, so the last face closes the ring
  // without a gap.
  float Angle(int j) const { return kTau * static_cast<float>(j % n) / static_cast<float>(n); }
  float X(int j) const { return std::cos(Angle(j)) / reachX; }
  float Z(int j) const { return std::sin(Angle(j)) / reachZ; }
  int n;
  float reachX = 0.0f;
  float reachZ = 0.0f;
};

// Newell's normal: sound for polygons with repeated corners (a sphere's poles).
Vec3 PolygonNormal(std::initializer_list<Vec3> corners) {
  // The length comes to twice the area: the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives
  // (0,0,2). Face needs only the direction, so it is not normalised.
  Vec3 n(0.0f);
  const Vec3* c = corners.begin();
  const std::size_t count = corners.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Vec3& a = c[i];
    const Vec3& b = c[(i + 1) % count];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

}  // namespace

// Splits the polygon into a fan from c[0]: four corners give 0,1,2 and 0,2,3, or 0,2,1 and 0,3,2
// when turned. Shapes may list corners in either direction round the edge. inside must lie off the
// polygon's plane, or the sign tells nothing.
void ModelMeshBuilder::Face(std::initializer_list<Vec3> corners, const Vec3& inside) {
  const Vec3* c = corners.begin();
  const std::size_t count = corners.size();
  if (count < 3) return;
  // The fan's triangles share the polygon's normal direction; turn them to face away from inside.
  const bool reverse = glm::dot(PolygonNormal(corners), c[0] - inside) < 0.0f;
  for (std::size_t i = 1; i + 1 < count; ++i) {
    if (reverse) {
      shape_.push_back(c[0]);
      shape_.push_back(c[i + 1]);
      shape_.push_back(c[i]);
    } else {
      shape_.push_back(c[0]);
      shape_.push_back(c[i]);
      shape_.push_back(c[i + 1]);
    }
  }
}

// u and v are the next two axes in cyclic order: axis 1 gives u = 2 and v = 0. Both signs of s use
// one corner order and leave the turning to Face.
void ModelMeshBuilder::Box(const Vec3& h) {
  const Vec3 o(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float s : {-1.0f, 1.0f}) {
      Vec3 p[4] = {Vec3(0.0f), Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)};
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        p[k][axis] = s * h[axis];
        p[k][u] = us[k] * h[u];
        p[k][v] = vs[k] * h[v];
      }
      Face({p[0], p[1], p[2], p[3]}, o);
    }
  }
}

void ModelMeshBuilder::RoundedBox(const Vec3& h, float bevel) {
  const float thinnest = std::min({h.x, h.y, h.z});
  // A negative bevel picks 2/5 of the smallest half size: h = (0.8, 0.04, 0.8) gives 0.016 and
  // inset corners at (0.784, 0.024, 0.784). The cap at 95 percent keeps the inset coordinates
  // above 0. With a bevel of 0 the strips and corners would have no area, so a plain box is made.
  float b = bevel < 0.0f ? thinnest * 2.0f / 5.0f : bevel;
  b = std::clamp(b, 0.0f, thinnest * 0.95f);
  if (b <= 0.0f) {
    Box(h);
    return;
  }
  const Vec3 in = h - Vec3(b);
  const Vec3 o(0.0f);
  // A corner point: each coordinate at the full half size or at the inset one.
  auto P = [&](const Vec3& sign, int fullAxis) {
    Vec3 p(0.0f);
    for (int i = 0; i < 3; ++i)
      p[i] = sign[i] * (i == fullAxis ? h[i] : in[i]);
    return p;
  };
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float s : {-1.0f, 1.0f}) {
      Vec3 p[4] = {Vec3(0.0f), Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)};
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        Vec3 sign(0.0f);
        sign[axis] = s;
        sign[u] = us[k];
        sign[v] = vs[k];
        p[k] = P(sign, axis);
      }
      Face({p[0], p[1], p[2], p[3]}, o);
    }
  }
  // Twelve strips, one per edge of the box: three axis pairs times four sign pairs. c is the axis
  // left over (0 and 2 leave 1), along which the edge runs from lo to hi. The strips reuse the
  // corner points of the main faces, so no gap opens.
  for (int a = 0; a < 3; ++a) {
    for (int bAxis = a + 1; bAxis < 3; ++bAxis) {
      const int c = 3 - a - bAxis;
      for (float sa : {-1.0f, 1.0f}) {
        for (float sb : {-1.0f, 1.0f}) {
          Vec3 lo(0.0f), hi(0.0f);
          lo[a] = hi[a] = sa;
          lo[bAxis] = hi[bAxis] = sb;
          lo[c] = -1.0f;
          hi[c] = 1.0f;
          Face({P(lo, a), P(hi, a), P(hi, bAxis), P(lo, bAxis)}, o);
        }
      }
    }
  }
  // Eight triangles close the holes left where three strips meet.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vec3 sign(sx, sy, sz);
        Face({P(sign, 0), P(sign, 1), P(sign, 2)}, o);
      }
}

void ModelMeshBuilder::Cylinder(const Vec3& h, int segments) {
  const int n = SegmentsOr(segments, 10);
  const Ring around(n);
  const Vec3 o(0.0f);
  auto ring = [&](int j, float y) { return Vec3(h.x * around.X(j), y, h.z * around.Z(j)); };
  for (int j = 0; j < n; ++j)
    Face({ring(j, -h.y), ring(j + 1, -h.y), ring(j + 1, h.y), ring(j, h.y)}, o);
  // Caps as fans around their centre; at low detail as plain polygons, two triangles fewer.
  for (float y : {-h.y, h.y}) {
    const Vec3 center(0.0f, y, 0.0f);
    if (detail_ == MeshDetail::Low) {
      for (int j = 1; j + 1 < n; ++j)
        Face({ring(0, y), ring(j, y), ring(j + 1, y)}, o);
      continue;
    }
    for (int j = 0; j < n; ++j)
      Face({center, ring(j, y), ring(j + 1, y)}, o);
  }
}

void ModelMeshBuilder::Cone(const Vec3& h, int segments) {
  const int n = SegmentsOr(segments, 10);
  const Vec3 o(0.0f, -h.y * 0.5f, 0.0f);
  const Vec3 apex(0.0f, h.y, 0.0f), base(0.0f, -h.y, 0.0f);
  const Ring around(n);
  auto ring = [&](int j) { return Vec3(h.x * around.X(j), -h.y, h.z * around.Z(j)); };
  const bool low = detail_ == MeshDetail::Low;
  for (int j = 0; j < n; ++j) {
    Face({ring(j), ring(j + 1), apex}, o);
    if (!low) Face({base, ring(j), ring(j + 1)}, o);
  }
  for (int j = 1; low && j + 1 < n; ++j)
    Face({ring(0), ring(j), ring(j + 1)}, o);
}

void ModelMeshBuilder::Sphere(const Vec3& h, int segments) {
  const int n = SegmentsOr(segments, 10);
  const bool low = detail_ == MeshDetail::Low;
  // An even number of rings puts one on the equator, so the sphere reaches its box there. At low
  // detail two rings make three bands, stretched out to the box instead.
  const int rings = low ? 3 : std::max(4, (n / 2 + 1) / 2 * 2);
  const float stretch = low ? 1.0f / std::sin(std::numbers::pi_v<float> / 3.0f) : 1.0f;
  const Ring around(n);
  const Vec3 o(0.0f);
  auto at = [&](int i, int j) {
    const float phi = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rings);
    const float r = low ? std::sin(phi) * stretch : std::sin(phi);
    return Vec3(h.x * r * around.X(j), h.y * std::cos(phi), h.z * r * around.Z(j));
  };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < n; ++j) {
      if (i == 0) {
        Face({at(0, j), at(1, j + 1), at(1, j)}, o);
      } else if (i == rings - 1) {
        Face({at(i, j), at(i, j + 1), at(rings, j)}, o);
      } else {
        Face({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, o);
      }
    }
}

// inside is the centroid of the cross-section. The origin would not do: it lies on the slope,
// where Face's dot product comes to 0 and cannot tell which side is out.
void ModelMeshBuilder::Wedge(const Vec3& h) {
  // Cross-section (z, y): the right triangle (-z, -y), (+z, -y), (+z, +y).
  const Vec3 inside(0.0f, -h.y / 3.0f, h.z / 3.0f);
  const Vec3 fl(-h.x, -h.y, -h.z), fr(h.x, -h.y, -h.z);  // front edge, on the floor
  const Vec3 bl(-h.x, -h.y, h.z), br(h.x, -h.y, h.z);    // back, bottom
  const Vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);      // back, top
  Face({fl, fr, br, bl}, inside);                        // bottom
  Face({bl, br, tr, tl}, inside);                        // back
  Face({fl, tl, tr, fr}, inside);                        // slope
  Face({fl, bl, tl}, inside);                            // left side
  Face({fr, tr, br}, inside);                            // right side
}

void ModelMeshBuilder::Torus(const Vec3& h, int segments) {
  const int n = SegmentsOr(segments, 12);
  // A multiple of 4 corners puts the tube's top and bottom on the box.
  const int tube = std::max(4, (n / 2 + 3) / 4 * 4);
  // Holding r to half the smaller horizontal half size keeps the tube from crossing the middle. h
  // = (1, 0.2, 1) gives r = 0.2 and rx = 0.8, which reach 1 together. With h.y = 0.7, r stops at
  // 0.5: the hole shrinks to a point and the shape stays lower than its box.
  const float r = std::min(h.y, 0.5f * std::min(h.x, h.z));
  const float rx = h.x - r, rz = h.z - r;
  const Ring around(n);
  auto at = [&](int j, int k) {
    const float p = kTau * static_cast<float>(k % tube) / static_cast<float>(tube);
    return Vec3((rx + r * std::cos(p)) * around.X(j), r * std::sin(p), (rz + r * std::cos(p)) * around.Z(j));
  };
  for (int j = 0; j < n; ++j) {
    // A torus is not convex and its centre lies in the hole, so Face gets a point inside this
    // stretch of tube instead.
    const Vec3 core = (Vec3(rx * around.X(j), 0.0f, rz * around.Z(j)) +
                       Vec3(rx * around.X(j + 1), 0.0f, rz * around.Z(j + 1))) *
                      0.5f;
    for (int k = 0; k < tube; ++k)
      Face({at(j, k), at(j + 1, k), at(j + 1, k + 1), at(j, k + 1)}, core);
  }
}

void ModelMeshBuilder::AddShape(PartShape shape, const Vec3& size, const Mat4& pose, const Color& color,
                                int segments, float bevel, int lowSegments) {
  shape_.clear();
  const Vec3 h = size * 0.5f;
  if (detail_ == MeshDetail::Low) {
    if (shape == PartShape::RoundedBox) shape = PartShape::Box;
    segments = LowSegments(SegmentsOr(segments, shape == PartShape::Torus ? 12 : 10));
    const float width = RoundWidth(shape, size);
    if (lowSegments >= 3)
      segments = std::min(segments, lowSegments);
    else if (width > 0.0f && width <= kThinPart)
      segments = std::min(segments, kThinSegments);
  }
  switch (shape) {
    case PartShape::Box:
      Box(h);
      break;
    case PartShape::RoundedBox:
      RoundedBox(h, bevel);
      break;
    case PartShape::Cylinder:
      Cylinder(h, segments);
      break;
    case PartShape::Cone:
      Cone(h, segments);
      break;
    case PartShape::Sphere:
      Sphere(h, segments);
      break;
    case PartShape::Wedge:
      Wedge(h);
      break;
    case PartShape::Torus:
      Torus(h, segments);
      break;
    case PartShape::Count:
      break;
  }
  for (std::size_t t = 0; t + 2 < shape_.size(); t += 3) {
    const Vec3 a = Vec3(pose * glm::vec4(shape_[t], 1.0f));
    const Vec3 b = Vec3(pose * glm::vec4(shape_[t + 1], 1.0f));
    const Vec3 c = Vec3(pose * glm::vec4(shape_[t + 2], 1.0f));
    const Vec3 cross = glm::cross(b - a, c - a);
    const float length = glm::length(cross);
    if (length < 1e-12f) continue;  // the collapsed corners of a pole
    const Vec3 normal = cross / length;
    for (const Vec3& p : {a, b, c}) {
      positions_.push_back(p);
      normals_.push_back(normal);
      colors_.push_back(color);
    }
  }
}

// The rotation acts first, about the part's own centre, and the offset then moves the result. Size
// is not in the pose because AddShape builds the shape at its final size.
void ModelMeshBuilder::AddPart(const ModelPart& part, const Color& color) {
  const Mat4 pose =
      glm::translate(Mat4(1.0f), part.offset) * glm::mat4_cast(Quaternion::Euler(part.rotation));
  AddShape(part.shape, part.size, pose, color, part.segments, part.bevel);
}

// Triangles share no vertices, so the indices simply count up from 0. With nothing added it still
// returns a mesh, one without vertices.
std::shared_ptr<Mesh> ModelMeshBuilder::Finish(const std::string& name) {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices(positions_);
  mesh->SetNormals(normals_);
  mesh->SetColors(colors_);
  std::vector<std::uint32_t> indices(positions_.size());
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] = static_cast<std::uint32_t>(i);
  mesh->SetTriangles(std::span<const std::uint32_t>(indices));
  positions_.clear();
  normals_.clear();
  colors_.clear();
  return mesh;
}

namespace {

// Gives the mesh the stand-in of the same shapes that low detail built, when it saves triangles. The
// stand-in takes the mesh's bounds: shapes turned in their model may reach a hair less far with fewer
// corners.
void KeepLowDetail(Mesh& mesh, ModelMeshBuilder& low, std::size_t fullTriangles, const std::string& name) {
  if (low.triangleCount() >= fullTriangles) return;
  std::shared_ptr<Mesh> standIn = low.Finish(name + " low");
  standIn->set_bounds(mesh.bounds());
  mesh.set_lowDetail(std::move(standIn));
}

}  // namespace

ModelMeshes ModelMeshBuilder::Build(const ModelDefinition& model, const ModelPalette& palette,
                                    const Color& chosen) {
  ModelMeshBuilder body, glow, low(MeshDetail::Low);
  for (const ModelPart& part : model.parts) {
    if (part.emissive) {
      const Color e = part.emission * part.emissionIntensity;
      glow.AddPart(part, Color(e.r, e.g, e.b, 1.0f));
      continue;
    }
    const Color color = part.slot == ColorSlot::Chosen   ? chosen
                        : part.slot == ColorSlot::Custom ? part.color
                                                         : palette[part.slot];
    body.AddPart(part, color);
    low.AddPart(part, color);
  }
  ModelMeshes meshes;
  const std::string label = model.name + " #" + ToHtmlStringRGB(chosen);
  const std::size_t bodyTriangles = body.triangleCount();
  meshes.body = body.Finish(label);
  KeepLowDetail(*meshes.body, low, bodyTriangles, label);
  if (!glow.empty()) meshes.glow = glow.Finish(label + " glow");
  return meshes;
}

std::shared_ptr<Mesh> ModelMeshBuilder::BuildShape(PartShape shape, const Vec3& size, int segments,
                                                   float bevel, int lowSegments) {
  ModelMeshBuilder b, low(MeshDetail::Low);
  b.AddShape(shape, size, Mat4(1.0f), Color::white, segments, bevel);
  low.AddShape(shape, size, Mat4(1.0f), Color::white, segments, bevel, lowSegments);
  const std::size_t triangles = b.triangleCount();
  const std::string name(kPartShapeNames[static_cast<std::size_t>(shape)]);
  std::shared_ptr<Mesh> mesh = b.Finish(name);
  KeepLowDetail(*mesh, low, triangles, name);
  return mesh;
}

}  // namespace engine
