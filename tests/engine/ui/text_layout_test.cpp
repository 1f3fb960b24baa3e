#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/text/TextLayout.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

class TextLayoutTest : public uitest::UiFixture {
 protected:
  TextSettings Settings(float width, float height = 1000, float size = 20) const {
    TextSettings s;
    s.font = &ctx.defaultFont();
    s.fontSize = size;
    s.extents = Vec2(width, height);
    return s;
  }
  TextLayout& Lay(std::string_view text, const TextSettings& s) {
    layout.Layout(text, s, ctx.boundaries(), &ctx.sprites());
    return layout;
  }
  // The unwrapped width of a text at a size.
  float Width(std::string_view text, float size = 20) {
    TextSettings s = Settings(1e6f, 1e6f, size);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return Lay(text, s).size().x;
  }
  std::vector<std::string> Lines(std::string_view text, float width) {
    Lay(text, Settings(width));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < layout.lineCount(); ++i)
      out.emplace_back(layout.LineSource(text, i));
    return out;
  }
  TextLayout layout;
};

TEST_F(TextLayoutTest, MeasurementTellsExactlyWhetherATextFitsItsBox) {
  const char* texts[] = {
      "Fresh ale, two coins",                                                        // Latin
      "Свежий эль за две монеты",                                                    // Cyrillic
      "新鲜的麦酒两枚金币",                                                          // Chinese
      "新しいエールは銀貨二枚",                                                      // Japanese
      "신선한 에일 두 닢",                                                           // Korean
      "<b>Fresh</b> <color=#FFCF00>ale</color> <size=30>12</size><sprite index=0>",  // rich tags
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const float w = Width(t);
    const float h = layout.size().y;
    ASSERT_GT(w, 20);
    TextSettings s = Settings(w, h + 0.001f);
    EXPECT_TRUE(Lay(t, s).fits());
    EXPECT_EQ(layout.lineCount(), 1u);
    s.extents.x = w - 0.5f;
    EXPECT_FALSE(Lay(t, s).fits()) << "one unit narrower must wrap out of the box";
    EXPECT_GT(layout.lineCount(), 1u);
  }
}

TEST_F(TextLayoutTest, WidthsScaleWithSizeKernAndIgnoreTags) {
  EXPECT_NEAR(Width("Tavern Brimwold", 40), 2 * Width("Tavern Brimwold", 20), 1e-3);
  EXPECT_LT(Width("AV"), Width("A") + Width("V") - 0.5f) << "DejaVu Sans kerns A and V";
  EXPECT_FLOAT_EQ(Width("<color=#FF1111>GET FIRED</color>"), Width("GET FIRED"));
  EXPECT_FLOAT_EQ(Width("<color=#FFFFFFFF>x</color><i></i>"), Width("x"));
  EXPECT_GT(Width("<b>Gold</b>"), Width("Gold"));
  EXPECT_FLOAT_EQ(Width("<size=40>A</size>"), Width("A", 40));
  EXPECT_FLOAT_EQ(Width("<size=50%>A</size>"), Width("A", 10));
  // A sprite takes about an em; an unknown tag or a colour placeholder stays as written.
  EXPECT_GT(Width("12<sprite index=0>"), Width("12") + 15);
  EXPECT_GT(Width("12<sprite name=\"Star\">"), Width("12") + 15);
  EXPECT_FLOAT_EQ(Width("<color={0}>x</color>"), Width("<color={0}>x"));
  EXPECT_GT(Width("a < b"), Width("a  b"));
  EXPECT_GT(Width("<noparse><b></noparse>"), Width("b"));
}

// Percentages multiplied past a float, or a size far past any screen, are no size: such a tag stays
// text and the rest lays out at finite places.
TEST_F(TextLayoutTest, ASizeNoScreenCouldHoldStaysText) {
  const std::string huge = "<size=999999999999%>";
  EXPECT_TRUE(std::isfinite(Width(huge + huge + huge + huge + "A")));
  EXPECT_LT(Width("<size=20000>A"), Width("A", 1000)) << "shown as the text of the tag";
  EXPECT_FLOAT_EQ(Width("<size=9000>A</size>"), Width("A", 9000));
}

