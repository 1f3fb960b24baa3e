/*
 * Tests float colours against their byte and hex text forms, then blending and comparison. Going
 * to bytes clamps and rounds each channel, so parsed colours are compared as Color32: a trip
 * through text keeps no finer steps than bytes do.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/math/Color.h"

namespace engine {
namespace {

TEST(Color, ToBytesRoundsClampedValues) {
  struct Case {
    float in;
    std::uint8_t out;
  };
  // A channel is multiplied by 255 and rounded: 0.5 gives 127.5 and so 128, 0.25 gives 63.75 and
  // so 64. Values outside 0 to 1 end at 0 or 255.
  const Case cases[] = {{0.0f, 0},   {1.0f, 255}, {0.5f, 128}, {0.2f, 51},
                        {1.5f, 255}, {-1.0f, 0},  {0.25f, 64}};
  for (const Case& c : cases) {
    Color32 c32 = Color32::FromColor(Color(c.in, c.in, c.in, c.in));
    EXPECT_EQ(c32, Color32(c.out, c.out, c.out, c.out)) << c.in;
  }
  EXPECT_EQ(Color32(255, 0, 51, 0).ToColor(), Color(1.0f, 0.0f, 0.2f, 0.0f));
}

TEST(Color, HtmlStrings) {
  EXPECT_EQ(ToHtmlStringRGB(Color::yellow), "FFEB04");
  EXPECT_EQ(ToHtmlStringRGB(Color(0.0f, 0.0f, 0.0f, 0.0f)), "000000");
  EXPECT_EQ(ToHtmlStringRGBA(Color(1.0f, 0.5f, 0.0f, 0.25f)), "FF800040");
  EXPECT_EQ(ToHtmlStringRGBA(Color(2.0f, -1.0f, 0.0f, 1.0f)), "FF0000FF");
}

TEST(Color, ParsesHtmlStrings) {
  struct Case {
    const char* text;
    Color32 out;
  };
  // Short forms double each digit, so #F80 reads as FF 88 00, which is 255, 136, 0. Without alpha
  // digits alpha is 255, and letter case is ignored in digits and names.
  const Case cases[] = {
      {"#FF0000", {255, 0, 0, 255}}, {"#ff8000", {255, 128, 0, 255}}, {"#F80", {255, 136, 0, 255}},
      {"#F808", {255, 136, 0, 136}}, {"#11223344", {17, 34, 51, 68}}, {"#aBcDeF", {171, 205, 239, 255}},
      {"red", {255, 0, 0, 255}},     {"GREEN", {0, 128, 0, 255}},     {"Grey", {128, 128, 128, 255}},
  };
  for (const Case& c : cases) {
    Color parsed;
    ASSERT_TRUE(TryParseHtmlString(c.text, parsed)) << c.text;
    EXPECT_EQ(Color32::FromColor(parsed), c.out) << c.text;
  }

  for (const char* bad :
       {"", "#", "#12", "#12345", "#1234567", "#GG0000", "FF0000", "notacolor", "#FF00 0"}) {
    // Cyan serves as a marker: a failed parse must leave the output as it was.
    Color untouched = Color::cyan;
    EXPECT_FALSE(TryParseHtmlString(bad, untouched)) << bad;
    EXPECT_EQ(untouched, Color::cyan) << bad;
  }

  // What we write we can read back.
  Color original(0.1f, 0.6f, 0.9f, 0.3f);
  Color parsed;
  ASSERT_TRUE(TryParseHtmlString("#" + ToHtmlStringRGBA(original), parsed));
  EXPECT_EQ(Color32::FromColor(parsed), Color32::FromColor(original));
}

TEST(Color, LerpAndEquality) {
  EXPECT_EQ(Color::Lerp(Color::red, Color::blue, 0.5f), Color(0.5f, 0.0f, 0.5f, 1.0f));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
  // Without the clamp, factor 2 gives 0 + 2 * (1 - 0) = 2 per colour channel, while alpha stays 1
  // because both ends have 1.
  EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::white, 2.0f), Color(2.0f, 2.0f, 2.0f, 1.0f));
  // Equality tolerates float noise, not visible differences.
  EXPECT_EQ(Color(0.999999f, 0.0f, 0.000001f, 1.0f), Color::red);
  EXPECT_NE(Color(0.99f, 0.0f, 0.0f, 1.0f), Color::red);
  EXPECT_NE(Color::clear, Color::black);
  EXPECT_EQ(Color::gray, Color::grey);
}

}  // namespace
}  // namespace engine
