/*
 * Fills a runtime with a fixed tavern corner: light and fog settings first, then the camera and
 * sun, boxes for ground and walls, library models for the furniture, and posed figures. Place and
 * Block each create one object and set it in the world, while figures are created from a set of
 * looks and posed afterwards. The coordinates are tied together by hand, so moving a table or
 * chair means moving the guest or the walking circle that shares its position. Stroll is the one
 * piece that goes on working each frame once the scene is built.
 */
#include "app/PreviewScene.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/figure/Figure.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/render/models/ModelMeshBuilder.h"

using namespace engine;

namespace {

// Walks its figure round a circle.
class Stroll : public Component {
 public:
  Vec3 center{0.0f};
  // Must not be zero, because Update divides by it.
  float radius = 2.0f;
  float speed = 1.1f;  // metres per second

 protected:
  void Update() override {
    // Distance walked divided by the radius is the angle in radians, so the walking speed stays
    // the same on a circle of any size. At 1.1 m/s and a radius of 2.6 a lap takes about 15
    // seconds.
    angle_ += time().deltaTime() * speed / radius;
    const Vec3 at = center + Vec3(std::cos(angle_), 0.0f, std::sin(angle_)) * radius;
    transform().set_position(at);
    // Facing along the circle, anticlockwise seen from above.
    transform().set_forward(Vec3(-std::sin(angle_), 0.0f, std::cos(angle_)));
  }

 private:
  // Where on the circle the walk begins, in radians.
  float angle_ = 0.6f;
};

// Puts a library model at a spot, turned by yaw degrees about the vertical axis.
Object& Place(Runtime& rt, ModelLibrary& models, const char* name, const Color& color, Vec3 at, float yaw) {
  Object& o = models.Instantiate(rt, name, color);
  o.transform().set_position(at);
  o.transform().set_eulerAngles(Vec3(0.0f, yaw, 0.0f));
  return o;
}

// Makes a plain box; center is its middle and size its full extent, so half the height lies below
// center.
Object& Block(Runtime& rt, const char* name, Vec3 center, Vec3 size, const Color& color) {
  Object& o = rt.CreateObject(name);
  o.transform().set_position(center);
  auto& r = o.AddComponent<MeshRenderer>();
  r.set_sharedMesh(ModelMeshBuilder::BuildShape(PartShape::Box, size));
  r.set_sharedMaterial(rt.renderScene().materials().GetColored(color));
  return o;
}

}  // namespace

