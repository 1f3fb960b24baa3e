/*
 * Maps a locale name such as de_DE.UTF-8 to an English language name. SystemLanguage picks the
 * locale from the environment and SystemLanguageFromLocale does the mapping, so the mapping can be
 * used without touching the environment.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {

std::string SystemLanguageFromLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    // Drops the encoding and modifier: en_US.UTF-8 becomes en_us.
    if (c == '.' || c == '@') break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code.empty() || code == "c" || code == "posix") return "English";
  // pt_br splits into pt and br. Without a separator the whole code is the language and the region
  // stays empty.
  std::string language = code.substr(0, code.find_first_of("_-"));
  std::string region = code.size() > language.size() ? code.substr(language.size() + 1) : "";
  if (language == "zh") {
    bool traditional = region == "tw" || region == "hk" || region == "mo" || region == "hant";
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kNames{{
      {"en", "English"},    {"fr", "French"},    {"de", "German"},  {"es", "Spanish"},   {"it", "Italian"},
      {"pt", "Portuguese"}, {"ru", "Russian"},   {"tr", "Turkish"}, {"ja", "Japanese"},  {"ko", "Korean"},
      {"nl", "Dutch"},      {"pl", "Polish"},    {"sv", "Swedish"}, {"da", "Danish"},    {"fi", "Finnish"},
      {"no", "Norwegian"},  {"nb", "Norwegian"}, {"cs", "Czech"},   {"uk", "Ukrainian"}, {"el", "Greek"},
      {"hu", "Hungarian"},  {"ar", "Arabic"},
  }};
  for (const auto& [iso, name] : kNames) {
    if (language == iso) return std::string(name);
  }
  return "Unknown";
}

std::string SystemLanguage() {
  // The order is the POSIX precedence, and a variable that is set but empty is passed over.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return SystemLanguageFromLocale(value);
  }
  // With no locale set, the empty name yields English.
  return SystemLanguageFromLocale("");
}

}  // namespace engine
