/*
 * Starts a new game, swaps its roster for two staff, loads the tavern scene and polls the
 * controller's customer list until enough of them sit. The roster lives in a shared model, so it
 * is replaced after the new game is set up and before the scene loads.
 */
#include <gtest/gtest.h>

#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/core/AllSavableModels.h"
#include "game/core/StaffModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

class CustomersInTheTavernScene : public testsupport::SceneTest {};

// The game's own tavern scene: with a bartender and a waitress on the roster, passers-by come in
// through the door and sit down at the starting tables.
TEST_F(CustomersInTheTavernScene, ANewGamesTavernFillsWithCustomers) {
  AllSavableModels::NewGame(false);
  auto& roster = StaffModel::I()->StaffInfos;
  roster.clear();
  for (StaffType type : {StaffType::Bartender, StaffType::Waitress}) {
    TavernData::StaffInfo info;
    info.Type = type;
    // The size is read before the push, so the bartender gets Id 1 and the waitress Id 2.
    info.Id = static_cast<int>(roster.size()) + 1;
    roster.push_back(info);
  }
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(3);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  CustomerSpawner* spawner = tavern->customerSpawner.get();
  ASSERT_NE(spawner, nullptr);
  EXPECT_FALSE(spawner->GetAvailableSeats().empty()) << "the starting benches face the starting table, lit";
  const auto seated = [&] {
    int n = 0;
    for (CustomerController* c : tavern->InstantiatedCustomers())
      n += c->IsSitting ? 1 : 0;
    return n;
  };
  // The count starts afresh at each call, so two customers must be sitting at the same moment; one
  // who has stood up no longer counts.
  EXPECT_TRUE(RunUntil([&] { return seated() >= 2; }, 60 * 60))
      << "customers came " << spawner->customerCounter;
}

}  // namespace
