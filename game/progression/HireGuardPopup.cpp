/*
 * Rolls the guards a tavern can hire and shows them in the popup's slots. Init stores the staff
 * type and the controller, then Refresh asks GenerateCandidates for one guard per portrait slot,
 * keeps them in generatedInfos and fills the portraits, equipment pictures and salary labels by
 * the same index. HirePerson takes such an index, so what it hires is what the last Refresh put in
 * that slot.
 */
#include "game/progression/HireGuardPopup.h"

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/io/Format.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/CollectionUtil.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TimeModel.h"
#include "game/progression/GuardInfoPopup.h"
#include "game/progression/GuardPortrait.h"
#include "game/ui/SoundManager.h"

namespace {

// Null when no services are installed or they carry no interface context.
const engine::Sprite* FindSprite(const std::string& name) {
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  return ui ? ui->sprite(name) : nullptr;
}

// Kind and level make the sprite's name, so "GuardHelmets" at level 1 looks up "GuardHelmets/1".
// Level 0 is looked up and tinted the same way.
void ShowPiece(const engine::Handle<engine::Image>& image, const char* kind, int level) {
  if (engine::Image* i = image.get()) {
    i->set_sprite(FindSprite(std::string(kind) + "/" + std::to_string(level)));
    i->set_color(GuardInfoPopup::LevelTint(level));
  }
}

}  // namespace

// Both fields must be set before Refresh, which hands them on to the portraits.
void HireGuardPopup::Init(TavernData::StaffType staffType, engine::Component* controller) {
  type = staffType;
  tavernController = engine::Handle<engine::Component>(controller);
  Refresh();
}

std::vector<TavernData::GuardInfo> HireGuardPopup::GenerateCandidates(int slots,
                                                                      TavernData::StaffType staffType) {
  std::vector<TavernData::GuardInfo> candidates;
  const TimeModel* time = TimeModel::I();
  // The seed comes from the date, so body ids and equipment repeat within a day; adding or
  // reordering draws changes them for every later candidate.
  engine::SystemRandom g((time ? time->CurrentDateId : 0) + 1);
  std::vector<std::string> names;
  if (const StaffSettings* settings = StaffSettings::I()) names = settings->MaleNames();
  CollectionUtil::Shuffle(names);
  const StaffModel* model = StaffModel::I();
  // Without staff settings there are no names, so the list comes back empty.
  const int count = std::min(slots, static_cast<int>(names.size()));
  for (int i = 0; i < count; ++i) {
    TavernData::GuardInfo guard;
    guard.Name = names[static_cast<std::size_t>(i)];
    guard.BodyId = g.Next(0, 2147483647);
    const int k = g.Next(0, 3);
    guard.Salary = 30;
    guard.SalaryAtStartOfDay = 30;
    guard.Level = 0;
    // Only one of them is hired, so they may share the next id.
    guard.Id = model ? model->PeopleHiredEver : 0;
    guard.Type = staffType;
    // The draw k picks the one piece that starts at level 1; the other two stay at 0.
    guard.Helmet = k == 0 ? 1 : 0;
    guard.BodyArmor = k == 1 ? 1 : 0;
    guard.Weapon = k == 2 ? 1 : 0;
    for (auto [bought, level] : {std::pair{&guard.IsHelmetBought, guard.Helmet},
                                 std::pair{&guard.IsBodyArmorBought, guard.BodyArmor},
                                 std::pair{&guard.IsWeaponBought, guard.Weapon}}) {
      // Indexed by level: a level 1 piece gives true, true, false, false, and a level 0 piece only
      // the first true.
      bought->assign(4, false);
      for (int l = 0; l <= level; ++l)
        (*bought)[static_cast<std::size_t>(l)] = true;
    }
    candidates.push_back(std::move(guard));
  }
  return candidates;
}

void HireGuardPopup::Refresh() {
  generatedInfos = GenerateCandidates(static_cast<int>(portraits.size()), type);
  for (std::size_t i = 0; i < portraits.size(); ++i) {
    const bool filled = i < generatedInfos.size();
    // The portrait's parent object is the slot, switched off as a whole when candidates run out.
    GuardPortrait* portrait = portraits[i].get();
    if (!portrait) continue;
    // A slot without a name to give stays empty.
    if (engine::Object* slot =
            portrait->transform().parent() ? &portrait->transform().parent()->object() : nullptr)
      slot->SetActive(filled);
    if (!filled) continue;
    const TavernData::GuardInfo& guard = generatedInfos[i];
    // The pointer leads into generatedInfos, whose contents the next Refresh replaces.
    portrait->Setup(tavernController.get(), &guard, type, true, false);
    if (i < helmets.size()) ShowPiece(helmets[i], "GuardHelmets", guard.Helmet);
    if (i < armors.size()) ShowPiece(armors[i], "GuardArmors", guard.BodyArmor);
    if (i < weapons.size()) ShowPiece(weapons[i], "GuardWeapons", guard.Weapon);
    if (i < salaryLabels.size())
      if (engine::Text* label = salaryLabels[i].get())
        label->set_text(engine::Format("<color=#B0B0B0>{0} </color>{1}",
                                       LocalizationModel::GetText("staff_salary"), guard.Salary) +
                        "<sprite index=0>");
  }
}

void HireGuardPopup::HirePerson(int id) {
  // The id is a position in generatedInfos, not the guard's own Id; one outside the list is
  // ignored and the popup stays open.
  if (id < 0 || id >= static_cast<int>(generatedInfos.size())) return;
  StaffModel* model = StaffModel::I();
  if (!model) return;
  // A copy, so stamping the employment time leaves the shown candidate unchanged.
  TavernData::GuardInfo guard = generatedInfos[static_cast<std::size_t>(id)];
  if (const TimeModel* time = TimeModel::I())
    guard.TimeOfWeekPassedBeforeEmployment = time->TimePassedInThisWeek();
  model->AddNewStaff(guard);
  Close();
  SoundManager::PlayButtonClick();
}
