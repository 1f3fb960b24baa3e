/*
 * Builds a tavern-themed panel in one pass: it picks a row of texts by language, creates the event
 * system, canvas and panel, then hangs the texts, coin, slider and button under that panel at
 * fixed offsets. Nothing is kept here afterwards, and neither the slider nor the button is given a
 * handler.
 */
#include "app/PreviewPanel.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"

using namespace engine;

namespace {

struct Wording {
  std::string_view language;
  const char* title;
  const char* greeting;
  const char* volume;
  const char* button;
};

// The first row doubles as the fallback of WordingFor, so the row to show for an unlisted language
// must stay first.
constexpr Wording kWordings[] = {
    {"English", "The Brimwold Tavern", "Welcome, traveller!", "Music", "Open the doors"},
    {"Russian", "Таверна Бримволд", "Добро пожаловать, путник!", "Музыка", "Открыть двери"},
    {"ChineseSimplified", "布林沃尔德酒馆", "欢迎你，旅行者！", "音乐", "开门迎客"},
    {"Japanese", "ブリムウォルド酒場", "ようこそ、旅の方！", "音楽", "店を開ける"},
    {"Korean", "브림월드 선술집", "어서 오세요, 나그네여!", "음악", "문을 열다"},
};

const Wording& WordingFor(std::string_view language) {
  for (const Wording& w : kWordings)
    if (w.language == language) return w;
  return kWordings[0];
}

void Place(RectTransform& r, Vec2 size, Vec2 topLeft) {
  // Anchors and pivot all sit at the top left corner, so positions count from the parent's corner:
  // x to the right, a negative y downwards.
  r.SetAnchors(Vec2(0, 1), Vec2(0, 1));
  r.set_pivot(Vec2(0, 1));
  r.set_sizeDelta(size);
  r.set_anchoredPosition(topLeft);
}

}  // namespace

void BuildPreviewPanel(Runtime& runtime, UiContext& ui, std::string_view language) {
  const Wording& words = WordingFor(language);
  // Asks with the row's own language, not the argument, so an unlisted language gets the English
  // font along with the English words.
  const Font& font = ui.font(words.language);
  UiControls::CreateEventSystem(runtime, ui);
  Canvas& canvas = UiControls::CreateCanvas(runtime, ui, "Preview Canvas");
  Image& panel = UiControls::CreatePanel(ui, canvas.object(), "Preview Panel");
  Place(panel.rectTransform(), Vec2(520, 330), Vec2(36, -36));
  Object& p = panel.object();

  auto line = [&](const char* text, int size, float y, float width) -> Text& {
    Text& t = UiControls::CreateText(ui, p, text, size);
    t.set_font(&font);
    t.set_resizeTextForBestFit(true);
    // A long translation shrinks to two thirds of the size at the least, in whole numbers: 40
    // gives 26.
    t.set_resizeTextMinSize(size * 2 / 3);
    t.set_resizeTextMaxSize(size);
    Place(t.rectTransform(), Vec2(width, size * 1.4f), Vec2(40, y));
    return t;
  };
  line(words.title, 40, -34, 440).set_fontStyle(FontStyle::Bold);
  line(words.greeting, 30, -92, 360);

  Image& coin = UiControls::CreateImage(ui, p, "Coin", "Coin");
  Place(coin.rectTransform(), Vec2(44, 44), Vec2(40, -146));
  Text& purse = UiControls::CreateText(ui, p, "120", 34, "Purse");
  purse.set_fontStyle(FontStyle::Bold);
  Place(purse.rectTransform(), Vec2(120, 44), Vec2(94, -146));

  line(words.volume, 26, -204, 120);
  Slider& volume = UiControls::CreateSlider(ui, p, "Music Volume");
  Place(volume.rectTransform(), Vec2(300, 40), Vec2(180, -204));
  volume.set_value(0.7f);

  Button& open = UiControls::CreateButton(ui, p, words.button, "Open");
  // Centred by hand: 110 + 300 + 110 makes the panel's width of 520.
  Place(open.rectTransform(), Vec2(300, 64), Vec2(110, -252));
  if (Text* label = open.object().GetComponentInChildren<Text>()) label->set_font(&font);
}
