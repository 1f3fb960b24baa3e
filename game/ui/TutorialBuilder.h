#pragma once

namespace engine {
class Object;
class Runtime;
}  // namespace engine
class ITutorialScene;
class TutorialController;
class TutorialHandController;
class TutorialMessage;
class UiController;

// The tutorial's two bubbles and two hands, each pair on a canvas of its own: the main pair above the
// HUD, the popup pair above the popups. The controller goes on `owner` with every reference set;
// its Init is left to the caller.
TutorialController& BuildTutorial(engine::Runtime& runtime, engine::Object& owner, UiController& hud,
                                  ITutorialScene& scene);

// One bubble, hidden, in the middle of `parent` (a canvas); its next button closes it.
TutorialMessage& BuildTutorialBubble(engine::Object& parent, const char* name);
// One hand, its picture disabled, positioned from the lower-left corner of `parent` (a canvas).
TutorialHandController& BuildTutorialHand(engine::Object& parent, const char* name);
