/*
 * Builds and drives a horizontal fill gauge for one barrel, with a glow for the empty state and an
 * optional name label. Build creates the widgets under a given root and stores handles to them in
 * the component; SetData then fills them from a drink and its bar. SetData also keeps copies of
 * both records, which a click on the gauge hands to the refill popup. The setters check each
 * handle first, so a gauge without a name label works as well.
 */
#include "game/characters/service/DrinkFillBar.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/Economy.h"
#include "game/core/TutorialModel.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/TextFormat.h"

namespace {

using engine::Vec2;
namespace L = ScreenLayout;

}  // namespace

// Adds the component to the root itself, so callers fetch it from there afterwards. The name takes
// 34 units above the bar: Template's 200 by 26 bar gives a root of 200 by 60.
void DrinkFillBar::Build(engine::Object& root, float width, float barHeight, bool withName) {
  engine::UiContext& ui = L::Context();
  const float nameHeight = withName ? 34 : 0;
  auto& rect = L::RectOf(root);
  rect.set_sizeDelta(Vec2(width, barHeight + nameHeight));
  auto& bar = root.AddComponent<DrinkFillBar>();
  bar.rectTransform = engine::Handle<engine::RectTransform>(&rect);

  engine::Image& glow = engine::UiControls::CreateImage(ui, root, "ui/rounded", "RedGlow");
  glow.set_type(engine::Image::Type::Sliced);
  glow.set_color(engine::Color(0.9f, 0.15f, 0.1f, 0.9f));
  glow.set_raycastTarget(false);
  // The glow reaches 5 units past the bar on each side. For a bar 200 by 26 it is 210 by 36.
  L::Place(glow.rectTransform(), -5, nameHeight - 5, width + 10, barHeight + 10);
  bar.redGlow = glow.object().handle();

  engine::Image& back = engine::UiControls::CreateImage(ui, root, "ui/slider_track", "Background");
  back.set_type(engine::Image::Type::Sliced);
  L::Place(back.rectTransform(), 0, nameHeight, width, barHeight);
  engine::Image& fill = engine::UiControls::CreateImage(ui, back.object(), "", "Fill");
  fill.set_type(engine::Image::Type::Filled);
  fill.set_fillMethod(engine::Image::FillMethod::Horizontal);
  // The fill and the glow take no raycasts, so clicks are left to the background, which carries
  // the button.
  fill.set_raycastTarget(false);
  // The 3 unit inset leaves the rim of the track visible around the fill.
  fill.rectTransform().Stretch(Vec2(3, 3), Vec2(-3, -3));
  bar.fill = engine::Handle<engine::Image>(&fill);

  auto& button = back.object().AddComponent<engine::Button>();
  button.set_targetGraphic(&back);
  bar.button = engine::Handle<engine::Button>(&button);
  L::OnClick(button, bar, &DrinkFillBar::OpenRefillPopup);

  if (withName) {
    // The label is 80 wider than the bar and starts 40 to its left, which keeps it centred and
    // gives long names room.
    engine::Text& name = L::RichLabel(root, "DrinkName", 24, -40, 0, width + 80, nameHeight);
    name.set_fontStyle(engine::FontStyle::Bold);
    bar.drinkName = engine::Handle<engine::Text>(&name);
  }
}

// The records are stored by value, so a later change in the model shows up after the next SetData
// call.
void DrinkFillBar::SetData(const DrinksModel::DrinkInfo& info, const DrinksModel::BarInfo& bar,
                           bool isClickable, bool showPrices) {
  if (engine::Button* b = button.get()) b->set_interactable(isClickable);
  drinkInfo = info;
  barInfo = bar;
  SetFill(info.AmountNormalized());
  SetNameAndColor(info.DrinkType, showPrices);
}

void DrinkFillBar::SetFill(float amount) {
  if (engine::Image* f = fill.get()) f->set_fillAmount(amount);
  // A tolerance replaces an exact comparison with zero, since the amount is a float fraction. A
  // barrel at 0.01 does not glow.
  if (engine::Object* glow = redGlow.get()) glow->SetActive(std::fabs(amount) < 0.0001f);
}

void DrinkFillBar::SetNameAndColor(DrinksModel::DrinkType drinkType, bool showPrices) {
  const engine::Color colour = DrinksModel::GetColorFromDrinkType(drinkType);
  if (engine::Image* f = fill.get()) f->set_color(colour);
  engine::Text* label = drinkName.get();
  if (!label) return;
  std::string text = DrinksModel::DrinkTypeToName(drinkType);
  // The colour tag keeps the price white although the label as a whole takes the drink's colour
  // below.
  if (showPrices)
    text += engine::Format(" <color=#FFFFFF>({0}{1})</color>", Economy::GetDrinkPrice(drinkType),
                           "<sprite index=0>");
  label->set_text(text);
  label->set_color(colour);
}

// At the tutorial's RefillBeer step a click on a gauge of another drink does nothing, which keeps
// the player on the beer barrel.
void DrinkFillBar::OpenRefillPopup() {
  const TutorialModel* tutorial = TutorialModel::I();
  if (tutorial && tutorial->IsAtStep(TutorialModel::Step::RefillBeer) &&
      drinkInfo.DrinkType != DrinksModel::DrinkType::Beer)
    return;
  PopupUtility::OpenDrinkRefillPopup(drinkInfo, barInfo);
}

// The static is made on the first call and shared after that, so the returned reference stays
// valid for callers.
const engine::Prefab& DrinkFillBar::Template() {
  static const engine::Prefab prefab{"DrinkFillBar",
                                     [](engine::Object& root) { Build(root, 200, 26, true); }};
  return prefab;
}

const engine::Prefab& DrinkFillBar::SmallTemplate() {
  static const engine::Prefab prefab{"DrinkFillBarSmall",
                                     [](engine::Object& root) { Build(root, 200, 26, false); }};
  return prefab;
}
