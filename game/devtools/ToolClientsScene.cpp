/*
 * Builds the tool-client test scene: a backdrop camera, a client component on an object of its
 * own, and a panel whose component is joined to that client and to a path field. Each button calls
 * one method of the panel component, which finds both through the handles set here.
 */
#include "game/devtools/ToolClientsScene.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/devtools/CommandLink.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/TransitionController.h"

namespace L = ScreenLayout;

void BuildToolClientsScene(engine::Runtime& runtime) {
  CreateBackdropCamera(runtime, 0.12f, 0.10f, 0.09f);
  SceneInterface ui = SceneInterface::Create(runtime);
  engine::Object& canvas = ui.canvas->object();

  auto& client = runtime.CreateObject("ClientFTP").AddComponent<ClientFTP>();
  engine::Image& panel = engine::UiControls::CreatePanel(L::Context(), canvas, "UiControllerServer");
  L::Place(panel.rectTransform(), 560, 300, 800, 360);
  auto& server = panel.object().AddComponent<UiControllerServer>();
  server.clientFtp = &client;
  L::RichLabel(panel.object(), "Title", 30, 40, 24, 720, 50, engine::TextAnchor::MiddleLeft)
      .set_text("File path to the tool server");
  engine::InputField& field =
      engine::UiControls::CreateInputField(L::Context(), panel.object(), "path", "InputField");
  L::Place(field.rectTransform(), 40, 100, 720, 64);
  server.inputField = &field;

  // Each row ties a button's object name and caption to the member function it runs, so a further
  // action needs only a row here and room in the panel.
  const struct {
    const char* name;
    const char* label;
    void (UiControllerServer::*run)();
  } buttons[] = {{"SendPath", "Send path", &UiControllerServer::SendPath},
                 {"DivideByZero", "Warning", &UiControllerServer::DivideByZero},
                 {"NPE", "Failure", &UiControllerServer::NPE}};
  // Buttons 230 wide at a step of 245 start at 40, 285 and 530. The last ends at 760, level with
  // the right edge of the path field and 40 short of the panel's edge, so the row is full.
  float x = 40.0f;
  for (const auto& b : buttons) {
    engine::Button& button = L::Button(panel.object(), b.name, "", x, 220, 230, 80);
    if (engine::Text* label = L::ButtonLabel(button)) label->set_text(b.label);
    L::OnClick(button, server, b.run);
    x += 245.0f;
  }
  ui.transition->DoTransition({}, false, false);
}
