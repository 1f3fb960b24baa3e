/*
 * Lists the bands for one podium and marks the one booked. Setup picks the podium, and Refresh
 * reads its bookings and fills every row. A click travels from the row's OnSelectClick through its
 * stored callback to OnBandSelected, which books the band and refreshes again. A language change
 * also runs Refresh, so the texts are rebuilt each time.
 */
#include "game/staff/MusiciansPopup.h"

#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"

namespace {

// Gives none when the services are not installed or have no UI context.
const engine::Sprite* FindSprite(const std::string& name) {
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  return ui ? ui->sprite(name) : nullptr;
}

void Show(engine::Component* c, bool on) {
  if (c) c->object().SetActive(on);
}

}  // namespace

// The selected row swaps its background and button for the foreground and the label, so the
// current band cannot be picked again.
void BandRenderer::Refresh(::BandType type, MusicianClothesColor color, bool isSelected,
                           std::function<void(::BandType)> onSelectCallback) {
  bandType = type;
  onSelect = std::move(onSelectCallback);
  if (auto* image = icon.get()) image->set_sprite(FindSprite(StaffSettings::I()->GetBandIcon(type, color)));
  if (auto* image = iconBg.get()) image->set_enabled(!isSelected);
  Show(selectButton.get(), !isSelected);
  if (auto* image = iconFg.get()) image->set_enabled(isSelected);
  Show(selectedLabel.get(), isSelected);
  if (auto* label = title.get()) label->set_text(StaffSettings::GetBandTitle(type));
  // The row for no band has no songs, benefits or cost to show, so those labels are blanked.
  if (type == ::BandType::None) {
    for (auto* label : {numberOfSongsLabel.get(), benefitsLabel.get(), costLabel.get()})
      if (label) label->set_text("");
    return;
  }
  if (auto* label = numberOfSongsLabel.get())
    label->set_text(
        TextFormat::Text("bandRenderer_numberOfSongs", StaffSettings::GetBandNumberOfSongs(type)));
  if (auto* label = benefitsLabel.get()) {
    // Scales before rounding: a bonus of 0.4 with a multiplier of 3 shows 1, where rounding first
    // would show 0.
    const float guests = StaffSettings::GetBonusPeoplePerMinute(type) *
                         static_cast<float>(TimeModel::PeoplePerMinuteMultiplier());
    label->set_text(TextFormat::Text("bandRenderer_benefits", engine::Mathf::RoundToInt(guests),
                                     "<sprite index=4>", StaffSettings::GetBonusSeconds(type)));
  }
  if (auto* label = costLabel.get())
    label->set_text(
        TextFormat::Text("bandRenderer_cost", StaffSettings::GetBandCost(type), "<sprite index=0>"));
}

void BandRenderer::OnSelectClick() {
  if (onSelect) onSelect(bandType);
}

void MusiciansPopup::Awake() {
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] { Refresh(); });
}

void MusiciansPopup::OnDestroy() {
  // Drops the subscription before the base class tears down, so a language change no longer
  // reaches this popup.
  languageChanged_ = {};
  Popup::OnDestroy();
}

void MusiciansPopup::Setup(IStaffScene* controller, int podium) {
  tavernController = engine::ComponentRefOf(controller);
  // Refresh filters the bookings by this id, so it must be set first.
  podiumId = podium;
  Refresh();
}

void MusiciansPopup::Refresh() {
  const TavernModel* tavern = TavernModel::I();
  if (!tavern) return;
  const int today = TimeModel::I() ? TimeModel::I()->CurrentDateId : 0;
  ::BandType current = ::BandType::None;
  MusicianClothesColor color = MusicianClothesColor::None;
  bool found = false;
  bool pending = false;
  bool cancelled = false;
  // The first booking of this podium not marked for deletion counts as the current band. One
  // marked for deletion is only remembered as cancelled, though it still counts as pending if its
  // start lies ahead.
  for (const MusicianSchedule& booking : tavern->ScheduledMusicians) {
    if (booking.PodiumId != podiumId) continue;
    if (booking.StartDate > today) pending = true;
    if (booking.ShouldBeDeleted) {
      cancelled = true;
      continue;
    }
    if (!found) {
      found = true;
      current = booking.BandType;
      color = booking.Color;
    }
  }
  // Without a current booking the icons take the podium's next colour; otherwise all rows share
  // the booked band's colour.
  if (color == MusicianClothesColor::None) color = tavern->GetNextBandColor(podiumId);

  // The rows keep this handle in their callbacks, so a click after the popup is gone does nothing.
  auto self = engine::Handle<MusiciansPopup>(this);
  for (std::size_t i = 0; i < bandRenderers.size(); ++i) {
    BandRenderer* row = bandRenderers[i].get();
    if (!row) continue;
    // The row's index is its band type, so the order of bandRenderers must follow the values of
    // BandType.
    const auto type = static_cast<::BandType>(i);
    row->Refresh(type, color, type == current, [self](::BandType chosen) {
      if (auto* popup = self.get()) popup->OnBandSelected(chosen);
    });
  }
  // The warning shows while a change is still to come: today is day 5 and a booking starts on day
  // 6, or the only booking is cancelled and no band follows it.
  if (auto* label = warningText.get())
    label->object().SetActive(pending || (current == ::BandType::None && cancelled));
}

// Booking comes before Refresh, because the selection mark is read back from the model and not
// from the click.
void MusiciansPopup::OnBandSelected(::BandType type) {
  if (TavernModel* tavern = TavernModel::I()) tavern->ScheduleBand(podiumId, type);
  Refresh();
  SoundManager::PlayButtonClick();
}
