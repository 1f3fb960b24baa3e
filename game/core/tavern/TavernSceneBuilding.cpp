/*
 * Assembles the tavern's camera rig, the pointer's ground and picking, and the furnishing
 * interface, and links them through pointers and handles. CreateTavernCamera has to run first,
 * because BuildTavernBuildingUi takes the controller it returns. Ground and picking are built with
 * or without an interface; the drag area, the two shops and the held prop's controls follow when a
 * UI context and a canvas exist. The hub should already hold its building scene, prop movement and
 * HUD by then, since links to those it lacks are skipped or left null.
 */
#include "game/core/tavern/TavernSceneBuilding.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/building/DragAreaButton.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropMovementController.h"
#include "game/building/PropShopController.h"
#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "game/core/GameServices.h"
#include "game/core/SceneLayers.h"
#include "game/core/SettingsModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/tavern/CursorIcons.h"
#include "game/core/tavern/RaycastController.h"
#include "game/core/tavern/TavernBuildingScene.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernHudScene.h"
#include "game/progression/HotelShopController.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/ClickHandler.h"
#include "game/ui/GlowPrePass.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UiController.h"

using engine::Vec2;
using engine::Vec3;

// Storeys are 4 units apart, so level 2 puts the ground at y = 8; without a TemporaryModel it
// stays at level 0. The transform is written only when the height differs, and x and z are kept.
void GroundUnderPointer::Follow() {
  const float height = 4.0f * static_cast<float>(TemporaryModel::I() ? TemporaryModel::I()->CurrentLevel : 0);
  Vec3 p = transform().position();
  if (p.y != height) transform().set_position(Vec3(p.x, height, p.z));
}

namespace {

// Binds a toggle's changes to a handler for as long as this component lives.
class ToggleBinding : public engine::Component {
 public:
  ToggleBinding(engine::Toggle& toggle, std::function<void(bool)> handler)
      : subscription_(toggle.onValueChanged().Subscribe(std::move(handler))) {}

 protected:
  void OnDestroy() override { subscription_ = {}; }

 private:
  engine::Subscription subscription_;
};

}  // namespace

TavernCameraController& CreateTavernCamera(engine::Runtime& runtime) {
  engine::Object& pivot = runtime.CreateObject("CameraPivot");
  auto& rotate = pivot.AddComponent<CameraRotate>();
  engine::Object& cameraObject = runtime.CreateObject("Main Camera", &pivot);
  cameraObject.set_tag("MainCamera");
  cameraObject.transform().set_localPosition(rotate.baseCameraOffset);
  // Looks down past the pivot from behind it.
  const Vec3 view(0.0f, -22.0f, 17.0f);
  // Only the direction of the vector counts: 22 down for 17 forward is a pitch of about 52
  // degrees. The rotation is local, so it adds to whatever turn the pivot has.
  cameraObject.transform().set_localRotation(engine::Quaternion::LookRotation(view, engine::Vector3::up));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.set_fieldOfView(45.0f);
  camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
  // The same colour as the day end of the sky gradient in SetTavernSunData, so change both
  // together.
  camera.set_backgroundColor(engine::Color(0.42f, 0.6f, 0.8f));
  // The glow's textures follow the screen's size. No camera of their own: the glowing materials draw
  // the glow, and a second pass over the tavern would cost a frame's drawing for nothing shown.
  cameraObject.AddComponent<GlowPrePass>();
  cameraObject.AddComponent<GlowComposite>();
  rotate.mainCamera = &cameraObject;
  auto& controller = runtime.CreateObject("TavernCamera").AddComponent<TavernCameraController>();
  controller.cameraRotate = &rotate;
  return controller;
}

