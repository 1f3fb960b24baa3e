// The staff screens' openers of PopupUtility: they live here because the interface folder does not
// know the staff screens.
#include "game/staff/HirePopup.h"
#include "game/staff/MusiciansPopup.h"
#include "game/staff/StaffInfoPopup.h"
#include "game/staff/StaffPopup.h"
#include "game/staff/StaffScreenTemplates.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"

namespace {

// Null means either that there is no opener or that the opened screen is not a T, so each opener
// below tests the result before filling the popup.
template <class T>
T* Open(const engine::Prefab& prefab) {
  PopupOpener* opener = PopupOpener::I;
  return opener ? dynamic_cast<T*>(opener->OpenPopup(prefab)) : nullptr;
}

}  // namespace

// The popup is opened first and filled afterwards, because Setup is called on the live instance.
// The caller gets null if nothing could be opened.
Popup* PopupUtility::OpenStaffPopup(IStaffScene* staffScene) {
  auto* popup = Open<StaffPopup>(StaffScreenTemplates::StaffPopup());
  if (popup) popup->Setup(staffScene);
  return popup;
}

Popup* PopupUtility::OpenStaffInfoPopup(TavernData::StaffInfo& staffInfo) {
  auto* popup = Open<StaffInfoPopup>(StaffScreenTemplates::StaffInfoPopup());
  if (popup) popup->Init(staffInfo);
  return popup;
}

Popup* PopupUtility::OpenHirePopup(TavernData::StaffType staffType, IStaffScene* staffScene) {
  auto* popup = Open<HirePopup>(StaffScreenTemplates::HirePopup());
  if (popup) popup->Init(staffType, staffScene);
  return popup;
}

// Uses the same prefab as OpenHirePopup and differs only in filling it through Inits instead of
// Init, so a change to that screen affects both.
Popup* PopupUtility::OpenHirePopups(TavernData::StaffType staffType, IStaffScene* staffScene) {
  auto* popup = Open<HirePopup>(StaffScreenTemplates::HirePopup());
  if (popup) popup->Inits(staffType, staffScene);
  return popup;
}

Popup* PopupUtility::OpenMusiciansPopup(IStaffScene* staffScene, int podiumId) {
  auto* popup = Open<MusiciansPopup>(StaffScreenTemplates::MusiciansPopup());
  if (popup) popup->Setup(staffScene, podiumId);
  return popup;
}
