#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Text;
class UiContext;
}  // namespace engine

// Fills the label on its object with the text of `key` (formatted with `parameters`) when created and
// whenever the language changes. A plain label (no rich text) also takes the font of the language.
class LocalizedLabel : public engine::Component {
 public:
  LocalizedLabel() = default;
  LocalizedLabel(std::string key, std::vector<std::string> parameters = {})
      : key(std::move(key)), parameters(std::move(parameters)) {}

  std::string key;
  std::vector<std::string> parameters;

  void Refresh();
  // Gives a plain label the font of the current language.
  static void SetFontForLegacyText(engine::Text& label);
  // Makes the font of the current language the one of every label without a font of its own (the
  // rich-text labels), so that Chinese, Japanese and Korean texts show their own forms of the shared
  // characters there too. Without a context, the installed one (none: nothing happens).
  static void UseLanguageFont(engine::UiContext* context = nullptr);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription languageChanged_;
};

// Gives the plain label on its object the font of the current language when created; it does not
// follow later changes.
class LabelFontSwitcher : public engine::Component {
 protected:
  void Awake() override;
};
