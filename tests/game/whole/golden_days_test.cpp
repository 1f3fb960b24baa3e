// Seven business days of a furnished tavern, headless and seeded, compared line by line with the
// stored record in golden_days.txt: the bar with three drinks, a kitchen and a podium, a bartender, a
// waitress and a chef, a hotel room with its bed, a research running, a party booked for the third day
// and thieves on the fifth night. Each day is played at the fast speed the player picks on the HUD,
// every path search settled in its frame, and the next day is asked for with the new-day key.
//
// A change of the game's rules or balance changes the record on purpose: run scripts/refresh-golden
// (or this test with BRIMWOLD_REFRESH_GOLDEN=1) and say in the change why the days differ.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/characters/service/BarController.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/QuestTaskData.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "game/progression/ThiefController.h"
#include "game/ui/PopupOpener.h"
#include "tests/game/core/tavern/HotelGuestsFixture.h"

#ifndef BRIMWOLD_GOLDEN_DIR
#error "the test target names the folder of the golden record"
#endif

namespace {

using hotel::HotelGuestsTest;

constexpr int kDays = 7;
constexpr const char* kGoldenFile = BRIMWOLD_GOLDEN_DIR "/golden_days.txt";

std::string Signed(int value) {
  return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  }
  return lines;
}

// Golden and new lines side by side, and for a day that differs only the sections that differ.
std::string Diff(const std::vector<std::string>& golden, const std::vector<std::string>& now) {
  std::ostringstream out;
  for (std::size_t i = 0; i < std::max(golden.size(), now.size()); ++i) {
    const std::string g = i < golden.size() ? golden[i] : "(none)";
    const std::string n = i < now.size() ? now[i] : "(none)";
    if (g == n) continue;
    out << "line " << i + 1 << " differs\n  golden: " << g << "\n  now:    " << n << "\n";
    const std::vector<std::string> gs = Split(g, " | ");
    const std::vector<std::string> ns = Split(n, " | ");
    for (std::size_t s = 0; s < std::max(gs.size(), ns.size()); ++s) {
      const std::string a = s < gs.size() ? gs[s] : "";
      const std::string b = s < ns.size() ? ns[s] : "";
      if (a != b) out << "    - " << a << "\n    + " << b << "\n";
    }
  }
  return out.str();
}

class GoldenDaysTest : public HotelGuestsTest {
 protected:
  // Every frame first waits for the path searches asked for before it (by the frame before, or by a
  // hire between frames), so that each frame sees the same routes in every run, whoever steps it:
  // the day's loop, a key tap, a click or the night's wait.
  void StepFrame(double seconds) override {
    testsupport::SettleSearches(runtime);
    HotelGuestsTest::StepFrame(seconds);
    if (trace_.is_open()) Trace();
  }

  // With BRIMWOLD_GOLDEN_TRACE=FILE every frame writes the clock and each walker's position there
  // (exact, in hexadecimal), so that two runs that part can be compared frame by frame.
  void Trace() {
    char text[160];
    std::snprintf(text, sizeof text, "frame %lld clock %a\n", static_cast<long long>(NextFrame()),
                  TimeModel::I() ? TimeModel::I()->DayTimer : 0.0f);
    trace_ << text;
    for (AiAgentBase* agent : runtime.FindObjectsOfType<AiAgentBase>(true)) {
      const engine::Vec3 p = agent->transform().position();
      std::snprintf(text, sizeof text, "  %s %a %a %a\n", agent->object().name().c_str(), p.x, p.y, p.z);
      trace_ << text;
    }
  }
  std::ofstream trace_{std::getenv("BRIMWOLD_GOLDEN_TRACE") ? std::getenv("BRIMWOLD_GOLDEN_TRACE") : ""};

  // A bench, a table and a bench in a column, as a new game's starting set stands.
  bool PlaceDiningSet() {
    const VisualSettings::PropInfo* bench = VisualSettings::I()->FindPropInfo(0);
    const VisualSettings::PropInfo* table = VisualSettings::I()->FindPropInfo(1);
    if (!bench || !table) return false;
    const std::optional<glm::ivec2> spot = FreeSpot(bench->Width, 2 * bench->Height + table->Height);
    if (!spot) return false;
    tavern->PlaceNewProp(*bench, 0, spot->x, spot->y, 0);
    tavern->PlaceNewProp(*table, 0, spot->x, spot->y + bench->Height, 0);
    tavern->PlaceNewProp(*bench, 0, spot->x, spot->y + bench->Height + table->Height, 0);
    Frames(2);
    return true;
  }

