/*
 * Checks by table that encoding and modifier suffixes are ignored, that Chinese is split into
 * simplified and traditional by region or script, that "C", "POSIX" and an empty locale mean
 * English, and that an unlisted code gives "Unknown".
 */
#include <gtest/gtest.h>

#include "engine/platform/SystemLanguage.h"

namespace engine {
namespace {

TEST(SystemLanguage, LocaleNamesMapToLanguageNames) {
  const struct {
    const char* locale;
    const char* expected;
  } cases[] = {
      {"fr_FR.UTF-8", "French"},
      {"de_AT", "German"},
      {"pt_BR@euro", "Portuguese"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh-Hant", "ChineseTraditional"},
      {"ja_JP", "Japanese"},
      {"ko", "Korean"},
      {"C", "English"},
      {"", "English"},
      {"POSIX", "English"},
      {"xx_YY", "Unknown"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.expected) << c.locale;
}

}  // namespace
}  // namespace engine
