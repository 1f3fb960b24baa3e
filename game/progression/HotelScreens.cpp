/*
 * Builds and runs the room screen, with its star checklist and editable bed prices, and the popup
 * that explains the hotel. The templates lay out the widgets and store handles to them in the
 * popup; the openers then create a popup and pass it its data through Init or Setup. A held price
 * arrow steps the price through the room popup, which changes the tavern's own price entry and
 * redraws the rows. Checklist texts and checks are separate functions that share the same star and
 * row numbers, so they must be changed together.
 */
#include "game/progression/HotelScreens.h"

#include <climits>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"

using engine::Vec2;
namespace L = ScreenLayout;

namespace {

constexpr const char* kStar = "<sprite index=7>";
constexpr const char* kCoin = "<sprite index=0>";

// Returns the first entry with this bed id, or null. The pointer leads into the tavern's own list,
// so writes through it are kept, and it must not be held across changes to that list.
BedPriceData* FindPrice(TavernModel& tavern, int bedId) {
  for (BedPriceData& entry : tavern.BedPrices) {
    if (entry.BedId == bedId) return &entry;
  }
  return nullptr;
}

std::string Stars(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += kStar;
  return out;
}

// The text of row `row` of star level `stars`, its placeholders filled.
std::string RequirementText(int stars, int row) {
  // One star has a key of its own for each row; the higher levels share the pattern below. Rows
  // must be 0 to 4, as they index this array unchecked.
  if (stars == 1) {
    static constexpr std::array<const char*, 5> kOneStar = {
        "roomInfoPopup_1Star_bed", "roomInfoPopup_1Star_wardrobe", "roomInfoPopup_1Star_door",
        "roomInfoPopup_1Star_window", "roomInfoPopup_1Star_decoration"};
    return LocalizationModel::GetText(kOneStar[static_cast<std::size_t>(row)]);
  }
  switch (row) {
    case 0:
      return TextFormat::Text("roomInfoPopup_bedStars", stars);
    case 1:
      return TextFormat::Text("roomInfoPopup_wardrobeStars", stars);
    case 2: {
      static constexpr std::array<const char*, 4> kThird = {
          "roomInfoPopup_2Star_light", "roomInfoPopup_3Star_decorations", "roomInfoPopup_4Star_windows",
          "roomInfoPopup_5Star_fireplace"};
      // Levels 2 to 5 map to entries 0 to 3, so five stars reads 5 - 2 = 3, the fireplace.
      return LocalizationModel::GetText(kThird[static_cast<std::size_t>(stars - 2)]);
    }
    case 3:
      if (stars == 3) return LocalizationModel::GetText("roomInfoPopup_3Star_bedsideTable");
      if (stars == 5) return LocalizationModel::GetText("roomInfoPopup_5Star_bathtub");
      // Only levels 2 and 4 get here. The areas 32 and 64 repeat the limits in IsRequirementMet
      // and must match them.
      return TextFormat::Text("roomInfoPopup_area", stars == 2 ? 32 : 64);
    default:
      return TextFormat::Text("roomInfoPopup_previous", stars - 1);
  }
}

}  // namespace

// ---- RoomInfoPopup -------------------------------------------------------------------------------

bool RoomInfoPopup::IsRequirementMet(const ::RoomData& r, int stars, int row) {
  // The first level asks only that things exist. Its bed row is met without a look at the room.
  if (stars == 1) {
    switch (row) {
      case 0:
        return true;
      case 1:
        return r.HasWardrobe;
      case 2:
        return r.HasDoor;
      case 3:
        return r.NumberOfWindows > 0;
      default:
        return r.NumberOfDecorations > 0;
    }
  }
  // The same as at least this many stars: for level 3 the lowest bed star must be above 2.
  if (row == 0) return r.MinBedStar > stars - 1;
  if (row == 1) return r.MinWardrobeStar > stars - 1;
  switch (stars) {
    case 2:
      // From here on, row 2 and row 3 differ by level, and the last row asks for the whole level
      // below, so the levels build on each other.
      return row == 2 ? r.HasLight : row == 3 ? r.Area >= 32 : r.IsOneStar();
    case 3:
      return row == 2 ? r.NumberOfDecorations > 1 : row == 3 ? r.HasBedsideTable : r.IsTwoStar();
    case 4:
      return row == 2 ? r.NumberOfWindows > 1 : row == 3 ? r.Area >= 64 : r.IsThreeStar();
    default:
      return row == 2 ? r.HasFireplace : row == 3 ? r.HasBathtub : r.IsFourStar();
  }
}