void BuildPreviewScene(Runtime& rt, ModelLibrary& models, const FigureKit& kit) {
  RenderScene& scene = rt.renderScene();
  scene.settings().ambientLight = Color(0.45f, 0.42f, 0.5f);
  scene.settings().fog = true;
  // The same colour as the camera's background, so that distant grass fades into it without an
  // edge. The room's farthest corner is about 21 from the camera, short of the 25 where the fog
  // starts.
  scene.settings().fogColor = Color(0.62f, 0.7f, 0.78f);
  scene.settings().fogStartDistance = 25.0f;
  scene.settings().fogEndDistance = 60.0f;

  Object& cam = rt.CreateObject("Main Camera");
  cam.set_tag("MainCamera");
  cam.transform().set_position(Vec3(6.5f, 7.5f, -8.5f));
  cam.transform().LookAt(Vec3(0.0f, 0.6f, 0.5f));
  auto& camera = cam.AddComponent<Camera>();
  camera.set_fieldOfView(45.0f);
  camera.set_backgroundColor(Color(0.62f, 0.7f, 0.78f));

  Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(52.0f, 200.0f, 0.0f));
  auto& sun = sunObject.AddComponent<Light>();
  sun.set_type(LightType::Directional);
  sun.set_color(Color(1.0f, 0.92f, 0.78f));
  sun.set_intensity(1.05f);
  sun.set_shadows(LightShadows::Soft);
  sun.set_shadowStrength(0.7f);

  // Grass, a plank floor, plaster walls on two sides.
  Block(rt, "Grass", Vec3(0.0f, -0.15f, 0.0f), Vec3(60.0f, 0.1f, 60.0f), Color(0.42f, 0.58f, 0.3f));
  // Its top is at -0.05 + 0.05 = 0, the height at which the furniture and figures are placed. The
  // grass tops out at -0.1, level with the underside of the floor.
  Block(rt, "Floor", Vec3(0.0f, -0.05f, 1.0f), Vec3(12.0f, 0.1f, 10.0f), Color(0.58f, 0.42f, 0.28f));
  Block(rt, "Back wall", Vec3(0.0f, 1.5f, 6.1f), Vec3(12.0f, 3.0f, 0.2f), Color(0.92f, 0.88f, 0.8f));
  // Runs from z -4.2 to 6.2, past the floor's edge at 6, to close the corner behind the 0.2 thick
  // back wall.
  Block(rt, "Side wall", Vec3(-6.1f, 1.5f, 1.0f), Vec3(0.2f, 3.0f, 10.4f), Color(0.9f, 0.86f, 0.78f));
  Block(rt, "Beam", Vec3(0.0f, 2.9f, 6.0f), Vec3(12.0f, 0.25f, 0.3f), Color(0.36f, 0.23f, 0.14f));

  const Color oak(0.63f, 0.42f, 0.23f), walnut(0.42f, 0.27f, 0.16f), cloth(0.62f, 0.22f, 0.18f);
  Place(rt, models, "barCounter", walnut, Vec3(-1.0f, 0.0f, 4.2f), 180.0f);
  for (float x : {-2.6f, -1.8f, -1.0f})
    Place(rt, models, "barrel", oak, Vec3(x, 0.0f, 5.5f), 0.0f);
  Place(rt, models, "barrel", oak, Vec3(1.6f, 0.0f, 5.4f), 30.0f);
  Place(rt, models, "barrel", oak, Vec3(-5.2f, 0.0f, -1.8f), 0.0f);

  Place(rt, models, "simpleTable", oak, Vec3(1.5f, 0.0f, 0.2f), 0.0f);
  Place(rt, models, "woodenChair", cloth, Vec3(0.8f, 0.0f, -1.05f), 0.0f);
  Place(rt, models, "woodenChair", cloth, Vec3(2.2f, 0.0f, -1.05f), 0.0f);
  Place(rt, models, "woodenChair", cloth, Vec3(0.8f, 0.0f, 1.45f), 180.0f);
  Place(rt, models, "woodenChair", cloth, Vec3(3.3f, 0.0f, 0.2f), -90.0f);
  Place(rt, models, "simpleTable", walnut, Vec3(-3.3f, 0.0f, 0.0f), 90.0f);
  Place(rt, models, "woodenChair", oak, Vec3(-4.55f, 0.0f, -0.6f), 90.0f);
  Place(rt, models, "woodenChair", oak, Vec3(-2.05f, 0.0f, 0.6f), -90.0f);
  for (Vec3 at : {Vec3(-5.4f, 0.0f, 4.8f), Vec3(4.6f, 0.0f, 4.8f), Vec3(-0.8f, 0.0f, -2.8f)})
    Place(rt, models, "lamp", Color(0.2f, 0.18f, 0.16f), at, 0.0f);

  // Guests at the table, a barkeeper pouring, a waitress carrying a tray round the room.
  FigureLooks guest;
  guest.shirt = Color(0.3f, 0.42f, 0.62f);
  guest.beard = true;
  guest.hat = FigureHat::Cap;
  guest.hatColor = Color(0.45f, 0.3f, 0.18f);
  Figure& a = Figure::Create(rt, kit, guest);
  // Same spot and heading as the first chair; the second guest likewise shares the position and
  // the half turn of the chair across the table.
  a.transform().set_position(Vec3(0.8f, 0.0f, -1.05f));
  a.SetPose(FigurePose::Sit);
  FigureLooks guest2;
  guest2.shirt = Color(0.36f, 0.55f, 0.3f);
  guest2.hairColor = Color(0.8f, 0.62f, 0.3f);
  Figure& b = Figure::Create(rt, kit, guest2);
  b.transform().set_position(Vec3(0.8f, 0.0f, 1.45f));
  b.transform().set_eulerAngles(Vec3(0.0f, 180.0f, 0.0f));
  b.SetPose(FigurePose::Cheer);
  b.set_seatHeight(0.48f);

  FigureLooks keeper;
  keeper.apron = true;
  keeper.shirt = Color(0.85f, 0.82f, 0.74f);
  keeper.trousers = Color(0.25f, 0.2f, 0.16f);
  keeper.build = 1.15f;
  keeper.hair = false;
  keeper.beard = true;
  keeper.beardColor = Color(0.5f, 0.3f, 0.15f);
  Figure& c = Figure::Create(rt, kit, keeper);
  // Between the counter at z 4.2 and the row of barrels at 5.5, turned the same way as the
  // counter.
  c.transform().set_position(Vec3(-1.2f, 0.0f, 5.0f));
  c.transform().set_eulerAngles(Vec3(0.0f, 180.0f, 0.0f));
  c.SetPose(FigurePose::Pour);

  FigureLooks waitress;
  waitress.shirt = Color(0.6f, 0.25f, 0.4f);
  waitress.apron = true;
  waitress.hairColor = Color(0.25f, 0.15f, 0.1f);
  waitress.height = 1.62f;
  Figure& d = Figure::Create(rt, kit, waitress);
  d.SetPose(FigurePose::Carry);
  auto& stroll = d.object().AddComponent<Stroll>();
  // The centre is the first table's position. Its chairs stand at most 1.8 from there and the
  // other table's nearest chair about 3.6, so a radius of 2.6 passes between them. No position is
  // set on the figure itself, because Stroll overwrites it on each update.
  stroll.center = Vec3(1.5f, 0.0f, 0.2f);
  stroll.radius = 2.6f;

  FigureLooks bard;
  bard.shirt = Color(0.55f, 0.35f, 0.65f);
  bard.hat = FigureHat::Pointed;
  bard.hatColor = Color(0.3f, 0.5f, 0.35f);
  Figure& e = Figure::Create(rt, kit, bard);
  e.transform().set_position(Vec3(3.6f, 0.0f, 3.6f));
  e.transform().set_eulerAngles(Vec3(0.0f, 220.0f, 0.0f));
  e.SetPose(FigurePose::Play);
}
