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

template <class T>
T* Open(const engine::Prefab& prefab) {
  PopupOpener* opener = PopupOpener::I;
  return opener ? dynamic_cast<T*>(opener->OpenPopup(prefab)) : nullptr;
}

}  // namespace

void PopupUtility::OpenStaffPopup(TavernController* tavernController) {
  if (auto* popup = Open<StaffPopup>(StaffScreenTemplates::StaffPopup())) popup->Setup(tavernController);
}

void PopupUtility::OpenStaffInfoPopup(const StaffInfo& staffInfo) {
  if (auto* popup = Open<StaffInfoPopup>(StaffScreenTemplates::StaffInfoPopup())) popup->Init(staffInfo);
}

void PopupUtility::OpenHirePopup(StaffType staffType, TavernController* tavernController) {
  if (auto* popup = Open<HirePopup>(StaffScreenTemplates::HirePopup()))
    popup->Init(staffType, tavernController);
}

void PopupUtility::OpenHirePopups(StaffType staffType, TavernController* tavernController) {
  if (auto* popup = Open<HirePopup>(StaffScreenTemplates::HirePopup()))
    popup->Inits(staffType, tavernController);
}

void PopupUtility::OpenMusiciansPopup(TavernController* tavernController, int podiumId) {
  if (auto* popup = Open<MusiciansPopup>(StaffScreenTemplates::MusiciansPopup()))
    popup->Setup(tavernController, podiumId);
}