// Returned by reference, since the template stores handles through it and Init reads them back. A
// number outside 1 to 4 gives the fifth level's row.
RoomInfoPopup::Row& RoomInfoPopup::RequirementLabels(int stars) {
  switch (stars) {
    case 1:
      return requirementLabels1Star;
    case 2:
      return requirementLabels2Star;
    case 3:
      return requirementLabels3Star;
    case 4:
      return requirementLabels4Star;
    default:
      return requirementLabels5Star;
  }
}

// Must pair levels with fields just as RequirementLabels does, or a check mark would appear beside
// another level's text.
RoomInfoPopup::Marks& RoomInfoPopup::RequirementCheckmarks(int stars) {
  switch (stars) {
    case 1:
      return requirementCheckmark1Star;
    case 2:
      return requirementCheckmark2Star;
    case 3:
      return requirementCheckmark3Star;
    case 4:
      return requirementCheckmark4Star;
    default:
      return requirementCheckmark5Star;
  }
}

// Expects a popup fresh from the template: it turns met rows green and shows their marks, but does
// not reset rows that are unmet.
void RoomInfoPopup::Init(const ::RoomData& room) {
  roomData = room;
  bedsList.clear();
  const VisualSettings* catalogue = VisualSettings::I();
  for (const PropState& prop : room.PropsInside) {
    // The order of the beds in the room becomes the row order, and the arrows' indices refer to
    // it. Without the catalogue no prop counts as a bed.
    if (catalogue && catalogue->IsBed(prop.PrefabId)) bedsList.push_back(prop);
  }
  for (int stars = 1; stars <= StarLevels; ++stars) {
    for (int row = 0; row < RequirementRows; ++row) {
      if (!IsRequirementMet(room, stars, row)) continue;
      if (engine::Text* label = RequirementLabels(stars)[static_cast<std::size_t>(row)].get();
          label && catalogue)
        label->set_color(catalogue->UpgradeGreen);
      if (engine::Image* mark = RequirementCheckmarks(stars)[static_cast<std::size_t>(row)].get())
        mark->object().SetActive(true);
    }
  }
  // Last, because it reads both roomData and bedsList.
  RefreshBedPrices();
}

// Either Ctrl key makes a step of 10 instead of 1, read at the moment of the call, so it can
// change while an arrow is held.
int RoomInfoPopup::Increment() const {
  const engine::Input& input = runtime().input();
  return input.GetKey(engine::KeyCode::LeftControl) || input.GetKey(engine::KeyCode::RightControl) ? 10 : 1;
}

void RoomInfoPopup::ChangePrice(int index, int increment) {
  TavernModel* tavern = TavernModel::I();
  // The index is a position in bedsList. Arrows of rows without a bed, and beds without a price
  // entry, change nothing.
  if (!tavern || index < 0 || index >= static_cast<int>(bedsList.size())) return;
  BedPriceData* entry = FindPrice(*tavern, bedsList[static_cast<std::size_t>(index)].Id);
  if (!entry) return;
  // Added in a wider type, so a price near INT_MAX cannot overflow before it is clamped. A price
  // of 3 with a step of -10 gives -7 and is stored as 0.
  const long long price = static_cast<long long>(entry->Price) + increment;
  entry->Price = price < 0 ? 0 : price > INT_MAX ? INT_MAX : static_cast<int>(price);
  RefreshBedPrices();
}

