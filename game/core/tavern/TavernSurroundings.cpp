/*
 * Builds what lies around the tavern lot (trees, water, road, thief and guard points, name board)
 * and gives the sun its curves and colours over the day. SetTavernEnvironmentTemplates builds
 * nothing itself: it stores one factory per style and one for the road in the spawner, and objects
 * appear when those are called. Positions come from the SurroundingsLayout copied into the
 * factories, while the entrance is read from the structure data at build time. The road's ends and
 * the thief's and guard's points use the same six-tile margin, so they have to change together.
 */
#include "game/core/tavern/TavernSurroundings.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/RemovablePropsContainer.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/core/StructureModel.h"
#include "game/core/tavern/EnvironmentReferences.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/SceneryMotion.h"
#include "game/core/tavern/SunController.h"
#include "game/core/tavern/TavernNameBoard.h"

namespace {

using engine::Color;
using engine::Vec3;

// Day time of the clock's hours: a business day runs from 8:00 (0) to midnight (1).
constexpr float At(float hour) {
  // For example 16:00 gives (16 - 8) / 16 = 0.5 and 17:30 gives about 0.594; hours before 8:00
  // would come out negative.
  return (hour - 8.0f) / 16.0f;
}

// Day until late afternoon, dusk from six to nine, then night.
engine::Gradient DayDuskNight(const Color& day, const Color& dusk, const Color& night) {
  // The day colour holds until 17:30 (0.594), blends to full dusk at 19:30 (0.719) and reaches
  // night at 21:30 (0.844). The repeated day and night keys at both ends keep the colour flat
  // there instead of starting the blend at once.
  return engine::Gradient(
      {{day, 0.0f}, {day, At(17.5f)}, {dusk, At(19.5f)}, {night, At(21.5f)}, {night, 1.0f}}, {});
}

// A unit square with its corner at the origin, not its centre, so an object's scale is directly
// the water's size and its position the corner of least x and z. The two triangles share the
// diagonal from vertex 1 to vertex 3 and wind the same way, matching the upward normals.
std::shared_ptr<engine::Mesh> WaterSurface() {
  auto mesh = std::make_shared<engine::Mesh>("Water");
  const Vec3 vertices[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  const Vec3 normals[] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  const engine::Vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const int triangles[] = {0, 1, 3, 1, 2, 3};
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetUVs(uv);
  mesh->SetTriangles(triangles);
  return mesh;
}

// The water's material as the shared asset: its colours are those of noon until the sun sets them.
std::shared_ptr<engine::Material> WaterMaterial() {
  // These colours repeat the day colours of the water gradients in SetTavernSunData; change them
  // in both places, or the water jumps when the sun first sets them. A new material is made for
  // each call, so colouring one environment's water leaves the others alone.
  auto m = std::make_shared<engine::Material>("Water", Color(0.22f, 0.52f, 0.62f));
  m->SetColor("_Shallow", Color(0.36f, 0.72f, 0.72f));
  m->SetColor("_Deep", Color(0.08f, 0.32f, 0.5f));
  m->SetColor("_Far", Color(0.45f, 0.64f, 0.82f));
  m->SetColor("_EdgeFoamColor", Color(0.93f, 0.96f, 0.95f));
  m->SetColor("_SunSpecularColor", Color(1.0f, 0.95f, 0.82f));
  m->SetColor("_SparkleColor", Color(1.0f, 1.0f, 0.92f));
  m->SetColor("_SSSColor", Color(0.3f, 0.72f, 0.55f));
  return m;
}

// The order matters: BuildSurroundings uses the value as an index into its list of names.
enum class Style { Base, Winter, Beach };

engine::Object& Point(engine::Runtime& runtime, const char* name, const Vec3& position,
                      engine::Object& parent) {
  engine::Object& o = runtime.CreateObject(name, &parent);
  o.transform().set_position(position);
  return o;
}

// Takes the first ground-floor door in the list's order, so with several doors the earliest entry
// decides. Without structure data or such a door the lot's centre serves instead.
float EntranceX(const SurroundingsLayout& layout) {
  float x = layout.centre.x;
  if (StructureModel* structure = StructureModel::I()) {
    for (const TavernData::WallData& wall : structure->WallDataList) {
      if (wall.Level == 0 && wall.StructureType == StructureType::Door) return wall.Position.x;
    }
  }
  return x;
}

// The water: a pond beside the lot, or the sea along the beach, with what floats on it.
void BuildWater(engine::Runtime& runtime, const SurroundingsLayout& layout, Style style,
                engine::Object& root) {
  const Vec3 c = layout.centre;
  // Relative to the centre, the sea covers x 34 to 104 and z -70 to 70, the pond x 17 to 29 and z
  // -13 to 6. Winter shares the pond with the base style.
  const Vec3 corner = style == Style::Beach ? c + Vec3(34.0f, 0.0f, -70.0f) : c + Vec3(17.0f, 0.0f, -13.0f);
  const Vec3 size = style == Style::Beach ? Vec3(70.0f, 1.0f, 140.0f) : Vec3(12.0f, 1.0f, 19.0f);
  engine::Object& water = runtime.CreateObject("Water", &root);
  // Above the tufts of the lot's grass.
  water.transform().set_position(corner + Vec3(0.0f, 0.17f, 0.0f));
  water.transform().set_localScale(size);
  auto& renderer = water.AddComponent<engine::MeshRenderer>();
  renderer.set_sharedMesh(WaterSurface());
  renderer.set_sharedMaterial(WaterMaterial());
  renderer.set_shadowCastingMode(engine::ShadowCastingMode::Off);
  // The sun colours the water through this renderer. It holds a single one, so the environment
  // built last is the one it colours.
  if (layout.sun) layout.sun->water = engine::Handle<engine::MeshRenderer>(&renderer);

  engine::ModelLibrary* library = layout.library;
  engine::Object& floating = runtime.CreateObject("Floating", &root);
  auto& bob = floating.AddComponent<Float_on_water>();
  bob.Speed = 1.2f;
  bob.Range = 12.0f;
  // Offsets from the water's corner, not its centre. They fit within the pond's 12 by 19, and so
  // within the sea as well.
  const Vec3 places[] = {{3.0f, 0.0f, 4.0f}, {8.5f, 0.0f, 9.0f}, {5.0f, 0.0f, 14.5f}};
  const char* models[] = {"barrel", "crate", "barrel"};
  for (std::size_t i = 0; i < std::size(places); ++i) {
    const engine::ModelDefinition* model = library ? library->Find(models[i]) : nullptr;
    engine::Object& o = model ? library->Instantiate(runtime, *model, &floating)
                              : runtime.CreateObject("Floating object", &floating);
    // Half sunk, tipped a little.
    o.transform().set_position(corner + places[i] + Vec3(0.0f, -0.15f, 0.0f));
    o.transform().set_eulerAngles(
        Vec3(8.0f + 6.0f * static_cast<float>(i), 40.0f * static_cast<float>(i), 12.0f));
  }
  // A weather vane on a post at the water's edge, turning in the wind.
  const engine::ModelDefinition* post = library ? library->Find("tallWoodenPillar") : nullptr;
  const engine::ModelDefinition* vane = library ? library->Find("banner") : nullptr;
  // Both models are needed, so that no vane hangs in the air without its post.
  if (post && vane) {
    engine::Object& postObject = library->Instantiate(runtime, *post, &root);
    postObject.transform().set_position(corner + Vec3(-0.6f, 0.0f, 9.5f));
    engine::Object& vaneObject = library->Instantiate(runtime, *vane, &root);
    vaneObject.transform().set_position(corner + Vec3(-0.6f, 2.6f, 9.5f));
    vaneObject.AddComponent<AutoRotate>().speed = 25.0f;
  }
}

// Trees around the lot, away from the buildable area, the road and the water.
void BuildTrees(engine::Runtime& runtime, const SurroundingsLayout& layout, Style style,
                engine::Object& root) {
  engine::Object& treesObject = runtime.CreateObject("Trees", &root);
  auto& swinger = treesObject.AddComponent<TreeSwinger>();
  // A slow nod with a slight lean, each tree a little different.
  swinger.swingSpeedX = 0.9f, swinger.swingSpeedRandomnessX = 0.3f;
  swinger.swingSpeedY = 0.7f, swinger.swingSpeedRandomnessY = 0.2f;
  swinger.swingMaxAngleX = 2.5f, swinger.swingMaxAngleRandomnessX = 1.0f;
  swinger.swingMaxAngleY = 3.0f, swinger.swingMaxAngleRandomnessY = 1.0f;
  swinger.direction = 0.0f, swinger.directionRandomness = 180.0f;
  swinger.enableYAxisSwinging = false;
  engine::ModelLibrary* library = layout.library;
  if (!library) return;
  const Vec3 c = layout.centre;
  const Vec3 trees[] = {{-19, 0, -10}, {-22, 0, 2},  {20, 0, -17}, {33, 0, 8},  {-24, 0, -18},
                        {22, 0, -22},  {-12, 0, 25}, {14, 0, 26},  {0, 0, -19}, {-28, 0, 12}};
  for (std::size_t i = 0; i < std::size(trees); ++i) {
    // Beach surroundings keep the far side open for the sea.
    if (style == Style::Beach && trees[i].x > 15.0f) continue;
    // Winter has pines throughout; otherwise they are entries 1, 4 and 7. The index counts the
    // whole table, so the three trees skipped on the beach do not change the kind of the rest.
    const bool pine = style == Style::Winter || i % 3 == 1;
    const engine::ModelDefinition* model = library->Find(pine ? "pineTree" : "tree");
    if (!model) continue;
    engine::Object& o = library->Instantiate(runtime, *model, &treesObject);
    o.transform().set_position(c + trees[i]);
  }
}

EnvironmentReferences& BuildSurroundings(engine::Runtime& runtime, const SurroundingsLayout& layout,
                                         Style style, engine::Object& parent,
                                         const EnvironmentSpawner::PropWorldPos& getPropWorldPos) {
  const char* names[] = {"Environment Base", "Environment Winter", "Environment Beach"};
  engine::Object& root = runtime.CreateObject(names[static_cast<int>(style)], &parent);
  auto& references = root.AddComponent<EnvironmentReferences>();
  BuildTrees(runtime, layout, style, root);
  BuildWater(runtime, layout, style, root);

  const float tile = BuildableAreaController::TileSize;
  const float entranceX = EntranceX(layout);
  // Six tiles past the lot on either side, the same ends BuildWalkPath gives the road, so the
  // thief appears at the road's first point.
  const float left = layout.minX - 6.0f * tile, right = layout.maxX + 6.0f * tile;
  // The thief comes along the road from the castle end and flees back there; the guard runs off
  // towards the forest end.
  references.ThiefSpawnPoint =
      Point(runtime, "ThiefSpawnPoint", Vec3(left, 0.0f, layout.roadZ), root).handle();
  references.ThiefRunTargetPosition =
      Point(runtime, "ThiefRunTargetPosition", Vec3(left - tile, 0.0f, layout.roadZ), root).handle();
  // The guard does not walk: it stands beside the meeting place, facing the thief's way in.
  const Vec3 meeting(entranceX, 0.0f, (layout.maxZ + layout.roadZ) / 2.0f);
  engine::Object& guardPoint = Point(runtime, "GuardSpawnPoint", meeting + Vec3(1.6f, 0.0f, 0.0f), root);
  // The thief comes from the side of smaller x, so the guard looks along -x, towards the meeting
  // place 1.6 units away.
  guardPoint.transform().set_rotation(engine::Quaternion::LookRotation(Vec3(-1.0f, 0.0f, 0.0f)));
  references.GuardSpawnPoint = guardPoint.handle();
  references.GuardRunTargetPosition =
      Point(runtime, "GuardRunTargetPosition", Vec3(right + tile, 0.0f, layout.roadZ), root).handle();
  // The same spot as the guard's meeting place: midway between the lot's edge and the road, so
  // maxZ 10 and roadZ 16 would give z = 13.
  references.ThiefScarePosition =
      Point(runtime, "ThiefScarePosition", Vec3(entranceX, 0.0f, (layout.maxZ + layout.roadZ) / 2.0f), root)
          .handle();
  TavernNameBoardController& board =
      TavernNameBoard::Create(runtime, layout.library,
                              Vec3(entranceX + 2.0f * tile, 0.0f, (layout.maxZ + layout.roadZ) / 2.0f), 0.0f);
  board.object().transform().SetParent(&root.transform());
  references.TavernNameBoard = engine::Handle<TavernNameBoardController>(&board);
  // The save's removable objects stand on the lot as trees, each with its box for the picking.
  engine::ModelLibrary* library = layout.library;
  references.RemovablePropsContainer =
      engine::Handle<RemovablePropsContainer>(&RemovablePropsContainer::CreateForSavedObjects(
          root, library, library ? library->Find(style == Style::Winter ? "pineTree" : "tree") : nullptr,
          getPropWorldPos));
  return references;
}

// The road of passers-by, its central point in front of the door: the tavern's entrance.
CustomerWalkPath& BuildWalkPath(engine::Runtime& runtime, const SurroundingsLayout& layout,
                                engine::Object& parent) {
  auto& road = runtime.CreateObject("CustomerWalkPath", &parent).AddComponent<CustomerWalkPath>();
  const float tile = BuildableAreaController::TileSize;
  // Least x, entrance, greatest x, in that order. Index 1 is what makes the entrance the central
  // point, so a point added before it has to move the test below along.
  const float xs[] = {layout.minX - 6.0f * tile, EntranceX(layout), layout.maxX + 6.0f * tile};
  for (std::size_t i = 0; i < std::size(xs); ++i) {
    engine::Object& point = Point(runtime, "RoadPoint", Vec3(xs[i], 0.0f, layout.roadZ), road.object());
    point.set_name("RoadPoint " + std::to_string(i));
    road.points.emplace_back(&point);
    if (i == 1) road.centralPoint = &point;
  }
  return road;
}

}  // namespace

void SetTavernSunData(SunController& sun) {
  using engine::Keyframe;
  // From the east in the morning, high in the afternoon, low in the west at dusk; gone at night.
  sun.lightXRotation = engine::AnimationCurve(
      {Keyframe(0.0f, 30.0f), Keyframe(At(13.0f), 58.0f), Keyframe(At(19.5f), 14.0f), Keyframe(1.0f, 8.0f)});
  // A steady half turn over the 16 hours, 11.25 degrees an hour: 16:00 gives -70 + 0.5 * 180 = 20.
  sun.lightYRotation = engine::AnimationCurve::Linear(0.0f, -70.0f, 1.0f, 110.0f);
  // Brightest at noon with 1.15 and dark from 21:00; the second zero key holds it there while the
  // angles go on changing until midnight.
  sun.lightIntensity =
      engine::AnimationCurve({Keyframe(0.0f, 1.0f), Keyframe(At(12.0f), 1.15f), Keyframe(At(17.5f), 1.05f),
                              Keyframe(At(19.5f), 0.45f), Keyframe(At(21.0f), 0.0f), Keyframe(1.0f, 0.0f)});
  sun.skyColorGradient =
      DayDuskNight(Color(0.42f, 0.6f, 0.8f), Color(0.5f, 0.38f, 0.68f), Color(0.05f, 0.06f, 0.15f));
  sun.waterShallowGradient =
      DayDuskNight(Color(0.36f, 0.72f, 0.72f), Color(0.42f, 0.4f, 0.6f), Color(0.07f, 0.11f, 0.18f));
  sun.waterDeepGradient =
      DayDuskNight(Color(0.08f, 0.32f, 0.5f), Color(0.17f, 0.18f, 0.4f), Color(0.02f, 0.04f, 0.09f));
  sun.waterFarGradient =
      DayDuskNight(Color(0.45f, 0.64f, 0.82f), Color(0.46f, 0.36f, 0.62f), Color(0.05f, 0.06f, 0.14f));
  sun.waterEdgeGradient =
      DayDuskNight(Color(0.93f, 0.96f, 0.95f), Color(0.76f, 0.7f, 0.82f), Color(0.24f, 0.27f, 0.34f));
  sun.waterSpecularGradient =
      DayDuskNight(Color(1.0f, 0.95f, 0.82f), Color(1.0f, 0.62f, 0.45f), Color(0.35f, 0.38f, 0.5f));
  sun.waterSparkleGradient =
      DayDuskNight(Color(1.0f, 1.0f, 0.92f), Color(0.92f, 0.72f, 0.62f), Color(0.42f, 0.46f, 0.6f));
  sun.waterSssGradient =
      DayDuskNight(Color(0.3f, 0.72f, 0.55f), Color(0.4f, 0.34f, 0.55f), Color(0.04f, 0.09f, 0.11f));
}

void SetTavernEnvironmentTemplates(EnvironmentSpawner& spawner, const SurroundingsLayout& layout) {
  engine::Runtime& runtime = spawner.runtime();
  // Makes a builder for one style. The layout is copied in, because the builders outlive this call
  // and perhaps the caller's object; the pointers inside it, such as the library and the sun,
  // still have to be alive when a builder runs. The runtime is held by reference.
  const auto environment = [&runtime, layout](Style style) {
    return [&runtime, layout, style](
               engine::Object& parent,
               const EnvironmentSpawner::PropWorldPos& getPropWorldPos) -> EnvironmentReferences& {
      return BuildSurroundings(runtime, layout, style, parent, getPropWorldPos);
    };
  };
  const auto walkPath = [&runtime, layout](engine::Object& parent) -> CustomerWalkPath& {
    return BuildWalkPath(runtime, layout, parent);
  };
  spawner.environmentBase = environment(Style::Base);
  spawner.environmentWinter = environment(Style::Winter);
  spawner.environmentBeach = environment(Style::Beach);
  // The road does not depend on the style, so one builder fills the three slots.
  spawner.walkPathBase = spawner.walkPathWinter = spawner.walkPathBeach = walkPath;
}
