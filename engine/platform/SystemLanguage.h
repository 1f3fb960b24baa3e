#pragma once

#include <string>
#include <string_view>

namespace engine {

// The device language as a name such as "English", "French", "ChineseSimplified" or
// "ChineseTraditional", from a POSIX locale name ("fr_FR.UTF-8", "zh_TW", "pt_BR@euro"). Languages
// outside the list read "Unknown"; an empty, "C" or "POSIX" locale reads "English".
std::string SystemLanguageFromLocale(std::string_view locale);

// The same for this process: LC_ALL, then LC_MESSAGES, then LANG.
std::string SystemLanguage();

}  // namespace engine
