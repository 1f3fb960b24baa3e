/*
 * A table of keys, actions and descriptions is filled once at start and polled on each update, and
 * its actions work straight on the game's model singletons. F2 and F3 are handled apart from the
 * table, so the help text, which is built from the table, does not name them. One check of key and
 * Left Shift serves both groups.
 */
#include "game/devtools/CheatCodes.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/core/FoodsModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"

namespace {

// Raises every tech in use, including those that were researched before. The second argument is
// true for the first tech only, so listeners get it once per run.
void FinishAllResearches() {
  TechTreeModel& tree = *TechTreeModel::I();
  tree.TechResearchInProgress.reset();
  tree.ResearchedTechs = TechTreeModel::GetAllTechTypesInUse();
  // A copy: a listener may change the list while it is being raised.
  const std::vector<TechTreeModel::TechTreeResearchType> done = tree.ResearchedTechs;
  for (std::size_t i = 0; i < done.size(); ++i)
    tree.OnResearchDone.Invoke(done[i], i == 0, false);
}

}  // namespace

void CheatCodes::Start() {
  using engine::KeyCode;
  CheatCodesList = {
      {KeyCode::F5, [] { TavernModel::I()->ChangeMoney(1000, SummaryItem::Bonuses); }, "gives 1000 coins"},
      {KeyCode::F6,
       [] {
         // The ids are gathered before any XP is given, so UpdateXp can change StaffInfos without
         // upsetting the loop over it. Staff at level 9 or above get nothing.
         StaffModel& staff = *StaffModel::I();
         std::vector<int> ids;
         for (const StaffInfo& info : staff.StaffInfos)
           if (info.Level <= 8) ids.push_back(info.Id);
         for (int id : ids)
           staff.UpdateXp(id, 1000);
       },
       "upgrades all staff by 1 level"},
      {KeyCode::F7, [] { TimeModel::I()->DayTimer = static_cast<float>(TimeModel::DayDuration); },
       "skips to the end of the day"},
      {KeyCode::F8,
       [] {
         FoodsModel& foods = *FoodsModel::I();
         // A copy of the keys, so the loop holds even if AddXp changes XpKeys.
         const auto kinds = foods.XpKeys;
         for (const auto food : kinds)
           foods.AddXp(food, 5);
       },
       "gives 5 xp to food"},
      {KeyCode::F9, FinishAllResearches, "finish all researches"},
      {KeyCode::F10,
       [] {
         for (int i = 0; i < 10; ++i)
           TechTreeModel::I()->ReduceAllCustomers();
       },
       "add 10 customer for research"},
      {KeyCode::F11, [] { QuestsModel::I()->AddQuestPoints(100); }, "add 100 quest points"},
  };
}

bool CheatCodes::Pressed(engine::KeyCode key) const {
  const engine::Input& input = runtime().input();
  if (!input.GetKeyDown(key)) return false;
  return !SettingsModel::RequireLeftShift || input.GetKey(engine::KeyCode::LeftShift);
}

void CheatCodes::Update() {
  if (Pressed(engine::KeyCode::F3) && openLogViewer) openLogViewer();
  // F2 works as a toggle: a message popup on top is closed, whichever text it shows. With another
  // kind of popup on top, or none, the list opens.
  if (Pressed(engine::KeyCode::F2)) {
    PopupOpener* opener = PopupOpener::I;
    Popup* top = opener && opener->NumberOfPopups() > 0 ? opener->GetPopupOnTop() : nullptr;
    if (dynamic_cast<MessagePopup*>(top)) {
      top->Close();
    } else {
      PopupUtility::OpenMessagePopup("Cheat codes", GetAllCheatsDescriptions(), true);
    }
  }
  // By index: an action may not change the list, but it may open popups that run code of their own.
  for (std::size_t i = 0; i < CheatCodesList.size(); ++i) {
    // An entry without an action is skipped, because calling an empty std::function throws.
    if (Pressed(CheatCodesList[i].KeyCode) && CheatCodesList[i].Action) CheatCodesList[i].Action();
  }
}

std::string CheatCodes::GetAllCheatsDescriptions() const {
  std::string text;
  for (const CheatCodeData& cheat : CheatCodesList) {
    text += "<color=#FFCF00>";
    text += engine::KeyCodeName(cheat.KeyCode);
    text += "</color> ";
    text += cheat.Description;
    text += "\n";
  }
  // Trims both ends, which takes off the newline after the last entry. An empty table gives an
  // empty string.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}
