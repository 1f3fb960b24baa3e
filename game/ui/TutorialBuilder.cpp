/*
 * Creates the tutorial's bubbles and pointing hands and wires them to a TutorialController. There
 * are two pairs, one on a canvas below the popups and one on a canvas above them. Besides these
 * the controller gets the rects of HUD buttons, some found by object name and some through the
 * HUD's own handles. They are looked up once, so the HUD has to be built before BuildTutorial
 * runs; a button that isn't found gives a null rect and doesn't stop the build.
 */
#include "game/ui/TutorialBuilder.h"

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/TutorialController.h"
#include "game/ui/TutorialHandController.h"
#include "game/ui/TutorialMessage.h"
#include "game/ui/UiBuild.h"
#include "game/ui/UiController.h"

namespace {

using engine::Vec2;

// Above the HUD (0) and below the popups (100); above the popups and below the fade (1000).
constexpr int kMainSortingOrder = 50;
constexpr int kPopupsSortingOrder = 500;
constexpr Vec2 kSmallestLayout(1660, 1080);
constexpr Vec2 kHandSize(110, 110);

// Both anchors are one point, so the size delta is the real size; the position is the offset from
// that point to the pivot.
engine::RectTransform& Anchor(engine::RectTransform& rect, Vec2 anchor, Vec2 pivot, Vec2 position,
                              Vec2 size) {
  rect.set_anchorMin(anchor);
  rect.set_anchorMax(anchor);
  rect.set_pivot(pivot);
  rect.set_anchoredPosition(position);
  rect.set_sizeDelta(size);
  return rect;
}

}  // namespace

// A bubble of parchment in the middle of the canvas, hidden until shown, with its label over the top
// and the next button in the lower right corner.
TutorialMessage& BuildTutorialBubble(engine::Object& parent, const char* name) {
  engine::UiContext& ui = UiBuild::Context();
  engine::Image& panel = engine::UiControls::CreatePanel(ui, parent, name);
  Anchor(panel.rectTransform(), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(560, 200));
  // Only the next button takes the pointer: a drag or click past the bubble reaches the tavern.
  panel.set_raycastTarget(false);
  auto& group = panel.object().AddComponent<engine::CanvasGroup>();
  engine::Text& label = UiBuild::Label(panel.object(), "MessageLabel", 30, engine::UiControls::kInk,
                                       engine::TextAnchor::UpperLeft);
  label.set_resizeTextForBestFit(false);
  label.set_raycastTarget(false);
  // Centred with (560 - 510) / 2 = 25 free on each side and 24 above.
  Anchor(label.rectTransform(), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -24), Vec2(510, 60));
  engine::Button& next = UiBuild::Button(panel.object(), "NextButton", "", 26);
  // The button is made with an empty caption, and LocalizedLabel supplies the text from its key.
  if (engine::Text* caption = next.object().GetComponentInChildren<engine::Text>())
    caption->object().AddComponent<LocalizedLabel>(std::string("tutorial_next"));
  Anchor(next.rectTransform(), Vec2(1, 0), Vec2(1, 0), Vec2(-16, 12), Vec2(150, 52));
  auto& bubble = panel.object().AddComponent<TutorialMessage>();
  bubble.rectTransform = engine::Handle<engine::RectTransform>(&panel.rectTransform());
  bubble.messageLabel = engine::Handle<engine::Text>(&label);
  bubble.nextButton = engine::Handle<engine::Object>(&next.object());
  bubble.canvasGroup = engine::Handle<engine::CanvasGroup>(&group);
  // The click handler holds a handle instead of a reference, so a click after the bubble is gone
  // does nothing.
  engine::Handle<TutorialMessage> self(&bubble);
  next.object().AddComponent<ClickBinding>(next, [self] {
    if (TutorialMessage* b = self.get()) b->Close();
  });
  // Deactivated last, once all parts are wired.
  panel.object().SetActive(false);
  return bubble;
}