  void Furnish() {
    StartWithFurnishedRoom(true, false);
    // Two tables with a bench on either side, where the starting ones stood in the hotel room.
    for (int set = 0; set < 2; ++set)
      ASSERT_TRUE(PlaceDiningSet()) << "dining set " << set;
    // A kitchen (counter, crate, plate shelf) and a podium.
    for (int prefab : {1007, 1000, 1006, 54})
      ASSERT_NE(Place(prefab), nullptr) << "prefab " << prefab;
    tavern->RefreshInstantiatedSpecificProps();
    tavern->ScanWholeTavern();
    // A chef is hired only for a kitchen.
    ASSERT_NE(Hire(StaffType::Bartender), nullptr);
    ASSERT_NE(Hire(StaffType::Chef), nullptr);
    FoodsModel::I()->FoodSelected = {FoodType::FruitBowl};
    ASSERT_FALSE(tavern->InstantiatedBars.empty());
    const int bar = tavern->InstantiatedBars.front()->Id;
    const DrinkType ale[] = {DrinkType::Ale};
    const DrinkType mead[] = {DrinkType::Mead};
    ASSERT_TRUE(DrinksModel::I()->InstallBarrel(bar, 1, ale, 60));
    ASSERT_TRUE(DrinksModel::I()->InstallBarrel(bar, 2, mead, 60));
    for (DrinksModel::DrinkInfo& drink : DrinksModel::I()->GetBarInfo(bar)->DrinkInfos)
      DrinksModel::I()->RefillDrink(drink, drink.Capacity);
    tavern->ActivateBarrels();
    const int today = TimeModel::I()->CurrentDateId;
    EventsModel::I()->ScheduleParty(TavernData::PartyType::Regular, today + 2);
    TavernModel::I()->DateIdWhenThiefAppears = today + 4;
    for (TechTreeResearchType kind : TechTreeModel::GetAllTechTypesInUse()) {
      const TechTreeData* node = TechTreeModel::FindData(kind);
      if (node && TechTreeModel::I()->IsReadyForResearch(*node)) {
        ASSERT_TRUE(TechTreeModel::I()->StartResearch(*node));
        break;
      }
    }
  }

  // Plays the business day at the fast speed until the tavern waits for the new-day key.
  bool PlayDay() {
    Click("FastForwardButton");
    const int bound = 60 * (TimeModel::DayDuration + 600);
    for (int i = 0; i < bound && !TimeModel::I()->IsWaitingForNewDay; ++i) {
      // A message in the day (a research done, a party's reward) pauses the game until it is closed.
      if (PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0) {
        ClosePopups();
        if (TemporaryModel::I()->GameSpeed != TemporaryModel::FastGameSpeed) Click("FastForwardButton");
      }
      Frame();
    }
    return TimeModel::I()->IsWaitingForNewDay;
  }

  // Closes whatever the night or the party left open (messages), as the player does with Escape.
  void ClosePopups() {
    for (int i = 0; i < 8 && PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0; ++i) {
      TapKey(engine::KeyCode::Escape);
      Frames(2);
    }
  }

  // The new-day key, and the night when thieves come; true once the next morning has begun.
  bool NextDay(std::string& night) {
    ClosePopups();
    const int date = TimeModel::I()->CurrentDateId;
    TapKey(engine::KeyCode::Return);
    ThiefSpawner& thieves = *tavern->thiefSpawner;
    bool sawThief = false;
    for (int i = 0; i < 60 * 120; ++i) {
      sawThief = sawThief || tavern->IsThiefInTavern();
      if (TimeModel::I()->CurrentDateId == date + 1 && !tavern->IsThiefInTavern() &&
          !thieves.startedFinishSequence)
        break;
      Frame();
    }
    RunSeconds(1.5);
    if (sawThief) {
      constexpr const char* kThreats[] = {"Low", "Medium", "High"};
      night = std::string("night thieves ") + kThreats[static_cast<int>(thieves.threatLevel)] + " " +
              (thieves.doThievesWin ? "won" : "lost");
    }
    ClosePopups();
    return TimeModel::I()->CurrentDateId == date + 1;
  }

