#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/render/models/ModelLoader.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "tests/support/VecNear.h"

namespace engine {
namespace {

using testsupport::VecNear;

// Without the variable the path is relative, so the tests must then be started from the folder
// that holds "data". A variable set to empty text still counts as set.
std::filesystem::path DataFolder() {
  const char* env = std::getenv("BRIMWOLD_TEST_DATA");
  return env ? std::filesystem::path(env) : std::filesystem::path("data");
}

// Every triangle's stored normal is its own face normal, of unit length, pointing away from `inside`.
void ExpectFlatOutwardNormals(const Mesh& mesh, const Vec3& inside) {
  // Works for solids where one point sees the inner side of the whole surface, which is why a
  // torus needs its own test. The fatal checks leave only this helper: the calling test goes on
  // with its next case.
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& t = mesh.triangles();
  ASSERT_EQ(n.size(), v.size());
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    // The corner order decides which way this normal points, so a triangle wound backwards fails
    // against its stored normal even if that one points outwards. A triangle without area gives
    // NaN here and cannot pass, because a comparison with NaN is false.
    const Vec3 face = glm::normalize(glm::cross(b - a, c - a));
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(VecNear(n[t[i + k]], face, 1e-4f)) << "triangle " << i / 3;
    }
    // The vector runs from the inner point to the middle of the triangle; a positive dot product
    // means the face looks along it, away from the solid. This catches a face whose winding and
    // stored normal are both turned inwards, which the check above accepts.
    ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << i / 3 << " faces inwards";
  }
}

TEST(ModelMeshBuilder, EveryShapeFillsItsBoxWithFlatOutwardFaces) {
  struct Case {
    PartShape shape;
    Vec3 inside;  // a point inside the solid, as a fraction of the half size
  };
  // The point is scaled by half the size below: the cone's -0.5 becomes y = -0.5 * 0.6 * 0.5 =
  // -0.15, a quarter of its height under the middle. The cone and the wedge are narrower towards
  // one side, so their points lie nearer the thick part.
  const Case cases[] = {
      {PartShape::Box, {0, 0, 0}},      {PartShape::RoundedBox, {0, 0, 0}},
      {PartShape::Cylinder, {0, 0, 0}}, {PartShape::Cone, {0, -0.5f, 0}},
      {PartShape::Sphere, {0, 0, 0}},   {PartShape::Wedge, {0, -0.33f, 0.33f}},
  };
  // Three different lengths, so that a shape built with two axes swapped misses its box.
  const Vec3 size(1.2f, 0.6f, 2.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kPartShapeNames[static_cast<std::size_t>(c.shape)]));
    auto mesh = ModelMeshBuilder::BuildShape(c.shape, size);
    ASSERT_GT(mesh->triangles().size(), 0u);
    // Shapes are centred on the origin; a part's offset therefore places its middle, not its foot.
    EXPECT_TRUE(VecNear(mesh->bounds().center(), Vec3(0.0f), 1e-4f));
    EXPECT_TRUE(VecNear(mesh->bounds().size(), size, 1e-4f));
    ExpectFlatOutwardNormals(*mesh, c.inside * size * 0.5f);
  }
}

TEST(ModelMeshBuilder, ATorusIsARingWhoseFacesPointAwayFromItsTube) {
  // The height 0.2 makes the tube's radius 0.1, and the outer radius 0.5 less that 0.1 gives the
  // core circle's 0.4.
  auto mesh = ModelMeshBuilder::BuildShape(PartShape::Torus, Vec3(1.0f, 0.2f, 1.0f), 16);
  EXPECT_TRUE(VecNear(mesh->bounds().size(), Vec3(1.0f, 0.2f, 1.0f), 1e-4f));
  const auto& v = mesh->vertices();
  const auto& n = mesh->normals();
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The nearest point of the tube's core circle (radius 0.4).
    const Vec3 flat(v[i].x, 0.0f, v[i].z);
    // Dropping y and scaling to 0.4 gives the core point in the vertex's own direction. The hole
    // keeps the vertices about 0.3 or more from the axis, so there is no zero vector to normalise.
    const Vec3 core = glm::normalize(flat) * 0.4f;
    ASSERT_GT(glm::dot(n[i], v[i] - core), 0.0f) << "vertex " << i;
  }
}

