/*
 * Leads each staff unlock from a button press to the hire screen. A press either opens the screen
 * at once or asks for a video, whose completion comes back through a handler to OnVideo, which
 * raises the stored count, rewrites the label and unlocks at the last step. Progress lives in the
 * preferences; used_ is only a copy of the used marks for the per-frame visibility check. The row
 * number in kUnlocks also indexes the buttons, labels, requests and used marks, so all of them
 * must keep the same order.
 */
#include "game/ui/HireContol.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/GameDate.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RewardRequest.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"

namespace {

using StaffType = TavernData::StaffType;

// One unlock's preference keys, name text and the flag that Unlock raises. The key numbers differ
// from the row order: the chef is row 1 but counts in "HireTime3". Renumbering the keys would mix
// up saved progress.
struct UnlockRow {
  StaffType type;
  const char* countKey;
  const char* usedKey;
  const char* nameKey;
  bool* flag;
};
// In the order of the buttons.
const std::array<UnlockRow, 3> kUnlocks = {{
    {StaffType::Waitress, "HireTime1", "Hire1", "staffPopup_waitresses", &GameDate::IsWaitress},
    {StaffType::Chef, "HireTime3", "Hire3", "staffPopup_chefs", &GameDate::IsChef},
    {StaffType::Bartender, "HireTime2", "Hire2", "staffPopup_bartenders", &GameDate::IsBartender},
}};

// Gives -1 for a staff type without an unlock; callers must test for it before indexing.
int IndexOf(StaffType type) {
  for (std::size_t i = 0; i < kUnlocks.size(); ++i)
    if (kUnlocks[i].type == type) return static_cast<int>(i);
  return -1;
}

bool HasPrefs() {
  return GameServices::Installed() && GameServices::Current().prefs;
}

}  // namespace

// Every slot gets its request here, so Press and OnDestroy use them without a null test.
HireContol::HireContol() {
  for (auto& request : requests_)
    request = std::make_unique<RewardRequest>();
}

// Defined here because the header only declares RewardRequest, and unique_ptr needs the full type
// to delete it.
HireContol::~HireContol() = default;

void HireContol::Awake() {
  // The first component to wake keeps the shared handle; OnDestroy clears it only if it is still
  // its own.
  if (!instance) instance = engine::Handle<HireContol>(this);
  Refresh();
  if (LocalizationModel* text = LocalizationModel::I())
    languageChanged_ = text->OnLanguageChanged.Subscribe([this] { Refresh(); });
}

void HireContol::Refresh() {
  for (int i = 0; i < 3; ++i)
    RefreshLabel(i);
}

// Reads the used marks once, which spares LateUpdate the preferences; afterwards only HideButton
// changes the copy.
void HireContol::Start() {
  for (std::size_t i = 0; i < kUnlocks.size(); ++i)
    used_[i] = Used(kUnlocks[i].type);
}

void HireContol::OnDestroy() {
  // The requests go with the HUD: a video completed after it grants nothing.
  for (auto& request : requests_)
    request->Cancel();
  languageChanged_ = {};
  if (instance.get() == this) instance = {};
}

void HireContol::LateUpdate() {
  const bool network = PublisherPlatform::Current().hasAdNetwork();
  for (std::size_t i = 0; i < GG.size(); ++i) {
    // The network is asked again each frame, so a button appears or goes as that answer changes.
    // SetActive runs only on a difference.
    const bool shown = network && !used_[i];
    if (engine::Object* o = GG[i].get(); o && o->activeSelf() != shown) o->SetActive(shown);
  }
}

int HireContol::Count(StaffType type) {
  const int i = IndexOf(type);
  if (i < 0 || !HasPrefs()) return 0;
  // The upper clamp also matters to Press, which tests for equality: a stored 7 reads as 3 and
  // still unlocks.
  return std::clamp(GameServices::Prefs().GetInt(kUnlocks[static_cast<std::size_t>(i)].countKey, 0), 0,
                    kVideosNeeded);
}