void RoomInfoPopup::RefreshBedPrices() {
  TavernModel* tavern = TavernModel::I();
  const VisualSettings* catalogue = VisualSettings::I();
  for (std::size_t i = 0; i < bedRenderers.size(); ++i) {
    // Rows beyond the number of beds are hidden.
    if (engine::Object* row = bedRenderers[i].get()) row->SetActive(i < bedsList.size());
  }
  // A room may hold more beds than the screen has rows; the extra ones are not listed.
  const std::size_t shown = std::min(bedsList.size(), static_cast<std::size_t>(BedRows));
  for (std::size_t i = 0; i < shown; ++i) {
    const PropState& bed = bedsList[i];
    const BedPriceData* entry = tavern ? FindPrice(*tavern, bed.Id) : nullptr;
    // A bed without an entry shows 0.
    const int price = entry ? entry->Price : 0;
    if (engine::Text* label = bedPriceLabels[i].get()) {
      label->set_text(std::to_string(price) + kCoin);
      // Colour and tooltip both depend on the price, so they are worked out again with each
      // change.
      label->set_color(HotelSettings::GetColorOfPriceLabel(roomData, bed, price));
    }
    if (Quillnote* tooltip = tooltipMessages[i].get())
      tooltip->infoLeft = HotelSettings::GetTooltipMessage(roomData, bed, price);
    if (engine::Image* icon = bedIcons[i].get(); icon && catalogue) {
      if (const VisualSettings::PropInfo* info = catalogue->FindPropInfo(bed.PrefabId))
        icon->set_sprite(L::Context().sprite(info->Icon));
    }
  }
  RefreshTotalCostLabel();
}

void RoomInfoPopup::RefreshTotalCostLabel() {
  if (engine::Text* label = totalPriceLabel.get())
    label->set_text(TextFormat::Text("roomInfoPopup_totalCost", roomData.TotalCost(), kCoin));
}

// ---- PriceChangeButton ---------------------------------------------------------------------------

void PriceChangeButton::Step() {
  RoomInfoPopup* popup = roomInfoPopup.get();
  if (!popup) return;
  // Only the sign of increment counts here; it picks the direction.
  if (increment < 0) {
    popup->DecreasePrice(index);
  } else {
    popup->IncreasePrice(index);
  }
}

// The first step comes at once, so a short click changes the price once. Clearing timer and
// counter starts each press with the long delay again.
void PriceChangeButton::OnPointerDown(engine::PointerEventData&) {
  isDown = true;
  timer = 0;
  counter = 0;
  Step();
}

// Ends the repeat; the next press resets the timer and the counter.
void PriceChangeButton::OnPointerUp(engine::PointerEventData&) {
  isDown = false;
}

void PriceChangeButton::Update() {
  if (!isDown) return;
  // Unscaled time keeps the repeat at the same pace when game time is slowed or paused.
  timer += time().unscaledDeltaTime();
  // The first repeat needs just over 0.5 seconds of holding. After that the timer restarts close
  // to the limit: from 0.4 the next step takes 0.1 seconds, and from 0.47 only 0.03. The counter
  // is tested before it grows, so the faster pace is set by the twelfth repeat. A frame makes one
  // step at most, however long it was.
  if (timer <= 0.5f) return;
  Step();
  // Reset rather than reduced: the overshoot of the frame is dropped.
  timer = counter > 10 ? 0.47f : 0.4f;
  counter += 1;
}

// ---- HotelExplainPopup ---------------------------------------------------------------------------

void HotelExplainPopup::Setup(bool isUnlocked) {
  // The template leaves this label without text, so it stays empty until Setup chooses the line.
  if (engine::Text* label = topLabel.get())
    label->set_text(LocalizationModel::GetText(isUnlocked ? "hotelExplainPopup_unlockedTopLabel"
                                                          : "hotelExplainPopup_notUnlockedTopLabel"));
}

// ---- Openers -------------------------------------------------------------------------------------

Popup* PopupUtility::OpenRoomInfoPopup(const RoomData& roomData) {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(HotelScreens::RoomInfoPopupTemplate());
  // The cast gives null both when nothing was opened and when the popup is of another type; Init
  // is then skipped and the result still goes back to the caller.
  if (auto* popup = dynamic_cast<RoomInfoPopup*>(opened)) popup->Init(roomData);
  return opened;
}

void PopupUtility::OpenHotelExplainPopup(bool isUnlocked, bool shouldOpenInstantly) {
  // Captures the flag by value, since a scheduled call can run after this function has returned.
  // For the same reason it checks the opener again itself.
  auto open = [isUnlocked] {
    if (!PopupOpener::I) return;
    if (auto* popup = dynamic_cast<HotelExplainPopup*>(
            PopupOpener::I->OpenPopup(HotelScreens::HotelExplainPopupTemplate())))
      popup->Setup(isUnlocked);
  };
  if (shouldOpenInstantly) {
    open();
  } else if (PopupOpener::I) {
    PopupOpener::I->SchedulePopupOpen(open);
  }
}

