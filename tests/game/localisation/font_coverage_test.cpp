#include <gtest/gtest.h>

#include <unicode/utf8.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/localisation/Language.h"
#include "game/localisation/TextTables.h"
#include "tests/game/localisation/LocalisationTestData.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

using Language = LanguageType;

namespace {

// The fonts the text renderer will draw the tables with: one for Latin, Greek and Cyrillic, one for
// Chinese, Japanese and Korean.
struct FontFile {
  const char* name;
  const char* path;
  const char* package;
};
constexpr FontFile kRegular{"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "fonts-dejavu-core"};
constexpr FontFile kCjk{"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                        "fonts-wqy-microhei"};

const FontFile& FontFor(Language language) {
  switch (language) {
    case Language::ChineseSimplified:
    case Language::ChineseTraditional:
    case Language::Japanese:
    case Language::Korean:
      return kCjk;
    default:
      return kRegular;
  }
}

// The character map of the first font in a font file (a collection holds several).
class CharacterMap {
 public:
  bool Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    return offset >= 0 && stbtt_InitFont(&info_, bytes, offset) != 0;
  }
  bool Covers(char32_t c) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(c)) != 0; }

 private:
  std::string data_;
  stbtt_fontinfo info_{};
};

// What the renderer draws of a text: markup tags and placeholders are replaced, line breaks start a
// new line; every other character needs a glyph.
std::string Drawn(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i).starts_with("<color=") || text.substr(i).starts_with("</color>") ||
        text.substr(i).starts_with("<sprite index=")) {
      const std::size_t end = text.find('>', i);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
      i += 3;
    } else if (text[i] == '\n') {
      ++i;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string CodePointName(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

}  // namespace

// The characters of all twelve tables, each checked against the font its language is drawn with.
TEST(FontCoverage, TheChosenFontsCoverEveryCharacterOfTheTables) {
  std::map<const FontFile*, CharacterMap> maps;
  for (const FontFile* font : {&kRegular, &kCjk}) {
    ASSERT_TRUE(maps[font].Load(font->path))
        << font->name << " cannot be read at " << font->path << " (package " << font->package
        << ", installed by scripts/setup)";
  }

  for (int i = 0; i < engine::EnumCount<LanguageType>; ++i) {
    const auto language = static_cast<Language>(i);
    const std::string name = engine::EnumName(language);
    const FontFile& font = FontFor(language);
    const CharacterMap& map = maps.at(&font);

    std::map<char32_t, std::vector<std::string>> keysByCharacter;
    std::map<char32_t, std::string> written;
    for (const TextTable::Entry* entry : TextTables::Get(language).Entries()) {
      const std::string drawn = Drawn(entry->second);
      const auto* bytes = reinterpret_cast<const uint8_t*>(drawn.data());
      const auto length = static_cast<int32_t>(drawn.size());
      for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        const int32_t start = at;
        U8_NEXT(bytes, at, length, c);
        ASSERT_GE(c, 0) << name << ", " << entry->first << ": not UTF-8";
        written.try_emplace(static_cast<char32_t>(c), drawn.substr(static_cast<std::size_t>(start),
                                                                   static_cast<std::size_t>(at - start)));
        auto& keys = keysByCharacter[static_cast<char32_t>(c)];
        if (keys.empty() || keys.back() != entry->first) keys.push_back(entry->first);
      }
    }
    RecordProperty(name + "_characters", static_cast<int>(keysByCharacter.size()));

    for (const auto& [c, keys] : keysByCharacter) {
      if (map.Covers(c)) continue;
      std::string list;
      for (std::size_t k = 0; k < keys.size() && k < 10; ++k)
        list += (k == 0 ? "" : ", ") + keys[k];
      if (keys.size() > 10) list += " and " + std::to_string(keys.size() - 10) + " more";
      ADD_FAILURE() << name << ": " << CodePointName(c) << " \"" << written.at(c) << "\" has no glyph in "
                    << font.name << "; used by " << list;
    }
  }
}

// The character maps are read for real: each font lacks what the other script's font is there for.
TEST(FontCoverage, CharacterMapsTellTheScriptsApart) {
  CharacterMap regular, cjk;
  ASSERT_TRUE(regular.Load(kRegular.path)) << kRegular.package;
  ASSERT_TRUE(cjk.Load(kCjk.path)) << kCjk.package;
  for (char32_t c : {U'A', U'ğ', U'İ', U'Ж', U'ё', U'…', U'«', U'\u00A0'})
    EXPECT_TRUE(regular.Covers(c)) << CodePointName(c);
  for (char32_t c : {U'中', U'國', U'あ', U'カ', U'한', U'。', U'「'}) {
    EXPECT_FALSE(regular.Covers(c)) << CodePointName(c);
    EXPECT_TRUE(cjk.Covers(c)) << CodePointName(c);
  }
  EXPECT_FALSE(cjk.Covers(U'\U0001F37A')) << "a character neither font draws";
}
