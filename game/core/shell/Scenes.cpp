/*
 * Builds the boot, main menu and transit scenes in code and registers a builder for every scene
 * index. The scene manager gets the builders from RegisterScenes, so that call has to come before
 * a scene is loaded by index. Each builder creates its objects and then connects them by handles.
 * The menu is assembled from small section helpers, whose results are handed to one
 * MainMenuController that also receives the button clicks.
 */
#include "game/core/shell/Scenes.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameDate.h"
#include "game/core/GameServices.h"
#include "game/core/shell/ApplicationStarter.h"
#include "game/core/shell/MainMenuController.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/TavernTypeSwitch.h"
#include "game/core/tavern/CursorIcons.h"
#include "game/core/tavern/TavernScene.h"
#include "game/publisher/SceneGameLogin.h"
#include "game/publisher/TalkingDateMangger.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/MusicAndAmbience.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TransitionController.h"

namespace {

using engine::Vec2;

class SceneTransitionStarter : public engine::Component {};

// Makes one menu plaque: the caption comes from the localization key through LocalizedLabel, and
// the click calls the given member function. The size is set here because the panel's column does
// not control it.
engine::Button& MenuButton(engine::UiContext& ui, engine::Object& parent, const char* name, const char* key,
                           MainMenuController& menu, void (MainMenuController::*handler)()) {
  engine::Button& button = engine::UiControls::CreateButton(ui, parent, "", name);
  button.rectTransform().set_sizeDelta(Vec2(440, 84));
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
    label->set_supportRichText(false);
    label->set_fontSize(34);
    // The maximum equals the font size, so automatic fitting may shrink a long translation but
    // cannot enlarge a short one past 34.
    label->set_resizeTextMaxSize(34);
    label->object().AddComponent<LocalizedLabel>(key);
  }
  // The click goes through a handle, so a plaque that outlives its controller does nothing instead
  // of calling a dead object.
  engine::Handle<MainMenuController> target(&menu);
  button.object().AddComponent<ClickBinding>(button, [target, handler] {
    if (MainMenuController* m = target.get()) (m->*handler)();
  });
  return button;
}

}  // namespace

void BuildBootScene(engine::Runtime& runtime) {
  engine::Object& music = runtime.CreateObject("BackgroundMusic");
  SetUpBackgroundMusic(music);
  engine::Object& sound = runtime.CreateObject("SoundManager");
  sound.AddComponent<SoundManager>();
  engine::Object& starter = runtime.CreateObject("ApplicationStarter");
  // The starter is kept inactive while its two handles are filled in, so that it is switched on
  // only when it can reach the music and the sound. Activating it earlier could let it start with
  // empty handles.
  starter.SetActive(false);
  auto& app = starter.AddComponent<ApplicationStarter>();
  app.backgroundMusic = music.handle();
  app.soundManager = sound.handle();
  starter.SetActive(true);
  runtime.CreateObject("GameDate").AddComponent<GameDate>();
  // The boot comes after consent; the analytics start waits for it all the same.
  runtime.CreateObject("TalkingDateMangger").AddComponent<TalkingDateMangger>();
}