TEST_F(TextLayoutTest, LatinAndCyrillicWrapAtSpacesInsideTheWidth) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"The bard plays by the fire", 130, {"The bard ", "plays by the ", "fire"}},
      {"Бард играет у огня", 130, {"Бард ", "играет у ", "огня"}},
      // A line's source runs from its first character to its last, tags between them included.
      {"<color=#FFCF00>Golden</color> ale for you", 110, {"Golden</color> ale ", "for you"}},
      {"Line one\nline two\n", 400, {"Line one", "line two", ""}},
      {"Brimwoldbrimwold", 60, {"Brim", "woldb", "rimw", "old"}},  // no space: split between letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto lines = Lines(c.text, c.width);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Trailing spaces belong to their line but never count against the width.
      EXPECT_EQ(lines[i], c.lines[i]);
      EXPECT_LE(layout.lines()[i].width, c.width + 0.01f);
    }
  }
}

TEST_F(TextLayoutTest, ChineseAndJapaneseBreakBetweenCharactersButNotBeforeClosingMarks) {
  const char* texts[] = {"欢迎来到我的酒馆，请坐下来喝一杯。今天的麦酒很好。",
                         "いらっしゃいませ、旅人さん。暖炉のそばへどうぞ。",
                         "여관에 오신 것을 환영합니다. 난로 옆에 앉으세요."};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const float em = 20;
    const auto lines = Lines(t, em * 5.5f);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(layout.lines()[i].width, em * 5.5f + 0.01f);
      joined += lines[i];
      for (const char* mark : {"，", "。", "、"})
        EXPECT_NE(lines[i].rfind(mark, 0), 0u) << "line starts with " << mark;
    }
    // Nothing lost, nothing doubled (spaces at wrapped line ends are kept in the source ranges).
    std::string plain(t);
    std::erase(plain, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, plain);
  }
}

TEST_F(TextLayoutTest, BoxesTruncateLinesBelowThemAndBestFitPicksTheLargestSizeThatFits) {
  const std::string text = "Serve three mugs of ale to the thirsty guests at the long table";
  TextSettings s = Settings(200, 50);
  Lay(text, s);
  EXPECT_FALSE(layout.fitsHeight());
  EXPECT_TRUE(layout.fitsWidth());
  EXPECT_LT(layout.visibleLineCount(), layout.lineCount());
  EXPECT_LE(-layout.lines()[layout.visibleLineCount() - 1].top +
                layout.lines()[layout.visibleLineCount() - 1].height,
            50.01f);

  s.bestFit = true;
  s.minSize = 6;
  s.maxSize = 40;
  Lay(text, s);
  const float chosen = layout.fontSize();
  EXPECT_TRUE(layout.fits());
  EXPECT_GE(chosen, 6);
  EXPECT_LT(chosen, 20);
  TextSettings bigger = Settings(200, 50, chosen + 1);
  EXPECT_FALSE(Lay(text, bigger).fits());
}

