#pragma once

// Random play of whole days: a seeded driver picks valid player actions, clicks them through the input
// backend, the event system and the scene's pointer picking where a player clicks, and checks the
// tavern's invariants after every action. Every action is written into a list, so that a failure names
// the seed and the actions that led to it; the same seed plays the same run again.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/math/Random.h"
#include "engine/ui/Selectable.h"
#include "game/building/PlacementGeometry.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/core/StatsModel.h"
#include "game/core/TimeModel.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/ui/Popup.h"
#include "tests/game/core/tavern/HotelFixture.h"

namespace soak {

using engine::Vec2;
using engine::Vec3;

// A hotel test underneath: the researched start holds a furnished hotel room whose beds the player prices.
class SoakTest : public hotel::HotelTest {
 protected:
  // One action the driver took: the frame it began in, its kind and what it chose.
  struct Action {
    std::int64_t frame = 0;
    std::string what;
  };

  // Plays `days` whole days of random actions from the seed; stops at the first broken invariant.
  // A researched start has the upper storeys (the first one floored over the starting room), the
  // kitchen, parties, bands, adventures and a furnished hotel room open.
  void Soak(std::uint32_t seed, int days, bool researched = false);

  // What every failure prints: the seed and the actions so far.
  std::string Replay() const;

  void StepFrame(double seconds) override;

  // ---- the actions ----------------------------------------------------------------------------
  void ChangeSpeed();
  void BuyProp();
  void ClickPlacedProp(const char* actionButton);
  void HireSomeone();
  void OpenEmployeeCard();
  void MoveProp();
  void AnswerTopPopup();
  void PressHudButton();
  // Any button the player sees and can reach, wherever it is.
  void PressAnyButton();
  void TapSomeKey();
  // Walls, doors, paint and floor coverings: a tool of the structure shop dragged over the ground.
  void EditStructure();
  void ClickOnBar();
  void SaveAndLoad();
  void WaitAWhile();

  // ---- on purpose: goals a player sets out for, each call one step further ------------------
  void OnPurpose();
  // A podium bought, clicked and a band picked on its booking screen.
  void BookBand();
  // The adventurers' table bought; clicked, an offer picked with a party, or one come back claimed.
  void GoOnAdventure();
  // Hotel mode, a room's marker, and a bed's price arrows on the room screen.
  void PriceABed();
  // The research screen from the heads-up display and a ready research started there.
  void PickResearch();
  // Stairs bought onto the ground floor; then a table with its benches bought upstairs.
  void BuildUpstairs();
  // The bar stocked and the thief's night brought to tonight; the night comes with the new day.
  void InviteTheThief();
  // Furnishing mode on the floor shown, the catalogue entry's tab and item, a free spot clicked.
  // At the spot given, or at a free one.
  bool BuyOnPurpose(int prefabId, int level = 0, std::optional<glm::ivec2> at = std::nullopt);
  // The floor keys until that floor is shown.
  void ShowFloor(int level);
  PropController* FirstPropOfType(TavernData::PropType type, int level = -1) const;
  // A free spot of that floor for a footprint, with a ring of free cells, shown on the play area;
  // with `floorAbove`, under a floor of the storey above.
  std::optional<glm::ivec2> FreeSpotOn(int level, int width, int height, int skip = 0,
                                       bool floorAbove = false) const;
  // After every action: what the goals reached, and the checks that hold through them.
  void WatchPurposes();
  // At a new day: the bands booked were charged and come to play.
  void ExpectBandsPaid(const std::map<int, int>& costs);

  // The pointer finds the element at its middle.
  bool Reachable(const engine::Object& element) const;
  // Clicks the element if the pointer finds it at its middle; false (nothing clicked) otherwise.
  bool ClickIfReachable(const engine::Object& element);
  bool ClickIfReachable(const std::string& name);
  // The enabled buttons of that name on the popup on top.
  std::vector<engine::Button*> TopPopupButtons(const std::string& name) const;
  // Clicks one of them, picked at random; false when none could be clicked.
  bool ClickOneOf(const std::vector<engine::Button*>& buttons);
  void LeaveModes();
  void CloseEveryPopup();
  void Refresh();

  // ---- the invariants --------------------------------------------------------------------------
  void ExpectInvariants();
  void ExpectMoneyOnlyWithBookings();
  void ExpectPropsOnFreeCells();
  void ExpectWalkersHaveARoute();
  void ExpectFinitePositions();
  void ExpectPopupsOnTheStack();
  // Nothing the action did was logged as an error: the frame loop logs what a callback throws.
  void ExpectNoErrorLogged();
  // The books as they stand: the sum booked per date.
  std::map<int, long long> Booked() const;
  void ResyncBooks();

  void Note(std::string what) { actions_.push_back({NextFrame(), std::move(what)}); }
  int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // The share of actions, in percent, that take one of the goals a step further.
  int purposeShare_ = 5;
  // Real time per frame: a fifth of a second, a very slow machine, so that whole days stay short.
  double frameSeconds_ = 0.2;
  std::uint32_t seed_ = 0;
  bool researched_ = false;
  std::mt19937 random_;
  std::vector<Action> actions_;
  int moneySeen_ = 0;
  std::map<int, long long> bookedSeen_;
  std::size_t errorsSeen_ = 0;
  // Counted so that a run can tell the kinds it reached.
  std::map<std::string, int> done_;
  // The date of a thief's night the driver asked for, while it is to come or under way.
  int thiefDate_ = -1;
  bool thiefSeen_ = false;
  // Where the dining set upstairs stands: its first bench's cell.
  std::optional<glm::ivec2> upstairsSet_;
};

}  // namespace soak
