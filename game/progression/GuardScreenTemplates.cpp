// The guard screens' templates and their openers of PopupUtility: they live here because the
// interface folder does not know the guard screens.
#include "game/progression/GuardScreenTemplates.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/progression/GuardInfoPopup.h"
#include "game/progression/GuardPortrait.h"
#include "game/progression/HireGuardPopup.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/UiBuild.h"

namespace {

using engine::Vec2;
namespace ui = engine::UiControls;

constexpr engine::Color kDarkWood(0.2f, 0.12f, 0.06f, 0.9f);

// The button keeps a handle and not a pointer, and resolves it at each click, so a click after the
// target is destroyed does nothing.
template <class T>
void Bind(engine::Button& button, engine::Handle<T> target, void (T::*method)()) {
  button.object().AddComponent<ClickBinding>(button, [target, method] {
    if (T* t = target.get()) (t->*method)();
  });
}

// As Bind, for methods that take a level. The level is copied into the callback, so each button
// keeps its own number after the building loop has moved on.
template <class T>
void BindLevel(engine::Button& button, engine::Handle<T> target, void (T::*method)(int), int level) {
  button.object().AddComponent<ClickBinding>(button, [target, method, level] {
    if (T* t = target.get()) (t->*method)(level);
  });
}

// A plain backing panel. It takes no raycasts, so it never catches a click meant for something
// else.
engine::Image& Inset(engine::Object& parent, const std::string& name, engine::Color color) {
  engine::Image& image = ui::CreateImage(UiBuild::Context(), parent, "ui/rounded", name);
  image.set_type(engine::Image::Type::Sliced);
  image.set_color(color);
  image.set_raycastTarget(false);
  return image;
}

// ---- The tiles ----

struct TileLayout {
  // The boxes below must fit inside this size; nothing here scales them to it.
  Vec2 size;
  // The part of the rendered figure the portrait shows, in texture coordinates.
  engine::Rect figure;
  // The portrait's and the name's boxes from the tile's top left corner: x, y, width, height.
  float portrait[4];
  float name[4];
  // The largest size of the name's text; longer names shrink from it.
  int nameSize;
};

// Shows a quarter of the figure's picture, half its width by half its height, in a square box of
// 96, so a square texture is not distorted. The name starts at 106, right of the portrait's edge
// at 102, and ends at 256 of 260.
constexpr TileLayout kRosterTile{
    Vec2(260, 124), engine::Rect(0.25f, 0.5f, 0.5f, 0.5f), {6, 14, 96, 96}, {106, 22, 150, 80}, 22};
// Shows the whole picture in a box of 240, centred with 30 on either side of the 300 width. The
// name goes below it, from 256 to 320 of 330.
constexpr TileLayout kCandidateTile{
    Vec2(300, 330), engine::Rect(0.0f, 0.0f, 1.0f, 1.0f), {30, 8, 240, 240}, {10, 256, 280, 64}, 26};

// Builds the parts for both states of a tile, with a guard and without, and stores a handle to
// each in the GuardPortrait. GuardPortrait::Setup then shows the ones that apply, so a tile is not
// ready for use until Setup has run.
void BuildTile(engine::Object& root, const TileLayout& layout) {
  engine::UiContext& context = UiBuild::Context();
  auto& tile = root.AddComponent<GuardPortrait>();
  UiBuild::Rect(root).set_sizeDelta(layout.size);

  engine::Image& background = ui::CreateImage(context, root, "ui/frame", "Background");
  background.set_type(engine::Image::Type::Sliced);
  // The background fills the tile, so the whole area can act as one button.
  background.rectTransform().Stretch();
  auto& backgroundButton = background.object().AddComponent<engine::Button>();
  backgroundButton.set_targetGraphic(&background);
  tile.backgroundButton = engine::Handle<engine::Button>(&backgroundButton);
  Bind(backgroundButton, engine::Handle<GuardPortrait>(&tile), &GuardPortrait::OnPortraitClick);

  engine::Object& portraitObject = root.runtime().CreateObject("Portrait", &root);
  auto& portrait = portraitObject.AddComponent<engine::RawImage>();
  // The picture lets clicks through to the background button behind it.
  portrait.set_raycastTarget(false);
  portrait.set_uvRect(layout.figure);
  UiBuild::PlaceTopLeft(UiBuild::Rect(portraitObject), layout.portrait[0], layout.portrait[1],
                        layout.portrait[2], layout.portrait[3]);
  tile.portraitImage = engine::Handle<engine::RawImage>(&portrait);

  // One input field serves both as a plain name and as an editable one; Setup switches between the
  // two by its flags and colours.
  engine::InputField& name = ui::CreateInputField(context, root, "", "NameField");
  UiBuild::PlaceTopLeft(name.rectTransform(), layout.name[0], layout.name[1], layout.name[2], layout.name[3]);
  // Passing true takes in inactive children too, so each text inside the field gets the same
  // treatment. The text shrinks from nameSize down to kSmallestText to fit its box, and what still
  // does not fit is cut off.
  for (engine::Text* text : name.GetComponentsInChildren<engine::Text>(true)) {
    text->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
    text->set_verticalOverflow(engine::VerticalWrapMode::Truncate);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_resizeTextForBestFit(true);
    text->set_resizeTextMinSize(ui::kSmallestText);
    text->set_resizeTextMaxSize(layout.nameSize);
  }
  tile.nameLabel = engine::Handle<engine::InputField>(&name);

  engine::Button& add = UiBuild::IconButton(root, "AddButton", "icon/plus");
  // Centred on the tile; Setup hides it when there is a guard, so it does not cover the name or
  // portrait.
  add.rectTransform().Place(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(120, 70), Vec2(0, 0));
  tile.addButton = engine::Handle<engine::Button>(&add);
  Bind(add, engine::Handle<GuardPortrait>(&tile), &GuardPortrait::AddNew);

  engine::Image& notification = UiBuild::Icon(root, "NotificationNormal", "Notification");
  // Pinned to the top right corner and pushed out by 6 each way, so the dot overlaps the tile's
  // edge.
  notification.rectTransform().Place(Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(34, 34), Vec2(6, 6));
  tile.notificationIcon = engine::Handle<engine::Image>(&notification);
}

// ---- The hire screen ----

constexpr int kCandidateSlots = 3;

// Adds one candidate's column and appends its parts to the popup's lists. The slots must be built
// in order from 0, since position i in each list belongs to the button that calls HirePerson(i).
void CandidateSlot(engine::Object& panel, HireGuardPopup& popup, int i) {
  constexpr float kSlot = 360.0f;
  engine::Image& inset = Inset(panel, "Slot" + std::to_string(i), kDarkWood);
  // The columns start at 60, 450 and 840, and the last ends at 1200, inside the screen's width of
  // 1300.
  UiBuild::PlaceTopLeft(inset.rectTransform(), 60 + static_cast<float>(i) * (kSlot + 30), 110, kSlot, 650);
  engine::Object& slot = inset.object();

  // The candidate's tile is the same component as a roster tile, made from the larger layout. Its
  // box here repeats that layout's 300 by 330.
  auto& tile = slot.runtime().InstantiateAs<GuardPortrait>(GuardScreenTemplates::GuardCandidateCard(), &slot);
  UiBuild::PlaceTopLeft(UiBuild::Rect(tile.object()), 30, 14, 300, 330);
  popup.portraits.emplace_back(&tile);

  // These three arrays run in parallel: entry p names the picture, the object and the popup's list
  // of one piece. The icons start on picture 0, and the popup receives handles through which it
  // can change them.
  const char* pieces[] = {"GuardHelmets/0", "GuardArmors/0", "GuardWeapons/0"};
  const char* names[] = {"Helmet", "Armor", "Weapon"};
  std::vector<engine::Handle<engine::Image>>* lists[] = {&popup.helmets, &popup.armors, &popup.weapons};
  for (int p = 0; p < 3; ++p) {
    engine::Image& frame =
        Inset(slot, std::string(names[p]) + "Frame", engine::Color(0.98f, 0.94f, 0.82f, 0.16f));
    // The frames start at 30, 134 and 238, and the last ends at 330, flush with both edges of the
    // tile above.
    UiBuild::PlaceTopLeft(frame.rectTransform(), 30 + static_cast<float>(p) * 104, 358, 92, 92);
    engine::Image& icon = UiBuild::Icon(frame.object(), pieces[p], names[p]);
    icon.rectTransform().Stretch(Vec2(8, 8), Vec2(-8, -8));
    lists[p]->emplace_back(&icon);
  }

  engine::Text& salary = UiBuild::Label(slot, "Salary", 28, ui::kCream, engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(salary.rectTransform(), 20, 468, kSlot - 40, 44);
  popup.salaryLabels.emplace_back(&salary);

  engine::Button& hire = UiBuild::Button(slot, "HireButton", "", 30);
  // The button is made with an empty caption, and LocalizedLabel is given the key instead of a
  // fixed text.
  if (engine::Text* label = hire.GetComponentInChildren<engine::Text>(true))
    label->object().AddComponent<LocalizedLabel>("staff_hire");
  hire.rectTransform().Place(Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(240, 76), Vec2(0, 30));
  popup.hireButtons.emplace_back(&hire);
  // The slot number is copied into the callback, and the popup is resolved through its handle at
  // the click, as in Bind.
  hire.object().AddComponent<ClickBinding>(hire, [self = engine::Handle<HireGuardPopup>(&popup), i] {
    if (auto* p = self.get()) p->HirePerson(i);
  });
}

void BuildHireGuardPopup(engine::Object&, HireGuardPopup& popup, engine::Object& panel) {
  engine::Text& title =
      UiBuild::KeyLabel(panel, "Title", "hirePopup_title", 46, ui::kInk, engine::TextAnchor::MiddleCenter);
  title.rectTransform().Place(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(700, 64), Vec2(0, -28));
  // Counts up from 0, which gives each slot its matching place in the popup's lists.
  for (int i = 0; i < kCandidateSlots; ++i)
    CandidateSlot(panel, popup, i);
}

// ---- The guard screen ----

void GuardFigure(engine::Object& panel, GuardInfoPopup& popup) {
  engine::Image& frame = Inset(panel, "FigureFrame", kDarkWood);
  UiBuild::PlaceTopLeft(frame.rectTransform(), 50, 110, 400, 620);
  engine::Object& imageObject = panel.runtime().CreateObject("Figure", &frame.object());
  auto& image = imageObject.AddComponent<engine::RawImage>();
  image.set_raycastTarget(false);
  // A square box for the whole of the rendered figure. It stays without a texture until
  // GuardInfoPopup::Refresh hands it the renderer's.
  UiBuild::PlaceTopLeft(UiBuild::Rect(imageObject), 20, 20, 360, 360);
  popup.renderImage = engine::Handle<engine::RawImage>(&image);

  engine::Text& name =
      UiBuild::Label(frame.object(), "Name", 34, ui::kCream, engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(name.rectTransform(), 20, 392, 360, 52);
  popup.nameLabel = engine::Handle<engine::Text>(&name);
  engine::Text& salary =
      UiBuild::Label(frame.object(), "Salary", 28, ui::kCream, engine::TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(salary.rectTransform(), 20, 450, 360, 44);
  popup.salaryLabel = engine::Handle<engine::Text>(&salary);

  // Sits in the figure's frame, 24 above its lower edge. It only asks for confirmation; the
  // dismissal itself follows from the dialog's answer.
  engine::Button& dismiss = UiBuild::Button(frame.object(), "DismissButton", "", 30);
  if (engine::Text* label = dismiss.GetComponentInChildren<engine::Text>(true))
    label->object().AddComponent<LocalizedLabel>("staffInfoPopup_fireButton");
  dismiss.rectTransform().Place(Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(240, 76), Vec2(0, 24));
  popup.dismissButton = engine::Handle<engine::Button>(&dismiss);
  Bind(dismiss, engine::Handle<GuardInfoPopup>(&popup), &GuardInfoPopup::OnDismissClick);
}

// One piece's row: a button per level showing the piece's picture, its price under it.
void EquipmentRow(engine::Object& panel, GuardInfoPopup& popup, int row, const char* kind,
                  std::array<engine::Handle<engine::Button>, GuardInfoPopup::Levels>& buttons,
                  std::array<engine::Handle<engine::Text>, GuardInfoPopup::Levels>& prices,
                  void (GuardInfoPopup::*select)(int)) {
  // The rows start at 110, 300 and 490. Each uses 174 of its 190, the button's 130 and the price's
  // 40 after a gap of 4, so the last ends at 664, above the chances at 690.
  const float y = 110 + static_cast<float>(row) * 190;
  for (int level = 0; level < GuardInfoPopup::Levels; ++level) {
    const auto l = static_cast<std::size_t>(level);
    // The columns start at 500, 712, 924 and 1136, right of the figure's frame, which ends at 450.
    const float x = 500 + static_cast<float>(level) * 212;
    // The picture's name is the kind and the level, such as GuardHelmets/2.
    engine::Button& button = UiBuild::IconButton(panel, std::string(kind) + std::to_string(level),
                                                 std::string(kind) + "/" + std::to_string(level));
    UiBuild::PlaceTopLeft(button.rectTransform(), x, y, 190, 130);
    // The pictures are one glyph for every level: the metal's tint and a pip per level tell them apart.
    if (engine::Image* icon = button.transform().Find("Icon")
                                  ? button.transform().Find("Icon")->object().GetComponent<engine::Image>()
                                  : nullptr) {
      // The 26 left free at the bottom is for the pips, which reach from 6 up to 24.
      icon->rectTransform().Stretch(Vec2(10, 26), Vec2(-10, -8));
      icon->set_color(GuardInfoPopup::LevelTint(level));
    }
    // Level 0 gets no pip. The offsets centre the group: level 2 puts its pips at -11 and 11,
    // level 3 at -22, 0 and 22.
    for (int pip = 0; pip < level; ++pip) {
      engine::Image& mark = UiBuild::Icon(button.object(), "StatFullSprite", "Pip" + std::to_string(pip));
      mark.set_color(ui::kGold);
      mark.rectTransform().Place(
          Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(18, 18),
          Vec2((static_cast<float>(pip) - static_cast<float>(level - 1) / 2.0f) * 22, 6));
    }
    // The worn level stands out by its plaque's alpha (the screen sets it), so the plaque tints.
    button.set_transition(engine::Selectable::Transition::ColorTint);
    // The index has to equal the level, because Refresh lights the button at the worn level and
    // Select receives the same number.
    buttons[l] = engine::Handle<engine::Button>(&button);
    BindLevel(button, engine::Handle<GuardInfoPopup>(&popup), select, level);
    // The price is an object of its own beside the button, so RefreshPrices can hide it for an
    // owned level and leave the button in place.
    engine::Text& price = UiBuild::Label(panel, std::string(kind) + "Price" + std::to_string(level), 26,
                                         ui::kGold, engine::TextAnchor::MiddleCenter);
    UiBuild::PlaceTopLeft(price.rectTransform(), x, y + 134, 190, 40);
    prices[l] = engine::Handle<engine::Text>(&price);
  }
}

void Chances(engine::Object& panel, GuardInfoPopup& popup) {
  engine::Image& inset = Inset(panel, "Chances", kDarkWood);
  UiBuild::PlaceTopLeft(inset.rectTransform(), 500, 690, 840, 150);
  // Pointers to the popup's own handles, so the loop below fills the fields directly. Their order
  // must match the names.
  engine::Handle<engine::Text>* labels[] = {&popup.threatLowLabel, &popup.threatMediumLabel,
                                            &popup.threatHighLabel};
  const char* names[] = {"LowThreat", "MediumThreat", "HighThreat"};
  for (int i = 0; i < 3; ++i) {
    engine::Text& label =
        UiBuild::Label(inset.object(), names[i], 26, ui::kCream, engine::TextAnchor::MiddleLeft);
    // The lines start at 6, 52 and 98, and the last ends at 142 of the inset's 150.
    UiBuild::PlaceTopLeft(label.rectTransform(), 20, 6 + static_cast<float>(i) * 46, 800, 44);
    *labels[i] = engine::Handle<engine::Text>(&label);
  }
}

void BuildGuardInfoPopup(engine::Object&, GuardInfoPopup& popup, engine::Object& panel) {
  engine::Text& title = UiBuild::KeyLabel(panel, "Title", "guardInfoPopup_title", 46, ui::kInk,
                                          engine::TextAnchor::MiddleCenter);
  title.rectTransform().Place(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(700, 64), Vec2(0, -28));
  GuardFigure(panel, popup);
  // Each row is given the buttons, prices and handler of the same piece. A mixed set would
  // compile, since the types are equal, but would change one piece and light another.
  EquipmentRow(panel, popup, 0, "GuardHelmets", popup.helmets, popup.helmetPrices,
               &GuardInfoPopup::OnHelmetSelect);
  EquipmentRow(panel, popup, 1, "GuardArmors", popup.armors, popup.armorPrices,
               &GuardInfoPopup::OnArmorSelect);
  EquipmentRow(panel, popup, 2, "GuardWeapons", popup.weapons, popup.weaponPrices,
               &GuardInfoPopup::OnWeaponSelect);
  Chances(panel, popup);
}

// Gives null when there is no opener, when nothing was opened, or when the popup opened is not a
// T, so callers check before using it.
template <class T>
T* Open(const engine::Prefab& prefab) {
  PopupOpener* opener = PopupOpener::I;
  return opener ? dynamic_cast<T*>(opener->OpenPopup(prefab)) : nullptr;
}

}  // namespace

namespace GuardScreenTemplates {

// The leading colons are needed: inside this namespace the plain name means this function, not the
// popup's class. The size of 1300 by 800 is what the slots are laid out for.
const engine::Prefab& HireGuardPopup() {
  return PopupTemplates::Register<::HireGuardPopup>(PopupTemplates::HireGuardPopup(), Vec2(1300, 800),
                                                    BuildHireGuardPopup);
}

// The panel of 1400 by 900 leaves room for the last column, ending at 1326, and for the chances,
// ending at 840.
const engine::Prefab& GuardInfoPopup() {
  return PopupTemplates::Register<::GuardInfoPopup>(PopupTemplates::GuardInfoPopup(), Vec2(1400, 900),
                                                    BuildGuardInfoPopup);
}

// The prefab is made on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const engine::Prefab& GuardCard() {
  static const engine::Prefab prefab{"GuardCard", [](engine::Object& root) { BuildTile(root, kRosterTile); }};
  return prefab;
}

// Differs from GuardCard only in name and layout; both share BuildTile, so a change there affects
// the roster and the hire screen alike.
const engine::Prefab& GuardCandidateCard() {
  static const engine::Prefab prefab{"GuardCandidateCard",
                                     [](engine::Object& root) { BuildTile(root, kCandidateTile); }};
  return prefab;
}

}  // namespace GuardScreenTemplates

// Init has to follow the opening, as the template has only empty labels and no guard. The caller
// gets null if the screen could not be opened.
Popup* PopupUtility::OpenGuardInfoPopup(TavernData::GuardInfo& guardInfo) {
  auto* popup = Open<::GuardInfoPopup>(GuardScreenTemplates::GuardInfoPopup());
  if (popup) popup->Init(guardInfo);
  return popup;
}

// Hands on the staff type and the scene hub, which the hire screen needs before it is of use; null
// means that it did not open.
Popup* PopupUtility::OpenHireGuardPopup(TavernData::StaffType staffType,
                                        engine::Component* tavernController) {
  auto* popup = Open<::HireGuardPopup>(GuardScreenTemplates::HireGuardPopup());
  if (popup) popup->Init(staffType, tavernController);
  return popup;
}