// The hand's picture anchored at the canvas's lower-left corner, where its positions count from, with
// its fingertip at its pivot. It never takes a click meant for what it points at.
TutorialHandController& BuildTutorialHand(engine::Object& parent, const char* name) {
  engine::Object& holder = parent.runtime().CreateObject(name, &parent);
  UiBuild::Rect(holder).Stretch();
  engine::Image& image = UiBuild::Icon(holder, "TutorialHand", "Hand");
  // With the pivot at the middle of the top edge, a hand placed at (400, 300) covers x 345 to 455
  // and y 190 to 300.
  Anchor(image.rectTransform(), Vec2(0, 0), Vec2(0.5f, 1), Vec2(0, 0), kHandSize);
  image.set_raycastTarget(false);
  // Only the picture is switched off; the holder with the controller stays active.
  image.set_enabled(false);
  auto& hand = holder.AddComponent<TutorialHandController>();
  hand.hand = engine::Handle<engine::Image>(&image);
  return hand;
}

namespace {

engine::Canvas& TutorialCanvas(engine::Runtime& runtime, const char* name, int order) {
  engine::Canvas& canvas = engine::UiControls::CreateCanvas(runtime, UiBuild::Context(), name, order);
  canvas.set_minimumSize(kSmallestLayout);
  return canvas;
}

// Searches depth first and leaves out the root itself. The first match in child order wins, so one
// deep under the first child comes before a direct second child of the same name. Null when there
// is none.
engine::Object* FindBelow(engine::Object& root, std::string_view name) {
  for (engine::Transform* child : root.transform().children()) {
    if (child->object().name() == name) return &child->object();
    if (engine::Object* found = FindBelow(child->object(), name)) return found;
  }
  return nullptr;
}

// Accepts a null root, which then counts as not found.
engine::RectTransform* RectOf(engine::Object* root, std::string_view name) {
  engine::Object* found = root ? FindBelow(*root, name) : nullptr;
  return found ? found->GetComponent<engine::RectTransform>() : nullptr;
}

// The same for a widget the HUD keeps a handle to; an empty handle gives null.
template <class T>
engine::RectTransform* RectOf(const engine::Handle<T>& widget) {
  return widget ? &widget->rectTransform() : nullptr;
}

}  // namespace

TutorialController& BuildTutorial(engine::Runtime& runtime, engine::Object& owner, UiController& hud,
                                  ITutorialScene& scene) {
  engine::Canvas& mainCanvas = TutorialCanvas(runtime, "TutorialCanvas", kMainSortingOrder);
  engine::Canvas& popupCanvas = TutorialCanvas(runtime, "TutorialPopupCanvas", kPopupsSortingOrder);
  // The hands over the bubbles.
  TutorialMessage& message = BuildTutorialBubble(mainCanvas.object(), "TutorialMessage");
  TutorialHandController& hand = BuildTutorialHand(mainCanvas.object(), "TutorialHand");
  TutorialMessage& popupMessage = BuildTutorialBubble(popupCanvas.object(), "TutorialMessageForPopups");
  TutorialHandController& popupHand = BuildTutorialHand(popupCanvas.object(), "TutorialHandForPopups");

  auto& tutorial = owner.AddComponent<TutorialController>();
  tutorial.uiController = engine::Handle<UiController>(&hud);
  // A plain pointer, unlike the handles around it: the scene must outlive the controller.
  tutorial.scene = &scene;
  tutorial.tutorialMessage = engine::Handle<TutorialMessage>(&message);
  tutorial.tutorialMessageForPopups = engine::Handle<TutorialMessage>(&popupMessage);
  tutorial.tutorialHandController = engine::Handle<TutorialHandController>(&hand);
  tutorial.tutorialHandForPopupsController = engine::Handle<TutorialHandController>(&popupHand);
  tutorial.canvas =
      engine::Handle<engine::RectTransform>(mainCanvas.object().GetComponent<engine::RectTransform>());
  engine::Object* hudRoot = hud.GameUi();
  // This button and the next are found by name, so the strings must match the HUD objects letter
  // for letter; a renamed object leaves the handle empty.
  tutorial.structureShopButton = engine::Handle<engine::RectTransform>(RectOf(hudRoot, "BuildButton"));
  tutorial.diningRoomButton = engine::Handle<engine::RectTransform>(RectOf(hudRoot, "DinningRoomButton"));
  tutorial.staffButton = engine::Handle<engine::RectTransform>(RectOf(hud.staffButton));
  tutorial.backButton = engine::Handle<engine::RectTransform>(RectOf(hud.backButton));
  tutorial.playButton = engine::Handle<engine::RectTransform>(RectOf(hud.playButton));
  // The HUD's upgradeButton is what the tutorial calls researchButton.
  tutorial.researchButton = engine::Handle<engine::RectTransform>(RectOf(hud.upgradeButton));
  return tutorial;
}
