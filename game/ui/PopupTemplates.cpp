#include "game/ui/PopupTemplates.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/SmallPopups.h"

namespace {

using engine::Vec2;

engine::UiContext& Context() {
  engine::UiContext* ui = GameServices::Current().ui;
  if (!ui) throw std::logic_error("Popups need the interface context (GameServices::ui)");
  return *ui;
}

engine::RectTransform& Rect(engine::Object& o) {
  if (auto* r = o.GetComponent<engine::RectTransform>()) return *r;
  return o.AddComponent<engine::RectTransform>();
}

engine::Text& Label(engine::Object& parent, const char* name, int size, float top, float height) {
  engine::Text& text = engine::UiControls::CreateText(Context(), parent, "", size, name);
  text.set_color(engine::UiControls::kInk);
  text.set_alignment(engine::TextAnchor::MiddleCenter);
  text.set_resizeTextForBestFit(true);
  text.set_resizeTextMinSize(14);
  text.set_resizeTextMaxSize(size);
  auto& r = text.rectTransform();
  r.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  r.set_pivot(Vec2(0.5f, 1));
  r.set_sizeDelta(Vec2(-120, height));
  r.set_anchoredPosition(Vec2(0, -top));
  return text;
}

engine::Button& AnswerButton(engine::Object& panel, const char* name, const char* key, float x) {
  engine::Button& button = engine::UiControls::CreateButton(Context(), panel, "", name);
  auto& r = button.rectTransform();
  r.SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 0));
  r.set_pivot(Vec2(0.5f, 0));
  r.set_anchoredPosition(Vec2(x, 40));
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
    label->object().AddComponent<LocalizedLabel>(key);
  }
  return button;
}

}  // namespace

namespace PopupTemplates {

engine::Object& BuildFrame(engine::Object& root, Popup& popup, engine::Vec2 panelSize) {
  engine::UiContext& ui = Context();
  Rect(root).Stretch();

  engine::Object& background = root.runtime().CreateObject("Background", &root);
  auto& backdropImage = background.AddComponent<engine::Image>();
  backdropImage.set_color(engine::Color(0, 0, 0, 0));
  backdropImage.rectTransform().Stretch();
  auto& backdrop = background.AddComponent<engine::Button>();
  backdrop.set_targetGraphic(&backdropImage);
  backdrop.set_transition(engine::Selectable::Transition::None);
  popup.backgroundDisabler = engine::Handle<engine::Button>(&backdrop);

  engine::Object& safe = root.runtime().CreateObject("SafeBg", &root);
  Rect(safe).Stretch();
  popup.safeBg = engine::Handle<engine::RectTransform>(&Rect(safe));

  engine::Image& panel = engine::UiControls::CreatePanel(ui, root, "Holder");
  panel.rectTransform().SetAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
  panel.rectTransform().set_sizeDelta(panelSize);
  panel.rectTransform().set_anchoredPosition(Vec2(0, 0));
  auto& group = panel.object().AddComponent<engine::CanvasGroup>();
  popup.holder = engine::Handle<engine::CanvasGroup>(&group);
  popup.holderRectTransform = engine::Handle<engine::RectTransform>(&panel.rectTransform());

  engine::Button& close = engine::UiControls::CreateButton(ui, panel.object(), "X", "CloseButton");
  close.rectTransform().SetAnchors(Vec2(1, 1), Vec2(1, 1));
  close.rectTransform().set_sizeDelta(Vec2(68, 68));
  close.rectTransform().set_anchoredPosition(Vec2(-20, -20));
  close.rectTransform().set_pivot(Vec2(1, 1));
  popup.closeButton = engine::Handle<engine::Button>(&close);
  return panel.object();
}

const engine::Prefab& MessagePopup() {
  static const engine::Prefab prefab{
      "MessagePopup", [](engine::Object& root) {
        auto& popup = root.AddComponent<::MessagePopup>();
        engine::Object& panel = BuildFrame(root, popup, Vec2(960, 520));
        popup.titleLabel = engine::Handle<engine::Text>(&Label(panel, "Title", 44, 40, 70));
        popup.messageLabel = engine::Handle<engine::Text>(&Label(panel, "Message", 32, 130, 330));
      }};
  return prefab;
}

const engine::Prefab& AreYouSurePopup() {
  static const engine::Prefab prefab{
      "AreYouSurePopup", [](engine::Object& root) {
        auto& popup = root.AddComponent<::AreYouSurePopup>();
        engine::Object& panel = BuildFrame(root, popup, Vec2(960, 520));
        engine::Text& title = Label(panel, "Title", 44, 40, 70);
        title.object().AddComponent<LocalizedLabel>("alertPopup_title");
        popup.messageLabel = engine::Handle<engine::Text>(&Label(panel, "Message", 32, 130, 230));
        engine::Button& yes = AnswerButton(panel, "YesButton", "alertPopup_yes", -170);
        engine::Button& no = AnswerButton(panel, "NoButton", "alertPopup_cancel", 170);
        engine::Handle<::AreYouSurePopup> self(&popup);
        // The subscriptions go with the buttons, which go with the popup.
        yes.object().AddComponent<ClickBinding>(yes, [self] {
          if (auto* p = self.get()) p->OnConfirmClick(true);
        });
        no.object().AddComponent<ClickBinding>(no, [self] {
          if (auto* p = self.get()) p->OnConfirmClick(false);
        });
      }};
  return prefab;
}

engine::Prefab& SettingsPopup() {
  static engine::Prefab prefab{"SettingsPopup", {}};
  return prefab;
}

engine::Prefab& LoadGamePopup() {
  static engine::Prefab prefab{"LoadGamePopup", {}};
  return prefab;
}

}  // namespace PopupTemplates
