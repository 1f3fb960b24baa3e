// The first scene: the store's login manager and the consent panel with its two document windows.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/shell/PrivacyurlPanel.h"
#include "game/core/shell/Scenes.h"
#include "game/publisher/KozerilLoginMgr.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/SceneInterface.h"

namespace {

using engine::Vec2;

// Titles in dark wood: gold does not read on parchment.
constexpr engine::Color kTitleBrown{0.42f, 0.22f, 0.08f, 1.0f};

// One point serves as both anchors and as the pivot, so `size` is the full size whatever the
// parent measures, and `position` is the offset between matching points. With anchor (0.5, 1) the
// top centre of the rect hangs from the top centre of its parent, and a y of -40 leaves 40 units
// above it. With (0.5, 0) a positive y lifts it from the bottom edge.
engine::RectTransform& Place(engine::RectTransform& rect, Vec2 anchor, Vec2 size, Vec2 position) {
  rect.SetAnchors(anchor, anchor);
  rect.set_pivot(anchor);
  rect.set_sizeDelta(size);
  rect.set_anchoredPosition(position);
  return rect;
}

// The text is created empty and gets its words through LocalizedLabel and `key`. The box always
// hangs from the parent's top centre, so callers pass a negative y to move down.
engine::Text& Label(engine::UiContext& ui, engine::Object& parent, const char* name, const char* key,
                    int size, Vec2 box, Vec2 position) {
  engine::Text& text = engine::UiControls::CreateText(ui, parent, "", size, name);
  text.set_supportRichText(false);
  text.set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  text.set_verticalOverflow(engine::VerticalWrapMode::Truncate);
  // Translations differ in length, so the font may shrink from `size` down to 16. What still does
  // not fit at 16 is cut by the truncate mode instead of running over the buttons below.
  text.set_resizeTextForBestFit(true);
  text.set_resizeTextMinSize(16);
  text.set_resizeTextMaxSize(size);
  // Labels do not take the pointer, so they cannot catch a click meant for a control they overlap.
  text.set_raycastTarget(false);
  Place(text.rectTransform(), Vec2(0.5f, 1), box, position);
  text.object().AddComponent<LocalizedLabel>(key);
  return text;
}

// The caption shrinks from 32 to 16 as in Label, but its box is the one CreateButton made. An
// empty `onClick` is allowed and leaves the button without a ClickBinding, which is how Document
// makes buttons that PrivacyurlPanel receives by handle.
engine::Button& Plaque(engine::UiContext& ui, engine::Object& parent, const char* name, const char* key,
                       Vec2 anchor, Vec2 size, Vec2 position, std::function<void()> onClick) {
  engine::Button& button = engine::UiControls::CreateButton(ui, parent, "", name);
  Place(button.rectTransform(), anchor, size, position);
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
    label->set_supportRichText(false);
    label->set_fontSize(32);
    label->set_resizeTextForBestFit(true);
    label->set_resizeTextMinSize(16);
    label->set_resizeTextMaxSize(32);
    label->object().AddComponent<LocalizedLabel>(key);
  }
  if (onClick) button.object().AddComponent<ClickBinding>(button, std::move(onClick));
  return button;
}

// A document over the whole screen: a dimmed backdrop that takes the clicks, the text on a panel, the
// read and close buttons under it. Hidden until its panel button shows it.
struct DocumentWindow {
  engine::Object* window = nullptr;
  engine::Button* read = nullptr;
  engine::Button* close = nullptr;
};

// Builds the window hidden and returns raw pointers into the scene. They own nothing, and the
// caller turns them into handles before it returns.
DocumentWindow Document(engine::UiContext& ui, engine::Object& canvas, const char* name, const char* titleKey,
                        const char* textKey) {
  DocumentWindow out;
  engine::Image& backdrop = engine::UiControls::CreateImage(ui, canvas, "", name);
  backdrop.set_color(engine::Color(0, 0, 0, 0.6f));
  backdrop.rectTransform().Stretch();
  // The backdrop is the root of the window, so switching this one object shows or hides the page,
  // its texts and both buttons together.
  out.window = &backdrop.object();
  engine::Image& panel = engine::UiControls::CreatePanel(ui, backdrop.object(), "DocumentPanel");
  Place(panel.rectTransform(), Vec2(0.5f, 0.5f), Vec2(1100, 640), Vec2(0, 0));
  engine::Object& page = panel.object();
  engine::Text& title = Label(ui, page, "Title", titleKey, 46, Vec2(980, 80), Vec2(0, -40));
  title.set_color(kTitleBrown);
  title.set_fontStyle(engine::FontStyle::Bold);
  title.set_alignment(engine::TextAnchor::MiddleCenter);
  // The vertical sums have to fit the 640 high page. The title ends at 40 + 80 = 120 and this box
  // runs from 135 to 475, while the buttons begin at 640 - 50 - 90 = 500, which leaves 25 units
  // free.
  engine::Text& text = Label(ui, page, "Text", textKey, 34, Vec2(980, 340), Vec2(0, -135));
  text.set_alignment(engine::TextAnchor::UpperLeft);
  // The window's name picks the object names of its buttons: "PrivacyWindow" gives CloseYSZ and
  // YSZCBtn, another name gives CloseQD and QDBtn. The std::string makes the comparison go by
  // characters; two `const char*` would compare addresses. Across the page the buttons cover -440
  // to -40 and 40 to 440.
  out.close = &Plaque(ui, page, std::string(name) == "PrivacyWindow" ? "CloseYSZ" : "CloseQD",
                      "privacyPanel_close", Vec2(0.5f, 0), Vec2(400, 90), Vec2(-240, 50), {});
  out.read = &Plaque(ui, page, std::string(name) == "PrivacyWindow" ? "YSZCBtn" : "QDBtn",
                     "privacyPanel_read", Vec2(0.5f, 0), Vec2(400, 90), Vec2(240, 50), {});
  out.window->SetActive(false);
  return out;
}

}  // namespace