// The box around a mesh's own vertices, whatever bounds it was given.
Bounds VertexBounds(const Mesh& mesh) {
  Mesh copy;
  copy.SetVertices(mesh.vertices());
  copy.RecalculateBounds();
  return copy.bounds();
}

TEST(ModelMeshBuilder, RoundShapesCarryACheaperStandInFillingTheSameBox) {
  struct Case {
    PartShape shape;
    int segments;
    Vec3 inside;  // as a fraction of the half size
  };
  // A segment count of 0 must still yield a full shape, so it is listed beside explicit counts.
  // The low count of 8 checks that a shape with few sides already still has something to save.
  const Case cases[] = {
      {PartShape::RoundedBox, 0, {0, 0, 0}}, {PartShape::Cylinder, 8, {0, 0, 0}},
      {PartShape::Cylinder, 0, {0, 0, 0}},   {PartShape::Cone, 16, {0, -0.5f, 0}},
      {PartShape::Sphere, 8, {0, 0, 0}},     {PartShape::Sphere, 0, {0, 0, 0}},
      {PartShape::Torus, 12, {0, 0, 0}},
  };
  const Vec3 size(1.2f, 0.6f, 2.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kPartShapeNames[static_cast<std::size_t>(c.shape)]) + " " +
                 std::to_string(c.segments));
    auto mesh = ModelMeshBuilder::BuildShape(c.shape, size, c.segments);
    const Mesh* low = mesh->lowDetail();
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(low, nullptr);
    EXPECT_LT(low->triangles().size(), mesh->triangles().size());
    EXPECT_EQ(low->lowDetail(), nullptr);
    EXPECT_TRUE(VecNear(low->bounds().min(), mesh->bounds().min(), 1e-5f));
    EXPECT_TRUE(VecNear(low->bounds().max(), mesh->bounds().max(), 1e-5f));
    EXPECT_TRUE(VecNear(VertexBounds(*low).size(), size, 1e-4f)) << "the stand-in fills the box itself";
    // The torus is skipped because its centre lies in the hole, where the inner faces point
    // towards it.
    if (c.shape != PartShape::Torus) ExpectFlatOutwardNormals(*low, c.inside * size * 0.5f);
  }
  // Nothing cheaper to offer: no stand-in.
  for (PartShape flat : {PartShape::Box, PartShape::Wedge})
    EXPECT_EQ(ModelMeshBuilder::BuildShape(flat, size)->lowDetail(), nullptr);
  EXPECT_EQ(ModelMeshBuilder::BuildShape(PartShape::Cylinder, size, 6)->lowDetail()->triangles().size(),
            3u * (2 * 6 + 2 * 4))
      << "six sides keep their segments and only lose their caps' centres";
}

