/*
 * Draws a panel with five lines of text, a price line, an icon, a slider and two buttons, then
 * judges the text by its pixels. The builder returns pointers to the texts it placed, and the test
 * renders the same canvas twice: first as built, then with those texts emptied. What differs
 * between the two pictures inside a text's box must be glyphs, since everything else stays where
 * it was. The order matters, because the first picture has to be drawn before the texts are
 * cleared.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/DataFolders.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// A settings-like panel in five scripts, drawn by the CPU rasteriser and kept as a picture for people
// to look at (build/bin/artifacts/ui_panel.png).
class UiRenderTest : public uitest::UiFixture {
 protected:
  // Holds the five lines in order and then the price, so trace index 5 in the test is the price
  // line. The button labels are not in it and stay in both pictures.
  struct Built {
    std::vector<Text*> texts;
  };
  Built BuildPanel(bool withTexts) {
    Built b;
    Image& panel = UiControls::CreatePanel(ctx, root());
    panel.rectTransform().set_sizeDelta(Vec2(900, 760));
    Object& p = panel.object();
    const char* lines[] = {
        "Welcome to the Brimwold tavern!",
        "Добро пожаловать в таверну!",
        "欢迎光临布林沃尔德酒馆！",
        "ブリムウォルドの酒場へようこそ！",
        "브림월드 선술집에 오신 것을 환영합니다!",
    };
    // Read by the same index as the lines above: a further line needs its font at the same place
    // and a higher loop bound.
    const char* fonts[] = {"Regular", "Regular", "ChineseSimplified", "Japanese", "Regular"};
    for (int i = 0; i < 5; ++i) {
      Text& t = UiControls::CreateText(ctx, p, withTexts ? lines[i] : "", 34, "Line " + std::to_string(i));
      t.set_font(&ctx.font(fonts[i]));
      RectTransform& r = t.rectTransform();
      r.SetAnchors(Vec2(0, 1), Vec2(1, 1));
      r.set_pivot(Vec2(0.5f, 1));
      r.set_sizeDelta(Vec2(-120, 48));
      r.set_anchoredPosition(Vec2(30, -60 - 62.0f * i));
      b.texts.push_back(&t);
    }
    Image& icon = UiControls::CreateImage(ctx, p, "icons/props/bar", "Icon");
    icon.rectTransform().SetAnchors(Vec2(0, 1), Vec2(0, 1));
    icon.rectTransform().set_sizeDelta(Vec2(56, 56));
    icon.rectTransform().set_anchoredPosition(Vec2(75, -410));
    Text& price = UiControls::CreateText(
        ctx, p, withTexts ? "Bar counter  <color=#7A4A00><b>120</b></color><sprite index=0>" : "", 32,
        "Price");
    price.rectTransform().SetAnchors(Vec2(0, 1), Vec2(1, 1));
    price.rectTransform().set_sizeDelta(Vec2(-200, 50));
    price.rectTransform().set_anchoredPosition(Vec2(90, -410));
    price.set_alignment(TextAnchor::MiddleLeft);
    b.texts.push_back(&price);
    Slider& volume = UiControls::CreateSlider(ctx, p);
    volume.rectTransform().set_anchoredPosition(Vec2(0, -110));
    volume.rectTransform().set_sizeDelta(Vec2(500, 40));
    volume.set_value(0.65f);
    Button& ok = UiControls::CreateButton(ctx, p, withTexts ? "Hire" : "");
    ok.rectTransform().set_anchoredPosition(Vec2(-150, -260));
    Button& cancel = UiControls::CreateButton(ctx, p, withTexts ? "Закрыть" : "");
    cancel.rectTransform().set_anchoredPosition(Vec2(150, -260));
    cancel.set_interactable(true);
    return b;
  }
};

TEST_F(UiRenderTest, APanelInFiveScriptsDrawsGlyphsInEveryTextsBox) {
  runtime.screen().SetResolution(1280, 720, false);
  canvas->set_matchWidthOrHeight(0.5f);
  Built built = BuildPanel(true);
  Frame();
  Frame();
  uitest::UiRasterizer picture(1280, 720, 0x1A120C);
  picture.Draw(Draw());

  const auto artifacts = DataFolders::ExecutableDir() / "artifacts";
  std::filesystem::create_directories(artifacts);
  EXPECT_TRUE(picture.WritePng(artifacts / "ui_panel.png"));
  // One atlas page holds glyphs, emoji and the drawn pieces: the whole canvas is one command.
  EXPECT_EQ(Draw().commands.size(), 1u);

  std::vector<Rect> boxes;
  for (Text* t : built.texts) {
    EXPECT_TRUE(t->fits()) << t->text() << " fits its box";
    // The box is stored, and the text quoted in the message, before the text is emptied.
    boxes.push_back(t->rectTransform().worldRect());
    t->set_text("");
  }
  // The same panel without its texts, to tell glyph pixels from the parchment under them.
  uitest::UiRasterizer bare(1280, 720, 0x1A120C);
  bare.Draw(Draw());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    const int ink = picture.CountDifferent(boxes[i], 60, &bare);
    // More than a twentieth of the box must have changed: a box of 100 by 20 pixels needs over 100
    // such pixels.
    EXPECT_GT(ink, 0.05f * boxes[i].width * boxes[i].height) << "glyphs in the text's box";
    // Nothing drawn outside the boxes changed colour when the texts went.
  }
  EXPECT_EQ(picture.CountDifferent(Rect(0, 0, 1280, 60), 1, &bare), 0);
}

}  // namespace
}  // namespace engine