// ---- Templates -----------------------------------------------------------------------------------

namespace HotelScreens {

namespace {

// Layout in panel units. Five columns of 236 starting at 40 end at 1220, which leaves a gap before
// the prices at 1290; widening the columns means moving the prices.
constexpr float kColumnWidth = 236.0f;
constexpr float kRowHeight = 96.0f;
constexpr float kChecklistTop = 120.0f;
constexpr float kPricesLeft = 1290.0f;

// One star level: its caption and five rows, each a label with its check mark.
void StarColumn(engine::Object& panel, RoomInfoPopup& popup, int stars) {
  // Levels count from 1, so the third column starts at 40 + 236 * 2 = 512.
  const float x = 40.0f + kColumnWidth * static_cast<float>(stars - 1);
  engine::Text& caption =
      L::RichLabel(panel, "Caption" + std::to_string(stars), 26, x, kChecklistTop, kColumnWidth - 12, 56);
  caption.set_text(TextFormat::Text("roomInfoPopup_requirementsStar", Stars(stars)));
  caption.set_color(engine::UiControls::kCream);
  for (int row = 0; row < RoomInfoPopup::RequirementRows; ++row) {
    // Rows begin 66 below the caption's top: row 2 lies at 120 + 66 + 192 = 378.
    const float y = kChecklistTop + 66.0f + kRowHeight * static_cast<float>(row);
    const std::string name = "Requirement" + std::to_string(stars) + "_" + std::to_string(row);
    // Starts 34 to the right, which leaves room for the 30 wide check mark.
    engine::Text& label = L::RichLabel(panel, name, 22, x + 34, y, kColumnWidth - 48, kRowHeight - 8,
                                       engine::TextAnchor::MiddleLeft);
    label.set_text(RequirementText(stars, row));
    label.set_color(engine::UiControls::kCream);
    engine::Image& mark = engine::UiControls::CreateImage(L::Context(), panel, "icon/check", name + "Check");
    // Centred on the label's height of 88: 44 - 15 puts it 29 below the row's top.
    L::Place(mark.rectTransform(), x, y + (kRowHeight - 8) / 2 - 15, 30, 30);
    mark.set_raycastTarget(false);
    // Hidden until Init finds the requirement met.
    mark.object().SetActive(false);
    popup.RequirementLabels(stars)[static_cast<std::size_t>(row)] = engine::Handle<engine::Text>(&label);
    popup.RequirementCheckmarks(stars)[static_cast<std::size_t>(row)] = engine::Handle<engine::Image>(&mark);
  }
}

// A price arrow that steps the row's price while held.
void PriceArrow(engine::Object& row, RoomInfoPopup& popup, int index, int increment, float x) {
  // The button has no click action of its own here; the PriceChangeButton added below handles the
  // press and the holding.
  engine::Button& button =
      engine::UiControls::CreatePlainButton(L::Context(), row, increment < 0 ? "Down" : "Up");
  L::Place(button.rectTransform(), x, 8, 56, 56);
  engine::Image& arrow = engine::UiControls::CreateImage(
      L::Context(), button.object(), increment < 0 ? "icon/arrowDown" : "icon/arrowUp", "Arrow");
  arrow.rectTransform().Stretch(Vec2(6, 6), Vec2(-6, -6));
  // Keeps the picture from catching the pointer in place of the button beneath it.
  arrow.set_raycastTarget(false);
  auto& repeat = button.object().AddComponent<PriceChangeButton>();
  repeat.roomInfoPopup = engine::Handle<RoomInfoPopup>(&popup);
  // The row's index, which ChangePrice uses to find the bed.
  repeat.index = index;
  repeat.increment = increment;
}

void BedRow(engine::Object& panel, RoomInfoPopup& popup, int index) {
  // The same index serves all four handle arrays below and bedsList, so a row's widgets and its
  // bed stay together.
  const std::size_t i = static_cast<std::size_t>(index);
  engine::Object& row = panel.runtime().CreateObject("BedRow" + std::to_string(index), &panel);
  auto& rect = row.AddComponent<engine::RectTransform>();
  // Rows are 86 apart and 72 high, leaving a gap of 14.
  L::Place(rect, kPricesLeft, kChecklistTop + 66.0f + 86.0f * static_cast<float>(index), 380, 72);
  // Has no sprite yet; RefreshBedPrices sets the bed's icon.
  engine::Image& icon = engine::UiControls::CreateImage(L::Context(), row, "", "Icon");
  L::Place(icon.rectTransform(), 0, 4, 64, 64);
  icon.set_raycastTarget(false);
  engine::Text& price = L::RichLabel(row, "Price", 30, 76, 0, 170, 72, engine::TextAnchor::MiddleRight);
  // The rating shows while the pointer rests on the price.
  price.set_raycastTarget(true);
  // The tooltip's text is filled in by RefreshBedPrices.
  auto& tooltip = price.object().AddComponent<Quillnote>();
  tooltip.quillnoteStyle = &QuillnoteStyle::Brimwold();
  tooltip.isUIObject = true;
  PriceArrow(row, popup, index, -1, 258);
  PriceArrow(row, popup, index, 1, 320);
  popup.bedRenderers[i] = engine::Handle<engine::Object>(&row);
  popup.bedIcons[i] = engine::Handle<engine::Image>(&icon);
  popup.bedPriceLabels[i] = engine::Handle<engine::Text>(&price);
  popup.tooltipMessages[i] = engine::Handle<Quillnote>(&tooltip);
}

// Dark walnut under the checklist and the prices: their green marks and rated prices read on it.
void Inset(engine::Object& panel, const char* name, float x, float y, float w, float h) {
  // Sliced, so the rounded corners keep their shape at both inset sizes.
  engine::Image& inset = engine::UiControls::CreateImage(L::Context(), panel, "ui/rounded", name);
  inset.set_type(engine::Image::Type::Sliced);
  inset.set_color(engine::Color(0.2f, 0.12f, 0.06f, 0.9f));
  inset.set_raycastTarget(false);
  L::Place(inset.rectTransform(), x, y, w, h);
}

}  // namespace

const engine::Prefab& RoomInfoPopupTemplate() {
  return PopupTemplates::Register<RoomInfoPopup>(
      PopupTemplates::RoomInfoPopup(), Vec2(1720, 740),
      [](engine::Object&, RoomInfoPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "roomInfoPopup_title", 46, 460, 24, 800, 64);
        // The insets are created before the columns and rows, so that they lie beneath them.
        Inset(panel, "ChecklistInset", 24, kChecklistTop - 10, kColumnWidth * 5 + 32, 570);
        // High enough for five rows of 86. The inset ends at 616 and the total below starts at
        // 626, so a change to BedRows needs these sizes changed too.
        Inset(panel, "PricesInset", kPricesLeft - 16, kChecklistTop + 56, 412, 86.0f * 5 + 10);
        for (int stars = 1; stars <= RoomInfoPopup::StarLevels; ++stars)
          StarColumn(panel, popup, stars);
        L::Label(panel, "PricesTitle", "roomInfoPopup_pricesTitle", 32, kPricesLeft, kChecklistTop, 380, 56);
        for (int i = 0; i < RoomInfoPopup::BedRows; ++i)
          BedRow(panel, popup, i);
        popup.totalPriceLabel = engine::Handle<engine::Text>(&L::RichLabel(
            panel, "TotalCost", 32, kPricesLeft, kChecklistTop + 66.0f + 86.0f * 5 + 10, 380, 64));
      });
}

// Only the top label is kept in the popup, as it depends on whether the hotel is unlocked; the
// title and steps are fixed.
const engine::Prefab& HotelExplainPopupTemplate() {
  return PopupTemplates::Register<HotelExplainPopup>(
      PopupTemplates::HotelExplainPopup(), Vec2(1200, 860),
      [](engine::Object&, HotelExplainPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "hotelExplainPopup_title", 46, 200, 24, 800, 64);
        popup.topLabel =
            engine::Handle<engine::Text>(&L::RichLabel(panel, "TopLabel", 30, 80, 110, 1040, 100));
        // Steps are numbered from 1 in the text keys. They are 140 apart and 120 high, so the
        // fourth runs from 650 to 770 in a panel 860 high.
        for (int i = 0; i < 4; ++i)
          L::Label(panel, "Step" + std::to_string(i + 1), "hotelExplainPopup_step" + std::to_string(i + 1),
                   28, 100, 230.0f + 140.0f * static_cast<float>(i), 1000, 120,
                   engine::TextAnchor::MiddleLeft);
      });
}

}  // namespace HotelScreens
