/*
 * Runs the tavern's name sign and the popup that edits it, with TavernModel as the shared state
 * between them. Typing in the popup writes TavernName and then raises OnTavernNameChanged; the
 * sign listens for that event and copies the name onto both faces. Apart from this, the sign
 * recolours its lettering each frame from the day's clock. Create builds the sign's object while
 * it is inactive, because the controller takes its colour and text from handles that must be set
 * first.
 */
#include "game/core/tavern/TavernNameBoard.h"

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/SceneLayers.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/ui/GlowObject.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace L = ScreenLayout;

// Divides DayTimer into the 0 to 1 fraction the curve is keyed on, so a timer of 210 reads the
// curve at 0.5.
constexpr float kDayLength = 420.0f;

}  // namespace

// ---- TavernNameBoardController ------------------------------------------------------------------

void TavernNameBoardController::Awake() {
  // Kept as the untinted base. Update scales this colour, not the text's current one, or the
  // lettering would be dimmed again on every frame.
  if (engine::Text* front = textFront.get()) originalTextColor = front->color();
  Id = TavernModel::TavernNameBoardId;
  // Without the model the faces keep the text they had, and no subscription is made.
  if (TavernModel* tavern = TavernModel::I()) {
    ChangeText(tavern->TavernName);
    nameChanged_ = tavern->OnTavernNameChanged.Subscribe([this] { OnTavernNameChanged(); });
  }
}

void TavernNameBoardController::OnDestroy() {
  // The subscribed callback captures this, so it must not outlive the board.
  nameChanged_.Reset();
}

void TavernNameBoardController::ChangeText(const std::string& text) {
  if (engine::Text* t = textFront.get()) t->set_text(text);
  if (engine::Text* t = textBack.get()) t->set_text(text);
}

void TavernNameBoardController::OnTavernNameChanged() {
  if (TavernModel* tavern = TavernModel::I()) ChangeText(tavern->TavernName);
}

// With the default curve, a timer of 294 gives 294 / 420 = 0.7, which the curve maps to 0.85;
// times ten that is 8.5, which rounds to 8 and returns 0.8.
float TavernNameBoardController::BrightnessAt(float dayTimer) const {
  // Halves go to the even tenth (the default rounding mode).
  return std::nearbyint(lightIntensity.Evaluate(dayTimer / kDayLength) * 10.0f) / 10.0f;
}

void TavernNameBoardController::Update() {
  const TimeModel* clock = TimeModel::I();
  // With no clock the sign shows its start-of-day brightness.
  const float b = BrightnessAt(clock ? clock->DayTimer : 0.0f);
  // Only red, green and blue are scaled; alpha stays 1, so dim lettering is darker and not
  // see-through. Both faces take the front's base colour.
  const engine::Color lit(originalTextColor.r * b, originalTextColor.g * b, originalTextColor.b * b, 1.0f);
  if (engine::Text* t = textFront.get()) t->set_color(lit);
  if (engine::Text* t = textBack.get()) t->set_color(lit);
}

// ---- TavernNamePopup ----------------------------------------------------------------------------

void TavernNamePopup::Setup() {
  // Needs inputField, which the template's builder fills, so this runs on an opened popup. Without
  // the field nothing is subscribed.
  engine::InputField* field = inputField.get();
  if (!field) return;
  // Filled silently and before the subscription, so that showing the current name does not count
  // as a rename.
  if (TavernModel* tavern = TavernModel::I()) field->SetTextWithoutNotify(tavern->TavernName);
  valueChanged_ = field->onValueChanged().Subscribe([this](const std::string&) { OnValueChanged(); });
  field->ActivateInputField();
}

void TavernNamePopup::OnDestroy() {
  valueChanged_.Reset();
  Popup::OnDestroy();
}

void TavernNamePopup::OnValueChanged() {
  TavernModel* tavern = TavernModel::I();
  engine::InputField* field = inputField.get();
  if (!tavern || !field) return;
  // Stored before the event is raised, because listeners such as the sign take the name from the
  // model and not from the event.
  tavern->TavernName = field->text();
  tavern->OnTavernNameChanged.Invoke();
}

Popup* PopupUtility::OpenTavernNamePopup() {
  if (!PopupOpener::I) return nullptr;
  // The result may be null or another popup type; the cast then fails, Setup is skipped and the
  // caller still gets whatever was opened.
  Popup* opened = PopupOpener::I->OpenPopup(TavernNameBoard::TavernNamePopupTemplate());
  if (auto* popup = dynamic_cast<TavernNamePopup*>(opened)) popup->Setup();
  return opened;
}