// Thin round parts are a few pixels across where the tavern is seen whole: their stand-ins have four
// corners, still filling their box. Shapes scaled where they are drawn are told their corners.
TEST(ModelMeshBuilder, ThinRoundPartsStandInWithFourCornersStillFillingTheirBox) {
  struct Case {
    PartShape shape;
    Vec3 size;
    int segments;
    int lowSegments;
    std::size_t lowTriangles;
  };
  // The cylinders show the limit: 0.1 across drops to four corners (8 side and 4 cap triangles),
  // 0.11 keeps six (12 and 8). A cylinder's length does not count, since the one 1.0 tall is still
  // thin, while the 0.08 wide sphere stretched to 0.3 keeps six. The torus, 0.32 across, is judged
  // by its thin tube.
  const Case cases[] = {
      {PartShape::Cylinder, {0.06f, 0.42f, 0.06f}, 6, 0, 2 * 4 + 2 * 2},
      {PartShape::Cylinder, {0.1f, 1.0f, 0.05f}, 0, 0, 2 * 4 + 2 * 2},
      {PartShape::Cylinder, {0.11f, 0.42f, 0.11f}, 6, 0, 2 * 6 + 2 * 4},  // wider: still round
      {PartShape::Cone, {0.08f, 0.3f, 0.08f}, 8, 0, 4 + 2},
      {PartShape::Sphere, {0.1f, 0.1f, 0.1f}, 6, 0, 3 * 4 + 4},
      {PartShape::Sphere, {0.08f, 0.3f, 0.08f}, 8, 0, 6 * 4},  // long: judged by its longest side
      {PartShape::Torus, {0.32f, 0.03f, 0.32f}, 10, 0, 6 * 4 * 2},
      {PartShape::Sphere, {1.0f, 1.0f, 1.0f}, 8, 4, 3 * 4 + 4},
      {PartShape::Sphere, {1.0f, 1.0f, 1.0f}, 8, 0, 3 * 6 + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kPartShapeNames[static_cast<std::size_t>(c.shape)]) + " " +
                 std::to_string(c.size.x) + " " + std::to_string(c.segments) + " " +
                 std::to_string(c.lowSegments));
    // The last argument overrides the choice made from the size: the unit sphere gets 3 * 4 + 4 =
    // 16 triangles when told 4 corners, but 3 * 6 + 6 = 24 when given 0.
    auto mesh = ModelMeshBuilder::BuildShape(c.shape, c.size, c.segments, -1.0f, c.lowSegments);
    const Mesh* low = mesh->lowDetail();
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->triangles().size(), 3 * c.lowTriangles);
    EXPECT_TRUE(VecNear(VertexBounds(*low).size(), c.size, 1e-4f)) << "the stand-in fills the box itself";
    // The cone's point lies a quarter of its height below the middle, the same place as the
    // fraction -0.5 of the half size used in the tests above.
    if (c.shape != PartShape::Torus)
      ExpectFlatOutwardNormals(*low, Vec3(0.0f, c.shape == PartShape::Cone ? -0.25f * c.size.y : 0.0f, 0.0f));
  }
}

TEST(ModelMeshBuilder, AModelsStandInHasItsPartsColoursAndItsBodysBounds) {
  ModelDefinition model;
  model.name = "test";
  ModelPart top;
  top.shape = PartShape::RoundedBox;
  top.size = Vec3(2.0f, 0.1f, 1.0f);
  top.offset = Vec3(0.0f, 1.0f, 0.0f);
  top.slot = ColorSlot::Chosen;
  ModelPart leg;
  leg.shape = PartShape::Cylinder;
  leg.segments = 10;
  leg.size = Vec3(0.1f, 1.0f, 0.1f);
  leg.offset = Vec3(0.8f, 0.5f, 0.3f);
  leg.rotation = Vec3(0.0f, 20.0f, 0.0f);  // turned, so that fewer corners reach a little less far
  leg.slot = ColorSlot::Custom;
  leg.color = Color::blue;
  model.parts = {top, leg};
  // The colour passed here reaches only the part whose slot is Chosen; the leg's Custom slot keeps
  // its own blue. The two colours then tell in the merged mesh which part a vertex came from.
  const ModelMeshes meshes = ModelMeshBuilder::Build(model, ModelPalette(), Color::red);
  const Mesh* low = meshes.body->lowDetail();
  ASSERT_NE(low, nullptr);
  EXPECT_LT(low->triangles().size(), meshes.body->triangles().size());
  // Compared exactly, not within a tolerance: both meshes must report the very same box, whichever
  // of them is drawn. The vertices themselves may differ from it slightly, as the next check
  // allows.
  EXPECT_EQ(low->bounds().min(), meshes.body->bounds().min());
  EXPECT_EQ(low->bounds().max(), meshes.body->bounds().max());
  EXPECT_TRUE(VecNear(VertexBounds(*low).max(), meshes.body->bounds().max(), 0.01f));
  std::size_t red = 0, blue = 0;
  for (const Color& c : low->colors()) {
    red += c == Color::red;
    blue += c == Color::blue;
  }
  // A box has 6 faces of 2 triangles. With flat shading the triangles share no vertices here, so
  // 12 triangles carry 36 coloured vertices.
  EXPECT_EQ(red, 3u * 12) << "the rounded top drawn as a plain box";
  EXPECT_EQ(red + blue, low->colors().size());

  model.parts = {leg};
  // Changes the copy in the list, so the model now has no round part left to simplify.
  model.parts[0].shape = PartShape::Box;
  EXPECT_EQ(ModelMeshBuilder::Build(model, ModelPalette(), Color::red).body->lowDetail(), nullptr)
      << "boxes only: nothing to save";
}

