/*
 * Owns the single language model and looks texts up in the current language's table, then in
 * English, and throws when both lack the key. A language change stores the language first, then
 * sets the default font, then tells the listeners.
 */
#include "game/core/LocalizationModel.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/ui/UiContext.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/localisation/LabelFont.h"
#include "game/localisation/TextTables.h"

namespace {

std::unique_ptr<LocalizationModel>& Instance() {
  static std::unique_ptr<LocalizationModel> instance;
  return instance;
}

}  // namespace

LocalizationModel* LocalizationModel::I() {
  auto& instance = Instance();
  if (!instance) {
    instance = std::make_unique<LocalizationModel>();
    // The registered reset empties the pointer, so the next I() makes a fresh model in English and
    // registers again; pointers kept from before are then dangling.
    SingleInstances::Register(&Instance(), [] { Instance().reset(); });
  }
  return instance.get();
}

void LocalizationModel::ChangeLanguage(LanguageType lang) {
  Language = lang;
  // The rich-text labels, which have no font of their own, take the language's forms of the shared
  // characters before any listener lays out its texts again.
  if (GameServices::Installed()) {
    if (engine::UiContext* ui = GameServices::Current().ui)
      ui->set_defaultFont(InterfaceFontName(LabelFontFor(lang)));
  }
  // Raised last, so listeners that call GetText already get the new language.
  OnLanguageChanged.Invoke();
}

const std::string& LocalizationModel::GetText(std::string_view key) {
  const LanguageType language = I()->Language;
  if (const TextTable* current = TextTables::Find(language)) {
    if (const std::string* text = current->Find(key)) return *text;
  }
  // For English the table has just been searched, so a second lookup is skipped and the key goes
  // straight to the exception.
  if (language != LanguageType::English) {
    if (const std::string* text = KeysEnglish::Dict().Find(key)) {
      engine::Log::Error(std::string("Key could not be found: ").append(key));
      return *text;
    }
  }
  throw std::runtime_error(engine::Format("No translation for {0} in {1}", key, engine::EnumName(language)));
}