bool HireContol::Used(StaffType type) {
  const int i = IndexOf(type);
  return i >= 0 && HasPrefs() &&
         GameServices::Prefs().GetInt(kUnlocks[static_cast<std::size_t>(i)].usedKey, 0) == 1;
}

std::string HireContol::LabelText(StaffType type, int count) {
  const int i = IndexOf(type);
  const std::string name =
      i < 0 ? std::string() : LocalizationModel::GetText(kUnlocks[static_cast<std::size_t>(i)].nameKey);
  return name + "\n" + TextFormat::Text("watchVideo_staffUnlock", count);
}

void HireContol::AddHires() {
  Press(IndexOf(StaffType::Waitress));
}

void HireContol::AddBartender() {
  Press(IndexOf(StaffType::Bartender));
}

void HireContol::AddChef() {
  Press(IndexOf(StaffType::Chef));
}

void HireContol::HideButton(StaffType type) {
  const int i = IndexOf(type);
  if (i < 0) return;
  // Without this mark the next LateUpdate would show the button again. Only the copy is set here,
  // not the preference.
  used_[static_cast<std::size_t>(i)] = true;
  if (engine::Object* o = GG[static_cast<std::size_t>(i)].get()) o->SetActive(false);
}

void HireContol::Press(int index) {
  if (index < 0) return;
  const UnlockRow& unlock = kUnlocks[static_cast<std::size_t>(index)];
  // All videos are watched but the candidate is not yet hired, so the screen reopens without
  // another video.
  if (Count(unlock.type) == kVideosNeeded && !Used(unlock.type)) {
    Unlock(index);
    return;
  }
  // The answer may arrive after this component is gone; the handle then yields null and the
  // callback does nothing.
  engine::Handle<HireContol> self(this);
  void (HireContol::*handler)() = unlock.type == StaffType::Waitress ? &HireContol::Instance_OnADSendStimulate
                                  : unlock.type == StaffType::Bartender
                                      ? &HireContol::Instance_OnADSendStimulate1
                                      : &HireContol::Instance_OnADSendStimulate2;
  requests_[static_cast<std::size_t>(index)]->Ask([self, handler] {
    if (HireContol* unlocks = self.get()) (unlocks->*handler)();
  });
}

void HireContol::Instance_OnADSendStimulate() {
  OnVideo(IndexOf(StaffType::Waitress));
}

void HireContol::Instance_OnADSendStimulate1() {
  OnVideo(IndexOf(StaffType::Bartender));
}

void HireContol::Instance_OnADSendStimulate2() {
  OnVideo(IndexOf(StaffType::Chef));
}

// Counts one completed video. From a stored 1 it writes 2 and updates the label; from 2 it writes
// 3 and also opens the hire screen in the same call.
void HireContol::OnVideo(int index) {
  if (index < 0 || !HasPrefs()) return;
  const UnlockRow& unlock = kUnlocks[static_cast<std::size_t>(index)];
  const int count = Count(unlock.type);
  // A complete unlock counts no further: its screen opens at the next press anyway.
  if (count >= kVideosNeeded) return;
  GameServices::Prefs().SetInt(unlock.countKey, count + 1);
  RefreshLabel(index);
  if (count + 1 == kVideosNeeded) Unlock(index);
}

// The flag is raised before the popup opens, so code run by the opening already finds it set.
// Neither the count nor the used mark changes here, which is why a later press can come back.
void HireContol::Unlock(int index) {
  const UnlockRow& unlock = kUnlocks[static_cast<std::size_t>(index)];
  *unlock.flag = true;
  if (IHudScene* tavern = scene.get()) tavern->OpenHireUnlockPopup(unlock.type);
  SoundManager::PlayButtonClick();
}

// Reads the count back from the preferences, so OnVideo must store the new one first. A missing
// label is skipped.
void HireContol::RefreshLabel(int index) {
  const UnlockRow& unlock = kUnlocks[static_cast<std::size_t>(index)];
  if (engine::Text* label = text[static_cast<std::size_t>(index)].get())
    label->set_text(LabelText(unlock.type, Count(unlock.type)));
}