TEST(ModelMeshBuilder, PartsArePlacedRotatedAndColouredByTheirSlot) {
  ModelDefinition model;
  model.name = "test";
  ModelPart seat;
  seat.shape = PartShape::Box;
  seat.size = Vec3(2.0f, 0.2f, 1.0f);
  seat.offset = Vec3(0.0f, 1.0f, 0.0f);
  seat.rotation = Vec3(0.0f, 90.0f, 0.0f);
  seat.slot = ColorSlot::Chosen;
  ModelPart lantern;
  lantern.shape = PartShape::Sphere;
  lantern.size = Vec3(0.2f);
  lantern.offset = Vec3(0.0f, 2.0f, 0.0f);
  lantern.emissive = true;
  lantern.emission = Color(1.0f, 0.8f, 0.4f);
  lantern.emissionIntensity = 2.0f;
  model.parts = {seat, lantern};
  const ModelMeshes meshes = ModelMeshBuilder::Build(model, ModelPalette(), Color::red);
  // Turned a quarter: the long side now runs along z.
  EXPECT_TRUE(VecNear(meshes.body->bounds().size(), Vec3(1.0f, 0.2f, 2.0f), 1e-4f));
  // The lantern must not be in this mesh: with it the body would reach from 0.9 up to 2.1 and its
  // centre would lie at y = 1.5.
  EXPECT_TRUE(VecNear(meshes.body->bounds().center(), Vec3(0.0f, 1.0f, 0.0f), 1e-4f));
  for (const Color& c : meshes.body->colors())
    ASSERT_EQ(c, Color::red);
  // Emissive parts are gathered in a mesh of their own, drawn with another material; a model
  // without them need not have one, hence the check before use.
  ASSERT_TRUE(meshes.glow);
  EXPECT_TRUE(VecNear(meshes.glow->bounds().center(), Vec3(0.0f, 2.0f, 0.0f), 1e-4f));
  // The emission is multiplied by its intensity into the vertex colour: 1.0, 0.8 and 0.4 times 2
  // give 2.0, 1.6 and 0.8. Values above 1 are kept, and the alpha stays 1.
  EXPECT_EQ(meshes.glow->colors().front(), Color(2.0f, 1.6f, 0.8f, 1.0f));
}