namespace {

// ---- The main menu's sections ----

// A warm wooden backdrop under everything.
void MenuBackdrop(engine::UiContext& ui, engine::Object& canvas) {
  engine::Image& back = engine::UiControls::CreateImage(ui, canvas, "ui/frame", "Background");
  // Sliced drawing keeps the frame's border at its own thickness while the middle stretches over
  // the canvas.
  back.set_type(engine::Image::Type::Sliced);
  back.rectTransform().Stretch();
  // The backdrop covers the whole canvas, so it must not catch pointer events.
  back.set_raycastTarget(false);
}

// The game's name over the menu.
engine::Image& MenuLogo(engine::UiContext& ui, engine::Object& canvas) {
  engine::Object& logoObject = canvas.runtime().CreateObject("Logo", &canvas);
  auto& logo = logoObject.AddComponent<engine::Image>();
  // The image itself is fully transparent; what the player sees is the title text beneath it in
  // the hierarchy. The image is still what the function returns and what the controller holds.
  logo.set_color(engine::Color(0, 0, 0, 0));
  logo.set_raycastTarget(false);
  auto& logoRect = logo.rectTransform();
  // Anchor and pivot both sit at the top centre, so the offset of -60 puts the top edge 60 below
  // the top of the canvas, and the height of 200 takes the logo down to 260 at any canvas height.
  logoRect.SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
  logoRect.set_pivot(Vec2(0.5f, 1));
  logoRect.set_sizeDelta(Vec2(1000, 200));
  logoRect.set_anchoredPosition(Vec2(0, -60));
  engine::Text& title = engine::UiControls::CreateText(ui, logoObject, "Brimwold", 120, "Title");
  title.set_alignment(engine::TextAnchor::MiddleCenter);
  title.set_color(engine::UiControls::kGold);
  title.set_fontStyle(engine::FontStyle::Bold);
  title.rectTransform().Stretch();
  return logo;
}

// The panel whose column stacks the menu's plaques.
engine::Object& MenuPanel(engine::UiContext& ui, engine::Object& canvas) {
  engine::Image& panel = engine::UiControls::CreatePanel(ui, canvas, "MenuPanel");
  auto& panelRect = panel.rectTransform();
  panelRect.SetAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
  panelRect.set_sizeDelta(Vec2(560, 660));
  panelRect.set_anchoredPosition(Vec2(0, -90));
  auto& column = panel.object().AddComponent<engine::VerticalLayoutGroup>();
  column.set_spacing(16);
  // The side padding leaves 560 - 60 - 60 = 440, exactly the width MenuButton gives a plaque;
  // change one and the other has to follow.
  column.set_padding(engine::RectOffset{60, 60, 50, 50});
  column.set_childAlignment(engine::TextAnchor::MiddleCenter);
  // With control switched off, the column only positions the plaques and leaves them the size
  // MenuButton set.
  column.set_childControlWidth(false);
  column.set_childControlHeight(false);
  return panel.object();
}

// The plaques are created in the order in which the column stacks them, so moving a call moves its
// button. Only the continue plaque and its label are stored in the controller; the others need
// nothing beyond their click binding.
void MenuButtons(engine::UiContext& ui, engine::Object& panel, MainMenuController& menu) {
  engine::Button& continueButton =
      MenuButton(ui, panel, "ContinueButton", "mainMenu_continue", menu, &MainMenuController::ContinueGame);
  menu.continueButton = engine::Handle<engine::Button>(&continueButton);
  menu.continueButtonLabel =
      engine::Handle<engine::Text>(continueButton.GetComponentInChildren<engine::Text>(true));
  MenuButton(ui, panel, "NewGameButton", "mainMenu_newGame", menu, &MainMenuController::OnNewGameClicked);
  MenuButton(ui, panel, "SandboxButton", "mainMenu_sandbox", menu, &MainMenuController::OnSandboxClicked);
  MenuButton(ui, panel, "LoadButton", "loadGamePopup_title", menu, &MainMenuController::OnLoadGameClick);
  MenuButton(ui, panel, "SettingsButton", "mainMenu_settings", menu, &MainMenuController::OnSettingsClick);
  MenuButton(ui, panel, "ExitButton", "mainMenu_exit", menu, &MainMenuController::ExitGame);
}

}  // namespace

// The menu controller holds the logo, the continue plaque and the scene's fade; each plaque calls the
// controller.
void BuildMainMenuScene(engine::Runtime& runtime) {
  CreateBackdropCamera(runtime, 0.16f, 0.10f, 0.06f);
  SceneInterface scene = SceneInterface::Create(runtime);
  engine::UiContext& ui = scene.canvas->context();
  engine::Object& canvas = scene.canvas->object();
  MenuBackdrop(ui, canvas);
  engine::Image& logo = MenuLogo(ui, canvas);
  engine::Object& panel = MenuPanel(ui, canvas);

  engine::Object& menuObject = runtime.CreateObject("MainMenuController", &canvas);
  auto& menu = menuObject.AddComponent<MainMenuController>();
  // Points into the CursorIcons component on the same object, so the icon lives as long as the
  // menu object does.
  menu.defaultCursorIcon = &menuObject.AddComponent<CursorIcons>().defaultIcon;
  menu.transitionController = engine::Handle<TransitionController>(scene.transition);
  menu.logo = engine::Handle<engine::Image>(&logo);
  // Comes after the controller exists, since the click bindings and the continue handles both
  // refer to it.
  MenuButtons(ui, panel, menu);

  // The publisher's start: the configuration, the probe and the start image.
  auto& start = runtime.CreateObject("SceneGameLogin").AddComponent<SceneGameLogin>();
  // The page opener is passed in as a function, so the publisher's component can open links
  // without knowing about PopupUtility.
  start.openLink = [](const std::string& link) { PopupUtility::OpenPage(link); };

  // The menu appears from the fade.
  scene.transition->DoTransition({}, false, false);
}

// Needs no canvas or menu: a black camera fills the screen while SceneTransitionHelper does the
// work.
void BuildTransitScene(engine::Runtime& runtime) {
  CreateBackdropCamera(runtime, 0.0f, 0.0f, 0.0f);
  runtime.CreateObject("SceneTransitionHelper").AddComponent<SceneTransitionHelper>();
}

// The indices are the same constants that LoadScene callers use, such as Boot after consent and
// Tavern after a loaded save, so a builder must stay paired with its own constant.
void RegisterScenes(engine::Runtime& runtime) {
  engine::SceneManager& scenes = runtime.scenes();
  scenes.Register(SceneIndices::Consent, "Consent", BuildConsentScene);
  scenes.Register(SceneIndices::Boot, "Boot", BuildBootScene);
  scenes.Register(SceneIndices::MainMenu, SceneIndices::MainMenuName, BuildMainMenuScene);
  scenes.Register(SceneIndices::Tavern, "Tavern", BuildTavernScene);
  scenes.Register(SceneIndices::Transit, "Transit", BuildTransitScene);
}
