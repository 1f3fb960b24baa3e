// The adventure screens' templates and their openers of PopupUtility: they live here because the
// interface folder does not know the adventure screens.

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/progression/AdventureRenderer.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/progression/AdventuresPopup.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiBuild.h"

namespace {

using engine::Vec2;
namespace ui = engine::UiControls;

constexpr engine::Color kDarkWood(0.2f, 0.12f, 0.06f, 0.9f);
constexpr engine::Color kLight(0.97f, 0.92f, 0.8f, 1.0f);

// Connects a button to a member function through a handle instead of a reference, so a click that
// arrives after the target component is gone does nothing.
template <class T>
void Bind(engine::Button& button, engine::Handle<T> target, void (T::*method)()) {
  button.object().AddComponent<ClickBinding>(button, [target, method] {
    if (T* t = target.get()) (t->*method)();
  });
}

engine::Image& Inset(engine::Object& parent, const std::string& name, engine::Color color) {
  engine::Image& image = ui::CreateImage(UiBuild::Context(), parent, "ui/rounded", name);
  image.set_type(engine::Image::Type::Sliced);
  image.set_color(color);
  // Decoration must not catch the pointer, or it could take clicks meant for a button. LevelPanel
  // turns this back on for its box.
  image.set_raycastTarget(false);
  return image;
}

// The key serves both as the object's name and as the text key, so headings on one panel stay
// distinct as long as their keys differ.
engine::Text& Heading(engine::Object& panel, const char* key, float x, float y, float w) {
  engine::Text& t = UiBuild::KeyLabel(panel, key, key, 30, ui::kInk);
  UiBuild::PlaceTopLeft(t.rectTransform(), x, y, w, 40);
  return t;
}

// An adventure card of 240 x 270: a dark card that pulses when it waits to be claimed, the kind's
// picture and title, the amount, the difficulty or chance, the cost or days; a click anywhere on it.
AdventureRenderer& AdventureCard(engine::Object& parent, const std::string& name, float x, float y) {
  engine::Object& root = parent.runtime().CreateObject(name, &parent);
  UiBuild::PlaceTopLeft(UiBuild::Rect(root), x, y, 240, 270);
  auto& card = root.AddComponent<AdventureRenderer>();
  // The component sits on the root, while the visible parts hang under this container. The pulse
  // scales the container, so the root's place in the popup is left alone.
  engine::Object& containerObject = root.runtime().CreateObject("Container", &root);
  engine::RectTransform& container = UiBuild::Rect(containerObject);
  container.Stretch();
  card.container = &container;
  engine::Image& bg = Inset(containerObject, "Background", kDarkWood);
  bg.rectTransform().Stretch();
  card.bgImage = &bg;
  // The picture is a first filling; AdventureRenderer::Setup sets the sprite of the adventure's
  // kind.
  engine::Image& icon = UiBuild::Icon(containerObject, "icon_adventure_market", "Icon");
  // Centred in the card: (240 - 70) / 2 = 85.
  UiBuild::PlaceTopLeft(icon.rectTransform(), 85, 10, 70, 70);
  card.icon = &icon;
  // Makes one centred line of text with margins of 10 on both sides (10 + 220 + 10 = 240). The
  // handle it returns goes into the card's field, through which Setup later writes the text.
  auto text = [&](const char* label, float top, float height, int size) {
    engine::Text& t = UiBuild::Label(containerObject, label, size, kLight, engine::TextAnchor::MiddleCenter,
                                     ui::kSmallestDenseText);
    UiBuild::PlaceTopLeft(t.rectTransform(), 10, top, 220, height);
    return engine::Handle<engine::Text>(&t);
  };
  // The four lines follow one another without overlap: 80 to 124, 126 to 160, 162 to 214 and 218
  // to 262, inside the height of 270. A taller line means moving those below it.
  card.title = text("Title", 80, 44, 24);
  card.ingredientLabel = text("Ingredient", 126, 34, 28);
  card.difficultyLabel = text("Difficulty", 162, 52, 20);
  card.costLabel = text("Cost", 218, 44, 22);
  // The click area is clear: the card shows through it.
  engine::Object& clickObject = root.runtime().CreateObject("ClickButton", &containerObject);
  UiBuild::Rect(clickObject).Stretch();
  auto& clickImage = clickObject.AddComponent<engine::Image>();
  clickImage.set_color(engine::Color(1, 1, 1, 0));
  auto& click = clickObject.AddComponent<engine::Button>();
  // The button needs a graphic as its target, and the clear image serves as one.
  click.set_targetGraphic(&clickImage);
  card.clickButton = &click;
  Bind(click, engine::Handle<AdventureRenderer>(&card), &AdventureRenderer::OnRendererClicked);
  return card;
}

// A portrait of 150 x 160: the adventurer's picture on a round ground, its power, and, when picked, a
// gold ring and a check mark.
AdventurerRenderer& PortraitCard(engine::Object& parent, const std::string& name, float x, float y) {
  engine::Object& root = parent.runtime().CreateObject(name, &parent);
  UiBuild::PlaceTopLeft(UiBuild::Rect(root), x, y, 150, 160);
  auto& view = root.AddComponent<AdventurerRenderer>();
  engine::Button& button = ui::CreatePlainButton(UiBuild::Context(), root, "PortraitButton");
  // Centred across the card, (150 - 120) / 2 = 15; the button ends at 120, and the power label
  // starts at 122.
  UiBuild::PlaceTopLeft(button.rectTransform(), 15, 0, 120, 120);
  view.portraitButton = &button;
  Bind(button, engine::Handle<AdventurerRenderer>(&view), &AdventurerRenderer::OnClick);
  engine::Image& portrait = UiBuild::Icon(button.object(), "adventurer_portrait_11", "Portrait");
  // Inset by 14 on each side, which leaves 92 x 92 of the 120 x 120 button for the picture and
  // shows the ground around it.
  portrait.rectTransform().Stretch(Vec2(14, 14), Vec2(-14, -14));
  view.portrait = &portrait;
  engine::Image& overlay = ui::CreateImage(UiBuild::Context(), button.object(), "ui/highlight", "Overlay");
  overlay.set_type(engine::Image::Type::Sliced);
  overlay.set_color(ui::kGold);
  // The ring covers the button and reaches beyond it, so it must let clicks through; otherwise a
  // picked adventurer could not be unpicked.
  overlay.set_raycastTarget(false);
  // Reaches 6 past the button on each side, 132 x 132 in all, so that the gold shows around the
  // portrait.
  overlay.rectTransform().Stretch(Vec2(-6, -6), Vec2(6, 6));
  view.portraitOverlay = &overlay;
  engine::Image& check = UiBuild::Icon(button.object(), "icon/check", "Checkmark");
  UiBuild::PlaceTopLeft(check.rectTransform(), 78, -8, 50, 50);
  view.checkmark = &check;
  engine::Text& power = UiBuild::Label(root, "Power", 28, ui::kInk, engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(power.rectTransform(), 0, 122, 150, 38);
  view.powerLabel = &power;
  // Matches IsSelected, which starts as false, so the portrait looks unpicked even before its
  // first Setup.
  overlay.object().SetActive(false);
  check.object().SetActive(false);
  return view;
}

// Builds the level box at the top right and hands its parts to the popup's fields. The texts and
// the bar are empty shapes here; the popup fills them in.
void LevelPanel(engine::Object& panel, AdventuresPopup& popup) {
  engine::Image& box = Inset(panel, "PrestigePanel", engine::Color(0.55f, 0.38f, 0.22f, 0.22f));
  UiBuild::PlaceTopLeft(box.rectTransform(), 1060, 24, 420, 84);
  // Inset switched this off, but the box has to catch the pointer for its tooltip.
  box.set_raycastTarget(true);
  popup.prestigePanel = &box.rectTransform();
  popup.prestigeTooltip = &box.object().AddComponent<Quillnote>();
  engine::Image& star = UiBuild::Icon(box.object(), "Quality", "Icon");
  UiBuild::PlaceTopLeft(star.rectTransform(), 10, 12, 60, 60);
  engine::Text& level =
      UiBuild::Label(box.object(), "CurrentLevel", 44, ui::kInk, engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(level.rectTransform(), 70, 6, 70, 72);
  popup.currentLevel = &level;
  engine::Image& track = Inset(box.object(), "Track", kDarkWood);
  UiBuild::PlaceTopLeft(track.rectTransform(), 150, 16, 250, 24);
  engine::Image& fill = ui::CreateImage(UiBuild::Context(), track.object(), "ui/slider_fill", "FillBar");
  // A margin of 3 inside the track of 250 x 24, so a full bar measures 244 x 18.
  fill.rectTransform().Stretch(Vec2(3, 3), Vec2(-3, -3));
  // A plain bar whose right edge follows the progress (AdventuresPopup::RefreshLevelProgress).
  fill.set_sprite(nullptr);
  fill.set_color(ui::kGold);
  fill.set_raycastTarget(false);
  popup.fillBar = &fill;
  engine::Text& progress =
      UiBuild::Label(box.object(), "LevelProgress", 24, ui::kInk, engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(progress.rectTransform(), 150, 44, 250, 34);
  popup.levelProgress = &progress;
}

// Lays out three rows from top to bottom: offers, adventures under way, and adventurers. The
// popup's own arrays decide how many views a row gets; a longer array widens the row, so it must
// still fit the panel's width of 1640.
void BuildAdventuresPopup(engine::Object&, AdventuresPopup& popup, engine::Object& panel) {
  engine::Text& title = UiBuild::KeyLabel(panel, "Title", "adventuresPopup_title", 46, ui::kInk,
                                          engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(title.rectTransform(), 300, 28, 700, 64);
  LevelPanel(panel, popup);
  Heading(panel, "adventuresPopup_adventuresAvailable", 60, 112, 800);
  // Cards of 240 stand 255 apart, which leaves gaps of 15: x is 60, 315, 570 and so on. The row
  // ends at 156 + 270 = 426, just above the next heading at 434.
  for (std::size_t i = 0; i < popup.adventuresAvailable.size(); ++i)
    popup.adventuresAvailable[i] =
        &AdventureCard(panel, "Available" + std::to_string(i), 60 + 255 * static_cast<float>(i), 156);
  Heading(panel, "adventuresPopup_adventuresInProgress", 60, 434, 800);
  // This row ends at 476 + 270 = 746, and the heading of the adventurers follows at 754.
  for (std::size_t i = 0; i < popup.adventuresInProgress.size(); ++i)
    popup.adventuresInProgress[i] =
        &AdventureCard(panel, "InProgress" + std::to_string(i), 60 + 255 * static_cast<float>(i), 476);
  Heading(panel, "adventuresPopup_availableAdventurers", 60, 754, 800);
  // Portraits of 150 stand 190 apart, with gaps of 40. They end at 798 + 160 = 958, close to the
  // panel's lower edge at 980.
  for (std::size_t i = 0; i < popup.adventurerRenderers.size(); ++i)
    popup.adventurerRenderers[i] =
        &PortraitCard(panel, "Adventurer" + std::to_string(i), 60 + 190 * static_cast<float>(i), 798);
}

void BuildAdventureStartPopup(engine::Object&, AdventureStartPopup& popup, engine::Object& panel) {
  engine::Text& title = UiBuild::KeyLabel(panel, "Title", "adventureStartPopup_title", 46, ui::kInk,
                                          engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(title.rectTransform(), 250, 28, 700, 64);
  popup.adventureRenderer = &AdventureCard(panel, "Adventure", 60, 150);
  Heading(panel, "adventureStartPopup_chooseAdventurers", 360, 112, 760);
  // Four portraits to a row: index 5 gives column 1 and row 1, so x = 360 + 190 = 550 and y = 160
  // + 180 = 340. Two rows end at 500. A third would start at 520 and run into the chance line at
  // 580, so more than eight portraits need a new layout.
  for (std::size_t i = 0; i < popup.adventurerRenderers.size(); ++i) {
    const float col = static_cast<float>(i % 4);
    const float row = static_cast<float>(i / 4);
    popup.adventurerRenderers[i] =
        &PortraitCard(panel, "Adventurer" + std::to_string(i), 360 + 190 * col, 160 + 180 * row);
  }
  // The caption is right-aligned and ends at 580, and the value is left-aligned from 600, so the
  // two read as one line whatever the length of the translation.
  engine::Text& chanceCaption =
      UiBuild::KeyLabel(panel, "ChanceCaption", "adventureStartPopup_chanceForSuccess", 30, ui::kInk,
                        engine::TextAnchor::MiddleRight);
  UiBuild::PlaceTopLeft(chanceCaption.rectTransform(), 60, 580, 520, 50);
  engine::Text& chance = UiBuild::Label(panel, "ChanceText", 34, engine::Color(0.2f, 0.45f, 0.1f, 1),
                                        engine::TextAnchor::MiddleLeft);
  UiBuild::PlaceTopLeft(chance.rectTransform(), 600, 580, 520, 50);
  popup.chanceText = &chance;
  engine::Button& start = UiBuild::Button(panel, "StartButton", "", 30);
  UiBuild::PlaceTopLeft(start.rectTransform(), 400, 660, 400, 84);
  // The button's built-in label is hidden in favour of a keyed label and a separate cost. This has
  // to come before StartLabel is created, so that the search cannot find that one instead.
  if (engine::Text* label = start.GetComponentInChildren<engine::Text>(true)) {
    label->object().SetActive(false);
  }
  engine::Text& startLabel = UiBuild::KeyLabel(start.object(), "StartLabel", "adventureStartPopup_start", 30,
                                               ui::kInk, engine::TextAnchor::MiddleCenter);
  // The label takes 16 to 236 and the cost 240 to 390, side by side within the button's width of
  // 400.
  UiBuild::PlaceTopLeft(startLabel.rectTransform(), 16, 4, 220, 76);
  engine::Text& cost =
      UiBuild::Label(start.object(), "CostText", 30, ui::kInk, engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(cost.rectTransform(), 240, 4, 150, 76);
  popup.costText = &cost;
  Bind(start, engine::Handle<AdventureStartPopup>(&popup), &AdventureStartPopup::OnAdventureStart);
}

// Ties the popup's class to its panel size and its builder. The positions in BuildAdventuresPopup
// are absolute and count on this size, so the two change together.
const engine::Prefab& AdventuresTemplate() {
  return PopupTemplates::Register<AdventuresPopup>(PopupTemplates::AdventuresPopup(), Vec2(1640, 980),
                                                   BuildAdventuresPopup);
}

const engine::Prefab& AdventureStartTemplate() {
  return PopupTemplates::Register<AdventureStartPopup>(PopupTemplates::AdventureStartPopup(), Vec2(1200, 800),
                                                       BuildAdventureStartPopup);
}

// Gives nullptr when there is no opener, when nothing was opened, or when the opened popup is of
// another class. The callers below therefore check before calling Setup.
template <class T>
T* Open(const engine::Prefab& prefab) {
  PopupOpener* opener = PopupOpener::I;
  return opener ? dynamic_cast<T*>(opener->OpenPopup(prefab)) : nullptr;
}

}  // namespace

// Setup follows the opening because it needs the popup that the opening yields. The caller gets
// nullptr when that fails.
Popup* PopupUtility::OpenAdventuresPopup(AdventurerSpawner* adventurerSpawner) {
  auto* popup = Open<AdventuresPopup>(AdventuresTemplate());
  if (popup) popup->Setup(adventurerSpawner);
  return popup;
}

// If the popup cannot be opened, the callback is dropped without being called. An adventure card
// passes its onAdventureUpdated here, so starting the adventure can refresh the screen the card is
// on.
Popup* PopupUtility::OpenAdventureStartPopup(const AdventureData& adventureData,
                                             std::function<void(bool)> onAdventureStarted) {
  auto* popup = Open<AdventureStartPopup>(AdventureStartTemplate());
  if (popup) popup->Setup(adventureData, std::move(onAdventureStarted));
  return popup;
}