TEST(ModelLoader, MalformedFilesAreErrorsNamingTheFileAndThePart) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // Messages count parts, anchors and lights from 1 and add the name only where the file gives
  // one. The number cases sit just past a type's limit: 1e400 overflows a double, 1e39 fits a
  // double but not a float (about 3.4e38), and 4294967304 is 2^32 + 8, which would pass as 8
  // segments if it were cut to 32 bits before the range check.
  const Case cases[] = {
      {"not json", "{ \"parts\": [", "chair.json: not valid JSON"},
      {"no parts", "{}", "chair.json: missing \"parts\""},
      {"empty parts", "{\"parts\": []}", "chair.json: \"parts\" must be a list of at least one part"},
      {"unknown shape",
       R"({"parts": [{"shape": "box", "size": [1,1,1]}, {"name": "leg", "shape": "cube", "size": [1,1,1]}]})",
       "chair.json: part 2 (\"leg\"): unknown shape \"cube\" (box, roundedBox, cylinder, cone, sphere, "
       "wedge, torus)"},
      {"missing size", R"({"parts": [{"name": "seat", "shape": "box"}]})",
       "chair.json: part 1 (\"seat\"): missing \"size\""},
      {"flat size", R"({"parts": [{"shape": "box", "size": [1, 0, 1]}]})",
       "chair.json: part 1: \"size\" must be above 0 on every axis"},
      {"short vector", R"({"parts": [{"shape": "box", "size": [1, 1]}]})",
       "chair.json: part 1: \"size\" must be a list of 3 numbers"},
      {"misspelt key", R"({"parts": [{"shape": "box", "size": [1,1,1], "colour": "wood"}]})",
       "chair.json: part 1: unknown key \"colour\""},
      {"unknown slot", R"({"parts": [{"shape": "box", "size": [1,1,1], "color": "gold"}]})",
       "chair.json: part 1: unknown color \"gold\""},
      {"bad hex", R"({"parts": [{"shape": "box", "size": [1,1,1], "color": "#12"}]})",
       "chair.json: part 1: \"color\" must be a colour like \"#A8432F\""},
      {"bevel on a box", R"({"parts": [{"shape": "box", "size": [1,1,1], "bevel": 0.1}]})",
       "chair.json: part 1: \"bevel\" is only for roundedBox"},
      {"nameless anchor",
       R"({"parts": [{"shape": "box", "size": [1,1,1]}], "anchors": [{"position": [0,0,0]}]})",
       "chair.json: anchor 1: needs a \"name\" text"},
      {"light without range", R"({"parts": [{"shape": "box", "size": [1,1,1]}], "lights": [{"range": 0}]})",
       "chair.json: light 1: \"range\" must be above 0"},
      {"beyond a double", R"({"parts": [{"shape": "box", "size": [1e400, 1, 1]}]})",
       "chair.json: not valid JSON"},
      {"beyond a float", R"({"parts": [{"shape": "box", "size": [1e39, 1, 1]}]})",
       "chair.json: part 1: \"size\" must be a finite number a float can hold"},
      {"below a float",
       R"({"parts": [{"shape": "box", "size": [1,1,1]}], "lights": [{"position": [-3.5e38, 0, 0]}]})",
       "chair.json: light 1: \"position\" must be a finite number a float can hold"},
      {"segments past an int",
       R"({"parts": [{"shape": "cylinder", "size": [1,1,1], "segments": 4294967304}]})",
       "chair.json: part 1: \"segments\" must be a whole number from 3 to 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ModelLoader::Parse(c.text, "chair", "data/models/chair.json");
      // Reached only when nothing was thrown. It does not stop the loop, so one run reports all
      // the cases that fail.
      ADD_FAILURE() << "no error";
    } catch (const ModelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // A search backwards from position 0 can match only at the start, so this asks whether the
      // message begins with the full path. The check before it looks for the rest anywhere in the
      // text.
      EXPECT_EQ(std::string(e.what()).rfind("data/models/chair.json: ", 0), 0u) << e.what();
    }
  }
}

TEST(ModelLoader, AMissingFileIsAnErrorNamingIt) {
  try {
    ModelLoader::Load("/nonexistent/models/stove.json");
    ADD_FAILURE() << "no error";
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/models/stove.json: cannot read the file");
  }
}

TEST(ModelLibrary, LoadsTheShippedModelsAndCachesMeshesPerModelAndColour) {
  ModelLibrary library;
  // Loading returns the errors instead of throwing, so an empty list means that no shipped file
  // was refused.
  EXPECT_TRUE(library.LoadFolder(DataFolder() / "models").empty());
  for (const char* name : {"simpleTable", "woodenChair", "barrel", "lamp", "barCounter"})
    ASSERT_NE(library.Find(name), nullptr) << name;
  // The palette file replaced the built-in oak.
  EXPECT_EQ(ToHtmlStringRGB(library.palette()[ColorSlot::Wood]), "A26B3A");

  // These references are kept across later lookups: the library must not move its entries when the
  // blue meshes are added.
  const ModelMeshes& red = library.Meshes("simpleTable", Color::red);
  // The cache goes by the colour's value, so the same red written out as numbers finds the first
  // mesh and the count below stays at 2.
  EXPECT_EQ(library.Meshes("simpleTable", Color(1.0f, 0.0f, 0.0f, 1.0f)).body, red.body);
  const ModelMeshes& blue = library.Meshes("simpleTable", Color::blue);
  EXPECT_NE(blue.body, red.body);
  EXPECT_EQ(library.cachedMeshCount(), 2u);
  // A table fits its 3 x 2 cells.
  const Bounds b = red.body->bounds();
  EXPECT_LE(b.size().x, 3.0f);
  EXPECT_LE(b.size().z, 2.0f);
  // The model stands on the floor: its lowest point is at y = 0, so an object placed at floor
  // height neither sinks nor floats.
  EXPECT_NEAR(b.min().y, 0.0f, 1e-4f);
  // Asking for the meshes of an unknown name throws, whereas Find returns null.
  EXPECT_THROW(library.Meshes("stove"), ModelError);

  // A model added again under its name is built anew, however its meshes were looked up before.
  const std::shared_ptr<Mesh> before = red.body;
  // Adding drops the cached meshes of that name in both colours, so the count falls from 2 to 1
  // after one new lookup. The old mesh is held by its own pointer meanwhile: it outlives the cache
  // entry, and the new mesh cannot land at its address and look unchanged.
  library.Add(library.Get("simpleTable"));
  EXPECT_NE(library.Meshes("simpleTable", Color::red).body, before);
  EXPECT_EQ(library.cachedMeshCount(), 1u);
}

