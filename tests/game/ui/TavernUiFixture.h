#pragma once

// The tavern scene with its HUD, driven as the player drives it: clicks and keys through the input
// backend, the event system and the interface's ray cast.

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"

namespace testsupport {

class TavernUiTest : public testsupport::SceneTest {
 public:
  // Public, so that tables of checks can drive the scene as the player does.
  using SceneTest::Click;
  using SceneTest::ClickAt;
  using SceneTest::Frame;
  using SceneTest::Frames;
  using SceneTest::Named;
  using SceneTest::runtime;
  using SceneTest::RunUntil;
  using SceneTest::scene;
  using SceneTest::services;
  using SceneTest::TapKey;
  using SceneTest::TopElementAt;

  void OpenTavern() {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Settle();
  }
  // Long enough for a popup's opening or closing animation and a camera's mode move.
  void Settle() { Frames(40); }
  TavernController& Hub() { return *TavernController::tavernController.get(); }
  Popup* Top() const { return PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr; }
  std::string TopKind() const { return Top() ? Top()->kindName : std::string(); }
  int Popups() const { return PopupOpener::I ? PopupOpener::I->NumberOfPopups() : 0; }
  int Speed() const { return TemporaryModel::I()->GameSpeed; }
  void CloseAll() {
    while (Popups() > 0)
      PopupOpener::I->ClosePopupOnTop();
    Settle();
  }
  // The active descendant of `root` whose path ends with `path` ("Name" or "Parent/Name").
  engine::Object* Find(engine::Object& root, const std::string& path) {
    for (engine::Object* o : Descendants(root)) {
      const std::string at = PathOf(root, *o);
      if (o->activeInHierarchy() && (at == path || at.ends_with("/" + path))) return o;
    }
    return nullptr;
  }
  engine::Object& In(engine::Object& root, const std::string& path) {
    engine::Object* o = Find(root, path);
    if (!o) throw std::runtime_error("No active " + path + " in " + root.name());
    return *o;
  }
  // Clicks the control as the player would and waits for what it opened to settle.
  void Press(engine::Object& control) {
    Click(control);
    Settle();
  }
  void PressIn(engine::Object& root, const std::string& path) { Press(In(root, path)); }
  engine::Object& Hud() { return Named("HUD"); }
  // The top popup's object, when it is of that kind.
  engine::Object& PopupOf(const std::string& kind) {
    Popup* top = Top();
    if (!top || top->kindName != kind)
      throw std::runtime_error(kind + " is not on top (" + TopKind() + " is)");
    return top->object();
  }
  // Runs frames until a message popup is on top: what the system's link opener answers comes from
  // another process, in the wall clock's time.
  std::string WaitForMessage() {
    for (int i = 0; i < 500; ++i) {
      auto* message = dynamic_cast<MessagePopup*>(Top());
      if (message && message->messageLabel) return message->messageLabel->text();
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  // Types into the text field that has the keyboard, key by key as the keyboard sends them.
  void Type(const std::string& text) {
    for (char c : text) {
      script->At(NextFrame()).Text(std::string(1, c));
      Frame();
    }
  }

  // What a player can operate in a screen: its buttons, toggles, sliders, dropdowns and text fields,
  // shown or hidden; scroll bars are part of their lists.
  std::vector<engine::Object*> Controls(engine::Object& root) {
    std::vector<engine::Object*> out;
    for (engine::Object* o : Descendants(root)) {
      auto* s = o->GetComponent<engine::Selectable>();
      if (s && !dynamic_cast<engine::Scrollbar*>(s)) out.push_back(o);
    }
    return out;
  }
  static std::string PathOf(engine::Object& root, engine::Object& o) {
    std::string path = o.name();
    for (engine::Transform* t = o.transform().parent(); t && &t->object() != &root; t = t->parent())
      path = t->object().name() + "/" + path;
    return path;
  }

 private:
  static std::vector<engine::Object*> Descendants(engine::Object& root) {
    std::vector<engine::Object*> out;
    std::function<void(engine::Object&)> walk = [&](engine::Object& o) {
      for (engine::Transform* child : o.transform().children()) {
        out.push_back(&child->object());
        walk(child->object());
      }
    };
    walk(root);
    return out;
  }
};

}  // namespace testsupport