TEST_F(TextLayoutTest, BestFitShrinksUntilEveryWordIsWholeAndSplitsOnlyAtTheSmallestSize) {
  // Each box is narrower than the text's longest word at the largest size but tall enough for that
  // word split over two lines: a larger size with a split word must lose to a smaller whole one.
  struct Case {
    const char* text;
    const char* longestWord;
    float widthAtLargest;  // the box's width as a share of the longest word's width at maxSize
    bool smallestSplits;   // even minSize cannot hold the word
  };
  const Case cases[] = {
      {"Dekorationen", "Dekorationen", 0.8f, false},
      {"Светильники", "Светильники", 0.8f, false},
      {"Construire", "Construire", 0.75f, false},
      {"Afficher les lumières", "Afficher", 0.9f, false},
      {"Schankraum Kerzenständer", "Kerzenständer", 0.7f, false},
      {"Brimwoldbrimwold", "Brimwoldbrimwold", 0.3f, true},
  };
  constexpr int kMin = 14, kMax = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextSettings s = Settings(Width(c.longestWord, kMax) * c.widthAtLargest, 2.6f * kMax * 1.2f);
    s.bestFit = true;
    s.minSize = kMin;
    s.maxSize = kMax;
    Lay(c.text, s);
    if (c.smallestSplits) {
      EXPECT_EQ(layout.fontSize(), kMin);
      EXPECT_TRUE(layout.splitsWord());
      EXPECT_FALSE(layout.fits());
      continue;
    }
    EXPECT_TRUE(layout.fits());
    EXPECT_FALSE(layout.splitsWord());
    EXPECT_LT(layout.fontSize(), kMax);
    // Every word of the text stands whole on one line.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < layout.lineCount(); ++i) {
      std::string line(layout.LineSource(c.text, i));
      for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
      }
    }
    std::vector<std::string> expected;
    const std::string text(c.text);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      expected.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    EXPECT_EQ(words, expected);
  }
}

TEST_F(TextLayoutTest, MissingCharactersFallBackThroughTheChainOrShowABox) {
  TextSettings s = Settings(1000);
  Lay("Aé中한🍺\xF4\x8F\xBF\xBD\xC3", s);  // U+10FFFD is in no font; a lone lead byte is broken UTF-8
  const auto& e = layout.elements();
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[0].glyph.face->family(), "DejaVuSans");
  EXPECT_EQ(e[1].glyph.face->family(), "DejaVuSans");
  EXPECT_EQ(e[2].glyph.face->family(), "NotoSansCJKkr");
  EXPECT_EQ(e[3].glyph.face->family(), "NotoSansCJKkr");
  EXPECT_EQ(e[4].glyph.face->family(), "NotoColorEmoji");
  EXPECT_TRUE(e[5].missing);
  EXPECT_GT(e[5].advanceEm, 0.3f);
  EXPECT_EQ(e[6].codepoint, U'\xFFFD');
  // Drawn: the box is four bars, nothing crashes, every glyph has a quad.
  UiMesh mesh;
  layout.BuildMesh(ctx.glyphs(), ctx.atlas().whiteImage(), ctx.atlas().whiteUv(), 1, Rect(0, 0, 1000, 30),
                   Color32(0, 0, 0, 255), mesh);
  EXPECT_GE(mesh.vertices.size(), 4u * (6 + 4));

  // Chinese text in the Chinese font keeps Latin digits from that font, and bold from its bold face.
  s.font = ctx.fonts().Find("ChineseSimplified");
  ASSERT_NE(s.font, nullptr);
  Lay("麦酒12<b>麦</b>", s);
  EXPECT_EQ(layout.elements()[2].glyph.face->family(), "NotoSansCJKsc");
  EXPECT_TRUE(layout.elements()[4].glyph.face->bold());
  EXPECT_FALSE(layout.elements()[4].glyph.synthBold);
}

TEST_F(TextLayoutTest, ALabelSetToTheSameTextEveryFrameNeitherLaysOutNorAllocates) {
  Object& o = Child(root(), "money");
  auto& label = o.AddComponent<Text>();
  label.rectTransform().set_sizeDelta(Vec2(300, 60));
  label.set_fontSize(28);
  const std::string money = "<size=14>Money:</size>\n1250<sprite index=0>";
  label.set_text(money);
  for (int i = 0; i < 3; ++i)
    Frame();
  const auto layouts = label.layoutCount();
  {
    testsupport::AllocationScope scope;
    for (int i = 0; i < 20; ++i) {
      label.set_text(money);
      Frame();
    }
    EXPECT_EQ(scope.count(), 0u);
  }
  EXPECT_EQ(label.layoutCount(), layouts);
  label.set_text("<size=14>Money:</size>\n1251<sprite index=0>");
  Frame();
  EXPECT_EQ(label.layoutCount(), layouts + 1);
}

}  // namespace
}  // namespace engine
