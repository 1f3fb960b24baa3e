/*
 * Assembles the layers shared by the scenes: the main canvas with its event system, a popup canvas
 * and a fade canvas. Sorting orders, not creation order, decide what lies on top. The components
 * are created through the runtime and joined by handles, and the returned struct only carries
 * plain pointers to them. The backdrop camera is built separately, by its own function.
 */
#include "game/ui/SceneInterface.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/TransitionController.h"

namespace {
// Popups above the scene's screens, the fade above the popups.
constexpr int kPopupSortingOrder = 100;
// The gap between the two orders leaves room for other canvases, such as the reward button's at
// 500.
constexpr int kFadeSortingOrder = 1000;
// The screens are laid out to fit a 4:3 window (1663 units wide) and a 16:9 one (1080 high).
constexpr engine::Vec2 kSmallestLayout(1660, 1080);
}  // namespace

SceneInterface SceneInterface::Create(engine::Runtime& runtime, std::string_view loadingTextKey) {
  // Installed() is asked first, so missing services and a missing context end in the same
  // exception.
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  if (!ui) throw std::logic_error("The scene's interface needs the interface context (GameServices::ui)");
  // The boot sets the language without telling anyone; each scene's labels start in its font.
  LocalizedLabel::UseLanguageFont(ui);
  SceneInterface out;
  out.canvas = &engine::UiControls::CreateCanvas(runtime, *ui, "Canvas");
  out.canvas->set_minimumSize(kSmallestLayout);
  out.eventSystem = &engine::UiControls::CreateEventSystem(runtime, *ui);

  engine::Canvas& popups = engine::UiControls::CreateCanvas(runtime, *ui, "PopupCanvas", kPopupSortingOrder);
  popups.set_minimumSize(kSmallestLayout);
  // The opener sits on the canvas object, while the holder is a child stretched over the whole
  // canvas.
  engine::Object& holderObject = runtime.CreateObject("PopupHolder", &popups.object());
  holderObject.AddComponent<engine::RectTransform>().Stretch();
  auto& holder = holderObject.AddComponent<PopupHolder>();
  out.popupOpener = &popups.object().AddComponent<PopupOpener>();
  out.popupOpener->popupHolder = engine::Handle<PopupHolder>(&holder);

  engine::Canvas& fadeCanvas =
      engine::UiControls::CreateCanvas(runtime, *ui, "FadeCanvas", kFadeSortingOrder);
  fadeCanvas.set_minimumSize(kSmallestLayout);
  engine::Object& fadeObject = runtime.CreateObject("Fade", &fadeCanvas.object());
  auto& fade = fadeObject.AddComponent<engine::Image>();
  fade.rectTransform().Stretch();
  fade.set_color(engine::Color(0.08f, 0.05f, 0.03f, 0.0f));
  // Disabled and with alpha 0, the image covers nothing until it is enabled and its alpha raised.
  fade.set_enabled(false);
  engine::Text& loading = engine::UiControls::CreateText(*ui, fadeObject, "", 40, "LoadingText");
  loading.set_alignment(engine::TextAnchor::LowerRight);
  loading.set_color(engine::Color(engine::UiControls::kCream.r, engine::UiControls::kCream.g,
                                  engine::UiControls::kCream.b, 0.0f));
  // Insets of 60 at the sides and 50 at top and bottom; aligned lower right, the text ends 60 from
  // the right edge and 50 from the bottom.
  loading.rectTransform().Stretch(engine::Vec2(60, 50), engine::Vec2(-60, -50));
  // The text's rect spans nearly the whole screen, so as a raycast target it would catch clicks
  // meant for what lies below.
  loading.set_raycastTarget(false);
  // An empty key leaves the text blank, with no label to fill it.
  if (!loadingTextKey.empty()) loading.object().AddComponent<LocalizedLabel>(std::string(loadingTextKey));
  out.transition = &fadeCanvas.object().AddComponent<TransitionController>();
  out.transition->fade = engine::Handle<engine::Image>(&fade);
  out.transition->loadingText = engine::Handle<engine::Text>(&loading);
  return out;
}

// Sets only the tag, the clear mode and an opaque colour; position and projection keep the
// camera's defaults.
void CreateBackdropCamera(engine::Runtime& runtime, float r, float g, float b) {
  engine::Object& o = runtime.CreateObject("Main Camera");
  o.set_tag("MainCamera");
  auto& camera = o.AddComponent<engine::Camera>();
  camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
  camera.set_backgroundColor(engine::Color(r, g, b, 1.0f));
}
