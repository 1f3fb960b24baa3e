/*
 * Keeps label text and font in step with the current language. Awake subscribes to the language
 * change and fills the label once; each later change runs the same Refresh. Plain labels get their
 * font set directly, while rich-text labels depend on the context's default font, which Refresh
 * does not touch.
 */
#include "game/ui/LocalizedLabel.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/localisation/LabelFont.h"
#include "game/ui/TextFormat.h"

namespace {

engine::UiContext* ContextOf(const engine::Text& label) {
  // The label's own canvas decides the context; the installed services are only the fallback for a
  // label without a canvas.
  if (engine::Canvas* canvas = label.canvas()) return &canvas->context();
  return GameServices::Installed() ? GameServices::Current().ui : nullptr;
}

}  // namespace

void LocalizedLabel::Awake() {
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] { Refresh(); });
  Refresh();
}

void LocalizedLabel::OnDestroy() {
  languageChanged_.Reset();
}

void LocalizedLabel::Refresh() {
  // An empty key leaves the label's existing text and font as they are.
  if (key.empty()) return;
  engine::Text* label = GetComponent<engine::Text>();
  if (!label) return;
  label->set_text(TextFormat::LabelText(key, parameters));
  if (!label->supportRichText()) SetFontForLegacyText(*label);
}

void LocalizedLabel::SetFontForLegacyText(engine::Text& label) {
  engine::UiContext* context = ContextOf(label);
  if (!context) return;
  label.set_font(&context->font(InterfaceFontName(LabelFontFor(LocalizationModel::I()->Language))));
}

void LocalizedLabel::UseLanguageFont(engine::UiContext* context) {
  if (!context) context = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  if (context) context->set_defaultFont(InterfaceFontName(LabelFontFor(LocalizationModel::I()->Language)));
}

void LabelFontSwitcher::Awake() {
  if (engine::Text* label = GetComponent<engine::Text>(); label && !label->supportRichText()) {
    LocalizedLabel::SetFontForLegacyText(*label);
  }
}