// The order matters here: login manager, language, canvas, consent component, its widgets, its
// handles, and its activation last.
void BuildConsentScene(engine::Runtime& runtime) {
  // The store's login comes first: the panel asks it at its set-up.
  runtime.CreateObject("KozerilLoginMgr").AddComponent<KozerilLoginMgr>();
  // Set before the first label is built, so that no text is created under another language than
  // the chosen one. Without settings the language stays as it is.
  if (SettingsModel* settings = SettingsModel::I())
    LocalizationModel::I()->Language = settings->ChosenLanguage;

  CreateBackdropCamera(runtime, 0.16f, 0.10f, 0.06f);
  SceneInterface scene = SceneInterface::Create(runtime);
  engine::UiContext& ui = scene.canvas->context();
  engine::Object& canvas = scene.canvas->object();
  LocalizedLabel::UseLanguageFont(&ui);

  engine::Object& panelObject = runtime.CreateObject("PrivacyurlPanel", &canvas);
  // Kept inactive while its seven handles are still unset; the last line of this function switches
  // it on.
  panelObject.SetActive(false);
  auto& consent = panelObject.AddComponent<PrivacyurlPanel>();
  engine::Handle<PrivacyurlPanel> target(&consent);
  // Makes a click callback from a PrivacyurlPanel method. Both lambdas copy the handle, so the
  // callback stays valid after this function has returned, and a click that comes after the panel
  // is gone does nothing.
  auto call = [target](void (PrivacyurlPanel::*handler)()) {
    return [target, handler] {
      if (PrivacyurlPanel* p = target.get()) (p->*handler)();
    };
  };

  engine::Image& panel = engine::UiControls::CreatePanel(ui, canvas, "PrivacyPanel");
  Place(panel.rectTransform(), Vec2(0.5f, 0.5f), Vec2(1240, 760), Vec2(0, 0));
  engine::Object& body = panel.object();
  engine::Text& title = Label(ui, body, "Title", "privacyPanel_title", 50, Vec2(1120, 90), Vec2(0, -50));
  title.set_color(kTitleBrown);
  title.set_fontStyle(engine::FontStyle::Bold);
  title.set_alignment(engine::TextAnchor::MiddleCenter);
  engine::Text& text = Label(ui, body, "Text", "privacyPanel_text", 36, Vec2(1080, 220), Vec2(0, -160));
  text.set_alignment(engine::TextAnchor::MiddleCenter);
  // Three buttons 340 wide, 370 apart, leave gaps of 30 and cover -540 to 540 of the 1240 wide
  // panel. The text above ends at 160 + 220 = 380, so the row at 420 clears it by 40.
  Plaque(ui, body, "PrivacyButton", "privacyPanel_privacy", Vec2(0.5f, 1), Vec2(340, 84), Vec2(-370, -420),
         call(&PrivacyurlPanel::OnPrivacy));
  Plaque(ui, body, "AgreementButton", "privacyPanel_agreement", Vec2(0.5f, 1), Vec2(340, 84), Vec2(0, -420),
         call(&PrivacyurlPanel::OnAgreement));
  Plaque(ui, body, "InfoListButton", "privacyPanel_infoList", Vec2(0.5f, 1), Vec2(340, 84), Vec2(370, -420),
         call(&PrivacyurlPanel::OnQD));
  // The two answers are anchored to the bottom edge, unlike the row above. Their top is at 760 -
  // 60 - 96 = 604 from the panel's top, 100 below the end of that row at 504.
  Plaque(ui, body, "DeclineButton", "privacyPanel_decline", Vec2(0.5f, 0), Vec2(420, 96), Vec2(-250, 60),
         call(&PrivacyurlPanel::NoButon));
  Plaque(ui, body, "AcceptButton", "privacyPanel_accept", Vec2(0.5f, 0), Vec2(420, 96), Vec2(250, 60),
         call(&PrivacyurlPanel::YesButon));
  // Hidden until the panel's set-up knows that consent is missing.
  body.SetActive(false);

  const DocumentWindow privacy =
      Document(ui, canvas, "PrivacyWindow", "privacyPanel_privacy", "privacyPanel_privacyText");
  const DocumentWindow list =
      Document(ui, canvas, "InfoListWindow", "privacyPanel_infoList", "privacyPanel_infoListText");

  // The component finds its widgets through these handles alone, so a new window or button must be
  // assigned here, before the activation below. The YSZC fields belong to the privacy window and
  // the QD fields to the list window.
  consent.PrivacyPanel = body.handle();
  consent.YSZCWindows = privacy.window->handle();
  consent.YSZCBtn = engine::Handle<engine::Button>(privacy.read);
  consent.CloseYSZ = engine::Handle<engine::Button>(privacy.close);
  consent.QDWindows = list.window->handle();
  consent.QDBtn = engine::Handle<engine::Button>(list.read);
  consent.CloseQD = engine::Handle<engine::Button>(list.close);
  // Must stay last: activated earlier, the component could run with empty handles.
  panelObject.SetActive(true);
}