  static std::string DayLine(int day) {
    const DayFinancialData& today = StatsModel::I()->Today();
    std::ostringstream line;
    line << "day " << day << " | money " << TavernModel::I()->GetMoney() << " | books";
    std::array<int, engine::EnumCount<SummaryItem>> sums{};
    std::array<int, engine::EnumCount<SummaryItem>> counts{};
    for (const FinancialItem& item : today.FinancialItems) {
      sums[static_cast<std::size_t>(item.ItemType)] += item.Value;
      ++counts[static_cast<std::size_t>(item.ItemType)];
    }
    for (SummaryItem kind : engine::EnumValues<SummaryItem>()) {
      const auto k = static_cast<std::size_t>(kind);
      if (counts[k] > 0) line << " " << engine::EnumName(kind) << " " << Signed(sums[k]);
    }
    int angry = 0;
    for (const LogData& log : today.Logs)
      angry += log.HasCustomerLeftAngry ? 1 : 0;
    line << " | served " << today.CustomersServedCommon << "/" << today.CustomersServedRare << "/"
         << today.CustomersServedGold << "/" << today.CustomersServedRoyal << " drinks "
         << today.TotalDrinksServedToday << " food " << today.TotalFoodServedToday << " angry " << angry;
    line << " | stock";
    for (const DrinksModel::BarInfo& bar : DrinksModel::I()->BarInfos) {
      for (const DrinksModel::DrinkInfo& drink : bar.DrinkInfos)
        line << " " << engine::EnumName(drink.DrinkType) << " " << drink.Amount;
    }
    for (const FoodsModel::CrateInfo& crate : FoodsModel::I()->CrateInfos) {
      int amount = 0;
      for (const FoodsModel::IngredientInfo& ingredient : crate.Ingredients)
        amount += ingredient.Amount;
      line << " crate " << amount;
    }
    line << " | staff";
    for (const StaffInfo& person : StaffModel::I()->StaffInfos)
      line << " " << engine::EnumName(person.Type) << " L" << person.Level << " xp " << person.Xp << " mood "
           << person.Mood << " pay " << person.Salary;
    line << " | quests " << QuestsModel::I()->QuestPoints;
    for (const auto& quest : QuestsModel::I()->Quests()) {
      line << " " << engine::EnumName(quest->Type) << " " << quest->VariableCurrent << "/"
           << quest->VariableNeeded << (quest->IsCompleted ? " done" : "");
    }
    const TechTreeModel& research = *TechTreeModel::I();
    line << " | research done " << research.ResearchedTechs.size();
    if (research.TechResearchInProgress) {
      line << " " << engine::EnumName(research.TechResearchInProgress->Type) << " to go "
           << research.TechResearchInProgress->TotalCost();
    }
    if (EventsModel::I()->IsEventInProgress())
      line << " | party " << engine::EnumName(EventsModel::I()->OngoingParty.PartyType);
    return line.str();
  }

  static int Booked() {
    int sum = 0;
    for (const FinancialItem& item : StatsModel::I()->Today().FinancialItems)
      sum += item.Value;
    return sum;
  }

  std::vector<std::string> RunWeek() {
    std::vector<std::string> lines;
    Furnish();
    if (HasFatalFailure()) return lines;
    // Money moves only with a booking: each evening the purse is the last one plus the day's books.
    int purse = TavernModel::I()->GetMoney() - Booked();
    for (int day = 1; day <= kDays; ++day) {
      if (!PlayDay()) {
        ADD_FAILURE() << "day " << day << " never ended: clock " << TimeModel::I()->DayTimer << ", "
                      << tavern->InstantiatedCustomers().size() << " guests inside\n"
                      << DayLine(day);
        break;
      }
      EXPECT_EQ(TavernModel::I()->GetMoney(), purse + Booked()) << "day " << day;
      purse = TavernModel::I()->GetMoney();
      std::string line = DayLine(day);
      std::string night;
      if (!NextDay(night)) {
        ADD_FAILURE() << "no morning after day " << day;
        break;
      }
      if (!night.empty()) line += " | " + night;
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(GoldenDaysTest, SevenBusinessDaysRepeatTheStoredRecord) {
  const std::vector<std::string> lines = RunWeek();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kDays));
  const char* refresh = std::getenv("BRIMWOLD_REFRESH_GOLDEN");
  if (refresh && std::string(refresh) == "1") {
    std::ofstream out(kGoldenFile, std::ios::trunc);
    out << "# Seven business days of tests/game/whole/golden_days_test.cpp, one line per day.\n"
        << "# Written by scripts/refresh-golden; a change says why the days differ.\n";
    for (const std::string& line : lines)
      out << line << "\n";
    ASSERT_TRUE(out.good()) << "cannot write " << kGoldenFile;
    std::printf("golden record written to %s\n", kGoldenFile);
    return;
  }
  const std::vector<std::string> golden = ReadLines(kGoldenFile);
  ASSERT_FALSE(golden.empty()) << "no golden record at " << kGoldenFile << "; run scripts/refresh-golden";
  EXPECT_TRUE(golden == lines) << "the days differ from the golden record:\n" << Diff(golden, lines);
}

}  // namespace