TEST(ModelLibrary, ABadFileIsLeftOutWithItsErrorWhileTheOthersLoad) {
  const auto folder = std::filesystem::temp_directory_path() / "brimwold_model_test";
  // Clears what a run stopped by a fatal check may have left, since stray files would change the
  // counts below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  Files::WriteAllText(folder / "good.json", R"({"parts": [{"shape": "box", "size": [1, 1, 1]}]})");
  Files::WriteAllText(folder / "bad.json",
                      R"({"parts": [{"shape": "box", "size": [1, 1, 1], "offset": "up"}]})");
  // The number overflows while the text is being parsed; that failure too must come back as an
  // entry in the list and not escape from the loading.
  Files::WriteAllText(folder / "huge.json", R"({"parts": [{"shape": "box", "size": [1, 1e400, 1]}]})");
  // Enough files to be parsed on several threads: the errors still come in name order.
  for (int i = 0; i < 60; ++i)
    Files::WriteAllText(folder / ("filler" + std::to_string(i) + ".json"),
                        R"({"parts": [{"shape": "box", "size": [1, 2, 1]}]})");
  ModelLibrary library;
  // Must exist before the folder is loaded, to catch the errors logged on the way.
  LogCapture log;
  std::vector<std::string> errors;
  ASSERT_NO_THROW(errors = library.LoadFolder(folder));
  // Fatal, because the two entries are read by index next.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("bad.json: part 1: \"offset\" must be a list of 3 numbers"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("huge.json: not valid JSON"), std::string::npos) << errors[1];
  EXPECT_EQ(log.Count(LogType::Error), 2u);
  EXPECT_NE(library.Find("good"), nullptr);
  EXPECT_NE(library.Find("filler59"), nullptr);
  // The good file and the 60 fillers; the two refused files leave no name behind.
  EXPECT_EQ(library.names().size(), 61u);
  EXPECT_EQ(library.Find("bad"), nullptr);
  EXPECT_EQ(library.Find("huge"), nullptr);
  std::filesystem::remove_all(folder);
}