namespace {

// The ground the pointer is cast on, following the storey in view.
void BuildGround(engine::Runtime& runtime) {
  engine::PhysicsWorld& physics = runtime.physics();
  SceneLayers::DefineAll(physics.layers());

  engine::Object& ground = runtime.CreateObject("Ground");
  ground.set_layer(SceneLayers::Ensure(physics.layers(), SceneLayers::Ground));
  auto& box = ground.AddComponent<engine::BoxCollider>();
  box.set_size(Vec3(400.0f, 0.02f, 400.0f));
  // Half the 0.02 thickness below the origin puts the top face at the object's own y: -0.01 + 0.01
  // = 0. Follow can therefore set the floor height directly, with no correction for the box.
  box.set_center(Vec3(0.0f, -0.01f, 0.0f));
  ground.AddComponent<GroundUnderPointer>();
}

// The pointer picking with its cursor images; the hub and the prop movement learn of it.
void BuildPicking(engine::Runtime& runtime, TavernController& tavern, TavernCameraController& camera) {
  tavern.tavernCameraController = &camera;
  engine::Object& raycastObject = runtime.CreateObject("Raycast");
  // The pointer images live with the picking that shows them.
  const auto& cursors = raycastObject.AddComponent<CursorIcons>();
  auto& raycast = raycastObject.AddComponent<RaycastController>();
  raycast.tavernController = &tavern;
  // The controller keeps the addresses of these images, so they must live as long as it does;
  // putting both components on one object ties their lifetimes together.
  raycast.defaultCursorIcon = &cursors.defaultIcon;
  raycast.actionCursorIcon = &cursors.actionIcon;
  raycast.staffActionCursorIcon = &cursors.staffActionIcon;
  tavern.raycastController = &raycast;
  // Prop movement is given the building scene, not the hub, although the field is called
  // tavernController. The hub must have both set before this runs, or the link is missed.
  if (PropMovementController* movement = tavern.propMovementController.get())
    movement->tavernController = tavern.buildingScene.get();
}

void EnsureDragArea(engine::Runtime& runtime, engine::Object& canvas) {
  // Behind every control: a press that begins here is a press on the play area. One only: a second
  // one would count as interface under the pointer.
  // The build-mode HUD usually made it already, first on this canvas; the whole scene is searched
  // only when it is not there.
  if (!canvas.GetComponentInChildren<DragAreaButton>(true) &&
      !runtime.FindObjectOfType<DragAreaButton>(true)) {
    engine::Object& dragArea = runtime.CreateObject("DragArea", &canvas);
    dragArea.set_tag("DragArea");
    auto& dragImage = dragArea.AddComponent<engine::Image>();
    dragImage.rectTransform().Stretch();
    dragImage.set_color(engine::Color(1, 1, 1, 0));
    dragArea.AddComponent<DragAreaButton>();
    // Controls may already be on the canvas, and a new child goes in after them; as first sibling
    // the area lies behind them and they get the press first.
    dragArea.transform().SetAsFirstSibling();
  }
}

void BuildPropShop(engine::UiContext& ui, engine::Object& canvas, TavernController& tavern) {
  PropShopController& shop = PropShopController::Create(ui, canvas);
  shop.tavernController = tavern.buildingScene.get();
  shop.Init();

  // The HUD opens the shop when furnishing mode begins and closes it with every mode change.
  if (auto* hudScene = tavern.object().GetComponent<TavernHudScene>()) hudScene->propShop = &shop;
  if (UiController* hud = tavern.uiController.get()) {
    if (ClickHandler* clicks = hud->clickHandler.get()) {
      // Both switches are handed over before Init, so the handler has them when it sets itself up.
      // The bindings come after it, so changes made to the toggles during Init do not come back
      // through them.
      clicks->lightSwitch = shop.showLightsCheckbox;
      clicks->heatingSwitch = shop.showHeatingCheckbox;
      clicks->Init();
      // The bindings live on the shop's object and can outlast the click handler; through the
      // handle a late toggle change then finds null and does nothing.
      engine::Handle<ClickHandler> handler(clicks);
      shop.object().AddComponent<ToggleBinding>(*shop.showLightsCheckbox, [handler](bool on) {
        if (auto* h = handler.get()) h->OnEditModeLightSwitch(on);
      });
      shop.object().AddComponent<ToggleBinding>(*shop.showHeatingCheckbox, [handler](bool on) {
        if (auto* h = handler.get()) h->OnEditModeHeatingSwitch(on);
      });
    }
  }
}

// The hotel shop, shown by the HUD in hotel mode.
void BuildHotelShop(engine::UiContext& ui, engine::Object& canvas, TavernController& tavern) {
  HotelShopController& shop = HotelShopController::Create(ui, canvas);
  shop.tavernController = tavern.buildingScene.get();
  shop.Init();
  if (auto* hudScene = tavern.object().GetComponent<TavernHudScene>()) hudScene->hotelShop = &shop;
}

// The held prop's buttons, the colour palette, the sell-all button and the selection rectangle.
void BuildPropMovementUi(engine::Runtime& runtime, const SceneInterface& ui, engine::UiContext& uiContext,
                         engine::Object& canvas, PropMovementController& movementRef) {
  PropMovementController* movement = &movementRef;
  engine::UiContext* context = &uiContext;
  movement->canvas = ui.canvas->object().GetComponent<engine::RectTransform>();
  // The buttons sit on the canvas and may outlive the prop movement, so their callbacks hold this
  // handle by value and do nothing once it is empty.
  engine::Handle<PropMovementController> mover(movement);
  // Makes one hidden button and returns its rectangle, which is what the controller keeps. With
  // both anchors at (0, 0) its position is measured from the canvas's lower left corner. The
  // handler is copied into the callback, because this lambda is gone by the time of a click.
  const auto actionButton = [&](const char* name, std::string_view label,
                                auto handler) -> engine::RectTransform* {
    engine::Button& b = engine::UiControls::CreateButton(*context, canvas, label, name);
    b.rectTransform().SetAnchors(Vec2(0, 0), Vec2(0, 0));
    b.rectTransform().set_sizeDelta(Vec2(90, 50));
    b.object().AddComponent<ClickBinding>(b, [mover, handler] {
      if (auto* m = mover.get()) handler(*m);
    });
    b.object().SetActive(false);
    return &b.rectTransform();
  };
  movement->rotatePropButton =
      actionButton("RotatePropButton", "R", [](PropMovementController& m) { m.OnRotatePropClick(); });
  movement->sellPropButton = actionButton("SellPropButton", "<sprite index=0>",
                                          [](PropMovementController& m) { m.OnSellPropClick(); });
  movement->flipPropButton =
      actionButton("FlipPropButton", "<>", [](PropMovementController& m) { m.OnFlipPropClick(); });
  // The palette: one swatch per furniture colour.
  engine::Object& palette = runtime.CreateObject("ColorPalette", &canvas);
  auto& paletteRect = palette.AddComponent<engine::RectTransform>();
  paletteRect.SetAnchors(Vec2(0, 0), Vec2(0, 0));
  paletteRect.set_sizeDelta(Vec2(260, 44));
  int swatch = 0;
  for (FurnitureColor color : {FurnitureColor::Black, FurnitureColor::Blue, FurnitureColor::Red,
                               FurnitureColor::Orange, FurnitureColor::Green, FurnitureColor::White}) {
    engine::Button& b = engine::UiControls::CreatePlainButton(*context, palette, "Swatch");
    b.rectTransform().SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
    b.rectTransform().set_sizeDelta(Vec2(44, 44));
    // Positions run from 30 in steps of 50: the first three swatches sit at 30, 80 and 130, with 6
    // units free between their 44-wide squares. The counter advances here, so this must run once
    // per swatch.
    b.rectTransform().set_anchoredPosition(Vec2(30.0f + 50.0f * static_cast<float>(swatch++), 0.0f));
    b.object().AddComponent<ClickBinding>(b, [mover, color] {
      if (auto* m = mover.get()) m->OnChangeColorClick(color);
    });
  }
  palette.SetActive(false);
  movement->colorPalette = &paletteRect;
  engine::Button& sellAll = engine::UiControls::CreateButton(*context, canvas, "", "SellAllButton");
  sellAll.rectTransform().Place(Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(320, 70), Vec2(0, 150));
  sellAll.object().AddComponent<ClickBinding>(sellAll, [mover] {
    if (auto* m = mover.get()) m->OnSellAllClick();
  });
  sellAll.object().SetActive(false);
  movement->sellAllButton = &sellAll;
  // The button was switched off just above, so the search has to include inactive objects to find
  // the label, which was created empty.
  movement->sellAllLabel = sellAll.GetComponentInChildren<engine::Text>(true);
  engine::Object& select = runtime.CreateObject("SelectImage", &canvas);
  auto& selectImage = select.AddComponent<engine::Image>();
  selectImage.set_color(engine::Color(1.0f, 0.9f, 0.5f, 0.25f));
  // The rectangle lies over the play area and must not count as interface under the pointer, so it
  // takes no raycasts.
  selectImage.set_raycastTarget(false);
  selectImage.rectTransform().SetAnchors(Vec2(0, 0), Vec2(0, 0));
  select.SetActive(false);
  movement->selectImage = &selectImage;
}

}  // namespace

void BuildTavernBuildingUi(engine::Runtime& runtime, const SceneInterface& ui, TavernController& tavern,
                           TavernCameraController& camera) {
  BuildGround(runtime);
  BuildPicking(runtime, tavern, camera);
  engine::UiContext* context = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  // Ground and picking are already in place here, so a run without services or a canvas still gets
  // them; just the interface is left out.
  if (!context || !ui.canvas) return;
  engine::Object& canvas = ui.canvas->object();
  EnsureDragArea(runtime, canvas);
  BuildPropShop(*context, canvas, tavern);
  BuildHotelShop(*context, canvas, tavern);
  if (PropMovementController* movement = tavern.propMovementController.get())
    BuildPropMovementUi(runtime, ui, *context, canvas, *movement);
}
