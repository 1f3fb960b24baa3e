/*
 * Builds the research-tree editor scene in code: camera, interface canvas, editor component and
 * the controls that drive it. The three templates are recipes whose lambdas fill an empty root
 * object when a prefab is instantiated, so building the scene creates no node, line or picker
 * entry by itself. The picker and the cost popup, in contrast, are built at once and left
 * inactive, and the editor holds handles to them. The canvas and the editor must exist first,
 * because the panels are parented to the one and the popup writes its input fields into the other.
 */
#include "game/devtools/TechTreeEditorScene.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/devtools/TechTreeEditorController.h"
#include "game/devtools/TechTreeNode.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/TransitionController.h"

namespace L = ScreenLayout;
using engine::Vec2;
using engine::Vec3;

namespace {

// A node is 1 unit wide and a little less high than a row, so that rows stay apart.
constexpr Vec3 kNodeSize{1.0f, 0.9f, 0.1f};
// Canvas layout units per world unit. A node's canvas measures 180 by 162 units and is scaled by
// 1/180, which brings it back to 1 by 0.9 in the world, the same face as its collider. Font sizes
// and margins inside a node are in these units.
constexpr float kCanvasUnitsPerWorldUnit = 180.0f;

// The collider sits on the root, beside the TechTreeNode, while everything drawn hangs below it on
// a world-space canvas. Size and scale of that canvas both derive from the same constants as the
// collider, so changing kNodeSize keeps the visible box and the pickable box equal.
engine::Prefab NodeTemplate() {
  return {"TechTreeNode", [](engine::Object& root) {
            engine::Runtime& runtime = root.runtime();
            root.AddComponent<engine::BoxCollider>().set_size(kNodeSize);
            engine::UiContext& ui = L::Context();
            engine::Object& canvasObject = runtime.CreateObject("Canvas", &root);
            auto& canvas = canvasObject.AddComponent<engine::Canvas>(ui);
            canvas.set_renderMode(engine::Canvas::RenderMode::WorldSpace);
            canvas.set_dynamicPixelsPerUnit(2.0f);
            canvas.rectTransform().set_sizeDelta(Vec2(kNodeSize.x, kNodeSize.y) * kCanvasUnitsPerWorldUnit);
            canvasObject.transform().set_localScale(Vec3(1.0f / kCanvasUnitsPerWorldUnit));
            engine::Image& box = engine::UiControls::CreatePanel(ui, canvasObject, "Box");
            box.rectTransform().Stretch();
            // Neither the box nor its label takes part in interface raycasts, which leaves the
            // collider as the part of a node that the pointer can hit.
            box.set_raycastTarget(false);
            engine::Text& label = engine::UiControls::CreateText(ui, box.object(), "", 24, "Label");
            label.rectTransform().Stretch(Vec2(14, 10), Vec2(-14, -10));
            label.set_alignment(engine::TextAnchor::MiddleCenter);
            label.set_color(engine::UiControls::kInk);
            // TechTreeNode::Refresh writes color and sprite tags into this label; without rich
            // text they would show as plain characters.
            label.set_supportRichText(true);
            // A node with all five costs needs six lines, so the text may shrink from 24 down to
            // 12 to fit the box.
            label.set_resizeTextForBestFit(true);
            label.set_resizeTextMinSize(12);
            label.set_resizeTextMaxSize(24);
            label.set_raycastTarget(false);
            // Added last, when the label exists, since the node reaches its text only through this
            // handle.
            root.AddComponent<TechTreeNode>().label = &label;
          }};
}

// World space makes the two points absolute positions, independent of the line object's own
// transform. The colour runs from yellow at the first point to green at the second, so the
// direction of a link can be read from the line.
engine::Prefab LineTemplate() {
  return {"TechTreeLine", [](engine::Object& root) {
            auto& line = root.AddComponent<engine::LineRenderer>();
            line.set_useWorldSpace(true);
            line.set_startWidth(0.05f);
            line.set_endWidth(0.05f);
            line.set_startColor(engine::Color(0.95f, 0.8f, 0.3f, 1.0f));
            line.set_endColor(engine::Color(0.4f, 0.9f, 0.5f, 1.0f));
            line.set_positionCount(2);
          }};
}

// The root is only a rectangle that a layout can size; the real button is a child stretched over
// it. Its caption starts empty and is filled by ResearchTypeButton::Init through the Label handle.
engine::Prefab PickerButtonTemplate() {
  return {"ResearchTypeButton", [](engine::Object& root) {
            root.AddComponent<engine::RectTransform>();
            engine::UiContext& ui = L::Context();
            engine::Button& button = engine::UiControls::CreateButton(ui, root, "", "Button");
            button.rectTransform().Stretch();
            auto& entry = root.AddComponent<ResearchTypeButton>();
            entry.Label = L::ButtonLabel(button);
            if (engine::Text* label = entry.Label.get()) {
              label->set_fontSize(20);
              label->set_resizeTextForBestFit(true);
              label->set_resizeTextMinSize(engine::UiControls::kSmallestText);
              label->set_resizeTextMaxSize(20);
            }
            // Bound to the entry's method rather than to its callback, so the callback may be
            // given later by Init: it is looked up at the moment of the click.
            L::OnClick(button, entry, &ResearchTypeButton::OnClick);
          }};
}

// Makes the empty, hidden grid for the picker entries. Six columns of 250 with five gaps of 8 and
// 20 of padding on both sides take 1580 of the 1600 units of width, so a wider cell or another
// column would overflow the panel.
engine::Object& Picker(engine::Object& canvas) {
  engine::UiContext& ui = L::Context();
  engine::Image& panel = engine::UiControls::CreatePanel(ui, canvas, "ResearchTypePicker");
  L::Place(panel.rectTransform(), 160, 200, 1600, 700);
  auto& grid = panel.object().AddComponent<engine::GridLayoutGroup>();
  grid.set_cellSize(Vec2(250, 60));
  grid.set_spacing(Vec2(8, 8));
  grid.set_constraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  grid.set_constraintCount(6);
  grid.set_padding({20, 20, 20, 20});
  panel.object().SetActive(false);
  return panel.object();
}

// Builds the hidden cost popup and stores its five input fields in the editor's handles. The
// editor is changed only through those handles; the caller stores the panel itself.
engine::Object& CostPopup(engine::Object& canvas, TechTreeEditorController& editor) {
  engine::UiContext& ui = L::Context();
  engine::Image& panel = engine::UiControls::CreatePanel(ui, canvas, "CostEditPopup");
  L::Place(panel.rectTransform(), 660, 240, 600, 520);
  L::Label(panel.object(), "Title", "", 30, 40, 24, 520, 50).set_text("Costs (Tab moves on, Return closes)");
  // The two arrays run in parallel: the name at an index captions the field stored through the
  // pointer at the same index. Reordering one alone would put costs under the wrong caption.
  const char* names[] = {"Common", "Rare", "Gold", "Royal", "LightBulb"};
  engine::Handle<engine::InputField>* fields[] = {&editor.commonInputField, &editor.rareInputField,
                                                  &editor.goldInputField, &editor.royalInputField,
                                                  &editor.lightBulbInputField};
  for (int i = 0; i < 5; ++i) {
    // Rows are 80 apart and 60 high, so they start at 100, 180, 260, 340 and 420; the last ends at
    // 480 in a panel 520 high. A sixth row would not fit.
    const float y = 100.0f + 80.0f * static_cast<float>(i);
    L::RichLabel(panel.object(), std::string(names[i]) + "Label", 28, 40, y, 220, 60,
                 engine::TextAnchor::MiddleLeft)
        .set_text(names[i]);
    engine::InputField& field =
        engine::UiControls::CreateInputField(ui, panel.object(), "0", names[i] + std::string("InputField"));
    L::Place(field.rectTransform(), 280, y, 260, 60);
    *fields[i] = &field;
  }
  panel.object().SetActive(false);
  return panel.object();
}

}  // namespace

