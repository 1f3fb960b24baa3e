/*
 * Draws a guard's full figure in a small studio far from the tavern, with its own camera and
 * light. Create builds the studio; after that each request replaces the figure under the group and
 * renders it by hand, into the shared texture or into a copy for the caller. Camera and light stay
 * disabled between requests, so the studio costs no regular rendering.
 */
#include "game/progression/Guard2DRenderer.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "game/characters/agents/CharacterFigureLooks.h"

Guard2DRenderer* Guard2DRenderer::I = nullptr;

namespace {
// Below the lot and aside from the staff portraits' studio, out of every other camera's sight.
const engine::Vec3 kStudio(40.0f, -640.0f, 0.0f);
}  // namespace

void Guard2DRenderer::Awake() {
  I = this;
}

void Guard2DRenderer::OnDestroy() {
  // Only the registered instance clears the pointer, so destroying an older one leaves a newer one
  // in place.
  if (I == this) I = nullptr;
}

Guard2DRenderer& Guard2DRenderer::Create(engine::Runtime& runtime) {
  engine::Object& root = runtime.CreateObject("Guard2DRenderer");
  root.transform().set_position(kStudio);
  auto& renderer = root.AddComponent<Guard2DRenderer>();
  engine::Object& group = runtime.CreateObject("RenderGroup", &root);
  renderer.renderGroup = engine::Handle<engine::Object>(&group);
  engine::Object& cameraObject = runtime.CreateObject("RenderCamera", &root);
  // The whole figure with a little floor under its feet, a helmet's room above.
  cameraObject.transform().set_localPosition(engine::Vec3(0.0f, 1.05f, 4.4f));
  // The camera stands at z = 4.4 in front of the group, so half a turn makes it look back along
  // negative z at the figure.
  cameraObject.transform().set_localEulerAngles(engine::Vec3(0.0f, 180.0f, 0.0f));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  // On the square texture 28 degrees at a distance of 4.4 cover about 2.2 units, from just below
  // the floor to about 2.15 above it. Changing the angle, the distance or the height alone shifts
  // this framing.
  camera.set_fieldOfView(28.0f);
  camera.set_nearClipPlane(0.1f);
  camera.set_farClipPlane(9.0f);
  camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
  camera.set_backgroundColor(engine::Color(0.3f, 0.33f, 0.4f, 1.0f));
  camera.set_enabled(false);
  renderer.renderCamera = engine::Handle<engine::Camera>(&camera);
  engine::Object& lightObject = runtime.CreateObject("RenderLight", &root);
  lightObject.transform().set_localPosition(engine::Vec3(0.8f, 2.4f, 2.4f));
  auto& light = lightObject.AddComponent<engine::Light>();
  light.set_type(engine::LightType::Point);
  light.set_range(8.0f);
  light.set_intensity(2.6f);
  light.set_color(engine::Color(1.0f, 0.94f, 0.84f, 1.0f));
  // RenderInto switches it on just for the moment of drawing.
  light.set_enabled(false);
  renderer.renderLight = engine::Handle<engine::Light>(&light);
  renderer.renderTexture = std::make_shared<engine::RenderTexture>(TextureSize, TextureSize);
  return renderer;
}

engine::FigureLooks Guard2DRenderer::LooksOf(const TavernData::GuardInfo& guardInfo) {
  // The same helmet and armour as the guard in the tavern wears.
  return CharacterFigureLooks::ForGuard(guardInfo);
}

void Guard2DRenderer::SetModularCharacterInfo(const TavernData::GuardInfo& guardInfo) {
  engine::Object* group = renderGroup.get();
  if (!group) return;
  // One guard at a time: the last one goes before the next is built.
  std::vector<engine::Object*> previous;
  // The children are gathered first, because destroying them inside this loop would change the
  // list being walked.
  for (engine::Transform* child : group->transform().children())
    previous.push_back(&child->object());
  for (engine::Object* figure : previous)
    runtime().DestroyImmediate(*figure);
  // Made for the first guard and reused for later ones.
  if (!kit_.material) kit_ = engine::FigureKit::Make();
  engine::Figure& figure = engine::Figure::Create(runtime(), kit_, LooksOf(guardInfo), group);
  figure.SetPose(engine::FigurePose::Stand);
  figure.Apply();
  modularCharacter = engine::Handle<engine::Figure>(&figure);
  RenderInto(renderTexture);
}

std::shared_ptr<engine::RenderTexture> Guard2DRenderer::RenderToTexture(
    const TavernData::GuardInfo& guardInfo) {
  // Builds the figure and also draws it into the shared texture, which the next guard overwrites.
  // The caller therefore gets a second render in a texture of its own, of the same size as the
  // shared one.
  SetModularCharacterInfo(guardInfo);
  const int width = renderTexture ? renderTexture->width() : TextureSize;
  const int height = renderTexture ? renderTexture->height() : TextureSize;
  auto copy = std::make_shared<engine::RenderTexture>(width, height);
  RenderInto(copy);
  return copy;
}

void Guard2DRenderer::RenderInto(const std::shared_ptr<engine::RenderTexture>& target) {
  engine::Camera* camera = renderCamera.get();
  // Without a camera or a target nothing is drawn and the target keeps its content.
  if (!camera || !target) return;
  // Remembered and put back after the render, so a caller's texture does not stay attached to the
  // camera.
  const std::shared_ptr<engine::RenderTexture> active = camera->targetTexture();
  camera->set_targetTexture(target);
  if (engine::Light* light = renderLight.get()) light->set_enabled(true);
  camera->Render();
  if (engine::Light* light = renderLight.get()) light->set_enabled(false);
  camera->set_targetTexture(active);
}
