#pragma once

// Random play of whole days: a seeded driver picks valid player actions, clicks them through the input
// backend, the event system and the scene's pointer picking where a player clicks, and checks the
// tavern's invariants after every action. Every action is written into a list, so that a failure names
// the seed and the actions that led to it; the same seed plays the same run again.

#include <cmath>
#include <cstdint>
#include <map>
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
#include "tests/game/core/tavern/TavernClickFixture.h"

namespace soak {

using engine::Vec2;
using engine::Vec3;

class SoakTest : public clicks::TavernClickTest {
 protected:
  // One action the driver took: the frame it began in, its kind and what it chose.
  struct Action {
    std::int64_t frame = 0;
    std::string what;
  };

  // Plays `days` whole days of random actions from the seed; stops at the first broken invariant.
  // A researched start has the upper storeys, the kitchen, parties and the hotel open.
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
};

}  // namespace soak