void BuildTechTreeEditorScene(engine::Runtime& runtime) {
  engine::Object& cameraObject = runtime.CreateObject("Main Camera");
  cameraObject.set_tag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.set_orthographic(true);
  camera.set_orthographicSize(5.0f);
  camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
  camera.set_backgroundColor(engine::Color(0.12f, 0.10f, 0.09f, 1.0f));
  // x = 8 is four columns of ColumnWidth 2 to the right of the origin. The camera stands at z =
  // -10 and looks along +z, so the nodes must lie in front of that depth.
  cameraObject.transform().set_position(Vec3(8.0f, 0.0f, -10.0f));
  cameraObject.AddComponent<TechTreeEditorCameraController>();

  SceneInterface ui = SceneInterface::Create(runtime);
  engine::Object& canvas = ui.canvas->object();
  engine::Object& editorObject = runtime.CreateObject("TechTreeEditor");
  auto& editor = editorObject.AddComponent<TechTreeEditorController>();
  editor.nodePrefab = NodeTemplate();
  editor.linePrefab = LineTemplate();
  editor.researchTypeButtonPrefab = PickerButtonTemplate();
  editor.saveFolder = GameServices::PersistentDataPath() + "/TechTrees";
  editor.researchTypePicker = &Picker(canvas);
  editor.costEditPopup = &CostPopup(canvas, editor);

  // The controls: a tree per tavern type, and the save.
  const std::pair<const char*, AllSavableModels::TavernType> trees[] = {
      {"Base", AllSavableModels::TavernType::Base},
      {"Winter", AllSavableModels::TavernType::Winter},
      {"Beach", AllSavableModels::TavernType::Beach}};
  // Buttons 200 wide at a step of 210 start at 20, 230 and 440. The loop leaves x at 650, and Save
  // adds 20 more, which sets it apart at 670.
  float x = 20.0f;
  for (const auto& [name, type] : trees) {
    engine::Button& button = L::Button(canvas, std::string("Load") + name, "", x, 20, 200, 64);
    if (engine::Text* label = L::ButtonLabel(button)) label->set_text(std::string("Load ") + name);
    const int value = static_cast<int>(type);
    // The click holds a handle instead of a pointer and checks it, so a click after the editor is
    // gone does nothing. The type goes in as an int because that is what Load takes.
    L::OnClick(button, [handle = engine::Handle<TechTreeEditorController>(&editor), value] {
      if (TechTreeEditorController* e = handle.get()) e->Load(value);
    });
    x += 210.0f;
  }
  engine::Button& save = L::Button(canvas, "Save", "", x + 20.0f, 20, 160, 64);
  if (engine::Text* label = L::ButtonLabel(save)) label->set_text("Save");
  // Save's result can be dropped here because Save itself shows the reason when it fails.
  L::OnClick(save, [handle = engine::Handle<TechTreeEditorController>(&editor)] {
    if (TechTreeEditorController* e = handle.get()) e->Save();
  });
  engine::Text& message =
      L::RichLabel(canvas, "Message", 24, 20, 96, 1880, 40, engine::TextAnchor::MiddleLeft);
  message.set_color(engine::UiControls::kCream);
  // The message and help strips are 1880 units wide, so they are kept out of raycasts to let
  // clicks through to the tree beneath.
  message.set_raycastTarget(false);
  editor.messageLabel = &message;
  engine::Text& help = L::RichLabel(canvas, "Help", 22, 20, 1030, 1880, 40, engine::TextAnchor::MiddleLeft);
  help.set_text(
      "N new node   click: pick up / drop   drag: link   D delete   right click: costs   middle drag: pan");
  help.set_color(engine::UiControls::kCream);
  help.set_raycastTarget(false);

  ui.transition->DoTransition({}, false, false);
}