TEST(ModelLibrary, AnInstantiatedLampHasItsBodyGlowAnchorAndLight) {
  ModelLibrary library;
  library.LoadFolder(DataFolder() / "models");
  Runtime rt;
  Object& lamp = library.Instantiate(rt, "lamp", Color::black);
  ASSERT_NE(lamp.GetComponent<MeshRenderer>(), nullptr);
  // Lamps of any colour can share this material, because the chosen colour is stored in the mesh's
  // vertices. Giving an object its own material would break that sharing.
  EXPECT_EQ(lamp.GetComponent<MeshRenderer>()->sharedMaterial(), library.bodyMaterial());
  Transform* glow = lamp.transform().Find("Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->object().GetComponent<MeshRenderer>()->sharedMaterial(), library.glowMaterial());
  ASSERT_NE(lamp.transform().Find("fire"), nullptr);
  Transform* light = lamp.transform().Find("Light");
  ASSERT_NE(light, nullptr);
  ASSERT_NE(light->object().GetComponent<Light>(), nullptr);
  EXPECT_EQ(light->object().GetComponent<Light>()->type(), LightType::Point);
  // The light has registered itself with the runtime's scene, exactly once.
  EXPECT_EQ(rt.renderScene().lights().size(), 1u);
  EXPECT_THROW(library.Instantiate(rt, "dragon"), ModelError);
}

// A tiled model is the same triangles as one copy per square, moved to its square; lamps keep their
// glow apart and lose their anchors and lights.
TEST(ModelLibrary, ATiledModelRepeatsTheTileOverItsGridAsOneMeshPerMaterial) {
  ModelLibrary library;
  library.LoadFolder(DataFolder() / "models");
  const ModelDefinition& lampModel = library.Get("lamp");
  const ModelMeshes& one = library.Meshes("lamp");
  // Three columns, two rows and squares of 4: six copies in one mesh per material.
  const ModelMeshes& tiled = library.TiledMeshes(lampModel, 3, 2, 4.0f);
  ASSERT_NE(tiled.body, nullptr);
  ASSERT_NE(tiled.glow, nullptr);
  const std::size_t n = one.body->vertexCount();
  ASSERT_EQ(tiled.body->vertexCount(), 6 * n);
  ASSERT_EQ(tiled.body->triangles().size(), 6 * one.body->triangles().size());
  EXPECT_EQ(tiled.glow->vertexCount(), 6 * one.glow->vertexCount());
  // Columns along x first, then rows along z: copy 5 is column 2, row 1.
  const std::size_t copy = 5;
  // Copy 5 = row 1 * 3 columns + column 2, so it moves by 2 * 4 along x and 1 * 4 along z. Copy 0
  // stays where the single model is; the grid is not centred.
  const Vec3 offset(8.0f, 0.0f, 4.0f);
  for (std::size_t t = 0; t < one.body->triangles().size(); ++t) {
    // Copy 5's indices start after five full triangle lists, and their values are raised by five
    // times the vertex count, so that they point at the copy's own vertices.
    const std::uint32_t index = tiled.body->triangles()[copy * one.body->triangles().size() + t];
    ASSERT_EQ(index, copy * n + one.body->triangles()[t]);
    ASSERT_TRUE(VecNear(tiled.body->vertices()[index],
                        one.body->vertices()[one.body->triangles()[t]] + offset, 1e-5f));
    ASSERT_EQ(tiled.body->colors()[index], one.body->colors()[one.body->triangles()[t]]);
  }
  // Copy 5 is the farthest along both axes, so it alone sets the upper corner of the box.
  EXPECT_TRUE(VecNear(tiled.body->bounds().max(), one.body->bounds().max() + offset, 1e-4f));
  // The stand-in is tiled the same way.
  ASSERT_NE(one.body->lowDetail(), nullptr);
  ASSERT_NE(tiled.body->lowDetail(), nullptr);
  EXPECT_EQ(tiled.body->lowDetail()->triangles().size(), 6 * one.body->lowDetail()->triangles().size());
  EXPECT_EQ(tiled.body->lowDetail()->bounds().max(), tiled.body->bounds().max());
  EXPECT_EQ(library.TiledMeshes(lampModel, 3, 2, 4.0f).body, tiled.body) << "built once";
  // A grid without columns gives an empty mesh, not a null one, so callers can use the body
  // without a check.
  EXPECT_EQ(library.TiledMeshes(lampModel, 0, 2, 4.0f).body->vertexCount(), 0u);

  Runtime rt;
  Object& lamps = library.InstantiateTiled(rt, lampModel, 3, 2, 4.0f);
  EXPECT_EQ(lamps.GetComponent<MeshRenderer>()->sharedMesh(), tiled.body);
  ASSERT_NE(lamps.transform().Find("Glow"), nullptr);
  // One object stands for six lamps, so a single light or anchor would have no right place on it.
  EXPECT_EQ(lamps.transform().Find("Light"), nullptr);
  EXPECT_EQ(lamps.transform().Find("fire"), nullptr);

  // Replacing the model drops its tiles too.
  const std::shared_ptr<Mesh> before = tiled.body;
  library.Add(library.Get("lamp"));
  // The definition is fetched again by name, because the reference taken at the start dates from
  // before it was replaced.
  EXPECT_NE(library.TiledMeshes(library.Get("lamp"), 3, 2, 4.0f).body, before);
}

}  // namespace
}  // namespace engine