namespace TavernNameBoard {

const engine::Prefab& TavernNamePopupTemplate() {
  return PopupTemplates::Register<TavernNamePopup>(
      PopupTemplates::TavernNamePopup(), Vec2(900, 440),
      [](engine::Object&, TavernNamePopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "tavernNamePopup_title", 44, 100, 36, 700, 70);
        L::Label(panel, "Description", "tavernNamePopup_description", 30, 80, 120, 740, 90);
        engine::InputField& field =
            engine::UiControls::CreateInputField(L::Context(), panel, "", "InputField");
        L::Place(field.rectTransform(), 120, 240, 660, 84);
        field.set_lineType(engine::InputField::LineType::SingleLine);
        field.set_characterLimit(32);
        // The link between template and popup: Setup and OnValueChanged both do nothing without
        // this handle.
        popup.inputField = engine::Handle<engine::InputField>(&field);
      });
}

engine::AnimationCurve DefaultLightIntensity() {
  // Day fraction -> brightness: the evening lamps make the gold lettering glow.
  return engine::AnimationCurve(
      std::vector<engine::Keyframe>{{0.0f, 0.7f}, {0.35f, 0.6f}, {0.7f, 0.85f}, {1.0f, 1.0f}});
}

TavernNameBoardController& Create(engine::Runtime& runtime, engine::ModelLibrary* library,
                                  const Vec3& position, float yaw) {
  engine::Object* object = nullptr;
  // Without the model a bare object takes its place, and it still gets the collider, both faces
  // and the controller.
  if (library && library->Find("tavernNameBoard")) {
    object = &library->Instantiate(runtime, "tavernNameBoard");
    object->set_name("TavernNameBoard");
  } else {
    object = &runtime.CreateObject("TavernNameBoard");
  }
  object->transform().set_position(position);
  object->transform().set_eulerAngles(Vec3(0.0f, yaw, 0.0f));
  object->set_tag(std::string(SceneTags::NameBoard));
  // Picked with the props.
  if (const int props = SceneLayers::Ensure(runtime.physics().layers(), SceneLayers::Props); props >= 0)
    object->set_layer(props);
  auto& box = object->AddComponent<engine::BoxCollider>();
  // With the centre below, the box spans heights 1.55 to 2.85 and depths -0.15 to 0.15, so it
  // encloses both lettered faces at 0.06 and -0.06.
  box.set_size(Vec3(3.2f, 1.3f, 0.3f));
  box.set_center(Vec3(0.0f, 2.2f, 0.0f));

  // One world canvas per face, a hair in front of the board.
  engine::UiContext& ui = L::Context();
  auto face = [&](const char* name, float z, float turn) -> engine::Text& {
    engine::Object& canvasObject = runtime.CreateObject(name, object);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>(ui);
    canvas.set_renderMode(engine::Canvas::RenderMode::WorldSpace);
    canvas.set_dynamicPixelsPerUnit(2.0f);
    // At the 0.01 scale below, 280 by 90 canvas units become 2.8 by 0.9 in the sign's space,
    // inside the collider's 3.2 by 1.3.
    canvas.rectTransform().set_sizeDelta(Vec2(280, 90));
    canvasObject.transform().set_localPosition(Vec3(0.0f, 2.2f, z));
    canvasObject.transform().set_localEulerAngles(Vec3(0.0f, turn, 0.0f));
    canvasObject.transform().set_localScale(Vec3(0.01f, 0.01f, 0.01f));
    engine::Text& text = engine::UiControls::CreateText(ui, canvasObject, "", 56, "Text");
    text.set_alignment(engine::TextAnchor::MiddleCenter);
    text.set_color(engine::UiControls::kGold);
    text.set_fontStyle(engine::FontStyle::Bold);
    text.set_resizeTextForBestFit(true);
    text.set_resizeTextMinSize(12);
    text.set_resizeTextMaxSize(56);
    // The name is typed by the player, so markup in it is shown as plain characters.
    text.set_supportRichText(false);
    text.set_raycastTarget(false);
    text.rectTransform().Stretch();
    text.object().AddComponent<LabelFontSwitcher>();
    return text;
  };
  // The two faces are half a turn apart, so the name reads the right way round from either side.
  engine::Text& front = face("TextFront", 0.06f, 180.0f);
  engine::Text& back = face("TextBack", -0.06f, 0.0f);

  // Filled before Awake, which reads them.
  object->SetActive(false);
  auto& board = object->AddComponent<TavernNameBoardController>();
  board.textFront = engine::Handle<engine::Text>(&front);
  board.textBack = engine::Handle<engine::Text>(&back);
  board.lightIntensity = DefaultLightIntensity();
  board.outline = &GlowObject::AddTo(*object);
  // Awake now finds both texts, takes the gold given in face as the base colour and replaces the
  // empty strings with the tavern's name.
  object->SetActive(true);
  return board;
}

}  // namespace TavernNameBoard
