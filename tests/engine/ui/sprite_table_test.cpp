/*
 * Tests how the sprite table and the font list are read from JSON, and how sprites and font faces
 * are then looked up. The sprite file tests write small files to a temporary folder, load them and
 * check the error text or the sprite found; the data tests check the real table and sprite tags in
 * laid out text. Most sprite tests use one shared context, so what a successful load adds outlives
 * the test. The font tests build a FontLibrary from their own lists, covering errors, late opening
 * of faces and line boxes.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/text/TextLayout.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class SpriteFileTest : public ::testing::Test {
 protected:
  // The test's name is part of the folder name, so tests of this fixture don't overwrite each
  // other's files. The folder goes with the fixture, but the context is shared and keeps what was
  // loaded into it.
  SpriteFileTest() : ctx(uitest::SharedContext()) {
    dir = std::filesystem::temp_directory_path() /
          ("brimwold_sprites_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~SpriteFileTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is handed out. An existing file of that name is replaced.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // The message of the error loading `text` raises.
  std::string LoadError(const std::string& text) {
    // Only a SpriteError becomes text; an exception of another type escapes and fails the test. An
    // empty result means the file loaded.
    try {
      ctx.sprites().LoadFile(Write("sprites.json", text));
    } catch (const SpriteError& e) {
      return e.what();
    }
    return "";
  }
  UiContext& ctx;
  std::filesystem::path dir;
};

TEST_F(SpriteFileTest, AMissingOrMalformedFileIsAnErrorNamingTheFileAndTheEntry) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> mentions;
  };
  // Index entries count from 0, so the last case complains about entry 1. "Coin" as entry 0 passes
  // although this file defines no sprites, because the shared table already has it.
  const Case cases[] = {
      {"not JSON", "{\"sprites\": {", {"sprites.json", "not valid JSON"}},
      {"no sprite table", "{\"index\": []}", {"sprites.json", "\"sprites\""}},
      {"no kind", R"({"sprites": {"Coin2": {"colour": "gold"}}})", {"sprites.json", "\"Coin2\"", "emoji"}},
      {"two kinds",
       R"({"sprites": {"Coin2": {"emoji": "🪙", "icon": "star"}}})",
       {"\"Coin2\"", "exactly one"}},
      {"two emoji", R"({"sprites": {"Pair": {"emoji": "🍺🍷"}}})", {"\"Pair\"", "one emoji"}},
      {"emoji the font lacks", R"({"sprites": {"Letter": {"emoji": "Q"}}})", {"\"Letter\"", "no glyph"}},
      {"unknown icon", R"({"sprites": {"Pause2": {"icon": "paws"}}})", {"\"Pause2\"", "\"paws\""}},
      {"unknown drawn piece",
       R"({"sprites": {"Frame2": {"ui": "ui/nothing"}}})",
       {"\"Frame2\"", "ui/nothing"}},
      {"missing picture", R"({"sprites": {"Logo": {"image": "logo.png"}}})", {"\"Logo\"", "logo.png"}},
      {"bad border", R"({"sprites": {"Logo": {"image": "logo.png", "border": [1, 2]}}})", {"\"Logo\""}},
      {"index names nobody",
       R"({"index": ["Coin", "Nobody"], "sprites": {}})",
       {"index entry 1", "\"Nobody\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = LoadError(c.text);
    // Stops the test here, since an empty text would only make each search below fail without
    // saying why.
    ASSERT_FALSE(error.empty());
    for (const std::string& m : c.mentions)
      EXPECT_NE(error.find(m), std::string::npos) << error;
  }
  LogCapture quiet;
  try {
    ctx.sprites().LoadFile(dir / "absent.json");
    FAIL() << "a missing file must not load";
  } catch (const SpriteError& e) {
    EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos);
  }
  // Nothing of a failed file stays: the good entry before the bad one is not there.
  LoadError(R"({"sprites": {"Fine": {"emoji": "🍺"}, "Broken": {"icon": "paws"}}})");
  EXPECT_EQ(ctx.sprites().Find("Fine"), nullptr);
  // Sprites loaded before the failed files must survive them.
  EXPECT_EQ(ctx.sprites().Find("Coin") != nullptr, true);
}

TEST_F(SpriteFileTest, PicturesFromFilesLoadWithTheirBorders) {
  // Four bytes per pixel, so a 2x2 picture takes 16 bytes.
  const std::vector<std::uint8_t> pixels(2 * 2 * 4, 200);
  ASSERT_TRUE(uitest::WriteRgbaPng(dir / "tile.png", 2, 2, pixels));
  const std::string error =
      LoadError(R"({"sprites": {"Tile": {"image": "tile.png", "border": [1, 0, 1, 0]}}})");
  ASSERT_EQ(error, "");
  // A border no float can hold is no size.
  EXPECT_NE(LoadError(R"({"sprites": {"Wide": {"image": "tile.png", "border": [1e39, 0, 1, 0]}}})")
                .find("\"Wide\""),
            std::string::npos);
  // 1e39 is valid JSON and fits a double but is past the largest float, about 3.4e38, so "Wide"
  // fails while "Tile" from the load before stays. Looking it up also decodes the picture while
  // its file still exists; the entry remains in the shared table, and a later test goes through
  // all names there.
  const Sprite* s = ctx.sprites().Find("Tile");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->size, Vec2(2, 2));
  EXPECT_TRUE(s->hasBorder());
  EXPECT_NE(s->texture, nullptr);
}

// Pictures are decoded when first drawn; one that went bad since the table was read draws the box.
TEST_F(SpriteFileTest, APictureThatWentBadAfterTheLoadDrawsTheBox) {
  const std::vector<std::uint8_t> pixels(3 * 2 * 4, 90);
  ASSERT_TRUE(uitest::WriteRgbaPng(dir / "late.png", 3, 2, pixels));
  ASSERT_TRUE(uitest::WriteRgbaPng(dir / "gone.png", 3, 2, pixels));
  // A table of its own: the shared one must not keep the broken entry.
  SpriteTable table(ctx.atlas(), ctx.glyphs(), ctx.fonts());
  // Both pictures must be good at this point, because a missing one already fails the load. "Gone"
  // is spoilt only afterwards.
  table.LoadFile(Write("sprites.json",
                       R"({"sprites": {"Late": {"image": "late.png"}, "Gone": {"image": "gone.png"}}})"));
  Write("gone.png", "no longer a picture");
  const Sprite* late = table.Find("Late");
  ASSERT_NE(late, nullptr);
  // Width and height differ so that swapping them would be noticed.
  EXPECT_EQ(late->size, Vec2(3, 2));
  EXPECT_NE(late->texture, nullptr);
  LogCapture log;
  EXPECT_EQ(table.Find("Gone"), &table.missing());
  // Asked twice on purpose: the second lookup must give the box again without a second error,
  // which the count below checks.
  EXPECT_EQ(table.Find("Gone"), &table.missing());
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST(SpriteDataTest, EverySpriteNameTheDataUsesHasAPicture) {
  UiContext& ctx = uitest::SharedContext();
  std::set<std::string> used;
  // Finds quoted names of three shapes, for example "band_red_2"; group 1 is the name without its
  // quotes. The raw string needs its own delimiter because the pattern itself contains a bracket
  // followed by a quote, which would end a plain one.
  const std::regex name(R"re("((icons/[^"]+)|([a-z]+_portrait_[0-9]+)|(band_[a-z]+_[0-9]+))")re");
  for (const auto& file : Files::ListFiles(uitest::DataFolder())) {
    // The table itself is skipped, otherwise every name it defines would count as used.
    if (file.extension() != ".json" || file.filename() == "sprites.json") continue;
    // Must be a named string that outlives the loop: the regex iterator keeps pointing into it.
    const std::string text = *Files::ReadAllText(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
      used.insert((*it)[1]);
  }
  // Without this, a wrong folder or a pattern that matches nothing would let the loop below pass
  // with nothing to check.
  EXPECT_GT(used.size(), 100u);
  for (const std::string& n : used)
    EXPECT_TRUE(ctx.sprites().Contains(n)) << n << " is used but not in sprites.json";
  // One <sprite index=N> name for each of the 24 inline icons.
  EXPECT_EQ(ctx.sprites().index().size(), 24u);
  for (const std::string& n : ctx.sprites().names()) {
    // The box is left out because the checks below demand a sprite other than the box.
    if (n == "ui/missing") continue;
    const Sprite* s = ctx.sprites().Find(n);
    ASSERT_NE(s, nullptr) << n;
    EXPECT_NE(s, &ctx.sprites().missing()) << n;
    EXPECT_NE(s->texture, nullptr) << n;
    EXPECT_GT(s->size.x * s->size.y, 0) << n;
  }
}

TEST(SpriteDataTest, AnUnknownSpriteInTextShowsTheBoxAndGoesOn) {
  UiContext& ctx = uitest::SharedContext();
  TextLayout layout;
  TextSettings s;
  s.font = &ctx.defaultFont();
  s.extents = Vec2(500, 100);
  LogCapture log;
  layout.Layout("a<sprite name=NoSuchIcon>b<sprite index=99>c<sprite index=0>", s, ctx.boundaries(),
                &ctx.sprites());
  const auto& e = layout.elements();
  // Each tag becomes one element, so the text gives a, box, b, box, c, coin.
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[1].sprite, &ctx.sprites().missing());
  EXPECT_EQ(e[3].sprite, &ctx.sprites().missing());
  EXPECT_EQ(e[5].sprite, ctx.sprites().Find("Coin"));
  // Told once, not at every layout.
  layout.Layout("<sprite name=NoSuchIcon>", s, ctx.boundaries(), &ctx.sprites());
  int warnings = 0;
  // Counts only records with this name, so a message about index 99 doesn't matter. As the table
  // is shared and warns once per name, no other test may ask for NoSuchIcon first.
  for (const auto& r : log.records())
    warnings += r.message.find("NoSuchIcon") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
}

// An index is a whole number: one past the table, or past what an int holds, shows the box; anything
// else is no sprite tag and stays text.
TEST(SpriteDataTest, ASpriteIndexIsAWholeNumberAndOnePastTheTableShowsTheBox) {
  UiContext& ctx = uitest::SharedContext();
  const Sprite* coin = ctx.sprites().Find("Coin");
  // The index has 24 entries, so 23 is the last and 24 the first one past it.
  const Sprite* last = ctx.sprites().FindByIndex(23);
  ASSERT_NE(last, nullptr);
  const Sprite* box = &ctx.sprites().missing();
  struct Case {
    const char* text;
    const Sprite* sprite;  // nullptr: the tag stays text
  };
  // "023" must be read as decimal 23; as octal it would be 19. 2147483648 is one more than an int
  // holds and the 26 digit number is too long even for 64 bits, so neither may wrap round to a
  // valid index.
  const Case cases[] = {
      {"<sprite index=0>", coin},           {"<sprite=0>", coin},
      {"<sprite index=023>", last},         {"<sprite index=24>", box},
      {"<sprite index=2147483647>", box},   {"<sprite index=2147483648>", box},
      {"<sprite index=999999999999>", box}, {"<sprite index=99999999999999999999999999>", box},
      {"<sprite index=1.0>", nullptr},      {"<sprite index=-1>", nullptr},
      {"<sprite index=1e3>", nullptr},
  };
  TextLayout layout;
  TextSettings s;
  s.font = &ctx.defaultFont();
  s.extents = Vec2(2000, 100);
  LogCapture log;
  for (const Case& c : cases) {
    layout.Layout(c.text, s, ctx.boundaries(), &ctx.sprites());
    const auto& e = layout.elements();
    if (c.sprite) {
      ASSERT_EQ(e.size(), 1u) << c.text;
      EXPECT_EQ(e[0].sprite, c.sprite) << c.text;
    } else {
      // The tags are plain ASCII, so bytes equal characters: "<sprite index=-1>" left as text
      // gives 17 elements.
      EXPECT_EQ(e.size(), std::string_view(c.text).size()) << c.text;
    }
  }
}

TEST(FontListTest, AMissingOrMalformedFontListIsAnErrorAndAMissingFontFileIsNot) {
  const auto dir = std::filesystem::temp_directory_path() / "brimwold_fonts_test";
  std::filesystem::create_directories(dir);
  // Writes the list and builds a library from it, returning the error text or an empty string on
  // success. The library is gone when the lambda returns, so this covers only what the constructor
  // does.
  auto error = [&](const std::string& text) -> std::string {
    std::ofstream(dir / "fonts.json") << text;
    try {
      FontLibrary lib(dir / "fonts.json");
    } catch (const FontError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_NE(error("[").find("fonts.json"), std::string::npos);
  EXPECT_NE(error(R"({"families": {}, "fonts": {"Regular": ["Nobody"]}})").find("\"Nobody\""),
            std::string::npos);
  EXPECT_NE(error(R"({"families": {"X": {}}, "fonts": {}})").find("\"X\""), std::string::npos);
  // A negative, a huge, a fractional, a too large whole number and a string. The font file doesn't
  // exist either, yet the message must be about the index, so a bad value counts before the absent
  // file does.
  for (const char* faceIndex : {"-1", "1e20", "1.5", "70000", "\"0\""}) {
    EXPECT_NE(error(std::string(R"({"families": {"X": {"regular": "gone.ttf", "faceIndex": )") + faceIndex +
                    R"(}}, "fonts": {"Regular": ["X"]}})")
                  .find("\"faceIndex\""),
              std::string::npos)
        << faceIndex;
  }
  EXPECT_NE(error(R"({"families": {}, "fonts": {"Regular": []}, "default": 5})").find("\"default\""),
            std::string::npos);
  {
    LogCapture log;
    // The absent file belongs to the only family of the chain, and the list must load all the
    // same; the file is reported in the log instead.
    EXPECT_EQ(error(R"({"families": {"Gone": {"regular": "gone.ttf"}}, "fonts": {"Regular": ["Gone"]}})"),
              "");
    bool logged = false;
    for (const auto& r : log.records())
      logged = logged || r.message.find("gone.ttf") != std::string::npos;
    EXPECT_TRUE(logged);
  }
  LogCapture quiet;
  try {
    FontLibrary lib(dir / "absent.json");
    // Records the failure and carries on, so that the folder is still removed at the end; FAIL()
    // would return from the test at once.
    ADD_FAILURE();
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

// Opening every face at start cost eight large collection faces on each start, in any language.
TEST(FontListTest, AFaceIsOpenedOnlyWhenItsGlyphsOrMetricsAreFirstNeeded) {
  const auto dir = std::filesystem::temp_directory_path() / "brimwold_font_lazy_test";
  std::filesystem::create_directories(dir);
  // The file exists but holds no font, so the trouble appears only when the face is opened.
  std::ofstream(dir / "broken.ttf") << "not a font";
  // "Regular" tries Latin and then Broken; "Own" starts with Boxed, which brings its ascent and
  // descent. The two DejaVu files must be installed at these paths.
  std::ofstream(dir / "fonts.json") << R"({"families": {
      "Latin": {"regular": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      "Boxed": {"regular": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "ascent": 0.9,
                "descent": 0.3},
      "Broken": {"regular": "broken.ttf"}},
    "fonts": {"Regular": ["Latin", "Broken"], "Own": ["Boxed", "Latin"]}})";
  LogCapture log;
  FontLibrary lib(dir / "fonts.json");
  // Returns a reference into the library's own faces, valid while lib lives. An unknown family
  // throws, which ends the test with its name.
  const auto face = [&lib](std::string_view family) -> const FontFace& {
    for (const FontFace& f : lib.faces())
      if (f.family() == family) return f;
    throw std::runtime_error("no face " + std::string(family));
  };
  // The first family of a chain gives the line box; one with a box of its own need not be read.
  EXPECT_TRUE(face("Latin").opened());
  EXPECT_FALSE(face("Boxed").opened());
  // The value comes from the list, so reading it must not open the file.
  EXPECT_FLOAT_EQ(lib.Find("Own")->ascent(), 0.9f);
  EXPECT_FALSE(face("Broken").opened());
  // The search stops at the first face that has the character, so Broken behind it stays
  // untouched.
  EXPECT_EQ(lib.Find("Regular")->Resolve(U'A', false, false).face, &face("Latin"));
  EXPECT_FALSE(face("Broken").opened()) << "the first family had the letter";
  EXPECT_EQ(log.records().size(), 0u);

  // A character only a later family could have opens it; a file that is no font is logged once and
  // gives no glyphs, and the box it was given stays.
  EXPECT_EQ(lib.Find("Regular")->Resolve(U'\u4E2D', false, false).face, nullptr);
  // Latin has no glyph for this character, so the search went on to Broken. A face counts as
  // opened once it was tried, even if that failed.
  EXPECT_TRUE(face("Broken").opened());
  EXPECT_EQ(face("Broken").ft(), nullptr);
  EXPECT_EQ(face("Broken").Advance(5), 0.0f);
  int logged = 0;
  for (const auto& r : log.records())
    logged += r.message.find("broken.ttf") != std::string::npos ? 1 : 0;
  // The lookup, ft() and Advance() have all used the broken face by now, and still there is one
  // message.
  EXPECT_EQ(logged, 1);
  // Asking for a glyph opens Boxed at last; its real metrics must not replace the given ones.
  EXPECT_NE(face("Boxed").GlyphIndex(U'A'), 0u);
  EXPECT_FLOAT_EQ(face("Boxed").ascender(), 0.9f) << "opening the file keeps the given box";
  std::filesystem::remove_all(dir);
}

TEST(FontListTest, AFamilyMayBringItsOwnLineBoxWithinSaneBounds) {
  const auto dir = std::filesystem::temp_directory_path() / "brimwold_font_box_test";
  std::filesystem::create_directories(dir);
  const std::string file = R"("regular": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")";
  // The box text goes right after the "regular" entry and so starts with its own comma. Own and
  // Plain share one font file, and only Own gets the box.
  auto list = [&](const std::string& box) {
    std::ofstream(dir / "fonts.json") << R"({"families": {"Own": {)" + file + box + R"(}, "Plain": {)" +
                                             file + R"(}}, "fonts": {"Own": ["Own"], "Plain": ["Plain"]}})";
    return dir / "fonts.json";
  };
  {
    FontLibrary lib(list(R"(, "ascent": 0.95, "descent": 0.25)"));
    ASSERT_NE(lib.Find("Own"), nullptr);
    EXPECT_FLOAT_EQ(lib.Find("Own")->ascent(), 0.95f);
    // The line height is the sum of both values, 0.95 + 0.25 = 1.2. Plain must not show that sum,
    // or the box would have leaked through the shared file.
    EXPECT_FLOAT_EQ(lib.Find("Own")->lineHeight(), 1.2f);
    EXPECT_GT(lib.Find("Plain")->lineHeight(), 1.1f) << "the same file keeps its own box elsewhere";
    EXPECT_NE(lib.Find("Plain")->lineHeight(), 1.2f);
  }
  // A negative ascent, a descent of nine and an ascent of zero must each be refused with the
  // family named. ADD_FAILURE lets the remaining values be tried and the folder be removed.
  for (const char* bad : {R"(, "ascent": -1)", R"(, "descent": 9)", R"(, "ascent": 0)"}) {
    try {
      FontLibrary lib(list(bad));
      ADD_FAILURE() << bad;
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Own\""), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
