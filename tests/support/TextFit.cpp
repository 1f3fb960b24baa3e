#include "tests/support/TextFit.h"

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/TextLayout.h"
#include "game/core/SettingsModel.h"
#include "game/ui/LocalizationModel.h"

namespace testsupport {

const std::vector<LanguageType>& AllLanguages() {
  static const std::vector<LanguageType> all = [] {
    std::vector<LanguageType> out;
    for (LanguageType l : engine::EnumValues<LanguageType>())
      out.push_back(l);
    return out;
  }();
  return all;
}

void UseLanguage(LanguageType language) {
  if (SettingsModel* settings = SettingsModel::I()) settings->ChosenLanguage = language;
  LocalizationModel::I()->ChangeLanguage(language);
}

namespace {

// A word longer than the box even at the smallest size may be split (a typed name of forty W); a
// word split at a larger size, or by a label that cannot shrink, is a text that does not fit.
bool SplitOnlyWhereNothingElseCould(engine::Text& label, const engine::TextLayout& layout) {
  if (!layout.splitsWord() || !layout.fitsHeight() || !label.resizeTextForBestFit() ||
      layout.fontSize() > static_cast<float>(label.resizeTextMinSize()))
    return false;
  const float width = label.textRect().width;
  for (const engine::TextLayout::Line& line : layout.lines()) {
    if (line.width > width + 0.01f) return false;
  }
  return true;
}

}  // namespace

std::string FitProblem(engine::Text& label) {
  if (label.text().empty() || label.fits()) return {};
  const engine::TextLayout* layout = label.layout();
  if (layout && SplitOnlyWhereNothingElseCould(label, *layout)) return {};
  const engine::Rect box = label.textRect();
  return label.object().name() + " (" + std::to_string(static_cast<int>(box.width)) + "x" +
         std::to_string(static_cast<int>(box.height)) + ", size " +
         std::to_string(static_cast<int>(label.resolvedFontSize())) + "): \"" + label.text() + "\"" +
         (layout && layout->splitsWord() ? " (a word split between letters)" : "");
}

std::string FitProblemWith(engine::Text& label, std::string_view text) {
  label.set_text(text);
  return FitProblem(label);
}

std::vector<std::string> LabelsThatDoNotFit(const engine::Object& root) {
  std::vector<std::string> out;
  for (engine::Text* label : root.GetComponentsInChildren<engine::Text>()) {
    if (std::string problem = FitProblem(*label); !problem.empty()) {
      const engine::Object* parent = label->object().parent();
      out.push_back((parent ? parent->name() + "/" : std::string()) + problem);
    }
  }
  return out;
}

}  // namespace testsupport
