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

// The fonts the text renderer will draw the tables with: one for Latin, Greek and Cyrillic, and one
// face of a collection for each of Chinese (two scripts), Japanese and Korean, in its own forms.
struct FontFile {
  const char* name;
  const char* path;
  int index;  // of the face in a collection
  const char* package;
};
constexpr FontFile kRegular{"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0,
                            "fonts-dejavu-core"};
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr FontFile kJapanese{"Noto Sans CJK JP", kNotoCjk, 0, "fonts-noto-cjk"};
constexpr FontFile kKorean{"Noto Sans CJK KR", kNotoCjk, 1, "fonts-noto-cjk"};
constexpr FontFile kSimplified{"Noto Sans CJK SC", kNotoCjk, 2, "fonts-noto-cjk"};
constexpr FontFile kTraditional{"Noto Sans CJK TC", kNotoCjk, 3, "fonts-noto-cjk"};

const FontFile& FontFor(Language language) {
  switch (language) {
    case Language::ChineseSimplified:
      return kSimplified;
    case Language::ChineseTraditional:
      return kTraditional;
    case Language::Japanese:
      return kJapanese;
    case Language::Korean:
      return kKorean;
    default:
      return kRegular;
  }
}

// The character map of one font in a font file (a collection holds several).
class CharacterMap {
 public:
  bool Load(const FontFile& font) {
    std::ifstream in(font.path, std::ios::binary);
    if (!in) return false;
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, font.index);
    return offset >= 0 && stbtt_InitFont(&info_, bytes, offset) != 0;
  }
  bool Covers(char32_t c) const { return GlyphOf(c) != 0; }
  int GlyphOf(char32_t c) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(c)); }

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
  for (const FontFile* font : {&kRegular, &kJapanese, &kKorean, &kSimplified, &kTraditional}) {
    ASSERT_TRUE(maps[font].Load(*font)) << font->name << " cannot be read at " << font->path << " (package "
                                        << font->package << ", installed by scripts/setup)";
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
  ASSERT_TRUE(regular.Load(kRegular)) << kRegular.package;
  ASSERT_TRUE(cjk.Load(kSimplified)) << kSimplified.package;
  for (char32_t c : {U'A', U'ğ', U'İ', U'Ж', U'ё', U'…', U'«', U'\u00A0'})
    EXPECT_TRUE(regular.Covers(c)) << CodePointName(c);
  for (char32_t c : {U'中', U'國', U'あ', U'カ', U'한', U'。', U'「'}) {
    EXPECT_FALSE(regular.Covers(c)) << CodePointName(c);
    EXPECT_TRUE(cjk.Covers(c)) << CodePointName(c);
  }
  EXPECT_FALSE(cjk.Covers(U'\U0001F37A')) << "a character neither font draws";
}

// Each language's face draws the shared characters in that language's own forms: the faces of the
// collection map some code points to different glyphs.
TEST(FontCoverage, EachChineseJapaneseAndKoreanFaceHasItsOwnForms) {
  CharacterMap japanese, korean, simplified, traditional;
  ASSERT_TRUE(japanese.Load(kJapanese) && korean.Load(kKorean) && simplified.Load(kSimplified) &&
              traditional.Load(kTraditional))
      << kJapanese.package;
  // 骨 is drawn differently in mainland China, Taiwan and Japan, 直 in China and Japan, 次 in Korea
  // and Japan.
  EXPECT_NE(simplified.GlyphOf(U'直'), japanese.GlyphOf(U'直'));
  EXPECT_NE(simplified.GlyphOf(U'骨'), japanese.GlyphOf(U'骨'));
  EXPECT_NE(traditional.GlyphOf(U'骨'), japanese.GlyphOf(U'骨'));
  EXPECT_NE(traditional.GlyphOf(U'骨'), simplified.GlyphOf(U'骨'));
  EXPECT_NE(korean.GlyphOf(U'次'), japanese.GlyphOf(U'次'));
  for (const CharacterMap* map : {&japanese, &korean, &simplified, &traditional})
    EXPECT_EQ(map->GlyphOf(U'A'), japanese.GlyphOf(U'A')) << "Latin letters are shared";
}
